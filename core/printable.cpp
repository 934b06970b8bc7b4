#include "core/printable.h"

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

} // namespace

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
