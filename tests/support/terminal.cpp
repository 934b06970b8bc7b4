#include "tests/support/terminal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

namespace {

constexpr qint64 limit_ms = 10000;

} // namespace

Terminal::Terminal(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    // Everything the child needs is made before the fork: after it only
    // calls that are safe there run.
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> owned{QFileInfo(program).fileName().toLocal8Bit()};
    for (const QString& a : arguments)
        owned.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The test's environment with the pairs given put over it.
    std::vector<QByteArray> settings;
    for (char** e = environ; *e; ++e) {
        const QByteArray pair(*e);
        bool replaced = false;
        for (const QString& given : environment)
            replaced = replaced || pair.startsWith(given.section('=', 0, 0).toLocal8Bit() + '=');
        if (!replaced)
            settings.push_back(pair);
    }
    for (const QString& pair : environment)
        settings.push_back(pair.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& pair : settings)
        envp.push_back(pair.data());
    envp.push_back(nullptr);

    // A signal that comes before the program runs ends the child as it would
    // end the program, never through the test framework's handlers.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        for (int s = 1; s < NSIG; ++s)
            if (s != SIGKILL && s != SIGSTOP)
                std::signal(s, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::execve(path.constData(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    // The terminal's settings are reset when the last hold of it closes; this
    // one keeps them for a look after the program has ended.
    if (pid_ > 0)
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0)
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
}

Terminal::~Terminal()
{
    if (pid_ > 0 && !finished_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

QByteArray Terminal::wait_for(const QByteArray& text, qsizetype times)
{
    QElapsedTimer timer;
    timer.start();
    while (shown_.count(text) < times && timer.elapsed() < limit_ms && read_some(100)) {
    }
    return shown_;
}

bool Terminal::shows(const QByteArray& text, qsizetype times)
{
    return wait_for(text, times).count(text) >= times;
}

bool Terminal::answer(const QByteArray& text, const QByteArray& keys)
{
    QElapsedTimer timer;
    timer.start();
    while (!shown_.mid(answered_).contains(text) && timer.elapsed() < limit_ms && read_some(100)) {
    }
    if (!shown_.mid(answered_).contains(text))
        return false;
    answered_ = shown_.size();
    return ::write(master_, keys.data(), static_cast<std::size_t>(keys.size())) == keys.size();
}

void Terminal::type(const QByteArray& keys)
{
    if (::write(master_, keys.data(), static_cast<std::size_t>(keys.size())) != keys.size())
        QTest::qFail("the keys could not be typed on the terminal", __FILE__, __LINE__);
}

void Terminal::signal(int number)
{
    if (pid_ > 0 && !finished_)
        ::kill(pid_, number);
}

bool Terminal::echo_on() const
{
    termios settings = {};
    return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO);
}

int Terminal::finish(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!finished_ && pid_ > 0 && timer.elapsed() < milliseconds) {
        read_some(50);
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            finished_ = true;
            status_ = status;
        }
    }
    // What it wrote last, already in the terminal.
    while (finished_ && read_some(0)) {
    }
    return finished_ ? status_ : -1;
}

int Terminal::exit_code()
{
    const int status = finish();
    return finished_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what the terminal shows within the time given; false once nothing
// more can come (or nothing came in time, for a wait of 0).
bool Terminal::read_some(int milliseconds)
{
    pollfd fd{master_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, milliseconds);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return milliseconds > 0;
    char buffer[512];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    shown_.append(buffer, n);
    return true;
}

} // namespace test_support
