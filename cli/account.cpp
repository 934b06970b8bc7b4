#include "cli/account.h"

#include "cli/errors.h"
#include "cli/password.h"
#include "storage/accounts.h"
#include "storage/maintenance.h"
#include "storage/vault.h"

namespace cli {

// Reading a view or virtual table in the place of users_data or a vault table
// can run for ever, and a trigger would act on what a command writes, so a
// file with any of them, which the program never makes, is refused before
// anything is read.
void refuse_foreign_objects(storage::Connection& db, const std::string& path, const std::string& user_name)
{
    std::vector<std::string> tables{"users_data"};
    for (storage::Group group : storage::all_groups)
        tables.push_back(storage::vault_table_name(user_name, group));
    for (const std::string& table : tables)
        if (auto fault = storage::table_kind_fault(db, table);
            !fault.empty() && fault != storage::missing_table(table))
            throw Failure(path + ": " + fault + "; vaultwell-cli check lists what is wrong");
    for (const auto& object : storage::foreign_schema_objects(db))
        throw Failure(path + ": " + object.kind + " " + object.name +
                      " is not part of a Vaultwell database; vaultwell-cli check lists what is wrong");
}

namespace {

void require_login(storage::Connection& db, const std::string& path, const std::string& user_name,
                   const std::string& password)
{
    refuse_foreign_objects(db, path, user_name);
    const storage::Login_Check login = storage::check_login(db, user_name, password);
    if (!login.listed || !login.account)
        throw Failure("no account is named " + user_name);
    if (!login.password_matches)
        throw Failure("wrong password for " + user_name);
}

} // namespace

void with_account(const Vault_Folder& folder, const std::string& user_name, storage::Access access,
                  const std::function<void(storage::Connection&)>& work, const std::string& after_error)
{
    require_database(folder);
    with_account_password(folder, user_name, ask_password(user_name), access, work, after_error);
}

void with_account_password(const Vault_Folder& folder, const std::string& user_name,
                           const std::string& password, storage::Access access,
                           const std::function<void(storage::Connection&)>& work,
                           const std::string& after_error)
{
    const std::string path = database_path(folder);
    try {
        storage::Connection db(path, access);
        require_login(db, path, user_name, password);
        work(db);
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, path) + after_error);
    }
}

} // namespace cli
