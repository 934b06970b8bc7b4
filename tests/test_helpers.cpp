// The helpers the other tests start programs with, on small shell scripts:
// what a program on a pseudo-terminal shows and is typed, the echo of the
// terminal, how a process ended, and what it was given and wrote.
#include "tests/support/process.h"
#include "tests/support/terminal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>

using test_support::Child;
using test_support::Run;
using test_support::Terminal;

// Each slot starts real programs, mostly small shell scripts, through Terminal, Child or
// run_process, and checks one promise of those helpers.
class Test_Helpers : public QObject
{
    Q_OBJECT

private slots:
    // A name, then a secret typed while echo is off, as a password prompt does.
    void a_terminal_answers_prompts_and_shows_its_echo()
    {
        // The script turns echo off with stty between its two reads, so echo_on() can be seen to
        // change while the program waits at the second prompt. Exit code 3 can be told apart from
        // plain success.
        Terminal run("/bin/sh",
                     {"-c", "printf 'Name: '; read name; stty -echo; printf 'Secret: '; read secret; "
                            "stty echo; echo; echo \"$name/${#secret}\"; exit 3"});
        QVERIFY(run.started());
        QVERIFY(run.echo_on());
        // answer waits for the prompt and then types the reply; passing shown() as the message
        // prints all the terminal showed if the check fails.
        QVERIFY2(run.answer("Name: ", "ada\n"), run.shown().constData());
        // By the time "Secret: " shows, the stty -echo before it has run, so echo_on() must
        // already read false.
        QVERIFY2(run.wait_for("Secret: ").endsWith("Secret: "), run.shown().constData());
        QVERIFY(!run.echo_on());
        run.type("hunter2\n");
        // finish returns the raw wait status: exit 3 is 3 << 8 = 768, which WIFEXITED and
        // WEXITSTATUS decode back to 3.
        const int status = run.finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 3, qPrintable(QString::number(status)));
        QCOMPARE(run.exit_code(), 3);
        // The terminal echoed the name, turned line ends into CRLF, and kept the secret hidden.
        QVERIFY2(run.shown().startsWith("Name: ada\r\nSecret: \r\nada/7\r\n"), run.shown().constData());
        // The secret typed with echo off never shows; only its length, 7, is printed through
        // ${#secret}.
        QVERIFY(!run.shown().contains("hunter2"));
        // Its settings after the end are those the program left.
        QVERIFY(run.echo_on());
    }

    // Raw wait statuses: a normal exit 5 is 5 << 8 = 1280, while a death by a signal is the bare
    // signal number, and exit_code is -1 because the program never exited.
    void a_terminal_tells_how_its_program_ended_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("signal_number"); // sent once "ready" shows; 0: none
        QTest::addColumn<bool>("ignored_here"); // the signal ignored by the test process meanwhile
        QTest::addColumn<int>("status");        // the wait status
        QTest::addColumn<int>("exit_code");
        QTest::addRow("exits by itself") << "echo ready; exit 5" << 0 << false << (5 << 8) << 5;
        QTest::addRow("ended by a signal")
            << "echo ready; exec sleep 30" << SIGTERM << false << SIGTERM << -1;
        QTest::addRow("a signal the test ignores is at its default action there")
            << "echo ready; exec sleep 30" << int(SIGUSR1) << true << int(SIGUSR1) << -1;
    }

    void a_terminal_tells_how_its_program_ended()
    {
        QFETCH(QString, script);
        QFETCH(int, signal_number);
        QFETCH(bool, ignored_here);
        QFETCH(int, status);
        QFETCH(int, exit_code);
        // The signal is ignored only while the Terminal is built, so the program starts from a
        // process that ignores it. The row still expects it to die by that signal, so the ignored
        // disposition must not carry over into the program. Without the flag, before is just
        // SIG_DFL and is not used.
        const auto before = ignored_here ? std::signal(signal_number, SIG_IGN) : SIG_DFL;
        Terminal run("/bin/sh", {"-c", script});
        if (ignored_here)
            std::signal(signal_number, before);
        // Waiting for "ready" keeps the signal from being sent before the script has begun to run.
        QVERIFY2(run.shows("ready"), run.shown().constData());
        if (signal_number)
            run.signal(signal_number);
        QCOMPARE(run.finish(), status);
        QCOMPARE(run.exit_code(), exit_code);
    }

    void a_terminal_gives_up_on_a_program_that_goes_on()
    {
        Terminal run("/bin/sleep", {"30"});
        QVERIFY(run.started());
        // The limit is far shorter than the sleep, so finish is expected to give up and return -1
        // while the program still runs.
        QCOMPARE(run.finish(300), -1);
    }

    void a_terminal_program_gets_the_environment_given()
    {
        qputenv("HELPER_WORD", "the test's");
        qputenv("HELPER_KEPT", "kept");
        // HELPER_WORD from the test's environment is replaced by the entry given, while
        // HELPER_KEPT shows the rest of the environment still reaches the program. A value with a
        // blank checks that it arrives as one word.
        Terminal run("/bin/sh", {"-c", "echo \"[$HELPER_WORD|$HELPER_KEPT]\""}, {"HELPER_WORD=two words"});
        QCOMPARE(run.exit_code(), 0);
        qunsetenv("HELPER_WORD");
        qunsetenv("HELPER_KEPT");
        QVERIFY2(run.shown().contains("[two words|kept]"), run.shown().constData());
    }

    void a_child_is_given_its_input_and_keeps_what_it_writes()
    {
        // The given bytes become standard input; the separate out and err checks show the two
        // streams are kept apart.
        Child child("/bin/sh", {"-c", "read a; echo \"out:$a\"; echo \"err:$a\" >&2; exit 4"}, "pw1\n");
        QVERIFY(child.started());
        QCOMPARE(child.exit_code(), 4);
        QCOMPARE(child.out(), QByteArray("out:pw1\n"));
        QCOMPARE(child.err(), QByteArray("err:pw1\n"));
    }

    void a_child_runs_in_the_folder_given()
    {
        QTemporaryDir folder;
        Child::Options options;
        options.folder = folder.path();
        Child child("pwd", {}, "", options);
        QVERIFY(child.started());
        QCOMPARE(child.exit_code(), 0);
        // Both sides use the canonical path, so a temporary folder reached through a symbolic link
        // still matches what pwd prints.
        QCOMPARE(QString::fromLocal8Bit(child.out()), QDir(folder.path()).canonicalPath() + "\n");
    }

    void a_child_that_cannot_start_says_so()
    {
        // A program that does not exist is expected to give started() false, not a run that ends
        // badly.
        Child child("/no/such/program", {});
        QVERIFY(!child.started());
    }

    void a_child_ends_by_a_signal_unless_it_ignores_it_data()
    {
        QTest::addColumn<bool>("ignored");
        QTest::addRow("at its default action") << false;
        QTest::addRow("ignored from the start") << true;
    }

    // The signal comes at once, before the program may even run: it acts as
    // the program's own disposition says.
    void a_child_ends_by_a_signal_unless_it_ignores_it()
    {
        QFETCH(bool, ignored);
        Child::Options options;
        // 0 means no signal is ignored.
        options.ignored_signal = ignored ? SIGTERM : 0;
        Child child("/bin/sleep", {"30"}, "", options);
        QVERIFY(child.started());
        child.signal(SIGTERM);
        if (ignored) {
            // With SIGTERM ignored the sleep outlives it: a short finish gives -1 and ended()
            // stays false. SIGKILL cannot be ignored, so it ends the program and the last finish
            // returns.
            QCOMPARE(child.finish(300), -1);
            QVERIFY(!child.ended());
            child.signal(SIGKILL);
        }
        const int status = child.finish();
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), ignored ? SIGKILL : SIGTERM);
        QCOMPARE(child.exit_code(), -1);
    }

    void a_child_standard_input_closes_after_the_input_unless_held_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addRow("closed") << false;
        QTest::addRow("held open") << true;
    }

    void a_child_standard_input_closes_after_the_input_unless_held()
    {
        QFETCH(bool, held);
        Child::Options options;
        options.hold_input = held;
        // cat copies its input until it ends. With hold_input the input stays open after "x\n", so
        // cat never ends and the short finish gives -1.
        Child child("cat", {}, "x\n", options);
        QVERIFY(child.started());
        if (held) {
            QCOMPARE(child.finish(300), -1);
        } else {
            QCOMPARE(child.exit_code(), 0);
            QCOMPARE(child.out(), QByteArray("x\n"));
        }
    }

    void a_run_gets_its_input_folder_and_environment()
    {
        QTemporaryDir folder;
        test_support::Run_Options options;
        options.folder = folder.path();
        options.environment = QProcessEnvironment::systemEnvironment();
        options.environment->insert("HELPER_WORD", "given");
        // 1 << 20 is 1048576 bytes. wc -c counts them back, so the out line ends in 1048576 only
        // if every byte was delivered.
        const QByteArray input(1 << 20, 'i'); // more than a pipe holds
        const Run run = test_support::run_process(
            "/bin/sh", {"-c", "echo \"$(pwd -P):$HELPER_WORD:$(wc -c)\"; echo e >&2; exit 2"}, input,
            options);
        // status is compared with 2 itself, so a Run's status is the exit code, not the raw wait
        // status, which would be 512.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out,
                 QString("%1:given:%2\n").arg(QDir(folder.path()).canonicalPath()).arg(input.size()));
        QCOMPARE(run.err, "e\n");
    }
};

QTEST_GUILESS_MAIN(Test_Helpers)
#include "test_helpers.moc"
