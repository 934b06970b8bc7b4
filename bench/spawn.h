#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

namespace bench {

// One process a figure starts: a program with its arguments, in a folder,
// with given bytes on its standard input.
struct Spawn
{
    std::string program;                  // a path; it is also the program's argv[0]
    std::vector<std::string> arguments;   // after argv[0]
    std::string folder;                   // empty: the benchmark's own
    std::string input;                    // written to a pipe on its standard input, which is then closed
    std::vector<std::string> environment; // NAME=VALUE pairs put over the benchmark's own
    bool keep_output = false;             // standard output read back; else it goes to /dev/null
    std::string errors_file;              // standard error written there; empty: the benchmark's own
};

// How the process ended: its wait status, its resource use as the kernel
// counted it (the processor time, user and system; peak resident memory),
// and its standard output when kept.
struct Spawned
{
    int status = -1;
    rusage usage = {};
    std::string output;

    bool exited_with(int code) const;
    // The processor time, user and system, in seconds.
    double seconds() const;
};

// Starts the process and waits for its end; throws when it cannot start.
Spawned spawn(const Spawn& what);

} // namespace bench
