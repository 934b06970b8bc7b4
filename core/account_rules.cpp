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

template <class Test> bool every_character(const QString& text, Test test)
{
    const QList<uint> code_points = text.toUcs4();
    return std::ranges::all_of(code_points, [&](uint c) { return test(static_cast<char32_t>(c)); });
}

} // namespace

bool is_letter(char32_t c)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

bool is_digit(char32_t c)
{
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
    const int32_t first_end = name.moveIndex32(0, 1);
    icu::UnicodeString first(name, 0, first_end);
    first.toUpper(icu::Locale::getRoot());

    // The rest is lowered as part of the whole name, so that a final sigma
    // sees the letters before it; the edits tell where the rest begins.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        icu::CaseMap::toLower("", 0, name.getBuffer(), name.length(), nullptr, 0, nullptr, status);
    status = U_ZERO_ERROR;
    icu::UnicodeString lowered;
    icu::Edits edits;
    char16_t* buffer = lowered.getBuffer(length);
    icu::CaseMap::toLower("", 0, name.getBuffer(), name.length(), buffer, length, &edits, status);
    lowered.releaseBuffer(U_SUCCESS(status) ? length : 0);
    const int32_t rest = edits.getFineIterator().destinationIndexFromSourceIndex(first_end, status);
    if (U_FAILURE(status))
        return typed;

    std::string out;
    first.append(lowered, rest, lowered.length() - rest).toUTF8String(out);
    return core::qt(out);
}

} // namespace core::account_rules
