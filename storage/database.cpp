#include "storage/database.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace storage {

void log(const Error& error)
{
    std::string line = error.what();
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::cout << line << std::endl;
}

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

std::string Row::text(std::size_t column) const
{
    const Value& v = values_.at(column);
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* i = std::get_if<long long>(&v))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        std::array<char, 64> buffer{};
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *d);
        return ec == std::errc{} ? std::string(buffer.data(), end) : std::string{};
    }
    return {};
}

namespace {

// Prepared statement, finalised when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3* db, std::string_view sql, std::span<const Binding> bindings) : db_(db)
    {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db));
        if (!stmt_)
            throw Error("empty statement");
        int index = 1;
        for (const Binding& b : bindings) {
            int rc = SQLITE_OK;
            if (auto* i = std::get_if<long long>(&b))
                rc = sqlite3_bind_int64(stmt_, index, *i);
            else if (auto* s = std::get_if<std::string_view>(&b))
                rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                rc = sqlite3_bind_null(stmt_, index);
            if (rc != SQLITE_OK)
                throw Error(sqlite3_errmsg(db));
            ++index;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Steps once: true while a row is there.
    bool step()
    {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw Error(sqlite3_errmsg(db_));
    }

    Row row() const
    {
        int n = sqlite3_column_count(stmt_);
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(stmt_, i));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate{});
                break;
            default: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
                values.emplace_back(
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))));
            }
            }
        }
        return Row(std::move(values));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

void create_private_file(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

Connection::Connection(const std::string& path) : Connection(path, Access::read_write) {}

Connection::Connection(const std::string& path, Access access)
{
    // The engine's message when the file cannot be opened with these flags.
    auto open = [&](int flags) -> std::string {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) == SQLITE_OK)
            return {};
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return message;
    };
    // The file is nearly always there, so it is opened first and made only when
    // that fails: the engine would create a missing file readable by everyone,
    // and it holds secrets. Trying to make it on every opening costs a system call.
    std::string error = open(access == Access::read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (!error.empty() && access == Access::read_write) {
        create_private_file(path);
        error = open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    }
    if (!error.empty())
        throw Error(error);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, lock_wait_ms);
}

Connection::~Connection()
{
    // sqlite3_close_v2 rolls back a transaction that was not committed.
    sqlite3_close_v2(db_);
}

void Connection::begin()
{
    if (!in_transaction())
        exec("BEGIN");
}

void Connection::commit()
{
    if (in_transaction())
        exec("COMMIT");
}

bool Connection::in_transaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

void Connection::exec(std::string_view sql, std::span<const Binding> bindings)
{
    Statement statement(db_, sql, bindings);
    while (statement.step()) {
    }
}

std::vector<Row> Connection::query(std::string_view sql, std::span<const Binding> bindings)
{
    Statement statement(db_, sql, bindings);
    std::vector<Row> rows;
    while (statement.step())
        rows.push_back(statement.row());
    return rows;
}

std::optional<Row> Connection::first(std::string_view sql, std::span<const Binding> bindings)
{
    Statement statement(db_, sql, bindings);
    if (statement.step())
        return statement.row();
    return std::nullopt;
}

} // namespace storage
