#pragma once

#include <QList>
#include <QString>

namespace core::graphemes {

// Where the characters of a text begin, as a user counts them (extended
// grapheme clusters): an accented letter typed as two code points, a Hangul
// syllable typed as jamo, an emoji with its skin tone or joined by zero-width
// joiners, a flag and a keycap are one character each. The first entry is 0,
// the last the text's length in 16-bit units.
QList<qsizetype> character_starts(const QString& text);

// The character a position in the text falls in or before.
qsizetype character_of(const QList<qsizetype>& starts, qsizetype position);

} // namespace core::graphemes
