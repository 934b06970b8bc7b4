#include "storage/merge.h"

#include "storage/maintenance.h"
#include "storage/vault.h"

#include <unordered_set>

namespace storage {

std::vector<std::string> foreign_user_names(Connection& db)
{
    if (std::string fault = table_kind_fault(db, "users_data"); !fault.empty())
        throw Error(fault);
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Row& row : user_rows(db, "SELECT username FROM users_data")) {
        std::string name = row.text(0);
        if (seen.insert(name).second)
            names.push_back(std::move(name));
    }
    return names;
}

namespace {

std::vector<std::vector<std::string>> read_group(Connection& db, const std::string& user_name, Group group)
{
    const Group_Shape& s = shape(group);
    const std::string table = user_name + std::string(s.table_suffix);
    if (std::string fault = table_kind_fault(db, table); !fault.empty())
        throw Error(fault);
    // Hidden and generated columns are listed here, though not by table_info.
    const auto found = db.query("SELECT name, type, hidden FROM pragma_table_xinfo(?) ORDER BY cid", {table});
    bool same = found.size() == s.columns.size();
    for (std::size_t c = 0; same && c < found.size(); ++c)
        same = found[c].text(0) == s.columns[c] && same_ignoring_ascii_case(found[c].text(1), s.types[c]) &&
               found[c].text(2) == "0";
    if (!same)
        throw Error(table + " does not have the columns it should, with their types, in their order");

    std::string names;
    for (std::string_view column : s.columns)
        names += (names.empty() ? "" : ", ") + std::string(column);
    // One row more than the slots is enough to see that there are too many.
    const auto rows = db.query("SELECT " + names + " FROM " + quoted(table) + " LIMIT ?",
                               {static_cast<long long>(s.slot_count) + 1});
    if (rows.size() != static_cast<std::size_t>(s.slot_count))
        throw Error(table + " does not have one row for each of its " + std::to_string(s.slot_count) +
                    " slots");
    std::vector<std::vector<std::string>> slots;
    for (int k = 0; k < s.slot_count; ++k) {
        const Row& row = rows[static_cast<std::size_t>(k)];
        if (row.text(0) != slot_id(group, k + 1))
            throw Error(table + " row " + std::to_string(k + 1) + " is not " + slot_id(group, k + 1));
        std::vector<std::string> values;
        for (std::size_t c = 1; c < row.size(); ++c)
            values.push_back(row.text(c));
        slots.push_back(std::move(values));
    }
    return slots;
}

bool is_empty(const std::vector<std::string>& slot)
{
    return counts_as_empty(slot.front());
}

// Two slots hold the same when both count as empty, whatever else an empty
// slot's row keeps, or when every value is the same.
bool same(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (is_empty(a) || is_empty(b))
        return is_empty(a) == is_empty(b);
    return a == b;
}

// What the editors' Clear followed by Save stores.
std::vector<std::string> cleared(Group group)
{
    std::vector<std::string> values(shape(group).columns.size() - 1);
    values.front() = std::string(empty_marker);
    return values;
}

std::optional<Merge_Kind> kind_of(const std::vector<std::string>& here, const std::vector<std::string>& there,
                                  const std::vector<std::string>* base)
{
    if (same(here, there))
        return std::nullopt;
    if (base) {
        if (same(there, *base))
            return std::nullopt; // changed here only
        if (same(here, *base))
            return is_empty(there) ? Merge_Kind::clear : Merge_Kind::take;
        if (is_empty(there))
            return Merge_Kind::kept;
        // Cleared here and changed there: the change is taken, so that
        // nothing is lost.
        return is_empty(here) ? Merge_Kind::take : Merge_Kind::conflict;
    }
    if (is_empty(here))
        return Merge_Kind::take;
    return is_empty(there) ? Merge_Kind::kept : Merge_Kind::conflict;
}

} // namespace

Vault_Copy read_vault(Connection& db, const std::string& user_name)
{
    Vault_Copy copy;
    for (Group group : all_groups)
        copy.groups[static_cast<std::size_t>(group)] = read_group(db, user_name, group);
    return copy;
}

std::optional<std::array<std::string, 3>> login_secrets(Connection& db, const std::string& user_name)
{
    auto row = db.first("SELECT password, answer_1, answer_2 FROM users_data WHERE username = ? LIMIT 1",
                        {user_name});
    if (!row)
        return std::nullopt;
    return std::array<std::string, 3>{row->text(0), row->text(1), row->text(2)};
}

std::vector<const Merge_Step*> Merge_Plan::left_out() const
{
    std::vector<const Merge_Step*> out;
    for (const Merge_Step& step : steps)
        if (step.kind == Merge_Kind::conflict && step.target == 0)
            out.push_back(&step);
    return out;
}

Merge_Plan plan_merge(const Vault_Copy& here, const Vault_Copy& there, const Vault_Copy* base)
{
    Merge_Plan plan;
    for (Group group : all_groups) {
        const auto& ours = here.of(group);
        const auto& theirs = there.of(group);
        const std::size_t first_step = plan.steps.size();
        std::vector<bool> free(ours.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            free[k] = is_empty(ours[k]);
            const auto kind = kind_of(ours[k], theirs[k], base ? &base->of(group)[k] : nullptr);
            if (!kind)
                continue;
            const int slot = static_cast<int>(k) + 1;
            Merge_Step step{*kind, group, slot, 0, ours[k].front(), theirs[k].front(), {}};
            if (*kind == Merge_Kind::take) {
                step.target = slot;
                step.values = theirs[k];
                free[k] = false;
            } else if (*kind == Merge_Kind::clear) {
                step.target = slot;
                step.values = cleared(group);
            } else if (*kind == Merge_Kind::conflict) {
                step.values = theirs[k];
            }
            plan.steps.push_back(std::move(step));
        }
        // A slot that this merge clears is named here, so it is not offered.
        std::size_t next = 0;
        for (std::size_t i = first_step; i < plan.steps.size(); ++i) {
            Merge_Step& step = plan.steps[i];
            if (step.kind != Merge_Kind::conflict)
                continue;
            while (next < free.size() && !free[next])
                ++next;
            if (next == free.size())
                continue;
            step.target = static_cast<int>(next) + 1;
            free[next] = false;
        }
    }
    return plan;
}

void apply_merge(Connection& db, const std::string& user_name, const Merge_Plan& plan)
{
    for (const Merge_Step& step : plan.steps)
        if (step.target != 0)
            save_slot(db, user_name, step.group, slot_id(step.group, step.target), step.values);
}

} // namespace storage
