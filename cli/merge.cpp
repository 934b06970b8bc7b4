#include "cli/merge.h"

#include "cli/account.h"
#include "cli/commands.h"
#include "cli/entries.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/merge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <dirent.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unordered_set>

namespace cli {

namespace {

using storage::Group;
using storage::Merge_Kind;
using storage::Merge_Step;

// Everything the merge found, for the text and the JSON report.
struct Outcome
{
    storage::Merge_Plan plan;
    bool login_differs = false;
    std::vector<std::string> only_in_other;
    bool stored = false;
};

void require_file(const std::string& path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        throw Failure(path + " does not exist");
    if (!S_ISREG(st.st_mode))
        throw Failure(path + " is not a file");
}

// Opened before it is needed, so that one that cannot be read stops the
// merge before anything is stored.
std::unique_ptr<storage::Foreign_File> open_copy(const std::string& path)
{
    try {
        return std::make_unique<storage::Foreign_File>(path);
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what());
    }
}

storage::Vault_Copy read_copy(storage::Connection& db, const std::string& path, const std::string& user_name)
{
    try {
        if (!storage::login_secrets(db, user_name))
            throw Failure(path + " holds no account named " + user_name + "; nothing was merged");
        return storage::read_vault(db, user_name);
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what() + "; nothing was merged");
    }
}

std::string slot_name(Group group, int slot, const std::string& feature_name)
{
    return storage::slot_id(group, slot) + " \"" + printable(feature_name) + "\"";
}

std::string step_line(const Merge_Step& step, bool three_way)
{
    const std::string here = slot_name(step.group, step.slot, step.here_name);
    const std::string there = slot_name(step.group, step.slot, step.there_name);
    switch (step.kind) {
    case Merge_Kind::take:
        return "taken: " + there;
    case Merge_Kind::clear:
        return "cleared: " + here + ", as in the other copy";
    case Merge_Kind::kept:
        return "kept: " + here +
               (three_way ? ", changed here and cleared in the other copy"
                          : ", empty in the other copy, where it may have been cleared");
    case Merge_Kind::conflict:
        break;
    }
    if (step.target == 0)
        return "not stored: the other copy's " + there + " differs from " + here + " and no " +
               group_name(step.group) + " slot is left empty for it";
    return "conflict: " + here + " kept; the other copy's " + there + " stored in " +
           storage::slot_id(step.group, step.target);
}

std::string count(std::size_t n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::size_t changed_slots(const storage::Merge_Plan& plan)
{
    return static_cast<std::size_t>(
        std::ranges::count_if(plan.steps, [](const Merge_Step& s) { return s.target != 0; }));
}

void print_text(std::ostream& stream, const Merge_Request& request, const std::string& path,
                const Outcome& outcome)
{
    std::string out;
    for (const Merge_Step& step : outcome.plan.steps)
        out += step_line(step, request.base.has_value()) + '\n';
    if (outcome.login_differs)
        out += "login: the password or the security answers of " + printable(request.user_name) +
               " differ in the other copy; this copy's were kept\n";
    for (const std::string& name : outcome.only_in_other)
        out += "not copied: the account \"" + printable(name) + "\" is only in the other copy\n";
    const std::size_t changed = changed_slots(outcome.plan);
    const std::size_t left = outcome.plan.left_out().size();
    if (request.dry_run)
        out += "dry run: " + count(changed, "slot", "slots") + " of " + printable(request.user_name) +
               " would change in " + printable(path) + "; nothing was changed\n";
    else if (outcome.stored)
        out += "merged " + printable(request.other) + " into " + printable(path) + ": " +
               count(changed, "slot", "slots") + " of " + printable(request.user_name) + " changed\n";
    if (left > 0 && !request.partial)
        out += "nothing " + std::string(request.dry_run ? "would be" : "was") +
               " stored: " + count(left, "slot does", "slots do") + " not fit in the empty slots of " +
               (left == 1 ? "its" : "their") + " group (--partial stores what fits)\n";
    stream << out << std::flush;
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

const char* kind_key(Merge_Kind kind)
{
    switch (kind) {
    case Merge_Kind::take:
        return "take";
    case Merge_Kind::clear:
        return "clear";
    case Merge_Kind::kept:
        return "kept";
    case Merge_Kind::conflict:
        break;
    }
    return "conflict";
}

void print_json(std::ostream& stream, const Merge_Request& request, const std::string& path,
                const Outcome& outcome)
{
    QJsonArray changes;
    QJsonArray not_stored;
    for (const Merge_Step& step : outcome.plan.steps) {
        QJsonObject item{{"action", kind_key(step.kind)},
                         {"group", text(group_name(step.group))},
                         {"slot", text(storage::slot_id(step.group, step.slot))},
                         {"name", text(step.here_name)},
                         {"other_name", text(step.there_name)},
                         {"into", step.target == 0
                                      ? QJsonValue()
                                      : QJsonValue(text(storage::slot_id(step.group, step.target)))}};
        changes.append(item);
        if (step.kind == Merge_Kind::conflict && step.target == 0)
            not_stored.append(text(storage::slot_id(step.group, step.slot)));
    }
    QJsonArray accounts;
    for (const std::string& name : outcome.only_in_other)
        accounts.append(text(name));
    const QJsonObject root{{"user", text(request.user_name)},
                           {"database", text(path)},
                           {"other", text(request.other)},
                           {"base", request.base ? QJsonValue(text(*request.base)) : QJsonValue()},
                           {"dry_run", request.dry_run},
                           {"stored", outcome.stored},
                           {"changes", changes},
                           {"not_stored", not_stored},
                           {"login_differs", outcome.login_differs},
                           {"only_in_other", accounts}};
    stream << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString() << std::flush;
}

std::vector<std::string> accounts_only_in(storage::Connection& other, storage::Connection& here)
{
    const std::vector<std::string> names = storage::foreign_user_names(here);
    const std::unordered_set<std::string> ours(names.begin(), names.end());
    std::vector<std::string> only;
    for (const std::string& name : storage::foreign_user_names(other))
        if (!ours.contains(name))
            only.push_back(name);
    return only;
}

// Plans the merge on the folder's copy as it is inside db's transaction and
// stores it there unless this is a dry run or a conflict found no room.
void merge_into(storage::Connection& db, const Merge_Request& request, storage::Connection& other,
                storage::Connection* base, Outcome& outcome)
{
    const storage::Vault_Copy theirs = read_copy(other, request.other, request.user_name);
    std::optional<storage::Vault_Copy> ancestor;
    if (base)
        ancestor = read_copy(*base, *request.base, request.user_name);
    try {
        outcome.only_in_other = accounts_only_in(other, db);
        outcome.login_differs =
            storage::login_secrets(other, request.user_name) != storage::login_secrets(db, request.user_name);
    } catch (const storage::Error& e) {
        throw Failure(request.other + ": " + e.what() + "; nothing was merged");
    }
    const storage::Vault_Copy ours = storage::read_vault(db, request.user_name);
    outcome.plan = storage::plan_merge(ours, theirs, ancestor ? &*ancestor : nullptr);
    if (request.dry_run || (!request.partial && !outcome.plan.left_out().empty()))
        return;
    storage::apply_merge(db, request.user_name, outcome.plan);
    db.commit();
    outcome.stored = true;
}

} // namespace

int merge(const Vault_Folder& folder, const Merge_Request& request)
{
    require_database(folder);
    require_file(request.other);
    if (request.base)
        require_file(*request.base);
    return merge_with_password(folder, request, ask_password(request.user_name), std::cout);
}

int merge_with_password(const Vault_Folder& folder, const Merge_Request& request, const std::string& password,
                        std::ostream& out)
{
    const std::string path = database_path(folder);
    const auto other = open_copy(request.other);
    const auto base = request.base ? open_copy(*request.base) : nullptr;

    Outcome outcome;
    // Opened for writing as the program opens it, so that a write left
    // unfinished is rolled back first; a dry run only reads.
    with_account_password(
        folder, request.user_name, password,
        request.dry_run ? storage::Access::read_only : storage::Access::read_write,
        [&](storage::Connection& db) {
            // The write lock is taken before the folder's copy is read, so
            // that nothing another program stores in between is overwritten;
            // the engine waits for a running program's lock as for any write.
            db.exec(request.dry_run ? "BEGIN" : "BEGIN IMMEDIATE");
            merge_into(db, request, other->db(), base ? &base->db() : nullptr, outcome);
        },
        "; nothing was merged");
    if (request.json)
        print_json(out, request, path, outcome);
    else
        print_text(out, request, path, outcome);
    const bool left_out =
        !outcome.plan.left_out().empty() || outcome.login_differs || !outcome.only_in_other.empty();
    return left_out ? status::found : status::done;
}

bool is_conflict_copy_name(const std::string& name)
{
    // Syncthing: database.sync-conflict-20250102-130405-ABCDEFG.db
    // Nextcloud: database (conflicted copy 2025-01-02 130405).db
    // Dropbox: database (Ann's conflicted copy 2025-01-02).db, the apostrophe
    // straight or typographic.
    static const QRegularExpression forms(
        QStringLiteral("^database(\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}"
                       "| \\(conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}\\)"
                       "| \\(.+(?:'|\u2019)s conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2}\\))\\.db$"));
    return forms.match(QString::fromStdString(name)).hasMatch();
}

namespace {

// A word for the shell, quoted when it must be; an apostrophe is closed,
// double-quoted and opened again, so that the command holds no backslash,
// which the terminal's escaping would double.
std::string shell_word(const std::string& word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(QString::fromStdString(word)).hasMatch())
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> copy_names(const std::string& folder)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get()))
        if (is_conflict_copy_name(entry->d_name))
            names.emplace_back(entry->d_name);
    std::ranges::sort(names);
    return names;
}

} // namespace

std::vector<std::string> conflict_copy_findings(const std::string& folder)
{
    std::vector<std::string> findings;
    for (const std::string& name : copy_names(folder)) {
        const std::string file = folder == "." ? name : folder + "/" + name;
        const std::string command_head =
            "vaultwell-cli merge" + (folder == "." ? std::string() : " --folder " + shell_word(folder));
        std::vector<std::string> accounts;
        std::string unreadable;
        // A FIFO or device under the name is never opened; a symbolic link
        // is not followed.
        struct stat st = {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            findings.push_back(file +
                               " has the name of a conflict copy but is not a regular file; it was not read");
            continue;
        }
        try {
            storage::Foreign_File copy(file);
            accounts = storage::foreign_user_names(copy.db());
        } catch (const storage::Error& e) {
            unreadable = e.what();
        }
        const std::string head = file + " is a conflict copy left by a sync engine; ";
        if (!unreadable.empty())
            findings.push_back(head + "it cannot be read (" + unreadable + ")");
        else if (accounts.empty())
            findings.push_back(head + "it holds no account");
        for (const std::string& user : accounts)
            findings.push_back(head + "merge it with: " + command_head + " " + shell_word(user) + " " +
                               shell_word(file));
    }
    return findings;
}

} // namespace cli
