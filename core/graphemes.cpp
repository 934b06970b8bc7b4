/*
 * Finds extended grapheme cluster boundaries with ICU's root-locale character break iterator,
 * reading the QString's own UTF-16 units. character_of then maps a UTF-16 position to its cluster
 * index by binary search over those boundaries.
 */
#include "core/graphemes.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace core::graphemes {

QList<qsizetype> character_starts(const QString& text)
{
    // The list is seeded with 0, so an empty text yields {0}.
    QList<qsizetype> starts{0};
    if (text.isEmpty())
        return starts;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        // Without the rules, every code point counts as a character.
        for (qsizetype i = 1; i <= text.size(); ++i)
            if (i == text.size() || !text.at(i).isLowSurrogate())
                starts << i;
        return starts;
    }
    // QString and ICU both hold UTF-16, so the positions are the same.
    const icu::UnicodeString units(false, reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
    breaks->setText(units);
    // next() returns each boundary after 0 up to and including the text's length, which makes the
    // last entry the length.
    for (int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next())
        starts << at;
    return starts;
}

qsizetype character_of(const QList<qsizetype>& starts, qsizetype position)
{
    // upper_bound finds the first start beyond position. With starts {0, 2, 3}, position 1 gives
    // 0, position 2 gives 1, and the end, 3, gives 2, which is the character count.
    return std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
}

} // namespace core::graphemes
