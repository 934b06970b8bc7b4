// vaultwell-cli run as a user runs it, on a work folder's database.db: what it
// stores there, the files it writes, its exit status and its output lines.
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/driver.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the command in the current folder; input is its standard input, which
// is where it reads the account password when that is not a terminal.
Run cli(const QStringList& arguments, const QByteArray& input = "pw1\n")
{
    QProcess process;
    process.start(QStringLiteral(VAULTWELL_CLI), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList lines(const QString& text)
{
    return text.split('\n', Qt::SkipEmptyParts);
}

// Every row of one vault table as stored: its val_no and values, NULL shown as "(null)".
QList<QStringList> vault(const std::string& user, Group group, const std::string& path = database_file)
{
    Connection db(path);
    QList<QStringList> rows;
    for (const Row& row : db.query("SELECT * FROM " + vault_table(user, group))) {
        QStringList values;
        for (std::size_t c = 0; c < row.size(); ++c)
            values << (row.is_null(c) ? "(null)" : QString::fromStdString(row.text(c)));
        rows << values;
    }
    return rows;
}

// The rows of a group whose name does not mark them empty, without val_no: what
// an account holds, wherever its slots are.
QList<QStringList> named(const std::string& user, Group group)
{
    QList<QStringList> out;
    for (QStringList row : vault(user, group))
        if (!row[1].startsWith("empty")) {
            row.removeFirst();
            for (QString& v : row)
                if (v == "(null)")
                    v.clear();
            out << row;
        }
    return out;
}

// The password table as it must be after importing rows into data_1, data_2, …
QList<QStringList> password_table_with(const QList<QStringList>& first)
{
    QList<QStringList> rows;
    for (int k = 1; k <= 48; ++k)
        rows << (k <= first.size() ? QStringList{QString("data_%1").arg(k)} + first[k - 1]
                                   : QStringList{QString("data_%1").arg(k), "empty", "(null)", "(null)",
                                                 "(null)", "(null)"});
    return rows;
}

void save(const std::string& user, Group group, int slot, const std::vector<std::string>& values)
{
    Connection db;
    save_slot(db, user, group, slot_id(group, slot), values);
    db.commit();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

int mode_of(const QString& path)
{
    struct stat st = {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The folder's entries, to see that a command left nothing behind.
QStringList folder_entries()
{
    return QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The command on a pseudo-terminal, as a user at a terminal runs it.
class Terminal_Run
{
public:
    explicit Terminal_Run(const QStringList& arguments)
    {
        std::vector<QByteArray> owned;
        for (const QString& a : QStringList{"vaultwell-cli"} + arguments)
            owned.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        // The terminal's settings are reset when the last hold of it closes;
        // this one keeps them for a look after the program has ended.
        if (pid_ > 0)
            slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (pid_ == 0) {
            execv(VAULTWELL_CLI, argv.data());
            _exit(127);
        }
    }
    ~Terminal_Run()
    {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (slave_ >= 0)
            close(slave_);
        if (master_ >= 0)
            close(master_);
    }
    Terminal_Run(const Terminal_Run&) = delete;
    Terminal_Run& operator=(const Terminal_Run&) = delete;

    // Everything the terminal showed so far, once it shows text, or after a few seconds.
    QByteArray wait_for(const QByteArray& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!shown_.contains(text) && timer.elapsed() < 10000 && read_some(100)) {
        }
        return shown_;
    }
    bool echo_on() const
    {
        termios settings = {};
        return tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO);
    }
    void type(const QByteArray& keys) { QCOMPARE(::write(master_, keys.data(), keys.size()), keys.size()); }
    void signal(int number) { kill(pid_, number); }
    // The wait status once the program has ended, and all it showed.
    int finish()
    {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        while (!finished_ && timer.elapsed() < 10000) {
            read_some(50);
            finished_ = waitpid(pid_, &status, WNOHANG) == pid_;
        }
        read_some(0);
        return status;
    }
    const QByteArray& shown() const { return shown_; }

private:
    bool read_some(int ms)
    {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, ms) <= 0)
            return true;
        char buffer[512];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        shown_.append(buffer, n);
        return true;
    }
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
    QByteArray shown_;
};

} // namespace

class Test_Cli : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Work_Folder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<Work_Folder>();
        test_support::add_account("ada", "pw1");
        test_support::add_account("bob", "pw2");
    }

    void cleanup() { folder.reset(); }

    void import_reads_csv_files_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QStringList>>("stored"); // the rows from data_1 on
        QTest::addColumn<QString>("error");             // what the line on standard error says

        const QList<QStringList> none;
        QTest::addRow("export's own header")
            << QByteArray("Title,Username,Password,URL,Notes\nMail,ada,s3cret,https://mail.example,hi\n") << 0
            << QList<QStringList>{{"Mail", "ada", "s3cret", "https://mail.example", "hi"}} << "";
        QTest::addRow("quotes, commas and line breaks inside fields")
            << QByteArray("Title,Username,Password,URL,Notes\n"
                          "\"Bank, \"\"main\"\"\",\"a,b\",\"p\"\"w\",u,\"line 1\nline 2\r\nline 3\"\n")
            << 0 << QList<QStringList>{{"Bank, \"main\"", "a,b", "p\"w", "u", "line 1\nline 2\r\nline 3"}}
            << "";
        QTest::addRow("byte-order mark and CRLF")
            << QByteArray("\xEF\xBB\xBFTitle,Username,Password,URL,Notes\r\nA,u1,p1,,\r\nB,u2,p2,,n\r\n") << 0
            << QList<QStringList>{{"A", "u1", "p1", "", ""}, {"B", "u2", "p2", "", "n"}} << "";
        QTest::addRow("columns in another order, names in other case")
            << QByteArray("notes,PASSWORD,url,Username,title\nn,p,https://x.example,u,T\n") << 0
            << QList<QStringList>{{"T", "u", "p", "https://x.example", "n"}} << "";
        QTest::addRow("missing columns") << QByteArray("Title,Password\nOnly,pw\n") << 0
                                         << QList<QStringList>{{"Only", "", "pw", "", ""}} << "";
        QTest::addRow("KeePassXC")
            << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
                          "\"Last Modified\",\"Created\"\n"
                          "\"Root\",\"Forum\",\"kp\",\"kpw\",\"https://forum.example\",\"note\",\"\",\"0\","
                          "\"2026-01-01T00:00:00Z\",\"2026-01-01T00:00:00Z\"\n")
            << 0 << QList<QStringList>{{"Forum", "kp", "kpw", "https://forum.example", "note"}} << "";
        QTest::addRow("Bitwarden")
            << QByteArray("folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                          "login_password,login_totp\n"
                          ",,login,Shop,bn,,0,https://shop.example,bw,bpw,\n")
            << 0 << QList<QStringList>{{"Shop", "bw", "bpw", "https://shop.example", "bn"}} << "";
        QTest::addRow("Chrome")
            << QByteArray("name,url,username,password,note\nnews.example,https://news.example/,cu,cpw,cn\n")
            << 0 << QList<QStringList>{{"news.example", "cu", "cpw", "https://news.example/", "cn"}} << "";
        QTest::addRow("LastPass: name and extra")
            << QByteArray("url,username,password,totp,extra,name,grouping,fav\n"
                          "https://lp.example,lu,lpw,,lnote,LP,Work,0\n")
            << 0 << QList<QStringList>{{"LP", "lu", "lpw", "https://lp.example", "lnote"}} << "";
        QTest::addRow("Dashlane: title among three user names")
            << QByteArray("username,username2,username3,title,password,note,url,category,otpSecret\n"
                          "du,du2,,DL,dpw,dn,https://dl.example,,\n")
            << 0 << QList<QStringList>{{"DL", "du", "dpw", "https://dl.example", "dn"}} << "";
        QTest::addRow("1Password") << QByteArray(
                                          "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
                                          "OP,https://op.example,ou,opw,,false,false,,on\n")
                                   << 0 << QList<QStringList>{{"OP", "ou", "opw", "https://op.example", "on"}}
                                   << "";
        QTest::addRow("Proton Pass: e-mail beside the user name")
            << QByteArray("name,url,email,username,password,note,totp,createTime,modifyTime,vault\n"
                          "PP,https://pp.example,me@pp.example,pu,ppw,pn,,1,2,Personal\n")
            << 0 << QList<QStringList>{{"PP", "pu", "ppw", "https://pp.example", "pn"}} << "";
        QTest::addRow("Firefox: no title, so the host names the slot")
            << QByteArray(
                   "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
                   "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"
                   "\"https://www.wiki.example:8443/login\",\"fu\",\"fpw\",,\"\",\"{1}\",\"1\",\"2\",\"3\"\n")
            << 0
            << QList<QStringList>{{"www.wiki.example", "fu", "fpw", "https://www.wiki.example:8443/login",
                                   ""}}
            << "";
        // Where a file names one field twice, title beats name, username
        // login_username, password login_password, url login_uri, and notes note
        // and extra, in whichever order the columns stand.
        QTest::addRow("name before title: title wins") << QByteArray("name,title,password\nN,T,p\n") << 0
                                                       << QList<QStringList>{{"T", "", "p", "", ""}} << "";
        QTest::addRow("title before name: title wins") << QByteArray("title,name,password\nT,N,p\n") << 0
                                                       << QList<QStringList>{{"T", "", "p", "", ""}} << "";
        QTest::addRow("every field named twice, the alias first")
            << QByteArray(
                   "extra,note,login_uri,login_password,login_username,name,notes,url,password,username,"
                   "title\nx,o,lu,lp,ll,N,n,u,p,s,T\n")
            << 0 << QList<QStringList>{{"T", "s", "p", "u", "n"}} << "";
        QTest::addRow("note before extra")
            << QByteArray("extra,note\nx,o\n") << 0 << QList<QStringList>{{"", "", "", "", "o"}} << "";
        QTest::addRow("a URL without a scheme names the slot by its host")
            << QByteArray("Title,URL,Password\n,www.shop.example/login,p\n") << 0
            << QList<QStringList>{{"www.shop.example", "", "p", "www.shop.example/login", ""}} << "";
        QTest::addRow("blank records are skipped") << QByteArray("Title,Password\n\nA,1\n,\n") << 0
                                                   << QList<QStringList>{{"A", "", "1", "", ""}} << "";
        QTest::addRow("a header only")
            << QByteArray("Title,Username,Password,URL,Notes\n") << 0 << none << "";
        QTest::addRow("an empty file") << QByteArray() << 1 << none << "empty";
        QTest::addRow("not CSV at all") << QByteArray("\x7f"
                                                      "ELF\x02\x01\x01\x00\x00\x00\x00",
                                                      11)
                                        << 1 << none << "not a text file";
        QTest::addRow("prose, not a table") << QByteArray("Dear diary, today\nI moved my passwords.\n") << 1
                                            << none << "names none of the columns";
        QTest::addRow("JSON given as CSV")
            << QByteArray("{\"password\": []}\n") << 1 << none << "not valid CSV";
        QTest::addRow("a quote left open")
            << QByteArray("Title,Password\nA,1\n\"B,2\n") << 1 << none << "not valid CSV";
        QTest::addRow("a record with a field too many stores none of the others")
            << QByteArray("Title,Password\nA,1\nB,2,3\n") << 1 << none << "record 3 has 3 fields";
        QTest::addRow("not UTF-8") << QByteArray("Title,Password\nCaf\xe9,1\n") << 1 << none << "not UTF-8";
        QTest::addRow("a NUL byte inside a field")
            << QByteArray("Title,Password\nA,p\0w\n", 21) << 1 << none << "NUL bytes";
    }

    void import_reads_csv_files()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QList<QStringList>, stored);
        QFETCH(QString, error);

        write("in.csv", file);
        const QByteArray before = read("database.db");
        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, status);
        QCOMPARE(vault("ada", Group::password), password_table_with(stored));
        if (status == 0) {
            QCOMPARE(run.err, "");
            QVERIFY2(run.out.startsWith(QString("imported %1 %2")
                                            .arg(stored.size())
                                            .arg(stored.size() == 1 ? "entry" : "entries")),
                     qPrintable(run.out));
        } else {
            QCOMPARE(lines(run.err).size(), 1);
            QVERIFY2(run.err.contains(error), qPrintable(run.err));
            QCOMPARE(read("database.db"), before);
        }
    }

    void import_fills_only_empty_slots_in_slot_order()
    {
        save("ada", Group::password, 1, {"Kept", "u", "p", "", ""});
        save("ada", Group::password, 2, {"empty box", "old", "old", "", ""}); // counts as empty
        save("ada", Group::password, 3, {"", "nameless", "p", "", ""});       // named, though with no name
        save("ada", Group::password, 4, {"Empty", "capital", "p", "", ""});   // named
        write("in.csv", "Title,Password\nN1,1\nN2,2\nN3,3\n");

        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out).constFirst(),
                 "imported 3 entries into the slots of ada: data_2, data_5, data_6");
        const auto rows = vault("ada", Group::password);
        QCOMPARE(rows[0], (QStringList{"data_1", "Kept", "u", "p", "", ""}));
        QCOMPARE(rows[1], (QStringList{"data_2", "N1", "", "1", "", ""}));
        QCOMPARE(rows[2], (QStringList{"data_3", "", "nameless", "p", "", ""}));
        QCOMPARE(rows[3], (QStringList{"data_4", "Empty", "capital", "p", "", ""}));
        QCOMPARE(rows[4], (QStringList{"data_5", "N2", "", "2", "", ""}));
        QCOMPARE(rows[5], (QStringList{"data_6", "N3", "", "3", "", ""}));
        QCOMPARE(rows[6][1], "empty");
        QCOMPARE(vault("bob", Group::password), password_table_with({}));
    }

    void names_that_look_empty_are_stored_and_told()
    {
        write("in.csv", "Title,Password,URL\nempty-handed,1,\n,2,not a url\n");
        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out),
                 (QStringList{"imported 2 entries into the slots of ada: data_1, data_2",
                              "data_1 \"empty-handed\": the name marks an empty slot, so the slot is "
                              "shown as empty and a later import may fill it again",
                              "data_2 \"\": the entry has no name, so its slot button shows no text"}));
        QCOMPARE(vault("ada", Group::password)[0], (QStringList{"data_1", "empty-handed", "", "1", "", ""}));
        QCOMPARE(vault("ada", Group::password)[1], (QStringList{"data_2", "", "", "2", "not a url", ""}));
    }

    void more_entries_than_empty_slots_store_nothing_unless_partial()
    {
        for (int k = 1; k <= 46; ++k)
            save("ada", Group::password, k, {"S" + std::to_string(k), "", "", "", ""});
        write("in.csv", "Title,Password\nN1,1\nN2,2\nN3,3\n");
        const auto before = vault("ada", Group::password);

        const Run refused = cli({"import", "ada", "in.csv"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(
            lines(refused.err),
            QStringList{"vaultwell-cli import: in.csv holds 3 password entries but only 2 fit in the empty "
                        "password slots; nothing was imported (--partial imports what fits)"});
        QCOMPARE(vault("ada", Group::password), before);

        const Run partial = cli({"import", "ada", "in.csv", "--partial"});
        QCOMPARE(partial.status, 0);
        QCOMPARE(lines(partial.out),
                 (QStringList{"imported 2 entries into the slots of ada: data_47, data_48",
                              "not imported, no empty slot left: password \"N3\""}));
        const auto rows = vault("ada", Group::password);
        QCOMPARE(rows[46], (QStringList{"data_47", "N1", "", "1", "", ""}));
        QCOMPARE(rows[47], (QStringList{"data_48", "N2", "", "2", "", ""}));
    }

    void numbers_in_integer_columns_are_stored_as_the_editor_stores_them()
    {
        write("in.json", R"({"payment": [{"fe_name": "Visa", "card_number": "0042"},
                                          {"fe_name": "Amex", "card_number": "12 34"}],
                             "address": [{"fe_name": "Home", "pin_code": "007", "city": "007"}]})");
        const Run run = cli({"import", "ada", "in.json"});
        QCOMPARE(run.status, 0);
        const QStringList out = lines(run.out);
        QCOMPARE(out.size(), 3);
        QVERIFY2(out[1].startsWith("payment_options_1 \"Visa\": card_number reads as a number"),
                 qPrintable(out[1]));
        QVERIFY2(out[2].startsWith("address_box_1 \"Home\": pin_code reads as a number"), qPrintable(out[2]));
        QCOMPARE(vault("ada", Group::payment)[0],
                 (QStringList{"payment_options_1", "Visa", "42", "", "", "", ""}));
        QCOMPARE(vault("ada", Group::payment)[1],
                 (QStringList{"payment_options_2", "Amex", "12 34", "", "", "", ""}));
        QCOMPARE(vault("ada", Group::address)[0],
                 (QStringList{"address_box_1", "Home", "", "", "007", "", "", "7"}));
    }

    void export_then_import_gives_a_second_account_the_same_slots_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addRow("csv") << "csv";
        QTest::addRow("json") << "json";
    }

    void export_then_import_gives_a_second_account_the_same_slots()
    {
        QFETCH(QString, format);
        save("ada", Group::password, 3,
             {"Bank, \"main\"", "a,b", "p\"w\n2", "https://bank.example", "l1\r\nl2"});
        save("ada", Group::password, 7, {"  spaced  ", "", "", "", ""});
        save("ada", Group::password, 9, {"\ttabbed\t", "\tuser", "pw\t", "", " \t"});
        save("ada", Group::password, 48, {"Ünïcödé ✓", "ü", "🔑", "", "=1+2"});
        // A field of one line break, which a reader drops when it is not quoted.
        save("ada", Group::password, 12, {"breaks", "\r", "\n", "\r\n", "\r"});
        save("ada", Group::payment, 2, {"Visa", "0042", "Ada L", "01/30", "net", "bank pw"});
        save("ada", Group::address, 4, {"Home", "1 Road", "", "Town", "D", "S", "007"});
        save("bob", Group::password, 1, {"Bob's own", "b", "b", "", ""});

        const Run out = cli({"export", "ada", "--format", format, "--output", "ada." + format});
        QCOMPARE(out.status, 0);
        QCOMPARE(mode_of("ada." + format), 0600);
        const Run in = cli({"import", "bob", "ada." + format, "--format", format}, "pw2\n");
        QCOMPARE(in.status, 0);

        const QList<QStringList> bobs_own{{"Bob's own", "b", "b", "", ""}};
        QCOMPARE(named("bob", Group::password), bobs_own + named("ada", Group::password));
        const bool all = format == "json";
        QCOMPARE(named("bob", Group::payment), all ? named("ada", Group::payment) : QList<QStringList>{});
        QCOMPARE(named("bob", Group::address), all ? named("ada", Group::address) : QList<QStringList>{});
        QCOMPARE(named("ada", Group::payment).size(), 1);
    }

    void export_writes_the_export_columns_owner_only()
    {
        save("ada", Group::password, 2, {"Mail", "ada", "pw, \"x\"", "https://m.example", ""});
        save("ada", Group::password, 5, {"empty but filled", "hidden", "hidden", "", ""});

        const Run run = cli({"export", "ada", "--output", "out.csv"});
        QCOMPARE(run.status, 0);
        QCOMPARE(read("out.csv"),
                 "Title,Username,Password,URL,Notes\r\nMail,ada,\"pw, \"\"x\"\"\",https://m.example,\r\n");
        QCOMPARE(mode_of("out.csv"), 0600);

        save("ada", Group::password, 7, {"CR", "\r", "", "", "\r"});
        QCOMPARE(cli({"export", "ada", "--output", "cr.csv"}).status, 0);
        QCOMPARE(read("cr.csv"),
                 "Title,Username,Password,URL,Notes\r\nMail,ada,\"pw, \"\"x\"\"\",https://m.example,\r\n"
                 "CR,\"\r\",,,\"\r\"\r\n");
        QVERIFY(QFile::remove("out.csv"));
        QVERIFY(QFile::rename("cr.csv", "out.csv"));

        const Run to_stdout = cli({"export", "ada", "--output", "-"});
        QCOMPARE(to_stdout.status, 0);
        QCOMPARE(to_stdout.out.toUtf8(), read("out.csv"));
    }

    void export_never_overwrites_without_force()
    {
        write("out.csv", "my own notes\n");
        const Run refused = cli({"export", "ada", "--output", "out.csv"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(
            lines(refused.err),
            QStringList{"vaultwell-cli export: out.csv exists; it was left unchanged (--force replaces it)"});
        QCOMPARE(read("out.csv"), "my own notes\n");

        QCOMPARE(cli({"export", "ada", "--output", "out.csv", "--force"}).status, 0);
        QCOMPARE(read("out.csv"), "Title,Username,Password,URL,Notes\r\n");
        QCOMPARE(mode_of("out.csv"), 0600);

        const Run nowhere = cli({"export", "ada"});
        QCOMPARE(nowhere.status, 2);
        QCOMPARE(lines(nowhere.err).size(), 1);
        QCOMPARE(nowhere.out, "");
    }

    void a_wrong_password_changes_and_writes_nothing_and_is_never_printed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("error");

        const QStringList to_file{"export", "ada", "--output", "out.csv"};
        const QStringList to_stdout{"export", "ada", "--output", "-", "--format", "json"};
        const QStringList import{"import", "ada", "in.csv"};
        const QString wrong = "wrong password for ada";
        QTest::addRow("export to a file") << to_file << QByteArray("Pw1-typo\n") << wrong;
        QTest::addRow("export to standard output") << to_stdout << QByteArray("Pw1-typo\n") << wrong;
        QTest::addRow("import") << import << QByteArray("Pw1-typo\n") << wrong;
        QTest::addRow("another account's password") << import << QByteArray("pw2\n") << wrong;
        QTest::addRow("the password with a blank after it") << to_file << QByteArray("pw1 \n") << wrong;
        QTest::addRow("no password at all") << to_file << QByteArray() << "no password";
        QTest::addRow("an account that does not exist") << QStringList{"export", "Ada", "--output", "out.csv"}
                                                        << QByteArray("pw1\n") << "no account is named Ada";
    }

    void a_wrong_password_changes_and_writes_nothing_and_is_never_printed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, password);
        QFETCH(QString, error);

        save("ada", Group::password, 1, {"Mail", "ada", "vault-secret-9", "", ""});
        write("in.csv", "Title,Password\nNew,new-secret-8\n");
        const QByteArray before = read("database.db");
        const QStringList entries = folder_entries();

        const Run run = cli(arguments, password);
        QVERIFY(run.status != 0);
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QCOMPARE(read("database.db"), before);
        QCOMPARE(folder_entries(), entries);
        for (const QString& secret :
             {QString::fromUtf8(password.trimmed()), QString("vault-secret-9"), QString("new-secret-8")})
            if (!secret.isEmpty())
                QVERIFY2(!run.out.contains(secret) && !run.err.contains(secret), qPrintable(secret));
    }

    void the_account_password_is_never_printed()
    {
        write("in.csv", "Title,Password\nNew,new-secret-8\n");
        const QList<QStringList> runs{{"import", "cy", "in.csv"},
                                      {"export", "cy", "--output", "out.json", "--format", "json"},
                                      {"export", "cy", "--output", "-", "--format", "csv"},
                                      {"check"},
                                      {"backup", "copy.db"}};
        test_support::add_account("cy", "account-pw-7");
        for (const QStringList& arguments : runs) {
            const Run run = cli(arguments, "account-pw-7\n");
            QCOMPARE(run.status, 0);
            QVERIFY2(!run.out.contains("account-pw-7") && !run.err.contains("account-pw-7"),
                     qPrintable(run.err));
            // Only an export asked for on standard output shows what the vault holds.
            QCOMPARE(run.out.contains("new-secret-8"), arguments.contains("-"));
        }
    }

    void on_a_terminal_the_password_is_not_echoed_and_echo_comes_back_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addRow("typed") << "typed";
        QTest::addRow("interrupted with Ctrl-C") << "interrupt";
        QTest::addRow("terminated") << "terminate";
    }

    void on_a_terminal_the_password_is_not_echoed_and_echo_comes_back()
    {
        QFETCH(QString, ending);
        save("ada", Group::password, 1, {"Mail", "ada", "vault-pw", "", ""});
        Terminal_Run run({"export", "ada", "--output", "out.csv"});
        QVERIFY(run.echo_on());
        QVERIFY2(run.wait_for("Password for ada: ").endsWith("Password for ada: "), run.shown().constData());
        QVERIFY(!run.echo_on());
        if (ending == "typed") {
            run.type("pw1\n");
            const int status = run.finish();
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QVERIFY(QFile::exists("out.csv"));
        } else {
            run.signal(ending == "interrupt" ? SIGINT : SIGTERM);
            const int status = run.finish();
            QVERIFY(WIFSIGNALED(status));
            QVERIFY(!QFile::exists("out.csv"));
        }
        QVERIFY(run.echo_on());
        QVERIFY2(!run.shown().contains("pw1"), run.shown().constData());
    }

    void check_reports_every_problem_data()
    {
        QTest::addColumn<QString>("damage"); // SQL run on the good file; "garbage" or "empty" replace it
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("error");

        QTest::addRow("a good file") << "" << 0 << QStringList{"database.db: no problems found"} << "";
        QTest::addRow("a missing vault table")
            << "DROP TABLE bob_payment" << 1
            << QStringList{"account bob: bob_payment is missing", "database.db: 1 problem found"} << "";
        QTest::addRow("a stray table")
            << "CREATE TABLE \"gone_password\" (x)" << 1
            << QStringList{"gone_password belongs to no account", "database.db: 1 problem found"} << "";
        QTest::addRow("a vault table a row short")
            << "DELETE FROM ada_address WHERE val_no = 'address_box_4'" << 1
            << QStringList{"account ada: ada_address has 3 rows instead of 4", "database.db: 1 problem found"}
            << "";
        QTest::addRow("a vault column of another type")
            << "ALTER TABLE ada_payment RENAME TO old; CREATE TABLE ada_payment (val_no text, fe_name text, "
               "card_number text, name_on_card text, expiry_date text, username text, password text); "
               "INSERT INTO ada_payment SELECT * FROM old; DROP TABLE old"
            << 1
            << QStringList{"account ada: ada_payment does not have the columns it should, with their types, "
                           "in "
                           "their order",
                           "database.db: 1 problem found"}
            << "";
        QTest::addRow("a template row changed")
            << "UPDATE copy_address SET city = 'x' WHERE val_no = 'address_box_2'" << 1
            << QStringList{"copy_address row 2 holds a value in city", "database.db: 1 problem found"} << "";
        QTest::addRow("a changed line_1, the first value column of a template")
            << "UPDATE copy_address SET line_1 = '' WHERE val_no = 'address_box_4'" << 1
            << QStringList{"copy_address row 4 holds a value in line_1", "database.db: 1 problem found"}
            << "";
        QTest::addRow("a changed pin_code, the last value column of a template")
            << "UPDATE copy_address SET pin_code = 7 WHERE val_no = 'address_box_1'" << 1
            << QStringList{"copy_address row 1 holds a value in pin_code", "database.db: 1 problem found"}
            << "";
        // Reading either view would never end: only the schema is looked at.
        QTest::addRow("a template as an endless view")
            << "DROP TABLE copy_password; CREATE VIEW copy_password (val_no, fe_name, username, password, "
               "ref_1, ref_2) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
               "SELECT 'data_' || n, 'empty', NULL, NULL, NULL, NULL FROM r"
            << 1 << QStringList{"copy_password is a view, not a table", "database.db: 1 problem found"} << "";
        QTest::addRow("users_data as an endless view")
            << "DROP TABLE users_data; CREATE VIEW users_data (username, password, first_name, last_name, "
               "question_1, answer_1, question_2, answer_2) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
               "SELECT n + 1 FROM r) SELECT 'u' || n, '', '', '', '', '', '', '' FROM r"
            << 1 << QStringList{"users_data is a view, not a table",  "ada_password belongs to no account",
                                "ada_payment belongs to no account",  "ada_address belongs to no account",
                                "bob_password belongs to no account", "bob_payment belongs to no account",
                                "bob_address belongs to no account",  "database.db: 7 problems found"}
            << "";
        QTest::addRow("a vault table as a view")
            << "DROP TABLE bob_address; CREATE VIEW bob_address AS SELECT * FROM copy_address" << 1
            << QStringList{"account bob: bob_address is a view, not a table", "database.db: 1 problem found"}
            << "";
        QTest::addRow("a trigger and a view of no account")
            << "CREATE TRIGGER watch AFTER UPDATE ON ada_password BEGIN DELETE FROM bob_password;END; "
               "CREATE VIEW peek AS SELECT password FROM ada_password"
            << 1
            << QStringList{"trigger watch is not part of a Vaultwell database",
                           "view peek is not part of a Vaultwell database", "database.db: 2 problems found"}
            << "";
        // Names from the file reach the terminal with their control characters
        // written out, and each problem stays on one line.
        QTest::addRow("table names holding terminal controls")
            << QString::fromUtf8("CREATE TABLE \"\x1b[2J\x1b[8mhidden\" (x); CREATE TABLE \"\xc2\x9b"
                                 "2Jc1\" (x); CREATE TABLE \"two\nlines\x7f\" (x)")
            << 1
            << QStringList{"\\x1b[2J\\x1b[8mhidden belongs to no account",
                           "\\u009b2Jc1 belongs to no account", "two\\x0alines\\x7f belongs to no account",
                           "database.db: 3 problems found"}
            << "";
        QTest::addRow("garbage bytes")
            << "garbage" << 1 << QStringList{} << "database.db: file is not a database";
        QTest::addRow("an empty file")
            << "empty" << 1
            << QStringList{"users_data is missing", "copy_password is missing", "copy_payment is missing",
                           "copy_address is missing", "database.db: 4 problems found"}
            << "";
    }

    void check_reports_every_problem()
    {
        QFETCH(QString, damage);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QString, error);

        if (damage == "garbage")
            write("database.db", QByteArray(4096, 'x'));
        else if (damage == "empty")
            write("database.db", QByteArray());
        else if (!damage.isEmpty()) {
            Connection db;
            for (const QString& statement : damage.split("; "))
                db.exec(statement.toStdString());
        }
        const QByteArray before = read("database.db");
        const QStringList entries = folder_entries();

        const Run run = cli({"check"});
        QCOMPARE(run.status, status);
        QCOMPARE(lines(run.out), out);
        QCOMPARE(lines(run.err),
                 error.isEmpty() ? QStringList{} : QStringList{"vaultwell-cli check: " + error});
        QCOMPARE(read("database.db"), before);
        QCOMPARE(folder_entries(), entries);
    }

    void check_takes_the_folder_and_creates_nothing()
    {
        QDir().mkdir("other");
        const Run run = cli({"check", "--folder", "other"});
        QCOMPARE(run.status, 1);
        QCOMPARE(lines(run.err), QStringList{"vaultwell-cli check: other/database.db does not exist"});
        QVERIFY(QDir("other").isEmpty());
        QCOMPARE(cli({"check", "--folder", folder->path()}).status, 0);
    }

    void backup_makes_a_checked_owner_only_copy()
    {
        save("ada", Group::password, 9, {"Kept", "u", "p", "", ""});
        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 0);
        QCOMPARE(mode_of("copy.db"), 0600);
        QCOMPARE(vault("ada", Group::password, "copy.db"), vault("ada", Group::password));
        QDir().mkdir("copy");
        QVERIFY(QFile::copy("copy.db", "copy/database.db"));
        QCOMPARE(cli({"check", "--folder", "copy"}).status, 0);
        QCOMPARE(folder_entries(), (QStringList{"copy", "copy.db", "database.db", "resources"}));
    }

    void backup_leaves_an_existing_file_alone_unless_forced()
    {
        write("copy.db", "my own file\n");
        const Run refused = cli({"backup", "copy.db"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(
            lines(refused.err),
            QStringList{"vaultwell-cli backup: copy.db exists; it was left unchanged (--force replaces it)"});
        QCOMPARE(read("copy.db"), "my own file\n");

        QCOMPARE(cli({"backup", "copy.db", "--force"}).status, 0);
        QCOMPARE(vault("bob", Group::address, "copy.db"), vault("bob", Group::address));
        QCOMPARE(mode_of("copy.db"), 0600);
    }

    void the_database_itself_is_never_replaced_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("backup") << QStringList{"backup", "database.db", "--force"};
        QTest::addRow("backup by another path") << QStringList{"backup", "./database.db", "--force"};
        QTest::addRow("export") << QStringList{"export", "ada", "--output", "database.db", "--force"};
    }

    void the_database_itself_is_never_replaced()
    {
        QFETCH(QStringList, arguments);
        const QByteArray before = read("database.db");
        const QStringList entries = folder_entries();
        const Run run = cli(arguments);
        QCOMPARE(run.status, 1);
        const QString destination = arguments[arguments.indexOf("--force") - 1];
        QCOMPARE(lines(run.err), QStringList{"vaultwell-cli " + arguments[0] + ": " + destination +
                                             " is the database itself; it was left unchanged"});
        QCOMPARE(read("database.db"), before);
        QCOMPARE(folder_entries(), entries);
    }

    void backup_copies_the_committed_state_while_another_connection_writes()
    {
        save("ada", Group::password, 1, {"Committed", "", "", "", ""});
        Connection writer;
        save_slot(writer, "ada", Group::password, "data_1", {"Uncommitted", "", "", "", ""});
        QVERIFY(writer.in_transaction());

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 0);
        QCOMPARE(vault("ada", Group::password, "copy.db")[0][1], "Committed");
    }

    void backup_fails_clearly_while_a_writer_keeps_others_out()
    {
        Connection writer;
        writer.exec("BEGIN EXCLUSIVE");
        writer.exec("DELETE FROM copy_address");
        const QStringList entries = folder_entries();

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 1);
        QCOMPARE(lines(run.err),
                 QStringList{"vaultwell-cli backup: database.db could not be copied (database is "
                             "locked); nothing was written to copy.db"});
        QCOMPARE(folder_entries(), entries);
    }

    void after_a_program_stopped_in_a_write_backup_copies_the_committed_state()
    {
        save("ada", Group::password, 1, {"Committed", "", "", "", ""});
        // A writer whose changes spill into the file before it ends without a
        // commit, as a program killed in the middle of a save leaves it.
        const pid_t writer = fork();
        if (writer == 0) {
            Connection db;
            db.exec("PRAGMA cache_size = 1");
            db.begin();
            db.exec("CREATE TABLE bulk (x)");
            for (int i = 0; i < 2000; ++i)
                db.exec("INSERT INTO bulk VALUES (?)", {std::string_view(std::string(500, 'x'))});
            save_slot(db, "ada", Group::password, "data_1", {"Torn", "", "", "", ""});
            _exit(0);
        }
        QVERIFY(writer > 0);
        int status = 0;
        QCOMPARE(waitpid(writer, &status, 0), writer);
        QVERIFY(QFile::exists("database.db-journal"));

        const Run check = cli({"check"});
        QCOMPARE(check.status, 1);
        QVERIFY2(check.err.contains("database.db-journal is rolled back when"), qPrintable(check.err));
        QVERIFY(QFile::exists("database.db-journal"));

        QCOMPARE(cli({"backup", "copy.db"}).status, 0);
        QCOMPARE(vault("ada", Group::password, "copy.db")[0][1], "Committed");
        QCOMPARE(cli({"check"}).out, "database.db: no problems found\n");
    }

    void backup_while_the_program_shows_its_success_box()
    {
        Driver program(folder->path());
        QVERIFY(program.started());
        program.run({"login", "ada", "pw1"});
        program.run({"open", "data_1"});
        program.run({"fill", "Typed", "u", "p", "r1", "r2"});
        program.run({"pause", "box:Success"});
        QCOMPARE(program.run({"save"}).constLast(), "paused\tbox:Success");

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 0);
        QCOMPARE(vault("ada", Group::password, "copy.db"), password_table_with({}));
        QDir().mkdir("copy");
        QVERIFY(QFile::copy("copy.db", "copy/database.db"));
        QCOMPARE(cli({"check", "--folder", "copy"}).out, "copy/database.db: no problems found\n");

        program.resume();
        QCOMPARE(program.quit(), 0);
        QCOMPARE(vault("ada", Group::password)[0], (QStringList{"data_1", "Typed", "u", "p", "r1", "r2"}));
    }

    // The destination is looked at before the password is asked; a file that
    // appears there while the password is typed is someone else's.
    void a_destination_made_while_the_password_is_typed_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addRow("without --force: left alone") << false;
        QTest::addRow("with --force: replaced by a new file, never written into") << true;
    }
    void a_destination_made_while_the_password_is_typed()
    {
        QFETCH(bool, force);
        save("ada", Group::password, 1, {"Mail", "ada", "vault-pw", "", ""});
        QStringList arguments{"export", "ada", "--output", "out.csv"};
        if (force)
            arguments << "--force";
        Terminal_Run run(arguments);
        QVERIFY2(run.wait_for("Password for ada: ").endsWith("Password for ada: "), run.shown().constData());
        // Another's file, open to all, with a second name that stays with it.
        write("out.csv", "theirs\n");
        QVERIFY(QFile::setPermissions("out.csv", QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(::link("out.csv", "theirs.csv"), 0);
        run.type("pw1\n");
        const int status = run.finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), force ? 0 : 1);
        if (!force)
            QVERIFY2(run.shown().contains("out.csv exists; it was left unchanged"), run.shown().constData());
        QCOMPARE(read("theirs.csv"), "theirs\n");
        QCOMPARE(read("out.csv"),
                 force ? QByteArray("Title,Username,Password,URL,Notes\r\nMail,ada,vault-pw,,\r\n")
                       : QByteArray("theirs\n"));
        if (force)
            QCOMPARE(mode_of("out.csv"), 0600);
        QCOMPARE(folder_entries(), (QStringList{"database.db", "out.csv", "resources", "theirs.csv"}));
    }

    void a_backup_of_a_damaged_file_fails_its_check_and_leaves_nothing()
    {
        // Bytes of one vault table's page overwritten: the pages still copy, but
        // the copy fails the engine's integrity check.
        long long page = 0;
        long long page_size = 0;
        {
            Connection db;
            page = std::get<long long>(
                db.first("SELECT rootpage FROM sqlite_schema WHERE name = 'ada_password'")->value(0));
            page_size = std::get<long long>(db.first("PRAGMA page_size")->value(0));
        }
        QFile file("database.db");
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((page - 1) * page_size + 8));
        file.write(QByteArray(64, '\xff'));
        file.close();
        QVERIFY(cli({"check"}).status != 0);
        const QStringList entries = folder_entries();

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 1);
        QCOMPARE(lines(run.err),
                 QStringList{"vaultwell-cli backup: the copy of database.db fails the integrity "
                             "check (vaultwell-cli check says why); nothing was written to "
                             "copy.db"});
        QCOMPARE(folder_entries(), entries);
    }

    void import_prints_titles_with_their_control_characters_written_out()
    {
        write("in.csv", "Title,Password\n\"empty\x1b[2J\x1b[8m\",1\nlast\x1b]0;title\x07,2\n");
        for (int k = 1; k <= 47; ++k)
            save("ada", Group::password, k, {"S" + std::to_string(k), "", "", "", ""});
        save("ada", Group::password, 48, {"empty", "", "", "", ""});
        const Run run = cli({"import", "ada", "in.csv", "--partial"});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out),
                 (QStringList{"imported 1 entry into the slots of ada: data_48",
                              "data_48 \"empty\\x1b[2J\\x1b[8m\": the name marks an empty slot, "
                              "so the slot is shown as empty and a later import may fill it again",
                              "not imported, no empty slot left: password \"last\\x1b]0;title\\x07\""}));
        // Stored as the file holds it.
        QCOMPARE(vault("ada", Group::password)[47][1], "empty\x1b[2J\x1b[8m");
    }

    void import_refuses_what_no_slot_can_keep_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addRow("a NUL in a name")
            << QByteArray(R"({"password": [{"fe_name": "a\u0000b", "password": "p"}]})")
            << "password entry 1: fe_name holds a NUL character";
        QTest::addRow("a NUL at the end of an address field, after a good entry")
            << QByteArray(
                   R"({"password": [{"fe_name": "ok"}], "address": [{"fe_name": "Home", "pin_code": "7\u0000"}]})")
            << "address entry 1: pin_code holds a NUL character";
    }
    void import_refuses_what_no_slot_can_keep()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        write("in.json", json);
        const QByteArray before = read("database.db");
        const Run run = cli({"import", "ada", "in.json"});
        QCOMPARE(run.status, 1);
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.startsWith("vaultwell-cli import: in.json: " + error), qPrintable(run.err));
        QCOMPARE(read("database.db"), before);
    }

    // Far more than 57 slots can hold: refused before it is parsed, whether the
    // size is known beforehand (a file) or not (a pipe).
    void an_import_file_beyond_64_mib_is_refused_unread_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addRow("a file one byte too large") << "file";
        QTest::addRow("a pipe one byte too long") << "pipe";
    }
    void an_import_file_beyond_64_mib_is_refused_unread()
    {
        QFETCH(QString, source);
        const qint64 limit = qint64(64) << 20;
        const QByteArray before = read("database.db");
        QProcess process;
        if (source == "file") {
            {
                QFile file("big.csv");
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("Title,Password\n");
                QVERIFY(file.resize(limit + 1)); // the rest reads as NUL bytes, never parsed
            }
            process.start(QStringLiteral(VAULTWELL_CLI), {"import", "ada", "big.csv"});
        } else {
            process.start("bash",
                          {"-c", QStringLiteral("\"$0\" import ada <(head -c %1 /dev/zero)").arg(limit + 1),
                           QStringLiteral(VAULTWELL_CLI)});
        }
        process.write("pw1\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        const QStringList err = lines(QString::fromUtf8(process.readAllStandardError()));
        QCOMPARE(err.size(), 1);
        QVERIFY2(err[0].endsWith("holds more than 64 MiB; it was not read"), qPrintable(err[0]));
        QCOMPARE(read("database.db"), before);
    }

    // A view in the place of users_data would make the login's reads endless.
    void export_and_import_refuse_a_view_for_a_table_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("export") << QStringList{"export", "ada", "--output", "out.csv"};
        QTest::addRow("import") << QStringList{"import", "ada", "in.csv"};
    }
    void export_and_import_refuse_a_view_for_a_table()
    {
        QFETCH(QStringList, arguments);
        write("in.csv", "Title,Password\nA,1\n");
        {
            Connection db;
            db.exec("DROP TABLE users_data");
            db.exec(
                "CREATE VIEW users_data (username, password, first_name, last_name, question_1, answer_1, "
                "question_2, answer_2) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                "SELECT 'ada', '', '', '', '', '', '', '' FROM r");
        }
        const Run run = cli(arguments);
        QCOMPARE(run.status, 1);
        QCOMPARE(lines(run.err),
                 QStringList{"vaultwell-cli " + arguments[0] +
                             ": database.db: users_data is a view, not a table; vaultwell-cli "
                             "check lists what is wrong"});
        QVERIFY(!QFile::exists("out.csv"));
    }

    void usage_errors_are_one_line_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addRow("no command") << QStringList{} << "vaultwell-cli: name a command";
        QTest::addRow("unknown command")
            << QStringList{"restore"} << "vaultwell-cli restore: unknown command";
        QTest::addRow("unknown option")
            << QStringList{"check", "--fast"} << "vaultwell-cli check: Unknown option";
        QTest::addRow("missing argument")
            << QStringList{"import", "ada"} << "vaultwell-cli import: import takes";
        QTest::addRow("unknown format") << QStringList{"export", "ada", "--output", "x", "--format", "xml"}
                                        << "vaultwell-cli export: unknown format xml";
    }

    void usage_errors_are_one_line()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Run run = cli(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
        QCOMPARE(run.out, "");
    }
};

QTEST_GUILESS_MAIN(Test_Cli)
#include "test_cli.moc"
