#include "cli/password.h"

#include "cli/errors.h"
#include "storage/descriptor.h"
#include "storage/ending_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

// The terminal's settings before and while echo is off, its descriptor and
// the prompt, for the signal handlers: plain values, set before the handlers
// are installed.
int terminal = -1;
termios saved_terminal;
termios quiet_terminal;
// Set while a secret is typed, including while a stop has echo on for the shell.
volatile std::sig_atomic_t reading_secret = 0;
// Set while the terminal has this process's settings, with echo off.
volatile std::sig_atomic_t echo_is_off = 0;
// Set once the prompt was first shown, so that a stop asks anew only then.
volatile std::sig_atomic_t prompt_shown = 0;
const char* prompt_text = "";
std::size_t prompt_length = 0;
struct sigaction previous_actions[storage::max_signals];
bool handled[storage::max_signals];

constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

bool in_foreground()
{
    return tcgetpgrp(terminal) == getpgrp();
}

// The terminal as it was, for the shell. What was typed of the secret goes
// too, so the shell never reads it, unless the terminal is another job's by
// now, whose input it would be.
void echo_on()
{
    if (!echo_is_off)
        return;
    tcsetattr(terminal, in_foreground() ? TCSAFLUSH : TCSANOW, &saved_terminal);
    echo_is_off = 0;
}

void echo_off(int when)
{
    echo_is_off = 1;
    tcsetattr(terminal, when, &quiet_terminal);
}

// The prompt once more; on a line of its own when the last one still stands.
void show_prompt(bool on_new_line)
{
    if (on_new_line && ::write(STDERR_FILENO, "\n", 1) < 0)
        return;
    if (::write(STDERR_FILENO, prompt_text, prompt_length) < 0)
        return;
}

// Any signal that ends the process: echo back on, then the signal again with
// the action it had before, which ends the process with it.
void end_with_echo_on(int signal_number)
{
    reading_secret = 0;
    echo_on();
    sigaction(signal_number, &previous_actions[signal_number], nullptr);
    // Delivered once this handler returns.
    raise(signal_number);
}

// Ctrl-Z, or a read or a change of the terminal from the background: echo
// back on for the shell, then the stop itself, taken here. It returns after
// SIGCONT, or at once when the kernel drops the stop because no job-control
// shell is above to continue it (an orphaned process group); either way echo
// goes off again and the prompt is shown anew, as what was typed went with
// the stop.
void stop_with_echo_on(int signal_number)
{
    const int saved_errno = errno;
    echo_on();
    struct sigaction own = {};
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigaction(signal_number, &stop, &own);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    raise(signal_number);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    pthread_sigmask(SIG_BLOCK, &just_this, nullptr);
    sigaction(signal_number, &own, nullptr);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool continued = sigismember(&pending, SIGCONT) == 1;
    // Back in the background (bg), the terminal is the shell's: the next read
    // stops the process again, and echo goes off when it is continued in front.
    if (reading_secret && in_foreground()) {
        echo_off(TCSAFLUSH);
        if (prompt_shown)
            show_prompt(!continued);
    }
    errno = saved_errno;
}

// Continued after a stop this process did not see (SIGSTOP), with the
// terminal as the shell left it: echo off again.
void quiet_again(int)
{
    const int saved_errno = errno;
    if (reading_secret && in_foreground())
        echo_off(TCSANOW);
    errno = saved_errno;
}

// Echo is off on the terminal fd for exactly this object's life, and back on
// however the read ends; a signal ignored when it began stays ignored. The
// prompt shows on standard error once echo is off.
class Echo_Off
{
public:
    Echo_Off(int fd, const std::string& prompt)
    {
        if (tcgetattr(fd, &saved_terminal) != 0)
            throw Failure("cannot read the terminal's settings");
        terminal = fd;
        prompt_text = prompt.data();
        prompt_length = prompt.size();
        quiet_terminal = saved_terminal;
        quiet_terminal.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet_terminal.c_lflag |= ECHONL;
        reading_secret = 1;
        for (int s = 1; s < storage::max_signals && s <= SIGRTMAX; ++s)
            if (storage::ends_the_process(s))
                handle(s, end_with_echo_on);
        for (int s : stop_signals)
            handle(s, stop_with_echo_on);
        handle(SIGCONT, quiet_again);
        prompt_shown = 0;
        echo_is_off = 1;
        if (tcsetattr(fd, TCSAFLUSH, &quiet_terminal) != 0) {
            restore();
            throw Failure("cannot turn the terminal's echo off");
        }
        // Echo goes off before the prompt shows, so nothing typed after it is
        // echoed; a stop from the moment it shows asks anew.
        prompt_shown = 1;
        std::cerr << prompt << std::flush;
    }
    ~Echo_Off() { restore(); }
    Echo_Off(const Echo_Off&) = delete;
    Echo_Off& operator=(const Echo_Off&) = delete;

private:
    // Every signal handled here waits while one of the handlers runs.
    static sigset_t handled_set()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s = 1; s < storage::max_signals && s <= SIGRTMAX; ++s)
            if (storage::ends_the_process(s))
                sigaddset(&set, s);
        for (int s : stop_signals)
            sigaddset(&set, s);
        sigaddset(&set, SIGCONT);
        return set;
    }
    static void handle(int signal_number, void (*handler)(int))
    {
        handled[signal_number] = false;
        struct sigaction current = {};
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            return;
        struct sigaction action = {};
        action.sa_handler = handler;
        // A read under way goes on after a stop and continue.
        action.sa_flags = SA_RESTART;
        action.sa_mask = handled_set();
        handled[signal_number] = sigaction(signal_number, &action, &previous_actions[signal_number]) == 0;
    }
    static void restore()
    {
        reading_secret = 0;
        echo_on();
        for (int s = 1; s < storage::max_signals; ++s)
            if (handled[s]) {
                sigaction(s, &previous_actions[s], nullptr);
                handled[s] = false;
            }
    }
};

Password_Source& chosen_source()
{
    static Password_Source source;
    return source;
}

// Other users could read a file that group or others may open, or change
// it; it is refused as ssh refuses such a key file.
storage::Descriptor open_password_file(const std::string& path)
{
    storage::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        throw Failure(path + ": " + std::strerror(errno));
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        throw Failure(path + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw Failure(path + " is a folder, not a password file");
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw Failure(path + " may be read or changed by others (mode " + mode +
                      "); make it the owner's alone (chmod 600) to keep a password in it");
    }
    return fd;
}

std::string password_from_file(const std::string& path)
{
    const storage::Descriptor fd = open_password_file(path);
    return read_line(fd.get(), path);
}

} // namespace

void use_password_source(const Password_Source& source)
{
    chosen_source() = source;
}

bool standard_input_is_free()
{
    const Password_Source& source = chosen_source();
    return source.file || (source.fd && *source.fd != STDIN_FILENO);
}

std::optional<std::string> read_line(int fd, const std::string& what, const std::string& source)
{
    const auto too_long = [&] {
        return Failure("the " + what + " line of " + source +
                       " is longer than 64 KiB; it was not read further");
    };
    std::string line;
    char c = 0;
    bool any = false;
    while (true) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure("the " + what + " cannot be read from " + source + ": " + std::strerror(errno));
        if (n == 0 || c == '\n')
            break;
        any = true;
        line += c;
        // Room for the CR of a CRLF line end.
        if (line.size() > max_line + 1)
            throw too_long();
    }
    if (!any && c != '\n')
        return std::nullopt;
    if (c == '\n' && line.ends_with('\r'))
        line.pop_back();
    if (line.size() > max_line)
        throw too_long();
    return line;
}

std::string read_line(int fd, const std::string& source)
{
    auto line = read_line(fd, "password", source);
    if (!line)
        throw Failure("no password was given on " + source);
    return std::move(*line);
}

std::string ask_password(const std::string& user_name)
{
    const Password_Source& source = chosen_source();
    if (source.file)
        return password_from_file(*source.file);
    const int fd = source.fd.value_or(STDIN_FILENO);
    const std::string name = source.fd ? "descriptor " + std::to_string(fd) : "standard input";
    if (!isatty(fd))
        return read_line(fd, name);
    const std::string prompt = "Password for " + user_name + ": ";
    Echo_Off quiet(fd, prompt);
    return read_line(fd, "the terminal");
}

std::string ask_without_echo(const std::string& prompt)
{
    Echo_Off quiet(STDIN_FILENO, prompt);
    auto line = read_line(STDIN_FILENO, "typed", "the terminal");
    if (!line)
        throw Failure("nothing was typed");
    return std::move(*line);
}

bool secrets_are_typed()
{
    const Password_Source& source = chosen_source();
    return !source.file && isatty(source.fd.value_or(STDIN_FILENO));
}

std::string next_secret(const std::string& prompt, const std::string& what)
{
    const Password_Source& source = chosen_source();
    if (source.file) {
        // Opened once: each secret is the file's next line.
        static storage::Descriptor file;
        if (!file)
            file = open_password_file(*source.file);
        auto line = read_line(file.get(), what, *source.file);
        if (!line)
            throw Failure("no " + what + " was given on " + *source.file);
        return std::move(*line);
    }
    const int fd = source.fd.value_or(STDIN_FILENO);
    const std::string name = source.fd ? "descriptor " + std::to_string(fd) : "standard input";
    std::optional<std::string> line;
    if (isatty(fd)) {
        Echo_Off quiet(fd, prompt);
        line = read_line(fd, what, "the terminal");
    } else {
        line = read_line(fd, what, name);
    }
    if (!line)
        throw Failure("no " + what + " was given on " + (isatty(fd) ? "the terminal" : name));
    return std::move(*line);
}

} // namespace cli
