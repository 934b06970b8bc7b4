/*
 * Sign-up, recovery and deletion checks, written as pure functions that return the first refusal
 * message or nothing, together with the Unicode tests and name normalisation they rely on. The
 * character tests classify code points by their ICU general category and numeric type, and
 * only_letters and only_digits run those tests over a QString's UCS-4 code points. sign_up_refusal
 * chains the three sign-up runs and stops at the first message, while as_stored rewrites names and
 * questions for storage. The recovery and deletion refusals take outcomes the caller has already
 * computed, such as digest comparisons, and only choose the message.
 */
#include "core/account_rules.h"

#include "core/text.h"

#include <QList>
#include <algorithm>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace core::account_rules {

namespace {

// The text is converted to UCS-4 first, so a surrogate pair is tested as one code point. all_of
// over an empty list is true, so an empty text passes both only_letters and only_digits.
template <class Test> bool every_character(const QString& text, Test test)
{
    const QList<uint> code_points = text.toUcs4();
    return std::ranges::all_of(code_points, [&](uint c) { return test(static_cast<char32_t>(c)); });
}

} // namespace

bool is_letter(char32_t c)
{
    // U_GET_GC_MASK turns the category into a single bit, and U_GC_L_MASK unites the five letter
    // categories, so any overlap means a letter.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

bool is_digit(char32_t c)
{
    // Decimal covers 0 to 9 of every script, and Digit covers characters such as superscript two.
    // Numeric, which includes fractions and Roman numerals, is not counted.
    int type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE);
    return type == U_NT_DECIMAL || type == U_NT_DIGIT;
}

bool only_letters(const QString& text)
{
    return every_character(text, is_letter);
}

bool only_digits(const QString& text)
{
    return every_character(text, is_digit);
}

QString normalised(const QString& typed)
{
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(core::utf8(typed));
    if (name.isEmpty())
        return typed;
    // first_end steps one code point, so it is 1 or 2 UTF-16 units; for "ßa" it is 1, and the
    // upper-cased first becomes "SS".
    const int32_t first_end = name.moveIndex32(0, 1);
    icu::UnicodeString first(name, 0, first_end);
    first.toUpper(icu::Locale::getRoot());

    // The rest is lowered as part of the whole name, so that a final sigma
    // sees the letters before it; the edits tell where the rest begins.
    UErrorCode status = U_ZERO_ERROR;
    // This is a preflight call with no buffer, which only measures the length. It leaves status at
    // a buffer-overflow error, so status must be reset before the real call. For example, "ΑΣ"
    // lowered whole gives "ας", whereas "Σ" lowered alone would give "σ".
    const int32_t length =
        icu::CaseMap::toLower("", 0, name.getBuffer(), name.length(), nullptr, 0, nullptr, status);
    status = U_ZERO_ERROR;
    icu::UnicodeString lowered;
    icu::Edits edits;
    char16_t* buffer = lowered.getBuffer(length);
    icu::CaseMap::toLower("", 0, name.getBuffer(), name.length(), buffer, length, &edits, status);
    // On failure the buffer is released with length 0, so lowered stays empty.
    lowered.releaseBuffer(U_SUCCESS(status) ? length : 0);
    // Lowering can change lengths, so the source index of the rest is mapped into lowered. For
    // "İZMIR", first_end is 1 but "İ" lowers to two units, so rest is 2 and the result is "İzmir".
    const int32_t rest = edits.getFineIterator().destinationIndexFromSourceIndex(first_end, status);
    if (U_FAILURE(status))
        return typed;

    std::string out;
    first.append(lowered, rest, lowered.length() - rest).toUTF8String(out);
    return core::qt(out);
}

// Comparisons are exact UTF-8 byte equality as typed, so "Ann" and "ann" differ. available is
// tested last, so every other name message is given before the one about a taken username.
std::optional<std::string> names_refusal(const Sign_Up_Form& f, bool available)
{
    if (f.first_name.empty())
        return "Please Enter your First Name";
    if (f.last_name.empty())
        return "Please Enter the Last Name";
    if (f.first_name == f.last_name)
        return "Both First Name and Last Name are Same. Please consider to change";
    if (f.user_name.empty())
        return "Please Enter the Username";
    // The vault tables of "copy" would be the template tables.
    if (f.user_name == "copy")
        return "Please choose another username the entered username is used for back_end purpose";
    if (f.user_name == f.first_name)
        return "Your First Name and Username matches please change the username";
    if (f.user_name == f.last_name)
        return "Your Last Name and Username matches please change the username";
    if (!available)
        return "The username already exists, Please Change";
    return std::nullopt;
}

std::optional<std::string> password_refusal(const Sign_Up_Form& f)
{
    if (f.password.empty())
        return "Please Enter the Password";
    const QString password = core::qt(f.password);
    // The letter and digit tests come before the retype check. So "abc" with a different retype is
    // refused as letters only, while "abc1" passes on to the match check.
    if (only_letters(password))
        return "Your Password only contains Alphabets try including some numbers";
    if (only_digits(password))
        return "Your Password only contains number try including some alphabets";
    if (f.password != f.retyped)
        return "Your Passwords do not match please check again";
    return std::nullopt;
}

std::optional<std::string> questions_refusal(const Sign_Up_Form& f)
{
    if (f.question_1.empty())
        return "Please fill the security question 1";
    if (f.answer_1.empty())
        return "Please fill the security answer 1";
    if (f.question_2.empty())
        return "Please fill the security question 2";
    if (f.answer_2.empty())
        return "Please fill the security answer 2";
    if (f.question_1 == f.question_2)
        return "The security questions match please change them";
    if (f.answer_1 == f.answer_2)
        return "The security answers match please change them";
    return std::nullopt;
}

// Each run returns at its first refusal, so only one message ever reaches the caller.
std::optional<std::string> sign_up_refusal(const Sign_Up_Form& form, bool available)
{
    if (auto refusal = names_refusal(form, available))
        return refusal;
    if (auto refusal = password_refusal(form))
        return refusal;
    return questions_refusal(form);
}

// The form is taken by value and a changed copy is returned. "Pet name" becomes "Pet name?", while
// "Pet name?" stays as it is.
Sign_Up_Form as_stored(Sign_Up_Form form)
{
    form.first_name = core::utf8(normalised(core::qt(form.first_name)));
    form.last_name = core::utf8(normalised(core::qt(form.last_name)));
    for (std::string* question : {&form.question_1, &form.question_2})
        if (!question->ends_with('?'))
            *question += '?';
    return form;
}

// The case where both answers are empty is tested first, so one message covers both.
std::optional<std::string> missing_answers_refusal(const std::string& answer_1, const std::string& answer_2)
{
    if (answer_1.empty() && answer_2.empty())
        return "Please fill the Answers for recovery of your account";
    if (answer_1.empty())
        return "You have not entered the Answer 1. Please fill it.";
    if (answer_2.empty())
        return "You have not entered the Answer 2. Please fill it.";
    return std::nullopt;
}

std::optional<std::string> wrong_answers_refusal(bool answer_1_right, bool answer_2_right)
{
    // Both wrong is tested first, so a single message covers that case rather than the one about
    // question 1.
    if (!answer_1_right && !answer_2_right)
        return "You both the answers are wrong. Please Enter again";
    if (!answer_1_right)
        return "You answer for question 1 is incorrect please try again";
    if (!answer_2_right)
        return "Your answer for question 2 is incorrect please try again";
    return std::nullopt;
}

std::optional<std::string> new_password_refusal(const std::string& password, const std::string& retyped)
{
    if (password != retyped)
        return "Your Passwords do not match please check again";
    return std::nullopt;
}

std::optional<std::string> deletion_refusal(const std::string& password, const std::string& retyped,
                                            bool password_right)
{
    // The mismatch is reported before correctness, even when the first password is right.
    if (password != retyped)
        return "The passwords entered do not match please re-enter";
    if (!password_right)
        return "The password is incorrect. Try Again";
    return std::nullopt;
}

} // namespace core::account_rules
