// vaultwell_driver: the program's screens, driven line by line from standard
// input, so that tests can run several real program processes on one database
// file and stop or kill them at chosen points.
//
// Commands, fields separated by tabs; each is answered with "ok" once done:
//   login USER PASSWORD            press Login on the login screen
//   sign_up FIRST LAST USER PASSWORD QUESTION_1 ANSWER_1 QUESTION_2 ANSWER_2
//                                  fill the sign-up screen (reached by its link) and press Sign Up
//   press_sign_up                  press Sign Up again, with the inputs as they stand
//   open SLOT                      press a slot button of the main window
//   fill TEXT...                   type the texts into the newest slot editor's fields
//   save                           press Save in the newest slot editor
//   clear                          press Clear in the newest slot editor
//   label SLOT                     print "label<TAB>" and the text of a slot button of the main window
//   pause POINT                    stop once at POINT and wait for "resume": box:TITLE (while the
//                                  box is open), sql:TEXT (before a statement that begins so),
//                                  write:FILE, delete:FILE (before such a file call)
//   state                          print the shown windows and the texts of the newest editor
//                                  and of the sign-up screen
//   quit                           close every window and end with status 0
// Every message box is printed as "box<TAB>kind<TAB>title<TAB>text" and dismissed.
#include "app/message_box.h"
#include "app/windows.h"
#include "screens/address_edit.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/password_edit.h"
#include "screens/payment_edit.h"
#include "screens/sign_up.h"
#include "tests/support/faulty_vfs.h"
#include "tests/support/program.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <iostream>
#include <sqlite3.h>
#include <string>

namespace {

QString pause_point;

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

// Blocks the program where it stands until the test says "resume" (or kills it).
void pause_if(QString point)
{
    if (pause_point.isEmpty() || point != pause_point)
        return;
    pause_point.clear();
    say("paused\t" + point);
    std::string line;
    while (std::getline(std::cin, line) && line != "resume") {
    }
}

int on_statement(unsigned, void*, void*, void* sql)
{
    if (pause_point.startsWith("sql:") &&
        QString(static_cast<const char*>(sql)).startsWith(pause_point.mid(4)))
        pause_if(pause_point);
    return 0;
}

int trace_connection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, on_statement, nullptr);
    return SQLITE_OK;
}

void on_file_call(const char* call, const char* path)
{
    const QString file = QString(path).section('/', -1);
    pause_if(QString(call) + ":" + file);
}

QString kind_name(app::message_box::Kind kind)
{
    return kind == app::message_box::Kind::error     ? "error"
           : kind == app::message_box::Kind::warning ? "warning"
                                                     : "information";
}

QPointer<QWidget> newest_editor_window;

screens::slot_editor::Editor* newest_editor()
{
    QWidget* w = newest_editor_window;
    if (!w)
        return nullptr;
    if (auto* s = app::windows::screen<screens::Password_Window>(w))
        return &s->editor;
    if (auto* s = app::windows::screen<screens::Payment_Window>(w))
        return &s->editor;
    if (auto* s = app::windows::screen<screens::Address_Window>(w))
        return &s->editor;
    return nullptr;
}

QList<QLineEdit*> sign_up_fields(screens::Sign_Up_Window* s)
{
    return {s->first_name_entry,
            s->last_name_entry,
            s->username_entry,
            s->password_entry,
            s->security_question_1_entry,
            s->security_answer_1_entry,
            s->security_question_2_entry,
            s->security_answer_2_entry,
            s->retype_password_entry};
}

void run(const QStringList& c)
{
    const QString& command = c.value(0);
    if (command == "login") {
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        if (!login)
            return say("error\tnot on the login screen");
        login->username_entry->setText(c.value(1));
        login->password_entry->setText(c.value(2));
        login->login_button->click();
    } else if (command == "sign_up") {
        if (auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary()))
            login->sign_up_button->click();
        test_support::settle();
        auto* s = app::windows::screen<screens::Sign_Up_Window>(app::windows::current_primary());
        if (!s)
            return say("error\tnot on the sign-up screen");
        const QList<QLineEdit*> fields = sign_up_fields(s);
        for (int i = 0; i < 8; ++i)
            fields[i]->setText(c.value(i + 1));
        s->retype_password_entry->setText(c.value(4));
        s->sign_up->click();
    } else if (command == "press_sign_up") {
        auto* s = app::windows::screen<screens::Sign_Up_Window>(app::windows::current_primary());
        if (!s)
            return say("error\tnot on the sign-up screen");
        s->sign_up->click();
    } else if (command == "open") {
        QPushButton* button = screens::main_window::object->slot_button(c.value(1));
        if (!button)
            return say("error\tno such slot button");
        const QWidgetList before = QApplication::topLevelWidgets();
        button->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w))
                newest_editor_window = w;
    } else if (command == "label") {
        QPushButton* button = screens::main_window::object->slot_button(c.value(1));
        if (!button)
            return say("error\tno such slot button");
        say("label\t" + button->text());
    } else if (command == "fill" || command == "save" || command == "clear") {
        screens::slot_editor::Editor* editor = newest_editor();
        if (!editor)
            return say("error\tno editor open");
        if (command == "save")
            editor->storage_save_button->click();
        if (command == "clear")
            editor->storage_clear_button->click();
        for (std::size_t i = 0; command == "fill" && i < editor->entries.size(); ++i)
            editor->entries[i]->setText(c.value(static_cast<qsizetype>(i) + 1));
    } else if (command == "pause") {
        pause_point = c.value(1);
    } else if (command == "state") {
        say("windows\t" + test_support::visible_windows().join('|'));
        if (screens::slot_editor::Editor* editor = newest_editor())
            say("editor\t" + editor->texts().join('\t'));
        if (auto* s = app::windows::screen<screens::Sign_Up_Window>(app::windows::current_primary())) {
            QStringList texts;
            for (QLineEdit* field : sign_up_fields(s))
                texts << field->text();
            say("sign_up\t" + texts.join('\t'));
        }
    } else {
        say("error\tunknown command " + command);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    faulty_vfs::install();
    faulty_vfs::watch(on_file_call);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(trace_connection));
    test_support::start_program();
    const auto boxes = app::message_box::hook().set([](const app::message_box::Box& box) {
        say("box\t" + kind_name(box.kind) + "\t" + box.title + "\t" + box.text);
        pause_if("box:" + box.title);
    });
    app::windows::open<screens::Login_Window>();
    say("ready");

    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        run(QString::fromStdString(line).split('\t'));
        test_support::settle();
        say("ok");
    }
    app::windows::close(app::windows::current_primary());
    test_support::settle();
    return 0;
}
