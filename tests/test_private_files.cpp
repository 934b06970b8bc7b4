// The files vaultwell-cli and vaultwell-provision write, with another local
// user at work in the same folder and with the command interrupted; the
// password prompt stopped and continued from a job-control shell; and the
// processes that hold passwords kept from core dumps.
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storage;
using test_support::Child;
using test_support::Run;
using test_support::Work_Folder;

namespace {

constexpr const char* secret = "s3cret-Value-of-ada";

std::string local(const QString& path)
{
    return path.toStdString();
}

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

// The command with the account password on its standard input, bounded in time.
Run cli(const QStringList& arguments)
{
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, "pw1\n");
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

// A job-control shell on a pseudo-terminal, as a user at a terminal has it:
// bash, whose line editor sets the terminal up itself for each line, or dash,
// which reads its lines with the terminal as the stopped job left it.
struct Shell : test_support::Terminal
{
    explicit Shell(const QString& program = "/bin/bash")
        : Terminal(program,
                   program.endsWith("bash") ? QStringList{"--norc", "--noprofile", "-i"} : QStringList{"-i"},
                   {"PS1=$ ", "TERM=dumb", "ENV="})
    {}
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

// Every signal whose default action ends a process and that a process can
// catch, by name: the copy's temporary forms must go with each of them.
std::vector<std::pair<std::string, int>> ending_signals()
{
    std::vector<std::pair<std::string, int>> list{
        {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},     {"SIGILL", SIGILL},
        {"SIGTRAP", SIGTRAP}, {"SIGABRT", SIGABRT},     {"SIGBUS", SIGBUS},       {"SIGFPE", SIGFPE},
        {"SIGUSR1", SIGUSR1}, {"SIGSEGV", SIGSEGV},     {"SIGUSR2", SIGUSR2},     {"SIGPIPE", SIGPIPE},
        {"SIGALRM", SIGALRM}, {"SIGTERM", SIGTERM},     {"SIGSTKFLT", SIGSTKFLT}, {"SIGXCPU", SIGXCPU},
        {"SIGXFSZ", SIGXFSZ}, {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},     {"SIGIO", SIGIO},
        {"SIGPWR", SIGPWR},   {"SIGSYS", SIGSYS}};
    list.emplace_back("SIGRTMIN", SIGRTMIN);
    list.emplace_back("SIGRTMAX", SIGRTMAX);
    return list;
}

// Whether the wait status is that of a process ended by the signal. A
// sanitizer build catches the signals of a fault itself and exits instead.
bool ended_by(int status, int signal_number)
{
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == signal_number;
    const bool fault = signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
                       signal_number == SIGILL;
    return fault && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

// Waits, up to twenty seconds (or the milliseconds given) and while the process runs, until it holds an
// open file in the folder: an unnamed file there shows as "FOLDER/#INODE
// (deleted)", a file in a private folder as "FOLDER/.NAME/file".
bool holds_file_in(pid_t pid, const QString& folder, int milliseconds = 20000)
{
    const auto ended = [&] {
        siginfo_t info = {};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
    };
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const QByteArray inside = QDir(folder).canonicalPath().toLocal8Bit() + "/";
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds && !ended()) {
        if (DIR* dir = ::opendir(fds.c_str())) {
            bool found = false;
            while (const dirent* entry = ::readdir(dir)) {
                char target[PATH_MAX];
                const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target);
                found = found || (n > 0 && QByteArray(target, n).startsWith(inside));
            }
            ::closedir(dir);
            if (found)
                return true;
        }
        QThread::usleep(100);
    }
    return false;
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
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
        Transaction transaction(db);
        save_slot(db, "ada", Group::password, slot_id(Group::password, 1), {"Mail", "ada", secret, "", ""});
        transaction.commit();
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
        Child other("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VAULTWELL_SWAPPER,
                                shared.path(), "60000"});
        QVERIFY(other.started());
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
        other.signal(SIGTERM);
        QVERIFY(other.finish() != -1);
        QVERIFY(placed > 0);
        // Whatever names the other user took, an unnamed file has none until
        // it is whole and in place, it got nothing from them.
        const QStringList theirs = files_of_others(shared.path());
        QVERIFY2(!theirs.join('\n').contains("holds the secret"), qPrintable(theirs.join('\n')));
    }

    void a_link_in_place_of_the_private_folder_is_never_followed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addRow("unnamed, replacing") << int(Private_File::Kind::unnamed_if_possible);
        QTest::addRow("private folder, replacing") << int(Private_File::Kind::private_folder);
    }

    // Just after the private folder is made, its name is taken away and a
    // link to a file outside is put there: the folder's mode is set on the
    // folder held, and the file outside keeps its own.
    void a_link_in_place_of_the_private_folder_is_never_followed()
    {
        QFETCH(int, kind);
        QVERIFY(QDir().mkdir("out"));
        write_file("out/copy.db", "old");
        write_file("outside", "theirs");
        QCOMPARE(::chmod("outside", 0644), 0);
        static QByteArray target;
        target = local(folder->path() + "/outside").c_str();
        static int swapped = 0;
        swapped = 0;
        Private_File::after_folder_made = [](int parent, const char* name) {
            if (::renameat(parent, name, parent, "taken") == 0 &&
                ::symlinkat(target.constData(), parent, name) == 0)
                ++swapped;
        };
        QString message;
        try {
            Private_File file("out/copy.db", Private_File::Kind(kind));
            file.write(secret);
            file.place(true);
        } catch (const Error& e) {
            message = QString::fromStdString(e.what());
        }
        Private_File::after_folder_made = nullptr;
        QCOMPARE(swapped, 1);
        QCOMPARE(owner_mode("outside").mode, 0644);
        QCOMPARE(read("outside"), QByteArray("theirs"));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(read("out/copy.db"), QByteArray(secret));
        QCOMPARE(owner_mode("out/copy.db").mode, 0600);
    }

    void a_link_swapped_in_never_changes_a_file_outside_data()
    {
        QTest::addColumn<bool>("through_the_command");
        QTest::addRow("backup --force") << true;
        QTest::addRow("a private file replacing its destination") << false;
    }

    // The other user renames every new temporary name of ours away and puts a
    // link to a file outside in its place: the private folder's mode is set on
    // the folder made, never on what its name leads to by then.
    void a_link_swapped_in_never_changes_a_file_outside()
    {
        QFETCH(bool, through_the_command);
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("needs root, to play the other user");
        write_file("outside", "theirs");
        QCOMPARE(::chmod("outside", 0644), 0);
        const QString target = folder->path() + "/outside";
        Shared_Folder shared;
        const QString destination = shared.path() + "/copy.db";
        Child other("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VAULTWELL_SWAPPER,
                                shared.path(), "60000", target});
        QVERIFY(other.started());
        int placed = 0;
        int failed = 0;
        QElapsedTimer timer;
        timer.start();
        for (int attempt = 0; attempt < (through_the_command ? 100 : 1000) && timer.elapsed() < 8000;
             ++attempt) {
            write_file(destination, "old");
            bool ok = false;
            if (through_the_command) {
                const Run run = cli({"backup", destination, "--force"});
                ok = run.status == 0;
                if (!ok)
                    QCOMPARE(run.err.count('\n'), 1);
            } else {
                try {
                    Private_File file(local(destination), Private_File::Kind::private_folder);
                    file.write(secret);
                    ok = file.place(true);
                } catch (const Error&) {
                }
            }
            (ok ? placed : failed) += 1;
            QCOMPARE(owner_mode(target).mode, 0644);
        }
        other.signal(SIGTERM);
        QVERIFY(other.finish() != -1);
        qInfo("%d placed, %d refused, the other user took %d names", placed, failed,
              int(other.out().count('\n')));
        QVERIFY(placed > 0);
        const Owner_Mode after = owner_mode(target);
        QCOMPARE(after.mode, 0644);
        QCOMPARE(after.uid, ::geteuid());
        QCOMPARE(read(target), QByteArray("theirs"));
        QCOMPARE(owner_mode(shared.path()).mode, 0777);
    }

    void provisioning_with_another_user_in_the_folder()
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("needs root, to play the other user");
        Shared_Folder shared;
        Child other("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", VAULTWELL_SWAPPER,
                                shared.path(), "60000"});
        QVERIFY(other.started());
        for (int attempt = 0; attempt < 20; ++attempt) {
            QFile::remove(shared.path() + "/database.db");
            const Run provision =
                test_support::run_process(QStringLiteral(VAULTWELL_PROVISION), {shared.path()}, "");
            QVERIFY(provision.status != -1);
            if (provision.status != 0) {
                QVERIFY(!QFile::exists(shared.path() + "/database.db"));
                continue;
            }
            const Owner_Mode made = owner_mode(shared.path() + "/database.db");
            QVERIFY(made.regular);
            QCOMPARE(made.uid, ::geteuid());
            QCOMPARE(made.mode, 0600);
            Connection db(local(shared.path() + "/database.db"), Access::read_only);
            QVERIFY(integrity_problems(db).empty());
            QCOMPARE(db.first("SELECT count(*) FROM copy_password")->text(0), std::string("48"));
        }
        other.signal(SIGTERM);
        QVERIFY(other.finish() != -1);
    }

    void an_interrupted_backup_leaves_nothing_data()
    {
        QTest::addColumn<int>("signal_number");
        QTest::addColumn<bool>("ignored");
        for (const auto& [name, number] : ending_signals())
            QTest::addRow("%s", name.c_str()) << number << false;
        QTest::addRow("SIGKILL") << SIGKILL << false;
        QTest::addRow("SIGTERM ignored from the start, as under nohup") << SIGTERM << true;
        QTest::addRow("SIGHUP ignored from the start, as under nohup") << SIGHUP << true;
    }

    // The signal comes while the copy is being written: as soon as the
    // process holds a file in the destination's folder; again, should the
    // copy have been written before the signal was sent.
    void an_interrupted_backup_leaves_nothing()
    {
        QFETCH(int, signal_number);
        QFETCH(bool, ignored);
        pad_database();
        QVERIFY(QDir().mkdir("out"));
        bool interrupted = false;
        for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
            QFile::remove("out/copy.db");
            Child::Options options;
            options.ignored_signal = ignored ? signal_number : 0;
            Child backup(QStringLiteral(VAULTWELL_CLI), {"backup", "out/copy.db"}, "", options);
            interrupted = holds_file_in(backup.pid(), "out");
            QCOMPARE(::kill(backup.pid(), signal_number), 0);
            const int status = backup.finish();
            // Done before the signal came, or the signal was ignored; a
            // sanitizer build exits with a failure on the signal of a fault.
            if (ignored || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                QCOMPARE(entries("out"), QStringList{"copy.db"});
                QCOMPARE(password_rows("out/copy.db"), password_rows("database.db"));
                interrupted = interrupted && ignored;
                continue;
            }
            QVERIFY2(ended_by(status, signal_number), qPrintable(QString::number(status)));
            // A signal that comes after the copy took its name ends the
            // process with the whole copy in place; nothing else is left.
            const QStringList left = entries("out");
            QVERIFY2(left.isEmpty() || left == QStringList{"copy.db"}, qPrintable(left.join(", ")));
            if (!left.isEmpty())
                QCOMPARE(password_rows("out/copy.db"), password_rows("database.db"));
        }
        QVERIFY(interrupted);
        QCOMPARE(entries("."), (QStringList{"database.db", "out", "resources"}));
    }

    void an_interrupted_export_leaves_nothing_data()
    {
        QTest::addColumn<int>("signal_number");
        for (const auto& [name, number] : ending_signals())
            QTest::addRow("%s", name.c_str()) << number;
        QTest::addRow("SIGKILL") << SIGKILL;
    }

    // An export is written in a moment, so the signal is sent again and again,
    // as soon as the process holds a file in the destination's folder or else
    // a little later each time, until it has ended the export three times.
    void an_interrupted_export_leaves_nothing()
    {
        QFETCH(int, signal_number);
        QVERIFY(QDir().mkdir("out"));
        int interrupted = 0;
        for (int attempt = 0; attempt < 40 && interrupted < 3; ++attempt) {
            Child out(QStringLiteral(VAULTWELL_CLI), {"export", "ada", "--output", "out/ada.csv"}, "pw1\n");
            if (!holds_file_in(out.pid(), "out", attempt))
                QThread::usleep(static_cast<unsigned long>(attempt) * 500);
            ::kill(out.pid(), signal_number);
            const int status = out.finish();
            if (!WIFEXITED(status)) {
                QVERIFY2(ended_by(status, signal_number), qPrintable(QString::number(status)));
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
                QCOMPARE(WEXITSTATUS(status), 0);
                QCOMPARE(entries("out"), QStringList{"ada.csv"});
                QVERIFY(read("out/ada.csv").contains(secret));
                QVERIFY(QFile::remove("out/ada.csv"));
            }
        }
        QVERIFY(interrupted > 0);
    }

    void the_private_folder_goes_with_every_ending_signal_data()
    {
        QTest::addColumn<int>("signal_number");
        for (const auto& [name, number] : ending_signals())
            QTest::addRow("%s", name.c_str()) << number;
    }

    // Where the file system makes no unnamed files, the copy is written in a
    // folder of its own, which any signal that ends the process takes with it.
    void the_private_folder_goes_with_every_ending_signal()
    {
        QFETCH(int, signal_number);
        QVERIFY(QDir().mkdir("out"));
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            // As in a process of its own: the test framework's handlers of
            // fatal signals are not this process's.
            for (const auto& ending : ending_signals())
                std::signal(ending.second, SIG_DFL);
            ::close(ready[0]);
            try {
                Private_File file("out/copy.db", Private_File::Kind::private_folder);
                file.write(secret);
                if (::write(ready[1], "r", 1) != 1)
                    ::_exit(3);
                for (;;)
                    ::pause();
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t{1});
        ::close(ready[0]);
        // Made, and not a moment wider than its owner's.
        const QStringList made = entries("out");
        QCOMPARE(made.size(), 1);
        QCOMPARE(owner_mode("out/" + made[0]).mode, 0700);
        QCOMPARE(owner_mode("out/" + made[0] + "/file").mode, 0600);
        QCOMPARE(::kill(child, signal_number), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(ended_by(status, signal_number), qPrintable(QString::number(status)));
        QCOMPARE(entries("out"), QStringList{});
    }

    void the_file_is_placed_only_when_it_is_still_the_one_written_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("replace");
        QTest::addRow("unnamed, replacing") << int(Private_File::Kind::unnamed_if_possible) << true;
        QTest::addRow("private folder, replacing") << int(Private_File::Kind::private_folder) << true;
        QTest::addRow("private folder, new name") << int(Private_File::Kind::private_folder) << false;
    }

    // The same user replaces the name the file has on its way, just before it
    // is moved to the destination: what was written through the descriptor,
    // and nothing else, may take the name.
    void the_file_is_placed_only_when_it_is_still_the_one_written()
    {
        QFETCH(int, kind);
        QFETCH(bool, replace);
        QVERIFY(QDir().mkdir("out"));
        if (replace)
            write_file("out/copy.db", "old");
        static int replaced = 0;
        replaced = 0;
        Private_File::before_rename = [](int private_folder, const char* name) {
            ::unlinkat(private_folder, name, 0);
            const int fd = ::openat(private_folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0 && ::write(fd, "planted", 7) == 7)
                ++replaced;
            if (fd >= 0)
                ::close(fd);
        };
        QString message;
        {
            Private_File file("out/copy.db", Private_File::Kind(kind));
            file.write(secret);
            try {
                file.place(replace);
            } catch (const Error& e) {
                message = QString::fromStdString(e.what());
            }
        }
        Private_File::before_rename = nullptr;
        QCOMPARE(replaced, 1);
        QCOMPARE(message, QString("out/copy.db: the file being written was changed by someone else; "
                                  "nothing was written"));
        QCOMPARE(read("out/copy.db"), replace ? QByteArray("old") : QByteArray("(missing)"));
    }

    void every_umask_works_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mask");
        for (int mask : {0022, 0077, 0477, 0577, 0777}) {
            const QString octal = QString::number(mask, 8).rightJustified(4, '0');
            QTest::addRow("backup, umask %s", qPrintable(octal)) << QStringList{"backup", "out/copy"} << mask;
            QTest::addRow("backup --force, umask %s", qPrintable(octal))
                << QStringList{"backup", "out/copy", "--force"} << mask;
            QTest::addRow("export, umask %s", qPrintable(octal))
                << QStringList{"export", "ada", "--output", "out/copy"} << mask;
        }
    }

    // The file is owner-only whatever the umask, and nothing else is left.
    void every_umask_works()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mask);
        QVERIFY(QDir().mkdir("out"));
        if (arguments.contains("--force"))
            write_file("out/copy", "old");
        const mode_t before = ::umask(static_cast<mode_t>(mask));
        const Run run = cli(arguments);
        ::umask(before);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(entries("out"), QStringList{"copy"});
        QCOMPARE(owner_mode("out/copy").mode, 0600);
        QVERIFY(read("out/copy").size() > 10);
    }

    void the_private_folder_works_with_every_umask_data()
    {
        QTest::addColumn<int>("mask");
        for (int mask : {0022, 0077, 0477, 0577, 0777})
            QTest::addRow("%04o", mask) << mask;
    }

    void the_private_folder_works_with_every_umask()
    {
        QFETCH(int, mask);
        QVERIFY(QDir().mkdir("out"));
        const mode_t before = ::umask(static_cast<mode_t>(mask));
        bool placed = false;
        QString message;
        try {
            Private_File file("out/copy", Private_File::Kind::private_folder);
            file.write(secret);
            placed = file.place(false);
        } catch (const Error& e) {
            message = QString::fromStdString(e.what());
        }
        ::umask(before);
        QVERIFY2(placed, qPrintable(message));
        QCOMPARE(entries("out"), QStringList{"copy"});
        QCOMPARE(owner_mode("out/copy").mode, 0600);
        QCOMPARE(read("out/copy"), QByteArray(secret));
    }

    void nothing_beside_the_destination_is_ever_wider_than_its_owners_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addRow("backup") << QStringList{"backup", "out/copy.db"} << -1;
        QTest::addRow("backup --force") << QStringList{"backup", "out/copy.db", "--force"} << -1;
        QTest::addRow("export") << QStringList{"export", "ada", "--output", "out/copy.db"} << -1;
        QTest::addRow("a private folder") << QStringList{} << int(Private_File::Kind::private_folder);
        QTest::addRow("a private folder, replacing")
            << QStringList{"--force"} << int(Private_File::Kind::private_folder);
    }

    // Everything that appears in the destination's folder, and anything that
    // changes its mode there, is looked at the moment it is told of, while
    // the command runs.
    void nothing_beside_the_destination_is_ever_wider_than_its_owners()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        pad_database();
        QVERIFY(QDir().mkdir("out"));
        if (arguments.contains("--force"))
            write_file("out/copy.db", "old");
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QVERIFY(watch >= 0);
        const auto events = IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;
        QVERIFY(inotify_add_watch(watch, "out", events) >= 0);
        pid_t pid = -1;
        std::optional<Child> command;
        if (kind < 0) {
            command.emplace(QStringLiteral(VAULTWELL_CLI), arguments, "pw1\n");
            pid = command->pid();
        } else {
            pid = ::fork();
            if (pid == 0) {
                try {
                    {
                        Private_File file("out/copy.db", Private_File::Kind(kind));
                        for (int i = 0; i < 200; ++i)
                            file.write(std::string(65536, 'x'));
                        file.place(arguments.contains("--force"));
                    }
                    ::_exit(0);
                } catch (...) {
                    ::_exit(2);
                }
            }
        }
        QVERIFY(pid > 0);
        QStringList wide;
        QStringList seen;
        int status = -1;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            const bool ended = command ? command->ended() && (status = command->finish()) != -1
                                       : ::waitpid(pid, &status, WNOHANG) == pid;
            alignas(inotify_event) char buffer[8192];
            ssize_t n = 0;
            while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
                for (char* p = buffer; p < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(p);
                    p += sizeof(inotify_event) + event->len;
                    if (!event->len)
                        continue;
                    const QString name = QString::fromLocal8Bit(event->name);
                    seen << name;
                    const Owner_Mode found = owner_mode("out/" + name);
                    if (found.mode >= 0 && (found.mode & 077))
                        wide << name + " " + QString::number(found.mode, 8);
                    // What is inside a new folder is looked at too.
                    QDir inside("out/" + name);
                    for (const QString& entry : entries(inside.path()))
                        if (const Owner_Mode m = owner_mode(inside.path() + "/" + entry);
                            m.mode >= 0 && (m.mode & 077))
                            wide << name + "/" + entry + " " + QString::number(m.mode, 8);
                }
            }
            if (ended)
                break;
            QThread::usleep(200);
        }
        ::close(watch);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join(", ")));
        QVERIFY2(!seen.isEmpty(), "the watcher saw nothing at all");
        QCOMPARE(entries("out"), QStringList{"copy.db"});
        QCOMPARE(owner_mode("out/copy.db").mode, 0600);
    }

    void the_prompt_hides_the_password_again_after_a_stop_and_fg_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addRow("bash") << "/bin/bash";
        QTest::addRow("dash, with no line editor") << "/bin/dash";
    }

    // Ctrl-Z at the prompt: the shell's own line shows what is typed while the
    // job is stopped; then fg: the prompt hides what is typed again.
    void the_prompt_hides_the_password_again_after_a_stop_and_fg()
    {
        QFETCH(QString, program);
        test_support::add_account("cy", "Zq9-hidden");
        Shell shell(program);
        QVERIFY2(shell.shows("$ "), shell.shown().constData());
        shell.type(QByteArray(VAULTWELL_CLI) + " export cy --output out.csv\n");
        QVERIFY2(shell.shows("Password for cy: "), shell.shown().constData());
        QVERIFY(!shell.echo_on());
        shell.type("Zq9-");
        shell.type("\x1a");
        QVERIFY2(shell.shows("Stopped"), shell.shown().constData());
        QVERIFY2(shell.shows("$ ", 2), shell.shown().constData());
        shell.type("true typed-while-stopped\n");
        QVERIFY2(shell.shows("typed-while-stopped"), shell.shown().constData());
        shell.type("fg\n");
        // Shown anew, as what was typed before the stop went with it.
        QVERIFY2(shell.shows("Password for cy: ", 2), shell.shown().constData());
        QVERIFY(!shell.echo_on());
        shell.type("Zq9-hidden\n");
        QVERIFY2(shell.shows("exported 0 slots of cy to out.csv"), shell.shown().constData());
        QVERIFY2(shell.shows("$ ", 4), shell.shown().constData());
        shell.type("echo status=$?\n");
        QVERIFY2(shell.shows("status=0"), shell.shown().constData());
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
        QStringList arguments{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
        if (program == VAULTWELL_CLI)
            arguments << "export"
                      << "ada"
                      << "--output"
                      << "out.csv";
        // Its standard input stays open, as a terminal's would: the command waits at its prompt.
        Child::Options options;
        options.folder = shared.path();
        options.hold_input = true;
        Child process("setpriv", arguments, "", options);
        QVERIFY(process.started());
        const uid_t owner = proc_owner_when_waiting(process.pid(), program);
        // Should the program never have been seen waiting, say how it stood.
        const bool running = !process.ended();
        process.signal(SIGKILL);
        process.finish();
        if (owner == static_cast<uid_t>(-1))
            qWarning().noquote() << "never seen waiting; still running:" << running
                                 << "exit code:" << process.exit_code()
                                 << "standard error:" << QString::fromLocal8Bit(process.err());
        QCOMPARE(owner, uid_t{0});
    }
};

QTEST_GUILESS_MAIN(Test_Private_Files)
#include "test_private_files.moc"
