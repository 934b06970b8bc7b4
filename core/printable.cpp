#include "core/printable.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace core {

namespace {

// A byte as \xHH, or a code point as \uHHHH.
std::string escaped(char kind, unsigned value)
{
    std::array<char, 8> out{};
    if (kind == 'x')
        std::snprintf(out.data(), out.size(), "\\x%02x", value);
    else
        std::snprintf(out.data(), out.size(), "\\u%04x", value);
    return out.data();
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t sequence_length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// The code point of a well-formed UTF-8 sequence of length bytes.
char32_t code_point(std::string_view sequence, std::size_t length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (length == 1)
        return byte(0);
    char32_t point = byte(0) & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        point = (point << 6) | (byte(i) & 0x3Fu);
    return point;
}

// A character that changes how the text around it reads, or hides itself:
// the controls, the soft hyphen, the bidirectional marks, embeddings,
// overrides and isolates, the zero-width and invisible characters, the line
// and paragraph separators and the byte-order mark. The joiners U+200C and
// U+200D are left as they are: they shape the letters of words.
bool changes_reading(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E || c == 0x200B ||
           c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool blank(char c)
{
    return c == ' ';
}

// The quoted form of one byte that does not read as typed.
std::string quoted_byte(unsigned char byte)
{
    switch (byte) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        break;
    }
    std::array<char, 8> out{};
    std::snprintf(out.data(), out.size(), "\\%03o", static_cast<unsigned>(byte));
    return out.data();
}

} // namespace

bool reads_as_typed(std::string_view text, bool leading_blank)
{
    if (text.starts_with("$'") || (!leading_blank && !text.empty() && blank(text.front())) ||
        (!text.empty() && blank(text.back())))
        return false;
    while (!text.empty()) {
        const std::size_t length =
            static_cast<unsigned char>(text.front()) < 0x80 ? 1 : sequence_length(text);
        if (length == 0 || changes_reading(code_point(text, length)))
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string quoted(std::string_view text)
{
    std::string out = "$'";
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = lead < 0x80 ? 1 : sequence_length(text);
        if (length == 0 || changes_reading(code_point(text, length))) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                out += quoted_byte(static_cast<unsigned char>(text[i]));
            text.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        if (lead == '\\' || lead == '\'')
            out += '\\';
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out + "'";
}

std::string as_typed(std::string_view text)
{
    return reads_as_typed(text) ? std::string(text) : quoted(text);
}

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                out += escaped('x', lead);
            else if (lead == '\\')
                out += "\\\\";
            else
                out += text.front();
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = sequence_length(text);
        if (length == 0) {
            out += escaped('x', lead);
            text.remove_prefix(1);
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const auto second = static_cast<unsigned char>(text[1]);
        if (lead == 0xC2 && second <= 0x9F)
            out += escaped('u', second);
        else
            out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

} // namespace core
