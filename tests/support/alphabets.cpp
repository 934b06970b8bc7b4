/*
 * Builds the generator's five expected alphabets by hand from literal character sets, and sorts a
 * text's characters so that two alphabets compare regardless of order.
 */
#include "tests/support/alphabets.h"

#include <QStringList>
#include <algorithm>

namespace test_support {

QString expected_alphabet(int option)
{
    const QString lower = "abcdefghijklmnopqrstuvwxyz";
    const QString upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QString digits = "0123456789";
    const QString symbols = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    const QStringList alphabets{lower, upper, lower + upper, lower + upper + digits,
                                lower + upper + digits + symbols};
    // Option 1 is index 0. Option 4 gives the 62 letters and digits.
    return alphabets.at(option - 1);
}

QString sorted(QString text)
{
    std::sort(text.begin(), text.end());
    return text;
}

} // namespace test_support
