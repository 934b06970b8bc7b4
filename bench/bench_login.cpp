// Figure 2: from the Login press to the main window built and painted.
#include "bench/fixtures.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "app/music.h"
#include "app/windows.h"
#include "core/text.h"
#include "screens/login.h"
#include "screens/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// Records whether a paint event has reached the object it filters; returning false lets the paint
// still reach the widget, so watching does not change what is drawn.
class Paint_Watch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the event loop until the window has been painted; the whole window is
// painted, children included, within the one event that paints it.
bool paint(QWidget* window)
{
    // The watch lives on the stack, so it must be removed from the window before it goes out of
    // scope.
    Paint_Watch watch;
    window->installEventFilter(&watch);
    // Capped at 1000 rounds so that a window that never paints ends with false instead of looping
    // forever.
    for (int i = 0; i < 1000 && !watch.painted; ++i)
        QCoreApplication::processEvents();
    window->removeEventFilter(&watch);
    return watch.painted;
}

// Deletes closed windows, as the event loop does after a handler.
void settle()
{
    // Repeated so that deletions posted while an earlier round was handled are carried out too.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Only the click through to the main window's first paint is timed. Filling in the fields and
// painting the login window happen before start(), and closing and cleanup happen after stop().
Operation login_to_main(int count)
{
    return [user = core::qt(account_name(count))](Stopwatch& watch) {
        screens::Login_Window* login = app::windows::open<screens::Login_Window>();
        login->username_entry->setText(user);
        login->password_entry->setText(password);
        paint(login->window_login);

        watch.start();
        login->login_button->click();
        // Read straight after the click; if no main window came up it is null, painted stays false
        // and the run throws once the watch has stopped.
        QWidget* main = screens::main_window::object->window_main;
        const bool painted = main && paint(main);
        watch.stop();

        if (!painted)
            throw std::runtime_error("the main window was not painted");
        app::windows::close(main);
        settle();
        // The music would go on mixing on its own thread through every later figure.
        app::music::stop();
    };
}

// Places the 57 buttons: k 0–47 fill an 8-column grid, so k=9 gives (10+130·1, 100+50·1) = (140,
// 150); k 48–52 form a row at y 420 (x 50, 250, …); k 53–56 form a row at y 500 (x 20, 280, 540,
// 800).
QPoint slot_position(int k)
{
    if (k < 48)
        return {10 + 130 * (k % 8), 100 + 50 * (k / 8)};
    if (k < 53)
        return {50 + 200 * (k - 48), 420};
    return {20 + 260 * (k - 53), 500};
}

Operation raw_login_to_main(int count)
{
    const std::string user = account_name(count);
    // Table names are wrapped in double quotes as SQL identifiers, for example
    // "user_0100_password".
    const std::vector<std::string> tables{"\"" + user + "_password\"", "\"" + user + "_payment\"",
                                          "\"" + user + "_address\""};
    return [user, tables](Stopwatch& watch) {
        watch.start();
        {
            Raw db;
            benchmark::DoNotOptimize(db.rows("SELECT username FROM users_data"));
            benchmark::DoNotOptimize(db.rows("SELECT * FROM users_data WHERE username = ?", {user}, true));
        }
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setFixedSize(1100, 600);
        for (int k = 0; k < 57; ++k) {
            auto* button = new QPushButton(QStringLiteral("empty"), window);
            button->move(slot_position(k));
        }
        for (const std::string& table : tables) {
            Raw db;
            benchmark::DoNotOptimize(db.rows("SELECT fe_name FROM " + table));
        }
        window->show();
        const bool painted = paint(window);
        watch.stop();

        // The window is deleted before the check so that a failed run does not leave it behind.
        delete window;
        settle();
        if (!painted)
            throw std::runtime_error("the bare window was not painted");
    };
}

} // namespace

void add_login_figures()
{
    // One pair per fixture size; the setup makes that size's folder the working directory before
    // either side runs, and 1.3 is passed to add_pair with the pair.
    for (int count : account_counts)
        add_pair(
            "login to main window, " + accounts(count), 1.3, [count] { enter(folder_with_accounts(count)); },
            login_to_main(count), raw_login_to_main(count));
}

} // namespace bench
