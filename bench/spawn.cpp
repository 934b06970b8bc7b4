/*
 * Starts one child process with posix_spawn and waits for it to end. Standard input is always a
 * pipe that receives the given bytes and is then closed. Standard output goes to a second pipe
 * that is read back, or to /dev/null. Standard error goes to a file or stays with the benchmark.
 * The environment is the benchmark's own with the given pairs laid over it. The parent closes the
 * child's pipe ends right after the spawn, writes the input, reads output to end of file, then
 * reaps the child with wait4 to get its status and kernel resource counts.
 */
#include "bench/spawn.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

// The pointers point into strings, so strings must outlive the result and must not grow meanwhile;
// the trailing null ends the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The benchmark's environment with the pairs given put over it.
std::vector<std::string> environment_with(const std::vector<std::string>& pairs)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const std::string& pair : pairs)
            replaced = replaced || entry.starts_with(pair.substr(0, pair.find('=') + 1));
        if (!replaced)
            out.emplace_back(entry);
    }
    out.insert(out.end(), pairs.begin(), pairs.end());
    return out;
}

void close_both(int (&ends)[2])
{
    for (int& fd : ends)
        if (fd >= 0) {
            ::close(fd);
            // Marking a closed end as -1 lets error paths call this again on the same pair without
            // closing twice.
            fd = -1;
        }
}

} // namespace

bool Spawned::exited_with(int code) const
{
    // A child killed by a signal has not exited, so this is false for it whatever the code.
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

double Spawned::seconds() const
{
    const auto of = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

Spawned spawn(const Spawn& what)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // With O_CLOEXEC the child keeps only the ends dup2 hands it as standard input and output, so
    // no stray write end holds the output pipe open after it exits.
    if (::pipe2(in, O_CLOEXEC) != 0 || (what.keep_output && ::pipe2(out, O_CLOEXEC) != 0)) {
        close_both(in);
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!what.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, what.folder.c_str());
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (what.keep_output)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!what.errors_file.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, what.errors_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> args{what.program};
    args.insert(args.end(), what.arguments.begin(), what.arguments.end());
    std::vector<char*> argv = pointers(args);
    std::vector<std::string> env_text = environment_with(what.environment);
    std::vector<char*> env = pointers(env_text);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, what.program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    in[0] = -1;
    if (out[1] >= 0) {
        ::close(out[1]);
        out[1] = -1;
    }
    if (rc != 0) {
        close_both(in);
        close_both(out);
        throw std::runtime_error("cannot start " + what.program + ": " + std::strerror(rc));
    }
    // A short input fits the pipe; the process reads it when it is ready.
    const bool written = what.input.empty() || ::write(in[1], what.input.data(), what.input.size()) ==
                                                   static_cast<ssize_t>(what.input.size());
    close_both(in);
    Spawned done;
    if (what.keep_output) {
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
            done.output.append(buffer, static_cast<std::size_t>(got));
        close_both(out);
    }
    ::wait4(pid, &done.status, 0, &done.usage);
    if (!written)
        throw std::runtime_error(what.program + ": its input could not be written");
    return done;
}

} // namespace bench
