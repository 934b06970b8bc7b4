#pragma once

#include <string>
#include <string_view>

namespace core {

// Text from a file as the command prints it: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 written as \xNN (C1 as \u00NN), so that
// nothing read from a file can move the cursor, clear or hide the screen,
// set the terminal's title or split one line of output into two. A backslash
// is written \\, so the escaping can always be undone: \x09 is a tab, \\x09
// the text "\x09".
std::string printable(std::string_view text);

// Whether text reads on a terminal exactly as it was typed: UTF-8 without a
// control character (C0, DEL, C1), without a character that reorders or hides
// the text around it (the bidirectional controls such as U+202E, zero-width
// spaces, U+2028 and U+2029), with no blank at its start (unless
// leading_blank) nor at its end, and not beginning as a quoted() form does.
bool reads_as_typed(std::string_view text, bool leading_blank = false);

// Text in the shell's ANSI-C quoting, $'...', with the escapes GNU ls writes
// in it: \\ and \' for a backslash and a quote, \a \b \t \n \v \f \r, and
// \NNN (three octal digits) for any other byte that does not read as typed.
// In bash, zsh and ksh, printf %s $'...' gives back the text's bytes.
std::string quoted(std::string_view text);

// Text as a person reads it: as it is when it reads as typed, else quoted().
std::string as_typed(std::string_view text);

} // namespace core
