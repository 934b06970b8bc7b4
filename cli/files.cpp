#include "cli/files.h"

#include "cli/entries.h"
#include "storage/database.h"
#include "storage/private_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace cli {

namespace {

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
                        const std::function<void(storage::Private_File& file)>& fill)
{
    try {
        storage::Private_File file(destination);
        fill(file);
        if (file.place(force))
            return;
    } catch (const storage::Error& e) {
        throw Failure(e.what());
    }
    throw Failure(destination + " exists; it was left unchanged (--force replaces it)");
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw system_failure(path);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        throw system_failure(path);
    return bytes;
}

} // namespace cli
