#pragma once

#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/slots.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace storage {

// A vault file from elsewhere, such as a sync engine's conflict copy of
// database.db or a backup of it, opened as Access::foreign: read-only, its
// views and triggers never run, every read bounded as on every connection.
class Foreign_File
{
public:
    explicit Foreign_File(const std::string& path) : db_(path, Access::foreign) {}
    Connection& db() { return db_; }

    static constexpr int value_limit = foreign_value_limit;

private:
    Connection db_;
};

// One account's slots as the merge compares them: for each group, for slot k
// at index k - 1, the texts of every column after val_no (NULL as the empty
// text), as the slot fetch reads them.
struct Vault_Copy
{
    std::array<std::vector<std::vector<std::string>>, all_groups.size()> groups;
    const std::vector<std::vector<std::string>>& of(Group group) const
    {
        return groups[static_cast<std::size_t>(group)];
    }
};

// Reads user_name's three vault tables, each after the checks of vault_fault;
// throws Error naming what is wrong, as the check does.
Vault_Copy read_vault(Connection& db, const std::string& user_name);

// The same for many accounts of one file: the engine's list of its real
// tables is read once, since looking one table up in it reads it all.
class Vault_Reader
{
public:
    explicit Vault_Reader(Connection& db);
    Vault_Copy read(const std::string& user_name);

private:
    Connection& db_;
    Known_Tables tables_;
};

enum class Merge_Kind
{
    take,     // the slot gets the other copy's values
    clear,    // the slot is cleared, as it was cleared in the other copy
    conflict, // both copies named it differently; the other's values go to an empty slot
    kept,     // named here, empty there: kept, since a clear there cannot be told from nothing
    present // a take or conflict whose values a slot here already holds, or this merge stores: nothing stored
};

struct Merge_Step
{
    Merge_Kind kind;
    Group group;
    int slot;               // 1 for data_1
    int target = 0;         // the slot that receives values; 0 for kept, present, or a conflict with no room
    std::string here_name;  // this copy's feature name of slot
    std::string there_name; // the other copy's
    std::vector<std::string> values; // what target receives, every column after val_no
    int present_in = 0;              // present: the slot that holds, or receives, the same values
    bool placed = false;             // present: those values are another step's, stored by this merge
};

struct Merge_Plan
{
    std::vector<Merge_Step> steps;
    // Conflicts that found no empty slot in their group.
    std::vector<const Merge_Step*> left_out() const;
    // The slots the plan stores into.
    std::size_t changed() const;
};

// The merge of there into here, slot by slot, and three-way when base (the
// copies' common ancestor) is given. A take or conflict whose values a slot
// here keeps already, or another step stores, stores nothing, so that a value
// is never stored twice and a second merge of the same copy changes nothing.
// A conflict's values go to the first empty slot of the group that no other
// step fills, in slot order.
Merge_Plan plan_merge(const Vault_Copy& here, const Vault_Copy& there, const Vault_Copy* base);

// Stores every step of the plan that has a target, with the slot editors'
// save, inside the caller's Transaction.
void apply_merge(Connection& db, const std::string& user_name, const Merge_Plan& plan);

struct Slot_Ref
{
    Group group;
    int slot; // 1 for data_1
};

// The named slots of there whose values no slot of the same group here holds:
// what a merge of there would still bring, as far as it can without a base.
std::vector<Slot_Ref> lacking(const Vault_Copy& here, const Vault_Copy& there);

// What happens to an account's login row (password digest, names, questions
// and answers) in a merge.
enum class Login_Step
{
    same,    // the rows agree
    kept,    // with a base: changed here only; ours stays, as it should
    take,    // with a base, changed there only; or the user chose the other copy's: it is stored
    differs, // without a base, or changed on both sides: ours is kept until the user chooses
};

// Whether an account is in both copies or in one only.
enum class Presence
{
    both,
    only_there, // made there, or deleted here: a merge of it copies it whole
    only_here,  // made here, or deleted there: a merge never deletes one
};

// One account of another copy that differs from the folder's copy, judged as
// a merge of it would judge it (three-way when a base is given).
struct Account_Difference
{
    std::string user;
    Presence presence = Presence::both;
    // With a base: an account only there that is as it was in the base, so
    // that it was deleted here and the copy holds nothing of it that is lost.
    bool deleted_here = false;
    // Only here, and with a base as it was in the base: deleted there.
    bool deleted_there = false;
    std::size_t changed_slots = 0; // slots its merge would store, clear, or find no room for
    Login_Step login = Login_Step::same;
    std::string error; // why it could not be compared; the Error's text, with the file
    // Whether the other copy holds something of this account the folder's
    // copy lacks: what is lost if the copy is deleted, or a choice of the user.
    bool holds_something() const;
};

// What another copy of database.db holds that the folder's copy lacks, account
// by account, and the accounts only here: the accounts that differ in any way,
// in the other copy's order, those only here last. Accounts are compared
// whole, login row and every slot, and only an account that differs goes
// through the merge's planner, so the copy of a large vault that holds little
// new is read about as fast as the two files. base, when given, is the copies'
// common ancestor. An account that cannot be read is one Account_Difference
// with its error; an Error is thrown when a whole file cannot be.
std::vector<Account_Difference> compare_copy(Connection& here, Connection& there, Connection* base);

// What the merge of one account is asked to do.
struct Account_Merge_Request
{
    std::string user;
    std::string password; // typed: checked before anything is stored
    // Take the other copy's login row where it differs; the password must
    // then be the other copy's.
    bool take_login = false;
    bool store = true;    // false: a dry run, that plans and stores nothing
    bool partial = false; // store what fits when a conflict finds no empty slot
};

// Why a merge stored nothing, before it planned anything.
enum class Merge_Refusal
{
    none,
    no_account,     // neither copy has the account
    not_there,      // the other copy lacks the account
    wrong_password, // the password is not that of the record it is checked against
};

// The whole plan of the merge of one account of another copy into the folder's
// copy, and what was stored.
struct Account_Merge
{
    Merge_Refusal refused = Merge_Refusal::none;
    // only_there: the account is copied whole, record and three vault tables,
    // values unchanged; both: its slots are merged by the plan below.
    Presence presence = Presence::both;
    Merge_Plan plan; // the slots
    Login_Step login = Login_Step::same;
    bool login_chosen = false; // taken because the user asked for the other copy's
    // The other accounts of the other copy, and those only here, that differ.
    std::vector<Account_Difference> others;
    bool stored = false;
    // Whether something of the other copy is left out: a conflict with no
    // room, a login row that differs, another account that holds something.
    bool left_out() const;
};

// The merge of one account of there into here, in one call: the account's
// presence, its login row and its slots planned (three-way when base is
// given), the password checked (against the other copy's record when the
// account is only there or its login row is chosen, else against here's), the
// plan stored inside the caller's Transaction on here when asked and nothing
// is left out (or partial), and every other account of there compared. The
// caller commits when stored is set. A file that cannot be read throws its
// Error, with nothing stored.
Account_Merge merge_account(Connection& here, Connection& there, Connection* base,
                            const Account_Merge_Request& request);

} // namespace storage
