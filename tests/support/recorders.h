#pragma once

#include "app/browser.h"
#include "app/clipboard.h"
#include "app/message_box.h"
#include "app/music.h"

#include <QStringList>
#include <functional>
#include <vector>

// Recorders in place of the program's outside effects, so a test sees what a
// user would: the boxes shown, the music, the clipboard and the browser.
namespace test_support {

// Records every message box; on_box runs while a box would be open.
class Boxes
{
public:
    Boxes();
    // "warning | Login Error | Please enter the username", one per box, in order.
    QStringList shown() const;
    void clear() { boxes_.clear(); }
    std::function<void(const app::message_box::Box&)> on_box;

private:
    std::vector<app::message_box::Box> boxes_;
    app::Hook<const app::message_box::Box&>::Guard seam_;
};

// Records the program's music, clipboard and browser requests.
class Effects
{
public:
    Effects();
    QStringList music;
    QStringList clipboard;
    QStringList browser;

private:
    app::Hook<const std::string&>::Guard music_seam_;
    app::Hook<const QString&>::Guard clipboard_seam_;
    app::Hook<const QString&>::Guard browser_seam_;
};

} // namespace test_support
