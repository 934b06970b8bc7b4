#include "app/ending.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace app::ending {

namespace {

// The signal handler only writes a byte here; the event loop reads it.
constinit int signal_pipe[2] = {-1, -1};
constinit bool ending_started = false;

extern "C" void post_signal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void on_signals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signal_pipe) != 0) {
        std::cerr << "vaultwell: signals end the program abruptly: " << std::strerror(errno) << std::endl;
        return;
    }
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
        end();
    });
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before
        {
        };
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = post_signal;
        sigemptyset(&action.sa_mask);
        // A lock wait or file call under way goes on rather than failing.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

void end()
{
    ending_started = true;
    // Leaves every event loop running, the main one and that of an open box.
    QCoreApplication::exit(0);
}

bool under_way()
{
    return ending_started;
}

} // namespace app::ending
