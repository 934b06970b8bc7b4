/*
 * Tests the window rules of app::windows inside a Qt test case. Counted_Screen raises a static
 * counter when it is built and lowers it when it is destroyed, so a test can check when screens
 * are destroyed. cleanup closes the current primary window and requires that counter to be back at
 * zero, so every test must leave no Counted_Screen behind. run_event_loop runs a real event loop
 * for the cases where the code under test quits the program or waits in a loop of its own.
 */
#include "app/action.h"
#include "app/message_box.h"
#include "app/windows.h"
#include "screens/about.h"
#include "screens/login.h"
#include "tests/support/program.h"
#include "tests/support/streams.h"
#include "tests/support/work_folder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <iostream>

using namespace test_support;

namespace {

// A screen that counts how many of its kind are alive.
struct Counted_Screen
{
    // Declared inline so the struct can hold it without a separate definition; it counts the
    // instances not yet destroyed.
    static inline int alive = 0;
    explicit Counted_Screen(bool primary_window)
    {
        ++alive;
        // Both kinds are titled "Counted", which is the name visible_windows reports for them.
        window = primary_window ? app::windows::primary("Counted", {200, 100})
                                : app::windows::secondary("Counted", {200, 100});
        app::windows::show(window);
    }
    ~Counted_Screen() { --alive; }
    QWidget* window;
};

// A screen whose window cannot be finished.
struct Broken_Screen
{
    Broken_Screen()
    {
        // The window exists before the throw, so open has to get rid of a half-built window when
        // the constructor fails.
        app::windows::secondary("Broken", {100, 100});
        throw std::runtime_error("cannot read resources/missing.png");
    }
};

// Runs the event loop until the program would end, or fails after a while.
int run_event_loop(std::function<void()> first_action)
{
    // A zero-delay timer queues the action, so it runs only after exec has started the loop.
    QTimer::singleShot(0, first_action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // 99 is a status no test expects, so a loop that never ends makes the comparison fail instead
    // of hanging the run.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(3000);
    return QCoreApplication::exec();
}

} // namespace

class Test_Windows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    void cleanup()
    {
        // Closing the primary window is enough here because its secondary windows go with it. Any
        // Counted_Screen still alive after this makes the test fail.
        app::windows::close(app::windows::current_primary());
        settle();
        QCOMPARE(Counted_Screen::alive, 0);
    }

    void replacing_the_primary_window_closes_it_with_its_secondary_windows()
    {
        Work_Folder folder;
        // A QPointer becomes null when its widget is destroyed, so the later check never touches a
        // freed pointer.
        auto* first = app::windows::open<Counted_Screen>(true);
        QPointer<QWidget> first_window = first->window;
        app::windows::open<Counted_Screen>(false);
        app::windows::open<screens::About_Window>();
        QCOMPARE(visible_windows(), (QStringList{"About", "Counted", "Counted"}));
        QCOMPARE(Counted_Screen::alive, 2);

        // Opening a new primary window replaces the current one.
        app::windows::open<screens::Login_Window>();
        // Gone from the screen at once, destroyed once the handler is over.
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        settle();
        QVERIFY(first_window.isNull());
        QCOMPARE(Counted_Screen::alive, 0);
    }

    void a_secondary_window_opened_from_a_secondary_window_belongs_to_the_primary()
    {
        Work_Folder folder;
        app::windows::open<screens::Login_Window>();
        auto* editor = app::windows::open<Counted_Screen>(false);
        // The about icon of a secondary window opens an About window for the primary window.
        auto* about = app::windows::open<screens::About_Window>();
        // The About window is opened while a secondary window is current, yet its parent is still
        // the primary window.
        QCOMPARE(about->window_about->parentWidget(), app::windows::current_primary());
        // Closing the secondary window must destroy its screen but keep the About window, since
        // that window belongs to the primary.
        app::windows::close(editor->window);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"About", "Login Page"}));
        QCOMPARE(Counted_Screen::alive, 0);
    }

    // A secondary window stays above its primary window and goes with it on
    // the desktop; no fixed-size window offers to be maximised, whoever draws
    // its frame.
    void secondary_windows_are_transient_and_no_window_maximises()
    {
        Work_Folder folder;
        app::windows::open<screens::Login_Window>();
        QWidget* primary = app::windows::current_primary();
        auto* about = app::windows::open<screens::About_Window>();
        QWidget* secondary = about->window_about;
        QVERIFY(secondary->windowHandle());
        // The secondary window's native handle has the primary window as its transient parent. The
        // primary window has none.
        QCOMPARE(secondary->windowHandle()->transientParent(), primary->windowHandle());
        QCOMPARE(primary->windowHandle()->transientParent(), nullptr);
        for (QWidget* window : {primary, secondary}) {
            QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
            QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
            QVERIFY(window->windowFlags() & Qt::WindowTitleHint);
        }
    }

    // The box belongs to the primary window, but the user was working in the
    // secondary one and goes on there.
    void a_box_gives_the_focus_back_to_the_window_the_user_was_in()
    {
        Work_Folder folder;
        app::windows::open<Counted_Screen>(true);
        // The secondary window is the one that has the focus before the box appears.
        QWidget* working = app::windows::open<Counted_Screen>(false)->window;
        working->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), working);
        QString shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The box blocks in its own loop, so a 10 ms poll finds it. The poll stops at once, so
            // the button is clicked only one time.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answer.stop();
                shown = box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(10);
        // The box waits in an event loop of its own, as it does in the running program.
        QCOMPARE(run_event_loop([] {
                     app::message_box::information("Success", "You have copied your password successfully");
                     // This runs only after information returns, that is, after the box was
                     // dismissed. A status of 0 instead of 99 proves the box did not hang.
                     QCoreApplication::exit(0);
                 }),
                 0);
        QCOMPARE(shown, QStringLiteral("Success"));
        // Window activation is asynchronous, so the check retries until it passes or times out.
        QTRY_COMPARE(QApplication::activeWindow(), working);
    }

    void every_way_of_closing_frees_the_screen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("close") << "close";
        QTest::addRow("window manager") << "window manager";
        QTest::addRow("replacement") << "replacement";
    }
    void every_way_of_closing_frees_the_screen()
    {
        QFETCH(QString, how);
        Work_Folder folder;
        auto* screen = app::windows::open<Counted_Screen>(true);
        app::windows::open<Counted_Screen>(false);
        QCOMPARE(app::windows::screen<Counted_Screen>(screen->window), screen);
        QCOMPARE(Counted_Screen::alive, 2);
        if (how == "close")
            app::windows::close(screen->window);
        else if (how == "window manager")
            screen->window->close();
        else
            app::windows::open<Counted_Screen>(true);
        settle();
        // With replacement, three screens were built and the two old ones were destroyed, so one
        // is left. The other two ways leave none.
        QCOMPARE(Counted_Screen::alive, how == "replacement" ? 1 : 0);
        QCOMPARE(app::windows::current_primary() != nullptr, how == "replacement");
    }

    void closing_the_last_primary_window_ends_the_program_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Exit button") << "exit";
        QTest::addRow("window manager") << "window manager";
    }
    void closing_the_last_primary_window_ends_the_program()
    {
        QFETCH(QString, how);
        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        app::windows::open<screens::About_Window>();
        // A status of 0 means the program ended the loop itself before the watchdog fired.
        int status = run_event_loop([&] {
            if (how == "exit")
                QTest::mouseClick(login->exit_button, Qt::LeftButton);
            else
                login->window_login->close();
        });
        QCOMPARE(status, 0);
        QCOMPARE(app::windows::current_primary(), nullptr);
        QCOMPARE(visible_windows(), QStringList{});
    }

    void replacing_the_primary_window_does_not_end_the_program()
    {
        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        int status = run_event_loop([&] {
            QTest::mouseClick(login->sign_up_button, Qt::LeftButton);
            // Replacing the window must not quit the program. Exiting with 42 after 200 ms proves
            // that nothing ended the loop earlier.
            QTimer::singleShot(200, [] { QCoreApplication::exit(42); });
        });
        QCOMPARE(status, 42);
        QCOMPARE(visible_windows(), QStringList{"Sign Up"});
    }

    void a_window_that_cannot_be_built_leaves_nothing_behind()
    {
        Work_Folder folder;
        app::windows::open<screens::Login_Window>();
        // The Broken_Screen constructor throws after creating its window. After settling, only the
        // login window may remain visible.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, app::windows::open<Broken_Screen>());
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
    }

    void an_unhandled_error_ends_only_its_action()
    {
        Captured_Errors errors;
        bool after = false;
        // run_action catches the exception and writes "vaultwell: <name>: <message>" to the error
        // stream. The next action still runs.
        app::run_action("save", [] { throw std::runtime_error("disk I/O error"); });
        app::run_action("next", [&] { after = true; });
        QCOMPARE(errors.text(), QString("vaultwell: save: disk I/O error\n"));
        QVERIFY(after);
    }

    void a_missing_resource_stops_the_window_from_being_built()
    {
        Work_Folder folder;
        // Without this entry in the work folder, building the login window throws, and the check
        // after settling shows that it leaves no window.
        QFile::remove("resources");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, app::windows::open<screens::Login_Window>());
        settle();
        QCOMPARE(visible_windows(), QStringList{});
    }
};

QTEST_MAIN(Test_Windows)
#include "test_windows.moc"
