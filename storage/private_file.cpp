#include "storage/private_file.h"

#include "storage/database.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

// The file's name inside its private folder.
constexpr const char* file_name = "file";

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};

// What a signal handler removes: plain values, set before the handlers are
// installed and cleared after they are taken away again.
volatile std::sig_atomic_t cleanup_armed = 0;
int cleanup_parent = -1;
int cleanup_folder = -1;
char cleanup_folder_name[NAME_MAX + 1];
struct sigaction previous_actions[std::size(cleanup_signals)];
bool handler_installed[std::size(cleanup_signals)];

void remove_private_folder(int parent, int folder, const char* folder_name)
{
    ::unlinkat(folder, file_name, 0);
    ::unlinkat(parent, folder_name, AT_REMOVEDIR);
}

void remove_and_end(int signal_number)
{
    if (cleanup_armed)
        remove_private_folder(cleanup_parent, cleanup_folder, cleanup_folder_name);
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i)
        if (cleanup_signals[i] == signal_number)
            ::sigaction(signal_number, &previous_actions[i], nullptr);
    // Delivered once this handler returns: the previous handler, or the
    // default action that ends the process with this signal.
    ::raise(signal_number);
}

void install_cleanup()
{
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i) {
        handler_installed[i] = false;
        struct sigaction current = {};
        if (::sigaction(cleanup_signals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        for (int s : cleanup_signals)
            sigaddset(&action.sa_mask, s);
        handler_installed[i] = ::sigaction(cleanup_signals[i], &action, &previous_actions[i]) == 0;
    }
}

void uninstall_cleanup()
{
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i)
        if (handler_installed[i])
            ::sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
}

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

// Six random letters or digits.
std::string random_suffix()
{
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += alphabet[b % alphabet.size()];
    return suffix;
}

class Blocked_Signals
{
public:
    Blocked_Signals()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : cleanup_signals)
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~Blocked_Signals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    Blocked_Signals(const Blocked_Signals&) = delete;
    Blocked_Signals& operator=(const Blocked_Signals&) = delete;

private:
    sigset_t previous_;
};

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Private_File::Private_File(const std::string& destination) : destination_(destination)
{
    auto fail = [&](int error) {
        const std::string message = destination_ + ": " + std::strerror(error);
        release();
        throw Error(message);
    };
    const std::string name = name_of(destination);
    if (name.empty() || name == "." || name == "..")
        fail(EISDIR);
    // The signals wait until the handlers that remove the folder are in
    // place, so that none comes between its making and them.
    Blocked_Signals blocked;
    parent_ = ::open(folder_of(destination).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent_ < 0)
        fail(errno);
    // The prefix keeps the name within the file system's limit whatever the
    // destination is called.
    // Appended rather than concatenated: GCC 12 at -O3 warns falsely about the
    // temporary of "." + std::string.
    std::string prefix = ".";
    prefix.append(name, 0, NAME_MAX - 32).append(".vaultwell-");
    for (int attempt = 0; folder_name_.empty(); ++attempt) {
        const std::string candidate = prefix + random_suffix();
        if (::mkdirat(parent_, candidate.c_str(), 0700) == 0)
            folder_name_ = candidate;
        else if (errno != EEXIST || attempt == 100)
            fail(errno);
    }
    folder_ = ::openat(parent_, folder_name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0)
        fail(errno);
    // Nobody else can make a folder that this user owns, so one that is ours
    // is the folder just made, whatever was renamed meanwhile.
    struct stat st = {};
    if (::fstat(folder_, &st) != 0)
        fail(errno);
    if (st.st_uid != ::geteuid()) {
        // Someone else's folder under that name: nothing in it is touched.
        ::close(folder_);
        folder_ = -1;
        fail(EPERM);
    }
    // The mode asked for, whatever the umask took away.
    if (::fchmod(folder_, 0700) != 0)
        fail(errno);
    file_ = ::openat(folder_, file_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file_ < 0 || ::fchmod(file_, 0600) != 0)
        fail(errno);

    std::snprintf(cleanup_folder_name, sizeof cleanup_folder_name, "%s", folder_name_.c_str());
    cleanup_parent = parent_;
    cleanup_folder = folder_;
    cleanup_armed = 1;
    install_cleanup();
}

Private_File::~Private_File()
{
    release();
}

void Private_File::release()
{
    if (folder_ >= 0) {
        ::unlinkat(folder_, file_name, 0);
        // The name is removed only while it is still this folder.
        struct stat ours = {};
        struct stat named = {};
        if (::fstat(folder_, &ours) == 0 &&
            ::fstatat(parent_, folder_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_file(ours, named))
            ::unlinkat(parent_, folder_name_.c_str(), AT_REMOVEDIR);
    }
    // Taken away only now, so that a signal before this point still removes
    // what is left; removing twice does no harm.
    if (cleanup_armed && cleanup_folder == folder_ && folder_ >= 0) {
        uninstall_cleanup();
        cleanup_armed = 0;
    }
    for (int* fd : {&file_, &folder_, &parent_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void Private_File::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(file_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(destination_ + ": " + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(file_) != 0)
        throw Error(destination_ + ": " + std::strerror(errno));
}

void Private_File::write(Connection& db)
{
    sqlite3_int64 size = 0;
    // A database held in memory as one block is written from that block;
    // otherwise the engine makes a copy of it.
    if (unsigned char* image = sqlite3_serialize(db.handle(), "main", &size, SQLITE_SERIALIZE_NOCOPY)) {
        write(std::string_view(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size)));
        return;
    }
    std::unique_ptr<unsigned char, decltype(&sqlite3_free)> copy(
        sqlite3_serialize(db.handle(), "main", &size, 0), &sqlite3_free);
    if (!copy && size != 0)
        throw Error(destination_ + ": " + sqlite3_errmsg(db.handle()));
    write(std::string_view(reinterpret_cast<const char*>(copy.get()), static_cast<std::size_t>(size)));
}

bool Private_File::place(bool replace)
{
    // Only the file written through the descriptor takes the name.
    struct stat written = {};
    struct stat named = {};
    if (::fstat(file_, &written) != 0 || ::fstatat(folder_, file_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(written, named))
        throw Error(destination_ +
                    ": the file being written was changed by someone else; nothing was written");
    const std::string name = name_of(destination_);
    if (replace) {
        if (::renameat(folder_, file_name, parent_, name.c_str()) != 0)
            throw Error(destination_ + ": " + std::strerror(errno));
        return true;
    }
    // A link takes only a free name, so a file made meanwhile by someone
    // else is never overwritten.
    if (::linkat(folder_, file_name, parent_, name.c_str(), 0) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        throw Error(destination_ + ": " + std::strerror(errno));
    // File systems without links: a rename that also refuses a taken name.
    if (::renameat2(folder_, file_name, parent_, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno == EINVAL || errno == ENOSYS)
        throw Error(destination_ +
                    ": this file system cannot put a file in place without the risk of replacing another; "
                    "nothing was written");
    throw Error(destination_ + ": " + std::strerror(errno));
}

} // namespace storage
