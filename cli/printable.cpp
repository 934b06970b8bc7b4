/*
 * Writes every byte that could act on a terminal as \xNN and passes all other text through
 * unchanged. printable walks the text one unit at a time: a single ASCII byte, or a whole UTF-8
 * sequence that sequence_length accepts as well-formed. escape writes one byte in lowercase hex,
 * and any byte that does not start a well-formed sequence is escaped on its own.
 */
#include "cli/printable.h"

namespace cli {

namespace {

void escape(std::string& out, unsigned char byte)
{
    constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    // The high nibble comes first, then the low one, so the byte 0x1b becomes \x1b.
    out += hex[byte >> 4];
    out += hex[byte & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t sequence_length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The usual range of the second byte; the lead bytes below narrow it to shut out overlong
    // forms, the surrogates U+D800 to U+DFFF (lead 0xed) and code points above U+10FFFF (lead
    // 0xf4).
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0, a second byte of 0x80 to 0x9f would encode a code point below U+0800 in
        // three bytes, which is overlong.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After 0xf0 the second byte must be at least 0x90, so that nothing below U+10000 is
        // written in four bytes.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    // The length check comes first and short-circuits, so a sequence cut off at the end of the
    // text fails before any byte past the end is read.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    // The third and fourth bytes may be any continuation byte, 0x80 to 0xbf.
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}

} // namespace

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        // The C0 controls 0x00 to 0x1f and DEL are escaped.
        if (lead < 0x20 || lead == 0x7f)
            escape(out, lead);
        else if (lead < 0x80)
            out += text[0];
        else if ((length = sequence_length(text)) == 0) {
            // Only the lead byte of a bad or truncated sequence is escaped; the scan goes on at
            // the next byte, which gets its own verdict.
            length = 1;
            escape(out, lead);
        } else if (lead == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0) {
            // U+0080 to U+009F, the C1 controls.
            escape(out, lead);
            // sequence_length has already accepted two bytes here, so text[1] exists; 0xc2 0x9b
            // becomes \xc2\x9b.
            escape(out, static_cast<unsigned char>(text[1]));
        } else
            out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

} // namespace cli
