#pragma once

#include <QString>
#include <optional>
#include <string>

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

// What sign-up reads, as typed (UTF-8); the window and vaultwell-cli account
// create fill it alike.
struct Sign_Up_Form
{
    std::string first_name;
    std::string last_name;
    std::string user_name;
    std::string password;
    std::string retyped;
    std::string question_1;
    std::string answer_1;
    std::string question_2;
    std::string answer_2;
};

// Sign-up's checks in their order, in three runs that a caller asking one
// value after another can apply as soon as their values are known: the
// message of the first check that refuses, nothing when all pass. available
// tells whether the user name is free, read before any check.
std::optional<std::string> names_refusal(const Sign_Up_Form& form, bool available);
std::optional<std::string> password_refusal(const Sign_Up_Form& form);
std::optional<std::string> questions_refusal(const Sign_Up_Form& form);
// All three runs in order.
std::optional<std::string> sign_up_refusal(const Sign_Up_Form& form, bool available);

// The form as its record stores it: both names normalised, a "?" ensured at
// the end of each question; password and answers as typed, for the digest.
Sign_Up_Form as_stored(Sign_Up_Form form);

// Recovery: the refusal of empty answers, then of wrong ones, as told by the
// digest comparison of each.
std::optional<std::string> missing_answers_refusal(const std::string& answer_1, const std::string& answer_2);
std::optional<std::string> wrong_answers_refusal(bool answer_1_right, bool answer_2_right);

// A new password typed twice, by recovery and by a change of password: any
// text is taken, but the two must be equal.
std::optional<std::string> new_password_refusal(const std::string& password, const std::string& retyped);

// Deletion: the two typed passwords must be equal, then the first must be the
// account's (password_right: its digest equals the stored one).
std::optional<std::string> deletion_refusal(const std::string& password, const std::string& retyped,
                                            bool password_right);

} // namespace core::account_rules
