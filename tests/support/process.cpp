/*
 * Starts child processes for tests. run_process runs one to its end with QProcess. Child forks and
 * execs one itself, so a test can signal it and read its wait status. Before the fork, Child's
 * constructor builds argv, the output files and the pipes; a pipe that the exec closes tells the
 * parent whether the exec succeeded. ended, finish and exit_code share finished_ and status_, so
 * the process is reaped once and later calls return the stored status.
 */
#include "tests/support/process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

Run run_process(const QString& program, const QStringList& arguments, const QByteArray& input,
                const Run_Options& options)
{
    QProcess process;
    if (!options.folder.isEmpty())
        process.setWorkingDirectory(options.folder);
    if (options.environment)
        process.setProcessEnvironment(*options.environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    // A timeout, a crash or a failed start leaves status at -1; output is read only after a normal
    // exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

namespace {

QByteArray everything_in(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    off_t at = 0;
    ssize_t got = 0;
    // pread leaves the descriptor's offset alone. The child shares that offset and keeps writing
    // at it. A negative fd, the end of the file or an error gives what was read so far.
    while (fd >= 0 && (got = ::pread(fd, buffer, sizeof buffer, at)) > 0) {
        bytes.append(buffer, got);
        at += got;
    }
    return bytes;
}

// A short input fits the pipe; the program reads it when it is ready. A
// program that ended first breaks the pipe, which must not end the test.
void write_input(int fd, const QByteArray& input)
{
    sigset_t broken_pipe;
    sigset_t before;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &broken_pipe, &before);
    // SIGPIPE is blocked for this thread only, so a closed pipe gives EPIPE here instead of the
    // signal's default action, which ends the process.
    const ssize_t written = ::write(fd, input.data(), static_cast<std::size_t>(input.size()));
    if (written < 0 && errno == EPIPE) {
        // A zero wait takes the pending SIGPIPE, so it is not delivered once the old mask is
        // restored.
        const timespec now = {};
        ::sigtimedwait(&broken_pipe, nullptr, &now);
    } else if (written != input.size()) {
        qWarning("the input of a child process could not be written whole");
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

Child::Child(const QString& program, const QStringList& arguments, const QByteArray& input,
             const Options& options)
{
    // Everything the child needs is made before the fork: after it only
    // calls that are safe there run.
    std::vector<QByteArray> owned{program.toLocal8Bit()};
    for (const QString& a : arguments)
        owned.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray folder = options.folder.toLocal8Bit();
    // Memory files instead of pipes mean the child never blocks on a full pipe. dup2 in the child
    // makes copies without the close-on-exec flag.
    out_ = ::memfd_create("standard-output", MFD_CLOEXEC);
    err_ = ::memfd_create("standard-error", MFD_CLOEXEC);
    int in[2];
    // The exec closes this pipe; a failure to start writes its errno there.
    int failed[2];
    // On a failure here pid_ stays -1 and started_ false; a memory file already made is closed by
    // the destructor.
    if (out_ < 0 || err_ < 0 || ::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(failed, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    // A signal sent before the program runs ends the child as it would end
    // the program, never through the test framework's handlers.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    // All signals stay blocked across the fork, so none reaches the child before its handlers are
    // reset.
    pid_ = ::fork();
    if (pid_ == 0) {
        // A signal set to SIG_IGN stays ignored across exec; each other one gets its default
        // action.
        for (int s = 1; s < NSIG; ++s)
            if (s != SIGKILL && s != SIGSTOP)
                std::signal(s, s == options.ignored_signal ? SIG_IGN : SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        int error = 0;
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            error = errno;
        if (!error && (::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(out_, STDOUT_FILENO) < 0 ||
                       ::dup2(err_, STDERR_FILENO) < 0))
            error = errno;
        if (!error) {
            ::execvp(argv[0], argv.data());
            error = errno;
        }
        // The errno of the step that failed goes to the parent. The child then ends with 127,
        // whether or not that write worked.
        if (::write(failed[1], &error, sizeof error) < 0) {
        }
        ::_exit(127);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(in[0]);
    ::close(failed[1]);
    if (pid_ > 0) {
        int error = 0;
        ssize_t got = 0;
        // Zero bytes mean the exec closed the pipe, so the program started; bytes mean the child
        // sent its errno. A read interrupted by a signal is retried.
        do
            got = ::read(failed[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
        started_ = got == 0;
        // pidfd_open can fail and give -1; finish then sleeps between checks.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        // Input is written only once the exec is known to have succeeded.
        if (started_ && !input.isEmpty())
            write_input(in[1], input);
    }
    ::close(failed[0]);
    // Holding the write end keeps the child's standard input open; closing it lets the child read
    // end of file after the input.
    if (options.hold_input && started_)
        input_ = in[1];
    else
        ::close(in[1]);
}

Child::~Child()
{
    // The kill is followed by a blocking wait, so the process is reaped before its descriptors
    // close.
    if (pid_ > 0 && !finished_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {pidfd_, input_, out_, err_})
        if (fd >= 0)
            ::close(fd);
}

void Child::signal(int number)
{
    // Once the child is reaped its pid may belong to another process, so no signal is sent then.
    if (pid_ > 0 && !finished_)
        ::kill(pid_, number);
}

bool Child::ended()
{
    int status = 0;
    // WNOHANG reaps without waiting; the status is stored the one time waitpid returns the pid.
    if (!finished_ && pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        finished_ = true;
        status_ = status;
    }
    return finished_;
}

int Child::finish(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Each round checks ended(), then waits for the remaining time on the pidfd, or 5 ms without
    // one.
    while (pid_ > 0 && !ended() && timer.elapsed() < milliseconds) {
        const int left = static_cast<int>(milliseconds - timer.elapsed());
        // The descriptor of the process turns readable when it ends; without
        // one (an old kernel), it is looked at again a little later.
        if (pidfd_ >= 0) {
            pollfd fd{pidfd_, POLLIN, 0};
            ::poll(&fd, 1, left > 0 ? left : 0);
        } else {
            QThread::msleep(5);
        }
    }
    // After a timeout finished_ is still false, so -1 comes back.
    return finished_ ? status_ : -1;
}

int Child::exit_code(int milliseconds)
{
    const int status = finish(milliseconds);
    // A child ended by a signal has WIFEXITED false and gives -1, as a timeout does.
    return finished_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QByteArray Child::out() const
{
    return everything_in(out_);
}

QByteArray Child::err() const
{
    return everything_in(err_);
}

} // namespace test_support
