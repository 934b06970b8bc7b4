// report: reused, weak, empty and breached passwords of an account.
#include "cli/account.h"
#include "cli/breach_list.h"
#include "cli/command_table.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/status.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <zxcvbn.h>

namespace cli {

namespace {

using storage::Group;

// Fewer guesses than this, by zxcvbn's estimate, make a password weak.
constexpr int weak_below_power_of_ten = 6;

// Pairs a slot with its password as shown_values gives it, so find never reads the database.
struct Slot_Password
{
    Slot slot;
    std::string password;
};

// One finding: the slots it is about and, for weak and breached, a number.
struct Finding
{
    std::vector<Slot> members;
    // Stays 0 for reused and empty findings.
    std::uint64_t number = 0;
};

struct Findings
{
    // Every named slot with a password field, including empty ones; a slot whose group has no
    // password field is not counted.
    std::size_t checked = 0;
    std::vector<Finding> reused;
    std::vector<Finding> weak; // number: the power of ten of guesses
    std::vector<Finding> empty;
    std::vector<Finding> breached; // number: times seen
    // Tells "nothing breached" apart from "not checked", which the summary and the JSON show
    // differently.
    bool breaches_checked = false;
    bool any() const { return !reused.empty() || !weak.empty() || !empty.empty() || !breached.empty(); }
};

// The password of every named slot that has one, in slot order.
std::vector<Slot_Password> named_passwords(storage::Connection& db, const std::string& user_name)
{
    std::vector<Slot_Password> out;
    for (const Slot& slot : named_slots_of(db, user_name)) {
        // Groups without a "password" column are skipped, and so is a slot whose row cannot be
        // read.
        const auto field = field_of_column(slot.group, "password");
        if (!field)
            continue;
        if (const auto row = storage::slot_row(db, user_name, slot.group, slot.id))
            out.push_back({slot, shown_values(slot.group, *row)[field->index]});
    }
    return out;
}

// zxcvbn's estimate as a power of ten of guesses; it gives bits.
int guesses_power_of_ten(const std::string& password)
{
    // Example: 20 bits times log10(2), about 0.301, is 6.02 and floors to 6, not weak; 19 bits
    // gives 5.72, which floors to 5 and is weak.
    return static_cast<int>(std::floor(ZxcvbnMatch(password.c_str(), nullptr, nullptr) * std::log10(2.0)));
}

std::string sha1_hex(const std::string& password)
{
    // Uppercase hex, the form the breach list's SHA1HEX lines use.
    return QCryptographicHash::hash(QByteArrayView(password.data(), static_cast<qsizetype>(password.size())),
                                    QCryptographicHash::Sha1)
        .toHex()
        .toUpper()
        .toStdString();
}

Findings find(const std::vector<Slot_Password>& named, const Breach_List* breaches)
{
    Findings found;
    found.checked = named.size();
    found.breaches_checked = breaches != nullptr;
    std::map<std::string, std::vector<Slot>> sharing;
    for (const Slot_Password& s : named) {
        // An empty password is only reported as empty; it is not checked for reuse, strength or
        // breach.
        if (s.password.empty()) {
            found.empty.push_back({{s.slot}});
            continue;
        }
        // Passwords are grouped by exact value, so any two slots with the same text end up in one
        // list.
        sharing[s.password].push_back(s.slot);
        if (const int power = guesses_power_of_ten(s.password); power < weak_below_power_of_ten)
            found.weak.push_back({{s.slot}, static_cast<std::uint64_t>(std::max(power, 0))});
        if (breaches)
            if (const std::uint64_t seen = breaches->times_seen(sha1_hex(s.password)); seen > 0)
                found.breached.push_back({{s.slot}, seen});
    }
    // Each group once, where its first slot stands.
    for (const Slot_Password& s : named)
        if (const auto group = sharing.find(s.password);
            group != sharing.end() && group->second.size() > 1 && group->second.front().id == s.slot.id)
            found.reused.push_back({group->second});
    return found;
}

// Lists reused, weak, empty and breached findings in that order, then one summary line with the
// four counts.
std::string text_of(const Findings& found)
{
    std::string out;
    for (const Finding& f : found.reused) {
        std::vector<std::string> members;
        for (const Slot& slot : f.members)
            members.push_back(slot_label(slot.id, slot.name));
        out += "reused: " + join(members) + '\n';
    }
    for (const Finding& f : found.weak)
        out += "weak: " + slot_label(f.members[0].id, f.members[0].name) + " (about 10^" +
               std::to_string(f.number) + " guesses)\n";
    for (const Finding& f : found.empty)
        out += "empty: " + slot_label(f.members[0].id, f.members[0].name) + '\n';
    for (const Finding& f : found.breached)
        out += "breached: " + slot_label(f.members[0].id, f.members[0].name) + " (seen " +
               counted(f.number, "time", "times") + ")\n";
    return out + "summary: checked the passwords of " + counted(found.checked, "named slot", "named slots") +
           ": " + std::to_string(found.reused.size()) + " reused, " + std::to_string(found.weak.size()) +
           " weak, " + std::to_string(found.empty.size()) + " empty, " +
           (found.breaches_checked ? std::to_string(found.breached.size()) + " breached"
                                   : std::string("breaches not checked (--breached FILE)")) +
           '\n';
}

// A null number_key writes each finding as an array of slot objects, as for reused; an empty key
// writes one slot object with no number; any other key adds the number under it.
QJsonArray json_of(const std::vector<Finding>& findings, const char* number_key)
{
    const auto slot_object = [](const Slot& slot) {
        return QJsonObject{{"slot", json_text(slot.id)}, {"name", json_text(slot.name)}};
    };
    QJsonArray list;
    for (const Finding& f : findings) {
        if (!number_key) {
            QJsonArray members;
            for (const Slot& slot : f.members)
                members.append(slot_object(slot));
            list.append(members);
            continue;
        }
        QJsonObject item = slot_object(f.members[0]);
        if (*number_key)
            item.insert(number_key, static_cast<qint64>(f.number));
        list.append(item);
    }
    return list;
}

// Never a password or a digest; changes nothing.
int report(const Vault_Folder& folder, const std::string& user_name,
           const std::optional<std::string>& breach_file, bool json)
{
    // Opened first, so that a list that is missing or not in form is told
    // before the password is asked.
    std::unique_ptr<Breach_List> breaches;
    if (breach_file)
        breaches = std::make_unique<Breach_List>(*breach_file);
    Findings found;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        found = find(named_passwords(db, user_name), breaches.get());
    });
    if (json)
        print_json({{"checked", static_cast<qint64>(found.checked)},
                    {"reused", json_of(found.reused, nullptr)},
                    {"weak", json_of(found.weak, "guesses_power_of_ten")},
                    {"empty", json_of(found.empty, "")},
                    {"breached",
                     found.breaches_checked ? QJsonValue(json_of(found.breached, "seen")) : QJsonValue()}});
    else
        std::cout << text_of(found) << std::flush;
    // status::found whenever any of the four lists is non-empty.
    return found.any() ? status::found : status::done;
}

} // namespace

Command report_command()
{
    return {
        "report",
        "list reused, weak, empty and breached passwords",
        "Asks USER's password and checks the passwords of the named slots: reused (slots that share one "
        "password), weak (fewer than 10^6 guesses by zxcvbn's estimate), empty, and with --breached, those "
        "in "
        "an offline list of breached passwords. Prints one line per finding, naming the slot by id and "
        "name, "
        "and a summary, never a password or a digest. Exits 3 when it found something. Reads only.",
        {user_argument()},
        {{"breached",
          "A breached-password list ordered by hash: SHA1HEX:COUNT lines, sorted; searched, never read "
          "whole.",
          Kind::file, "FILE"},
         json_option()},
        Needs::account,
        [](const Invocation& call) {
            return report(call.folder(), call.value(0), call.option("breached"), call.flag("json"));
        }};
}

} // namespace cli
