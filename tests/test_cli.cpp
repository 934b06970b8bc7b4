// vaultwell-cli run as a user runs it, on a work folder's database.db: what it
// stores there, the files it writes, its exit status and its output lines.
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/vault.h"
#include "tests/support/alphabets.h"
#include "tests/support/database.h"
#include "tests/support/driver.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"
#include "tests/support/work_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

using test_support::Run;

// Runs the command in the current folder; input is its standard input, which
// is where it reads the account password when that is not a terminal.
Run cli(const QStringList& arguments, const QByteArray& input = "pw1\n")
{
    // Every command in these tests starts here, with the test's work folder as its current folder.
    // The default input is one line holding ada's password, which the command reads from standard
    // input when that is no terminal. A row passes other input to test another password, no
    // password at all, or entries that follow the password line.
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, input);
}

// Runs the command through bash -c, so that a row can redirect descriptors:
// "$0" is the command.
Run shell(const QString& command, const QByteArray& input = "pw1\n")
{
    // bash -c takes the command string, then the next argument as $0. A row can therefore write
    // "$0" for the built program and still use pipes, redirections, process substitution and extra
    // descriptors such as 3<pw.txt, which a direct start could not set up.
    return test_support::run_process("bash", {"-c", command, QStringLiteral(VAULTWELL_CLI)}, input);
}

// Empty pieces are dropped, so output that ends in a line end gives no empty last item, and a
// count of error lines means the non-empty lines. A blank line inside the text disappears as well,
// which suits tests that count messages rather than layout.
QStringList lines(const QString& text)
{
    return text.split('\n', Qt::SkipEmptyParts);
}

// Every row of one vault table as stored: its val_no and values, NULL shown as "(null)".
QList<QStringList> vault(const std::string& user, Group group, const std::string& path = database_file)
{
    // A fresh connection per call reads the file as it stands once the command under test has
    // ended. The default path is the work folder's database; another path reads a backup or a copy
    // in a subfolder.
    Connection db(path);
    QList<QStringList> rows;
    // SELECT * keeps the table's own column order, val_no first, so tests can index a row by
    // column position. They also take row k as slot k+1, relying on the order in which this query
    // returns the rows.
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
    // The loop variable is a copy, so each row can be trimmed without touching the list it came
    // from. The match on "empty" is case-sensitive, so a slot named Empty counts as named, as the
    // import tests expect.
    for (QStringList row : vault(user, group))
        if (!row[1].startsWith("empty")) {
            // Without val_no, two accounts compare equal when the same entries sit in different
            // slots, as after an import that fills whichever empty slots it finds first.
            row.removeFirst();
            // An imported copy may hold empty text where the original held NULL, so both read as
            // empty before the comparison.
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
    // Example: given one row, data_1 is that row after its id, and data_2 to data_48 are as a new
    // account has them, named empty with NULL in the other four fields. Given no rows, the result
    // is the table of an untouched account.
    for (int k = 1; k <= 48; ++k)
        rows << (k <= first.size() ? QStringList{QString("data_%1").arg(k)} + first[k - 1]
                                   : QStringList{QString("data_%1").arg(k), "empty", "(null)", "(null)",
                                                 "(null)", "(null)"});
    return rows;
}

void save(const std::string& user, Group group, int slot, const std::vector<std::string>& values)
{
    // Writes one slot straight into the work folder's database, so a test can set up what an
    // account holds without running the command. slot counts from 1 within the group, and slot_id
    // turns it into the stored id. values must hold that group's field count: five for a password
    // slot, six for payment, seven for address.
    Connection db;
    Transaction transaction(db);
    save_slot(db, user, group, slot_id(group, slot), values);
    // Another connection sees only committed changes, as the backup tests rely on, so the commit
    // must be made before the command under test starts.
    transaction.commit();
}

// A slot named name in data_1 of ada, in the database file at path.
void save_in(const QString& path, const QString& name)
{
    // The same write as save, for ada's data_1 in a database at another path. The folder tests
    // name that slot after the folder holding the file, so a command's output shows which database
    // it opened.
    Connection db(path.toStdString());
    Transaction transaction(db);
    save_slot(db, "ada", Group::password, "data_1", {name.toStdString(), "", "", "", ""});
    transaction.commit();
}

QString version_line()
{
    // The exact output -V must give: the program's name, the version the build passes in, and one
    // line end.
    return QStringLiteral("vaultwell-cli ") + VAULTWELL_VERSION + "\n";
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate replaces any earlier file wholly, database.db included when a test damages it. On
    // failure QVERIFY returns from this helper only: the test is marked failed while its caller
    // goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    // A missing file reads as the text (missing), so comparing it with bytes read earlier shows
    // that a file vanished, instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

int mode_of(const QString& path)
{
    struct stat st = {};
    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type, so
    // a file the command made owner-only gives 0600. A failed stat gives -1, which matches no
    // expected mode.
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The folder's entries, to see that a command left nothing behind.
QStringList folder_entries()
{
    // Hidden entries are included so that a leftover temporary file or journal would show. Sorting
    // by name makes two listings of an unchanged folder compare equal.
    return QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The command on a pseudo-terminal, as a user at a terminal runs it.
struct Terminal_Run : test_support::Terminal
{
    // Starts the built program on a pseudo-terminal, so its prompt, echo handling and signal
    // handling behave as they do for a user at a terminal.
    explicit Terminal_Run(const QStringList& arguments) : Terminal(QStringLiteral(VAULTWELL_CLI), arguments)
    {}
};

// Password slots by number, each with the password it holds.
using Slot_Passwords = QList<QPair<int, QString>>;

// SHA-1 of a password as the breached-password list writes it.
QByteArray sha1(const QByteArray& password)
{
    // Upper-case hex of the SHA-1 digest, forty characters: the form that every line of a test
    // list begins with before its colon and count.
    return QCryptographicHash::hash(password, QCryptographicHash::Sha1).toHex().toUpper();
}

// A breached-password list: one HASH:COUNT line per entry, sorted, with the line end given.
QByteArray breach_list(QList<QPair<QByteArray, int>> entries, const QByteArray& end = "\r\n")
{
    // Sorting the pairs orders them by hash, then by count, which gives a list ordered by hash as
    // the report command requires. Each line ends with the given end: CRLF unless a row asks for
    // LF.
    std::ranges::sort(entries);
    QByteArray bytes;
    for (const auto& [hash, count] : entries)
        bytes += hash + ':' + QByteArray::number(count) + end;
    return bytes;
}

// Two hundred hashes of no password the tests use.
QList<QPair<QByteArray, int>> filler()
{
    QList<QPair<QByteArray, int>> out;
    // Each count is the index plus one, 1 to 200, so no filler line has a zero count. The strings
    // hashed match no stored password, so a search must pass through these lines without a hit.
    for (int i = 0; i < 200; ++i)
        out.append({sha1("filler-" + QByteArray::number(i)), i + 1});
    return out;
}

// What bash completes for the words typed so far; the last word is the one completed.
QStringList completions(const QStringList& words)
{
    // The script runs vaultwell-cli for account names, found on the path as an installed one is.
    QString script = QString("PATH='%1':$PATH && source '%2' && COMP_WORDS=(")
                         .arg(QFileInfo(VAULTWELL_CLI).absolutePath(), VAULTWELL_COMPLETION);
    // Each word is put in single quotes, with every quote inside it closed, escaped and reopened,
    // so any word reaches COMP_WORDS unchanged, blanks and dollars included.
    for (QString w : words)
        script += "'" + w.replace("'", "'\\''") + "' ";
    // Bash offers what the function left in COMPREPLY, whatever its status.
    script += QString(") && COMP_CWORD=%1 && { _vaultwell_cli; printf '%s\\n' \"${COMPREPLY[@]}\"; }")
                  .arg(words.size() - 1);
    // COMP_CWORD, set above, is the index of the last word, the one being completed; for the words
    // vaultwell-cli and "" it is 1. --norc and --noprofile keep the user's own bash setup from
    // adding or changing completions, and empty input gives the script nothing to read.
    const Run bash = test_support::run_process("bash", {"--norc", "--noprofile", "-c", script}, "");
    // Any status below zero becomes a marker reply that no expected list contains, so the
    // comparison fails with a readable value.
    if (bash.status < 0)
        return {"(bash did not finish)"};
    return bash.out.split('\n', Qt::SkipEmptyParts);
}

// ada's named slots, whose names completion offers, but for one with a
// control character, which no shell word types.
void save_named_slots()
{
    // Names chosen for completion cases: My Bank and My Card share a prefix across two groups,
    // Bob's $HOME needs shell quoting, and the name holding an escape character must not be
    // offered at all.
    save("ada", Group::password, 1, {"My Bank", "", "", "", ""});
    save("ada", Group::password, 2, {"Bob's $HOME", "", "", "", ""});
    save("ada", Group::password, 3, {"Esc\x1b[2J", "", "", "", ""});
    save("ada", Group::payment, 1, {"My Card", "", "", "", "", ""});
    save("ada", Group::address, 1, {"Home", "", "", "", "", "", ""});
}

} // namespace

// Each test function, and each data row of one, gets a new work folder holding two accounts: ada
// with password pw1 and bob with pw2. The tests read and write database.db and other files by
// relative path, so they rely on that folder being the current one while they run.
class Test_Cli : public QObject
{
    Q_OBJECT

private:
    // Made in init and destroyed in cleanup, which QTest calls around every data row, so no row
    // sees files or slots that another row left behind.
    std::unique_ptr<Work_Folder> folder;

private slots:
    // The commands run in the test's folder, whatever the environment of the run names.
    void initTestCase() { qunsetenv("VAULTWELL_HOME"); }

    void init()
    {
        folder = std::make_unique<Work_Folder>();
        // The accounts are added once the folder exists. Every test then starts with both accounts
        // holding only empty slots, the state that password_table_with({}) describes for the
        // password group.
        test_support::add_account("ada", "pw1");
        test_support::add_account("bob", "pw2");
    }

    // Resetting the pointer ends this folder before the next row's init makes a new one.
    void cleanup() { folder.reset(); }

    // Each row gives a file's bytes, the exit status, the password rows expected from data_1 on,
    // and text that the single error line must contain. A refused file must leave the database
    // exactly as it was, byte for byte.
    void import_reads_csv_files_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QStringList>>("stored"); // the rows from data_1 on
        QTest::addColumn<QString>("error");             // what the line on standard error says

        const QList<QStringList> none;
        // The header the export writes, read back: one record fills the five fields in order.
        QTest::addRow("export's own header")
            << QByteArray("Title,Username,Password,URL,Notes\nMail,ada,s3cret,https://mail.example,hi\n") << 0
            << QList<QStringList>{{"Mail", "ada", "s3cret", "https://mail.example", "hi"}} << "";
        // Standard CSV quoting: a doubled quote inside a quoted field is one quote, and commas and
        // line breaks inside quotes belong to the field. A CRLF inside a field is kept as two
        // characters rather than turned into LF.
        QTest::addRow("quotes, commas and line breaks inside fields")
            << QByteArray("Title,Username,Password,URL,Notes\n"
                          "\"Bank, \"\"main\"\"\",\"a,b\",\"p\"\"w\",u,\"line 1\nline 2\r\nline 3\"\n")
            << 0 << QList<QStringList>{{"Bank, \"main\"", "a,b", "p\"w", "u", "line 1\nline 2\r\nline 3"}}
            << "";
        // The byte-order mark is dropped before the header is matched, CRLF ends each record, and
        // fields left empty are stored as empty text, not NULL.
        QTest::addRow("byte-order mark and CRLF")
            << QByteArray("\xEF\xBB\xBFTitle,Username,Password,URL,Notes\r\nA,u1,p1,,\r\nB,u2,p2,,n\r\n") << 0
            << QList<QStringList>{{"A", "u1", "p1", "", ""}, {"B", "u2", "p2", "", "n"}} << "";
        // Columns are found by header name without regard to case. Their values go to the slot's
        // fields in the slot's own order, whatever order the file uses.
        QTest::addRow("columns in another order, names in other case")
            << QByteArray("notes,PASSWORD,url,Username,title\nn,p,https://x.example,u,T\n") << 0
            << QList<QStringList>{{"T", "u", "p", "https://x.example", "n"}} << "";
        // A column the file lacks leaves that field as empty text, and the remaining columns still
        // land in their places.
        QTest::addRow("missing columns") << QByteArray("Title,Password\nOnly,pw\n") << 0
                                         << QList<QStringList>{{"Only", "", "pw", "", ""}} << "";
        // An export with extra columns such as a group, a one-time code, an icon and timestamps.
        // The unknown columns are ignored, and every header and value is quoted.
        QTest::addRow("KeePassXC")
            << QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
                          "\"Last Modified\",\"Created\"\n"
                          "\"Root\",\"Forum\",\"kp\",\"kpw\",\"https://forum.example\",\"note\",\"\",\"0\","
                          "\"2026-01-01T00:00:00Z\",\"2026-01-01T00:00:00Z\"\n")
            << 0 << QList<QStringList>{{"Forum", "kp", "kpw", "https://forum.example", "note"}} << "";
        // Headers that use name, notes and login_-prefixed names. name becomes the title, and
        // login_uri, login_username and login_password fill the other fields. Leading empty
        // columns are ignored.
        QTest::addRow("Bitwarden")
            << QByteArray("folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                          "login_password,login_totp\n"
                          ",,login,Shop,bn,,0,https://shop.example,bw,bpw,\n")
            << 0 << QList<QStringList>{{"Shop", "bw", "bpw", "https://shop.example", "bn"}} << "";
        // A header of name, url, username, password and note: note is taken as the notes column
        // and name as the title.
        QTest::addRow("Chrome")
            << QByteArray("name,url,username,password,note\nnews.example,https://news.example/,cu,cpw,cn\n")
            << 0 << QList<QStringList>{{"news.example", "cu", "cpw", "https://news.example/", "cn"}} << "";
        // extra is taken as the notes and name as the title, while totp, grouping and fav are
        // ignored.
        QTest::addRow("LastPass: name and extra")
            << QByteArray("url,username,password,totp,extra,name,grouping,fav\n"
                          "https://lp.example,lu,lpw,,lnote,LP,Work,0\n")
            << 0 << QList<QStringList>{{"LP", "lu", "lpw", "https://lp.example", "lnote"}} << "";
        // username2 and username3 are not aliases: only the column named username fills the
        // username field.
        QTest::addRow("Dashlane: title among three user names")
            << QByteArray("username,username2,username3,title,password,note,url,category,otpSecret\n"
                          "du,du2,,DL,dpw,dn,https://dl.example,,\n")
            << 0 << QList<QStringList>{{"DL", "du", "dpw", "https://dl.example", "dn"}} << "";
        QTest::addRow("1Password") << QByteArray(
                                          "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
                                          "OP,https://op.example,ou,opw,,false,false,,on\n")
                                   << 0 << QList<QStringList>{{"OP", "ou", "opw", "https://op.example", "on"}}
                                   << "";
        // An email column beside username is ignored rather than taken as the user name.
        QTest::addRow("Proton Pass: e-mail beside the user name")
            << QByteArray("name,url,email,username,password,note,totp,createTime,modifyTime,vault\n"
                          "PP,https://pp.example,me@pp.example,pu,ppw,pn,,1,2,Personal\n")
            << 0 << QList<QStringList>{{"PP", "pu", "ppw", "https://pp.example", "pn"}} << "";
        // With neither a title nor a name column, the slot is named by the URL's host: the scheme,
        // port and path are left out of the name, while the URL field keeps the whole text.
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
        // The same pair in the other order gives the same result, so which column wins does not
        // depend on position.
        QTest::addRow("title before name: title wins") << QByteArray("title,name,password\nT,N,p\n") << 0
                                                       << QList<QStringList>{{"T", "", "p", "", ""}} << "";
        // Every alias stands before the field it stands for, and each primary column still wins:
        // title over name, username over login_username, and so on. The alias values are all
        // dropped.
        QTest::addRow("every field named twice, the alias first")
            << QByteArray(
                   "extra,note,login_uri,login_password,login_username,name,notes,url,password,username,"
                   "title\nx,o,lu,lp,ll,N,n,u,p,s,T\n")
            << 0 << QList<QStringList>{{"T", "s", "p", "u", "n"}} << "";
        // note and extra are both aliases of notes. With no notes column, note wins even though
        // extra comes first.
        QTest::addRow("note before extra")
            << QByteArray("extra,note\nx,o\n") << 0 << QList<QStringList>{{"", "", "", "", "o"}} << "";
        // A URL with no scheme still yields a host, taken up to the first slash, which names a
        // slot whose title is blank.
        QTest::addRow("a URL without a scheme names the slot by its host")
            << QByteArray("Title,URL,Password\n,www.shop.example/login,p\n") << 0
            << QList<QStringList>{{"www.shop.example", "", "p", "www.shop.example/login", ""}} << "";
        // An empty line and a record of empty fields store nothing, so only A is stored, in
        // data_1.
        QTest::addRow("blank records are skipped") << QByteArray("Title,Password\n\nA,1\n,\n") << 0
                                                   << QList<QStringList>{{"A", "", "1", "", ""}} << "";
        // A header with no records is a success that imports nothing, unlike an empty file, which
        // is refused.
        QTest::addRow("a header only")
            << QByteArray("Title,Username,Password,URL,Notes\n") << 0 << none << "";
        QTest::addRow("an empty file") << QByteArray() << 1 << none << "empty";
        // The literal is split after \x7f because a hex escape would otherwise take the following
        // E as one more hex digit. The length 11 keeps the zero bytes, at which a C string would
        // end.
        QTest::addRow("not CSV at all") << QByteArray("\x7f"
                                                      "ELF\x02\x01\x01\x00\x00\x00\x00",
                                                      11)
                                        << 1 << none << "not a text file";
        // Text with line breaks but no known header is refused for naming no columns, rather than
        // stored as titles.
        QTest::addRow("prose, not a table") << QByteArray("Dear diary, today\nI moved my passwords.\n") << 1
                                            << none << "names none of the columns";
        QTest::addRow("JSON given as CSV")
            << QByteArray("{\"password\": []}\n") << 1 << none << "not valid CSV";
        // A quote left open runs to the end of the file inside one field, which is refused as
        // invalid rather than taken as one long field.
        QTest::addRow("a quote left open")
            << QByteArray("Title,Password\nA,1\n\"B,2\n") << 1 << none << "not valid CSV";
        // Records are numbered with the header as 1, so B,2,3 is record 3. The valid record A
        // before it is not stored either, since the whole file is refused.
        QTest::addRow("a record with a field too many stores none of the others")
            << QByteArray("Title,Password\nA,1\nB,2,3\n") << 1 << none << "record 3 has 3 fields";
        // The byte \xe9 alone is not valid UTF-8, so the file is refused instead of being read in
        // another encoding.
        QTest::addRow("not UTF-8") << QByteArray("Title,Password\nCaf\xe9,1\n") << 1 << none << "not UTF-8";
        // The length 21 keeps the NUL inside the literal: 15 bytes of header with its line end,
        // plus 6 bytes of record.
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
        // The database's raw bytes before the run, so a refused import is shown to have written
        // nothing at all, not merely no new rows.
        const QByteArray before = read("database.db");
        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, status);
        // All 48 password rows are compared. On success this shows nothing was written beyond the
        // expected slots; on refusal, that no slot changed.
        QCOMPARE(vault("ada", Group::password), password_table_with(stored));
        if (status == 0) {
            QCOMPARE(run.err, "");
            // The count agrees with its noun: imported 1 entry, but imported 0 entries and
            // imported 2 entries.
            QVERIFY2(run.out.startsWith(QString("imported %1 %2")
                                            .arg(stored.size())
                                            .arg(stored.size() == 1 ? "entry" : "entries")),
                     qPrintable(run.out));
        } else {
            // A refusal is exactly one line on standard error, holding the row's error text.
            QCOMPARE(lines(run.err).size(), 1);
            QVERIFY2(run.err.contains(error), qPrintable(run.err));
            QCOMPARE(read("database.db"), before);
        }
    }

    // Slots 1, 3 and 4 are named. Slot 2 counts as empty because its name starts with lower-case
    // empty, so the three entries go to data_2, data_5 and data_6 in file order. The import must
    // use the same rule for an empty slot as named() uses.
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
        // data_2's old username and password are gone: an entry replaces every field of the slot
        // it fills, and fields the file lacks become empty text.
        QCOMPARE(rows[1], (QStringList{"data_2", "N1", "", "1", "", ""}));
        QCOMPARE(rows[2], (QStringList{"data_3", "", "nameless", "p", "", ""}));
        QCOMPARE(rows[3], (QStringList{"data_4", "Empty", "capital", "p", "", ""}));
        QCOMPARE(rows[4], (QStringList{"data_5", "N2", "", "2", "", ""}));
        QCOMPARE(rows[5], (QStringList{"data_6", "N3", "", "3", "", ""}));
        QCOMPARE(rows[6][1], "empty");
        // Another account's table stays as it started.
        QCOMPARE(vault("bob", Group::password), password_table_with({}));
    }

    // A second import of the same file stores nothing: an entry whose values
    // a slot of its group holds, one stored by an earlier entry of the file
    // included, is named with that slot and not stored again.
    void importing_twice_stores_each_entry_once_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("first");  // the first run's output
        QTest::addColumn<QStringList>("second"); // the second run's
        // Worked through: the first run stores GitHub in data_1 and Mail in data_2, and reports
        // the second GitHub line as already in data_1. The second run finds all three lines in
        // their slots and stores none, reporting each in file order.
        QTest::addRow("csv, one entry twice in the file")
            << "in.csv" << QByteArray("Title,Username,Password\nGitHub,bea,1\nMail,bea,2\nGitHub,bea,1\n")
            << QStringList{"imported 2 entries into the slots of ada: data_1, data_2",
                           "already present in data_1, not stored again: password \"GitHub\""}
            << QStringList{"imported 0 entries into the slots of ada",
                           "already present in data_1, not stored again: password \"GitHub\"",
                           "already present in data_2, not stored again: password \"Mail\"",
                           "already present in data_1, not stored again: password \"GitHub\""};
        // card_number 0042 is stored as 42 and pin_code 007 as 7. The second run still finds both
        // entries present, so the comparison uses the values as stored, not as the file writes
        // them.
        QTest::addRow("json, a number stored as one")
            << "in.json" << QByteArray(R"({"payment": [{"fe_name": "Visa", "card_number": "0042"}],
                              "address": [{"fe_name": "Home", "pin_code": "007", "city": "007"}]})")
            << QStringList{"imported 2 entries into the slots of ada: payment_options_1, address_box_1"}
            << QStringList{"imported 0 entries into the slots of ada",
                           "already present in payment_options_1, not stored again: payment \"Visa\"",
                           "already present in address_box_1, not stored again: address \"Home\""};
    }
    void importing_twice_stores_each_entry_once()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        write(file, content);
        const Run run = cli({"import", "ada", file});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        const QStringList out = lines(run.out);
        // The notes on numbers stored as numbers come between.
        QCOMPARE(out.constFirst(), first.constFirst());
        // The tail of the output must be the rest of first. For the CSV row first has two lines,
        // so the last output line is compared. For the JSON row first has one, and mid at the
        // list's size gives two empty lists.
        QCOMPARE(out.mid(out.size() - first.size() + 1), first.mid(1));
        // A snapshot of all three groups after the first run; the second run must leave each
        // exactly so.
        std::map<Group, QList<QStringList>> after;
        for (Group group : storage::all_groups)
            after[group] = vault("ada", group);
        // The JSON file holds no password entry, so data_1 stays as a new account has it.
        QCOMPARE(after[Group::password][0][1], file == "in.csv" ? "GitHub" : "empty");
        // data_3 stays empty in both rows, showing that the repeated GitHub line took no slot of
        // its own.
        QCOMPARE(after[Group::password][2][1], "empty");

        const Run again = cli({"import", "ada", file});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.err, "");
        QCOMPARE(lines(again.out), second);
        for (Group group : storage::all_groups)
            QCOMPARE(vault("ada", group), after[group]);
    }

    // Entries already present take no room: only the new ones are counted
    // against the empty slots.
    void entries_already_present_need_no_empty_slot()
    {
        // Slot k holds title Sk and password k, with the other fields empty, so a file line Sk,k
        // matches a stored entry exactly.
        for (int k = 1; k <= 46; ++k)
            save("ada", Group::password, k, {"S" + std::to_string(k), "", std::to_string(k), "", ""});
        const auto before = vault("ada", Group::password);
        // S1 and S46 are present; S2 with another password is a new entry.
        write("in.csv", "Title,Password\nS1,1\nN1,n\nS46,46\nS2,other\nN2,n\n");
        // Worked: 46 of 48 slots are named, so 2 are empty. Of the five entries, S1 and S46 are
        // present, leaving three new ones: N1, S2 with its other password, and N2. Three exceed
        // two, so the whole file is refused.
        const Run refused = cli({"import", "ada", "in.csv"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(
            lines(refused.err),
            QStringList{"vaultwell-cli import: in.csv holds 3 password entries but only 2 fit in the empty "
                        "password slots; nothing was imported (--partial imports what fits)"});
        QCOMPARE(vault("ada", Group::password), before);

        // Without N2 the two new entries fit exactly. They take data_47 and data_48 in file order,
        // and both present entries are reported with their slots.
        write("in.csv", "Title,Password\nS1,1\nN1,n\nS46,46\nS2,other\n");
        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out),
                 (QStringList{"imported 2 entries into the slots of ada: data_47, data_48",
                              "already present in data_1, not stored again: password \"S1\"",
                              "already present in data_46, not stored again: password \"S46\""}));
        const auto rows = vault("ada", Group::password);
        // The 46 named slots are unchanged, data_2 included: a matching title with another
        // password does not make an entry present.
        QCOMPARE(rows.mid(0, 46), before.mid(0, 46));
        QCOMPARE(rows[46], (QStringList{"data_47", "N1", "", "n", "", ""}));
        QCOMPARE(rows[47], (QStringList{"data_48", "S2", "", "other", "", ""}));
    }

    void names_that_look_empty_are_refused_and_nameless_ones_told()
    {
        // Stored, such an entry would sit in a slot the next import fills again.
        write("in.csv", "Title,Password,URL\nGood,1,\nempty-handed,2,\nEmpty,3,\nempty,4,\n");
        // Worked: empty-handed and empty start with lower-case empty and are named in the refusal.
        // Empty does not, and neither does Good, yet neither is stored, since one bad name refuses
        // the file.
        const auto before = vault("ada", Group::password);
        const Run refused = cli({"import", "ada", "in.csv"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(
            lines(refused.err),
            QStringList{"vaultwell-cli import: in.csv: named so that its slot would count as empty (a name "
                        "beginning with \"empty\"): password \"empty-handed\", password \"empty\"; nothing "
                        "was imported"});
        QCOMPARE(vault("ada", Group::password), before);

        // Empty with a capital is an ordinary name and goes to data_1. The second entry has no
        // title, and a URL with a space yields no host, so it is stored nameless in data_2 and a
        // note line says its slot button shows no text.
        write("in.csv", "Title,Password,URL\nEmpty,1,\n,2,not a url\n");
        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out),
                 (QStringList{"imported 2 entries into the slots of ada: data_1, data_2",
                              "data_2 \"\": the entry has no name, so its slot button shows no text"}));
        QCOMPARE(vault("ada", Group::password)[0], (QStringList{"data_1", "Empty", "", "1", "", ""}));
        QCOMPARE(vault("ada", Group::password)[1], (QStringList{"data_2", "", "", "2", "not a url", ""}));
    }

    // 46 named slots leave data_47 and data_48, and three entries do not fit. Without --partial
    // nothing is stored and the status is 1. With it the first two in file order are stored, N3 is
    // reported as left out, and the status is 3: done, and something found.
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
        QCOMPARE(partial.status, 3);
        QCOMPARE(lines(partial.out),
                 (QStringList{"imported 2 entries into the slots of ada: data_47, data_48",
                              "not imported, no empty slot left: password \"N3\""}));
        const auto rows = vault("ada", Group::password);
        QCOMPARE(rows[46], (QStringList{"data_47", "N1", "", "1", "", ""}));
        QCOMPARE(rows[47], (QStringList{"data_48", "N2", "", "2", "", ""}));
    }

    // card_number and pin_code take numbers, as the editor stores them. 0042 becomes 42 and 007
    // becomes 7, each with a note line, while 12 34 does not read as a number and stays text. The
    // city 007 stays as written, since city takes text.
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
        // The payment row's columns are val_no, the name, the card number, then four more fields,
        // which the JSON entry leaves as empty text.
        QCOMPARE(vault("ada", Group::payment)[0],
                 (QStringList{"payment_options_1", "Visa", "42", "", "", "", ""}));
        QCOMPARE(vault("ada", Group::payment)[1],
                 (QStringList{"payment_options_2", "Amex", "12 34", "", "", "", ""}));
        // The address row has val_no, the name and two address lines, then city, district, state
        // and pin_code last; only pin_code lost its leading zeros.
        QCOMPARE(vault("ada", Group::address)[0],
                 (QStringList{"address_box_1", "Home", "", "", "007", "", "", "7"}));
    }

    void export_then_import_gives_a_second_account_the_same_slots_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addRow("csv") << "csv";
        QTest::addRow("json") << "json";
    }

    // The values defeat a careless writer or reader. They include commas, quotes and a line break
    // in one field, a CRLF inside the notes, leading and trailing blanks and tabs, text beyond
    // ASCII, and a note starting with =. The slots lie far apart, so only contents must agree, not
    // positions.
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

        // The export goes to a file named for its format and must be owner-only; bob then imports
        // it with his own password, pw2.
        const Run out = cli({"export", "ada", "--format", format, "--output", "ada." + format});
        QCOMPARE(out.status, 0);
        QCOMPARE(mode_of("ada." + format), 0600);
        const Run in = cli({"import", "bob", "ada." + format, "--format", format}, "pw2\n");
        QCOMPARE(in.status, 0);

        const QList<QStringList> bobs_own{{"Bob's own", "b", "b", "", ""}};
        // bob's own entry keeps data_1, and ada's named entries follow in her slot order, since
        // the import fills bob's empty slots from data_2 on.
        QCOMPARE(named("bob", Group::password), bobs_own + named("ada", Group::password));
        // CSV carries password slots only, so after a CSV round trip bob's payment and address
        // groups stay empty; JSON carries all three groups.
        const bool all = format == "json";
        QCOMPARE(named("bob", Group::payment), all ? named("ada", Group::payment) : QList<QStringList>{});
        QCOMPARE(named("bob", Group::address), all ? named("ada", Group::address) : QList<QStringList>{});
        // Guards the comparisons above: ada really holds one named payment slot, so the JSON row
        // cannot pass by comparing two empty lists.
        QCOMPARE(named("ada", Group::payment).size(), 1);
    }

    // Only named slots are exported, so the slot named empty but filled, though it holds values,
    // must not appear in the file. Records end in CRLF, and a field holding a comma or a quote is
    // quoted, its quotes doubled.
    void export_writes_the_export_columns_owner_only()
    {
        save("ada", Group::password, 2, {"Mail", "ada", "pw, \"x\"", "https://m.example", ""});
        save("ada", Group::password, 5, {"empty but filled", "hidden", "hidden", "", ""});

        const Run run = cli({"export", "ada", "--output", "out.csv"});
        QCOMPARE(run.status, 0);
        QCOMPARE(read("out.csv"),
                 "Title,Username,Password,URL,Notes\r\nMail,ada,\"pw, \"\"x\"\"\",https://m.example,\r\n");
        QCOMPARE(mode_of("out.csv"), 0600);

        // A lone CR in a field is quoted, so a reader neither drops it nor takes it as a line end;
        // an empty field stays unquoted.
        save("ada", Group::password, 7, {"CR", "\r", "", "", "\r"});
        QCOMPARE(cli({"export", "ada", "--output", "cr.csv"}).status, 0);
        QCOMPARE(read("cr.csv"),
                 "Title,Username,Password,URL,Notes\r\nMail,ada,\"pw, \"\"x\"\"\",https://m.example,\r\n"
                 "CR,\"\r\",,,\"\r\"\r\n");
        // cr.csv takes out.csv's name, so the export to standard output below is compared with the
        // latest file, the CR slot included.
        QVERIFY(QFile::remove("out.csv"));
        QVERIFY(QFile::rename("cr.csv", "out.csv"));

        const Run to_stdout = cli({"export", "ada", "--output", "-"});
        QCOMPARE(to_stdout.status, 0);
        // --output - must write to standard output the same bytes a file export writes.
        QCOMPARE(to_stdout.out.toUtf8(), read("out.csv"));
    }

    // An existing file is refused with status 1 and left as it was. With --force it is replaced by
    // the header alone, since ada holds no named slot here, and the new file is owner-only again.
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

        // Without --output the command has nowhere to write: a usage error with status 2, one
        // line, and nothing on standard output.
        const Run nowhere = cli({"export", "ada"});
        QCOMPARE(nowhere.status, 2);
        QCOMPARE(lines(nowhere.err).size(), 1);
        QCOMPARE(nowhere.out, "");
    }

    // Each row gives the arguments, the bytes typed as the password, and text the single error
    // line must hold. Every row must fail and leave no trace in the database or the folder.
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
        // A trailing blank is part of the password, not trimmed away, so pw1 followed by a blank
        // is wrong.
        QTest::addRow("the password with a blank after it") << to_file << QByteArray("pw1 \n") << wrong;
        // Empty input is no password at all, which gets a message of its own, not the
        // wrong-password one.
        QTest::addRow("no password at all") << to_file << QByteArray() << "no password";
        // Account names match case-sensitively: Ada is not ada.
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
        // The database's bytes and the folder listing before the run. A failure must write no row,
        // no partial output file and no leftover of any kind.
        const QByteArray before = read("database.db");
        const QStringList entries = folder_entries();

        const Run run = cli(arguments, password);
        QVERIFY(run.status != 0);
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QCOMPARE(read("database.db"), before);
        QCOMPARE(folder_entries(), entries);
        // trimmed drops the line end typed with the password. An empty secret is skipped, since
        // every string contains the empty string.
        for (const QString& secret :
             {QString::fromUtf8(password.trimmed()), QString("vault-secret-9"), QString("new-secret-8")})
            if (!secret.isEmpty())
                QVERIFY2(!run.out.contains(secret) && !run.err.contains(secret), qPrintable(secret));
    }

    // Five commands on one account must each succeed without printing the account password. The
    // runs go in list order, so the import stores the entry that the later exports hold.
    void the_account_password_is_never_printed()
    {
        write("in.csv", "Title,Password\nNew,new-secret-8\n");
        const QList<QStringList> runs{{"import", "cy", "in.csv"},
                                      {"export", "cy", "--output", "out.json", "--format", "json"},
                                      {"export", "cy", "--output", "-", "--format", "csv"},
                                      {"check"},
                                      {"backup", "copy.db"}};
        // cy is made after the list of runs is built but before any run starts.
        test_support::add_account("cy", "account-pw-7");
        // In the check below, contains("-") matches only a list element that is exactly -, which
        // only the export to standard output has. The check, the backup and the JSON export to a
        // file print no value from the vault.
        for (const QStringList& arguments : runs) {
            const Run run = cli(arguments, "account-pw-7\n");
            QCOMPARE(run.status, 0);
            QVERIFY2(!run.out.contains("account-pw-7") && !run.err.contains("account-pw-7"),
                     qPrintable(run.err));
            // Only an export asked for on standard output shows what the vault holds.
            QCOMPARE(run.out.contains("new-secret-8"), arguments.contains("-"));
        }
    }

    // signal_number 0 means the password is typed and the export must finish. Otherwise a signal
    // arrives while the prompt waits, either from keys that the terminal turns into that signal
    // or, with no keys, by kill.
    void on_a_terminal_the_password_is_not_echoed_and_echo_comes_back_data()
    {
        QTest::addColumn<int>("signal_number"); // 0: the password is typed
        QTest::addColumn<QByteArray>("keys");   // typed to send the signal; none: sent by kill
        // The loop below adds one row per signal, tagged SIGRTMIN+n for the realtime ones and
        // otherwise with SIG and glibc's sigabbrev_np abbreviation. Names such as SIGSTKFLT and
        // SIGPWR tie these rows to Linux.
        QTest::addRow("typed") << 0 << QByteArray();
        QTest::addRow("interrupted with Ctrl-C") << SIGINT << QByteArray("\x03");
        // The byte 0x1c is Ctrl-\, which the terminal driver turns into SIGQUIT for the foreground
        // process, just as \x03 gives SIGINT.
        QTest::addRow("quit with Ctrl-\\") << SIGQUIT << QByteArray("\x1c");
        // Every signal that ends a process by default and can be caught.
        for (int number :
             {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,  SIGABRT,      SIGBUS,  SIGFPE,  SIGUSR1,
              SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,  SIGSTKFLT,    SIGXCPU, SIGXFSZ, SIGVTALRM,
              SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX})
            QTest::addRow("%s", qPrintable(number >= SIGRTMIN ? QString("SIGRTMIN+%1").arg(number - SIGRTMIN)
                                                              : QString("SIG") + sigabbrev_np(number)))
                << number << QByteArray();
    }

    // Echo must be on before the prompt, off while it waits, and on again however the command
    // ends. The export writes a file, so success shows in that file's existence.
    void on_a_terminal_the_password_is_not_echoed_and_echo_comes_back()
    {
        QFETCH(int, signal_number);
        QFETCH(QByteArray, keys);
        save("ada", Group::password, 1, {"Mail", "ada", "vault-pw", "", ""});
        Terminal_Run run({"export", "ada", "--output", "out.csv"});
        // Echo is on before the command asks, so the off state seen next is the command's own
        // doing.
        QVERIFY(run.echo_on());
        QVERIFY2(run.wait_for("Password for ada: ").endsWith("Password for ada: "), run.shown().constData());
        QVERIFY(!run.echo_on());
        if (signal_number == 0) {
            run.type("pw1\n");
            const int status = run.finish();
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QVERIFY(QFile::exists("out.csv"));
        } else {
            // Typed keys reach the process as a user's would, through the terminal driver; with no
            // keys the helper sends the signal by kill.
            if (keys.isEmpty())
                run.signal(signal_number);
            else
                run.type(keys);
            const int status = run.finish();
#ifdef __SANITIZE_ADDRESS__
            // The sanitizer reports a fault signal itself and exits with its own status.
            const bool reported =
                signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE;
#else
            const bool reported = false;
#endif
            // Otherwise the command must end by the very signal it received, after turning echo
            // back on. Whatever waits for it then sees the real cause, not an ordinary exit.
            if (reported)
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) != 0, qPrintable(QString::number(status)));
            else
                QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal_number,
                         qPrintable(QString::number(status)));
            // A command ended by a signal leaves no output file behind.
            QVERIFY(!QFile::exists("out.csv"));
        }
        // Echo is back on after every outcome, a fatal signal included.
        QVERIFY(run.echo_on());
        // pw1 must not appear anywhere on the terminal: with echo off, the typed password is never
        // shown back.
        QVERIFY2(!run.shown().contains("pw1"), run.shown().constData());
    }

    void a_stop_that_never_comes_back_keeps_the_password_hidden_data()
    {
        QTest::addColumn<int>("signal_number");
        QTest::addColumn<QByteArray>("keys"); // typed to send the signal; none: sent by kill
        // Ctrl-Z is typed as \x1a for the terminal driver to send SIGTSTP; the other rows send
        // their stop by kill. SIGTTIN and SIGTTOU are the stops that reading or writing from the
        // background would bring.
        QTest::addRow("Ctrl-Z") << SIGTSTP << QByteArray("\x1a");
        QTest::addRow("SIGTSTP") << SIGTSTP << QByteArray();
        QTest::addRow("SIGTTIN") << SIGTTIN << QByteArray();
        QTest::addRow("SIGTTOU") << SIGTTOU << QByteArray();
    }

    // The command leads a session of its own on the terminal, with no
    // job-control shell above it (as under ssh -t or xterm -e): the kernel
    // drops a stop that nobody could continue. Echo is off again at once, the
    // prompt asks anew, and the password typed then is read.
    void a_stop_that_never_comes_back_keeps_the_password_hidden()
    {
        QFETCH(int, signal_number);
        QFETCH(QByteArray, keys);
        Terminal_Run run({"export", "ada", "--output", "out.csv"});
        QVERIFY2(run.wait_for("Password for ada: ").endsWith("Password for ada: "), run.shown().constData());
        if (keys.isEmpty())
            run.signal(signal_number);
        else
            run.type(keys);
        // The second prompt follows a line end that the command writes, so it stands on a line of
        // its own after the interrupted one.
        QVERIFY2(run.wait_for("\nPassword for ada: ", 1).endsWith("\nPassword for ada: "),
                 run.shown().constData());
        // Checked right after the new prompt, so echo is off before any key of the password is
        // typed.
        QVERIFY(!run.echo_on());
        run.type("pw1\n");
        const int status = run.finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, run.shown().constData());
        QVERIFY(QFile::exists("out.csv"));
        QVERIFY(run.echo_on());
        QVERIFY2(!run.shown().contains("pw1"), run.shown().constData());
    }

    // --password-fd names the descriptor to read the password from. On the pseudo-terminal both 0
    // and 2 refer to it, and 2 is also open for reading, so either one must read the password
    // without echo.
    void a_password_descriptor_on_a_terminal_is_read_without_echo_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addRow("standard input") << "0";
        QTest::addRow("standard error, open for reading too") << "2";
    }

    void a_password_descriptor_on_a_terminal_is_read_without_echo()
    {
        QFETCH(QString, descriptor);
        save("ada", Group::password, 4, {"Mail", "u", "p", "", ""});
        Terminal_Run run({"list", "ada", "--password-fd", descriptor});
        QVERIFY2(run.wait_for("Password for ada: ").endsWith("Password for ada: "), run.shown().constData());
        QVERIFY(!run.echo_on());
        run.type("pw1\n");
        const int status = run.finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, run.shown().constData());
        // The listing reaches the terminal after the password, showing that the account opened
        // with it.
        QVERIFY2(run.shown().contains("data_4\tpassword\tMail"), run.shown().constData());
        QVERIFY(run.echo_on());
        QVERIFY2(!run.shown().contains("pw1"), run.shown().constData());
    }

    // A secret given by mistake is refused before the password is asked,
    // while it stands in the process's arguments, also with a slot given by
    // its name, whose group only the open account knows.
    void a_secret_in_the_arguments_is_refused_before_the_prompt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // The password field is named here by show's word, or by an import word in any case.
        // Either way it is refused while the secret is still in the argument list, before any
        // prompt.
        const QString never = "password is never taken from the command line, where other processes can read "
                              "it; use --prompt password or --generate password";
        QTest::addRow("a slot by name")
            << QStringList{"edit", "ada", "Mail", "--set", "password=hunter2"} << never;
        // Login_Password is an import name written in another case; it is refused even after a
        // harmless --set.
        QTest::addRow("by name, the import word")
            << QStringList{"edit", "ada", "Mail", "--set", "url=x", "--set", "Login_Password=hunter2"}
            << never;
        QTest::addRow("by id") << QStringList{"edit", "ada", "data_1", "--set", "password=hunter2"} << never;
        // An edit with nothing to change is refused at the same early point, before any password
        // is asked.
        QTest::addRow("by name, nothing to change")
            << QStringList{"edit", "ada", "Mail"}
            << "nothing to change; give --set FIELD=VALUE, --prompt FIELD or --generate [FIELD]";
        QTest::addRow("by name, --option alone")
            << QStringList{"edit", "ada", "Mail", "--set", "url=x", "--option", "2"}
            << "--option and --length go with --generate";
    }

    // No key is ever typed. The command must end with status 2 on its own, and the terminal must
    // show only the error line, which proves that no prompt was written.
    void a_secret_in_the_arguments_is_refused_before_the_prompt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        save("ada", Group::password, 1, {"Mail", "ada", "vault-pw", "", ""});
        const auto before = vault("ada", Group::password);
        Terminal_Run run(arguments);
        const int status = run.finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 2, run.shown().constData());
        // The pseudo-terminal turns the line end into CRLF, and the whole display must equal the
        // one error line.
        QCOMPARE(run.shown(), ("vaultwell-cli edit: " + error + "\r\n").toUtf8());
        QCOMPARE(vault("ada", Group::password), before);
    }

    // Every line the command reads has one bound, a value typed for edit
    // --prompt too: a longer line is one line of error, nothing is stored,
    // and endless input is read no further.
    void a_prompted_value_has_the_bound_of_every_line_data()
    {
        QTest::addColumn<QString>("command"); // run by bash; "$0" is vaultwell-cli
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // the start of the error line
        const QString edit = "\"$0\" edit ada data_1 --prompt notes";
        const QString too_long =
            "vaultwell-cli edit: the reference-2 line of standard input is longer than 64 KiB; "
            "it was not read further";
        // Worked: 65536 bytes of n followed by CRLF are within the bound, since the line end does
        // not count. One more byte, 65537, exceeds it, and nothing is stored.
        QTest::addRow("a line of 64 KiB") << edit << "pw1\n" + QByteArray(65536, 'n') + "\r\n" << 0 << "";
        QTest::addRow("a byte over 64 KiB") << edit << "pw1\n" + QByteArray(65537, 'n') + "\n"
                                            << 1 << too_long;
        // With the password taken from a file, standard input is the endless /dev/zero, whose one
        // line never ends; the command must stop at the bound.
        QTest::addRow("endless zeros, the password from a file")
            << edit + " --password-file pw.txt < /dev/zero" << QByteArray() << 1 << too_long;
        // Here the password line comes first through the pipe, and the endless zeros follow.
        QTest::addRow("endless zeros after the password")
            << "{ echo pw1; cat /dev/zero; } | " + edit << QByteArray() << 1 << too_long;
        // Input that ends after the password gives no value for the prompted field, which is an
        // error rather than an empty note.
        QTest::addRow("no value") << edit << QByteArray("pw1\n") << 1
                                  << "vaultwell-cli edit: no value for reference-2 on standard input";
    }

    void a_prompted_value_has_the_bound_of_every_line()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QString, error);
        save("ada", Group::password, 1, {"Mail", "ada", "vault-pw", "", "old notes"});
        // pw.txt is made owner-only because a password file that others may read is refused; only
        // the row that reads its password from a file uses it.
        write("pw.txt", "pw1\n");
        QCOMPARE(::chmod("pw.txt", 0600), 0);
        const auto before = vault("ada", Group::password);
        const Run run = shell(command, input);
        QCOMPARE(run.status, status);
        if (status == 0) {
            QCOMPARE(run.err, "");
            // Column 5 of the row is reference-2, the notes, which edit --prompt notes filled.
            QCOMPARE(vault("ada", Group::password)[0][5], QString(65536, 'n'));
        } else {
            QCOMPARE(lines(run.err).size(), 1);
            QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
            QCOMPARE(vault("ada", Group::password), before);
        }
        // The largest process this test waited for, endless input included,
        // stayed far below what reading it all would take.
        rusage usage = {};
        // RUSAGE_CHILDREN gives, in kilobytes on Linux, the largest resident size among all
        // children this test process has waited for so far, earlier tests included. 1024 * 1024
        // KiB is one GiB, far above a run that stops at 64 KiB, so a command that kept its endless
        // input in memory would cross it.
        QCOMPARE(::getrusage(RUSAGE_CHILDREN, &usage), 0);
        QVERIFY2(usage.ru_maxrss < 1024 * 1024, qPrintable(QString::number(usage.ru_maxrss)));
        qInfo("the largest process waited for: %ld KiB", usage.ru_maxrss);
    }

    // damage is SQL run on the good file, its statements split at each semicolon followed by a
    // blank, or garbage or empty to replace the file. Problems go to standard output with a
    // closing count and status 3. A file that cannot be read at all gives status 1 and a line on
    // standard error.
    void check_reports_every_problem_data()
    {
        QTest::addColumn<QString>("damage"); // SQL run on the good file; "garbage" or "empty" replace it
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("error");

        QTest::addRow("a good file") << "" << 0 << QStringList{"database.db: no problems found"} << "";
        // One missing vault table is one problem, reported with the account it belongs to.
        QTest::addRow("a missing vault table")
            << "DROP TABLE bob_payment" << 3
            << QStringList{"account bob: bob_payment is missing", "database.db: 1 problem found"} << "";
        QTest::addRow("a stray table")
            << "CREATE TABLE \"gone_password\" (x)" << 3
            << QStringList{"gone_password belongs to no account", "database.db: 1 problem found"} << "";
        // Deleting address_box_4 leaves three of the four rows an address table must have.
        QTest::addRow("a vault table a row short")
            << "DELETE FROM ada_address WHERE val_no = 'address_box_4'" << 3
            << QStringList{"account ada: ada_address has 3 rows instead of 4", "database.db: 1 problem found"}
            << "";
        // The table is rebuilt with every column declared text but with the same names and data,
        // so only the declared types can differ from what check expects.
        QTest::addRow("a vault column of another type")
            << "ALTER TABLE ada_payment RENAME TO old; CREATE TABLE ada_payment (val_no text, fe_name text, "
               "card_number text, name_on_card text, expiry_date text, username text, password text); "
               "INSERT INTO ada_payment SELECT * FROM old; DROP TABLE old"
            << 3
            << QStringList{"account ada: ada_payment does not have the columns it should, with their types, "
                           "in "
                           "their order",
                           "database.db: 1 problem found"}
            << "";
        // copy_ tables are templates whose value columns must stay as they were made; a value in
        // any of their columns is a problem.
        QTest::addRow("a template row changed")
            << "UPDATE copy_address SET city = 'x' WHERE val_no = 'address_box_2'" << 3
            << QStringList{"copy_address row 2 holds a value in city", "database.db: 1 problem found"} << "";
        // line_1 set to empty text still counts as holding a value, so a template's value columns
        // must hold NULL, not merely nothing visible.
        QTest::addRow("a changed line_1, the first value column of a template")
            << "UPDATE copy_address SET line_1 = '' WHERE val_no = 'address_box_4'" << 3
            << QStringList{"copy_address row 4 holds a value in line_1", "database.db: 1 problem found"}
            << "";
        QTest::addRow("a changed pin_code, the last value column of a template")
            << "UPDATE copy_address SET pin_code = 7 WHERE val_no = 'address_box_1'" << 3
            << QStringList{"copy_address row 1 holds a value in pin_code", "database.db: 1 problem found"}
            << "";
        // Reading either view would never end: only the schema is looked at.
        QTest::addRow("a template as an endless view")
            << "DROP TABLE copy_password; CREATE VIEW copy_password (val_no, fe_name, username, password, "
               "ref_1, ref_2) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
               "SELECT 'data_' || n, 'empty', NULL, NULL, NULL, NULL FROM r"
            << 3 << QStringList{"copy_password is a view, not a table", "database.db: 1 problem found"} << "";
        // With users_data a view, check knows no account, so each of the six vault tables belongs
        // to none: 1 + 6 = 7 problems.
        QTest::addRow("users_data as an endless view")
            << "DROP TABLE users_data; CREATE VIEW users_data (username, password, first_name, last_name, "
               "question_1, answer_1, question_2, answer_2) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
               "SELECT n + 1 FROM r) SELECT 'u' || n, '', '', '', '', '', '', '' FROM r"
            << 3 << QStringList{"users_data is a view, not a table",  "ada_password belongs to no account",
                                "ada_payment belongs to no account",  "ada_address belongs to no account",
                                "bob_password belongs to no account", "bob_payment belongs to no account",
                                "bob_address belongs to no account",  "database.db: 7 problems found"}
            << "";
        // A vault table replaced by a view is reported as such, with its account.
        QTest::addRow("a vault table as a view")
            << "DROP TABLE bob_address; CREATE VIEW bob_address AS SELECT * FROM copy_address" << 3
            << QStringList{"account bob: bob_address is a view, not a table", "database.db: 1 problem found"}
            << "";
        // The trigger body ends in ;END; with no blank after the first semicolon, so the split at
        // a semicolon and a blank keeps CREATE TRIGGER in one statement.
        QTest::addRow("a trigger and a view of no account")
            << "CREATE TRIGGER watch AFTER UPDATE ON ada_password BEGIN DELETE FROM bob_password;END; "
               "CREATE VIEW peek AS SELECT password FROM ada_password"
            << 3
            << QStringList{"trigger watch is not part of a Vaultwell database",
                           "view peek is not part of a Vaultwell database", "database.db: 2 problems found"}
            << "";
        // Names from the file reach the terminal with their control characters
        // written out, and each problem stays on one line.
        QTest::addRow("table names holding terminal controls")
            << QString::fromUtf8("CREATE TABLE \"\x1b[2J\x1b[8mhidden\" (x); CREATE TABLE \"\xc2\x9b"
                                 "2Jc1\" (x); CREATE TABLE \"two\nlines\x7f\" (x)")
            << 3
            << QStringList{"\\x1b[2J\\x1b[8mhidden belongs to no account",
                           "\\u009b2Jc1 belongs to no account", "two\\x0alines\\x7f belongs to no account",
                           "database.db: 3 problems found"}
            << "";
        // 4096 bytes of x are no database file, which gives status 1 with nothing on standard
        // output.
        QTest::addRow("garbage bytes")
            << "garbage" << 1 << QStringList{} << "database.db: file is not a database";
        // A zero-length file opens as an empty database. Every required table is missing and no
        // account can be listed, so users_data and the three templates make 4 problems.
        QTest::addRow("an empty file")
            << "empty" << 3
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
            // The damage goes into the work folder's database, which init made with both accounts;
            // each statement runs on its own.
            Connection db;
            for (const QString& statement : damage.split("; "))
                db.exec(statement.toStdString());
        }
        // Taken after the damage, so the check itself must change neither the file nor the folder,
        // not even by a journal it leaves behind.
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

    // A folder without database.db is an error with status 1, and check must not make a database
    // there; the long line tells the user every way out.
    void check_takes_the_folder_and_creates_nothing()
    {
        QDir().mkdir("other");
        const Run run = cli({"check", "--folder", "other"});
        QCOMPARE(run.status, 1);
        QCOMPARE(
            lines(run.err),
            QStringList{"vaultwell-cli check: other/database.db does not exist (the folder given with "
                        "--folder); choose another folder with --folder DIR or VAULTWELL_HOME, or make a "
                        "vault: vaultwell-provision DIR makes DIR/database.db, and vaultwell-start makes the "
                        "launcher's and starts Vaultwell"});
        QVERIFY(QDir("other").isEmpty());
        // The same command given the test's own folder, by full path, passes.
        QCOMPARE(cli({"check", "--folder", folder->path()}).status, 0);
    }

    // The copy must be owner-only, hold the same rows, and pass check once placed in a folder as
    // database.db.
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
        // Besides the test's own copy and copy.db, only database.db and resources remain, so the
        // backup left no temporary file.
        QCOMPARE(folder_entries(), (QStringList{"copy", "copy.db", "database.db", "resources"}));
    }

    // An existing destination is left unchanged without --force, with status 1. With --force it is
    // replaced by a full, owner-only copy.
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

    // A copy written over the very file it reads would destroy the vault. The refusal must
    // recognise that file by another path too, and export is held to the same rule.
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
        // The destination is the argument just before --force: database.db, or ./database.db.
        const QString destination = arguments[arguments.indexOf("--force") - 1];
        QCOMPARE(lines(run.err), QStringList{"vaultwell-cli " + arguments[0] + ": " + destination +
                                             " is the database itself; it was left unchanged"});
        QCOMPARE(read("database.db"), before);
        QCOMPARE(folder_entries(), entries);
    }

    // writer's transaction stays open while the backup runs, so the copy must show the committed
    // name and not the change made inside the transaction.
    void backup_copies_the_committed_state_while_another_connection_writes()
    {
        save("ada", Group::password, 1, {"Committed", "", "", "", ""});
        Connection writer;
        Transaction transaction(writer);
        save_slot(writer, "ada", Group::password, "data_1", {"Uncommitted", "", "", "", ""});
        // Confirms that the change is still uncommitted when the command starts.
        QVERIFY(writer.in_transaction());

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 0);
        QCOMPARE(vault("ada", Group::password, "copy.db")[0][1], "Committed");
    }

    // BEGIN EXCLUSIVE followed by a write keeps every other connection from reading. The backup
    // cannot copy, and must say so in one line and make no destination file.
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
        // The child works through its own connection and never returns into the test framework.
        if (writer == 0) {
            Connection db;
            // A one-page cache leaves almost no room for changed pages in memory, so they must be
            // written to the file long before any commit.
            db.exec("PRAGMA cache_size = 1");
            Transaction transaction(db);
            db.exec("CREATE TABLE bulk (x)");
            // 2000 rows of 500 bytes, about a megabyte, far more than a one-page cache holds.
            for (int i = 0; i < 2000; ++i)
                db.exec("INSERT INTO bulk VALUES (?)", {std::string_view(std::string(500, 'x'))});
            save_slot(db, "ada", Group::password, "data_1", {"Torn", "", "", "", ""});
            // _exit ends the child at once without running destructors, so the Transaction neither
            // commits nor rolls back and the journal stays beside the database.
            _exit(0);
        }
        QVERIFY(writer > 0);
        int status = 0;
        // The parent waits for the child, so the journal is in place before any command runs.
        QCOMPARE(waitpid(writer, &status, 0), writer);
        QVERIFY(QFile::exists("database.db-journal"));

        const Run check = cli({"check"});
        // check reports the journal with status 1 and explains it, but leaves it where it is,
        // since check changes nothing.
        QCOMPARE(check.status, 1);
        QVERIFY2(check.err.contains("database.db-journal is rolled back when"), qPrintable(check.err));
        QVERIFY(QFile::exists("database.db-journal"));

        // The backup gives the committed name, without the unfinished change, and afterwards check
        // finds nothing wrong with the database.
        QCOMPARE(cli({"backup", "copy.db"}).status, 0);
        QCOMPARE(vault("ada", Group::password, "copy.db")[0][1], "Committed");
        QCOMPARE(cli({"check"}).out, "database.db: no problems found\n");
    }

    // Driver runs the program on this same folder. After the login, the fill of data_1 and a save,
    // the program is held while its success box shows.
    void backup_while_the_program_shows_its_success_box()
    {
        Driver program(folder->path());
        QVERIFY(program.started());
        program.run({"login", "ada", "pw1"});
        program.run({"open", "data_1"});
        program.run({"fill", "Typed", "u", "p", "r1", "r2"});
        program.run({"pause", "box:Success"});
        // The save stops at the pause and reports being paused at the success box.
        QCOMPARE(program.run({"save"}).constLast(), "paused\tbox:Success");

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 0);
        // The copy taken during the pause holds no entry in data_1 and passes check, so the
        // program's pending save is not in the copy.
        QCOMPARE(vault("ada", Group::password, "copy.db"), password_table_with({}));
        QDir().mkdir("copy");
        QVERIFY(QFile::copy("copy.db", "copy/database.db"));
        QCOMPARE(cli({"check", "--folder", "copy"}).out, "copy/database.db: no problems found\n");

        // Once resumed and quit with status 0, the program has written its entry into the
        // database.
        program.resume();
        QCOMPARE(program.quit(), 0);
        QCOMPARE(vault("ada", Group::password)[0], (QStringList{"data_1", "Typed", "u", "p", "r1", "r2"}));
    }

    // Each row gives extra arguments and the option and length the password must have. With no
    // arguments these are option 5 and length 20, and the last row tests the NAME=VALUE form.
    void generate_draws_from_the_generators_alphabets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("length");
        QTest::addRow("defaults") << QStringList{} << 5 << 20;
        QTest::addRow("option 1, shortest") << QStringList{"--option", "1", "--length", "5"} << 1 << 5;
        QTest::addRow("option 2, longest") << QStringList{"--option", "2", "--length", "500"} << 2 << 500;
        QTest::addRow("option 3") << QStringList{"--option", "3", "--length", "300"} << 3 << 300;
        QTest::addRow("option 4, length first")
            << QStringList{"--length", "300", "--option", "4"} << 4 << 300;
        QTest::addRow("option 5 given") << QStringList{"--option=5", "--length=499"} << 5 << 499;
    }

    void generate_draws_from_the_generators_alphabets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, option);
        QFETCH(int, length);
        // With no database present, generate must still work and must not create one.
        QVERIFY(QFile::remove("database.db"));
        // Empty input: generate asks for no password.
        const Run run = cli(QStringList{"generate"} + arguments, "");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        QVERIFY(run.out.endsWith('\n'));
        // chopped(1) drops the line end, leaving only the password's characters to count.
        const QString password = run.out.chopped(1);
        QCOMPARE(password.size(), length);
        // expected_alphabet is the tests' own statement of each option's characters; every
        // character drawn must be among them.
        const QString alphabet = test_support::expected_alphabet(option);
        for (QChar c : password)
            QVERIFY2(alphabet.contains(c), qPrintable(password));
        QVERIFY(!QFile::exists("database.db"));
    }

    void generate_uses_the_whole_alphabet_data()
    {
        QTest::addColumn<int>("option");
        for (int option = 1; option <= 5; ++option)
            QTest::addRow("option %d", option) << option;
    }

    // 2000 characters miss one of 94 with a chance below 1 in 10^7: a smaller
    // alphabet than the option's shows here.
    void generate_uses_the_whole_alphabet()
    {
        QFETCH(int, option);
        QString seen;
        // Four runs of 500 characters give the 2000 that the comment above counts on.
        for (int i = 0; i < 4; ++i)
            seen += cli({"generate", "--option", QString::number(option), "--length", "500"}).out.trimmed();
        QCOMPARE(seen.size(), 2000);
        QString distinct = test_support::sorted(seen);
        // After sorting, unique keeps one of each character, so the result equals the sorted
        // alphabet only if no character is missing and none is foreign.
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        QCOMPARE(distinct, test_support::sorted(test_support::expected_alphabet(option)));
    }

    // Every bad value is a usage error that quotes the value back in full, so the message shows
    // exactly what was refused.
    void generate_refuses_other_arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        const QString length = "vaultwell-cli generate: --length takes a whole number from 5 to 500, not ";
        const QString option = "vaultwell-cli generate: --option takes a whole number from 1 to 5, not ";
        QTest::addRow("too short") << QStringList{"--length", "4"} << length + "4";
        QTest::addRow("too long") << QStringList{"--length", "501"} << length + "501";
        QTest::addRow("negative") << QStringList{"--length=-5"} << length + "-5";
        QTest::addRow("not whole") << QStringList{"--length", "5.5"} << length + "5.5";
        // A leading blank is refused, not trimmed.
        QTest::addRow("with a blank") << QStringList{"--length", " 20"} << length + " 20";
        // A number beyond any integer type is refused, not wrapped around.
        QTest::addRow("huge") << QStringList{"--length", "99999999999999999999"}
                              << length + "99999999999999999999";
        // An empty value leaves the message ending just after "not ".
        QTest::addRow("empty") << QStringList{"--length="} << length;
        QTest::addRow("option 0") << QStringList{"--option", "0"} << option + "0";
        QTest::addRow("option 6") << QStringList{"--option", "6"} << option + "6";
        QTest::addRow("option by name") << QStringList{"--option", "strong"} << option + "strong";
        // --option as the last argument lacks its value.
        QTest::addRow("no value") << QStringList{"--option"}
                                  << "vaultwell-cli generate: --option needs its value N";
        QTest::addRow("an argument") << QStringList{"20"}
                                     << "vaultwell-cli generate: generate takes no arguments";
        // generate reads no database, so --folder has no meaning for it.
        QTest::addRow("no folder") << QStringList{"--folder", "."}
                                   << "vaultwell-cli generate: generate takes no --folder";
    }

    void generate_refuses_other_arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // Each mistake must give status 2, nothing on standard output and one error line.
        const Run run = cli(QStringList{"generate"} + arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, "");
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
    }

    // Named slots of all groups are listed in slot order as id, group and name, separated by tabs.
    // An empty slot is left out whatever it holds, and nothing but the name is printed.
    void list_shows_named_slots_in_slot_order_and_all_with_all()
    {
        save("ada", Group::password, 7, {"Mail", "ada@mail", "mail-secret-1", "r1", "r2"});
        // A name holding a tab and an escape is printed in $'...' quoting, as \t and \033, so it
        // can neither split the columns nor reach the terminal raw.
        save("ada", Group::password, 2, {"Bank\ttab\x1b[31m", "u", "bank-secret-2", "", ""});
        save("ada", Group::password, 3, {"empty box", "u", "hidden-secret-3", "", ""});
        // A slot with an empty name counts as named, so it is listed with an empty third column.
        save("ada", Group::password, 4, {"", "u", "nameless-secret-4", "", ""});
        save("ada", Group::payment, 5, {"Visa", "4111", "Ada", "12/30", "u", "card-secret-5"});
        save("ada", Group::address, 1, {"Home", "1 Road", "", "Town", "", "", "007"});
        save("bob", Group::password, 1, {"Bob's", "", "", "", ""});

        const Run named = cli({"list", "ada"});
        QCOMPARE(named.status, 0);
        QCOMPARE(named.err, "");
        QCOMPARE(lines(named.out),
                 (QStringList{"data_2\tpassword\t$'Bank\\ttab\\033[31m'", "data_4\tpassword\t",
                              "data_7\tpassword\tMail", "payment_options_5\tpayment\tVisa",
                              "address_box_1\taddress\tHome"}));

        const Run all = cli({"list", "ada", "--all"});
        QCOMPARE(all.status, 0);
        const QStringList rows = lines(all.out);
        // --all lists every slot: 48 password, 5 payment and 4 address slots make 57 rows, with
        // the empty slots under their names.
        QCOMPARE(rows.size(), 57);
        QCOMPARE(rows[0], "data_1\tpassword\tempty");
        QCOMPARE(rows[2], "data_3\tpassword\tempty box");
        QCOMPARE(rows[47], "data_48\tpassword\tempty");
        // Indexes 48 to 52 hold payment_options_1 to payment_options_5, so row 52 is the fifth
        // payment slot.
        QCOMPARE(rows[52], "payment_options_5\tpayment\tVisa");
        QCOMPARE(rows[56], "address_box_4\taddress\tempty");
        for (const Run& run : {named, all})
            QVERIFY2(!run.out.contains("secret") && !run.out.contains("ada@mail"), qPrintable(run.out));
    }

    // Rows for each field of each group by its column name, then the words users know for the
    // fields, then lookups of a slot by name. Every row must print the value alone, followed by a
    // line end.
    void show_field_prints_each_field_alone_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        const QStringList password_fields{"fe_name", "username", "password", "ref_1", "ref_2"};
        const QStringList password_values{"Mail", "ada@mail", "p\\w \"1\"", "https://mail.example", "note"};
        const QStringList payment_fields{"fe_name",     "card_number", "name_on_card",
                                         "expiry_date", "username",    "password"};
        const QStringList payment_values{"Visa", "4111 1111", "Ada L", "12/30", "card-user", "card-pw"};
        const QStringList address_fields{"fe_name",  "line_1", "line_2",  "city",
                                         "district", "state",  "pin_code"};
        // pin_code is saved as 007 below but shows as 7, since it is stored as a number.
        const QStringList address_values{"Home", "1 Road", "", "Town", "Shire", "State", "7"};
        for (int i = 0; i < password_fields.size(); ++i)
            QTest::addRow("data_3 %s", qPrintable(password_fields[i]))
                << "data_3" << password_fields[i] << password_values[i];
        for (int i = 0; i < payment_fields.size(); ++i)
            QTest::addRow("payment_options_2 %s", qPrintable(payment_fields[i]))
                << "payment_options_2" << payment_fields[i] << payment_values[i];
        for (int i = 0; i < address_fields.size(); ++i)
            QTest::addRow("address_box_4 %s", qPrintable(address_fields[i]))
                << "address_box_4" << address_fields[i] << address_values[i];
        // In a pipe the value is the data, exactly as stored.
        QTest::addRow("control bytes, exactly as stored") << "data_5"
                                                          << "ref_1"
                                                          << "a\x1b]0;x\x07\\x07b\n\tc";
        // The words users know: editor labels, import names, in any case.
        const QList<QPair<QString, QString>> words{{"feature-name", "Mail"},
                                                   {"title", "Mail"},
                                                   {"name", "Mail"},
                                                   {"Reference-1", "https://mail.example"},
                                                   {"url", "https://mail.example"},
                                                   {"notes", "note"},
                                                   {"reference-2", "note"},
                                                   {"PASSWORD", "p\\w \"1\""},
                                                   {"login_uri", "https://mail.example"}};
        // Each word is another way to name a field: the editor's label, an import name, or either
        // one in another case.
        for (const auto& [word, value] : words)
            QTest::addRow("data_3 as %s", qPrintable(word)) << "data_3" << word << value;
        const QList<QPair<QString, QString>> payment{{"card-number", "4111 1111"},
                                                     {"name-on-card", "Ada L"},
                                                     {"expiry-date", "12/30"},
                                                     {"title", "Visa"}};
        for (const auto& [word, value] : payment)
            QTest::addRow("payment_options_2 as %s", qPrintable(word))
                << "payment_options_2" << word << value;
        const QList<QPair<QString, QString>> address{{"address-line-1", "1 Road"}, {"address-line-2", ""},
                                                     {"town-city", "Town"},        {"district", "Shire"},
                                                     {"state", "State"},           {"pin-code", "7"}};
        for (const auto& [word, value] : address)
            QTest::addRow("address_box_4 as %s", qPrintable(word)) << "address_box_4" << word << value;
        // By name, in any case; a slot named like an id is found by the id.
        QTest::addRow("by name") << "Mail"
                                 << "password"
                                 << "p\\w \"1\"";
        // Names match without regard to case.
        QTest::addRow("by name in another case") << "mAIL"
                                                 << "username"
                                                 << "ada@mail";
        // A name is looked up in every group, so visa finds the payment slot.
        QTest::addRow("a name in another group") << "visa"
                                                 << "card-number"
                                                 << "4111 1111";
        // data_5 is the id of the slot named Odd and also the name of data_9; the id wins.
        QTest::addRow("an id before a name") << "data_5"
                                             << "feature-name"
                                             << "Odd";
        // data_8 is the name of slot 10 but also an id, and the id's slot, still named empty, is
        // the one shown.
        QTest::addRow("a slot named like another's id") << "data_8"
                                                        << "feature-name"
                                                        << "empty";
        // data_6 is named empty box, so its fields show blank although it holds a username and a
        // password; the name itself is still shown, as the next row checks.
        QTest::addRow("an empty slot shows its fields blank") << "data_6"
                                                              << "password"
                                                              << "";
        QTest::addRow("an empty slot keeps its name") << "data_6"
                                                      << "fe_name"
                                                      << "empty box";
    }

    void show_field_prints_each_field_alone()
    {
        QFETCH(QString, slot);
        QFETCH(QString, field);
        QFETCH(QString, value);
        save("ada", Group::password, 3, {"Mail", "ada@mail", "p\\w \"1\"", "https://mail.example", "note"});
        save("ada", Group::payment, 2, {"Visa", "4111 1111", "Ada L", "12/30", "card-user", "card-pw"});
        save("ada", Group::address, 4, {"Home", "1 Road", "", "Town", "Shire", "State", "007"});
        // Slot 5's reference-1 holds an escape, a BEL, a literal backslash sequence, a line break
        // and a tab, all of which a pipe must receive unchanged.
        save("ada", Group::password, 5, {"Odd", "", "", "a\x1b]0;x\x07\\x07b\n\tc", ""});
        save("ada", Group::password, 9, {"data_5", "", "", "", ""});
        save("ada", Group::password, 10, {"data_8", "", "", "", ""});
        save("ada", Group::password, 6, {"empty box", "left", "left-over", "", ""});
        const Run run = cli({"show", "ada", slot, "--field", field});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        QCOMPARE(run.out, value + "\n");
    }

    // Password fields show eight stars, whatever their length, unless --show-password is given.
    // The other fields show as stored, and an address slot has no password field to hide.
    void show_masks_password_fields_unless_asked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("password slot")
            << QStringList{"show", "ada", "data_3"}
            << QStringList{"feature-name: Mail", "username: ada@mail", "password: ********",
                           "reference-1: https://mail.example", "reference-2: "};
        QTest::addRow("password slot, --show-password")
            << QStringList{"show", "ada", "data_3", "--show-password"}
            << QStringList{"feature-name: Mail", "username: ada@mail", "password: mail-secret-1",
                           "reference-1: https://mail.example", "reference-2: "};
        QTest::addRow("payment slot")
            << QStringList{"show", "ada", "payment_options_2"}
            << QStringList{"feature-name: Visa", "card-number: 4111 1111", "name-on-card: Ada L",
                           "expiry-date: 12/30", "username: card-user",    "password: ********"};
        QTest::addRow("address slot") << QStringList{"show", "ada", "address_box_4"}
                                      << QStringList{"feature-name: Home", "address-line-1: 1 Road",
                                                     "address-line-2: ",   "town-city: Town",
                                                     "district: ",         "state: ",
                                                     "pin-code: 7"};
        // An empty slot shows its name and blank fields, even with --show-password.
        QTest::addRow("an empty slot")
            << QStringList{"show", "ada", "data_1", "--show-password"}
            << QStringList{"feature-name: empty",
                           "username: ", "password: ", "reference-1: ", "reference-2: "};
    }

    void show_masks_password_fields_unless_asked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, shown);
        save("ada", Group::password, 3, {"Mail", "ada@mail", "mail-secret-1", "https://mail.example", ""});
        save("ada", Group::payment, 2, {"Visa", "4111 1111", "Ada L", "12/30", "card-user", "card-secret-2"});
        save("ada", Group::address, 4, {"Home", "1 Road", "", "Town", "", "", "007"});
        const Run run = cli(arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        QCOMPARE(run.out, shown.join('\n') + '\n');
    }

    // What show prints is what --field takes: every word of its lines and of
    // its JSON keys names the field whose value it shows, in each group.
    void show_prints_the_words_field_takes_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("values");
        // One slot of each group with every field filled, and each value distinct, so each word
        // can be matched to its own value.
        QTest::addRow("password") << "data_3"
                                  << QStringList{"Mail", "ada@mail", "mail-pw", "https://mail.example",
                                                 "note"};
        QTest::addRow("payment") << "payment_options_2" << QStringList{"Visa",  "4111 1111", "Ada L",
                                                                       "12/30", "card-user", "card-pw"};
        QTest::addRow("address") << "address_box_4"
                                 << QStringList{"Home", "1 Road", "Flat 2", "Town", "Shire", "State", "7"};
    }

    void show_prints_the_words_field_takes()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, values);
        // The group follows from the id's prefix: data_ means password, payment_ means payment,
        // and anything else means address.
        const Group group = slot.startsWith("data_")      ? Group::password
                            : slot.startsWith("payment_") ? Group::payment
                                                          : Group::address;
        std::vector<std::string> stored;
        for (const QString& value : values)
            stored.push_back(value.toStdString());
        // The slot number is the text after the last underscore: payment_options_2 gives 2.
        save("ada", group, slot.section('_', -1).toInt(), stored);

        const Run shown = cli({"show", "ada", slot, "--show-password"});
        QCOMPARE(shown.status, 0);
        const QStringList rows = lines(shown.out);
        QCOMPARE(rows.size(), values.size());
        QStringList words;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Splitting at the first ": " keeps a value that holds a colon whole; a colon at
            // position 0, or none at all, fails.
            const qsizetype colon = rows[i].indexOf(": ");
            QVERIFY2(colon > 0, qPrintable(rows[i]));
            words.push_back(rows[i].left(colon));
            QCOMPARE(rows[i].mid(colon + 2), values[i]);
        }
        for (qsizetype i = 0; i < words.size(); ++i) {
            const Run field = cli({"show", "ada", slot, "--field", words[i]});
            QVERIFY2(field.status == 0, qPrintable(words[i] + ": " + field.err));
            QCOMPARE(field.out, values[i] + "\n");
        }
        // The words a mistake lists, which completion offers too, and no column names.
        const Run unknown = cli({"show", "ada", slot, "--field", "nonsense"});
        QCOMPARE(unknown.status, 2);
        // An unknown field's error lists the same words as show prints, in the same order, and no
        // column names.
        QCOMPARE(unknown.err.trimmed().section("; its fields are ", 1), words.join(", "));
        const Run json = cli({"show", "ada", slot, "--json", "--show-password"});
        QCOMPARE(json.status, 0);
        const QJsonObject fields =
            QJsonDocument::fromJson(json.out.toUtf8()).object().value("fields").toObject();
        QStringList keys = fields.keys();
        QStringList sorted_words = words;
        // The JSON keys need not come in the order of show's lines, so both lists are sorted
        // before they are compared.
        keys.sort();
        sorted_words.sort();
        QCOMPARE(keys, sorted_words);
        for (qsizetype i = 0; i < words.size(); ++i)
            QCOMPARE(fields.value(words[i]).toString(), values[i]);
    }

    // Each row gives the arguments, the password typed (empty where none must be asked), the exit
    // status and the start of the single error line. The database must stay byte for byte as it
    // was.
    void show_and_list_refuse_mistakes_and_wrong_passwords_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // A slot that is no id is a name, looked up once the account is open.
        QTest::addRow("unknown slot")
            << QStringList{"show", "ada", "data_49"} << QByteArray("pw1\n") << 2
            << "vaultwell-cli show: unknown slot data_49: no slot of ada has that id or "
               "name; the slots are data_1 to data_48, payment_options_1 to "
               "payment_options_5, address_box_1 to address_box_4";
        // Ids are case-sensitive. Data_1 is no id, so it is tried as a name once the account is
        // open, and no slot has that name.
        QTest::addRow("slot id in another case")
            << QStringList{"show", "ada", "Data_1"} << QByteArray("pw1\n") << 2
            << "vaultwell-cli show: unknown slot Data_1: no slot of ada has that id or name;";
        // A mistake in the command line is told before the password is asked, so these give none.
        QTest::addRow("unknown field")
            << QStringList{"show", "ada", "data_1", "--field", "card_number"} << QByteArray() << 2
            << "vaultwell-cli show: unknown field card_number of data_1, a password slot; its fields are "
               "feature-name, username, password, reference-1, reference-2";
        // password is a field of two groups but not of address, so it is refused for an address
        // slot.
        QTest::addRow("unknown field of an address")
            << QStringList{"show", "ada", "address_box_1", "--field", "password"} << QByteArray() << 2
            << "vaultwell-cli show: unknown field password of address_box_1, an address slot; its fields are "
               "feature-name, address-line-1, address-line-2, town-city, district, state, pin-code";
        // url is an import name of the password group only.
        QTest::addRow("an import name of another group")
            << QStringList{"show", "ada", "payment_options_1", "--field", "url"} << QByteArray() << 2
            << "vaultwell-cli show: unknown field url of payment_options_1, a payment slot; its fields are "
               "feature-name, card-number, name-on-card, expiry-date, username, password";
        QTest::addRow("--field with --json")
            << QStringList{"show", "ada", "data_1", "--field", "password", "--json"} << QByteArray() << 2
            << "vaultwell-cli show: --field prints one value alone; it takes no --json";
        QTest::addRow("show, wrong password")
            << QStringList{"show", "ada", "data_1", "--show-password"} << QByteArray("pw2\n") << 1
            << "vaultwell-cli show: wrong password for ada";
        QTest::addRow("show --field, wrong password")
            << QStringList{"show", "ada", "data_1", "--field", "password"} << QByteArray("Pw1\n") << 1
            << "vaultwell-cli show: wrong password for ada";
        // A bare line end is an empty password, which is wrong rather than missing.
        QTest::addRow("list, wrong password") << QStringList{"list", "ada", "--all"} << QByteArray("\n") << 1
                                              << "vaultwell-cli list: wrong password for ada";
        QTest::addRow("list, no such account") << QStringList{"list", "cy"} << QByteArray("pw1\n") << 1
                                               << "vaultwell-cli list: no account is named cy";
        // Empty input gives no password at all, which has a message of its own.
        QTest::addRow("list, no password")
            << QStringList{"list", "ada"} << QByteArray() << 1 << "vaultwell-cli list: no password was given";
        QTest::addRow("report, wrong password") << QStringList{"report", "ada"} << QByteArray("pw2\n") << 1
                                                << "vaultwell-cli report: wrong password for ada";
    }

    void show_and_list_refuse_mistakes_and_wrong_passwords()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, password);
        QFETCH(int, status);
        QFETCH(QString, error);
        save("ada", Group::password, 1, {"Mail", "ada@mail", "mail-secret-1", "", ""});
        // The bytes before the run, to show that neither a mistake nor a wrong password writes
        // anything.
        const QByteArray before = read("database.db");
        const Run run = cli(arguments, password);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, "");
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
        QCOMPARE(read("database.db"), before);
    }

    // Each row gives password slots with their passwords, a payment slot's password (empty for
    // none), the finding lines expected in order, and the summary's counts. strong_1 and strong_2
    // raise nothing on their own.
    void report_lists_reused_weak_and_empty_passwords_data()
    {
        QTest::addColumn<Slot_Passwords>("passwords"); // password slot and its password
        QTest::addColumn<QString>("payment");          // the password of a named payment slot
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<QString>("summary");
        const QString strong_1 = "Vq8#mLp2!Rt6@wXz";
        const QString strong_2 = "correct-Horse-battery-9-staple";
        QTest::addRow("nothing to find")
            << Slot_Passwords{{1, strong_1}, {2, strong_2}} << "" << QStringList{}
            << "checked the passwords of 2 named slots: 0 reused, 0 weak, 0 empty";
        // Worked: strong_1 sits in slots 3, 9 and 20, and strong_2 in 4 and 12. Each reused group
        // lists its slots in order, and the group whose lowest slot, 3, is lower comes first. The
        // summary counts two groups, not five slots.
        QTest::addRow("reused, in slot order")
            << Slot_Passwords{{4, strong_2}, {3, strong_1}, {9, strong_1}, {12, strong_2}, {20, strong_1}}
            << ""
            << QStringList{"reused: data_3 \"Site 3\", data_9 \"Site 9\", data_20 \"Site 20\"",
                           "reused: data_4 \"Site 4\", data_12 \"Site 12\""}
            << "checked the passwords of 5 named slots: 2 reused, 0 weak, 0 empty";
        // A password slot and a card that share one password form a single reused group across
        // groups.
        QTest::addRow("reused between a login and a card")
            << Slot_Passwords{{2, strong_1}} << strong_1
            << QStringList{"reused: data_2 \"Site 2\", payment_options_1 \"Card\""}
            << "checked the passwords of 2 named slots: 1 reused, 0 weak, 0 empty";
        // The two common passwords are weak, and each is shown with its guess count as a power of
        // ten. Slot 6's password is not weak.
        QTest::addRow("weak, with the power of ten")
            << Slot_Passwords{{1, "iloveyou"}, {2, strong_1}, {5, "qwerty123"}, {6, "Tr0ub4dor&3"}} << ""
            << QStringList{"weak: data_1 \"Site 1\" (about 10^1 guesses)",
                           "weak: data_5 \"Site 5\" (about 10^1 guesses)"}
            << "checked the passwords of 4 named slots: 0 reused, 2 weak, 0 empty";
        // Either side of the weak threshold, 10^6 guesses: 10^5 is weak, 10^6 is not.
        QTest::addRow("about 10^5 guesses is weak, 10^6 is not")
            << Slot_Passwords{{1, "kitten42"}, {2, "1qaz2wsx3edc"}} << ""
            << QStringList{"weak: data_1 \"Site 1\" (about 10^5 guesses)"}
            << "checked the passwords of 2 named slots: 0 reused, 1 weak, 0 empty";
        // The summary says slot, not slots, for one.
        QTest::addRow("one slot, counted in the singular")
            << Slot_Passwords{{7, "Falcon1987"}} << ""
            << QStringList{"weak: data_7 \"Site 7\" (about 10^4 guesses)"}
            << "checked the passwords of 1 named slot: 0 reused, 1 weak, 0 empty";
        // Empty passwords are neither reused with one another nor weak. With the payment password
        // also empty, three of the four named slots are empty.
        QTest::addRow("empty, never also reused or weak")
            << Slot_Passwords{{1, ""}, {2, ""}, {3, strong_1}} << ""
            << QStringList{"empty: data_1 \"Site 1\"", "empty: data_2 \"Site 2\"",
                           "empty: payment_options_1 \"Card\""}
            << "checked the passwords of 4 named slots: 0 reused, 0 weak, 3 empty";
        // Worked: findings come reused first, then weak, then empty. The shared weak password is
        // both reused and weak, so the summary counts 1 reused group, 3 weak slots and 1 empty
        // slot.
        QTest::addRow("all kinds, reused first")
            << Slot_Passwords{{1, ""}, {2, "iloveyou"}, {3, "iloveyou"}, {4, strong_1}} << "qwerty123"
            << QStringList{"reused: data_2 \"Site 2\", data_3 \"Site 3\"",
                           "weak: data_2 \"Site 2\" (about 10^1 guesses)",
                           "weak: data_3 \"Site 3\" (about 10^1 guesses)",
                           "weak: payment_options_1 \"Card\" (about 10^1 guesses)",
                           "empty: data_1 \"Site 1\""}
            << "checked the passwords of 5 named slots: 1 reused, 3 weak, 1 empty";
    }

    void report_lists_reused_weak_and_empty_passwords()
    {
        QFETCH(Slot_Passwords, passwords);
        QFETCH(QString, payment);
        QFETCH(QStringList, findings);
        QFETCH(QString, summary);
        for (const auto& [slot, password] : passwords)
            save("ada", Group::password, slot,
                 {"Site " + std::to_string(slot), "u", password.toStdString(), "", ""});
        // A payment slot is saved when the row gives its password, or for the row tagged empty,
        // whose payment password is itself empty.
        if (!payment.isEmpty() || QString(QTest::currentDataTag()).startsWith("empty"))
            save("ada", Group::payment, 1, {"Card", "", "", "", "", payment.toStdString()});
        // Slots that count as empty are not looked at, whatever they hold.
        save("ada", Group::password, 40, {"empty", "u", "password", "", ""});
        // Slots 40 and 41 hold a weak and an empty password, but their names start with empty, so
        // neither appears in any finding.
        save("ada", Group::password, 41, {"empty again", "u", "", "", ""});
        // bob's weak password must not appear in ada's report.
        save("bob", Group::password, 1, {"Bob", "u", "password", "", ""});
        const QByteArray before = read("database.db");

        const Run run = cli({"report", "ada"});
        // Status 3 when anything is found, 0 when nothing is.
        QCOMPARE(run.status, findings.isEmpty() ? 0 : 3);
        QCOMPARE(run.err, "");
        // Without --breached, the summary ends by saying that breaches were not checked.
        QCOMPARE(lines(run.out),
                 findings + QStringList{"summary: " + summary + ", breaches not checked (--breached FILE)"});
        QCOMPARE(read("database.db"), before);
        // Only passwords longer than three characters are searched for, so a short or empty one
        // cannot match ordinary output by chance.
        for (const auto& [slot, password] : passwords)
            if (password.size() > 3)
                QVERIFY2(!run.out.contains(password), qPrintable(password));
    }

    // Each row gives a list file's bytes, the exit status, the output lines and the start of the
    // error line. mail and bank are the digests of two stored passwords, and the filler provides
    // lines on either side of them.
    void report_finds_breached_passwords_in_a_sorted_list_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("error");

        const QByteArray mail = sha1("mail-Secret-71x");
        const QByteArray bank = sha1("bank-Secret-93y");
        const auto fill = filler();
        QList<QPair<QByteArray, int>> below;
        QList<QPair<QByteArray, int>> above;
        for (const auto& entry : fill)
            (entry.first < std::min(mail, bank) ? below : above).append(entry);
        // beyond holds the filler lines above both digests, so the two hits become the list's
        // first lines.
        QList<QPair<QByteArray, int>> beyond;
        for (const auto& entry : fill)
            if (entry.first > std::max(mail, bank))
                beyond.append(entry);
        // short_of holds the filler lines below both digests, so the two hits become the last
        // lines.
        QList<QPair<QByteArray, int>> short_of;
        for (const auto& entry : fill)
            if (entry.first < std::min(mail, bank))
                short_of.append(entry);

        const QString summary =
            "summary: checked the passwords of 3 named slots: 0 reused, 0 weak, 0 empty, ";
        const QString hit_mail = "breached: data_1 \"Mail\" (seen 17043 times)";
        // A count of one reads "1 time"; other counts read "times".
        const QString hit_bank = "breached: data_2 \"Bank\" (seen 1 time)";
        QTest::addRow("in the middle, CRLF")
            << breach_list(fill + QList<QPair<QByteArray, int>>{{mail, 17043}, {bank, 1}}) << 3
            << QStringList{hit_mail, hit_bank, summary + "2 breached"} << "";
        QTest::addRow("in the middle, LF")
            << breach_list(fill + QList<QPair<QByteArray, int>>{{mail, 17043}, {bank, 1}}, "\n") << 3
            << QStringList{hit_mail, hit_bank, summary + "2 breached"} << "";
        QTest::addRow("the first lines")
            << breach_list(beyond + QList<QPair<QByteArray, int>>{{mail, 17043}, {bank, 1}}) << 3
            << QStringList{hit_mail, hit_bank, summary + "2 breached"} << "";
        // chopped(2) removes the CRLF after the last line, which must still be read.
        QTest::addRow("the last lines, no line end after them")
            << breach_list(short_of + QList<QPair<QByteArray, int>>{{mail, 17043}, {bank, 1}}).chopped(2) << 3
            << QStringList{hit_mail, hit_bank, summary + "2 breached"} << "";
        // A list of one line, ended by LF.
        QTest::addRow("one line only")
            << QByteArray(mail + ":17043\n") << 3 << QStringList{hit_mail, summary + "1 breached"} << "";
        QTest::addRow("a miss") << breach_list(fill) << 0 << QStringList{summary + "0 breached"} << "";
        // An all-zero and an all-F hash bound every digest, so a search that lands between them
        // must end with no hit.
        QTest::addRow("a miss between two lines")
            << breach_list(QList<QPair<QByteArray, int>>{{QByteArray(40, '0'), 3}, {QByteArray(40, 'F'), 4}})
            << 0 << QStringList{summary + "0 breached"} << "";

        const QString refused =
            "vaultwell-cli report: list.txt is not a list of breached passwords ordered by hash: ";
        QByteArray reversed;
        // Prepending each line reverses the sorted list into descending order, which must be
        // refused.
        for (const QByteArray& line : breach_list(fill, "\n").split('\n'))
            if (!line.isEmpty())
                reversed.prepend(line + '\n');
        QTest::addRow("sorted the wrong way")
            << reversed << 1 << QStringList{} << refused + "its lines are not sorted by hash";
        // The middle line, the first that any search meets, above the last.
        QByteArray middle = breach_list(fill, "\n");
        // at is the start of the first line after the middle byte, the line a search that halves
        // the file meets first. The other LF lists built from the same filler have the same line
        // offsets, lower-case ones included, so at serves them too.
        const auto at = middle.indexOf('\n', middle.size() / 2) + 1;
        // That line's hash becomes all F, above the last line's, so the list is out of order
        // exactly where a search would look first.
        middle.replace(at, 40, QByteArray(40, 'F'));
        QTest::addRow("a line out of order in the middle")
            << middle << 1 << QStringList{} << refused + "its lines are not sorted by hash";
        QByteArray low = breach_list(fill, "\n");
        // The same line made all zeros, below the first line.
        low.replace(at, 40, QByteArray(40, '0'));
        QTest::addRow("a line below the first in the middle")
            << low << 1 << QStringList{} << refused + "its lines are not sorted by hash";
        // A list turned to lower case and sorted again with LC_ALL=C sort is the same list.
        QTest::addRow("a lower-case list")
            << breach_list(fill + QList<QPair<QByteArray, int>>{{mail, 17043}, {bank, 1}}).toLower() << 3
            << QStringList{hit_mail, hit_bank, summary + "2 breached"} << "";
        // A lower-case list with LF line ends is accepted in the same way.
        QTest::addRow("a lower-case list, LF")
            << breach_list(fill + QList<QPair<QByteArray, int>>{{mail, 17043}, {bank, 1}}, "\n").toLower()
            << 3 << QStringList{hit_mail, hit_bank, summary + "2 breached"} << "";
        QTest::addRow("a lower-case list, a miss")
            << breach_list(fill).toLower() << 0 << QStringList{summary + "0 breached"} << "";
        QByteArray lower_in_upper = breach_list(fill, "\n");
        // A single line lower-cased inside an upper-case list is refused as malformed rather than
        // matched without regard to case.
        lower_in_upper.replace(at, 40, lower_in_upper.mid(at, 40).toLower());
        QTest::addRow("a lower-case line in an upper-case list")
            << lower_in_upper << 1 << QStringList{} << refused + "a line is not in the form SHA1HEX:COUNT";
        QByteArray upper_in_lower = breach_list(fill, "\n").toLower();
        upper_in_lower.replace(at, 40, upper_in_lower.mid(at, 40).toUpper());
        QTest::addRow("an upper-case line in a lower-case list")
            << upper_in_lower << 1 << QStringList{} << refused + "a line is not in the form SHA1HEX:COUNT";
        // A hash that mixes cases is refused, even as the list's first line.
        QTest::addRow("a line of both cases")
            << "0000000000000000000000000000000000aBcDeF:5\n" + breach_list(fill, "\n") << 1 << QStringList{}
            << refused + "a line is not in the form SHA1HEX:COUNT";
        QByteArray blank_line = breach_list(fill);
        // A blank CRLF line is inserted after the line that runs past the middle byte.
        blank_line.insert(blank_line.indexOf('\n', blank_line.size() / 2) + 1, "\r\n");
        QTest::addRow("a blank line in the middle")
            << blank_line << 1 << QStringList{} << refused + "a line is not in the form SHA1HEX:COUNT";
        // An empty line after the last CRLF is refused too.
        QTest::addRow("a blank line at the end")
            << breach_list(fill) + "\n"
            << 1 << QStringList{} << refused + "a line is not in the form SHA1HEX:COUNT";
        QTest::addRow("no count") << QByteArray(mail + ":\n") << 1 << QStringList{}
                                  << refused + "a line is not in the form SHA1HEX:COUNT";
        QTest::addRow("prose") << QByteArray("Dear diary,\nno hashes here.\n") << 1 << QStringList{}
                               << refused + "a line is not in the form SHA1HEX:COUNT";
        QTest::addRow("an empty file")
            << QByteArray() << 1 << QStringList{} << "vaultwell-cli report: list.txt is empty";
        // (none) is a marker, not contents: for it no list.txt is written, so opening the file
        // fails.
        QTest::addRow("no file")
            << QByteArray("(none)") << 1 << QStringList{}
            << "vaultwell-cli report: list.txt cannot be opened: No such file or directory";
    }

    void report_finds_breached_passwords_in_a_sorted_list()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QString, error);
        // Three stored passwords, two in password slots and one a card's. The output must never
        // show any of them or any digest.
        const QStringList secrets{"mail-Secret-71x", "bank-Secret-93y", "card-Secret-55z"};
        save("ada", Group::password, 1, {"Mail", "u", secrets[0].toStdString(), "", ""});
        save("ada", Group::password, 2, {"Bank", "u", secrets[1].toStdString(), "", ""});
        save("ada", Group::payment, 1, {"Card", "", "", "", "", secrets[2].toStdString()});
        if (list != "(none)")
            write("list.txt", list);

        const Run run = cli({"report", "ada", "--breached", "list.txt"});
        QCOMPARE(run.status, status);
        QCOMPARE(lines(run.out), out);
        if (error.isEmpty())
            QCOMPARE(run.err, "");
        else {
            QCOMPARE(lines(run.err).size(), 1);
            QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
        }
        // No password, and no run of hex digits that could be part of a digest.
        for (const QString& secret : secrets)
            QVERIFY(!run.out.contains(secret) && !run.err.contains(secret));
        // Six or more hex digits in a row anywhere in the output would be part of a digest. A
        // count such as 17043 has five digits and stays under the bound.
        static const QRegularExpression hex("[0-9A-Fa-f]{6,}");
        QVERIFY2(!hex.match(run.out + run.err).hasMatch(), qPrintable(run.out + run.err));
    }

    // The list is read before the password. Empty input gives no password, yet every row fails on
    // the list with status 1 and nothing on standard output.
    void a_list_that_cannot_be_used_is_told_before_the_password_is_asked_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("error");
        QTest::addRow("missing") << QByteArray("(none)") << "list.txt cannot be opened";
        QTest::addRow("empty") << QByteArray() << "list.txt is empty";
        QTest::addRow("sorted the wrong way")
            << QByteArray(QByteArray(40, 'F') + ":1\n" + QByteArray(40, '0') + ":2\n")
            << "its lines are not sorted by hash";
        // (folder) makes list.txt a directory, which is refused as not a regular file.
        QTest::addRow("a folder") << QByteArray("(folder)") << "list.txt is not a regular file";
    }

    void a_list_that_cannot_be_used_is_told_before_the_password_is_asked()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, error);
        if (list == "(folder)")
            QVERIFY(QDir(".").mkdir("list.txt"));
        else if (list != "(none)")
            write("list.txt", list);
        const Run run = cli({"report", "ada", "--breached", "list.txt"}, "");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, "");
        QCOMPARE(lines(run.err).size(), 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    }

    // Each row gives the words typed so far, the last one being completed, and every reply in the
    // order the script offers them; an empty last word asks for everything that fits there.
    void completion_answers_commands_options_and_slots_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("replies");
        QTest::addRow("commands") << QStringList{"vaultwell-cli", ""}
                                  << QStringList{"check",      "backup", "export", "import",  "list",
                                                 "show",       "clip",   "edit",   "add",     "clear",
                                                 "search",     "report", "merge",  "account", "generate",
                                                 "completion", "help"};
        QTest::addRow("a command begun") << QStringList{"vaultwell-cli", "re"} << QStringList{"report"};
        // --folder and its value are skipped when finding where the command stands.
        QTest::addRow("a command after a common option")
            << QStringList{"vaultwell-cli", "--folder", "x", "li"} << QStringList{"list"};
        QTest::addRow("common options before the command")
            << QStringList{"vaultwell-cli", "--pass"} << QStringList{"--password-file", "--password-fd"};
        QTest::addRow("options of generate") << QStringList{"vaultwell-cli", "generate", "--"}
                                             << QStringList{"--option", "--length", "--help"};
        QTest::addRow("options of show")
            << QStringList{"vaultwell-cli", "show", "ada", "data_1", "--"}
            << QStringList{"--folder", "--password-file", "--password-fd", "--show-password",
                           "--field",  "--json",          "--help"};
        QTest::addRow("options of clip")
            << QStringList{"vaultwell-cli", "clip", "ada", "data_1", "--"}
            << QStringList{"--folder",  "--password-file", "--password-fd", "--field",
                           "--timeout", "--wait",          "--help"};
        // --timeout takes a value, so 5 is not taken as the account. ada is, and address completes
        // to the four address ids.
        QTest::addRow("slot ids for clip after a timeout")
            << QStringList{"vaultwell-cli", "clip", "--timeout", "5", "ada", "address"}
            << QStringList{"address_box_1", "address_box_2", "address_box_3", "address_box_4"};
        QTest::addRow("option of report")
            << QStringList{"vaultwell-cli", "report", "--b"} << QStringList{"--breached"};
        QTest::addRow("generator options") << QStringList{"vaultwell-cli", "generate", "--option", ""}
                                           << QStringList{"1", "2", "3", "4", "5"};
        QTest::addRow("formats") << QStringList{"vaultwell-cli", "export", "ada", "--format", ""}
                                 << QStringList{"csv", "json"};
        QTest::addRow("shells") << QStringList{"vaultwell-cli", "completion", ""}
                                << QStringList{"bash", "zsh", "fish", "accounts", "slots"};
        QTest::addRow("account actions") << QStringList{"vaultwell-cli", "account", ""}
                                         << QStringList{"create", "reset", "passwd", "delete"};
        // After an action, the next word is an account name from the folder's users.
        QTest::addRow("accounts after an account action")
            << QStringList{"vaultwell-cli", "account", "delete", ""} << QStringList{"ada", "bob"};
        QTest::addRow("options of account") << QStringList{"vaultwell-cli", "account", "create", "ann", "--q"}
                                            << QStringList{"--question-1", "--question-2"};
        QTest::addRow("help's commands")
            << QStringList{"vaultwell-cli", "help", "se"} << QStringList{"search"};
        QTest::addRow("slot ids after the user")
            << QStringList{"vaultwell-cli", "show", "--folder", "x", "ada", "payment"}
            << QStringList{"payment_options_1", "payment_options_2", "payment_options_3", "payment_options_4",
                           "payment_options_5"};
        // data_4 begins ten ids: data_4 itself and data_40 to data_48.
        QTest::addRow("slot ids begun") << QStringList{"vaultwell-cli", "show", "ada", "data_4"}
                                        << QStringList{"data_4",  "data_40", "data_41", "data_42", "data_43",
                                                       "data_44", "data_45", "data_46", "data_47", "data_48"};
        // Account names come from the folder's users_data, with no password.
        QTest::addRow("accounts") << QStringList{"vaultwell-cli", "list", ""} << QStringList{"ada", "bob"};
        // Only names that begin with the typed letters are offered, and d begins none.
        QTest::addRow("an account begun") << QStringList{"vaultwell-cli", "show", "b"} << QStringList{"bob"};
        QTest::addRow("no account begun so") << QStringList{"vaultwell-cli", "show", "d"} << QStringList{};
        // A folder without database.db offers no accounts and shows no error.
        QTest::addRow("accounts of --folder")
            << QStringList{"vaultwell-cli", "--folder", "no-such-folder", "list", ""} << QStringList{};
        // odd/database.db holds an account whose name contains a line feed, written out as \x0a so
        // that it stays a single reply.
        QTest::addRow("an account name with a line feed, written out on one line")
            << QStringList{"vaultwell-cli", "--folder", "odd", "list", "c"} << QStringList{"cy\\x0azed"};
        QTest::addRow("password fields")
            << QStringList{"vaultwell-cli", "show", "ada", "data_1", "--field", "pa"}
            << QStringList{"password"};
        QTest::addRow("password fields, a reference")
            << QStringList{"vaultwell-cli", "show", "ada", "data_1", "--field", "re"}
            << QStringList{"reference-1", "reference-2"};
        QTest::addRow("payment fields")
            << QStringList{"vaultwell-cli", "show", "ada", "payment_options_2", "--field", "ca"}
            << QStringList{"card-number"};
        QTest::addRow("address fields")
            << QStringList{"vaultwell-cli", "show", "ada", "address_box_2", "--field", "p"}
            << QStringList{"pin-code"};
        // Mail names no slot here, so the fields of every group are offered, and only card-number
        // starts with ca.
        QTest::addRow("a slot by name: every group's fields")
            << QStringList{"vaultwell-cli", "show", "ada", "Mail", "--field", "ca"}
            << QStringList{"card-number"};
        // Slot names come from the account's vault, quoted for the shell.
        QTest::addRow("slot names begun")
            << QStringList{"vaultwell-cli", "show", "ada", "My"} << QStringList{"My\\ Bank", "My\\ Card"};
        // A name holding a quote and a dollar is offered with each of them escaped by a backslash,
        // so the shell reads it back as stored.
        QTest::addRow("a slot name with a quote and a dollar")
            << QStringList{"vaultwell-cli", "clip", "ada", "Bo"} << QStringList{"Bob\\'s\\ \\$HOME"};
        // After an opening quote the line keeps, a name goes in as that quote takes it.
        QTest::addRow("a slot name begun in single quotes")
            << QStringList{"vaultwell-cli", "show", "ada", "'My C"} << QStringList{"My Card"};
        QTest::addRow("a slot name begun in double quotes")
            << QStringList{"vaultwell-cli", "show", "ada", "\"My B"} << QStringList{"My Bank"};
        // Inside double quotes the single quote needs no escape, but the dollar does.
        QTest::addRow("a quote and a dollar after a double quote")
            << QStringList{"vaultwell-cli", "clip", "ada", "\"Bo"} << QStringList{"Bob's \\$HOME"};
        // Inside single quotes the dollar is literal, and the quote is closed, escaped and
        // reopened.
        QTest::addRow("a quote and a dollar after a single quote")
            << QStringList{"vaultwell-cli", "clip", "ada", "'Bo"} << QStringList{"Bob'\\''s $HOME"};
        // The name that holds an escape character is never offered.
        QTest::addRow("a slot name with a control character left out")
            << QStringList{"vaultwell-cli", "show", "ada", "Es"} << QStringList{};
        QTest::addRow("slot names of --folder's account")
            << QStringList{"vaultwell-cli", "show", "--folder", "no-such-folder", "ada", "My"}
            << QStringList{};
        // Only ada has slots named My; bob has none.
        QTest::addRow("no slot names of another account")
            << QStringList{"vaultwell-cli", "show", "bob", "My"} << QStringList{};
        // Case does not matter, so my card finds My Card. name is an import word for its name
        // field, so it is offered alongside name-on-card.
        QTest::addRow("fields of a payment slot by name")
            << QStringList{"vaultwell-cli", "show", "ada", "my\\ card", "--field", "n"}
            << QStringList{"name-on-card", "name"};
        // For a password slot, n begins the import words name, notes and note.
        QTest::addRow("fields of a password slot by quoted name")
            << QStringList{"vaultwell-cli", "clip", "ada", "'My Bank'", "--field", "n"}
            << QStringList{"name", "notes", "note"};
        // --folder=DIR: three words where = breaks words, as bash does by default, else one.
        QTest::addRow("a command after --folder=DIR")
            << QStringList{"vaultwell-cli", "--folder", "=", ".", "li"} << QStringList{"list"};
        QTest::addRow("accounts of --folder=DIR")
            << QStringList{"vaultwell-cli", "--folder", "=", ".", "list", ""} << QStringList{"ada", "bob"};
        QTest::addRow("accounts of --folder=DIR in one word")
            << QStringList{"vaultwell-cli", "--folder=.", "list", ""} << QStringList{"ada", "bob"};
        // The folder given after = is the one used, so another folder gives no accounts.
        QTest::addRow("no accounts of another --folder=DIR")
            << QStringList{"vaultwell-cli", "--folder", "=", "no-such-folder", "list", ""} << QStringList{};
        QTest::addRow("slot names of --folder=DIR's account")
            << QStringList{"vaultwell-cli", "show", "--folder", "=", "no-such-folder", "ada", "My"}
            << QStringList{};
        QTest::addRow("a file for --password-file=FILE")
            << QStringList{"vaultwell-cli", "list", "ada", "--password-file", "=", "datab"}
            << QStringList{"database.db"};
        // Given as one word, --password-file= stays in front of the completed file name.
        QTest::addRow("a file for --password-file=FILE in one word")
            << QStringList{"vaultwell-cli", "list", "ada", "--password-file=datab"}
            << QStringList{"--password-file=database.db"};
        // --set takes the words show prints, but the password.
        QTest::addRow("every field --set takes, of a password slot")
            << QStringList{"vaultwell-cli", "edit", "ada", "data_1", "--set", ""}
            << QStringList{"feature-name=", "username=", "reference-1=", "reference-2="};
        // A payment slot by name: the list leaves out password here too.
        QTest::addRow("every field --set takes, of a payment slot by name")
            << QStringList{"vaultwell-cli", "edit", "ada", "My\\ Card", "--set", ""}
            << QStringList{"feature-name=", "card-number=", "name-on-card=", "expiry-date=", "username="};
        // With password left out, no field of a password slot starts with pa, so nothing is
        // offered.
        QTest::addRow("no password for --set")
            << QStringList{"vaultwell-cli", "edit", "ada", "data_1", "--set", "pa"} << QStringList{};
        QTest::addRow("no password of add's group for --set")
            << QStringList{"vaultwell-cli", "add", "ada", "payment", "--set", "pa"} << QStringList{};
        // Import words such as name and notes are not offered for --set.
        QTest::addRow("no import names for --set")
            << QStringList{"vaultwell-cli", "edit", "ada", "data_1", "--set", "n"} << QStringList{};
        QTest::addRow("fields of an address slot, for --set")
            << QStringList{"vaultwell-cli", "edit", "ada", "Home", "--set", "p"} << QStringList{"pin-code="};
        QTest::addRow("fields of a slot id, for --set")
            << QStringList{"vaultwell-cli", "edit", "ada", "data_2", "--set", "ref"}
            << QStringList{"reference-1=", "reference-2="};
        QTest::addRow("fields of --prompt")
            << QStringList{"vaultwell-cli", "edit", "ada", "My\\ Card", "--prompt", "card"}
            << QStringList{"card-number"};
        QTest::addRow("fields of add's group, for --set")
            << QStringList{"vaultwell-cli", "add", "ada", "address", "--set", "p"}
            << QStringList{"pin-code="};
        QTest::addRow("fields of add's group, for --prompt")
            << QStringList{"vaultwell-cli", "add", "ada", "password", "--prompt", "p"}
            << QStringList{"password"};
    }

    void completion_answers_commands_options_and_slots()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, replies);
        save_named_slots();
        // A folder whose second account's name holds a line feed.
        QVERIFY(QDir(".").mkdir("odd"));
        // A copy of the database in odd/, in which bob is renamed, so rows with --folder odd see
        // an account name holding a line feed.
        QVERIFY(QFile::copy("database.db", "odd/database.db"));
        {
            Connection db("odd/database.db");
            Transaction transaction(db);
            // The new name is bound as a parameter, so the line feed goes in as data.
            db.exec("UPDATE users_data SET username = ? WHERE username = 'bob'", {"cy\nzed"});
            transaction.commit();
        }
        QCOMPARE(completions(words), replies);
    }

    // The names are printed for the scripts as they are stored, each with its
    // group. A name that would not read as typed is left out; a backslash reads as typed.
    void completion_prints_the_slot_names_of_an_account()
    {
        // Slot 3's name is replaced by one holding a backslash, and slots 4 and 5 get names with a
        // tab and with U+202E. The output shows those two names left out while the backslash is
        // kept.
        save_named_slots();
        save("ada", Group::password, 3, {"back\\slash", "", "", "", ""});
        save("ada", Group::password, 4, {"tab\there", "", "", "", ""});
        save("ada", Group::password, 5, {"abc\xe2\x80\xae", "", "", "", ""});
        const Run run = cli({"completion", "slots", "--user", "ada"});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out), (QStringList{"password\tMy Bank", "password\tBob's $HOME",
                                              "password\tback\\slash", "payment\tMy Card", "address\tHome"}));
        // An unknown account, or none, prints nothing; the status is not checked here.
        QCOMPARE(cli({"completion", "slots", "--user", "nobody"}).out, "");
        QCOMPARE(cli({"completion", "slots"}).out, "");
    }

    // zsh through its own completion system: compinit in an interactive zsh on
    // a pseudo-terminal, the line typed and a Tab.
    void zsh_completion_answers_through_compinit_data()
    {
        // Each row gives the line as typed before the Tab, and the replies zsh offers, slot names
        // quoted for the shell.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("replies");
        QTest::addRow("a command") << "vaultwell-cli sea" << QStringList{"search"};
        QTest::addRow("accounts") << "vaultwell-cli list " << QStringList{"ada", "bob"};
        QTest::addRow("accounts after --folder")
            << "vaultwell-cli --folder . list " << QStringList{"ada", "bob"};
        QTest::addRow("slot names, quoted")
            << "vaultwell-cli show ada My" << QStringList{"My\\ Bank", "My\\ Card"};
        QTest::addRow("a slot name with a quote and a dollar")
            << "vaultwell-cli show --folder . ada Bo" << QStringList{"Bob\\'s\\ \\$HOME"};
        QTest::addRow("fields of a slot by name")
            << "vaultwell-cli show ada 'My Card' --field n" << QStringList{"name-on-card", "name"};
        QTest::addRow("fields of a slot id")
            << "vaultwell-cli clip ada address_box_2 --field p" << QStringList{"pin-code"};
        QTest::addRow("fields for --set") << "vaultwell-cli edit ada Home --set p" << QStringList{"pin-code"};
        QTest::addRow("fields of add's group")
            << "vaultwell-cli add ada address --set p" << QStringList{"pin-code"};
        QTest::addRow("a slot name begun in double quotes")
            << "vaultwell-cli show ada \"My B" << QStringList{"My Bank"};
        QTest::addRow("accounts after --folder=DIR")
            << "vaultwell-cli --folder=. list " << QStringList{"ada", "bob"};
        QTest::addRow("no accounts after another --folder=DIR")
            << "vaultwell-cli --folder=no-such-folder list " << QStringList{};
        QTest::addRow("slot names after --folder=DIR")
            << "vaultwell-cli show --folder=. ada My" << QStringList{"My\\ Bank", "My\\ Card"};
        QTest::addRow("a file for --password-file=FILE")
            << "vaultwell-cli list ada --password-file=datab" << QStringList{"database.db"};
        QTest::addRow("every field --set takes")
            << "vaultwell-cli edit ada data_1 --set "
            << QStringList{"feature-name", "username", "reference-1", "reference-2"};
        QTest::addRow("no password nor import names for --set")
            << "vaultwell-cli edit ada data_1 --set pa" << QStringList{};
    }
    void zsh_completion_answers_through_compinit()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, replies);
        save_named_slots();
        // The script waits up to half a minute for the Tab's answer after
        // compinit: longer than a plain run is given.
        test_support::Child zsh("zsh",
                                {VAULTWELL_ZSH_COMPLETE, QFileInfo(VAULTWELL_COMPLETION).absolutePath(),
                                 QFileInfo(VAULTWELL_CLI).absolutePath(), line});
        // The script receives the completion folder, the program's folder, and then the line to
        // type.
        QVERIFY(zsh.started());
        // finish waits up to 60000 milliseconds, longer than the script's own half-minute wait,
        // and a result of -1 fails the test.
        QVERIFY(zsh.finish(60000) != -1);
        QCOMPARE(zsh.err(), "");
        QStringList offered = QString::fromUtf8(zsh.out()).split('\n', Qt::SkipEmptyParts);
        // Duplicate lines are dropped, so only which words are offered, and in what order, counts.
        offered.removeDuplicates();
        QCOMPARE(offered, replies);
    }

    // The zsh and fish scripts come from the same table: both parse, and fish,
    // which can be asked directly, completes commands, accounts and values.
    void zsh_and_fish_completion_parse_and_answer()
    {
        const QString dir = QFileInfo(VAULTWELL_COMPLETION).absolutePath();
        // zsh -n parses the script without running it; any syntax error would show on standard
        // error.
        const Run zsh = test_support::run_process("zsh", {"-n", dir + "/_vaultwell-cli"}, "");
        QCOMPARE(zsh.err, "");
        QCOMPARE(zsh.status, 0);
        // fish runs without the user's config, with the program's folder first on PATH. complete
        // -C prints each completion as a word, a tab and a description, and only the word is kept.
        const auto fish = [&](const QString& line) {
            const Run process = test_support::run_process(
                "fish",
                {"--no-config", "-c",
                 QString("set PATH '%1' $PATH; source '%2/vaultwell-cli.fish'; complete -C '%3'")
                     .arg(QFileInfo(VAULTWELL_CLI).absolutePath(), dir, line)},
                "");
            // Any status below zero becomes a marker that no expected list contains.
            if (process.status < 0)
                return QStringList{"(fish did not finish)"};
            QStringList words;
            for (const QString& reply : process.out.split('\n', Qt::SkipEmptyParts))
                words << reply.section('\t', 0, 0);
            return words;
        };
        QCOMPARE(fish("vaultwell-cli sea"), QStringList{"search"});
        QCOMPARE(fish("vaultwell-cli list "), (QStringList{"ada", "bob"}));
        QCOMPARE(fish("vaultwell-cli generate --option "), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(fish("vaultwell-cli report --br"), QStringList{"--breached"});
    }

    // fish as a user's line asks it (complete -C): the words, then the
    // descriptions, each written once.
    void fish_completion_answers_slots_and_fields_by_group_data()
    {
        // Each reply is a word, a tab and a description. The expected lists are sorted, since the
        // test sorts what fish prints.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("replies");
        QTest::addRow("slot names") << "vaultwell-cli show ada My"
                                    << QStringList{"My Bank\tpassword slot", "My Card\tpayment slot"};
        QTest::addRow("a slot name with a quote and a dollar")
            << "vaultwell-cli --folder . clip ada Bo" << QStringList{"Bob's $HOME\tpassword slot"};
        QTest::addRow("no slot names in place of the account") << "vaultwell-cli show My" << QStringList{};
        QTest::addRow("fields of a slot by name")
            << "vaultwell-cli show ada \\'my card\\' --field na"
            << QStringList{"name\tpayment field", "name-on-card\tpayment field"};
        QTest::addRow("fields of a slot id") << "vaultwell-cli clip ada data_9 --field no"
                                             << QStringList{"note\tpassword field", "notes\tpassword field"};
        // With no slot before --field, the fields of every group are offered, each described with
        // the groups that have it.
        QTest::addRow("fields of no slot yet, by group")
            << "vaultwell-cli show ada --field user" << QStringList{"username\tpassword, payment field"};
        QTest::addRow("fields for --set")
            << "vaultwell-cli edit ada Home --set pi" << QStringList{"pin-code=\taddress field"};
        QTest::addRow("fields of add's group")
            << "vaultwell-cli add ada address --prompt pi" << QStringList{"pin-code\taddress field"};
        QTest::addRow("a slot name begun in double quotes")
            << "vaultwell-cli show ada \"My B" << QStringList{"My Bank\tpassword slot"};
        QTest::addRow("accounts after --folder=DIR")
            << "vaultwell-cli --folder=. list " << QStringList{"ada", "bob"};
        QTest::addRow("no accounts after another --folder=DIR")
            << "vaultwell-cli --folder=no-such-folder list " << QStringList{};
        QTest::addRow("slot names after --folder=DIR")
            << "vaultwell-cli --folder=. clip ada Bo" << QStringList{"Bob's $HOME\tpassword slot"};
        QTest::addRow("a file for --password-file=FILE")
            << "vaultwell-cli list ada --password-file=datab" << QStringList{"--password-file=database.db"};
        QTest::addRow("every field --set takes")
            << "vaultwell-cli edit ada Home --set "
            << QStringList{"address-line-1=\taddress field", "address-line-2=\taddress field",
                           "district=\taddress field",       "feature-name=\taddress field",
                           "pin-code=\taddress field",       "state=\taddress field",
                           "town-city=\taddress field"};
        QTest::addRow("no password nor import names for --set")
            << "vaultwell-cli edit ada data_1 --set "
            << QStringList{"feature-name=\tpassword field", "reference-1=\tpassword field",
                           "reference-2=\tpassword field", "username=\tpassword field"};
        QTest::addRow("the import names for --field")
            << "vaultwell-cli show ada data_1 --field no"
            << QStringList{"note\tpassword field", "notes\tpassword field"};
        // The description contains an apostrophe, which must come out once, neither doubled nor
        // escaped.
        QTest::addRow("a description with a quote, escaped once")
            << "vaultwell-cli cle" << QStringList{"clear\tempty one slot as its editor's Clear and Save do"};
    }
    void fish_completion_answers_slots_and_fields_by_group()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, replies);
        save_named_slots();
        const QString dir = QFileInfo(VAULTWELL_COMPLETION).absolutePath();
        const Run fish = test_support::run_process(
            "fish",
            {"--no-config", "-c",
             QString("set PATH '%1' $PATH; source '%2/vaultwell-cli.fish'; complete -C '%3'")
                 .arg(QFileInfo(VAULTWELL_CLI).absolutePath(), dir, line)},
            "");
        // fish must finish and write nothing on standard error.
        QVERIFY(fish.status >= 0);
        QCOMPARE(fish.err, "");
        QStringList offered = fish.out.split('\n', Qt::SkipEmptyParts);
        offered.sort();
        QCOMPARE(offered, replies);
    }

    // bash's own line editor: the line typed and a Tab, then the words the
    // command gets from the completed line.
    void bash_completion_completes_the_line_data()
    {
        // Each row gives the keys typed before the Tab, and the words after vaultwell-cli that the
        // completed line gives the command.
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QStringList>("words"); // after vaultwell-cli
        QTest::addRow("a name begun in double quotes")
            << QByteArray("vaultwell-cli show ada \"My B") << QStringList{"show", "ada", "My Bank"};
        QTest::addRow("a name begun in single quotes")
            << QByteArray("vaultwell-cli show ada 'My C") << QStringList{"show", "ada", "My Card"};
        QTest::addRow("a name with a quote and a dollar, in double quotes")
            << QByteArray("vaultwell-cli clip ada \"Bo") << QStringList{"clip", "ada", "Bob's $HOME"};
        QTest::addRow("a name with a quote and a dollar, in single quotes")
            << QByteArray("vaultwell-cli clip ada 'Bo") << QStringList{"clip", "ada", "Bob's $HOME"};
        QTest::addRow("a name unquoted")
            << QByteArray("vaultwell-cli clip ada Bo") << QStringList{"clip", "ada", "Bob's $HOME"};
        QTest::addRow("a name after --folder=DIR") << QByteArray("vaultwell-cli --folder=. show ada \"My B")
                                                   << QStringList{"--folder=.", "show", "ada", "My Bank"};
        QTest::addRow("a file after --password-file=")
            << QByteArray("vaultwell-cli list ada --password-file=datab")
            << QStringList{"list", "ada", "--password-file=database.db"};
        QTest::addRow("a field for --set") << QByteArray("vaultwell-cli edit ada data_1 --set usern")
                                           << QStringList{"edit", "ada", "data_1", "--set", "username="};
    }

    void bash_completion_completes_the_line()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QStringList, words);
        save_named_slots();
        // An interactive bash on a pseudo-terminal, with a fixed prompt, no inputrc and no history
        // file, and the program's folder first on PATH.
        test_support::Terminal bash(
            "/bin/bash", {"--norc", "--noprofile", "-i"},
            {"PS1=<ready> ", "INPUTRC=/dev/null", "HISTFILE=/dev/null",
             "PATH=" + QFileInfo(VAULTWELL_CLI).absolutePath() + ":" + qEnvironmentVariable("PATH")});
        QVERIFY(bash.started());
        // Ctrl-X Ctrl-W prints the words of the line as the command would get
        // them; the markers are split in the line typed, which the terminal
        // echoes. Each line is typed at a prompt, where the line editor reads
        // keys one by one: typed before, Ctrl-W would erase a word.
        QVERIFY(bash.shows("<ready> "));
        // Sources the completion script and binds Ctrl-X Ctrl-W to words. words evals
        // READLINE_LINE into an array, prints every word but the first after a marker, then prints
        // the end marker.
        bash.type(QByteArray("source '") + VAULTWELL_COMPLETION +
                  "'; words() { eval \"w=($READLINE_LINE)\"; printf '<wo''rd>%s' \"${w[@]:1}\"; "
                  "printf '<e''nd>\\n'; }; bind -x '\"\\C-x\\C-w\": words'\n");
        QVERIFY(bash.shows("<ready> ", 2));
        // The line, a Tab to complete it, then Ctrl-X Ctrl-W as the bytes 0x18 0x17.
        bash.type(typed + "\t" + "\x18\x17");
        const QByteArray shown = bash.wait_for("<end>");
        // Ctrl-U clears what is left on the line before exit, so bash runs none of it.
        bash.type("\x15"
                  "exit\n");
        bash.finish();
        // The last end marker is the one that words printed, and the words stand on the same line
        // before it.
        const qsizetype end = shown.lastIndexOf("<end>");
        QVERIFY2(end >= 0, shown.constData());
        const qsizetype start = shown.lastIndexOf('\n', end) + 1;
        QStringList got = QString::fromUtf8(shown.mid(start, end - start)).split("<word>");
        // The piece before the first word marker is not a word.
        got.removeFirst();
        QCOMPARE(got, words);
    }

    void completion_is_registered_for_the_command()
    {
        // complete -p prints how the name is completed; it must name the script's function.
        const Run bash = test_support::run_process(
            "bash",
            {"--norc", "--noprofile", "-c",
             QString("source '%1' && complete -p vaultwell-cli").arg(VAULTWELL_COMPLETION)},
            "");
        QVERIFY(bash.status >= 0);
        QCOMPARE(bash.out, "complete -F _vaultwell_cli vaultwell-cli\n");
    }

    // The destination is looked at before the password is asked; a file that
    // appears there while the password is typed is someone else's.
    void a_destination_made_while_the_password_is_typed_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addRow("without --force: left alone") << false;
        QTest::addRow("with --force: replaced by a new file, never written into") << true;
    }
    // The file appears after the destination was checked, while the prompt waits. Without --force
    // the command refuses at the end; with --force it puts a new file of its own under the name.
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
        // Readable and writable by everyone, so the command could write into it if it ever opened
        // it.
        QVERIFY(QFile::setPermissions("out.csv", QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // A second name for the same file: had the command written into out.csv instead of
        // replacing it, theirs.csv would show the export.
        QCOMPARE(::link("out.csv", "theirs.csv"), 0);
        run.type("pw1\n");
        const int status = run.finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), force ? 0 : 1);
        if (!force)
            QVERIFY2(run.shown().contains("out.csv exists; it was left unchanged"), run.shown().constData());
        // theirs.csv keeps its text in both rows, so the file it names was never written.
        QCOMPARE(read("theirs.csv"), "theirs\n");
        QCOMPARE(read("out.csv"),
                 force ? QByteArray("Title,Username,Password,URL,Notes\r\nMail,ada,vault-pw,,\r\n")
                       : QByteArray("theirs\n"));
        // The new file is owner-only, unlike the one it replaced.
        if (force)
            QCOMPARE(mode_of("out.csv"), 0600);
        // No temporary file is left in the folder.
        QCOMPARE(folder_entries(), (QStringList{"database.db", "out.csv", "resources", "theirs.csv"}));
    }

    void a_backup_of_a_damaged_file_fails_its_check_and_leaves_nothing()
    {
        // Bytes of one vault table's page overwritten: the pages still copy, but
        // the copy fails the engine's integrity check.
        long long page = 0;
        // rootpage, read below, is the number, counting from 1, of the ada_password table's first
        // page, and the page size comes from the file's own setting.
        long long page_size = 0;
        {
            Connection db;
            page = std::get<long long>(
                db.first("SELECT rootpage FROM sqlite_schema WHERE name = 'ada_password'")->value(0));
            page_size = std::get<long long>(db.first("PRAGMA page_size")->value(0));
        }
        QFile file("database.db");
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Page n starts at (n - 1) * page_size. The 64 bytes of 0xff are written from 8 bytes into
        // the page.
        QVERIFY(file.seek((page - 1) * page_size + 8));
        file.write(QByteArray(64, '\xff'));
        file.close();
        // check must already see the damage before the backup is tried.
        QVERIFY(cli({"check"}).status != 0);
        const QStringList entries = folder_entries();

        const Run run = cli({"backup", "copy.db"});
        QCOMPARE(run.status, 1);
        // The copy fails its own check, and no file named copy.db, nor any other new file, is left
        // behind.
        QCOMPARE(lines(run.err),
                 QStringList{"vaultwell-cli backup: the copy of database.db fails the integrity "
                             "check (vaultwell-cli check says why); nothing was written to "
                             "copy.db"});
        QCOMPARE(folder_entries(), entries);
    }

    void import_prints_titles_with_their_control_characters_written_out()
    {
        // The first title is quoted and holds escape sequences; the second holds an escape
        // sequence with a BEL and ends with a backslash.
        write("in.csv", "Title,Password\n\"\x1b[2J\x1b[8m\",1\nlast\x1b]0;title\x07\\,2\n");
        // Slots 1 to 47 are named and slot 48 is empty, so one entry fits and --partial leaves the
        // second out.
        for (int k = 1; k <= 47; ++k)
            save("ada", Group::password, k, {"S" + std::to_string(k), "", "", "", ""});
        save("ada", Group::password, 48, {"empty", "", "", "", ""});
        const Run run = cli({"import", "ada", "in.csv", "--partial"});
        QCOMPARE(run.status, 3);
        // The left-out title is printed in quotes with its control characters as \x1b and \x07 and
        // its backslash doubled, so the line shows exactly what the file holds.
        QCOMPARE(lines(run.out),
                 (QStringList{"imported 1 entry into the slots of ada: data_48",
                              "not imported, no empty slot left: password \"last\\x1b]0;title\\x07\\\\\""}));
        // Stored as the file holds it.
        QCOMPARE(vault("ada", Group::password)[47][1], "\x1b[2J\x1b[8m");
    }

    void import_refuses_what_no_slot_can_keep_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addRow("a NUL in a name")
            << QByteArray(R"({"password": [{"fe_name": "a\u0000b", "password": "p"}]})")
            << "password entry 1: fe_name holds a NUL character";
        // The good password entry before the bad address is not stored either: one bad value
        // refuses the whole file.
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
        // The bytes before, which must be unchanged after the refusal.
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
        // 64 << 20 is 67108864 bytes, 64 MiB; each source below holds one byte more.
        const qint64 limit = qint64(64) << 20;
        const QByteArray before = read("database.db");
        Run run;
        if (source == "file") {
            {
                QFile file("big.csv");
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("Title,Password\n");
                // resize extends the file with zero bytes after the header line, so only its size
                // can justify the refusal.
                QVERIFY(file.resize(limit + 1)); // the rest reads as NUL bytes, never parsed
            }
            run = cli({"import", "ada", "big.csv"});
        } else {
            // <( ) hands the command a pipe whose size is not known beforehand, so the refusal
            // must come from counting the bytes as they arrive.
            run = shell(QStringLiteral("\"$0\" import ada <(head -c %1 /dev/zero)").arg(limit + 1));
        }
        QCOMPARE(run.status, 1);
        const QStringList err = lines(run.err);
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
            // users_data becomes an endless view, and both commands must refuse it from the schema
            // instead of reading it.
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
        // The refused export creates no output file.
        QVERIFY(!QFile::exists("out.csv"));
    }

    // Every command's statuses: 0 done and nothing found, 1 could not do it,
    // 2 a command-line mistake, 3 done and found something.
    void every_command_keeps_the_status_contract_data()
    {
        // setup names extra state a row needs. two.csv, written for every row, holds two entries
        // with strong passwords.
        QTest::addColumn<QString>(
            "setup"); // "weak": a weak password saved; "full": 47 named slots; "stray": a table of no account
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        const QByteArray pw = "pw1\n";
        const QByteArray wrong = "pw2\n";
        const QStringList two{"import", "ada", "two.csv"};
        QTest::addRow("check 0") << "" << QStringList{"check"} << pw << 0;
        QTest::addRow("check 1") << "" << QStringList{"check", "--folder", "nowhere"} << pw << 1;
        QTest::addRow("check 2") << "" << QStringList{"check", "extra"} << pw << 2;
        QTest::addRow("check 3") << "stray" << QStringList{"check"} << pw << 3;
        QTest::addRow("backup 0") << "" << QStringList{"backup", "copy.db"} << pw << 0;
        QTest::addRow("backup 1") << "" << QStringList{"backup", "no/such/copy.db"} << pw << 1;
        QTest::addRow("backup 2") << "" << QStringList{"backup"} << pw << 2;
        QTest::addRow("export 0") << "" << QStringList{"export", "ada", "--output", "-"} << pw << 0;
        QTest::addRow("export 1") << "" << QStringList{"export", "ada", "--output", "-"} << wrong << 1;
        QTest::addRow("export 2") << "" << QStringList{"export", "ada"} << pw << 2;
        QTest::addRow("import 0") << "" << two << pw << 0;
        QTest::addRow("import 1") << "" << two << wrong << 1;
        // full names 47 slots, so the two entries need two empty slots where one is left. Without
        // --partial this is refused (1); with it, partly done (3).
        QTest::addRow("import 1, more than fits") << "full" << two << pw << 1;
        QTest::addRow("import 2") << "" << (two + QStringList{"--format", "xml"}) << pw << 2;
        QTest::addRow("import 3") << "full" << (two + QStringList{"--partial"}) << pw << 3;
        QTest::addRow("generate 0") << "" << QStringList{"generate"} << pw << 0;
        QTest::addRow("generate 2") << "" << QStringList{"generate", "--length", "4"} << pw << 2;
        QTest::addRow("list 0") << "" << QStringList{"list", "ada"} << pw << 0;
        QTest::addRow("list 1") << "" << QStringList{"list", "ada"} << wrong << 1;
        QTest::addRow("list 2") << "" << QStringList{"list"} << pw << 2;
        QTest::addRow("show 0") << "weak" << QStringList{"show", "ada", "Weak"} << pw << 0;
        QTest::addRow("show 1") << "weak" << QStringList{"show", "ada", "Weak"} << wrong << 1;
        // Nothing names no slot, which is a usage mistake with status 2 even after the account
        // opened.
        QTest::addRow("show 2") << "weak" << QStringList{"show", "ada", "Nothing"} << pw << 2;
        QTest::addRow("search 0") << "weak" << QStringList{"search", "ada", "we"} << pw << 0;
        QTest::addRow("search 1") << "weak" << QStringList{"search", "ada", "we"} << wrong << 1;
        QTest::addRow("search 2") << "weak" << QStringList{"search", "ada"} << pw << 2;
        QTest::addRow("report 0") << "" << QStringList{"report", "ada"} << pw << 0;
        // report 3 finds the weak password that weak saves, while report 0 runs on an account
        // holding none.
        QTest::addRow("report 1") << "weak" << QStringList{"report", "ada"} << wrong << 1;
        QTest::addRow("report 2") << "weak" << QStringList{"report", "ada", "--fast"} << pw << 2;
        QTest::addRow("report 3") << "weak" << QStringList{"report", "ada"} << pw << 3;
        QTest::addRow("completion 0") << "" << QStringList{"completion", "bash"} << pw << 0;
        QTest::addRow("completion 2") << "" << QStringList{"completion", "tcsh"} << pw << 2;
        QTest::addRow("help 0") << "" << QStringList{"help", "show"} << pw << 0;
        QTest::addRow("help 2") << "" << QStringList{"help", "restore"} << pw << 2;
    }

    void every_command_keeps_the_status_contract()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        write("two.csv", "Title,Password\nA,Vq8#mLp2!Rt6@wXz-a\nB,Vq8#mLp2!Rt6@wXz-b\n");
        if (setup == "weak")
            save("ada", Group::password, 2, {"Weak", "u", "iloveyou", "", ""});
        if (setup == "full")
            for (int k = 1; k <= 47; ++k)
                save("ada", Group::password, k, {"S" + std::to_string(k), "", "", "", ""});
        if (setup == "stray") {
            Connection db;
            db.exec("CREATE TABLE stray (x)");
        }
        const Run run = cli(arguments, input);
        QCOMPARE(run.status, status);
        // Failures and usage errors write exactly one error line. Successes write nothing to
        // standard error, except export, which is allowed to.
        if (status == 1 || status == 2)
            QCOMPARE(lines(run.err).size(), 1);
        else
            QVERIFY2(run.err.isEmpty() || arguments[0] == "export", qPrintable(run.err));
    }

    // The account password from each source; stdin stays free for entries
    // when it comes from a file or a descriptor.
    void each_password_source_data()
    {
        QTest::addColumn<QString>("command"); // run by bash; "$0" is vaultwell-cli
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("file"); // pw.txt, made owner-only unless mode says otherwise
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // the start of the error line
        const QString list = "\"$0\" list ada";
        const QString wrong = "vaultwell-cli list: wrong password for ada";
        const QString long_line = "vaultwell-cli list: the password line of ";
        // From standard input only the first line is the password, and what follows is left
        // unread.
        QTest::addRow("stdin, LF") << list << QByteArray("pw1\nrest\n") << QByteArray() << 0600 << 0 << "";
        QTest::addRow("stdin, CRLF") << list << QByteArray("pw1\r\n") << QByteArray() << 0600 << 0 << "";
        QTest::addRow("stdin, no line end") << list << QByteArray("pw1") << QByteArray() << 0600 << 0 << "";
        // Only one CR before the LF is dropped; a second CR stays part of the password, which is
        // then wrong.
        QTest::addRow("stdin, one CR too many")
            << list << QByteArray("pw1\r\r\n") << QByteArray() << 0600 << 1 << wrong;
        // A CR with no LF after it is kept as well.
        QTest::addRow("stdin, a CR alone at the end")
            << list << QByteArray("pw1\r") << QByteArray() << 0600 << 1 << wrong;
        // A line of exactly 64 KiB is read in full and is simply the wrong password.
        QTest::addRow("stdin, a line of 64 KiB") << list << QByteArray(65536, 'a') + "\r\n"
                                                 << QByteArray() << 0600 << 1 << wrong;
        QTest::addRow("stdin, a line a byte over 64 KiB")
            << list << QByteArray(65537, 'a') + "\n"
            << QByteArray() << 0600 << 1
            << long_line + "standard input is longer than 64 KiB; it was not read further";
        // /dev/zero never ends a line, so the bound is what stops the read.
        QTest::addRow("stdin, endless zeros") << list + " < /dev/zero" << QByteArray() << QByteArray() << 0600
                                              << 1 << long_line + "standard input is longer than 64 KiB";
        // Only the file's first line is read, and standard input, holding bob's password here, is
        // ignored.
        QTest::addRow("file, first line") << list + " --password-file pw.txt" << QByteArray("pw2\n")
                                          << QByteArray("pw1\npw2\n") << 0600 << 0 << "";
        QTest::addRow("file, CRLF") << list + " --password-file=pw.txt" << QByteArray()
                                    << QByteArray("pw1\r\n") << 0600 << 0 << "";
        // A file its owner may only read, mode 0400, is accepted, and the option may come before
        // the command.
        QTest::addRow("file before the command") << "\"$0\" --password-file pw.txt list ada" << QByteArray()
                                                 << QByteArray("pw1") << 0400 << 0 << "";
        // Any read or write bit for the group or for others refuses the file, with its mode shown
        // in octal.
        QTest::addRow("file readable by the group")
            << list + " --password-file pw.txt" << QByteArray("pw1\n") << QByteArray("pw1\n") << 0640 << 1
            << "vaultwell-cli list: pw.txt may be read or changed by others (mode 0640)";
        QTest::addRow("file readable by others")
            << list + " --password-file pw.txt" << QByteArray("pw1\n") << QByteArray("pw1\n") << 0604 << 1
            << "vaultwell-cli list: pw.txt may be read or changed by others (mode 0604)";
        QTest::addRow("file missing")
            << list + " --password-file none.txt" << QByteArray("pw1\n") << QByteArray() << 0600 << 1
            << "vaultwell-cli list: none.txt: No such file or directory";
        QTest::addRow("file, a line over 64 KiB")
            << list + " --password-file pw.txt" << QByteArray() << QByteArray(70000, 'a') << 0600 << 1
            << long_line + "pw.txt is longer than 64 KiB";
        // Through a descriptor the file's mode is not checked, so 0644 is accepted.
        QTest::addRow("descriptor") << list + " --password-fd 3 3<pw.txt" << QByteArray("pw2\n")
                                    << QByteArray("pw1\n") << 0644 << 0 << "";
        QTest::addRow("descriptor not open")
            << list + " --password-fd 7" << QByteArray("pw1\n") << QByteArray() << 0600 << 1
            << "vaultwell-cli list: the password cannot be read from descriptor 7";
        // A descriptor that is no number is a usage error, status 2.
        QTest::addRow("descriptor not a number")
            << list + " --password-fd three" << QByteArray("pw1\n") << QByteArray() << 0600 << 2
            << "vaultwell-cli list: --password-fd takes a whole number";
        QTest::addRow("file and descriptor")
            << list + " --password-file pw.txt --password-fd 3 3<pw.txt" << QByteArray()
            << QByteArray("pw1\n") << 0600 << 2
            << "vaultwell-cli list: give the password by --password-file or by --password-fd";
        QTest::addRow("import - with the password from a file")
            << "\"$0\" import ada - --password-file pw.txt" << QByteArray("Title,Password\nFrom stdin,s1\n")
            << QByteArray("pw1\n") << 0600 << 0 << "";
        QTest::addRow("import - with the password from a descriptor")
            << "\"$0\" import ada - --password-fd 3 3<pw.txt" << QByteArray("Title,Password\nFrom stdin,s1\n")
            << QByteArray("pw1\n") << 0600 << 0 << "";
        // With the password on standard input, the same input cannot carry the entries too, so
        // import - refuses with status 2.
        QTest::addRow("import - with the password on stdin")
            << "\"$0\" import ada -" << QByteArray("pw1\nTitle,Password\nFrom stdin,s1\n") << QByteArray()
            << 0600 << 2
            << "vaultwell-cli import: import reads its entries from standard input (-) only when";
    }

    void each_password_source()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, file);
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QString, error);
        save("ada", Group::password, 4, {"Mail", "u", "p", "", ""});
        if (!file.isEmpty()) {
            write("pw.txt", file);
            // chmod after writing gives the exact mode, whatever the umask made.
            QCOMPARE(::chmod("pw.txt", static_cast<mode_t>(mode)), 0);
        }
        const QByteArray before = read("database.db");
        QElapsedTimer timer;
        timer.start();
        const Run run = shell(command, input);
        QCOMPARE(run.status, status);
        if (error.isEmpty()) {
            QCOMPARE(run.err, "");
        } else {
            QCOMPARE(lines(run.err).size(), 1);
            QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
            QCOMPARE(read("database.db"), before);
        }
        // pw1 appears in no output, whatever the source of the password.
        QVERIFY2(!run.out.contains("pw1") && !run.err.contains("pw1"), qPrintable(run.out + run.err));
        // A successful import stores the entry it read from standard input in data_1; every other
        // success lists ada's one named slot.
        if (command.contains("import") && status == 0)
            QCOMPARE(vault("ada", Group::password)[0],
                     (QStringList{"data_1", "From stdin", "", "s1", "", ""}));
        else if (status == 0)
            QCOMPARE(run.out, "data_4\tpassword\tMail\n");
    }

    // Where the vault is: --folder, else VAULTWELL_HOME, else the current
    // folder when it holds database.db, else the launcher's folder.
    void the_folder_rule_data()
    {
        QTest::addColumn<QString>("where"); // the folder it runs in: "work" (has database.db) or "bare"
        QTest::addColumn<QStringList>("environment"); // NAME=VALUE, relative to the test's folder; HOME and
                                                      // XDG_DATA_HOME unset otherwise
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>(
            "file"); // the database.db it opened, relative to the test's folder; "" when it fails
        QTest::addColumn<QString>("error");
        // check --json reports the file it opened, which the test compares by path.
        const QStringList check{"check", "--json"};
        QTest::addRow("--folder") << "bare" << QStringList{"VAULTWELL_HOME=b"}
                                  << (check + QStringList{"--folder", "../a"}) << "a/database.db"
                                  << "";
        QTest::addRow("--folder before the command")
            << "bare" << QStringList{} << QStringList{"--folder", "../a", "check", "--json"}
            << "a/database.db"
            << "";
        QTest::addRow("--folder= before the command")
            << "bare" << QStringList{} << QStringList{"--folder=../a", "check", "--json"} << "a/database.db"
            << "";
        // VAULTWELL_HOME wins over a database.db in the current folder.
        QTest::addRow("VAULTWELL_HOME over the current folder")
            << "work" << QStringList{"VAULTWELL_HOME=b", "HOME=h"} << check << "b/database.db"
            << "";
        QTest::addRow("the current folder over the launcher's")
            << "work" << QStringList{"HOME=h"} << check << "work/database.db"
            << "";
        // XDG_DATA_HOME, with vaultwell added, comes before HOME.
        QTest::addRow("XDG_DATA_HOME over HOME")
            << "bare" << QStringList{"XDG_DATA_HOME=x", "HOME=h"} << check << "x/vaultwell/database.db"
            << "";
        QTest::addRow("HOME") << "bare" << QStringList{"HOME=h"} << check
                              << "h/.local/share/vaultwell/database.db"
                              << "";
        // A relative XDG_DATA_HOME is passed through as given and must be ignored, so HOME
        // decides.
        QTest::addRow("a relative XDG_DATA_HOME is ignored")
            << "bare" << QStringList{"XDG_DATA_HOME=relative", "HOME=h"} << check
            << "h/.local/share/vaultwell/database.db"
            << "";
        QTest::addRow("an empty VAULTWELL_HOME is ignored")
            << "bare" << QStringList{"VAULTWELL_HOME=", "HOME=h"} << check
            << "h/.local/share/vaultwell/database.db"
            << "";
        // $ in the expected text stands for the test's folder and is replaced before comparing.
        QTest::addRow("no database.db in the launcher's folder")
            << "bare" << QStringList{"HOME=bare"} << check << ""
            << "vaultwell-cli check: $/bare/.local/share/vaultwell/database.db does not exist (the folder of "
               "the "
               "launcher); choose another folder with --folder DIR or VAULTWELL_HOME";
        QTest::addRow("no database.db in VAULTWELL_HOME")
            << "work" << QStringList{"VAULTWELL_HOME=bare"} << check << ""
            << "vaultwell-cli check: $/bare/database.db does not exist (the folder named by VAULTWELL_HOME); "
               "choose "
               "another folder with --folder DIR or VAULTWELL_HOME";
        // With no variable set and no database in the current folder, the command says where it
        // looked.
        QTest::addRow("no home at all")
            << "bare" << QStringList{} << check << ""
            << "vaultwell-cli check: no folder holds database.db: there is none in the "
               "current folder, and neither XDG_DATA_HOME nor HOME";
        QTest::addRow("an account's command, by VAULTWELL_HOME")
            << "bare" << QStringList{"VAULTWELL_HOME=b"} << QStringList{"list", "ada"} << "b/database.db"
            << "";
    }

    void the_folder_rule()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, error);
        // Each folder's database.db holds one slot named after the folder.
        const QString root = folder->path();
        // Each folder gets a copy of the database whose data_1 is named after that folder, such as
        // h/.local/share/vaultwell, so list shows which one was opened.
        for (const QString name : {"a", "b", "x/vaultwell", "h/.local/share/vaultwell", "work"}) {
            QVERIFY(QDir(root).mkpath(name));
            QVERIFY(QFile::copy("database.db", root + "/" + name + "/database.db"));
            save_in(root + "/" + name + "/database.db", name);
        }
        QVERIFY(QDir(root).mkpath("bare"));
        // The test process's environment without these three variables, so the runner's own home
        // cannot choose a folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "VAULTWELL_HOME"})
            env.remove(name);
        for (const QString& pair : environment) {
            const QString value = pair.section('=', 1);
            // Values are made absolute under the test folder, except an empty value and the
            // literal relative, which stay as given.
            env.insert(pair.section('=', 0, 0),
                       value.isEmpty() || value == "relative" ? value : root + "/" + value);
        }
        test_support::Run_Options options;
        options.folder = root + "/" + where;
        options.environment = env;
        const Run run = test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, "pw1\n", options);
        QVERIFY(run.status >= 0);
        const QString& out = run.out;
        const QString& err = run.err;
        if (!error.isEmpty()) {
            QCOMPARE(run.status, 1);
            QCOMPARE(lines(err).size(), 1);
            QVERIFY2(err.startsWith(QString(error).replace("$", root)), qPrintable(err));
            // A failed lookup must create no database in bare.
            QVERIFY(!QFile::exists(root + "/bare/database.db"));
            return;
        }
        QCOMPARE(run.status, 0);
        QCOMPARE(err, "");
        // The folder part of the expected file is the name given to data_1 there.
        const QString owner = file.section("/database.db", 0, 0);
        if (arguments.contains("list")) {
            QCOMPARE(out, "data_1\tpassword\t" + owner + "\n");
            return;
        }
        const QJsonObject document = QJsonDocument::fromJson(out.toUtf8()).object();
        const QString opened = document["file"].toString();
        // The printed path may be relative to where the command ran; canonical paths compare the
        // two either way.
        QVERIFY2(QFileInfo(QDir(root + "/" + where).absoluteFilePath(opened)).canonicalFilePath() ==
                     QFileInfo(root + "/" + file).canonicalFilePath(),
                 qPrintable(opened));
        QCOMPARE(document["problems"].toArray().size(), 0);
    }

    // --json: one document on standard output, secrets only where the text shows them.
    void json_documents_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // the document, compared as parsed
        QTest::addColumn<int>("status");
        QTest::addRow("check, a good file")
            << QStringList{"check", "--json"}
            << R"({"file": "database.db", "problems": [], "conflict_copies": [], "deletable_copies": [],
                   "notes": []})"
            << 0;
        QTest::addRow("list") << QStringList{"list", "ada", "--json"} << R"({"user": "ada", "slots": [
                                     {"slot": "data_2", "group": "password", "name": "Git\u001bHub"},
                                     {"slot": "data_5", "group": "password", "name": "GitLab"},
                                     {"slot": "payment_options_1", "group": "payment", "name": "Card"}]})"
                              << 0;
        // LAB matches GitLab's name and the card's username lab-user without regard to case;
        // data_2 holds no lab in the fields searched.
        QTest::addRow("search, by username and reference")
            << QStringList{"search", "ada", "LAB", "--json"}
            << R"({"user": "ada", "slots": [{"slot": "data_5", "group": "password", "name": "GitLab"},
                                             {"slot": "payment_options_1", "group": "payment", "name": "Card"}]})"
            << 0;
        QTest::addRow("search, nothing found")
            << QStringList{"search", "ada", "nothing", "--json"} << R"({"user": "ada", "slots": []})" << 0;
        // gitlab finds data_5 by name, whatever the case. The password is null while hidden, and
        // the line break in the notes is kept.
        QTest::addRow("show, the password hidden")
            << QStringList{"show", "ada", "gitlab", "--json"}
            << R"({"slot": "data_5", "group": "password", "fields": {"feature-name": "GitLab", "username": "me",
                   "password": null, "reference-1": "https://gitlab.example", "reference-2": "two\nlines"}})"
            << 0;
        QTest::addRow("show --show-password")
            << QStringList{"show", "ada", "data_5", "--json", "--show-password"}
            << R"({"slot": "data_5", "group": "password", "fields": {"feature-name": "GitLab", "username": "me",
                   "password": "kitten42", "reference-1": "https://gitlab.example", "reference-2": "two\nlines"}})"
            << 0;
        // A reused group is an array of slots, and breached is null because no list was given; the
        // findings give status 3.
        QTest::addRow("report") << QStringList{"report", "ada", "--json"} << R"({"checked": 3,
                                       "reused": [[{"slot": "data_2", "name": "Git\u001bHub"},
                                                   {"slot": "payment_options_1", "name": "Card"}]],
                                       "weak": [{"slot": "data_5", "name": "GitLab", "guesses_power_of_ten": 5}],
                                       "empty": [], "breached": null})"
                                << 3;
    }

    void json_documents()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QFETCH(int, status);
        save("ada", Group::password, 2,
             {"Git\x1bHub", "ada", "Vq8#mLp2!Rt6@wXz", "https://github.example", ""});
        save("ada", Group::password, 5, {"GitLab", "me", "kitten42", "https://gitlab.example", "two\nlines"});
        save("ada", Group::payment, 1, {"Card", "", "", "", "lab-user", "Vq8#mLp2!Rt6@wXz"});
        const Run run = cli(arguments);
        QCOMPARE(run.status, status);
        QCOMPARE(run.err, "");
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &parse);
        QVERIFY2(parse.error == QJsonParseError::NoError, qPrintable(run.out));
        // QJsonDocument equality compares parsed values, so key order and spacing do not matter.
        QCOMPARE(document, QJsonDocument::fromJson(expected.toUtf8()));
        // Unless asked for, no password may appear, the shared strong one included.
        if (!arguments.contains("--show-password"))
            QVERIFY2(!run.out.contains("kitten42") && !run.out.contains("Vq8#"), qPrintable(run.out));
    }

    // A name that several slots share names no slot.
    void a_shared_name_is_a_usage_error_listing_the_ids()
    {
        // Bank and BANK in two groups both match bank, so the name is ambiguous: status 2, listing
        // both ids. bob's single Bank is found.
        save("ada", Group::password, 3, {"Bank", "u", "p", "", ""});
        save("ada", Group::address, 2, {"BANK", "", "", "", "", "", ""});
        save("bob", Group::password, 1, {"Bank", "u", "p", "", ""});
        const Run run = cli({"show", "ada", "bank", "--field", "feature-name"});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, "");
        QCOMPARE(lines(run.err),
                 QStringList{
                     "vaultwell-cli show: 2 slots of ada are named bank: data_3, address_box_2; name one by "
                     "its id"});
        QCOMPARE(cli({"show", "bob", "bank", "--field", "feature-name"}, "pw2\n").out, "Bank\n");
    }

    // search: feature name, username or first reference, without regard to case; named slots only.
    void search_finds_names_usernames_and_first_references()
    {
        // Worked: pOsT matches Mail by its username, Forum by an upper-case reference-1, and
        // Postcard by its name. Notes has post only in reference-2, empty Post is an empty slot,
        // address lines are not searched, and bob's slots are never read.
        save("ada", Group::password, 1, {"Mail", "ada@post.example", "p", "", ""});
        save("ada", Group::password, 2, {"Forum", "ada", "p", "https://POST.example/forum", ""});
        save("ada", Group::password, 3, {"Notes", "ada", "p", "", "post in the second reference"});
        save("ada", Group::password, 4, {"empty Post", "post", "p", "post", ""});
        save("ada", Group::payment, 2, {"Postcard", "", "", "", "", ""});
        save("ada", Group::address, 1, {"Home", "1 Post Road", "", "", "", "", ""});
        save("bob", Group::password, 1, {"Post", "", "", "", ""});
        const Run run = cli({"search", "ada", "pOsT"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        QCOMPARE(lines(run.out), (QStringList{"data_1\tpassword\tMail", "data_2\tpassword\tForum",
                                              "payment_options_2\tpayment\tPostcard"}));
        // No match is a success with no output.
        QCOMPARE(cli({"search", "ada", "zzz"}).out, "");
    }

    // Data for scripts exactly as stored; on a terminal as typed, or marked, reversibly.
    void show_field_is_raw_in_a_pipe_and_escaped_on_a_terminal()
    {
        const std::string tab_password = "tab\tpw";
        // The characters backslash, x, 0, 9 rather than a tab. On a terminal this value reads as
        // typed, and it must stay distinct from the real tab's marked form.
        const std::string literal = "tab\\x09pw";
        save("ada", Group::password, 1, {"Real tab", "", tab_password, "", "line 1\nline 2"});
        save("ada", Group::password, 2, {"Literal", "", literal, "", ""});
        // In a pipe both values come out exactly as stored, the real tab included.
        QCOMPARE(cli({"show", "ada", "Real tab", "--field", "password"}).out.toStdString(),
                 tab_password + "\n");
        QCOMPARE(cli({"show", "ada", "Literal", "--field", "password"}).out.toStdString(), literal + "\n");
        // In a pipe a note's line break is printed as stored.
        QCOMPARE(cli({"show", "ada", "data_1", "--field", "notes"}).out, "line 1\nline 2\n");
        // On a terminal the real tab is shown in $'...' quoting, while the literal text is shown
        // as typed.
        const QList<QPair<QString, QByteArray>> rows{{"data_1", "$'tab\\tpw'"}, {"data_2", "tab\\x09pw"}};
        for (const auto& [slot, shown] : rows) {
            Terminal_Run run({"show", "ada", slot, "--field", "password"});
            run.wait_for("Password for ada: ");
            run.type("pw1\n");
            const int status = run.finish();
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // The terminal turns the line end into CRLF.
            QVERIFY2(run.shown().endsWith("\n" + shown + "\r\n"), run.shown().constData());
        }
        // A name reads as typed, a backslash included, or in the marked form
        // when it holds a control character, in a pipe too: a tab in it would
        // split list's columns.
        save("ada", Group::password, 3, {"back\\slash", "", "", "", ""});
        // A name with a tab is marked even in a pipe, with its backslash doubled inside the
        // quoting; a name holding only a backslash is printed as typed.
        save("ada", Group::password, 4, {"back\\slash\ttab", "", "", "", ""});
        QCOMPARE(lines(cli({"list", "ada"}).out),
                 (QStringList{"data_1\tpassword\tReal tab", "data_2\tpassword\tLiteral",
                              "data_3\tpassword\tback\\slash", "data_4\tpassword\t$'back\\\\slash\\ttab'"}));
        QCOMPARE(lines(cli({"search", "ada", "back"}).out),
                 (QStringList{"data_3\tpassword\tback\\slash", "data_4\tpassword\t$'back\\\\slash\\ttab'"}));
    }

    // What a terminal shows of a value: as typed, or in the shell's $'...'
    // quoting, which gives the stored bytes back; a note's lines one under
    // the other. A pipe gets the bytes as stored.
    void values_read_as_typed_on_a_terminal_data()
    {
        QTest::addColumn<QString>("field"); // password or reference-2, the notes
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("alone");   // as show --field prints it on a terminal
        QTest::addColumn<QByteArray>("listing"); // the field's lines in show's listing
        const QByteArray rlo = "\xe2\x80\xae";   // U+202E, the right-to-left override
        // Printable characters need no marking, backslashes and quotes included.
        QTest::addRow("a backslash") << "password" << QByteArray(";?yfIpTTaY\\Xx4<op'(x")
                                     << QByteArray(";?yfIpTTaY\\Xx4<op'(x")
                                     << QByteArray("password: ;?yfIpTTaY\\Xx4<op'(x");
        QTest::addRow("quotes") << "password" << QByteArray("say \"hi\", it's")
                                << QByteArray("say \"hi\", it's") << QByteArray("password: say \"hi\", it's");
        QTest::addRow("a tab") << "password" << QByteArray("tab\tpw") << QByteArray("$'tab\\tpw'")
                               << QByteArray("password: $'tab\\tpw'");
        QTest::addRow("a note's lines")
            << "reference-2" << QByteArray("line 1\nline 2\n  indented")
            << QByteArray("line 1\nline 2\n  indented")
            << QByteArray("reference-2: line 1\n             line 2\n               indented");
        // "password: " is 10 characters, so b is indented by 10.
        QTest::addRow("a line end in a password") << "password" << QByteArray("a\nb") << QByteArray("a\nb")
                                                  << QByteArray("password: a\n          b");
        // A line end at the very end would not be visible, so the whole value is marked instead.
        QTest::addRow("a line end at a note's end")
            << "reference-2" << QByteArray("line 1\n") << QByteArray("$'line 1\\n'")
            << QByteArray("reference-2: $'line 1\\n'");
        // A CR cannot be shown as typed, so the whole value is marked.
        QTest::addRow("CRLF") << "reference-2" << QByteArray("a\r\nb") << QByteArray("$'a\\r\\nb'")
                              << QByteArray("reference-2: $'a\\r\\nb'");
        QTest::addRow("ESC") << "password" << QByteArray("red\x1b[31m") << QByteArray("$'red\\033[31m'")
                             << QByteArray("password: $'red\\033[31m'");
        // U+202E would reorder the text around it, so the value is marked, with the character's
        // three UTF-8 bytes in octal.
        QTest::addRow("a right-to-left override")
            << "password"
            << "abc" + rlo + "def" << QByteArray("$'abc\\342\\200\\256def'")
            << QByteArray("password: $'abc\\342\\200\\256def'");
        QTest::addRow("an override in one line of a note")
            << "reference-2"
            << "fine\nabc" + rlo << QByteArray("$'fine\\nabc\\342\\200\\256'")
            << QByteArray("reference-2: $'fine\\nabc\\342\\200\\256'");
        QTest::addRow("a quote and a backslash beside a tab")
            << "password" << QByteArray("it's\\\t") << QByteArray("$'it\\'s\\\\\\t'")
            << QByteArray("password: $'it\\'s\\\\\\t'");
        // A trailing blank would not be visible, so the value is marked.
        QTest::addRow("a blank at the end")
            << "password" << QByteArray("pw ") << QByteArray("$'pw '") << QByteArray("password: $'pw '");
        // Text that already looks marked is marked itself, so the two forms cannot be confused.
        QTest::addRow("text that reads as the marked form")
            << "password" << QByteArray("$'x'") << QByteArray("$'$\\'x\\''")
            << QByteArray("password: $'$\\'x\\''");
        // Bytes that are not UTF-8 are marked, in octal.
        QTest::addRow("bytes that are not UTF-8")
            << "password" << QByteArray("\xff\xfe") << QByteArray("$'\\377\\376'")
            << QByteArray("password: $'\\377\\376'");
        // Letters of other scripts are shown as typed.
        QTest::addRow("letters of other scripts")
            << "password" << QByteArray("pässwörd \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d")
            << QByteArray("pässwörd \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d")
            << QByteArray("password: pässwörd \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    }

    void values_read_as_typed_on_a_terminal()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, alone);
        QFETCH(QByteArray, listing);
        const bool notes = field == "reference-2";
        std::vector<std::string> values{"Case", "", "", "", ""};
        // The password is value 2 and the notes value 4 of the five.
        values[notes ? 4 : 2] = stored.toStdString();
        save("ada", Group::password, 1, values);
        // What the terminal shows after the password is typed, line ends as written.
        const auto shown = [](const QStringList& arguments) {
            Terminal_Run run(arguments);
            run.wait_for("Password for ada: ");
            run.type("pw1\n");
            const int status = run.finish();
            QByteArray out = run.shown();
            // Everything from the prompt on, with the terminal's CRLF turned back into LF; the
            // prompt's own line is then dropped.
            out = out.mid(out.indexOf("Password for ada: ")).replace("\r\n", "\n");
            // A failed run yields a status marker that matches no expected value.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0
                       ? out.mid(out.indexOf('\n') + 1)
                       : "(status " + QByteArray::number(status) + ")";
        };
        QCOMPARE(shown({"show", "ada", "data_1", "--field", field}), alone + "\n");
        const QByteArray all = shown({"show", "ada", "data_1", "--show-password"});
        // In show's listing, the field's lines must stand whole between line ends.
        QVERIFY2(all.contains("\n" + listing + "\n"), all.constData());
        // The marked form, typed in the shell, is the stored value; the rest reads as stored.
        if (alone.startsWith("$'")) {
            // printf %s of the marked word as bash reads it, dumped as hex, must give the stored
            // bytes.
            const Run bash =
                shell("printf %s " + QString::fromLatin1(alone) + " | od -An -v -tx1 | tr -d ' \\n'");
            QCOMPARE(bash.out, QString::fromLatin1(stored.toHex()));
        } else {
            QCOMPARE(alone, stored);
        }
        // A pipe gets the stored bytes and a line end.
        const Run piped =
            shell("\"$0\" show ada data_1 --field " + field + " | od -An -v -tx1 | tr -d ' \\n'");
        // The piped command must give the stored bytes and one line end, compared as hex so every
        // byte shows.
        QCOMPARE(piped.out, QString::fromLatin1((stored + "\n").toHex()));
    }

    void version_and_help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("wanted"); // lines the output holds
        // The exit status table that each help text tested here must hold, line for line.
        const QStringList statuses{
            "  0  done, and nothing found",
            "  1  could not do it",
            "  2  command-line mistake",
            "  3  done, and found something (check's problems and conflict copies, report's",
            "     findings, an import --partial that left entries out, a merge that left",
            "     something of the other copy out)"};
        const QString version = QStringLiteral("vaultwell-cli ") + VAULTWELL_VERSION;
        QTest::addRow("--version") << QStringList{"--version"} << QStringList{version};
        QTest::addRow("-V") << QStringList{"-V"} << QStringList{version};
        QTest::addRow("-h")
            << QStringList{"-h"}
            << QStringList{"  search USER TEXT            list the named slots that hold TEXT",
                           "  completion SHELL            print shell completion for bash, zsh or fish"} +
                   statuses;
        QTest::addRow("--help") << QStringList{"--help"} << statuses;
        // --help after a common option still prints the main help.
        QTest::addRow("--help after a common option") << QStringList{"--folder", "x", "--help"} << statuses;
        QTest::addRow("help") << QStringList{"help"} << statuses;
        QTest::addRow("help COMMAND")
            << QStringList{"help", "search"}
            << QStringList{"Usage: vaultwell-cli search USER TEXT [OPTIONS]"} + statuses;
        QTest::addRow("help after common options")
            << QStringList{"--folder", "x", "--json", "help", "account"}
            << QStringList{"Usage: vaultwell-cli account ACTION USER [OPTIONS]"} + statuses;
        QTest::addRow("help before common options")
            << QStringList{"help", "account", "--folder=x", "--password-fd", "0"}
            << QStringList{"Usage: vaultwell-cli account ACTION USER [OPTIONS]"} + statuses;
        QTest::addRow("help alone after a common option") << QStringList{"--folder", "x", "help"} << statuses;
        QTest::addRow("COMMAND -h") << QStringList{"search", "-h"}
                                    << QStringList{"Usage: vaultwell-cli search USER TEXT [OPTIONS]"} +
                                           statuses;
    }

    void version_and_help()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, wanted);
        const Run run = cli(arguments, "");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        for (const QString& line : wanted)
            QVERIFY2(run.out.split('\n').contains(line), qPrintable(line + " in:\n" + run.out));
        // help COMMAND prints what COMMAND --help does, whatever options come with it.
        if (const qsizetype at = arguments.indexOf("help"); at >= 0 && at + 1 < arguments.size())
            QCOMPARE(run.out, cli({arguments[at + 1], "--help"}, "").out);
        // -V prints the version line and nothing more.
        if (arguments[0] == "-V")
            QCOMPARE(run.out, version_line());
    }

    // A mistake on the command line is one line in the program's own words,
    // with the nearest command or option when one is a slip away.
    void command_line_mistakes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // the whole of standard error
        // A near miss suggests the nearest command: two letters swapped, two pairs swapped, or one
        // letter left out.
        QTest::addRow("a command's letters swapped")
            << QStringList{"lsit", "ada"} << "vaultwell-cli lsit: unknown command lsit; did you mean list?";
        QTest::addRow("a command's letters swapped twice")
            << QStringList{"ipmrot", "ada", "in.csv"}
            << "vaultwell-cli ipmrot: unknown command ipmrot; did you mean import?";
        QTest::addRow("a command's letter left out")
            << QStringList{"shw", "ada", "data_1"}
            << "vaultwell-cli shw: unknown command shw; did you mean show?";
        QTest::addRow("help mistyped")
            << QStringList{"hlep"} << "vaultwell-cli hlep: unknown command hlep; did you mean help?";
        QTest::addRow("a word near no command")
            << QStringList{"restore"}
            << "vaultwell-cli restore: unknown command restore; try vaultwell-cli --help";
        // Other password stores' words for what a command here does.
        const QList<QPair<QString, QString>> other_tools{{"rm", "clear"},
                                                         {"get", "show"},
                                                         {"new", "add"},
                                                         {"gen", "generate"},
                                                         {"find", "search"},
                                                         {"copy", "clip"},
                                                         {"delete", "clear or account delete"},
                                                         {"create", "account create"},
                                                         {"Get", "show"}};
        // Each word another tool uses suggests the command here that does the same thing. Case
        // does not matter, as Get shows.
        for (const auto& [word, meant] : other_tools)
            QTest::addRow("another tool's %s", qPrintable(word))
                << QStringList{word, "ada"}
                << "vaultwell-cli " + word + ": unknown command " + word + "; did you mean " + meant + "?";
        // The database file for the folder: --folder takes the folder, as
        // VAULTWELL_HOME and vaultwell-provision do, and the line says which.
        QTest::addRow("the database file for --folder")
            << QStringList{"list", "ada", "--folder", "v1/database.db"}
            << "vaultwell-cli list: --folder takes the folder that holds database.db, and v1/database.db is "
               "a "
               "file: give --folder v1";
        // A file with no folder part suggests the current folder, written as a dot.
        QTest::addRow("the database file for --folder, before the command")
            << QStringList{"--folder=database.db", "check"}
            << "vaultwell-cli check: --folder takes the folder that holds database.db, and database.db is a "
               "file: give --folder .";
        // Another file is refused with no folder suggested.
        QTest::addRow("another file for --folder") << QStringList{"list", "ada", "--folder", "v1/notes.txt"}
                                                   << "vaultwell-cli list: --folder takes the folder that "
                                                      "holds database.db, and v1/notes.txt is a file";
        QTest::addRow("an unknown option after help")
            << QStringList{"help", "list", "--jsno"}
            << "vaultwell-cli help: unknown option --jsno; did you mean --json?";
        QTest::addRow("two commands after help")
            << QStringList{"--folder", ".", "help", "list", "show"}
            << "vaultwell-cli help: help takes one command; try vaultwell-cli --help";
        QTest::addRow("an option mistyped")
            << QStringList{"list", "ada", "--jsno"}
            << "vaultwell-cli list: unknown option --jsno; did you mean --json?";
        QTest::addRow("an option with its value mistyped")
            << QStringList{"show", "ada", "data_1", "--feild=url"}
            << "vaultwell-cli show: unknown option --feild=url; did you mean --field?";
        // A common option before the command is reported without any command name.
        QTest::addRow("a common option mistyped before the command")
            << QStringList{"--fodler", ".", "list", "ada"}
            << "vaultwell-cli: unknown option --fodler; did you mean --folder?";
        QTest::addRow("an option near none")
            << QStringList{"check", "--quick"}
            << "vaultwell-cli check: unknown option --quick; see vaultwell-cli check --help";
        QTest::addRow("a short option")
            << QStringList{"list", "ada", "-x"}
            << "vaultwell-cli list: unknown option -x; see vaultwell-cli list --help";
        QTest::addRow("a common option the command does not take")
            << QStringList{"generate", "--folder", "."}
            << "vaultwell-cli generate: generate takes no --folder; see vaultwell-cli generate --help";
        QTest::addRow("--json before a command without it")
            << QStringList{"--json", "generate"}
            << "vaultwell-cli generate: generate takes no --json; see vaultwell-cli generate --help";
        QTest::addRow("a value for an option that takes none")
            << QStringList{"list", "ada", "--all=yes"}
            << "vaultwell-cli list: --all takes no value; see vaultwell-cli list --help";
        QTest::addRow("an option's value missing")
            << QStringList{"show", "ada", "data_1", "--field"}
            << "vaultwell-cli show: --field needs its value NAME; see vaultwell-cli show --help";
        QTest::addRow("a common option's value missing before the command")
            << QStringList{"--folder"} << "vaultwell-cli: --folder needs its value DIR";
    }

    void command_line_mistakes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QVERIFY(QDir().mkpath("v1"));
        QVERIFY(QFile::copy(database_file, "v1/database.db"));
        write("v1/notes.txt", "notes\n");
        const QList<QStringList> before = vault("ada", Group::password);
        const Run run = cli(arguments);
        QCOMPARE(run.status, 2);
        // Standard error must be exactly the one line.
        QCOMPARE(run.err, error + "\n");
        QCOMPARE(run.out, "");
        // No mistake changes ada's table.
        QCOMPARE(vault("ada", Group::password), before);
    }

    // The common options and --json mean the same before the command as after it.
    void options_go_before_or_after_the_command_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Each row runs the same command twice, with the options before and after it, and the
        // outputs must be identical.
        QTest::addRow("--json") << QStringList{"--json", "list", "ada"}
                                << QStringList{"list", "ada", "--json"};
        QTest::addRow("--json and --folder") << QStringList{"--json", "--folder", "sub", "list", "ada"}
                                             << QStringList{"list", "ada", "--folder", "sub", "--json"};
        QTest::addRow("--folder=DIR") << QStringList{"--folder=sub", "show", "ada", "data_1"}
                                      << QStringList{"show", "ada", "data_1", "--folder=sub"};
        QTest::addRow("--password-fd") << QStringList{"--password-fd", "0", "list", "ada"}
                                       << QStringList{"list", "ada", "--password-fd", "0"};
        QTest::addRow("--json of a command without an account")
            << QStringList{"--json", "--folder", "sub", "check"}
            << QStringList{"check", "--folder", "sub", "--json"};
    }

    void options_go_before_or_after_the_command()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // A second folder whose slot is named after it, so that --folder shows.
        QVERIFY(QDir().mkpath("sub"));
        QVERIFY(QFile::copy("database.db", "sub/database.db"));
        // sub's data_1 is named sub and the work folder's is named here, so the output shows which
        // database was opened.
        save_in("sub/database.db", "sub");
        save("ada", Group::password, 1, {"here", "", "", "", ""});
        const Run first = cli(before);
        const Run second = cli(after);
        QCOMPARE(first.status, 0);
        QCOMPARE(first.err, "");
        QCOMPARE(first.out, second.out);
        QCOMPARE(second.status, 0);
        QCOMPARE(second.err, "");
        QVERIFY(!first.out.isEmpty());
        if (before.contains("--json"))
            QVERIFY2(first.out.startsWith("{"), qPrintable(first.out));
        // contains matches whole arguments, so --folder=sub needs its own test. With either form,
        // the output must show sub and not here.
        if (before.contains("sub") || before.contains("--folder=sub"))
            QVERIFY2(first.out.contains("sub") && !first.out.contains("here"), qPrintable(first.out));
    }

    // Each command's help in the main help's words: its usage line, its
    // arguments and options in two columns, values named as in the main help.
    void each_command_helps_in_the_main_helps_style_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("wanted"); // lines the help holds
        // The --folder line exactly as the main help prints it.
        const QString folder_line =
            "  --folder DIR                The folder that holds database.db (default:";
        QTest::addRow("check") << "check"
                               << QStringList{"Usage: vaultwell-cli check [OPTIONS]", folder_line,
                                              "  --base BASE                 The common ancestor of "
                                              "database.db and the"};
        QTest::addRow("backup") << "backup"
                                << QStringList{"Usage: vaultwell-cli backup DEST [OPTIONS]",
                                               "  DEST                        The file to write.",
                                               "  --force                     Replace DEST if it exists."};
        QTest::addRow("export")
            << "export"
            << QStringList{"  --format FORMAT             csv or json (default: json for a .json file,",
                           "  --password-file FILE        Read the account password from the "
                           "first line of"};
        QTest::addRow("import") << "import" << QStringList{"Usage: vaultwell-cli import USER FILE [OPTIONS]"};
        QTest::addRow("list") << "list"
                              << QStringList{
                                     "Usage: vaultwell-cli list USER [OPTIONS]",
                                     "  USER                        The account.",
                                     "  --all                       List the empty slots too.", folder_line,
                                     "  --password-fd N             Read the account password as one line "
                                     "of the open"};
        QTest::addRow("show") << "show"
                              << QStringList{"  --field NAME                Print only this field's value "
                                             "and a line end,"};
        QTest::addRow("clip") << "clip"
                              << QStringList{"  --timeout SECONDS           Seconds until the clipboard is "
                                             "cleared, 1 to 3600"};
        QTest::addRow("edit") << "edit"
                              << QStringList{
                                     "  --set FIELD=VALUE           Set FIELD to VALUE; may be given more "
                                     "than once.",
                                     "  --generate [FIELD]          Store a password drawn as generate "
                                     "draws it in"};
        QTest::addRow("clear") << "clear" << QStringList{"Usage: vaultwell-cli clear USER SLOT [OPTIONS]"};
        QTest::addRow("search") << "search"
                                << QStringList{"  TEXT                        The text to look for."};
        QTest::addRow("report") << "report"
                                << QStringList{"  --breached FILE             A breached-password list "
                                               "ordered by hash:"};
        QTest::addRow("merge") << "merge"
                               << QStringList{"  --dry-run                   Print what would be done and "
                                              "change nothing.",
                                              "  --take-login                Take OTHER's password, names, "
                                              "questions and"};
        QTest::addRow("generate") << "generate"
                                  << QStringList{
                                         "  --option N                  The alphabet, 1 to 5 (default: 5)."};
        QTest::addRow("completion")
            << "completion"
            << QStringList{"  SHELL                       bash, zsh, fish, accounts or slots."};
    }

    void each_command_helps_in_the_main_helps_style()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, wanted);
        const Run run = cli({command, "--help"}, "");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "");
        const QStringList shown = run.out.split('\n');
        for (const QString& line : wanted)
            QVERIFY2(shown.contains(line), qPrintable(line + " in:\n" + run.out));
        // Every command's help describes -h with the same line.
        QVERIFY2(shown.contains("  -h, --help                  Describe this command."), qPrintable(run.out));
        // Nothing of the toolkit's own help.
        for (const QString foreign : {"<", "[options]", "Displays help", "--help-all"})
            QVERIFY2(!run.out.contains(foreign), qPrintable(foreign + " in:\n" + run.out));
        // A common option reads as in the main help.
        const QStringList main_help = cli({"--help"}, "").out.split('\n');
        // The lines for --folder, --password-file and --password-fd must match the main help's
        // word for word.
        for (const QString& line : shown)
            if (line.startsWith("  --folder ") || line.startsWith("  --password-f"))
                QVERIFY2(main_help.contains(line), qPrintable(line));
        // The command's own lines fit the terminal's 80 columns.
        for (const QString& line : shown.mid(0, shown.indexOf("Exit status:")))
            QVERIFY2(line.size() <= 79, qPrintable(line));
    }

    // Counts in messages agree with their nouns.
    void import_counts_agree_with_their_nouns_data()
    {
        QTest::addColumn<int>("named");       // password slots named before the import
        QTest::addColumn<QByteArray>("file"); // the import
        QTest::addColumn<QString>("error");
        // 48 named slots leave none, so 1 entry meets 0 that fit. 47 leave one, so the message
        // says 1 fits, in the singular.
        QTest::addRow("one entry, no room")
            << 48 << QByteArray("Title,Password\nN1,1\n")
            << "vaultwell-cli import: in.csv holds 1 password entry but only 0 fit in the empty password "
               "slots; nothing was imported (--partial imports what fits)";
        QTest::addRow("two entries, room for one")
            << 47 << QByteArray("Title,Password\nN1,1\nN2,2\n")
            << "vaultwell-cli import: in.csv holds 2 password entries but only 1 fits in the empty password "
               "slots; nothing was imported (--partial imports what fits)";
    }

    void import_counts_agree_with_their_nouns()
    {
        QFETCH(int, named);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        for (int k = 1; k <= named; ++k)
            save("ada", Group::password, k, {"S" + std::to_string(k), "", "", "", ""});
        write("in.csv", file);
        const auto before = vault("ada", Group::password);
        const Run run = cli({"import", "ada", "in.csv"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, error + "\n");
        QCOMPARE(vault("ada", Group::password), before);
    }

    // Only the launcher's folder is one that vaultwell-start fills: a folder
    // given otherwise gets no such hint.
    void the_launcher_hint_only_for_the_launchers_folder_data()
    {
        QTest::addColumn<QString>("command"); // through bash, in an empty folder, with HOME there
        QTest::addColumn<QString>("error");
        QTest::addRow("--folder")
            << R"(cd bare && HOME=$PWD "$0" --folder /no/such/folder list ada)"
            << "vaultwell-cli list: /no/such/folder/database.db does not exist (the folder "
               "given with --folder); choose another folder with --folder DIR or "
               "VAULTWELL_HOME, or make a vault: vaultwell-provision DIR makes DIR/database.db, and "
               "vaultwell-start makes the launcher's and starts Vaultwell";
        QTest::addRow("VAULTWELL_HOME")
            << R"(cd bare && HOME=$PWD VAULTWELL_HOME=/no/such/folder "$0" list ada)"
            << "vaultwell-cli list: /no/such/folder/database.db does not exist (the "
               "folder named by VAULTWELL_HOME); choose another folder with --folder "
               "DIR or VAULTWELL_HOME, or make a vault: vaultwell-provision DIR makes DIR/database.db, and "
               "vaultwell-start makes the launcher's and starts Vaultwell";
        // Standard error goes into the pipe while standard output is discarded. sed replaces the
        // temporary folder's path with HOME and writes the line back to standard error.
        QTest::addRow("the launcher's folder")
            << R"(cd bare && HOME=$PWD "$0" list ada 2>&1 >/dev/null | sed "s|$PWD|HOME|" >&2)"
            << "vaultwell-cli list: HOME/.local/share/vaultwell/database.db does not exist (the folder of "
               "the "
               "launcher); choose another folder with --folder DIR or VAULTWELL_HOME, or make a vault: "
               "start vaultwell-start once, which makes this one and starts Vaultwell, or run "
               "vaultwell-provision DIR";
    }

    void the_launcher_hint_only_for_the_launchers_folder()
    {
        QFETCH(QString, command);
        QFETCH(QString, error);
        QVERIFY(QDir().mkpath("bare"));
        // Both variables are unset, so only --folder, VAULTWELL_HOME or HOME decide the folder.
        const Run run = shell("unset VAULTWELL_HOME XDG_DATA_HOME; " + command);
        QCOMPARE(run.err, error + "\n");
        // No database is created in the launcher's folder.
        QVERIFY(!QFile::exists("bare/.local/share/vaultwell/database.db"));
    }

    // Every usage error is one line, beginning with the program's name and the command's name when
    // there is one, with status 2 and nothing on standard output.
    void usage_errors_are_one_line_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addRow("no command") << QStringList{} << "vaultwell-cli: name a command";
        QTest::addRow("unknown command")
            << QStringList{"restore"} << "vaultwell-cli restore: unknown command";
        QTest::addRow("unknown option")
            << QStringList{"check", "--fast"} << "vaultwell-cli check: unknown option --fast";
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

// QTEST_GUILESS_MAIN builds main around a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(Test_Cli)
#include "test_cli.moc"
