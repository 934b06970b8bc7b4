#include "cli/password.h"

#include "cli/entries.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

// The terminal's settings while echo is off, for the signal handler to put back.
termios saved_terminal;
volatile std::sig_atomic_t echo_is_off = 0;

void restore_and_reraise(int signal_number)
{
    if (echo_is_off)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Echo is off for exactly this object's life, and back on however the read ends.
class Echo_Off
{
public:
    Echo_Off()
    {
        if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0)
            throw Failure("cannot read the terminal's settings");
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
            previous_[index(s)] = std::signal(s, restore_and_reraise);
        termios quiet = saved_terminal;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        echo_is_off = 1;
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
            restore();
            throw Failure("cannot turn the terminal's echo off");
        }
    }
    ~Echo_Off() { restore(); }
    Echo_Off(const Echo_Off&) = delete;
    Echo_Off& operator=(const Echo_Off&) = delete;

private:
    static std::size_t index(int s)
    {
        switch (s) {
        case SIGINT:
            return 0;
        case SIGTERM:
            return 1;
        case SIGHUP:
            return 2;
        case SIGQUIT:
            return 3;
        }
        return 4;
    }
    void restore()
    {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
        echo_is_off = 0;
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
            std::signal(s, previous_[index(s)]);
    }
    void (*previous_[5])(int) = {};
};

std::string read_line()
{
    std::string line;
    if (!std::getline(std::cin, line) && line.empty())
        throw Failure("no password was given on standard input");
    return line;
}

} // namespace

std::string ask_password(const std::string& user_name)
{
    if (!isatty(STDIN_FILENO))
        return read_line();
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    Echo_Off quiet;
    std::cerr << "Password for " << user_name << ": " << std::flush;
    return read_line();
}

} // namespace cli
