#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace test_support {

// What a finished process left: its exit status and what it wrote.
struct Run
{
    int status = -1; // -1 when it ran past the wait or ended by a signal
    QString out;
    QString err;
};

// Where a process runs and what it is given beside its arguments.
struct Run_Options
{
    QString folder;                                 // empty: the current folder
    std::optional<QProcessEnvironment> environment; // none: the test's own
};

// Runs program with input on its standard input, and waits at most 30
// seconds for it to end.
Run run_process(const QString& program, const QStringList& arguments, const QByteArray& input,
                const Run_Options& options = {});

// Where a Child runs and how it starts.
struct Child_Options
{
    QString folder;          // empty: the current folder
    int ignored_signal = 0;  // ignored from the start, as under nohup
    bool hold_input = false; // standard input stays open after the input, as a terminal's does
};

// A process started with fork and exec, for a test that looks at it or sends
// it signals while it runs: its wait status tells which signal ended it, and
// the signals it ignores from the start can be set. It starts with every
// other signal at its default action, as a shell starts a command; input is
// on a pipe on its standard input, and what it writes on its standard output
// and error is kept apart in files of its own, so that it never waits for a
// reader.
class Child
{
public:
    using Options = Child_Options;

    // program is a path, or a name looked up on PATH; it is also argv[0].
    Child(const QString& program, const QStringList& arguments, const QByteArray& input = {},
          const Options& options = {});
    // Kills the process should it still run.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Whether the program runs: the fork and the exec succeeded.
    bool started() const { return started_; }
    pid_t pid() const { return pid_; }
    void signal(int number);

    // Whether it has ended, without waiting; its wait status is then finish()'s.
    bool ended();
    // The wait status once it has ended, within the milliseconds given; -1
    // when it has not ended by then.
    int finish(int milliseconds = 10000);
    // The exit code after finish(); -1 when it did not exit by itself.
    int exit_code(int milliseconds = 10000);

    // What it has written so far.
    QByteArray out() const;
    QByteArray err() const;

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int input_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool started_ = false;
    bool finished_ = false;
    int status_ = -1;
};

} // namespace test_support
