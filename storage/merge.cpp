#include "storage/merge.h"

#include "storage/maintenance.h"
#include "storage/vault.h"

#include <algorithm>

namespace storage {

namespace {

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

// Whether a named slot of the group holds these values.
bool holds(const Slots& slots, const std::vector<std::string>& values)
{
    return std::ranges::any_of(slots, [&](const auto& slot) { return !is_empty(slot) && slot == values; });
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

// The slots of the group whose values here stay as they are.
std::vector<bool> unchanged(const Slots& ours, const std::vector<Merge_Step>& steps)
{
    std::vector<bool> stays(ours.size(), true);
    for (const Merge_Step& step : steps)
        if (step.target != 0)
            stays[static_cast<std::size_t>(step.target - 1)] = false;
    return stays;
}

// A slot here that holds these values and stays as it is; 0 when none does.
int kept_slot(const Slots& ours, const std::vector<bool>& stays, const std::vector<std::string>& values)
{
    for (std::size_t j = 0; j < ours.size(); ++j)
        if (stays[j] && !is_empty(ours[j]) && ours[j] == values)
            return static_cast<int>(j) + 1;
    return 0;
}

// What settle() found beyond the steps' kinds.
struct Settled
{
    // For each step present by another step's values, that step's index.
    std::vector<std::size_t> source;
    // The clears that are not done: the slot holds what a conflict brings.
    std::vector<bool> dropped;
};

// Turns into present every take and conflict of one group whose values a slot
// here keeps after the merge, or an earlier step stores; takes come before
// conflicts, so that a value stays in the slot the other copy has it in. A
// conflict whose values are in a slot this merge would clear finds them moved
// there to a slot named otherwise here: the slot is not cleared, and the
// conflict is present in it. A take that stores nothing, or a clear not
// done, leaves its slot's value here, which may make another step's values
// present: repeated until nothing changes.
Settled settle(const Slots& ours, std::vector<Merge_Step>& steps)
{
    std::vector<std::size_t> order;
    for (Merge_Kind kind : {Merge_Kind::take, Merge_Kind::conflict})
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].kind == kind)
                order.push_back(i);
    const auto stored_before = [&](std::size_t i, const std::vector<std::size_t>& storing) {
        return std::ranges::find_if(storing,
                                    [&](std::size_t s) { return steps[s].values == steps[i].values; });
    };
    Settled settled{std::vector<std::size_t>(steps.size(), steps.size()), std::vector<bool>(steps.size())};
    const auto clear_of = [&](const std::vector<std::string>& values) {
        for (std::size_t c = 0; c < steps.size(); ++c)
            if (steps[c].kind == Merge_Kind::clear && !settled.dropped[c] &&
                ours[static_cast<std::size_t>(steps[c].slot - 1)] == values)
                return c;
        return steps.size();
    };
    for (bool changed = true; changed;) {
        changed = false;
        const std::vector<bool> stays = unchanged(ours, steps);
        std::vector<std::size_t> storing;
        for (std::size_t i : order) {
            Merge_Step& step = steps[i];
            if (step.kind == Merge_Kind::present)
                continue;
            if (kept_slot(ours, stays, step.values) != 0 || stored_before(i, storing) != storing.end()) {
                step.kind = Merge_Kind::present;
                step.target = 0;
                changed = true;
            } else if (const std::size_t c = clear_of(step.values);
                       step.kind == Merge_Kind::conflict && c != steps.size()) {
                settled.dropped[c] = true;
                steps[c].target = 0;
                changed = true;
            } else {
                storing.push_back(i);
            }
        }
    }
    // Where each present step's values are, once nothing changes any more.
    const std::vector<bool> stays = unchanged(ours, steps);
    std::vector<std::size_t> storing;
    for (std::size_t i : order) {
        Merge_Step& step = steps[i];
        if (step.kind != Merge_Kind::present) {
            storing.push_back(i);
        } else if (int j = kept_slot(ours, stays, step.values); j != 0) {
            step.present_in = j;
        } else {
            settled.source[i] = *stored_before(i, storing);
            step.placed = true;
        }
    }
    return settled;
}

// Gives each conflict still storing the first slot of the group that is empty
// here and that no take fills, or else a slot this merge clears, which then
// receives the conflict's values instead. A step present by another's values
// then names the slot those go to, or has no room either.
void place(const Slots& ours, std::vector<Merge_Step>& steps, const Settled& settled)
{
    const std::vector<bool> stays = unchanged(ours, steps);
    std::vector<std::size_t> room;
    for (std::size_t k = 0; k < ours.size(); ++k)
        if (stays[k] && is_empty(ours[k]))
            room.push_back(k);
    const std::size_t empty_slots = room.size();
    std::vector<Merge_Step*> clears;
    for (Merge_Step& step : steps)
        if (step.kind == Merge_Kind::clear && step.target != 0) {
            room.push_back(static_cast<std::size_t>(step.target - 1));
            clears.push_back(&step);
        }
    std::size_t next = 0;
    for (Merge_Step& step : steps) {
        if (step.kind != Merge_Kind::conflict)
            continue;
        if (next == room.size())
            break;
        step.target = static_cast<int>(room[next]) + 1;
        if (next >= empty_slots)
            clears[next - empty_slots]->target = 0;
        ++next;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].placed)
            continue;
        const Merge_Step& stored = steps[settled.source[i]];
        steps[i].present_in = stored.target;
        if (stored.target == 0) {
            steps[i].kind = Merge_Kind::conflict;
            steps[i].placed = false;
        }
    }
}

} // namespace

Vault_Copy read_vault(Connection& db, const std::string& user_name)
{
    Vault_Copy copy;
    for (Group group : all_groups)
        copy.groups[static_cast<std::size_t>(group)] = vault_slots(db, user_name, group);
    return copy;
}

Vault_Reader::Vault_Reader(Connection& db) : db_(db)
{
    for (const Row& row :
         db.query("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table'"))
        tables_.insert(row.text(0));
}

Vault_Copy Vault_Reader::read(const std::string& user_name)
{
    Vault_Copy copy;
    for (Group group : all_groups)
        copy.groups[static_cast<std::size_t>(group)] = vault_slots(db_, user_name, group, &tables_);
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

std::size_t Merge_Plan::changed() const
{
    return static_cast<std::size_t>(
        std::ranges::count_if(steps, [](const Merge_Step& s) { return s.target != 0; }));
}

Merge_Plan plan_merge(const Vault_Copy& here, const Vault_Copy& there, const Vault_Copy* base)
{
    Merge_Plan plan;
    for (Group group : all_groups) {
        const Slots& ours = here.of(group);
        const Slots& theirs = there.of(group);
        std::vector<Merge_Step> steps;
        for (std::size_t k = 0; k < ours.size(); ++k) {
            const auto kind = kind_of(ours[k], theirs[k], base ? &base->of(group)[k] : nullptr);
            if (!kind)
                continue;
            // Values the other copy holds in another slot were moved there,
            // not cleared.
            if (*kind == Merge_Kind::kept && holds(theirs, ours[k]))
                continue;
            const int slot = static_cast<int>(k) + 1;
            Merge_Step step{*kind, group, slot, 0, ours[k].front(), theirs[k].front(), {}};
            if (*kind == Merge_Kind::take) {
                step.target = slot;
                step.values = theirs[k];
            } else if (*kind == Merge_Kind::clear) {
                step.target = slot;
                step.values = cleared_values(group);
            } else if (*kind == Merge_Kind::conflict) {
                step.values = theirs[k];
            }
            steps.push_back(std::move(step));
        }
        const Settled settled = settle(ours, steps);
        place(ours, steps, settled);
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (!settled.dropped[i])
                plan.steps.push_back(std::move(steps[i]));
    }
    return plan;
}

void apply_merge(Connection& db, const std::string& user_name, const Merge_Plan& plan)
{
    for (const Merge_Step& step : plan.steps)
        if (step.target != 0)
            save_slot(db, user_name, step.group, slot_id(step.group, step.target), step.values);
}

std::vector<Slot_Ref> lacking(const Vault_Copy& here, const Vault_Copy& there)
{
    std::vector<Slot_Ref> out;
    for (Group group : all_groups) {
        const Slots& theirs = there.of(group);
        for (std::size_t k = 0; k < theirs.size(); ++k)
            if (!is_empty(theirs[k]) && !holds(here.of(group), theirs[k]))
                out.push_back({group, static_cast<int>(k) + 1});
    }
    return out;
}

} // namespace storage
