/*
 * Wraps SQLite's default VFS in one registered as the new default under the name "faulty", whose
 * files forward each call to a real file but can fail on demand. arm chooses one kind of fault and
 * how many matching calls to let through. After those, every matching call fails until disarm or
 * the next arm, and failures counts how many did. install must run before the connections it
 * should affect are opened. watch reports each write, sync and delete with its path. All state is
 * in unlocked globals.
 */
#include "tests/support/faulty_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace faulty_vfs {

namespace {

// The wrapped default VFS; non-null once install has run.
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs{};
Fault armed = Fault::none;
// Matching calls still to let through before faults begin.
int to_skip = 0;
// Faults given since the last arm, read-only opens included.
int failed = 0;
std::function<void(const char*, const char*)> watcher;

void seen(const char* call, const char* path)
{
    // SQLite may open temporary files with no name, so a null path is not reported.
    if (watcher && path)
        watcher(call, path);
}

struct File
{
    sqlite3_file base; // must be first: SQLite sees this struct as an sqlite3_file
    // The real file, allocated at real->szOsFile bytes by x_open and freed by x_close.
    sqlite3_file* inner;
    const char* path; // SQLite keeps the name alive while the file is open
};

sqlite3_file* inner(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->inner;
}

// arm(Fault::write_error, 2): the first two writes pass, and the third and every later one fail,
// each counted.
bool trips(Fault kind)
{
    if (armed != kind)
        return false;
    if (to_skip > 0) {
        --to_skip;
        return false;
    }
    ++failed;
    return true;
}

int x_close(sqlite3_file* f)
{
    // An inner file with no methods has nothing to close, but its memory is freed either way.
    int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
    sqlite3_free(inner(f));
    return rc;
}
int x_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    if (trips(Fault::read_error))
        return SQLITE_IOERR_READ;
    return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
}
int x_write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    seen("write", reinterpret_cast<File*>(f)->path);
    // Only one fault is armed at a time, so at most one of these two checks can fire.
    if (trips(Fault::write_error))
        return SQLITE_IOERR_WRITE;
    if (trips(Fault::disk_full))
        return SQLITE_FULL;
    return inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int x_sync(sqlite3_file* f, int flags)
{
    seen("sync", reinterpret_cast<File*>(f)->path);
    if (trips(Fault::sync_error))
        return SQLITE_IOERR_FSYNC;
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size)
{
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int x_lock(sqlite3_file* f, int level)
{
    if (trips(Fault::busy))
        return SQLITE_BUSY;
    return inner(f)->pMethods->xLock(inner(f), level);
}
int x_unlock(sqlite3_file* f, int level)
{
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int x_check_reserved_lock(sqlite3_file* f, int* out)
{
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg)
{
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int x_sector_size(sqlite3_file* f)
{
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int x_device_characteristics(sqlite3_file* f)
{
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

// Version 1 methods only: no shared memory or memory mapping, so every page
// goes through xRead and xWrite where the faults are.
const sqlite3_io_methods methods{1,
                                 x_close,
                                 x_read,
                                 x_write,
                                 x_truncate,
                                 x_sync,
                                 x_file_size,
                                 x_lock,
                                 x_unlock,
                                 x_check_reserved_lock,
                                 x_file_control,
                                 x_sector_size,
                                 x_device_characteristics,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};

int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags)
{
    auto* file = reinterpret_cast<File*>(f);
    // With pMethods null, SQLite does not call x_close if this open fails.
    file->base.pMethods = nullptr;
    file->path = name;
    file->inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    if (!file->inner)
        return SQLITE_NOMEM;
    std::memset(file->inner, 0, static_cast<std::size_t>(real->szOsFile));
    // Only the main database file is forced read-only, and journals open normally. This counts as
    // a failure at once and ignores the skip count.
    if (armed == Fault::read_only && (flags & SQLITE_OPEN_MAIN_DB)) {
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        flags |= SQLITE_OPEN_READONLY;
        ++failed;
    }
    int rc = real->xOpen(real, name, file->inner, flags, out_flags);
    if (rc != SQLITE_OK) {
        sqlite3_free(file->inner);
        file->inner = nullptr;
        return rc;
    }
    // Methods are set only after the real open succeeded.
    file->base.pMethods = &methods;
    return SQLITE_OK;
}

int x_delete(sqlite3_vfs*, const char* name, int sync_dir)
{
    seen("delete", name);
    return real->xDelete(real, name, sync_dir);
}
int x_access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return real->xAccess(real, name, flags, out);
}
int x_full_pathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return real->xFullPathname(real, name, size, out);
}
int x_randomness(sqlite3_vfs*, int size, char* out)
{
    return real->xRandomness(real, size, out);
}
int x_sleep(sqlite3_vfs*, int microseconds)
{
    return real->xSleep(real, microseconds);
}
int x_current_time(sqlite3_vfs*, double* now)
{
    return real->xCurrentTime(real, now);
}
int x_get_last_error(sqlite3_vfs*, int size, char* out)
{
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

} // namespace

void install()
{
    // A second call keeps the first registration.
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr);
    vfs.iVersion = 1;
    // SQLite allocates this many bytes per open file for the wrapper, while the real file is
    // allocated separately.
    vfs.szOsFile = static_cast<int>(sizeof(File));
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "faulty";
    vfs.xOpen = x_open;
    vfs.xDelete = x_delete;
    vfs.xAccess = x_access;
    vfs.xFullPathname = x_full_pathname;
    vfs.xDlOpen = nullptr;
    vfs.xDlError = nullptr;
    vfs.xDlSym = nullptr;
    vfs.xDlClose = nullptr;
    vfs.xRandomness = x_randomness;
    vfs.xSleep = x_sleep;
    vfs.xCurrentTime = x_current_time;
    vfs.xGetLastError = x_get_last_error;
    // The second argument 1 makes this VFS the default for connections opened afterwards.
    sqlite3_vfs_register(&vfs, 1);
}

void arm(Fault fault, int skip)
{
    armed = fault;
    to_skip = skip;
    // The count resets on arm. disarm leaves it alone, so failures can still be read afterwards.
    failed = 0;
}

void disarm()
{
    armed = Fault::none;
}

void watch(std::function<void(const char*, const char*)> w)
{
    watcher = std::move(w);
}

int failures()
{
    return failed;
}

std::string name(Fault fault)
{
    switch (fault) {
    case Fault::none:
        return "none";
    case Fault::read_error:
        return "read error";
    case Fault::write_error:
        return "write error";
    case Fault::disk_full:
        return "disk full";
    case Fault::sync_error:
        return "sync error";
    case Fault::busy:
        return "busy";
    case Fault::read_only:
        // Read-only reaches the return below the switch.
        break;
    }
    return "read-only file";
}

} // namespace faulty_vfs
