#include "app/action.h"
#include "app/ending.h"
#include "app/look.h"
#include "app/windows.h"
#include "core/printable.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "storage/database.h"

#include <QApplication>
#include <exception>
#include <iostream>
#include <string_view>
#include <sys/prctl.h>

namespace {

// --help and --version, answered without a display; true when one was.
bool answered(int argc, char** argv)
{
    const std::string_view word = argc == 2 ? argv[1] : "";
    if (word == "--help" || word == "-h") {
        std::cout << "Usage: vaultwell\n"
                     "Opens Vaultwell's login window in the current folder, which holds database.db\n"
                     "and resources; vaultwell-start starts it in your data folder and prepares\n"
                     "that folder.\n"
                     "It takes no other arguments.\n";
        return true;
    }
    if (word == "--version" || word == "-V") {
        std::cout << "vaultwell " << VAULTWELL_VERSION << '\n';
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (answered(argc, argv))
        return 0;
    // No core dump, nor another process of the same user reading this one's
    // memory, while it holds passwords.
    prctl(PR_SET_DUMPABLE, 0);
    QApplication app(argc, argv);
    // Lets a Wayland desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vaultwell.Vaultwell"));
    // The window model ends the program when no primary window is left.
    QApplication::setQuitOnLastWindowClosed(false);
    app::ending::on_signals();
    app::look::install(app);
    screens::main_window::load();
    try {
        app::windows::open<screens::Login_Window>();
    } catch (const storage::Error& e) {
        std::cerr << "vaultwell: cannot open the login screen: " << app::error_text(e) << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vaultwell: cannot open the login screen: " << core::printable(e.what()) << std::endl;
        return 1;
    }
    const int status = QApplication::exec();
    // Ended by a signal, the windows are still there: they go as when the last
    // primary window closes.
    app::windows::close(app::windows::current_primary());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
