#pragma once

#include "storage/database.h"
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
    std::unordered_set<std::string> tables_;
};

// The account's password digest and both answer digests, from its first
// record; nullopt when there is none.
std::optional<std::array<std::string, 3>> login_secrets(Connection& db, const std::string& user_name);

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

} // namespace storage
