#pragma once

#include <sqlite3.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace bench {

// The sizes of database the storage and login figures are measured at.
inline constexpr int account_counts[] = {1, 100, 1000};

// Every fixture account has this password and these answers.
inline constexpr const char* password = "secret42";

// "1 account", "100 accounts".
std::string accounts(int count);

// "user_0007": the seventh account of a fixture database.
std::string account_name(int number);

// A folder for this run's fixtures: on /dev/shm when it is writable, since
// every registration commits and syncs. Removed by remove_scratch().
const std::string& scratch();
void remove_scratch();

// A working folder as the program expects it (resources/ and a provisioned
// database.db), made once per run.
std::string fresh_folder(const std::string& name);
// The working folder whose database holds accounts user_0001 ... user_<count>.
const std::string& folder_with_accounts(int count);
// Makes folder the working directory, as the program runs in it.
void enter(const std::string& folder);

// Registers one account the way sign-up does.
void register_account(const std::string& user_name);
void delete_account(const std::string& user_name);

// The floor: statements run directly on the C API, on a fresh connection.
class Raw
{
public:
    Raw();
    ~Raw();
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    // Runs sql with text bindings, reads every column of every row (or only
    // the first row); returns the bytes read, so nothing can be left out.
    std::size_t rows(std::string_view sql, std::initializer_list<std::string_view> bindings = {},
                     bool first_only = false);
    void exec(std::string_view sql, std::initializer_list<std::string_view> bindings = {});

private:
    sqlite3* db_ = nullptr;
};

} // namespace bench
