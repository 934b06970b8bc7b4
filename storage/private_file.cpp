#include "storage/private_file.h"

#include "storage/database.h"
#include "storage/ending_signals.h"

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

// What a signal handler removes: plain values, set before the handlers are
// installed and cleared after they are taken away again.
volatile std::sig_atomic_t cleanup_armed = 0;
int cleanup_parent = -1;
int cleanup_folder = -1;
char cleanup_folder_name[NAME_MAX + 1];
struct sigaction previous_actions[max_signals];
bool handler_installed[max_signals];

// Every signal that ends the process by default and can be caught: a private
// folder left by any of them would keep a whole copy of the vault.
bool is_cleanup_signal(int s)
{
    return ends_the_process(s);
}

sigset_t cleanup_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s = 1; s < max_signals && s <= SIGRTMAX; ++s)
        if (is_cleanup_signal(s))
            sigaddset(&set, s);
    return set;
}

void remove_private_folder(int parent, int folder, const char* folder_name)
{
    ::unlinkat(folder, file_name, 0);
    ::unlinkat(parent, folder_name, AT_REMOVEDIR);
}

void remove_and_end(int signal_number)
{
    if (cleanup_armed)
        remove_private_folder(cleanup_parent, cleanup_folder, cleanup_folder_name);
    if (signal_number > 0 && signal_number < max_signals && handler_installed[signal_number])
        ::sigaction(signal_number, &previous_actions[signal_number], nullptr);
    // Delivered once this handler returns: the previous handler, or the
    // default action that ends the process with this signal.
    ::raise(signal_number);
}

void install_cleanup()
{
    const sigset_t all = cleanup_set();
    for (int s = 1; s < max_signals; ++s) {
        handler_installed[s] = false;
        if (!sigismember(&all, s))
            continue;
        struct sigaction current = {};
        if (::sigaction(s, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = remove_and_end;
        action.sa_mask = all;
        handler_installed[s] = ::sigaction(s, &action, &previous_actions[s]) == 0;
    }
}

void uninstall_cleanup()
{
    for (int s = 1; s < max_signals; ++s)
        if (handler_installed[s])
            ::sigaction(s, &previous_actions[s], nullptr);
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

// A hidden name beside destination for something of ours on its way there;
// the prefix keeps it within the file system's limit whatever destination is
// called. Appended rather than concatenated: GCC 12 at -O3 warns falsely about
// the temporary of "." + std::string.
std::string temporary_name(const std::string& name)
{
    std::string prefix = ".";
    prefix.append(name, 0, NAME_MAX - 32).append(".vaultwell-");
    return prefix + random_suffix();
}

// The signals that end the process wait while a name of ours is made or
// taken away, so that none comes between the making and its handler or
// between a name and its removal.
class Blocked_Signals
{
public:
    Blocked_Signals()
    {
        const sigset_t set = cleanup_set();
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

// Whether name in folder is the file open as fd.
bool names_file(int folder, const char* name, int fd)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(held, named);
}

// Gives the unnamed file open as fd the name in folder; errno says why not.
bool link_unnamed(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // Without /proc; this way needs a privilege most users lack.
    return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Sets the mode of the folder held as fd, never through a name, which another
// user who may write to its parent could swap for a link meanwhile. A
// descriptor that allows fchmod needs read permission, which the umask may
// have taken; the held descriptor's entry in /proc then reaches the same
// folder.
int set_folder_mode(int fd, mode_t mode)
{
    const Descriptor own(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (own)
        return ::fchmod(own.get(), mode) == 0 ? 0 : errno;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::chmod(self.c_str(), mode) == 0 ? 0 : errno;
}

Error changed_by_someone_else(const std::string& destination)
{
    return Error(Error::Kind::file, "the file being written was changed by someone else; nothing was written",
                 destination);
}

} // namespace

Private_File::Private_File(const std::string& destination, Kind kind)
    : destination_(destination), name_(name_of(destination))
{
    auto fail = [&](int error) {
        const std::string reason = std::strerror(error);
        release();
        throw Error(Error::Kind::file, reason, destination_);
    };
    if (name_.empty() || name_ == "." || name_ == "..")
        fail(EISDIR);
    Blocked_Signals blocked;
    parent_.reset(::open(folder_of(destination).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent_)
        fail(errno);
    if (kind == Kind::unnamed_if_possible) {
        file_.reset(::openat(parent_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        unnamed_ = static_cast<bool>(file_);
        // Refused as an unknown flag or a file system without unnamed files.
        if (!file_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(errno);
    }
    if (!file_)
        if (const int error = make_private_folder(false))
            fail(error);
    // The mode asked for, whatever the umask took away.
    if (::fchmod(file_.get(), 0600) != 0)
        fail(errno);
}

int Private_File::make_private_folder(bool link_file)
{
    for (int attempt = 0; folder_name_.empty(); ++attempt) {
        const std::string candidate = temporary_name(name_);
        if (::mkdirat(parent_.get(), candidate.c_str(), 0700) == 0)
            folder_name_ = candidate;
        else if (errno != EEXIST || attempt == 100)
            return errno;
    }
    // Handed by a descriptor that needs no permission on the folder itself,
    // as the umask may have left it none.
    folder_.reset(
        ::openat(parent_.get(), folder_name_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder_)
        return errno;
    // Nobody else can make a folder that this user owns, so one that is ours
    // is the folder just made, whatever was renamed meanwhile.
    struct stat st = {};
    if (::fstat(folder_.get(), &st) != 0)
        return errno;
    if (st.st_uid != ::geteuid()) {
        // Someone else's folder under that name: nothing in it is touched.
        folder_.reset();
        return EPERM;
    }
    if (after_folder_made)
        after_folder_made(parent_.get(), folder_name_.c_str());
    // The mode asked for, whatever the umask took away: set on the folder
    // held, as the name may lead elsewhere by now.
    if (const int error = set_folder_mode(folder_.get(), 0700))
        return error;
    if (::fstat(folder_.get(), &st) != 0)
        return errno;
    if ((st.st_mode & 07777) != 0700)
        return EPERM;
    if (link_file) {
        if (!link_unnamed(file_.get(), folder_.get(), file_name))
            return errno;
    } else {
        file_.reset(
            ::openat(folder_.get(), file_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file_)
            return errno;
    }

    std::snprintf(cleanup_folder_name, sizeof cleanup_folder_name, "%s", folder_name_.c_str());
    cleanup_parent = parent_.get();
    cleanup_folder = folder_.get();
    cleanup_armed = 1;
    install_cleanup();
    return 0;
}

Private_File::~Private_File()
{
    release();
}

void Private_File::release()
{
    release_folder();
    file_.reset();
    parent_.reset();
}

void Private_File::release_folder()
{
    Blocked_Signals blocked;
    if (folder_) {
        ::unlinkat(folder_.get(), file_name, 0);
        // The name is removed only while it is still this folder.
        struct stat ours = {};
        struct stat named = {};
        if (::fstat(folder_.get(), &ours) == 0 &&
            ::fstatat(parent_.get(), folder_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_file(ours, named))
            ::unlinkat(parent_.get(), folder_name_.c_str(), AT_REMOVEDIR);
    }
    // Taken away only now, so that a signal before this point still removes
    // what is left; removing twice does no harm.
    if (cleanup_armed && folder_ && cleanup_folder == folder_.get()) {
        uninstall_cleanup();
        cleanup_armed = 0;
    }
    folder_.reset();
}

void Private_File::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(file_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(Error::Kind::file, std::strerror(errno), destination_);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(file_.get()) != 0)
        throw Error(Error::Kind::file, std::strerror(errno), destination_);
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
        throw Error(Error::Kind::engine, sqlite3_errmsg(db.handle()), destination_);
    write(std::string_view(reinterpret_cast<const char*>(copy.get()), static_cast<std::size_t>(size)));
}

bool Private_File::place(bool replace)
{
    const auto system_error = [&] { return Error(Error::Kind::file, std::strerror(errno), destination_); };
    // What is written is whole and flushed: nothing of it has changed since,
    // as no name led to it.
    if (unnamed() && !replace) {
        // A link takes only a free name, so a file made meanwhile by someone
        // else is never overwritten.
        if (link_unnamed(file_.get(), parent_.get(), name_))
            return true;
        if (errno == EEXIST)
            return false;
        throw system_error();
    }

    // The file gets a name in a private folder before it replaces destination
    // in one step: another user who may write to destination's folder can
    // swap nothing in a folder only this user may enter. The signals wait
    // until that folder is gone again.
    Blocked_Signals blocked;
    // Gone again, whatever happens, before the signals are let through.
    struct Folder_Made_Here
    {
        Private_File* file;
        ~Folder_Made_Here()
        {
            if (file)
                file->release_folder();
        }
    } made_here{unnamed() ? this : nullptr};
    if (unnamed())
        if (const int error = make_private_folder(true)) {
            errno = error;
            throw system_error();
        }
    const int from_folder = folder_.get();
    const std::string from_name = file_name;
    if (before_rename)
        before_rename(from_folder, from_name.c_str());
    // Only the file written through the descriptor takes the name.
    if (!names_file(from_folder, from_name.c_str(), file_.get()))
        throw changed_by_someone_else(destination_);
    if (replace) {
        if (::renameat(from_folder, from_name.c_str(), parent_.get(), name_.c_str()) != 0)
            throw system_error();
        return true;
    }
    if (::linkat(from_folder, from_name.c_str(), parent_.get(), name_.c_str(), 0) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        throw system_error();
    // File systems without links: a rename that also refuses a taken name.
    if (::renameat2(from_folder, from_name.c_str(), parent_.get(), name_.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno == EINVAL || errno == ENOSYS)
        throw Error(Error::Kind::file,
                    "this file system cannot put a file in place without the risk of replacing another; "
                    "nothing was written",
                    destination_);
    throw system_error();
}

} // namespace storage
