#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace app {

// What tells one state of a file from another: a file replaced or written
// since has another identity. Nothing when the file cannot be reached.
struct File_Identity
{
    dev_t device;
    ino_t inode;
    off_t size;
    long long modified_ns;
    bool operator==(const File_Identity&) const = default;
};

inline std::optional<File_Identity> file_identity(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return File_Identity{st.st_dev, st.st_ino, st.st_size,
                         static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

} // namespace app
