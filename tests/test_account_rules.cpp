/*
 * Data-driven tests of two text rules in core::account_rules. normalised should lower every letter
 * and give the first character its full upper-case mapping. only_letters and only_digits should
 * each accept a string only when every character is of its kind, in any script. Each *_data slot
 * fills a table of named rows. QTest then calls the slot of the same name without the suffix once
 * per row; that slot fetches the row's columns and compares the rule's result with the expected
 * value.
 */
#include "core/account_rules.h"

#include <QTest>

class Test_Name_Rules : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs what a user types with what normalised must return. Together the rows fix
    // several rules. The first character takes its full upper-case mapping, so one ß becomes two
    // capitals and the digraph takes its upper form, not its title form. The rest is lowered with
    // context, so a sigma at a word's end takes its final form. No Turkish locale applies. A
    // character outside the BMP counts as one character, not two surrogates.
    void names_are_title_cased_in_every_script_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addRow("empty") << ""
                               << "";
        QTest::addRow("mixed case") << "aNN"
                                    << "Ann";
        QTest::addRow("one letter") << "a"
                                    << "A";
        QTest::addRow("several words keep one capital") << "van DER berg"
                                                        << "Van der berg";
        QTest::addRow("a leading space lowers everything") << " ANN"
                                                           << " ann";
        QTest::addRow("a trailing space is kept") << "o'NEIL "
                                                  << "O'neil ";
        QTest::addRow("a leading digit") << "1ST"
                                         << "1st";
        QTest::addRow("sharp s grows to two capitals") << "ßIGI"
                                                       << "SSigi";
        QTest::addRow("sharp s inside") << "STRASSE"
                                        << "Strasse";
        QTest::addRow("final sigma") << "ΟΔΥΣΣΕΥΣ"
                                     << "Οδυσσευς";
        QTest::addRow("final sigma of a short word") << "ΑΣ"
                                                     << "Ας";
        QTest::addRow("a digraph turns upper, not title") << "ǆEMAL"
                                                          << "Ǆemal";
        QTest::addRow("dotted capital I keeps its dot") << "ALİ"
                                                        << "Ali̇";
        QTest::addRow("dotless i of the root locale") << "iI"
                                                      << "Ii";
        QTest::addRow("beyond the BMP") << "𐐨𐐀𐐀"
                                        << "𐐀𐐨𐐨";
        QTest::addRow("han has no case") << "漢字"
                                         << "漢字";
    }
    // QFETCH reads the current row's columns by the names and types given to addColumn above, so
    // the two must agree.
    void names_are_title_cased_in_every_script()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(core::account_rules::normalised(typed), stored);
    }

    // A string counts as letters only when every character is a letter of some script, modifier
    // and title-case letters included. It counts as digits when every character is a digit,
    // superscripts included but not fractions or Roman numerals. A mixed string is neither, and so
    // is a lone surrogate.
    void letters_and_digits_of_every_script_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("letters");
        QTest::addColumn<bool>("digits");
        QTest::addRow("latin letters") << "abcXYZ" << true << false;
        QTest::addRow("greek and cyrillic") << "Ωμέγαжук" << true << false;
        QTest::addRow("han and kana") << "漢字かな" << true << false;
        QTest::addRow("modifier and title-case letters") << "abʰǅ" << true << false;
        QTest::addRow("letters beyond the BMP") << "𝐀𝐛𐐨" << true << false;
        QTest::addRow("ascii digits") << "0123" << false << true;
        QTest::addRow("arabic-indic digits") << "١٢٣" << false << true;
        QTest::addRow("superscript digits") << "²³" << false << true;
        QTest::addRow("digits beyond the BMP") << "𝟏𝟐" << false << true;
        QTest::addRow("letters and a digit") << "Ωμέγα²" << false << false;
        QTest::addRow("a space between letters") << "two words" << false << false;
        QTest::addRow("punctuation") << "abc!" << false << false;
        QTest::addRow("a fraction is no digit") << "½¾" << false << false;
        QTest::addRow("roman numerals are neither") << "ⅫⅣ" << false << false;
        QTest::addRow("a combining mark is no letter") << "e\u0301" << false << false;
        QTest::addRow("a lone surrogate is neither") << QString(QChar(0xD800)) << false << false;
    }
    void letters_and_digits_of_every_script()
    {
        QFETCH(QString, text);
        QFETCH(bool, letters);
        QFETCH(bool, digits);
        QCOMPARE(core::account_rules::only_letters(text), letters);
        QCOMPARE(core::account_rules::only_digits(text), digits);
    }
};

// No application object is made, since the rules need none.
QTEST_APPLESS_MAIN(Test_Name_Rules)
#include "test_account_rules.moc"
