#pragma once

#include <csignal>

namespace storage {

// Every signal whose default action ends the process and that can be caught.
// SIGKILL and SIGSTOP cannot be caught; SIGCHLD, SIGCONT, SIGURG and SIGWINCH
// do not end a process, and SIGTSTP, SIGTTIN and SIGTTOU stop it.
inline constexpr int fixed_ending_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// One more than the highest signal number; the real-time signals end a
// process too, and their numbers are known only at run time.
inline constexpr int max_signals = 65;

inline bool ends_the_process(int s)
{
    if (s >= SIGRTMIN && s <= SIGRTMAX)
        return true;
    for (int c : fixed_ending_signals)
        if (c == s)
            return true;
    return false;
}

} // namespace storage
