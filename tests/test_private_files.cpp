// The files vaultwell-cli and vaultwell-provision write, with another local
// user at work in the same folder and with the command interrupted; the
// password prompt stopped and continued from a job-control shell; and the
// processes that hold passwords kept from core dumps.
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

constexpr const char* secret = "s3cret-Value-of-ada";

std::string local(const QString& path)
{
    return path.toStdString();
}

// A process started with fork and exec, so that its wait status (killed by
// which signal) and the signals it ignores from the start can be seen and set.
class Child
{
public:
    Child(const QStringList& arguments, const QByteArray& input, int ignored_signal = 0)
    {
        std::vector<QByteArray> owned;
        for (const QString& a : arguments)
            owned.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (ignored_signal)
                std::signal(ignored_signal, SIG_IGN);
            ::dup2(in[0], STDIN_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        if (::write(in[1], input.data(), static_cast<std::size_t>(input.size())) < 0) {
        }
        ::close(in[1]);
    }
    ~Child()
    {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    // The wait status, or -1 when it has not ended within ten seconds.
    int finish()
    {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        while (timer.elapsed() < 10000) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                finished_ = true;
                return status;
            }
            QThread::msleep(5);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool finished_ = false;
};

// A folder under /tmp that every user may write to, without the sticky bit:
// another user there can rename and replace anything in it.
class Shared_Folder
{
public:
    Shared_Folder()
    {
        char name[] = "/tmp/vaultwell-shared-XXXXXX";
        if (::mkdtemp(name))
            path_ = name;
        ::chmod(name, 0777);
    }
    ~Shared_Folder() { QDir(path_).removeRecursively(); }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Every file under folder that another user owns, with whether it holds the secret.
QStringList files_of_others(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st = {};
        if (::lstat(local(path).c_str(), &st) != 0 || st.st_uid == ::geteuid())
            continue;
        QFile file(path);
        const bool leaked = file.open(QIODevice::ReadOnly) && file.readAll().contains(secret);
        found << path + (leaked ? " holds the secret" : "");
    }
    return found;
}

struct Owner_Mode
{
    uid_t uid = 0;
    int mode = -1;
    bool regular = false;
};

Owner_Mode owner_mode(const QString& path)
{
    struct stat st = {};
    if (::lstat(local(path).c_str(), &st) != 0)
        return {};
    return {st.st_uid, static_cast<int>(st.st_mode & 07777), S_ISREG(st.st_mode)};
}

struct Run
{
    int status = -1;
    QString err;
};

// The command with the account password on its standard input, bounded in time.
Run cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VAULTWELL_CLI), arguments);
    process.write("pw1\n");
    process.closeWriteChannel();
    Run run;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
        run.err = QString::fromUtf8(process.readAllStandardError());
    }
    return run;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The password slots as a file holds them, for comparing a copy with its source.
QStringList password_rows(const QString& path)
{
    Connection db(local(path), Access::read_only);
    QStringList rows;
    for (const Row& row : db.query("SELECT * FROM " + vault_table("ada", Group::password))) {
        QStringList values;
        for (std::size_t c = 0; c < row.size(); ++c)
            values << QString::fromStdString(row.text(c));
        rows << values.join('|');
    }
    return rows;
}

// Makes ./database.db some tens of megabytes large, so that writing its copy
// takes long enough to be interrupted.
void pad_database()
{
    Connection db;
    db.exec("CREATE TABLE padding (b blob)");
    for (int i = 0; i < 48; ++i)
        db.exec("INSERT INTO padding VALUES (randomblob(1048576))");
}

// A job-control shell on a pseudo-terminal, as a user at a terminal has it.
class Shell
{
public:
    Shell()
    {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::setenv("PS1", "$ ", 1);
            ::setenv("TERM", "dumb", 1);
            ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Shell()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Whether the terminal has shown text count times, within ten seconds.
    bool wait_for(const QByteArray& text, int count = 1)
    {
        QElapsedTimer timer;
        timer.start();
        while (shown_.count(text) < count && timer.elapsed() < 10000) {
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            shown_.append(buffer, n);
        }
        return shown_.count(text) >= count;
    }
    void type(const QByteArray& keys)
    {
        if (::write(master_, keys.data(), static_cast<std::size_t>(keys.size())) != keys.size())
            shown_ += "(typing failed)";
    }
    bool echo_on() const
    {
        termios settings = {};
        return tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO);
    }
    const QByteArray& shown() const { return shown_; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    QByteArray shown_;
};

// The owner of /proc/PID/status once the process runs program and waits, within ten
// seconds: root for a process that cannot dump core, else the process's user.
uid_t proc_owner_when_waiting(pid_t pid, const QString& program)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QThread::msleep(50);
        if (QFile::symLinkTarget(QString::fromStdString(proc + "/exe")) != program)
            continue;
        QFile stat(QString::fromStdString(proc + "/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            break;
        const QByteArray line = stat.readAll();
        // The state follows the name in parentheses; S is asleep, waiting.
        const auto close = line.lastIndexOf(')');
        if (close < 0 || line.mid(close + 2, 1) != "S")
            continue;
        struct stat st = {};
        if (::stat((proc + "/status").c_str(), &st) == 0)
            return st.st_uid;
    }
    return static_cast<uid_t>(-1);
}

} // namespace

class Test_Private_Files : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Work_Folder> folder;

private slots:
    // vaultwell-cli works in the test's folder, whatever the environment of the run names.
    void initTestCase() { qunsetenv("VAULTWELL_HOME"); }

    void init()
    {
        folder = std::make_unique<Work_Folder>();
        test_support::add_account("ada", "pw1");
        Connection db;
        save_slot(db, "ada", Group::password, slot_id(Group::password, 1), {"Mail", "ada", secret, "", ""});
        db.commit();
    }

    void cleanup() { folder.reset(); }

    void another_user_never_gets_the_file_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("backup") << QStringList{"backup", "DEST"};
        QTest::addRow("backup --force") << QStringList{"backup", "DEST", "--force"};
        QTest::addRow("export") << QStringList{"export", "ada", "--output", "DEST"};
        QTest::addRow("export --force") << QStringList{"export", "ada", "--output", "DEST", "--force"};
    }

    // The other user renames every new temporary name of ours in a folder it
    // may write to and puts a world-writable file or folder of its own there.
    void another_user_never_gets_the_file()
    {
        QFETCH(QStringList, arguments);
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("needs root, to play the other user");
        const bool is_export = arguments[0] == "export";
        // What an undisturbed run writes, to compare with.
        QStringList undisturbed = arguments;
        undisturbed.replace(undisturbed.indexOf("DEST"), folder->path() + "/expected");
        QCOMPARE(cli(undisturbed).status, 0);
        const QByteArray expected = read(folder->path() + "/expected");
        QVERIFY(expected.contains(secret));

        Shared_Folder shared;
        const QString destination = shared.path() + "/copy.db";
        QProcess other;
        other.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VAULTWELL_SWAPPER,
                                shared.path(), "60000"});
        QVERIFY(other.waitForStarted());
        int placed = 0;
        QElapsedTimer timer;
        timer.start();
        for (int attempt = 0; attempt < 30 && timer.elapsed() < 40000; ++attempt) {
            QFile::remove(destination);
            QStringList command = arguments;
            command.replace(command.indexOf("DEST"), destination);
            const Run run = cli(command);
            if (run.status != 0) {
                // Failing is allowed, clearly and with nothing at the destination.
                QCOMPARE(run.err.count('\n'), 1);
                QVERIFY2(!QFile::exists(destination), qPrintable(run.err));
                continue;
            }
            ++placed;
            const Owner_Mode placed_file = owner_mode(destination);
            QVERIFY(placed_file.regular);
            QCOMPARE(placed_file.uid, ::geteuid());
            QCOMPARE(placed_file.mode, 0600);
            if (is_export)
                QCOMPARE(read(destination), expected);
            else
                QCOMPARE(password_rows(destination), password_rows(folder->path() + "/database.db"));
        }
        ::kill(static_cast<pid_t>(other.processId()), SIGTERM);
        QVERIFY(other.waitForFinished(10000));
        QVERIFY(placed > 0);
        // The other user did take names, and got nothing from them.
        QVERIFY2(other.readAllStandardOutput().contains("took "),
                 "the other user found no temporary name to take");
        const QStringList theirs = files_of_others(shared.path());
        QVERIFY(!theirs.isEmpty());
        QVERIFY2(!theirs.join('\n').contains("holds the secret"), qPrintable(theirs.join('\n')));
    }

    void provisioning_with_another_user_in_the_folder()
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("needs root, to play the other user");
        Shared_Folder shared;
        QProcess other;
        other.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VAULTWELL_SWAPPER,
                                shared.path(), "60000"});
        QVERIFY(other.waitForStarted());
        for (int attempt = 0; attempt < 20; ++attempt) {
            QFile::remove(shared.path() + "/database.db");
            QProcess provision;
            provision.start(QStringLiteral(VAULTWELL_PROVISION), {shared.path()});
            QVERIFY(provision.waitForFinished(30000));
            if (provision.exitCode() != 0) {
                QVERIFY(!QFile::exists(shared.path() + "/database.db"));
                continue;
            }
            const Owner_Mode made = owner_mode(shared.path() + "/database.db");
            QVERIFY(made.regular);
            QCOMPARE(made.uid, ::geteuid());
            QCOMPARE(made.mode, 0600);
            Connection db(local(shared.path() + "/database.db"), Access::read_only);
            QVERIFY(integrity_problems(db).empty());
            QCOMPARE(row_count(db, "copy_password"), 48);
        }
        ::kill(static_cast<pid_t>(other.processId()), SIGTERM);
        QVERIFY(other.waitForFinished(10000));
        QVERIFY2(other.readAllStandardOutput().contains("took "),
                 "the other user found no temporary name to take");
    }

    void an_interrupted_backup_leaves_nothing_data()
    {
        QTest::addColumn<int>("signal_number");
        QTest::addColumn<bool>("ignored");
        QTest::addRow("SIGTERM") << SIGTERM << false;
        QTest::addRow("SIGINT") << SIGINT << false;
        QTest::addRow("SIGHUP") << SIGHUP << false;
        QTest::addRow("SIGTERM ignored from the start, as under nohup") << SIGTERM << true;
        QTest::addRow("SIGHUP ignored from the start, as under nohup") << SIGHUP << true;
    }

    // The signal comes as soon as anything appears beside the destination,
    // while the copy is being written.
    void an_interrupted_backup_leaves_nothing()
    {
        QFETCH(int, signal_number);
        QFETCH(bool, ignored);
        pad_database();
        QVERIFY(QDir().mkdir("out"));
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, "out", IN_CREATE) >= 0);
        Child backup({VAULTWELL_CLI, "backup", "out/copy.db"}, "", ignored ? signal_number : 0);
        pollfd event{watch, POLLIN, 0};
        QCOMPARE(poll(&event, 1, 20000), 1);
        QCOMPARE(::kill(backup.pid(), signal_number), 0);
        const int status = backup.finish();
        ::close(watch);
        if (ignored) {
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QCOMPARE(entries("out"), QStringList{"copy.db"});
            QCOMPARE(password_rows("out/copy.db"), password_rows("database.db"));
        } else {
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal_number,
                     qPrintable(QString::number(status)));
            // A signal that comes after the copy took its name ends the
            // process with the whole copy in place; nothing else is left.
            const QStringList left = entries("out");
            QVERIFY2(left.isEmpty() || left == QStringList{"copy.db"}, qPrintable(left.join(", ")));
            if (!left.isEmpty())
                QCOMPARE(password_rows("out/copy.db"), password_rows("database.db"));
        }
        QCOMPARE(entries("."), (QStringList{"database.db", "out", "resources"}));
    }

    void an_interrupted_export_leaves_nothing_data()
    {
        QTest::addColumn<int>("signal_number");
        QTest::addRow("SIGTERM") << SIGTERM;
        QTest::addRow("SIGINT") << SIGINT;
        QTest::addRow("SIGHUP") << SIGHUP;
    }

    // An export is written in a moment, so the signal is sent again and again
    // as soon as the temporary folder appears, until it has come in time.
    void an_interrupted_export_leaves_nothing()
    {
        QFETCH(int, signal_number);
        QVERIFY(QDir().mkdir("out"));
        int interrupted = 0;
        for (int attempt = 0; attempt < 40 && interrupted < 3; ++attempt) {
            const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            QVERIFY(inotify_add_watch(watch, "out", IN_CREATE) >= 0);
            Child out({VAULTWELL_CLI, "export", "ada", "--output", "out/ada.csv"}, "pw1\n");
            pollfd event{watch, POLLIN, 0};
            QCOMPARE(poll(&event, 1, 20000), 1);
            ::kill(out.pid(), signal_number);
            const int status = out.finish();
            ::close(watch);
            if (WIFSIGNALED(status)) {
                QCOMPARE(WTERMSIG(status), signal_number);
                // A signal that comes after the export took its name ends the
                // process with the whole export in place; nothing else is left.
                const QStringList left = entries("out");
                QVERIFY2(left.isEmpty() || left == QStringList{"ada.csv"}, qPrintable(left.join(", ")));
                if (left.isEmpty())
                    ++interrupted;
                else {
                    QVERIFY(read("out/ada.csv").contains(secret));
                    QVERIFY(QFile::remove("out/ada.csv"));
                }
            } else {
                QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                QCOMPARE(entries("out"), QStringList{"ada.csv"});
                QVERIFY(read("out/ada.csv").contains(secret));
                QVERIFY(QFile::remove("out/ada.csv"));
            }
        }
        QVERIFY(interrupted > 0);
    }

    // Ctrl-Z at the prompt, then fg: the prompt hides what is typed again.
    void the_prompt_hides_the_password_again_after_a_stop_and_fg()
    {
        test_support::add_account("cy", "Zq9-hidden");
        Shell shell;
        QVERIFY2(shell.wait_for("$ "), shell.shown().constData());
        shell.type(QByteArray(VAULTWELL_CLI) + " export cy --output out.csv\n");
        QVERIFY2(shell.wait_for("Password for cy: "), shell.shown().constData());
        QVERIFY(!shell.echo_on());
        shell.type("Zq9-");
        shell.type("\x1a");
        QVERIFY2(shell.wait_for("Stopped"), shell.shown().constData());
        shell.type("fg\n");
        // Shown anew, as what was typed before the stop went with it.
        QVERIFY2(shell.wait_for("Password for cy: ", 2), shell.shown().constData());
        QVERIFY(!shell.echo_on());
        shell.type("Zq9-hidden\n");
        QVERIFY2(shell.wait_for("exported 0 slots of cy to out.csv"), shell.shown().constData());
        QVERIFY2(shell.wait_for("$ ", 3), shell.shown().constData());
        shell.type("echo status=$?\n");
        QVERIFY2(shell.wait_for("status=0"), shell.shown().constData());
        QVERIFY2(!shell.shown().contains("Zq9"), shell.shown().constData());
        QCOMPARE(owner_mode("out.csv").mode, 0600);
    }

    void no_core_dumps_while_passwords_are_in_memory_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addRow("vaultwell-cli at its password prompt") << VAULTWELL_CLI;
        QTest::addRow("vaultwell at its login window") << VAULTWELL_PROGRAM;
    }

    // Run as another user, whose /proc/PID/status is then root's only when the
    // process has made itself undumpable (no core dump, no tracing by that user).
    void no_core_dumps_while_passwords_are_in_memory()
    {
        QFETCH(QString, program);
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("needs root, to run as another user");
        Shared_Folder shared;
        QVERIFY(QFile::copy("database.db", shared.path() + "/database.db"));
        QVERIFY(::chown(local(shared.path() + "/database.db").c_str(), nobody->pw_uid, nobody->pw_gid) == 0);
        QVERIFY(QFile::link(QStringLiteral(VAULTWELL_RESOURCES), shared.path() + "/resources"));
        QProcess process;
        process.setWorkingDirectory(shared.path());
        QStringList arguments{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
        if (program == VAULTWELL_CLI)
            arguments << "export"
                      << "ada"
                      << "--output"
                      << "out.csv";
        process.start("setpriv", arguments);
        QVERIFY(process.waitForStarted());
        const uid_t owner = proc_owner_when_waiting(static_cast<pid_t>(process.processId()), program);
        process.kill();
        process.waitForFinished(10000);
        QCOMPARE(owner, uid_t{0});
    }
};

QTEST_GUILESS_MAIN(Test_Private_Files)
#include "test_private_files.moc"
