#pragma once

#include "app/message_box.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class QWidget;

namespace test_support {

// Makes the QApplication ready as the program does: the look, and the main
// window instance with the audio output. Call from initTestCase.
void start_program();

// A fresh working folder with resources/ and, unless told otherwise, a
// provisioned database.db; it is the current directory while it lives.
class Work_Folder
{
public:
    explicit Work_Folder(bool provisioned = true);
    // Puts a copy of the resources in place of the shared ones, for a test that changes a file.
    void copy_resources();
    ~Work_Folder();
    QString path() const { return dir_.path(); }
    std::string database() const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Records every message box; on_box runs while a box would be open.
class Boxes
{
public:
    Boxes();
    ~Boxes();
    // "warning | Login Error | Please enter the username", one per box, in order.
    QStringList shown() const;
    void clear() { boxes_.clear(); }
    std::function<void(const message_box::Box&)> on_box;

private:
    std::vector<message_box::Box> boxes_;
};

// Records the program's music, clipboard and browser requests.
class Effects
{
public:
    Effects();
    ~Effects();
    QStringList music;
    QStringList clipboard;
    QStringList browser;
};

// Captures what is written to a standard stream while it lives.
class Captured_Stream
{
public:
    explicit Captured_Stream(std::ostream& stream);
    ~Captured_Stream();
    Captured_Stream(const Captured_Stream&) = delete;
    Captured_Stream& operator=(const Captured_Stream&) = delete;
    std::string text() const { return out_.str(); }

private:
    std::ostream& stream_;
    std::ostringstream out_;
    std::streambuf* previous_;
};

// Standard output, where handled storage errors go.
class Captured_Output : public Captured_Stream
{
public:
    Captured_Output();
};

// Standard error, where an action that stops is reported.
class Captured_Errors : public Captured_Stream
{
public:
    Captured_Errors();
    QString text() const { return QString::fromStdString(Captured_Stream::text()); }
};

// Registers an account in ./database.db as sign-up would.
void add_account(const std::string& user_name, const std::string& password,
                 const std::string& first_name = "Ada", const std::string& last_name = "Lovelace",
                 const std::string& answer_1 = "blue", const std::string& answer_2 = "tea");

// Runs the destruction of closed windows, as the event loop would.
void settle();

// The top-level windows that are shown, by title.
QStringList visible_windows();

// Pointer entering or leaving a widget.
void hover(QWidget* widget, bool inside);

// The text a widget shows: a label's, a button's, an entry field's or a text box's.
QString shown_text(const QWidget* widget);

// The colour a user sees at a point of the widget.
QColor pixel(QWidget* widget, QPoint at);

// Where a copy button shows what lies under its picture: a point of the
// window inside the button, where resources/copy.png is fully transparent.
QPoint under_the_copy_picture(const QWidget* copy_button);

} // namespace test_support
