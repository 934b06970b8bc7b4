#pragma once

#include "app/look.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <utility>

class QStyle;

// The application style and the button and entry classes it draws.
namespace app::look {

// A button's relief is two pixels wide; four more pixels lie between it and the text.
inline constexpr int button_border = 2;
inline constexpr int button_padding = 4;
// An entry field is as wide as its characters plus this on either side.
inline constexpr int entry_margin = 4;

int border_width(Relief relief);

// The one way a widget of the look changes while the pointer is over it: the
// change runs as the pointer enters and again as it leaves.
class Hover : public QObject
{
public:
    Hover(QWidget* widget, std::function<void(bool inside)> change)
        : QObject(widget), change_(std::move(change))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            change_(true);
        else if (event->type() == QEvent::Leave)
            change_(false);
        return false;
    }

private:
    std::function<void(bool inside)> change_;
};

// A button of the look: the style paints its relief and colours.
class Button : public QPushButton
{
public:
    Button(const QString& text, QWidget* parent, Relief relief, int padding, Colours colours)
        : QPushButton(text, parent), relief_(relief), padding_(padding), colours_(colours), normal_(colours)
    {
        // Tab reaches every button, but a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    // Colours while the pointer is over it.
    void hover_with(Hover_Colours over)
    {
        over_ = over;
        follow_pointer();
    }
    // An underlined text while the pointer is over it.
    void underline_on_hover()
    {
        underline_ = true;
        follow_pointer();
    }
    void set_colours(Colours now)
    {
        colours_ = now;
        update();
    }

    Relief relief() const { return relief_; }
    int padding() const { return padding_; }
    Colours colours() const { return colours_; }

private:
    void follow_pointer()
    {
        if (!hover_)
            hover_ = new Hover(this, [this](bool inside) { pointer(inside); });
    }

    void pointer(bool inside)
    {
        if (over_) {
            if (inside)
                set_colours({over_->background, over_->text.value_or(colours_.text)});
            else
                set_colours({normal_.background, over_->text ? normal_.text : colours_.text});
        }
        if (underline_) {
            QFont f = font();
            f.setUnderline(inside);
            setFont(f);
        }
    }

    const Relief relief_;
    const int padding_;
    Colours colours_;
    const Colours normal_;
    std::optional<Hover_Colours> over_;
    bool underline_ = false;
    Hover* hover_ = nullptr;
};

// An entry field of the look: grey, with a thin border.
class Entry : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
};

// Draws the buttons and entry fields of the windows in their own look; every
// other widget (message boxes, the length selector, the options) keeps Fusion.
QStyle* new_style();

} // namespace app::look
