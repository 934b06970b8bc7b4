#include "storage/provision.h"

#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"
#include "storage/slots.h"

#include <algorithm>
#include <sys/stat.h>

namespace storage {

namespace {

const char* const users_columns[] = {"username",   "password", "first_name", "last_name",
                                     "question_1", "answer_1", "question_2", "answer_2"};

void create_tables(Connection& db)
{
    Transaction transaction(db);
    std::string columns;
    for (const char* name : users_columns)
        columns += std::string(columns.empty() ? "" : ", ") + name + " text";
    db.exec("CREATE TABLE users_data (" + columns + ")");
    for (Group group : all_groups) {
        const Group_Shape& s = shape(group);
        std::string defs;
        for (std::string_view c : s.columns)
            defs += std::string(defs.empty() ? "" : ", ") + std::string(c) + " text";
        db.exec("CREATE TABLE " + std::string(s.template_table) + " (" + defs + ")");
        for (int k = 1; k <= s.slot_count; ++k)
            db.exec("INSERT INTO " + std::string(s.template_table) + " (val_no, fe_name) VALUES (?, ?)",
                    {slot_id(group, k), empty_marker});
    }
    transaction.commit();
}

} // namespace

std::string users_data_fault(Connection& db)
{
    if (std::string fault = table_kind_fault(db, "users_data"); !fault.empty())
        return fault;
    std::vector<std::string> found;
    for (const Column& c : columns(db, "users_data"))
        found.push_back(c.name);
    if (!std::ranges::equal(found, users_columns))
        return "users_data does not have the columns it should, in their order";
    return {};
}

bool is_provisioned(Connection& db)
{
    // The program makes no views, triggers or virtual tables; a file that has
    // them was made or changed by something else.
    if (!users_data_fault(db).empty() || !foreign_schema_objects(db).empty())
        return false;
    for (Group group : all_groups)
        if (!template_fault(db, group).empty())
            return false;
    return true;
}

Provision_Result provision(const std::string& path)
{
    // The sentence names the file itself, as the launcher prints it whole.
    const Error refused(Error::Kind::file,
                        path + " exists and is not a provisioned database; it was left unchanged");
    struct stat st = {};
    if (::lstat(path.c_str(), &st) == 0) {
        bool whole = false;
        if (S_ISREG(st.st_mode) && st.st_size > 0) {
            try {
                Connection db(path);
                whole = is_provisioned(db);
            } catch (const Error&) {
            }
        }
        if (!whole)
            throw refused;
        return Provision_Result::already_provisioned;
    }

    // Built in memory and put in place whole, so that an interrupted run
    // leaves no half-made database.db; an existing file is never replaced.
    Connection db = Connection::in_memory();
    create_tables(db);
    Private_File file(path);
    file.write(db);
    if (!file.place(false))
        throw refused;
    return Provision_Result::created;
}

} // namespace storage
