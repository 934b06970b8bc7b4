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

// The longest line read from any input; a longer one is refused, read no
// further.
inline constexpr std::size_t max_line = std::size_t{64} << 10;
inline constexpr std::size_t max_password_line = max_line;

// The one reader of every line the command takes: one line of the
// descriptor without its line end (LF or CRLF), read a byte at a time so that
// nothing after it is taken. Nothing when the input ends before its first
// byte. Failure when the line is longer than max_line or the descriptor
// cannot be read; what names the line in messages ("password", "notes") and
// source the input ("standard input").
std::optional<std::string> read_line(int fd, const std::string& what, const std::string& source);

// One password line of the descriptor; Failure when there is none.
std::string read_line(int fd, const std::string& source);

// The password of user_name from the chosen source: --password-file,
// --password-fd, else the terminal without echo (the prompt on standard
// error), else one line of standard input. Throws Failure when nothing can be
// read.
std::string ask_password(const std::string& user_name);

// Asks on standard error and reads one line from the terminal on standard
// input without echo. Throws Failure when nothing can be read.
std::string ask_without_echo(const std::string& prompt);

// Whether the secrets of the chosen source are typed at a terminal, which
// then asks a new one twice; a file or a descriptor gives each once.
bool secrets_are_typed();

// The next of several secrets (a password, then answers) from the chosen
// source: the next line of --password-file or --password-fd, else asked
// without echo on the terminal, else the next line of standard input. what
// names it in messages ("answer 1"). Throws Failure when there is none.
std::string next_secret(const std::string& prompt, const std::string& what);

} // namespace cli
