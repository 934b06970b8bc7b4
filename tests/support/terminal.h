#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace test_support {

// A program on a pseudo-terminal of its own, as a user at a terminal runs it:
// it leads a new session with the terminal as its controlling one, every
// signal at its default action, as a shell starts a command. What the
// terminal shows is read as it comes; keys are typed and signals sent.
class Terminal
{
public:
    // program is a path; its file name is the program's argv[0]. environment
    // holds NAME=VALUE pairs set for the program over the test's own.
    Terminal(const QString& program, const QStringList& arguments, const QStringList& environment = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Everything the terminal showed so far, once it has shown text that many
    // times in all, or after ten seconds, or when the program has ended.
    QByteArray wait_for(const QByteArray& text, qsizetype times = 1);
    // Whether the terminal has shown text that many times in all, waiting as wait_for does.
    bool shows(const QByteArray& text, qsizetype times = 1);
    // Waits as wait_for does until text shows after what the last answer
    // waited for, then types keys; whether both happened.
    bool answer(const QByteArray& text, const QByteArray& keys);
    // Types keys; a failure fails the running test.
    void type(const QByteArray& keys);
    void signal(int number);

    // Whether the terminal echoes what is typed, read from its settings; the
    // settings stay readable after the program has ended.
    bool echo_on() const;

    // The wait status once the program has ended (within ten seconds, or the
    // milliseconds given), with all it showed read; -1 when it has not ended by then.
    int finish(int milliseconds = 10000);
    // The exit code, after finish(); -1 when the program did not exit by itself.
    int exit_code();

    const QByteArray& shown() const { return shown_; }

private:
    bool read_some(int milliseconds);

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = -1;
    QByteArray shown_;
    qsizetype answered_ = 0;
};

} // namespace test_support
