#pragma once

#include <QString>

// The rules sign-up applies to names and passwords, in every script. Nothing
// here touches a widget, so it is tested without a display.
namespace core::account_rules {

// Letters of every script: general categories Lu, Ll, Lt, Lm and Lo.
bool is_letter(char32_t c);

// Decimal digits of every script and digits such as the superscripts.
bool is_digit(char32_t c);

// Whether every character (code point, so one beyond the BMP counts once) is
// a letter, or a digit; true for an empty text.
bool only_letters(const QString& text);
bool only_digits(const QString& text);

// The first character upper-cased, all others lower-cased, with the full case
// mappings of the root locale ("ß" becomes "SS", a final "Σ" becomes "ς").
QString normalised(const QString& typed);

} // namespace core::account_rules
