// Linked with the program's own app/main.cpp: the probe hooks into the
// application object as it is made, and for the memory figure walks through a
// whole session on the real screens once the login window has painted.
#include "bench/probe_hook.h"

#include "app/message_box.h"
#include "app/windows.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/sign_up.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

screens::Login_Window* login_screen()
{
    // A session that lost its login window cannot be timed on.
    screens::Login_Window* login =
        app::windows::screen<screens::Login_Window>(app::windows::current_primary());
    if (login == nullptr) {
        std::fputs("probe_program: the login window is not the primary window\n", stderr);
        std::abort();
    }
    return login;
}

// Each step is one press; between steps the event loop paints and deletes
// what was closed, as it would between a user's presses.
void run_steps(std::shared_ptr<std::vector<std::function<void()>>> steps, std::size_t next)
{
    QTimer::singleShot(20, [steps, next] {
        (*steps)[next]();
        if (next + 1 < steps->size())
            run_steps(steps, next + 1);
    });
}

void session(probe::Done done)
{
    // Every box is answered at once, to the end of the program.
    static const auto answered = app::message_box::hook().set([](const app::message_box::Box&) {});
    auto steps = std::make_shared<std::vector<std::function<void()>>>();
    *steps = {
        [] { login_screen()->sign_up_button->click(); },
        [] {
            auto* s = app::windows::screen<screens::Sign_Up_Window>(app::windows::current_primary());
            s->first_name_entry->setText("Grace");
            s->last_name_entry->setText("Hopper");
            s->username_entry->setText("grace");
            s->password_entry->setText("cobol1959");
            s->retype_password_entry->setText("cobol1959");
            s->security_question_1_entry->setText("First ship?");
            s->security_answer_1_entry->setText("Mark I");
            s->security_question_2_entry->setText("Rank?");
            s->security_answer_2_entry->setText("Rear admiral");
            s->sign_up->click();
        },
        [] {
            screens::Login_Window* l = login_screen();
            l->username_entry->setText("grace");
            l->password_entry->setText("cobol1959");
            l->login_button->click();
        },
        [] { screens::main_window::object->slot_button("data_1")->click(); },
        [] { screens::main_window::object->slot_button("payment_options_1")->click(); },
        [] { screens::main_window::object->slot_button("address_box_1")->click(); },
        [] { screens::main_window::object->generate_password->click(); },
        [] { screens::main_window::object->about_icon->click(); },
        [] {
            // The main window, three editors, the generator and the About window.
            int shown = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                shown += w->isVisible() ? 1 : 0;
            if (shown != 6)
                probe::report("session_failed_windows", shown);
            // The session's peak: most windows open at once.
            probe::keep_mappings();
            screens::main_window::object->back_icon->click();
        },
        [done] {
            if (!login_screen())
                probe::report("session_failed", 0);
            done();
        },
    };
    run_steps(steps, 0);
}

void hook()
{
    probe::install(session);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(hook)
