#include "storage/maintenance.h"

#include <sqlite3.h>

namespace storage {

std::vector<std::string> integrity_problems(Connection& db)
{
    std::vector<std::string> problems;
    for (const Row& row : db.query("PRAGMA integrity_check"))
        if (row.text(0) != "ok")
            problems.push_back(row.text(0));
    return problems;
}

std::vector<std::string> table_names(Connection& db)
{
    std::vector<std::string> names;
    for (const Row& row :
         db.query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                  "ESCAPE '\\' ORDER BY rowid"))
        names.push_back(row.text(0));
    return names;
}

std::vector<Column> columns(Connection& db, std::string_view table)
{
    std::vector<Column> out;
    for (const Row& row : db.query("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", {table}))
        out.push_back({row.text(0), row.text(1)});
    return out;
}

long long row_count(Connection& db, std::string_view table)
{
    auto row = db.first("SELECT count(*) FROM " + quoted(table));
    return row ? std::get<long long>(row->value(0)) : 0;
}

std::string template_fault(Connection& db, Group group)
{
    const Group_Shape& s = shape(group);
    const std::string name(s.template_table);
    std::vector<std::string> expected(s.columns.begin(), s.columns.end());
    std::vector<std::string> found;
    for (const Column& c : columns(db, name))
        found.push_back(c.name);
    if (found.empty())
        return name + " is missing";
    if (found != expected)
        return name + " does not have the columns it should, in their order";
    auto rows = db.query("SELECT * FROM " + quoted(name));
    if (rows.size() != static_cast<std::size_t>(s.slot_count))
        return name + " has " + std::to_string(rows.size()) + " rows instead of " +
               std::to_string(s.slot_count);
    for (int k = 0; k < s.slot_count; ++k) {
        const Row& row = rows[static_cast<std::size_t>(k)];
        const std::string where = name + " row " + std::to_string(k + 1);
        if (row.text(0) != slot_id(group, k + 1))
            return where + " is not " + slot_id(group, k + 1);
        if (row.text(1) != empty_marker)
            return where + " is not named " + std::string(empty_marker);
        for (std::size_t c = 2; c < row.size(); ++c)
            if (!row.is_null(c))
                return where + " holds a value in " + std::string(s.columns[c]);
    }
    return {};
}

std::vector<std::string> vault_slot_ids(Connection& db, const std::string& user_name, Group group)
{
    std::vector<std::string> ids;
    for (const Row& row : db.query("SELECT val_no FROM " + vault_table(user_name, group)))
        ids.push_back(row.text(0));
    return ids;
}

void copy_database(Connection& source, Connection& target)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        throw Error(sqlite3_errmsg(target.handle()));
    // One step copies every page under one read lock of the source, so the
    // copy is one committed state even while another connection writes.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Error(sqlite3_errstr(rc));
}

} // namespace storage
