#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <span>

// Random passwords: the generator's five alphabets and a uniform draw from
// them. Nothing here touches a widget, so it is tested without a display.
namespace core::generator {

// The alphabet of option 1 ... 5; empty for any other option.
QString alphabet(int option);

// Fills its argument with random 32-bit words.
using Random_Words = std::function<void(std::span<quint32>)>;

// The operating system's cryptographic random source; throws if it fails.
void system_words(std::span<quint32> words);

// length characters, each chosen uniformly from the alphabet: words that
// would favour some characters are thrown away and drawn again.
QString draw(const QString& alphabet, int length, const Random_Words& words = system_words);

} // namespace core::generator
