#include "cli/files.h"

#include "cli/entries.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Failure system_failure(const std::string& path)
{
    return Failure(path + ": " + std::strerror(errno));
}

} // namespace

void refuse_existing(const std::string& destination, bool force)
{
    struct stat st = {};
    if (!force && ::lstat(destination.c_str(), &st) == 0)
        throw Failure(destination + " exists; it was left unchanged (--force replaces it)");
}

void write_private_file(const std::string& destination, bool force,
                        const std::function<void(const std::string& temporary)>& fill)
{
    refuse_existing(destination, force);
    std::string temporary = folder_of(destination) + "/." + name_of(destination) + ".vaultwell-XXXXXX";
    // mkstemp makes the file owner-only.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw system_failure(destination);
    ::close(fd);
    try {
        fill(temporary);
        if (force) {
            if (::rename(temporary.c_str(), destination.c_str()) != 0)
                throw system_failure(destination);
            return;
        }
        // A hard link puts the file in place only where nothing is yet, so a
        // file made meanwhile by someone else is not overwritten either.
        if (::link(temporary.c_str(), destination.c_str()) != 0) {
            if (errno == EEXIST)
                throw Failure(destination + " exists; it was left unchanged (--force replaces it)");
            if (errno != EPERM && errno != ENOTSUP)
                throw system_failure(destination);
            refuse_existing(destination, force);
            if (::rename(temporary.c_str(), destination.c_str()) != 0)
                throw system_failure(destination);
            return;
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    ::unlink(temporary.c_str());
}

std::string read_file(const std::string& path)
{
    const Failure too_large(path + " holds more than " + std::to_string(max_import_bytes >> 20) +
                            " MiB; it was not read");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw system_failure(path);
    std::string bytes;
    try {
        // A regular file's size is known before anything is read; a pipe is read
        // up to one byte beyond the limit, so that memory stays bounded either way.
        struct stat st = {};
        if (::fstat(fd, &st) != 0)
            throw system_failure(path);
        if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > max_import_bytes)
            throw too_large;
        std::array<char, 65536> chunk;
        while (bytes.size() <= max_import_bytes) {
            const std::size_t wanted = std::min(chunk.size(), max_import_bytes + 1 - bytes.size());
            const ssize_t n = ::read(fd, chunk.data(), wanted);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw system_failure(path);
            if (n == 0)
                break;
            bytes.append(chunk.data(), static_cast<std::size_t>(n));
        }
        if (bytes.size() > max_import_bytes)
            throw too_large;
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return bytes;
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw system_failure(path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            throw system_failure(path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw system_failure(path);
}

} // namespace cli
