/*
 * Checks the passwords of an account's named slots and prints what it finds. named_passwords reads
 * the password column of each group that has one, for every slot whose feature name does not count
 * as empty. report sorts each password into empty, weak (by zxcvbn's estimate), breached (its
 * uppercase SHA-1 hex looked up in an optional Breach_List) and reused (equal passwords grouped
 * together). The lines print in the order reused, weak, empty, breached, then a summary, and the
 * return is 0 only when every list is empty.
 */
#include "cli/report.h"

#include "cli/breach_list.h"
#include "cli/view.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <vector>
#include <zxcvbn.h>

namespace cli {

namespace {

using storage::Group;

struct Slot_Password
{
    std::string slot;
    std::string password;
};

// The password of every named slot that has one, in slot order.
std::vector<Slot_Password> named_passwords(storage::Connection& db, const std::string& user_name)
{
    std::vector<Slot_Password> out;
    for (Group group : storage::all_groups) {
        const auto& columns = storage::shape(group).columns;
        // A group whose columns have no "password" column is skipped entirely.
        const auto column = std::ranges::find(columns, "password");
        if (column == columns.end())
            continue;
        // The column's position in the shape is used as the index into each row.
        const auto index = static_cast<std::size_t>(column - columns.begin());
        const auto names = storage::feature_names(db, user_name, group);
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (storage::counts_as_empty(names[k]))
                continue;
            const std::string slot = storage::slot_id(group, static_cast<int>(k) + 1);
            // A slot whose row is missing, or shorter than that index, is left out, so checked
            // counts only passwords actually read.
            if (const auto row = storage::slot_row(db, user_name, group, slot); row && index < row->size())
                out.push_back({slot, (*row)[index]});
        }
    }
    return out;
}

// zxcvbn's estimate as a power of ten of guesses; it gives bits.
int guesses_power_of_ten(const std::string& password)
{
    // ZxcvbnMatch gives bits, that is log2 of the guesses; multiplying by log10(2) turns this into
    // log10, which is then floored. For example, 20 bits × 0.301 = 6.02 gives 6.
    return static_cast<int>(std::floor(ZxcvbnMatch(password.c_str(), nullptr, nullptr) * std::log10(2.0)));
}

std::string sha1_hex(const std::string& password)
{
    // The raw bytes of the password are hashed, and the digest is turned into uppercase hex;
    // times_seen is given that string.
    return QCryptographicHash::hash(QByteArrayView(password.data(), static_cast<qsizetype>(password.size())),
                                    QCryptographicHash::Sha1)
        .toHex()
        .toUpper()
        .toStdString();
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

} // namespace

int report(const std::string& folder, const std::string& user_name,
           const std::optional<std::string>& breach_file)
{
    // Opened first, so that a list that is missing or not in form is told
    // before the password is asked.
    std::unique_ptr<Breach_List> breaches;
    if (breach_file)
        breaches = std::make_unique<Breach_List>(*breach_file);

    // Each list holds finished output lines, and the summary uses their sizes as counts.
    std::vector<std::string> reused;
    std::vector<std::string> weak;
    std::vector<std::string> empty;
    std::vector<std::string> breached;
    std::size_t checked = 0;
    // All reading happens inside with_account's callback, which fills these lists and checked by
    // reference for use after it returns.
    with_account(folder, user_name, [&](storage::Connection& db) {
        const std::vector<Slot_Password> named = named_passwords(db, user_name);
        checked = named.size();
        std::map<std::string, std::vector<std::string>> sharing;
        for (const Slot_Password& s : named) {
            // An empty password counts only as empty: it is not grouped for reuse, not scored and
            // not looked up.
            if (s.password.empty()) {
                empty.push_back("empty: " + s.slot);
                continue;
            }
            // Slots are appended in slot order, so the front of each group is the first slot that
            // shares the password.
            sharing[s.password].push_back(s.slot);
            // Fewer than about 10^6 guesses counts as weak, so a power of 5 or less is reported.
            if (const int power = guesses_power_of_ten(s.password); power < 6)
                weak.push_back("weak: " + s.slot + " (about 10^" + std::to_string(power) + " guesses)");
            if (breaches)
                if (const std::uint64_t seen = breaches->times_seen(sha1_hex(s.password)); seen > 0)
                    breached.push_back("breached: " + s.slot + " (seen " + std::to_string(seen) +
                                       (seen == 1 ? " time)" : " times)"));
        }
        // Each group once, where its first slot stands.
        for (const Slot_Password& s : named)
            if (const auto group = sharing.find(s.password);
                group != sharing.end() && group->second.size() > 1 && group->second.front() == s.slot)
                reused.push_back("reused: " + joined(group->second));
    });

    std::string out;
    // The sections always print in this fixed order, whatever order the findings were made in.
    for (const auto* lines : {&reused, &weak, &empty, &breached})
        for (const std::string& line : *lines)
            out += line + '\n';
    // reused counts groups of slots, not slots: three slots that share one password give "1
    // reused".
    out += "summary: checked the passwords of " + std::to_string(checked) +
           " named slots: " + std::to_string(reused.size()) + " reused, " + std::to_string(weak.size()) +
           " weak, " + std::to_string(empty.size()) + " empty, " +
           (breaches ? std::to_string(breached.size()) + " breached"
                     : "breaches not checked (--breached FILE)") +
           '\n';
    std::cout << out << std::flush;
    // Any finding makes the return 1; a clean account returns 0.
    return reused.empty() && weak.empty() && empty.empty() && breached.empty() ? 0 : 1;
}

} // namespace cli
