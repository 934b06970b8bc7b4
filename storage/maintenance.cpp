#include "storage/maintenance.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace storage {

bool same_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

std::vector<std::string> integrity_problems(Connection& db)
{
    std::vector<std::string> problems;
    // The engine's check computes every generated column of every row, which
    // the file may make take hours; such a column is a shape fault of its own.
    if (auto generated =
            db.first("SELECT t.name FROM pragma_table_list AS t, pragma_table_xinfo(t.name) AS x "
                     "WHERE t.schema = 'main' AND t.type = 'table' AND x.hidden IN (2, 3) LIMIT 1")) {
        problems.push_back("the integrity check was not run: " + generated->text(0) +
                           " has a generated column, which it would compute for every row");
        return problems;
    }
    // It reads every page, so a large file takes it far beyond one statement's bound.
    db.set_work_bound(long_work_bound, long_time_bound);
    std::vector<Row> rows;
    try {
        rows = db.query("PRAGMA integrity_check");
    } catch (...) {
        db.set_work_bound(work_bound);
        throw;
    }
    db.set_work_bound(work_bound);
    for (const Row& row : rows)
        if (row.text(0) != "ok")
            problems.push_back(row.text(0));
    return problems;
}

namespace {

// What the engine's own list says each table and view of the file is
// ("table", "view", "virtual", "shadow"); the text that made it is the file's
// and may say anything. Read once, as the list is made anew for every row it
// is joined with.
std::map<std::string, std::string> kinds(Connection& db)
{
    std::map<std::string, std::string> out;
    for (const Row& row : db.query("SELECT name, type FROM pragma_table_list WHERE schema = 'main'"))
        out.emplace(row.text(0), row.text(1));
    return out;
}

std::string kind_of(const std::map<std::string, std::string>& kinds, const std::string& name)
{
    const auto found = kinds.find(name);
    return found == kinds.end() ? std::string() : found->second;
}

} // namespace

std::vector<std::string> table_names(Connection& db)
{
    const auto kind = kinds(db);
    std::vector<std::string> names;
    for (const Row& row : db.query("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"))
        if (kind_of(kind, row.text(0)) == "table")
            names.push_back(row.text(0));
    return names;
}

std::string vault_table_text(std::string_view table, Group group)
{
    const Group_Shape& s = shape(group);
    std::string columns;
    for (std::size_t i = 0; i < s.columns.size(); ++i)
        columns += std::string(i ? ", " : "") + std::string(s.columns[i]) + " " + std::string(s.types[i]);
    return "CREATE TABLE " + quoted(table) + " (" + columns + ")";
}

std::string missing_table(std::string_view table)
{
    return std::string(table) + " is missing";
}

namespace {

std::string long_default_fault(std::string_view table, const std::string& column)
{
    return std::string(table) + " has a column, " + column + ", whose declared default is longer than " +
           std::to_string(default_limit) + " bytes; every row stored before it was added reads as that large";
}

// Empty unless a column of the real table is generated or hidden (the
// program makes none, and reading one runs the file's expression for every
// row) or declares a default longer than default_limit.
std::string default_fault(Connection& db, std::string_view table)
{
    if (auto column = db.first("SELECT name FROM pragma_table_xinfo(?) WHERE hidden != 0 LIMIT 1", {table}))
        return std::string(table) + " has a generated or hidden column, " + column->text(0) +
               ", which Vaultwell never makes and does not read";
    if (auto column = db.first("SELECT name FROM pragma_table_xinfo(?) WHERE length(dflt_value) > ? LIMIT 1",
                               {table, default_limit}))
        return long_default_fault(table, column->text(0));
    return {};
}

} // namespace

std::string table_kind_fault(Connection& db, std::string_view table)
{
    const std::string name(table);
    auto row = db.first("SELECT type FROM pragma_table_list(?) WHERE schema = 'main'", {table});
    if (!row)
        return missing_table(table);
    const std::string kind = row->text(0);
    if (kind == "table")
        return default_fault(db, table);
    if (kind == "view")
        return name + " is a view, not a table";
    if (kind == "virtual")
        return name + " is a virtual table, not a table";
    return name + " is part of a virtual table, not a table";
}

std::vector<Row> user_rows(Connection& db, const std::string& statement)
{
    std::vector<Row> rows = db.query(statement + " LIMIT ?", {users_row_limit + 1});
    if (static_cast<long long>(rows.size()) > users_row_limit)
        throw Error(Error::Kind::bound,
                    "users_data has more than " + std::to_string(users_row_limit) +
                        " rows, more than any vault; it was not read",
                    db.path());
    return rows;
}

std::vector<Schema_Object> foreign_schema_objects(Connection& db)
{
    // The engine's list names the views and virtual tables (a vault has none,
    // so this is most often all there is to read), the schema the triggers;
    // all in the order they were made.
    std::map<std::string, std::string> kind;
    for (const Row& row : db.query("SELECT name, type FROM pragma_table_list WHERE schema = 'main' AND type "
                                   "IN ('view', 'virtual')"))
        kind.emplace(row.text(0), row.text(1) == "view" ? "view" : "virtual table");
    std::vector<Schema_Object> objects;
    const char* statement = kind.empty()
                                ? "SELECT type, name FROM sqlite_schema WHERE type = 'trigger' ORDER BY rowid"
                                : "SELECT type, name FROM sqlite_schema ORDER BY rowid";
    for (const Row& row : db.query(statement)) {
        const std::string name = row.text(1);
        if (row.text(0) == "trigger")
            objects.push_back({"trigger", name});
        else if (const auto found = kind.find(name); found != kind.end())
            objects.push_back({found->second, name});
    }
    return objects;
}

std::vector<Column> columns(Connection& db, std::string_view table)
{
    std::vector<Column> out;
    for (const Row& row : db.query("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", {table}))
        out.push_back({row.text(0), row.text(1)});
    return out;
}

namespace {

enum class Slot_Table
{
    template_rows,
    vault_rows
};

// The checks a template and a vault table share, in one order: a real table,
// exactly its columns (none hidden or generated), its rows with their slot
// identifiers; a template's rows also hold nothing but the empty marker. A
// table in known is taken to be a real table without looking it up again.
// When values is given, a vault table's values are read into it, each slot's
// every column after val_no.
// A table's columns as the engine lists them, hidden and generated columns
// included, though table_info leaves them out.
Table_Columns columns_of(Connection& db, const std::string& table)
{
    Table_Columns out;
    for (const Row& row :
         db.query("SELECT name, type, hidden FROM pragma_table_xinfo(?) ORDER BY cid", {table}))
        out.columns.push_back({row.text(0), row.text(1), row.text(2) != "0"});
    return out;
}

std::string slot_table_fault(Connection& db, const std::string& table, Group group, Slot_Table kind,
                             const Known_Tables* known = nullptr, Slots* values = nullptr)
{
    const auto listed = known ? known->find(table) : Known_Tables::const_iterator();
    const bool is_known = known && listed != known->end();
    if (is_known && !listed->second.long_default.empty())
        return long_default_fault(table, listed->second.long_default);
    if (!is_known)
        if (std::string fault = table_kind_fault(db, table); !fault.empty())
            return fault;
    const Group_Shape& s = shape(group);
    const Table_Columns found = is_known ? listed->second : columns_of(db, table);
    bool same = found.columns.size() == s.columns.size();
    for (std::size_t c = 0; same && c < found.columns.size(); ++c)
        same = found.columns[c].name == s.columns[c] && !found.columns[c].hidden &&
               (kind == Slot_Table::template_rows ||
                same_ignoring_ascii_case(found.columns[c].type, s.types[c]));
    if (!same)
        return table + (kind == Slot_Table::template_rows
                            ? " does not have the columns it should, in their order"
                            : " does not have the columns it should, with their types, in their order");
    // A vault table's values are secrets and play no part in the check; they
    // are read only for whoever asks for them. One row more than the slots is
    // enough to see that there are too many.
    std::string selected = "val_no";
    if (kind == Slot_Table::template_rows || values) {
        selected.clear();
        for (std::string_view column : s.columns)
            selected += (selected.empty() ? "" : ", ") + std::string(column);
    }
    const std::vector<Row> rows = db.query("SELECT " + selected + " FROM " + quoted(table) + " LIMIT ?",
                                           {static_cast<long long>(s.slot_count) + 1});
    if (rows.size() != static_cast<std::size_t>(s.slot_count)) {
        const auto all = db.first("SELECT count(*) FROM " + quoted(table));
        return table + " has " + (all ? all->text(0) : std::string("other")) + " rows instead of " +
               std::to_string(s.slot_count);
    }
    for (int k = 0; k < s.slot_count; ++k) {
        const Row& row = rows[static_cast<std::size_t>(k)];
        const std::string where = table + " row " + std::to_string(k + 1);
        if (row.text(0) != slot_id(group, k + 1))
            return where + " is not " + slot_id(group, k + 1);
        if (kind == Slot_Table::vault_rows)
            continue;
        if (row.text(1) != empty_marker)
            return where + " is not named " + std::string(empty_marker);
        for (std::size_t c = 2; c < s.columns.size(); ++c)
            if (!row.is_null(c))
                return where + " holds a value in " + std::string(s.columns[c]);
    }
    if (values) {
        values->clear();
        for (const Row& row : rows) {
            std::vector<std::string> slot;
            for (std::size_t c = 1; c < row.size(); ++c)
                slot.push_back(row.text(c));
            values->push_back(std::move(slot));
        }
    }
    return {};
}

} // namespace

std::string template_fault(Connection& db, Group group)
{
    return slot_table_fault(db, std::string(shape(group).template_table), group, Slot_Table::template_rows);
}

Known_Tables known_tables(Connection& db)
{
    // The engine makes a table's columns from the text that created it: a
    // table whose text is the one the program writes has exactly the
    // program's columns, none hidden, generated or with a default. Reading
    // the texts once is far cheaper than asking the engine for each table's
    // columns, which looks the table up in lists it makes anew.
    Known_Tables out;
    for (const Row& row : db.query("SELECT name, sql FROM sqlite_schema WHERE type = 'table'")) {
        const std::string name = row.text(0);
        for (Group group : all_groups) {
            const Group_Shape& s = shape(group);
            if (!name.ends_with(s.table_suffix))
                continue;
            if (row.text(1) != vault_table_text(name, group))
                break;
            Table_Columns& table = out[name];
            for (std::size_t c = 0; c < s.columns.size(); ++c)
                table.columns.push_back({std::string(s.columns[c]), std::string(s.types[c]), false});
            break;
        }
    }
    return out;
}

std::string vault_fault(Connection& db, const std::string& user_name, Group group, const Known_Tables* known)
{
    return slot_table_fault(db, vault_table_name(user_name, group), group, Slot_Table::vault_rows, known);
}

Slots vault_slots(Connection& db, const std::string& user_name, Group group, const Known_Tables* tables)
{
    Slots values;
    if (std::string fault = slot_table_fault(db, vault_table_name(user_name, group), group,
                                             Slot_Table::vault_rows, tables, &values);
        !fault.empty())
        throw Error(Error::Kind::shape, fault, db.path());
    return values;
}

void copy_database(Connection& source, Connection& target)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        throw Error(Error::Kind::engine, sqlite3_errmsg(target.handle()), target.path());
    // One step copies every page under one read lock of the source, so the
    // copy is one committed state even while another connection writes.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Error(Error::Kind::engine, sqlite3_errstr(rc), source.path());
}

} // namespace storage
