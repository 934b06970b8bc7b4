/*
 * Prepares the single test QApplication as the program would, and runs its event loop for helpers
 * that settle deleted windows, list the shown ones or check that an action ends the program.
 */
#include "tests/support/program.h"

#include "app/look.h"
#include "screens/main_window.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace test_support {

void start_program()
{
    // A second call does nothing, so every test class can call it from initTestCase.
    static bool started = false;
    if (started)
        return;
    started = true;
    // The offscreen platform has no window stack; its complaint about raising says nothing about the program.
    static QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (previous && message != QLatin1String("This plugin does not support raise()"))
            previous(type, context, message);
    });
    // Closing a test's last window must not quit the application that later tests still use.
    QApplication::setQuitOnLastWindowClosed(false);
    app::look::install(*static_cast<QApplication*>(QApplication::instance()));
    screens::main_window::load();
}

void settle()
{
    // Three rounds, so widgets deleted by the events of one round are destroyed in the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QStringList visible_windows()
{
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titles << w->windowTitle();
    titles.sort();
    return titles;
}

bool program_ends(const std::function<void()>& action)
{
    QTimer guard;
    guard.setSingleShot(true);
    // If the action never ends the loop, the guard quits it with 1 after 5 seconds, so the result
    // is false instead of a hang.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // A zero timer runs the action only once exec has started the loop.
    QTimer::singleShot(0, action);
    return QCoreApplication::exec() == 0;
}

} // namespace test_support
