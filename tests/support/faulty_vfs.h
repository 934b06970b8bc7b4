#pragma once

#include <functional>
#include <string>

// A test-only SQLite VFS around the default one that makes chosen file calls
// fail. Installing it makes it the default VFS of this process.
namespace faulty_vfs {

enum class Fault
{
    none,
    read_error,  // xRead: SQLITE_IOERR_READ
    write_error, // xWrite: SQLITE_IOERR_WRITE
    disk_full,   // xWrite: SQLITE_FULL
    sync_error,  // xSync: SQLITE_IOERR_FSYNC
    busy,        // xLock: SQLITE_BUSY, as when another process holds the lock
    read_only    // xOpen: the file opens read-only
};

void install();

// Arms a fault: the first `skip` matching calls pass, then every later one
// fails (for read_only: every open).
void arm(Fault fault, int skip = 0);
void disarm();

// How many calls of the armed kind failed since arm().
int failures();

std::string name(Fault fault);

// Calls watcher before every write, sync and delete of a file, with the call's
// name ("write", "sync", "delete") and the file's path; it may block there.
void watch(std::function<void(const char* call, const char* path)> watcher);

} // namespace faulty_vfs
