#pragma once

#include <QString>

// The generator's alphabets written out by hand, to hold the program's against.
namespace test_support {

// The characters of option 1 ... 5, in the order the options list them.
QString expected_alphabet(int option);

// The characters of a text in code order.
QString sorted(QString text);

} // namespace test_support
