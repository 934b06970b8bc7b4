/*
 * Reads and writes the slot rows of one account's vault tables through a Connection, binding every
 * value as a parameter. The readers build on each other: slot_record fetches a row, slot_row turns
 * it into texts, shown_slot reduces it to what an editor displays, and slot_change compares that
 * with an editor's view. slot_change and save_slot both require an open transaction, so a
 * comparison and the save that follows see the same row. Before reading, the readers pass the
 * table through checked_vault_table.
 */
#include "storage/vault.h"

#include "storage/maintenance.h"

#include <stdexcept>

namespace storage {

namespace {

// The vault table of the group, once it is known to be a real table with no
// column the program does not make: a view, a generated column or a long
// declared default is refused before any row is read or written. A missing
// table is left to the engine's own message.
std::string checked_vault_table(Connection& db, const std::string& user_name, Group group)
{
    // The kind check takes the unquoted name, while statements use the quoted form returned below.
    const std::string name = vault_table_name(user_name, group);
    // A fault equal to missing_table(name) is let through so the query itself fails with the
    // engine's message; any other fault becomes a shape Error carrying the database path.
    if (std::string fault = table_kind_fault(db, name); !fault.empty() && fault != missing_table(name))
        throw Error(Error::Kind::shape, fault, db.path());
    return vault_table(user_name, group);
}

} // namespace

std::vector<std::string> feature_names(Connection& db, const std::string& user_name, Group group)
{
    std::vector<std::string> names;
    // There is no ORDER BY, so rows come in the order the engine scans the table.
    for (const Row& row : db.query("SELECT fe_name FROM " + checked_vault_table(db, user_name, group)))
        names.push_back(row.text(0));
    return names;
}

std::optional<Row> slot_record(Connection& db, const std::string& user_name, Group group,
                               const std::string& slot)
{
    // The slot id is bound rather than spliced in, so any text is only a comparison value; if
    // several rows share the id, only the first one returned is seen.
    return db.first("SELECT * FROM " + checked_vault_table(db, user_name, group) + " WHERE val_no = ?",
                    {slot});
}

std::optional<std::vector<std::string>> slot_row(Connection& db, const std::string& user_name, Group group,
                                                 const std::string& slot)
{
    auto row = slot_record(db, user_name, group, slot);
    if (!row)
        return std::nullopt;
    std::vector<std::string> values;
    // Each column is turned into text through Row::text, in column order.
    for (std::size_t i = 0; i < row->size(); ++i)
        values.push_back(row->text(i));
    return values;
}

std::vector<std::string> shown_slot(Connection& db, const std::string& user_name, Group group,
                                    const std::string& slot)
{
    if (auto row = slot_row(db, user_name, group, slot))
        return slot_as_shown(group, *row);
    // An empty vector, not a row of blanks, so a slot without a row is told apart from one shown
    // blank.
    return {};
}

std::optional<std::vector<std::string>> slot_change(Connection& db, const std::string& user_name, Group group,
                                                    const std::string& slot,
                                                    const std::vector<std::string>& seen,
                                                    const std::vector<std::string>& values)
{
    // The read below must happen inside the caller's transaction so that the row cannot change
    // before the save commits.
    require_transaction(db);
    std::vector<std::string> now = shown_slot(db, user_name, group, slot);
    // saving is given the slot id first so that slot_as_shown treats it like a stored row; values
    // starting with the marker are blanked, so a Clear matches a slot already shown as empty.
    std::vector<std::string> saving{slot};
    saving.insert(saving.end(), values.begin(), values.end());
    if (now == seen || now == slot_as_shown(group, saving))
        return std::nullopt;
    return now;
}

std::optional<std::string> slot_holding(Connection& db, const std::string& user_name, Group group,
                                        const std::vector<std::string>& values)
{
    const Group_Shape& s = shape(group);
    // values holds every column but val_no, so five for password.
    if (values.size() + 1 != s.columns.size())
        throw std::invalid_argument("wrong number of values for " + std::string(s.template_table));
    // Each value meets its column directly, so that the column's type decides
    // the comparison, as it decided what was stored.
    std::string conditions;
    // Placeholders are numbered ?1 to ?n so each value is bound once but used twice, in the
    // equality and in the empty-text test.
    for (std::size_t i = 1; i < s.columns.size(); ++i) {
        const std::string column(s.columns[i]);
        const std::string value = "?" + std::to_string(i);
        // For password, the first condition reads (fe_name = ?1 OR (fe_name IS NULL AND ?1 = '')),
        // joined by AND to one condition per remaining column.
        conditions += std::string(i > 1 ? " AND " : "") + "(" + column + " = " + value + " OR (" + column +
                      " IS NULL AND " + value + " = ''))";
    }
    std::vector<Binding> bindings(values.begin(), values.end());
    // LIMIT 1 without ORDER BY returns whichever matching row the engine meets first.
    auto row =
        db.first("SELECT val_no FROM " + vault_table(user_name, group) + " WHERE " + conditions + " LIMIT 1",
                 bindings);
    if (!row)
        return std::nullopt;
    return row->text(0);
}

void save_slot(Connection& db, const std::string& user_name, Group group, const std::string& slot,
               const std::vector<std::string>& values)
{
    const Group_Shape& s = shape(group);
    if (values.size() + 1 != s.columns.size())
        throw std::invalid_argument("wrong number of values for " + std::string(s.template_table));
    require_transaction(db);
    std::string assignments;
    // Builds "fe_name = ?1, username = ?2, ..." so placeholder positions follow the bindings
    // vector.
    for (std::size_t i = 1; i < s.columns.size(); ++i)
        assignments +=
            std::string(i > 1 ? ", " : "") + std::string(s.columns[i]) + " = ?" + std::to_string(i);
    // The slot id takes the last placeholder, ?6 for password, matching its place at the end of
    // bindings.
    std::string sql = "UPDATE " + vault_table(user_name, group) + " SET " + assignments +
                      " WHERE val_no = ?" + std::to_string(s.columns.size());

    std::vector<Binding> bindings(values.begin(), values.end());
    bindings.emplace_back(std::string_view(slot));
    // An id that matches no row updates nothing; nothing here inserts a row.
    db.exec(sql, bindings);
}

} // namespace storage
