// The merge of two copies of one account's vault, as its rules promise over
// many seeded random histories: both copies edited apart from a common
// ancestor, merged each way, the two results merged again. Every merge reads
// and writes vault tables as the merge command does, in memory.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "storage/maintenance.h"
#include "storage/merge.h"
#include "storage/provision.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace storage;

namespace {

const std::string user = "ann";

// A slot's values, made from the name a test gives it: "A~2" is a slot named
// "A" whose other values differ from those of "A".
std::vector<std::string> values_of(Group group, const std::string& key)
{
    std::vector<std::string> values(shape(group).columns.size() - 1, "value of " + key);
    values.front() = key.substr(0, key.find('~'));
    if (group == Group::payment)
        values[1] = key.find('~') == std::string::npos ? "4111111111111111" : "4222222222222222";
    return values;
}

// The names of one account's slots, "" for an empty slot, per group.
using Names = std::array<std::vector<std::string>, all_groups.size()>;

Names no_names()
{
    Names names;
    for (Group group : all_groups)
        names[static_cast<std::size_t>(group)].resize(static_cast<std::size_t>(shape(group).slot_count));
    return names;
}

// A vault file held in memory: database.db with the account ann.
class Vault
{
public:
    Vault() : db_(Connection::in_memory()) {}

    static std::unique_ptr<Vault> with(const Names& names)
    {
        auto vault = blank().copy();
        Transaction transaction(vault->db_);
        for (Group group : all_groups) {
            const auto& list = names[static_cast<std::size_t>(group)];
            for (std::size_t k = 0; k < list.size(); ++k)
                if (!list[k].empty())
                    save_slot(vault->db_, user, group, slot_id(group, static_cast<int>(k) + 1),
                              values_of(group, list[k]));
        }
        transaction.commit();
        return vault;
    }

    std::unique_ptr<Vault> copy()
    {
        auto vault = std::make_unique<Vault>();
        copy_database(db_, vault->db_);
        return vault;
    }

    Vault_Copy read() { return read_vault(db_, user); }

    // Merges there into this vault as vaultwell-cli merge --partial does.
    Merge_Plan merge(Vault& there, Vault* base)
    {
        const Vault_Copy ancestor = base ? base->read() : Vault_Copy{};
        const Merge_Plan plan = plan_merge(read(), there.read(), base ? &ancestor : nullptr);
        Transaction transaction(db_);
        apply_merge(db_, user, plan);
        transaction.commit();
        return plan;
    }

private:
    // A provisioned file with the account and every slot empty, made once.
    static Vault& blank()
    {
        static Vault vault;
        static bool made = false;
        if (!made) {
            QTemporaryDir dir;
            const std::string path = dir.path().toStdString() + "/database.db";
            provision(path);
            Connection file(path);
            Transaction transaction(file);
            register_account(file, {user, secret_digest("pw"), "Ann", "Lee", "Colour?", secret_digest("blue"),
                                    "Drink?", secret_digest("tea")});
            transaction.commit();
            copy_database(file, vault.db_);
            made = true;
        }
        return vault;
    }

    Connection db_;
};

bool is_named(const std::vector<std::string>& slot)
{
    return !counts_as_empty(slot.front());
}

// How many named slots of a group hold each set of values.
using Counts = std::map<std::vector<std::string>, int>;

Counts counts(const Vault_Copy& copy, Group group)
{
    Counts out;
    for (const auto& slot : copy.of(group))
        if (is_named(slot))
            ++out[slot];
    return out;
}

// The named slots of a copy, as "data_2=B payment_options_1=A~2".
std::string described(const Vault_Copy& copy)
{
    std::string out;
    for (Group group : all_groups) {
        const auto& list = copy.of(group);
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (!is_named(list[k]))
                continue;
            std::string key = list[k].front();
            if (list[k] != values_of(group, key))
                key += "~2";
            out += (out.empty() ? "" : " ") + slot_id(group, static_cast<int>(k) + 1) + "=" + key;
        }
    }
    return out.empty() ? "(nothing named)" : out;
}

// The values of the conflicts a plan found no room for.
std::vector<std::pair<Group, std::vector<std::string>>> left_out(const Merge_Plan& plan)
{
    std::vector<std::pair<Group, std::vector<std::string>>> out;
    for (const Merge_Step* step : plan.left_out())
        out.emplace_back(step->group, step->values);
    return out;
}

// Random edits of one copy, as a user makes them in the editors: a slot
// named, changed or cleared, in every group. Few names, so that the same
// values often turn up in several slots and copies.
void edit(std::mt19937& random, Names& names, int edits)
{
    const std::array<std::string, 7> pool{"A", "B", "C", "D", "E", "A~2", "B~2"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int e = 0; e < edits; ++e) {
        const Group group = all_groups[pick(5) < 3 ? 0 : 1 + pick(2)];
        auto& list = names[static_cast<std::size_t>(group)];
        // The first ten password slots, so that edits meet each other.
        const std::size_t k = pick(std::min<std::size_t>(list.size(), 10));
        const std::size_t op = pick(3);
        if (list[k].empty() || op == 0)
            list[k] = pool[pick(pool.size())]; // named, or changed
        else if (op == 1)
            list[k] = pool[pick(pool.size())];
        else
            list[k].clear();
    }
}

// One history: what went wrong in it, or nothing.
class History
{
public:
    History(unsigned seed, bool three_way) : seed_(seed), three_way_(three_way) {}

    std::optional<std::string> run()
    {
        std::mt19937 random(seed_);
        Names start = no_names();
        edit(random, start, 10);
        Names here_names = start;
        Names there_names = start;
        edit(random, here_names, std::uniform_int_distribution<int>(0, 10)(random));
        edit(random, there_names, std::uniform_int_distribution<int>(0, 10)(random));
        const auto base = Vault::with(start);
        const auto here = Vault::with(here_names);
        const auto there = Vault::with(there_names);
        base_ = base->read();
        here_ = here->read();
        there_ = there->read();
        Vault* ancestor = three_way_ ? base.get() : nullptr;

        // One machine merges the other's copy; a second merge changes nothing.
        const auto merged = here->copy();
        const Merge_Plan first = merged->merge(*there, ancestor);
        remember(first);
        const Vault_Copy once = merged->read();
        if (auto fault = sound("the merge of there into here", once))
            return fault;
        if (const Merge_Plan again = merged->merge(*there, ancestor);
            again.changed() != 0 || merged->read().groups != once.groups)
            return fail("the same merge again changed " + std::to_string(again.changed()) +
                        " slots: " + described(merged->read()));
        if (!three_way_ && first.left_out().empty() && !lacking(once, there_).empty())
            return fail("here still lacks slots of there after the merge: " + described(once));

        // The other machine merges this one's copy, and the two results meet.
        const auto other_merged = there->copy();
        remember(other_merged->merge(*here, ancestor));
        if (auto fault = sound("the merge of here into there", other_merged->read()))
            return fault;
        const auto met = merged->copy();
        remember(met->merge(*other_merged, ancestor));
        const Vault_Copy result = met->read();
        if (auto fault = sound("the two merged copies merged", result))
            return fault;
        if (const Merge_Plan again = met->merge(*other_merged, ancestor);
            again.changed() != 0 || met->read().groups != result.groups)
            return fail("merging the two merged copies again changed " + std::to_string(again.changed()) +
                        " slots: " + described(met->read()));
        return std::nullopt;
    }

private:
    void remember(const Merge_Plan& plan)
    {
        for (auto& value : left_out(plan))
            not_stored_.push_back(std::move(value));
    }

    bool not_stored(Group group, const std::vector<std::string>& values) const
    {
        return std::ranges::find(not_stored_, std::pair{group, values}) != not_stored_.end();
    }

    std::string fail(const std::string& what) const
    {
        return "seed " + std::to_string(seed_) + (three_way_ ? " with a base" : " two-way") + ": " + what +
               "\n  base:  " + described(base_) + "\n  here:  " + described(here_) +
               "\n  there: " + described(there_);
    }

    // No growth, and nothing lost: two-way, every named slot of either copy;
    // with a base, every slot either copy changed, and every slot neither did.
    std::optional<std::string> sound(const std::string& stage, const Vault_Copy& result) const
    {
        for (Group group : all_groups) {
            const Counts ours = counts(here_, group);
            const Counts theirs = counts(there_, group);
            for (const auto& [values, n] : counts(result, group)) {
                const int most = std::max(ours.contains(values) ? ours.at(values) : 0,
                                          theirs.contains(values) ? theirs.at(values) : 0);
                if (n > most)
                    return fail(stage + ": " + values.front() + " is in " + std::to_string(n) + " " +
                                std::string(shape(group).slot_prefix) + " slots, more than the " +
                                std::to_string(most) + " of either copy: " + described(result));
            }
            const auto& b = base_.of(group);
            const auto& h = here_.of(group);
            const auto& t = there_.of(group);
            for (std::size_t k = 0; k < h.size(); ++k)
                for (const auto* side : {&h[k], &t[k]}) {
                    const bool changed = side == &h[k] ? h[k] != b[k] : t[k] != b[k];
                    const bool kept = !three_way_ || changed || (h[k] == b[k] && t[k] == b[k]);
                    const Counts now = counts(result, group);
                    if (is_named(*side) && kept && !now.contains(*side) && !not_stored(group, *side))
                        return fail(stage + " lost " + slot_id(group, static_cast<int>(k) + 1) + "=" +
                                    side->front() + " of " + (side == &h[k] ? "here" : "there") + ": " +
                                    described(result));
                }
        }
        return std::nullopt;
    }

    unsigned seed_;
    bool three_way_;
    Vault_Copy base_, here_, there_;
    std::vector<std::pair<Group, std::vector<std::string>>> not_stored_;
};

// "Y,-,Z" names data_1 and data_3 of the password group; "address: Y,Z"
// names address slots.
Group group_in(const QString& list)
{
    return list.startsWith("address:") ? Group::address : Group::password;
}

Names named_slots(const QString& list)
{
    Names names = no_names();
    const Group group = group_in(list);
    const QStringList items = QString(list).remove("address:").split(',', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < items.size(); ++k)
        if (items[k].trimmed() != "-")
            names[static_cast<std::size_t>(group)][static_cast<std::size_t>(k)] =
                items[k].trimmed().toStdString();
    return names;
}

QString named_list(const Vault_Copy& copy, Group group)
{
    QStringList items;
    for (const auto& slot : copy.of(group)) {
        std::string key = slot.front();
        if (is_named(slot) && slot != values_of(group, key))
            key += "~2";
        items << (is_named(slot) ? QString::fromStdString(key) : "-");
    }
    while (!items.isEmpty() && items.last() == "-")
        items.removeLast();
    return (group == Group::address ? "address: " : "") + items.join(',');
}

QString kinds(const Merge_Plan& plan)
{
    QStringList out;
    for (const Merge_Step& step : plan.steps) {
        const char* names[] = {"take", "clear", "conflict", "kept", "present"};
        out << QString("%1 %2").arg(names[static_cast<int>(step.kind)]).arg(step.slot);
    }
    return out.join(", ");
}

// A vault file in memory with several accounts, made, deleted and given new
// passwords as the program and the CLI do; the merge of another copy as a
// user runs it, following what check says of each account.
class Accounts_Vault
{
public:
    Accounts_Vault() : db_(Connection::in_memory()) {}

    static std::unique_ptr<Accounts_Vault> provisioned()
    {
        auto vault = std::make_unique<Accounts_Vault>();
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/database.db";
        provision(path);
        Connection file(path);
        copy_database(file, vault->db_);
        return vault;
    }

    std::unique_ptr<Accounts_Vault> copy()
    {
        auto vault = std::make_unique<Accounts_Vault>();
        copy_database(db_, vault->db_);
        return vault;
    }

    Connection& db() { return db_; }

    // Each account: its login row and every slot, as one text.
    std::map<std::string, std::string> content()
    {
        std::map<std::string, std::string> out;
        for (const std::string& account : user_name_list(db_)) {
            auto row = db_.first("SELECT password, first_name, last_name, question_1, answer_1, question_2, "
                                 "answer_2 FROM users_data WHERE username = ?",
                                 {account});
            std::string text;
            for (std::size_t c = 0; c < row->size(); ++c)
                text += row->text(c) + "|";
            text += described(read_vault(db_, account));
            out[account] = text;
        }
        return out;
    }

    // The named values of each account's groups, whatever slot holds them.
    std::map<std::string, std::set<std::vector<std::string>>> values()
    {
        std::map<std::string, std::set<std::vector<std::string>>> out;
        for (const std::string& account : user_name_list(db_)) {
            auto& set = out[account];
            const Vault_Copy copy = read_vault(db_, account);
            for (Group group : all_groups)
                for (const auto& slot : copy.of(group))
                    if (is_named(slot)) {
                        std::vector<std::string> keyed{std::string(shape(group).slot_prefix)};
                        keyed.insert(keyed.end(), slot.begin(), slot.end());
                        set.insert(std::move(keyed));
                    }
        }
        return out;
    }

private:
    Connection db_;
};

const std::array<std::string, 3> passwords{"pw-1", "pw-2", "pw-3"};

// The typed password whose digest an account's record holds.
std::string password_of(Connection& db, const std::string& account)
{
    const auto stored = stored_password(db, account);
    for (const std::string& typed : passwords)
        if (stored && *stored == secret_digest(typed))
            return typed;
    return {};
}

// Random changes of one machine: accounts made, deleted, given another
// password, and slots of each account named, changed or cleared.
void change_accounts(std::mt19937& random, Connection& db, int changes)
{
    const std::array<std::string, 3> users{"ann", "bob", "cy"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::array<std::string, 4> pool{"A", "B", "C", "A~2"};
    for (int c = 0; c < changes; ++c) {
        const std::string& account = users[pick(users.size())];
        Transaction transaction(db);
        const bool listed = is_listed(db, account);
        const std::size_t op = pick(6);
        if (!listed) {
            if (op < 3)
                register_account(db, {account, secret_digest(passwords[pick(3)]), "First " + account, "Last",
                                      "Colour?", secret_digest("blue"), "Drink?", secret_digest("tea")});
        } else if (op == 0) {
            delete_account(db, account);
        } else if (op == 1) {
            reset_password(db, account, passwords[pick(3)]);
        } else {
            const Group group = all_groups[pick(2)];
            const int slot = static_cast<int>(pick(4)) + 1;
            const std::string& name = pool[pick(pool.size())];
            save_slot(db, account, group, slot_id(group, slot),
                      op == 2 ? cleared_values(group) : values_of(group, name));
        }
        transaction.commit();
    }
}

// What a account does on one machine with another machine's copy: runs the
// merge check names for each account that holds something, with the password
// the merge asks for; takes the copy's login row when it differs and its
// digest is the greater (a stand-in for the newer, the same choice on every
// machine); deletes an account check says was deleted there since the base.
// Returns the number of merges that stored something.
using Left_Out = std::set<std::pair<std::string, std::vector<std::string>>>;

int follow_check(Accounts_Vault& here, Accounts_Vault& there, Accounts_Vault* base, Left_Out* left = nullptr)
{
    int stored = 0;
    for (const Account_Difference& difference :
         compare_copy(here.db(), there.db(), base ? &base->db() : nullptr)) {
        if (difference.presence == Presence::only_here) {
            if (difference.deleted_there) {
                Transaction transaction(here.db());
                delete_account(here.db(), difference.user);
                transaction.commit();
                ++stored;
            }
            continue;
        }
        if (!difference.holds_something())
            continue;
        const bool take = difference.login == Login_Step::differs &&
                          *stored_password(there.db(), difference.user) >
                              stored_password(here.db(), difference.user).value_or("");
        const bool copied = difference.presence == Presence::only_there;
        Account_Merge_Request request{difference.user,
                                      password_of(take || copied ? there.db() : here.db(), difference.user),
                                      take, true, true};
        Transaction transaction(here.db());
        const Account_Merge merge =
            merge_account(here.db(), there.db(), base ? &base->db() : nullptr, request);
        if (merge.refused != Merge_Refusal::none)
            throw std::runtime_error("the merge of " + difference.user + " was refused");
        for (const Merge_Step* step : merge.plan.left_out())
            if (left)
                left->emplace(difference.user, step->values);
        if (merge.stored) {
            transaction.commit();
            ++stored;
        }
    }
    return stored;
}

// One history of accounts: both machines change a common start, each follows
// check with the other's copy, and the two results meet.
std::optional<std::string> account_history(unsigned seed, bool three_way)
{
    std::mt19937 random(seed);
    const auto start = Accounts_Vault::provisioned();
    change_accounts(random, start->db(), 6);
    const auto here = start->copy();
    const auto there = start->copy();
    change_accounts(random, here->db(), std::uniform_int_distribution<int>(0, 8)(random));
    change_accounts(random, there->db(), std::uniform_int_distribution<int>(0, 8)(random));
    Accounts_Vault* base = three_way ? start.get() : nullptr;
    Connection* base_db = three_way ? &start->db() : nullptr;
    const std::string name =
        "seed " + std::to_string(seed) + (three_way ? " with a base" : " two-way") + ": ";

    const auto merged = here->copy();
    Left_Out left;
    follow_check(*merged, *there, base, &left);
    const auto other_merged = there->copy();
    follow_check(*other_merged, *here, base);
    const auto once = merged->content();
    if (follow_check(*merged, *there, base) != 0 || merged->content() != once)
        return name + "following check a second time changed the merged file";
    if (!compare_copy(merged->db(), there->db(), base_db).empty() && !three_way) {
        for (const Account_Difference& d : compare_copy(merged->db(), there->db(), base_db))
            if (d.holds_something() && d.login != Login_Step::differs)
                return name + "check still names " + d.user + " after its merge";
    }
    // Nothing lost: two-way, every account and named value of either machine
    // is in the merged file, unless a conflict found no room.
    if (!three_way) {
        const auto result = merged->values();
        for (Accounts_Vault* side : {here.get(), there.get()})
            for (const auto& [account, set] : side->values()) {
                if (!result.contains(account))
                    return name + "the account " + account + " was lost";
                for (const auto& value : set)
                    if (!result.at(account).contains(value) &&
                        !left.contains({account, std::vector<std::string>(value.begin() + 1, value.end())}))
                        return name + "a slot " + value[1] + " of " + account + " was lost";
            }
    }
    // The two machines' results meet: each follows check with the other's,
    // and both end with the same accounts, login rows and values.
    const auto met = merged->copy();
    follow_check(*met, *other_merged, base);
    const auto met_other = other_merged->copy();
    follow_check(*met_other, *merged, base);
    if (met->values() != met_other->values())
        return name + "the two machines end with other accounts or values";
    const auto logins = [](Accounts_Vault& vault) {
        std::map<std::string, std::string> out;
        for (const auto& [account, text] : vault.content())
            out[account] = text.substr(0, text.find('|', text.find('|') + 1));
        return out;
    };
    if (logins(*met) != logins(*met_other))
        return name + "the two machines end with other login rows";
    return std::nullopt;
}

} // namespace

class Test_Merge_Properties : public QObject
{
    Q_OBJECT

private slots:
    void each_rule_data();
    void each_rule();
    void many_histories_data();
    void many_histories();
    void account_histories_data();
    void account_histories();
};

// The password slots of each copy, data_1 first ("-" for empty), the steps of
// the first merge, and what the folder's copy holds after it and after each
// of two more merges of the same copy.
void Test_Merge_Properties::each_rule_data()
{
    QTest::addColumn<QString>("base"); // "" for a merge without one
    QTest::addColumn<QString>("here");
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("result");

    QTest::addRow("a conflict stored once, whatever the merges") << ""
                                                                 << "-,Y"
                                                                 << "-,Z"
                                                                 << "conflict 2"
                                                                 << "Z,Y";
    QTest::addRow("a take already in another slot here") << ""
                                                         << "-,B"
                                                         << "B"
                                                         << "present 1"
                                                         << "-,B";
    QTest::addRow("a conflict this merge takes elsewhere") << ""
                                                           << "A"
                                                           << "B,-,B"
                                                           << "present 1, take 3"
                                                           << "A,-,B";
    QTest::addRow("the same value taken twice") << ""
                                                << ""
                                                << "B,B"
                                                << "take 1, present 2"
                                                << "B";
    QTest::addRow("the same conflict twice") << ""
                                             << "A,C"
                                             << "B,B"
                                             << "conflict 1, present 2"
                                             << "A,C,B";
    QTest::addRow("same name, other values, is no copy") << ""
                                                         << "A"
                                                         << "-,A~2"
                                                         << "kept 1, take 2"
                                                         << "A,A~2";
    QTest::addRow("base: moved there") << "A"
                                       << "A"
                                       << "-,A"
                                       << "clear 1, take 2"
                                       << "-,A";
    QTest::addRow("base: changed there to a value here") << "A"
                                                         << "A,-,B"
                                                         << "B"
                                                         << "present 1"
                                                         << "A,-,B";
    QTest::addRow("base: swapped there, changed here") << "A"
                                                       << "A,B"
                                                       << "B,A"
                                                       << "present 1, present 2"
                                                       << "A,B";
    QTest::addRow("base: moved there to a slot named otherwise here") << "address: E"
                                                                      << "address: E,C,C,B"
                                                                      << "address: -,E"
                                                                      << "present 2"
                                                                      << "address: E,C,C,B";
    QTest::addRow("base: a conflict takes a slot cleared there, the group full")
        << "address: E"
        << "address: E,C,-,B"
        << "address: -,D,A"
        << "clear 1, conflict 2, take 3"
        << "address: D,C,A,B";
    QTest::addRow("base: moved there, the old slot changed here") << "A"
                                                                  << "C"
                                                                  << "-,A"
                                                                  << "kept 1, take 2"
                                                                  << "C,A";
}

void Test_Merge_Properties::each_rule()
{
    QFETCH(QString, base);
    QFETCH(QString, here);
    QFETCH(QString, there);
    QFETCH(QString, steps);
    QFETCH(QString, result);
    const Group group = group_in(here);
    const auto ancestor = Vault::with(named_slots(base));
    const auto folder = Vault::with(named_slots(here));
    const auto other = Vault::with(named_slots(there));
    Vault* with = base.isEmpty() ? nullptr : ancestor.get();
    QCOMPARE(kinds(folder->merge(*other, with)), steps);
    QCOMPARE(named_list(folder->read(), group), result);
    for (int again = 0; again < 2; ++again) {
        QCOMPARE(folder->merge(*other, with).changed(), std::size_t{0});
        QCOMPARE(named_list(folder->read(), group), result);
    }
}

void Test_Merge_Properties::many_histories_data()
{
    QTest::addColumn<bool>("three_way");
    QTest::addRow("two-way") << false;
    QTest::addRow("with a base") << true;
}

// Each history is one seed; a failure names it with the copies' slots.
// VAULTWELL_MERGE_SEED and VAULTWELL_MERGE_HISTORIES choose others, to run
// one again or many more.
void Test_Merge_Properties::many_histories()
{
    QFETCH(bool, three_way);
    const bool chosen = qEnvironmentVariableIsSet("VAULTWELL_MERGE_SEED");
    const auto first =
        chosen ? static_cast<unsigned>(qEnvironmentVariableIntValue("VAULTWELL_MERGE_SEED")) : 1U;
    const auto count = qEnvironmentVariableIsSet("VAULTWELL_MERGE_HISTORIES")
                           ? static_cast<unsigned>(qEnvironmentVariableIntValue("VAULTWELL_MERGE_HISTORIES"))
                       : chosen ? 1U
                                : 100U;
    for (unsigned seed = first; seed < first + count; ++seed)
        if (const auto fault = History(seed, three_way).run())
            QFAIL(fault->c_str());
}

void Test_Merge_Properties::account_histories_data()
{
    many_histories_data();
}

// Histories that make, delete and re-password accounts as well as edit slots.
void Test_Merge_Properties::account_histories()
{
    QFETCH(bool, three_way);
    const bool chosen = qEnvironmentVariableIsSet("VAULTWELL_MERGE_SEED");
    const auto first =
        chosen ? static_cast<unsigned>(qEnvironmentVariableIntValue("VAULTWELL_MERGE_SEED")) : 1U;
    const auto count = chosen ? 1U : 60U;
    for (unsigned seed = first; seed < first + count; ++seed)
        if (const auto fault = account_history(seed, three_way))
            QFAIL(fault->c_str());
}

QTEST_GUILESS_MAIN(Test_Merge_Properties)
#include "test_merge_properties.moc"
