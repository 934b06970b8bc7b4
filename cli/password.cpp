#include "cli/password.h"

#include "cli/entries.h"
#include "storage/descriptor.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

// The terminal's settings before and while echo is off, and the prompt, for
// the signal handlers: plain values, set before the handlers are installed.
termios saved_terminal;
termios quiet_terminal;
volatile std::sig_atomic_t echo_is_off = 0;
const char* prompt_text = "";
std::size_t prompt_length = 0;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_and_reraise(int signal_number)
{
    if (echo_is_off)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void stop_with_echo_on(int);

// After Ctrl-Z and fg (or any stop and continue) the terminal has echo on
// again, as the shell left it: it goes off again and the prompt is shown
// anew, since what was typed before the stop was discarded with it.
void quiet_again(int)
{
    if (!echo_is_off)
        return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet_terminal);
    std::signal(SIGTSTP, stop_with_echo_on);
    if (::write(STDERR_FILENO, prompt_text, prompt_length) < 0)
        return;
}

// Ctrl-Z: echo back on for the shell, then the stop itself, which takes
// effect when this handler returns.
void stop_with_echo_on(int)
{
    if (echo_is_off)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
}

// Echo is off for exactly this object's life, and back on however the read
// ends; a signal ignored when it began stays ignored.
class Echo_Off
{
public:
    explicit Echo_Off(const std::string& prompt)
    {
        if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0)
            throw Failure("cannot read the terminal's settings");
        prompt_text = prompt.data();
        prompt_length = prompt.size();
        quiet_terminal = saved_terminal;
        quiet_terminal.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet_terminal.c_lflag |= ECHONL;
        echo_is_off = 1;
        for (int s : ending_signals)
            handle(s, restore_and_reraise);
        handle(SIGTSTP, stop_with_echo_on);
        handle(SIGCONT, quiet_again);
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet_terminal) != 0) {
            restore();
            throw Failure("cannot turn the terminal's echo off");
        }
    }
    ~Echo_Off() { restore(); }
    Echo_Off(const Echo_Off&) = delete;
    Echo_Off& operator=(const Echo_Off&) = delete;

private:
    struct Previous
    {
        int signal_number;
        struct sigaction action;
    };
    void handle(int signal_number, void (*handler)(int))
    {
        struct sigaction action = {};
        if (sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            return;
        Previous previous{signal_number, action};
        action = {};
        action.sa_handler = handler;
        // A read under way goes on after a stop and continue.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (sigaction(signal_number, &action, nullptr) == 0)
            previous_[count_++] = previous;
    }
    void restore()
    {
        echo_is_off = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
        while (count_ > 0) {
            --count_;
            sigaction(previous_[count_].signal_number, &previous_[count_].action, nullptr);
        }
    }
    Previous previous_[std::size(ending_signals) + 2] = {};
    std::size_t count_ = 0;
};

Failure too_long(const std::string& what)
{
    return Failure("the password line of " + what + " is longer than 64 KiB; it was not read further");
}

Password_Source& chosen_source()
{
    static Password_Source source;
    return source;
}

// Other users could read a file that group or others may open, or change
// it; it is refused as ssh refuses such a key file.
std::string password_from_file(const std::string& path)
{
    const storage::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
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

std::string read_line(int fd, const std::string& what)
{
    std::string line;
    char c = 0;
    bool any = false;
    while (true) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure("the password cannot be read from " + what + ": " + std::strerror(errno));
        if (n == 0 || c == '\n')
            break;
        any = true;
        line += c;
        // Room for the CR of a CRLF line end.
        if (line.size() > max_password_line + 1)
            throw too_long(what);
    }
    if (!any && c != '\n')
        throw Failure("no password was given on " + what);
    if (c == '\n' && line.ends_with('\r'))
        line.pop_back();
    if (line.size() > max_password_line)
        throw too_long(what);
    return line;
}

std::string ask_password(const std::string& user_name)
{
    const Password_Source& source = chosen_source();
    if (source.file)
        return password_from_file(*source.file);
    if (source.fd)
        return read_line(*source.fd, "descriptor " + std::to_string(*source.fd));
    if (!isatty(STDIN_FILENO))
        return read_line(STDIN_FILENO, "standard input");
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    const std::string prompt = "Password for " + user_name + ": ";
    Echo_Off quiet(prompt);
    std::cerr << prompt << std::flush;
    return read_line(STDIN_FILENO, "the terminal");
}

std::string ask_without_echo(const std::string& prompt)
{
    Echo_Off quiet(prompt);
    std::cerr << prompt << std::flush;
    std::string line;
    if (!std::getline(std::cin, line) && line.empty())
        throw Failure("nothing was typed");
    return line;
}

} // namespace cli
