#include "storage/database.h"

#include "storage/descriptor.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace storage {

Error::Error(Kind kind, const std::string& reason, const std::string& path)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason), kind_(kind), reason_(reason),
      path_(path)
{}

Replaced::Replaced(const std::string& path)
    : Error(Kind::file,
            "the file was replaced under its name (by a sync engine?) after it was opened; "
            "the change was not stored",
            path)
{}

std::string quoted(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

bool Row::is_null(std::size_t column) const
{
    return std::holds_alternative<std::monostate>(values_.at(column));
}

namespace {

// The shortest text that reads back as the same number: plain decimal for
// decimal exponents from -4 to 15, scientific notation beyond, as in 0.0005,
// 12.5, 1e-05 and 1.2345678901234567e+19.
std::string real_text(double value)
{
    std::array<char, 64> buffer{};
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (ec != std::errc{})
        return {};
    const std::string scientific(buffer.data(), end);
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos) // inf, nan
        return scientific;
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);
    if (exponent < -4 || exponent > 15)
        return scientific;

    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : std::string_view(scientific).substr(negative, e - negative))
        if (c != '.')
            digits += c;
    std::string plain = negative ? "-" : "";
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole)
            plain += digits + std::string(whole - digits.size(), '0');
        else
            plain += digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return plain;
}

// A number the engine's pragma of this name returns about the main
// database; 0 when it returns none.
long long pragma_number(sqlite3* db, const std::string& pragma)
{
    sqlite3_stmt* statement = nullptr;
    long long number = 0;
    if (sqlite3_prepare_v2(db, ("PRAGMA main." + pragma).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return number;
}

// What the engine's refusal of a value or row beyond value_limit means.
Error too_big()
{
    return Error(Error::Kind::bound, "a value or row is larger than " + std::to_string(value_limit >> 20) +
                                         " MiB, the most Vaultwell stores or reads in one");
}

} // namespace

std::string Row::text(std::size_t column) const
{
    const Value& v = values_.at(column);
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* i = std::get_if<long long>(&v))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v))
        return real_text(*d);
    return {};
}

namespace {

// Prepared statement, finalised when it goes out of scope, whichever step of
// its making fails.
class Statement
{
public:
    Statement(sqlite3* db, std::string_view sql, std::span<const Binding> bindings) : db_(db)
    {
        const char* tail = nullptr;
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &prepared, &tail);
        stmt_.reset(prepared);
        if (rc != SQLITE_OK)
            throw Error(Error::Kind::engine, sqlite3_errmsg(db));
        if (!stmt_)
            throw Error(Error::Kind::engine, "empty statement");
        // Only the first statement of a text would run; a second one is refused
        // rather than skipped.
        const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
        if (rest.find_first_not_of(" \t\n\r\f\v") != std::string_view::npos)
            throw Error(Error::Kind::engine, "more than one statement in one statement text");
        int index = 1;
        for (const Binding& b : bindings) {
            int bound = SQLITE_OK;
            if (auto* i = std::get_if<long long>(&b))
                bound = sqlite3_bind_int64(stmt_.get(), index, *i);
            else if (auto* s = std::get_if<std::string_view>(&b))
                bound = sqlite3_bind_text64(stmt_.get(), index, s->data(), s->size(), SQLITE_TRANSIENT,
                                            SQLITE_UTF8);
            else
                bound = sqlite3_bind_null(stmt_.get(), index);
            if (bound == SQLITE_TOOBIG)
                throw too_big();
            if (bound != SQLITE_OK)
                throw Error(Error::Kind::engine, sqlite3_errmsg(db));
            ++index;
        }
    }

    // Steps once: true while a row is there.
    bool step()
    {
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The engine refuses the first write to a file that has lost its name.
        if (sqlite3_extended_errcode(db_) == SQLITE_READONLY_DBMOVED)
            throw Replaced({});
        if (rc == SQLITE_TOOBIG)
            throw too_big();
        if (rc == SQLITE_FULL)
            throw Error(Error::Kind::file, "the disk is full, or the file would grow beyond " +
                                               std::to_string(file_limit >> 20) +
                                               " MiB, the largest Vaultwell writes; nothing was stored");
        throw Error(Error::Kind::engine, sqlite3_errmsg(db_));
    }

    // The row, each value's bytes counted by charge before they are copied.
    template <typename Charge> Row row(Charge&& charge) const
    {
        int n = sqlite3_column_count(stmt_.get());
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int type = sqlite3_column_type(stmt_.get(), i);
            charge(type == SQLITE_TEXT || type == SQLITE_BLOB
                       ? static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), i))
                       : sizeof(Value));
            switch (type) {
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt_.get(), i)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(stmt_.get(), i));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate{});
                break;
            default: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), i));
                values.emplace_back(std::string(
                    text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), i))));
            }
            }
        }
        return Row(std::move(values));
    }

private:
    struct Finalize
    {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

} // namespace

void create_private_file(const std::string& path)
{
    Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

Connection::Connection(const std::string& path) : Connection(path, Access::read_write) {}

Connection::Connection(const std::string& path, Access access) : path_(path)
{
    try {
        if (access == Access::foreign)
            open_foreign();
        else
            open(access);
    } catch (const Error& e) {
        sqlite3_close(std::exchange(db_, nullptr));
        if (!e.path().empty())
            throw;
        throw Error(e.kind(), e.reason(), path_);
    }
}

void Connection::open(Access access)
{
    // The engine's message when the file cannot be opened with these flags.
    auto open_with = [&](int flags) -> std::string {
        if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) == SQLITE_OK)
            return {};
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return message;
    };
    // The file is nearly always there, so it is opened first and made only when
    // that fails: the engine would create a missing file readable by everyone,
    // and it holds secrets. Trying to make it on every opening costs a system call.
    auto open_or_make = [&] {
        std::string error =
            open_with(access == Access::read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
        if (!error.empty() && access == Access::read_write) {
            create_private_file(path_);
            error = open_with(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        }
        if (!error.empty())
            throw Error(Error::Kind::engine, error);
    };
    // The name seen the same before and after the opening, a regular file
    // each time, is the file the engine opened, which a write's commit is
    // checked against. A file made or replaced meanwhile is opened again.
    for (int attempt = 1; !opened_; ++attempt) {
        const std::optional<Named_File> before = regular_file(path_);
        open_or_make();
        if (before && named_file(path_) == before)
            opened_ = before;
        else if (attempt == 3)
            throw Error(Error::Kind::file,
                        "the file was replaced under its name while it was being opened, three times");
        else
            sqlite3_close(std::exchange(db_, nullptr));
    }
    sqlite3_busy_timeout(db_, lock_wait_ms);
    configure();
    limit_growth_ = access == Access::read_write;
}

void Connection::configure()
{
    sqlite3_extended_result_codes(db_, 1);
    // A file may come from someone else, and what it stores beside the tables
    // is code: its views and triggers are never run (a view is refused as an
    // error, a trigger does not fire), functions with side effects are not
    // run from it, and its schema cannot be written behind the engine's back.
    // The program makes none of these, so its own statements are unchanged.
    const std::pair<int, int> settings[] = {{SQLITE_DBCONFIG_ENABLE_VIEW, 0},
                                            {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                                            {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                                            {SQLITE_DBCONFIG_DEFENSIVE, 1}};
    for (const auto& [option, value] : settings) {
        int now = -1;
        if (sqlite3_db_config(db_, option, value, &now) != SQLITE_OK || now != value) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw Error(Error::Kind::engine, "the database engine cannot switch off views and triggers");
        }
    }
    // No value or row, stored or computed, is longer than the program writes.
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, value_limit);
    // Whatever else the file makes a statement do, it does no more than its
    // bound; the one handler a connection has counts the steps and reads the
    // clock.
    sqlite3_progress_handler(db_, work_block, &Connection::count_work, this);
}

namespace {

std::string open_error(int error)
{
    if (error == ELOOP)
        return "the file is a symbolic link, which is not followed";
    return std::strerror(error);
}

Error not_regular()
{
    return Error(Error::Kind::file, "the file is not a regular file");
}

// The status of the file open as fd; throws unless it is a regular file.
struct stat regular_status(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        throw Error(Error::Kind::file, open_error(errno));
    if (!S_ISREG(st.st_mode))
        throw not_regular();
    return st;
}

// At most limit bytes of the regular file open as fd, in memory the engine
// may free; throws when there are more, or when fd is not a regular file.
std::pair<unsigned char*, sqlite3_int64> read_whole(int fd, long long limit)
{
    const struct stat st = regular_status(fd);
    const auto too_large = [&] {
        return Error(Error::Kind::bound, "the file is larger than any vault (more than " +
                                             std::to_string(limit >> 20) + " MiB); it was not read");
    };
    if (st.st_size > limit)
        throw too_large();
    // One byte more than the file, to see whether it grew after fstat.
    const auto capacity = static_cast<std::size_t>(st.st_size) + 1;
    std::unique_ptr<unsigned char, decltype(&sqlite3_free)> buffer(
        static_cast<unsigned char*>(sqlite3_malloc64(capacity)), &sqlite3_free);
    if (!buffer)
        throw Error(Error::Kind::engine, "out of memory");
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t got = ::read(fd, buffer.get() + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(Error::Kind::file, open_error(errno));
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    if (size == capacity)
        throw Error(Error::Kind::file, "the file changed while it was read; it was not read");
    return {buffer.release(), static_cast<sqlite3_int64>(size)};
}

// A connection to a file held in memory as these bytes (none for a new one),
// which the engine frees with the connection, or at once if this fails.
sqlite3* open_in_memory(unsigned char* bytes, sqlite3_int64 size, unsigned flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_free(bytes);
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw Error(Error::Kind::engine, message);
    }
    if (sqlite3_deserialize(db, "main", bytes, size, size, flags | SQLITE_DESERIALIZE_FREEONCLOSE) !=
        SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw Error(Error::Kind::engine, message);
    }
    return db;
}

bool in_wal_mode(const unsigned char* bytes, sqlite3_int64 size)
{
    // The header's write and read versions are 2 in write-ahead-log mode.
    return size >= 100 && std::memcmp(bytes, "SQLite format 3", 16) == 0 &&
           (bytes[18] == 2 || bytes[19] == 2);
}

} // namespace

void Connection::open_foreign()
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    const Descriptor fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        throw Error(Error::Kind::file, open_error(errno));
    auto [bytes, size] = read_whole(fd.get(), file_limit);
    if (in_wal_mode(bytes, size)) {
        sqlite3_free(bytes);
        throw Error(
            Error::Kind::file,
            "the file is in write-ahead-log mode, which Vaultwell never writes, and its latest changes "
            "may be in a -wal file beside it; it was not read");
    }
    db_ = open_in_memory(bytes, size, SQLITE_DESERIALIZE_READONLY);
    configure();
}

int Connection::count_work(void* connection)
{
    auto* self = static_cast<Connection*>(connection);
    self->done_ += work_block;
    if (self->done_ > self->bound_ || std::chrono::steady_clock::now() > self->deadline_)
        self->stopped_ = true;
    return self->stopped_ ? 1 : 0;
}

void Connection::charge_row()
{
    if (std::chrono::steady_clock::now() > deadline_) {
        stopped_ = true;
        throw Error(Error::Kind::bound, "stopped");
    }
    if (++rows_read_ > row_budget_)
        size_budgets();
    if (rows_read_ > row_budget_)
        throw Error(Error::Kind::bound, "reading was stopped after " + std::to_string(row_budget_) +
                                            " rows, more than a vault of the file's size holds");
}

void Connection::charge_bytes(std::size_t bytes)
{
    bytes_read_ += static_cast<long long>(bytes);
    if (bytes_read_ > byte_budget_)
        size_budgets();
    if (bytes_read_ > byte_budget_)
        throw Error(Error::Kind::bound,
                    "reading was stopped after " + std::to_string(byte_budget_ >> 20) + " MiB, more than " +
                        std::to_string(read_factor) +
                        " times the file's size; the file makes its rows read larger than they are stored");
}

void Connection::size_budgets()
{
    // Read again only when a budget is passed: a connection that writes makes
    // its file grow. A stored row takes a few bytes of its page at the least;
    // the rows' budget grows in step with the bytes'.
    const long long stored = pragma_number(db_, "page_count") * pragma_number(db_, "page_size");
    byte_budget_ = std::max(byte_budget, read_factor * stored);
    row_budget_ = std::max(row_budget, row_budget * (byte_budget_ / byte_budget));
}

Connection Connection::in_memory()
{
    return Connection(Memory{});
}

Connection::Connection(Memory)
{
    // As one growing block, which can be written out without a copy; the
    // engine's 1 GiB bound for such a block is lifted.
    db_ = open_in_memory(nullptr, 0, SQLITE_DESERIALIZE_RESIZEABLE);
    sqlite3_int64 no_bound = std::numeric_limits<sqlite3_int64>::max();
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_SIZE_LIMIT, &no_bound) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw Error(Error::Kind::engine, message);
    }
    configure();
}

Connection::~Connection()
{
    // sqlite3_close_v2 rolls back a transaction that was not committed.
    sqlite3_close_v2(db_);
}

void Connection::begin(bool immediate)
{
    if (in_transaction())
        throw std::logic_error("a transaction was begun inside another one");
    if (limit_growth_) {
        // Set before the first write, outside any transaction, as it reads
        // the file: the engine counts the file in pages, and one that is
        // larger already is kept as it is and only refused to grow.
        const long long page_size = std::max(pragma_number(db_, "page_size"), 512LL);
        exec("PRAGMA max_page_count = " + std::to_string(file_limit / page_size));
        limit_growth_ = false;
    }
    exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

void Connection::commit()
{
    if (!in_transaction())
        return;
    // A sync engine puts the other machine's version under the name by a
    // rename; what this transaction wrote would then be committed to the file
    // that was unlinked, and be gone. Checked at the last moment, so that a
    // save whose box was open meanwhile is told, and again after the commit,
    // which may have waited for readers to let go of the file.
    const bool wrote = opened_ && sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
    if (wrote && named_file(path_) != opened_) {
        rollback();
        throw Replaced(path_);
    }
    exec("COMMIT");
    if (wrote && named_file(path_) != opened_)
        throw Replaced(path_);
}

void Connection::rollback() noexcept
{
    // The engine may have rolled back already, after an error that ends a
    // transaction; the statement then fails, and nothing is left to undo.
    if (in_transaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Transaction::Transaction(Connection& db, Lock lock) : db_(db)
{
    db_.begin(lock == Lock::immediate);
}

Transaction::~Transaction()
{
    if (open_)
        db_.rollback();
}

void Transaction::commit()
{
    if (!open_)
        throw std::logic_error("a transaction was committed twice");
    // Whatever happens now, the transaction is over: the commit check rolls
    // back what it refuses, and a failed COMMIT is rolled back here.
    open_ = false;
    try {
        db_.commit();
    } catch (...) {
        db_.rollback();
        throw;
    }
}

void require_transaction(const Connection& db)
{
    if (!db.in_transaction())
        throw std::logic_error("a write outside a transaction");
}

std::optional<Connection::Named_File> Connection::named_file(const std::string& path)
{
    // The name's own entry, so that a link put in the file's place is a
    // replacement; a name that was a link all along is followed, as the
    // engine follows it, to the file it leads to.
    struct stat name
    {
    };
    if (::lstat(path.c_str(), &name) != 0)
        return std::nullopt;
    struct stat file = name;
    if (S_ISLNK(name.st_mode) && ::stat(path.c_str(), &file) != 0)
        return std::nullopt;
    return Named_File{name.st_dev, name.st_ino, file.st_dev, file.st_ino};
}

std::optional<Connection::Named_File> Connection::regular_file(const std::string& path)
{
    // Looked at before it is opened, so that a device is never opened at
    // all, and again through the descriptor, which never waits, in case
    // another file was put under the name meanwhile.
    struct stat file = {};
    if (::stat(path.c_str(), &file) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw Error(Error::Kind::file, open_error(errno));
    }
    if (!S_ISREG(file.st_mode))
        throw not_regular();
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return std::nullopt;
        throw Error(Error::Kind::file, open_error(errno));
    }
    file = regular_status(fd.get());
    struct stat name = {};
    if (::lstat(path.c_str(), &name) != 0)
        return std::nullopt;
    return Named_File{name.st_dev, name.st_ino, file.st_dev, file.st_ino};
}

bool Connection::in_transaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

template <typename Work> auto Connection::bounded(Work&& work)
{
    done_ = 0;
    stopped_ = false;
    deadline_ = std::chrono::steady_clock::now() + time_bound_;
    try {
        return work();
    } catch (const Replaced& e) {
        if (!e.path().empty())
            throw;
        throw Replaced(path_);
    } catch (const Error& e) {
        if (stopped_)
            throw Error(Error::Kind::bound,
                        "a statement was stopped after more work than any of Vaultwell's own does; "
                        "the file makes it run too long",
                        path_);
        throw Error(e.kind(), e.reason(), path_);
    }
}

void Connection::exec(std::string_view sql, std::span<const Binding> bindings)
{
    bounded([&] {
        Statement statement(db_, sql, bindings);
        while (statement.step()) {
        }
    });
}

std::vector<Row> Connection::query(std::string_view sql, std::span<const Binding> bindings)
{
    return bounded([&] {
        Statement statement(db_, sql, bindings);
        std::vector<Row> rows;
        while (statement.step()) {
            charge_row();
            rows.push_back(statement.row([this](std::size_t bytes) { charge_bytes(bytes); }));
        }
        return rows;
    });
}

std::optional<Row> Connection::first(std::string_view sql, std::span<const Binding> bindings)
{
    return bounded([&]() -> std::optional<Row> {
        Statement statement(db_, sql, bindings);
        if (!statement.step())
            return std::nullopt;
        charge_row();
        return statement.row([this](std::size_t bytes) { charge_bytes(bytes); });
    });
}

} // namespace storage
