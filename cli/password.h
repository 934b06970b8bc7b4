#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace cli {

// Where the account password comes from. Never an argument or the
// environment: other processes of the machine can read both.
struct Password_Source
{
    std::optional<std::string> file; // --password-file: its first line; owner-only
    std::optional<int> fd;           // --password-fd: one line of that descriptor
};

// Chosen once, from the command line, before any password is asked.
void use_password_source(const Password_Source& source);

// True when the password comes from a file or another descriptor, so that
// standard input is the command's to read (import's entries, a prompted value).
bool standard_input_is_free();

// The longest password line read; a longer one is refused, read no further.
inline constexpr std::size_t max_password_line = std::size_t{64} << 10;

// One line of the descriptor without its line end (LF or CRLF), read a byte
// at a time so that nothing after it is taken; Failure when the line is
// longer than max_password_line or nothing at all can be read. what names the
// source in messages.
std::string read_line(int fd, const std::string& what);

// The password of user_name from the chosen source: --password-file,
// --password-fd, else the terminal without echo (the prompt on standard
// error), else one line of standard input. Throws Failure when nothing can be
// read.
std::string ask_password(const std::string& user_name);

// Asks on standard error and reads one line from the terminal without echo.
// Throws Failure when nothing can be read.
std::string ask_without_echo(const std::string& prompt);

} // namespace cli
