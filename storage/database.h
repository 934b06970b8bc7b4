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

// Why an operation on database.db or on a file the storage layer writes or
// reads could not be done. Its kind says where the reason comes from: the
// engine's own message (among them "interrupted"), a file-system error, what
// is wrong with the shape of a table ("NAME is a view, not a table"), or a
// bound that stopped the work. The file it concerns is named apart from the
// reason, when there is one; what() is "PATH: reason", or the reason alone.
// Texts may carry table and user names from the file, so whoever shows one to
// a person escapes its control characters. A mistake of the calling code is
// never an Error, but a std::logic_error.
class Error : public std::runtime_error
{
public:
    enum class Kind
    {
        engine,
        file,
        shape,
        bound
    };

    Error(Kind kind, const std::string& reason, const std::string& path = {});
    Kind kind() const { return kind_; }
    const std::string& reason() const { return reason_; }
    // Empty when the error concerns no file, such as one held in memory.
    const std::string& path() const { return path_; }

private:
    Kind kind_;
    std::string reason_;
    std::string path_;
};

// A change that was not stored because another file was put under the name
// the connection had opened, after it was opened (as a sync engine does when
// it brings the other machine's version, maybe while a save's "Success" box
// was open): a commit would reach only the file that nobody reads again.
class Replaced : public Error
{
public:
    explicit Replaced(const std::string& path);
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

// The longest value, and the longest row, that any connection writes or
// reads: the engine refuses a longer one on every connection, the folder's
// own file included. What the editors and an import store is therefore what
// every command reads back, and no value a file computes (a column's
// expression, a function of the file's schema) grows past it in memory.
inline constexpr int value_limit = 64 << 20;
inline constexpr int foreign_value_limit = value_limit;
// The largest file the program writes (a write that would grow database.db
// beyond it fails, and nothing of it is stored) and so the largest file from
// elsewhere it reads whole into memory.
inline constexpr long long file_limit = 256LL << 20;

// What one connection may read in total: read_factor times what its file
// holds, never less than byte_budget bytes of values and row_budget rows. A
// command reads each value of the file a few times at most, so whatever the
// program wrote is read within it, however large; a file that makes its rows
// read larger than they are stored (a column's declared default is read for
// every row written before the column was added) is stopped here instead of
// filling the memory.
inline constexpr long long byte_budget = 64LL << 20;
inline constexpr long long row_budget = 1'000'000;
inline constexpr long long read_factor = 4;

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

// How a connection opens its file. A connection lasts for one operation; it
// writes only inside a Transaction, and one closed in the middle of a
// transaction rolls back whatever it had begun. Every file, the folder's own
// database.db as much as one from elsewhere, is first opened through a
// descriptor that does not wait (a FIFO would wait for a writer for ever) and
// must be a regular file, or a link to one; the engine then opens the same
// file, or the opening is refused.
enum class Access
{
    read_write,
    // Never creates or changes the file; for commands that only look at it.
    read_only,
    // A file from elsewhere, such as a sync engine's conflict copy or a base:
    // opened through one descriptor that must name a regular file (a FIFO or
    // device never blocks the opening, a symbolic link is not followed), read
    // whole, at most file_limit bytes, into this process's memory and
    // read from there. Nothing is ever written to it or beside it: no journal,
    // -wal or -shm. A file in write-ahead-log mode, which Vaultwell never
    // writes, is refused, since its latest changes may sit in a -wal file that
    // is not read.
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

    bool in_transaction() const;
    // The file the connection opened; empty for one held in memory.
    const std::string& path() const { return path_; }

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
    // Small enough that the clock is read between any few rows, however
    // large each is.
    static constexpr int work_block = 100;

private:
    friend class Transaction;
    void begin(bool immediate);
    // Commits, unless what the transaction wrote would no longer be seen
    // under the file's name: then it rolls back and throws Replaced.
    void commit();
    // Rolls back whatever the transaction wrote; never throws.
    void rollback() noexcept;
    struct Memory
    {
    };
    explicit Connection(Memory);
    static std::span<const Binding> span(std::initializer_list<Binding> list)
    {
        return {list.begin(), list.size()};
    }
    void configure();
    void open(Access access);
    void open_foreign();
    // Runs one statement's work, its count and clock started afresh; an Error
    // of a statement stopped by the bound says so.
    template <typename Work> auto bounded(Work&& work);
    static int count_work(void* connection);
    // Counts what a row read takes from the connection's budget: one row, or
    // the bytes of one of its values.
    void charge_row();
    void charge_bytes(std::size_t bytes);
    // Sets the budgets from the size of the file as it is now.
    void size_budgets();
    // The file under path as opened: the name's own entry and, through a link,
    // the file it leads to. Nothing for a file held in memory.
    struct Named_File
    {
        unsigned long long name_device, name_inode, file_device, file_inode;
        bool operator==(const Named_File&) const = default;
    };
    static std::optional<Named_File> named_file(const std::string& path);
    // The same for a name that must lead to a regular file, checked through
    // a descriptor: nothing when there is no file, an Error when it is not a
    // regular file.
    static std::optional<Named_File> regular_file(const std::string& path);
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
    // Whether file_limit is still to be set, before the first transaction.
    bool limit_growth_ = false;
    long long byte_budget_ = byte_budget;
    long long row_budget_ = row_budget;
};

// One transaction of one connection, from its beginning to its commit; one
// that ends without commit(), by an error or an early return, is rolled back.
// Every write of the program goes through one, and the storage functions that
// write refuse a connection that is in none.
class Transaction
{
public:
    enum class Lock
    {
        // The write lock is taken at the first write.
        deferred,
        // The write lock is taken at once, so that what the transaction reads
        // stays as read until it commits.
        immediate
    };

    explicit Transaction(Connection& db, Lock lock = Lock::deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Stores what the transaction wrote; throws Replaced, with nothing
    // stored, when the name database.db no longer leads to the file that was
    // opened.
    void commit();

private:
    Connection& db_;
    bool open_ = true;
};

// Throws std::logic_error when db is in no transaction: a write outside a
// Transaction would be stored at once, before the caller decides to commit.
void require_transaction(const Connection& db);

// Creates path as an empty file that only its owner may read or write, unless
// it exists already.
void create_private_file(const std::string& path);

} // namespace storage
