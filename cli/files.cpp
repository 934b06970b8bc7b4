/*
 * Gives the commands their file handling: refusing a destination that exists or that is the
 * database itself, writing an owner-only file through storage::Private_File, and reading an import
 * file with a size limit. Each problem becomes a Failure whose text starts with the path, and
 * storage errors are turned into text by error_text.
 */
#include "cli/files.h"

#include "cli/errors.h"
#include "storage/database.h"
#include "storage/descriptor.h"
#include "storage/private_file.h"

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

// Reads errno when called, so it must come straight after the failing system call.
Failure system_failure(const std::string& path)
{
    return Failure(path + ": " + std::strerror(errno));
}

} // namespace

void refuse_existing(const std::string& destination, bool force)
{
    // lstat rather than stat, so a symbolic link at destination counts as existing even when its
    // target does not.
    struct stat st = {};
    if (!force && ::lstat(destination.c_str(), &st) == 0)
        throw Failure(destination + " exists; it was left unchanged (--force replaces it)");
}

void write_private_file(const std::string& destination, bool force,
                        const std::function<void(storage::Private_File& file)>& fill)
{
    // place(force) returning false means destination existed and was not replaced, which falls
    // through to the throw below. Storage errors become Failure with their own text.
    try {
        storage::Private_File file(destination);
        fill(file);
        if (file.place(force))
            return;
    } catch (const storage::Error& e) {
        throw Failure(error_text(e));
    }
    throw Failure(destination + " exists; it was left unchanged (--force replaces it)");
}

std::string read_file(const std::string& path)
{
    // Made once and thrown from both size checks; max_import_bytes >> 20 gives 64 for the message.
    const Failure too_large(path + " holds more than " + std::to_string(max_import_bytes >> 20) +
                            " MiB; it was not read");
    // "-" is standard input, read through a descriptor of its own.
    const storage::Descriptor fd(path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                             : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A failed open or duplication is reported with that call's errno.
    if (!fd)
        throw system_failure(path);
    std::string bytes;
    // A regular file's size is known before anything is read; a pipe is read
    // up to one byte beyond the limit, so that memory stays bounded either way.
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        throw system_failure(path);
    // A regular file that is too large is refused without reading anything.
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > max_import_bytes)
        throw too_large;
    std::array<char, 65536> chunk;
    // In total at most max_import_bytes + 1 bytes are read. With 10 bytes left under the limit,
    // wanted = min(65536, 11) = 11, so a larger input passes the limit by exactly one byte, which
    // the check after the loop catches.
    while (bytes.size() <= max_import_bytes) {
        const std::size_t wanted = std::min(chunk.size(), max_import_bytes + 1 - bytes.size());
        const ssize_t n = ::read(fd.get(), chunk.data(), wanted);
        // An interrupted read is retried, not reported.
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
    return bytes;
}

void refuse_database(const std::string& destination, const std::string& database)
{
    // stat follows links, so destination and database match by device and inode even under
    // different names. When either path is missing, nothing is refused.
    struct stat a = {};
    struct stat b = {};
    if (::stat(destination.c_str(), &a) == 0 && ::stat(database.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        throw Failure(destination + " is the database itself; it was left unchanged");
}

} // namespace cli
