#include "storage/merge.h"

#include "storage/digest.h"
#include "storage/maintenance.h"
#include "storage/vault.h"

#include <algorithm>
#include <unordered_map>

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

Vault_Reader::Vault_Reader(Connection& db) : db_(db), tables_(known_tables(db)) {}

Vault_Copy Vault_Reader::read(const std::string& user_name)
{
    Vault_Copy copy;
    for (Group group : all_groups)
        copy.groups[static_cast<std::size_t>(group)] = vault_slots(db_, user_name, group, &tables_);
    return copy;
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

bool Account_Difference::holds_something() const
{
    if (!error.empty() || changed_slots > 0 || login == Login_Step::take || login == Login_Step::differs)
        return true;
    return presence == Presence::only_there && !deleted_here;
}

bool Account_Merge::left_out() const
{
    return !plan.left_out().empty() || login == Login_Step::differs ||
           std::ranges::any_of(others, [](const Account_Difference& d) { return d.holds_something(); });
}

namespace {

// The login rows of a file, each account's first record, in stored order.
class Login_Rows
{
public:
    explicit Login_Rows(Connection& db)
    {
        // Read only as a table: the file may hold anything under that name.
        if (std::string fault = table_kind_fault(db, "users_data"); !fault.empty())
            throw Error(Error::Kind::shape, fault, db.path());
        for (const Row& row : user_rows(db, "SELECT username, password, first_name, last_name, question_1, "
                                            "answer_1, question_2, answer_2 FROM users_data "
                                            "WHERE username IS NOT NULL")) {
            Account_Record record{row.text(0), row.text(1), row.text(2), row.text(3),
                                  row.text(4), row.text(5), row.text(6), row.text(7)};
            if (index_.emplace(record.username, records_.size()).second)
                records_.push_back(std::move(record));
        }
    }
    const std::vector<Account_Record>& all() const { return records_; }
    const Account_Record* find(const std::string& user) const
    {
        const auto found = index_.find(user);
        return found == index_.end() ? nullptr : &records_[found->second];
    }

private:
    std::vector<Account_Record> records_;
    std::unordered_map<std::string, std::size_t> index_;
};

Account_Difference named(const std::string& user, Presence presence)
{
    Account_Difference difference;
    difference.user = user;
    difference.presence = presence;
    return difference;
}

bool same_login(const Account_Record& a, const Account_Record& b)
{
    return a.password == b.password && a.first_name == b.first_name && a.last_name == b.last_name &&
           a.question_1 == b.question_1 && a.answer_1 == b.answer_1 && a.question_2 == b.question_2 &&
           a.answer_2 == b.answer_2;
}

Login_Step login_step(const Account_Record& here, const Account_Record& there, const Account_Record* base)
{
    if (same_login(here, there))
        return Login_Step::same;
    if (base && same_login(there, *base))
        return Login_Step::kept;
    if (base && same_login(here, *base))
        return Login_Step::take;
    return Login_Step::differs;
}

bool is_password_of(const Account_Record& record, const std::string& typed)
{
    return secret_digest(typed) == record.password;
}

// The slots a plan stores into, or finds no room for.
std::size_t plan_size(const Merge_Plan& plan)
{
    return plan.changed() + plan.left_out().size();
}

// The files of one comparison, each read once: login rows and the list of
// real tables; the base only when an account needs it.
struct Sides
{
    Sides(Connection& here_db, Connection& there_db, Connection* base_db)
        : here(here_db), there(there_db), base(base_db), here_logins(here_db), there_logins(there_db),
          here_vaults(here_db), there_vaults(there_db)
    {}
    Vault_Reader& base_vaults()
    {
        if (!base_reader)
            base_reader.emplace(*base);
        return *base_reader;
    }
    const Login_Rows& base_logins()
    {
        if (!base_rows)
            base_rows.emplace(*base);
        return *base_rows;
    }
    // The base's copy of an account; none without a base or when the base
    // lacks it.
    std::optional<Vault_Copy> base_vault(const std::string& user)
    {
        if (!base || !base_logins().find(user))
            return std::nullopt;
        return base_vaults().read(user);
    }
    const Account_Record* base_login(const std::string& user)
    {
        return base ? base_logins().find(user) : nullptr;
    }

    Connection& here;
    Connection& there;
    Connection* base;
    Login_Rows here_logins;
    Login_Rows there_logins;
    Vault_Reader here_vaults;
    Vault_Reader there_vaults;
    std::optional<Vault_Reader> base_reader;
    std::optional<Login_Rows> base_rows;
};

// One account in both files: its login row and its slots compared whole,
// planned only when they differ.
Account_Difference compare_account(Sides& sides, const Account_Record& here, const Account_Record& there)
{
    Account_Difference difference = named(there.username, Presence::both);
    try {
        const Account_Record* base_login = sides.base_login(there.username);
        difference.login = login_step(here, there, base_login);
        const Vault_Copy theirs = sides.there_vaults.read(there.username);
        const Vault_Copy ours = sides.here_vaults.read(there.username);
        if (theirs.groups != ours.groups) {
            const std::optional<Vault_Copy> ancestor = sides.base_vault(there.username);
            difference.changed_slots = plan_size(plan_merge(ours, theirs, ancestor ? &*ancestor : nullptr));
        }
    } catch (const Error& e) {
        difference.error = e.what();
    }
    return difference;
}

// One account only in the other file: deleted here, when the base has it as
// the other file does.
Account_Difference compare_only_there(Sides& sides, const Account_Record& there)
{
    Account_Difference difference = named(there.username, Presence::only_there);
    try {
        if (const Account_Record* base_login = sides.base_login(there.username);
            base_login && same_login(*base_login, there))
            difference.deleted_here =
                sides.base_vault(there.username)->groups == sides.there_vaults.read(there.username).groups;
    } catch (const Error& e) {
        difference.error = e.what();
    }
    return difference;
}

std::vector<Account_Difference> compare_accounts(Sides& sides, const std::string& skipped)
{
    std::vector<Account_Difference> out;
    for (const Account_Record& there : sides.there_logins.all()) {
        if (there.username == skipped)
            continue;
        const Account_Record* here = sides.here_logins.find(there.username);
        Account_Difference difference =
            here ? compare_account(sides, *here, there) : compare_only_there(sides, there);
        if (difference.presence != Presence::both || difference.holds_something())
            out.push_back(std::move(difference));
    }
    for (const Account_Record& here : sides.here_logins.all()) {
        if (here.username == skipped || sides.there_logins.find(here.username))
            continue;
        Account_Difference difference = named(here.username, Presence::only_here);
        if (const Account_Record* base_login = sides.base_login(here.username)) {
            try {
                difference.deleted_there =
                    same_login(*base_login, here) &&
                    sides.base_vault(here.username)->groups == sides.here_vaults.read(here.username).groups;
            } catch (const Error& e) {
                difference.error = e.what();
            }
        }
        out.push_back(std::move(difference));
    }
    return out;
}

// Copies an account of another file whole: its record as it is there, and
// its three vault tables, each slot's values as they are there.
void copy_account(Connection& db, const Account_Record& record, const Vault_Copy& vault)
{
    register_account(db, record);
    for (Group group : all_groups) {
        const Slots& slots = vault.of(group);
        const std::vector<std::string> template_values = cleared_values(group);
        for (std::size_t k = 0; k < slots.size(); ++k)
            if (slots[k] != template_values)
                save_slot(db, record.username, group, slot_id(group, static_cast<int>(k) + 1), slots[k]);
    }
}

void store_login(Connection& db, const Account_Record& r)
{
    require_transaction(db);
    db.exec(
        "UPDATE users_data SET password = ?, first_name = ?, last_name = ?, question_1 = ?, answer_1 = ?, "
        "question_2 = ?, answer_2 = ? WHERE username = ?",
        {r.password, r.first_name, r.last_name, r.question_1, r.answer_1, r.question_2, r.answer_2,
         r.username});
}

} // namespace

std::vector<Account_Difference> compare_copy(Connection& here, Connection& there, Connection* base)
{
    Sides sides(here, there, base);
    return compare_accounts(sides, {});
}

Account_Merge merge_account(Connection& here, Connection& there, Connection* base,
                            const Account_Merge_Request& request)
{
    Account_Merge merge;
    Sides sides(here, there, base);
    const Account_Record* ours = sides.here_logins.find(request.user);
    const Account_Record* theirs = sides.there_logins.find(request.user);
    if (!ours && !theirs) {
        merge.refused = Merge_Refusal::no_account;
        return merge;
    }
    if (!ours)
        merge.presence = Presence::only_there;
    if (ours && !request.take_login && !is_password_of(*ours, request.password)) {
        merge.refused = Merge_Refusal::wrong_password;
        return merge;
    }
    if (!theirs) {
        merge.refused = Merge_Refusal::not_there;
        return merge;
    }
    if ((!ours || request.take_login) && !is_password_of(*theirs, request.password)) {
        merge.refused = Merge_Refusal::wrong_password;
        return merge;
    }
    const Vault_Copy their_vault = sides.there_vaults.read(request.user);
    if (ours) {
        merge.login = login_step(*ours, *theirs, sides.base_login(request.user));
        if (request.take_login && (merge.login == Login_Step::differs || merge.login == Login_Step::kept)) {
            merge.login = Login_Step::take;
            merge.login_chosen = true;
        }
        const std::optional<Vault_Copy> ancestor = sides.base_vault(request.user);
        merge.plan =
            plan_merge(sides.here_vaults.read(request.user), their_vault, ancestor ? &*ancestor : nullptr);
    }
    merge.others = compare_accounts(sides, request.user);
    const bool changes =
        merge.presence == Presence::only_there || merge.login == Login_Step::take || merge.plan.changed() > 0;
    if (!request.store || !changes || (!request.partial && !merge.plan.left_out().empty()))
        return merge;
    if (merge.presence == Presence::only_there) {
        copy_account(here, *theirs, their_vault);
    } else {
        if (merge.login == Login_Step::take)
            store_login(here, *theirs);
        apply_merge(here, request.user, merge.plan);
    }
    merge.stored = true;
    return merge;
}

} // namespace storage
