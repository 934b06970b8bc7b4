// vaultwell-cli's help against its command table: every text of a command's
// row is in its help word for word, in lines of at most 79 columns broken
// between words only.
#include "cli/command_table.h"
#include "tests/support/process.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

namespace {

using test_support::Run;

Run help_of(const QStringList& arguments)
{
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, "");
}

// Whether the words hold wanted as a run, in order.
bool holds(const QStringList& words, const QStringList& wanted)
{
    for (qsizetype i = 0; i + wanted.size() <= words.size(); ++i)
        if (words.mid(i, wanted.size()) == wanted)
            return true;
    return false;
}

} // namespace

class Test_Cli_Help : public QObject
{
    Q_OBJECT

private slots:
    // Every command's help, as help COMMAND and COMMAND --help print it, in
    // lines of at most 79 columns broken between words only: every text of
    // the command's row is there word for word, each paragraph starts a line,
    // and a line ends early only where its next word would not fit.
    void help_wraps_between_words_data()
    {
        QTest::addColumn<QString>("command");
        for (const cli::Command& command : cli::commands())
            QTest::addRow("%s", qPrintable(command.name)) << command.name;
    }

    void help_wraps_between_words()
    {
        QFETCH(QString, command);
        const auto row = std::ranges::find(cli::commands(), command, &cli::Command::name);
        const Run help = help_of({"help", command});
        QCOMPARE(help.status, 0);
        QCOMPARE(help_of({command, "--help"}).out, help.out);
        const QStringList printed = help.out.split('\n');
        const QStringList words = help.out.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        QStringList paragraphs = row->description.split('\n');
        for (const cli::Argument& argument : row->arguments)
            paragraphs << argument.description;
        for (const cli::Option& option : row->options)
            paragraphs << option.description;
        for (const QString& paragraph : paragraphs) {
            QVERIFY2(holds(words, paragraph.split(' ', Qt::SkipEmptyParts)),
                     qPrintable("not word for word: " + paragraph));
        }
        const QStringList description = row->description.split('\n');
        for (qsizetype i = 0; i < printed.size(); ++i) {
            const QString& line = printed[i];
            QVERIFY2(line.size() <= 79, qPrintable(line));
            if (i < 2 || line.trimmed().isEmpty() || printed[i - 1].trimmed().isEmpty())
                continue;
            // A column's head and its text start a line of their own.
            const bool continued = line.startsWith(QString(5, ' '));
            const bool paragraph_start =
                !continued &&
                std::ranges::any_of(description, [&](const QString& p) { return p.startsWith(line); });
            if (!paragraph_start && (continued || !line.startsWith(' ')))
                QVERIFY2(printed[i - 1].size() + 1 + line.trimmed().section(' ', 0, 0).size() > 79,
                         qPrintable("broken early:\n" + printed[i - 1] + "\n" + line));
        }
    }

    // The overview: a line per command and the common options, at most 79
    // columns, each summary word for word.
    void the_overview_wraps_between_words()
    {
        const Run help = help_of({"--help"});
        QCOMPARE(help.status, 0);
        for (const QString& line : help.out.split('\n'))
            QVERIFY2(line.size() <= 79, qPrintable(line));
        const QStringList words = help.out.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        for (const cli::Command& command : cli::commands()) {
            QVERIFY2(holds(words, command.summary.split(' ', Qt::SkipEmptyParts)),
                     qPrintable(command.summary));
            QVERIFY2(help.out.contains(QRegularExpression("\\n  " + command.name + "[ \\n]")),
                     qPrintable(command.name));
        }
    }
};

QTEST_GUILESS_MAIN(Test_Cli_Help)
#include "test_cli_help.moc"
