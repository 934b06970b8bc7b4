/*
 * Builds the five password alphabets from ASCII ranges and draws characters uniformly from one of
 * them by rejection sampling over 32-bit words. The words come from getrandom by default, or from
 * any injected Random_Words filler such as a test's fixed sequence.
 */
#include "core/generator.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/random.h>
#include <vector>

namespace core::generator {

namespace {

// The range is inclusive, and every bound used here is below 127, so the char loop ends without
// overflow.
QString characters(char first, char last)
{
    QString text;
    for (char c = first; c <= last; ++c)
        text.append(QChar(c));
    return text;
}

QString punctuation()
{
    QString text;
    // The range starts at '!', which leaves out the space. Its 94 characters minus the 62 letters
    // and digits leave 32 symbols, so option 5 has 94 characters.
    for (char c = '!'; c <= '~'; ++c)
        if (!QChar(c).isLetterOrNumber())
            text.append(QChar(c));
    return text;
}

} // namespace

QString alphabet(int option)
{
    const QString lower = characters('a', 'z');
    const QString upper = characters('A', 'Z');
    const QString digits = characters('0', '9');
    switch (option) {
    case 1:
        return lower;
    case 2:
        return upper;
    case 3:
        return lower + upper;
    case 4:
        return lower + upper + digits;
    case 5:
        return lower + upper + digits + punctuation();
    default:
        return {};
    }
}

void system_words(std::span<quint32> words)
{
    // The words are filled as bytes, so a short read can continue in the middle of a word.
    std::span<std::byte> bytes = std::as_writable_bytes(words);
    while (!bytes.empty()) {
        const ssize_t got = getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Never fall back to a weaker source for a password.
            throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
        }
        // getrandom may return fewer bytes than asked for, so the loop advances past what it got
        // and asks again.
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
}

QString draw(const QString& alphabet, int length, const Random_Words& words)
{
    QString text;
    if (length <= 0 || alphabet.isEmpty())
        return text;
    const quint64 size = static_cast<quint64>(alphabet.size());
    // The largest multiple of the alphabet size below 2^32: a word at or above
    // it would make the first characters more likely than the others.
    const quint64 span = quint64{1} << 32;
    // For the 62 characters of option 4, 2^32 % 62 is 4, so limit is 4294967292 and the top four
    // word values are rejected. quint64 is used so that 2^32 itself fits.
    const quint64 limit = span - span % size;
    text.reserve(length);
    std::vector<quint32> batch;
    while (text.size() < length) {
        // Only as many words as characters still missing are requested. Rejected words just leave
        // the text short, and the loop draws again.
        batch.resize(static_cast<std::size_t>(length - text.size()));
        words(batch);
        for (quint32 word : batch)
            if (word < limit && text.size() < length)
                text.append(alphabet[static_cast<qsizetype>(word % size)]);
    }
    return text;
}

} // namespace core::generator
