/*
 * Checks core::generator's alphabets and random draw with no window: each option's alphabet, the
 * refusal of 32-bit words that would favour some characters, and chi-square tests that single
 * characters and consecutive pairs come out evenly. draw takes an alphabet, a length and, in one
 * test, a callback that fills a span of words, so that test can script exactly the words drawn.
 * The thresholds come from chi_square_critical, which is itself checked against exact one in a
 * million points.
 */
#include "core/generator.h"
#include "tests/support/alphabets.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

using namespace test_support;

namespace {

// Upper critical value of chi-square with `degrees` degrees of freedom at
// p = 1e-6, by the Wilson-Hilferty approximation; 4.753424 is the standard
// normal quantile that 1e-6 of the distribution exceeds.
double chi_square_critical(int degrees)
{
    const double z = 4.753424;
    const double k = degrees;
    // Worked for 25 degrees: 2/(9k) is 0.00889, z times its square root is 0.4482, c is 1.4393,
    // and k c^3 is about 74.54.
    const double c = 1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k));
    return k * c * c * c;
}

// Pearson's statistic of the counts against the same expected count in every cell.
double chi_square(const std::vector<long>& counts, double expected)
{
    double sum = 0;
    // Each cell adds (n - E)^2 / E; for 26 cells and 200000 draws, E is about 7692.3.
    for (long n : counts)
        sum += (static_cast<double>(n) - expected) * (static_cast<double>(n) - expected) / expected;
    return sum;
}

} // namespace

class Test_Passwords : public QObject
{
    Q_OBJECT

private slots:
    void the_alphabets_hold_exactly_their_characters_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("size");
        // 26 lowercase, 26 uppercase, both together, 10 digits more, then 32 symbols more.
        QTest::addRow("1") << 1 << 26;
        QTest::addRow("2") << 2 << 26;
        QTest::addRow("3") << 3 << 52;
        QTest::addRow("4") << 4 << 62;
        QTest::addRow("5") << 5 << 94;
    }
    void the_alphabets_hold_exactly_their_characters()
    {
        QFETCH(int, option);
        QFETCH(int, size);
        const QString alphabet = core::generator::alphabet(option);
        QCOMPARE(alphabet.size(), size);
        QCOMPARE(sorted(alphabet), sorted(expected_alphabet(option)));
        // No blank is allowed, so a password never holds a space.
        QVERIFY(!alphabet.contains(' '));
    }

    void there_is_no_alphabet_outside_the_options()
    {
        // Options outside 1 to 5 have no alphabet, 0 included.
        for (int option : {-1, 0, 6})
            QCOMPARE(core::generator::alphabet(option), QString());
        // Drawing from an empty alphabet returns empty text and must never ask for words.
        QCOMPARE(core::generator::draw(QString(), 10, [](std::span<quint32>) { QFAIL("drew for nothing"); }),
                 QString());
    }

    void the_draw_throws_away_words_that_would_favour_some_characters_data()
    {
        QTest::addColumn<int>("option");
        // Option 2 has the same size as option 1, so its limit would repeat the same case.
        for (int option : {1, 3, 4, 5})
            QTest::addRow("option %d", option) << option;
    }
    void the_draw_throws_away_words_that_would_favour_some_characters()
    {
        QFETCH(int, option);
        const QString alphabet = expected_alphabet(option);
        const auto size = static_cast<int>(alphabet.size());
        // Words from `limit` up would map onto the first characters once more.
        const quint64 span = quint64{1} << 32;
        // For 26 letters 2^32 mod 26 is 22, so limit is 4294967274 and the top 22 words are
        // refused.
        const auto limit = static_cast<quint32>(span - span % static_cast<quint64>(size));
        // The expected text implies a kept word w gives alphabet[w % size]: limit - 1 gives the
        // last character, 0 and size give the first, size - 1 the last, while 0xFFFFFFFF, limit,
        // limit + 1 and 0xFFFFFFFE are refused.
        std::deque<quint32> script{0xFFFFFFFFu, limit,
                                   limit + 1,   limit - 1,
                                   0u,          static_cast<quint32>(size),
                                   0xFFFFFFFEu, static_cast<quint32>(size - 1)};
        int asked = 0;
        const QString text = core::generator::draw(alphabet, 4, [&](std::span<quint32> words) {
            for (quint32& w : words) {
                // The callback may be asked for any number of words at once; running out of script
                // fails the test.
                QVERIFY(!script.empty());
                w = script.front();
                script.pop_front();
                ++asked;
            }
        });
        const QChar last = alphabet.back();
        QCOMPARE(text, QString(last) + alphabet.front() + alphabet.front() + last);
        // All eight words are used, four kept and four refused, with none asked for beyond them.
        QCOMPARE(asked, 8);
    }

    void the_draw_is_uniform_data()
    {
        QTest::addColumn<int>("option");
        for (int option = 1; option <= 5; ++option)
            QTest::addRow("option %d", option) << option;
    }
    void the_draw_is_uniform()
    {
        QFETCH(int, option);
        const int sample = 200000;
        const QString alphabet = expected_alphabet(option);
        const QString text = core::generator::draw(core::generator::alphabet(option), sample);
        QCOMPARE(text.size(), sample);
        const auto cells = static_cast<int>(alphabet.size());
        std::vector<long> counts(static_cast<std::size_t>(cells));
        for (QChar c : text) {
            const auto cell = alphabet.indexOf(c);
            QVERIFY(cell >= 0);
            ++counts[static_cast<std::size_t>(cell)];
        }
        // Every cell expects sample / cells draws, e.g. 2127.7 for 94 characters, and the test
        // runs at cells - 1 degrees of freedom.
        const double statistic = chi_square(counts, double(sample) / cells);
        // A correct draw fails this with probability one in a million.
        QVERIFY2(statistic < chi_square_critical(cells - 1),
                 qPrintable(QString("chi-square %1 over %2 cells").arg(statistic).arg(cells)));
    }

    void neighbouring_characters_are_independent()
    {
        // Pairs of consecutive characters of option 1: 676 cells.
        const int pairs = 200000;
        const QString text = core::generator::draw(core::generator::alphabet(1), 2 * pairs);
        std::vector<long> counts(676);
        // Pairs come from positions 2i and 2i+1 without overlap, each mapped to (first - 'a') * 26
        // + (second - 'a'), so "ba" lands in cell 26.
        for (int i = 0; i < pairs; ++i)
            ++counts[static_cast<std::size_t>((text.at(2 * i).unicode() - 'a') * 26 +
                                              (text.at(2 * i + 1).unicode() - 'a'))];
        const double statistic = chi_square(counts, double(pairs) / 676);
        // 675 degrees of freedom: 676 cells less one.
        QVERIFY2(statistic < chi_square_critical(675), qPrintable(QString("chi-square %1").arg(statistic)));
    }

    void the_chi_square_threshold_is_the_one_in_a_million_value_data()
    {
        // Exact upper 1e-6 points, from the regularised incomplete gamma function.
        QTest::addColumn<int>("degrees");
        QTest::addColumn<double>("exact");
        QTest::addRow("25") << 25 << 73.895;
        QTest::addRow("93") << 93 << 172.747;
        QTest::addRow("675") << 675 << 864.261;
    }
    void the_chi_square_threshold_is_the_one_in_a_million_value()
    {
        QFETCH(int, degrees);
        QFETCH(double, exact);
        // Never below the exact point, so a correct draw fails less often than
        // one in a million, and close enough to catch a biased one.
        const double critical = chi_square_critical(degrees);
        QVERIFY(critical >= exact);
        // At most one unit above the exact point, e.g. 74.54 against 73.895 at 25 degrees.
        QVERIFY(critical - exact < 1.0);
    }
};

// QTEST_APPLESS_MAIN runs without a QApplication, since nothing here needs widgets.
QTEST_APPLESS_MAIN(Test_Passwords)
#include "test_generator.moc"
