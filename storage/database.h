#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace storage {

// Why an operation on database.db or on a file the storage layer writes could
// not be done, as one text: the engine's own message (among them "interrupted"
// when a statement did more work than work_bound allows), a file-system error
// naming the file ("PATH: reason"), or what is wrong with the shape of a table
// ("NAME is a view, not a table"). Texts may carry table and user names from
// the file, so whoever shows one to a person escapes its control characters.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A change that was not stored because another file was put under the name
// the connection had opened, after it was opened (as a sync engine does when
// it brings the other machine's version, maybe while a save's "Success" box
// was open): a commit would reach only the file that nobody reads again.
class Replaced : public Error
{
public:
    using Error::Error;
};

// A table name made from a user name, as a quoted identifier: "a""b" for a"b.
std::string quoted(std::string_view name);

// How long a connection waits for another connection's write lock before the
// storage error is reported.
inline constexpr int lock_wait_ms = 1000;

// The most work one statement may do, in steps of the engine's virtual
// machine: the program's own statements on a vault of a thousand accounts
// stay far below it, while a view, trigger or query that the file makes run
// for ever is stopped with an Error within a fraction of a second.
inline constexpr long long work_bound = 10'000'000;
// The bound of the integrity check, which reads every page of the file.
inline constexpr long long long_work_bound = 2'000'000'000;
// The longest one statement may run, whatever its steps: a step that reads a
// large value takes far longer than most.
inline constexpr std::chrono::seconds time_bound{10};
inline constexpr std::chrono::seconds long_time_bound{600};

// What one connection may read in total, well above any real vault: the bytes
// of the values of every row its statements return, and the rows. A file that
// makes its rows read larger than they are stored (a column's declared
// default is read for every row written before the column was added) is
// stopped here instead of filling the memory.
inline constexpr long long byte_budget = 64LL << 20;
inline constexpr long long row_budget = 1'000'000;
// The largest value a file from elsewhere may hold, and the largest such file.
inline constexpr int foreign_value_limit = 16 << 20;
inline constexpr long long foreign_file_limit = 64LL << 20;

// The file every operation opens, relative to the working directory.
inline constexpr const char* database_file = "database.db";

using Value = std::variant<std::monostate, long long, double, std::string>;

// One row of a result, its columns by position.
class Row
{
public:
    explicit Row(std::vector<Value> values) : values_(std::move(values)) {}
    std::size_t size() const { return values_.size(); }
    bool is_null(std::size_t column) const;
    // The value as the program shows it: NULL as the empty text, numbers in
    // their shortest decimal form.
    std::string text(std::size_t column) const;
    const Value& value(std::size_t column) const { return values_.at(column); }

private:
    std::vector<Value> values_;
};

using Binding = std::variant<std::monostate, long long, std::string_view>;

// One connection to database.db for the length of one operation. A write
// begins a transaction that lasts until commit(); a connection closed without
// commit() rolls back whatever it had begun.
enum class Access
{
    read_write,
    // Never creates or changes the file; for commands that only look at it.
    read_only,
    // A file from elsewhere, such as a sync engine's conflict copy or a base:
    // opened through one descriptor that must name a regular file (a FIFO or
    // device never blocks the opening, a symbolic link is not followed), read
    // whole, at most foreign_file_limit bytes, into this process's memory and
    // read from there. Nothing is ever written to it or beside it: no journal,
    // -wal or -shm. A file in write-ahead-log mode, which Vaultwell never
    // writes, is refused, since its latest changes may sit in a -wal file that
    // is not read. Values are at most foreign_value_limit bytes.
    foreign
};

class Connection
{
public:
    explicit Connection(const std::string& path = database_file);
    Connection(const std::string& path, Access access);
    // A new, empty database held in this process's memory as one block and
    // never on disk, for a copy that is written out through a descriptor.
    static Connection in_memory();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void begin();
    // Begins a transaction that takes the write lock at once, so that what it
    // reads stays as read until it commits.
    void begin_immediate();
    // Commits, unless what the transaction wrote would no longer be seen
    // under the file's name: then it rolls back and throws Replaced.
    void commit();
    bool in_transaction() const;

    void exec(std::string_view sql, std::span<const Binding> bindings);
    std::vector<Row> query(std::string_view sql, std::span<const Binding> bindings);
    // The first row a query returns, if any; the rest are not read.
    std::optional<Row> first(std::string_view sql, std::span<const Binding> bindings);

    void exec(std::string_view sql, std::initializer_list<Binding> bindings = {})
    {
        exec(sql, span(bindings));
    }
    std::vector<Row> query(std::string_view sql, std::initializer_list<Binding> bindings = {})
    {
        return query(sql, span(bindings));
    }
    std::optional<Row> first(std::string_view sql, std::initializer_list<Binding> bindings = {})
    {
        return first(sql, span(bindings));
    }

    sqlite3* handle() const { return db_; }

    // The work the next statements may each do; work_bound and time_bound
    // unless changed.
    void set_work_bound(long long steps, std::chrono::seconds time = time_bound)
    {
        bound_ = steps;
        time_bound_ = time;
    }
    // The steps the last statement has done so far, counted in blocks of
    // work_block.
    long long work_done() const { return done_; }
    // Small enough that the clock is read between any few rows, however
    // large each is.
    static constexpr int work_block = 100;

private:
    struct Memory
    {
    };
    explicit Connection(Memory);
    static std::span<const Binding> span(std::initializer_list<Binding> list)
    {
        return {list.begin(), list.size()};
    }
    void configure();
    void open_foreign(const std::string& path);
    // Runs one statement's work, its count and clock started afresh; an Error
    // of a statement stopped by the bound says so.
    template <typename Work> auto bounded(Work&& work);
    static int count_work(void* connection);
    // Counts what a row read takes from the connection's budget: one row, or
    // the bytes of one of its values.
    void charge_row();
    void charge_bytes(std::size_t bytes);
    // The file under path as opened: the name's own entry and, through a link,
    // the file it leads to. Nothing for a file held in memory.
    struct Named_File
    {
        unsigned long long name_device, name_inode, file_device, file_inode;
        bool operator==(const Named_File&) const = default;
    };
    static std::optional<Named_File> named_file(const std::string& path);
    std::string path_;
    std::optional<Named_File> opened_;
    sqlite3* db_ = nullptr;
    long long bound_ = work_bound;
    std::chrono::seconds time_bound_ = time_bound;
    long long done_ = 0;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point deadline_;
    long long bytes_read_ = 0;
    long long rows_read_ = 0;
};

// Creates path as an empty file that only its owner may read or write, unless
// it exists already.
void create_private_file(const std::string& path);

} // namespace storage
