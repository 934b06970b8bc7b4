#include "cli/merge.h"

#include "cli/account.h"
#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/folder.h"
#include "cli/output.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/accounts.h"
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

// An account of a copy, other than the one merged, that holds something
// database.db lacks, or that could not be compared.
struct Other_Account
{
    std::string user;
    std::size_t lacking = 0;
    std::string error; // why it could not be compared, with the file
};

// Everything the merge found, for the text and the JSON report.
struct Outcome
{
    storage::Merge_Plan plan;
    bool login_differs = false;
    std::vector<std::string> only_in_other;
    std::vector<Other_Account> other_accounts;
    bool stored = false;
};

// The device and inode of the file a path leads to, links followed.
std::pair<dev_t, ino_t> require_file(const std::string& path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        throw Failure(path + " does not exist");
    if (!S_ISREG(st.st_mode))
        throw Failure(path + " is not a file");
    return {st.st_dev, st.st_ino};
}

// A base that is database.db makes every slot made here look cleared there,
// and one that is the other copy makes the other copy look unchanged: either
// would lose slots without a word. Compared as files, so that another path,
// a symbolic link or a hard link to the same file is found too.
void refuse_same_files(const std::string& path, const Merge_Request& request)
{
    const auto here = require_file(path);
    const auto other = require_file(request.other);
    if (other == here)
        throw Usage_Error("OTHER " + request.other + " is the same file as " + path +
                          "; name another copy, such as a conflict copy");
    if (!request.base)
        return;
    const auto base = require_file(*request.base);
    if (base == here)
        throw Usage_Error("BASE " + *request.base + " is the same file as " + path +
                          "; name the copies' common ancestor, such as a backup");
    if (base == other)
        throw Usage_Error("BASE " + *request.base + " is the same file as OTHER " + request.other +
                          "; name the copies' common ancestor, such as a backup");
}

// Every copy and base is opened here, only to be read.
std::unique_ptr<storage::Foreign_File> open_foreign(const std::string& path)
{
    return std::make_unique<storage::Foreign_File>(path);
}

// Opened before it is needed, so that one that cannot be read stops the
// merge before anything is stored.
std::unique_ptr<storage::Foreign_File> open_copy(const std::string& path)
{
    try {
        return open_foreign(path);
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, path));
    }
}

storage::Vault_Copy read_copy(storage::Connection& db, const std::string& path, const std::string& user_name)
{
    try {
        if (!storage::login_secrets(db, user_name))
            throw Failure(path + " holds no account named " + user_name + "; nothing was merged");
        return storage::read_vault(db, user_name);
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, path) + "; nothing was merged");
    }
}

std::string slot_name(Group group, int slot, const std::string& feature_name)
{
    return slot_label(storage::slot_id(group, slot), feature_name);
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
    case Merge_Kind::present:
        return "already present: the other copy's " + there +
               (step.placed ? " is stored once, in " : " is in ") +
               storage::slot_id(step.group, step.present_in);
    case Merge_Kind::conflict:
        break;
    }
    if (step.target == 0)
        return "not stored: the other copy's " + there + " differs from " + here + " and no " +
               group_name(step.group) + " slot is left empty for it";
    return "conflict: " + here + " kept; the other copy's " + there + " stored in " +
           storage::slot_id(step.group, step.target);
}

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

// The merge of one account of a copy into the folder's database.db, as a
// command to run.
std::string merge_command(const std::string& folder, const std::string& user, const std::string& file)
{
    return "vaultwell-cli merge" + (folder == "." ? std::string() : " --folder " + shell_word(folder)) + " " +
           shell_word(user) + " " + shell_word(file);
}

void print_text(std::ostream& stream, const Vault_Folder& folder, const Merge_Request& request,
                const std::string& path, const Outcome& outcome)
{
    std::string out;
    for (const Merge_Step& step : outcome.plan.steps)
        out += step_line(step, request.base.has_value()) + '\n';
    if (outcome.login_differs)
        out += "login: the password or the security answers of " + core::printable(request.user_name) +
               " differ in the other copy; this copy's were kept\n";
    for (const std::string& name : outcome.only_in_other)
        out += "not copied: the account \"" + core::printable(name) + "\" is only in the other copy\n";
    for (const Other_Account& account : outcome.other_accounts)
        out += "other account: \"" + core::printable(account.user) + "\" " +
               (account.error.empty()
                    ? "holds " + counted(account.lacking, "slot", "slots") + " in the other copy that " +
                          core::printable(path) + " lacks; merge it with: " +
                          core::printable(merge_command(folder.path, account.user, request.other))
                    : "cannot be compared (" + core::printable(account.error) + ")") +
               '\n';
    const std::size_t changed = outcome.plan.changed();
    const std::size_t left = outcome.plan.left_out().size();
    if (changed == 0 && left == 0)
        out += std::string(request.dry_run ? "dry run: " : "") + "nothing new for " +
               core::printable(request.user_name) + " in " + core::printable(request.other) + "; " +
               (request.dry_run ? "nothing was changed" : core::printable(path) + " was not changed") + "\n";
    else if (request.dry_run)
        out += "dry run: " + counted(changed, "slot", "slots") + " of " + core::printable(request.user_name) +
               " would change in " + core::printable(path) + "; nothing was changed\n";
    else if (outcome.stored)
        out += "merged " + core::printable(request.other) + " into " + core::printable(path) + ": " +
               counted(changed, "slot", "slots") + " of " + core::printable(request.user_name) + " changed\n";
    if (left > 0 && !request.partial)
        out += "nothing " + std::string(request.dry_run ? "would be" : "was") +
               " stored: " + counted(left, "slot does", "slots do") + " not fit in the empty slots of " +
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
    case Merge_Kind::present:
        return "present";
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
        QJsonObject item{
            {"action", kind_key(step.kind)},
            {"group", text(group_name(step.group))},
            {"slot", text(storage::slot_id(step.group, step.slot))},
            {"name", text(step.here_name)},
            {"other_name", text(step.there_name)},
            {"into",
             step.target == 0 ? QJsonValue() : QJsonValue(text(storage::slot_id(step.group, step.target)))},
            {"present_in", step.present_in == 0
                               ? QJsonValue()
                               : QJsonValue(text(storage::slot_id(step.group, step.present_in)))}};
        changes.append(item);
        if (step.kind == Merge_Kind::conflict && step.target == 0)
            not_stored.append(text(storage::slot_id(step.group, step.slot)));
    }
    QJsonArray accounts;
    for (const std::string& name : outcome.only_in_other)
        accounts.append(text(name));
    QJsonArray others;
    for (const Other_Account& account : outcome.other_accounts)
        others.append(
            QJsonObject{{"user", text(account.user)},
                        {"lacking", static_cast<qint64>(account.lacking)},
                        {"error", account.error.empty() ? QJsonValue() : QJsonValue(text(account.error))}});
    const QJsonObject root{{"user", text(request.user_name)},
                           {"database", text(path)},
                           {"other", text(request.other)},
                           {"base", request.base ? QJsonValue(text(*request.base)) : QJsonValue()},
                           {"dry_run", request.dry_run},
                           {"stored", outcome.stored},
                           {"changes", changes},
                           {"not_stored", not_stored},
                           {"login_differs", outcome.login_differs},
                           {"only_in_other", accounts},
                           {"other_accounts", others}};
    stream << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString() << std::flush;
}

// The slots of user's account in copy that database.db lacks; an Error names
// the file that could not be read.
std::size_t lacking_slots(storage::Vault_Reader& copy, storage::Vault_Reader& here, const std::string& user)
{
    const storage::Vault_Copy theirs = copy.read(user);
    return storage::lacking(here.read(user), theirs).size();
}

// The accounts of the other copy besides the one merged: those only there,
// and those that hold something database.db lacks or cannot be compared.
void compare_other_accounts(storage::Connection& other, storage::Connection& here,
                            const Merge_Request& request, Outcome& outcome)
{
    const std::vector<std::string> names = storage::user_name_list(here);
    const std::unordered_set<std::string> ours(names.begin(), names.end());
    std::optional<storage::Vault_Reader> other_reader;
    std::optional<storage::Vault_Reader> here_reader;
    for (const std::string& name : storage::user_name_list(other)) {
        if (name == request.user_name)
            continue;
        if (!other_reader) {
            other_reader.emplace(other);
            here_reader.emplace(here);
        }
        if (!ours.contains(name)) {
            outcome.only_in_other.push_back(name);
            continue;
        }
        Other_Account account{name, 0, {}};
        try {
            account.lacking = lacking_slots(*other_reader, *here_reader, name);
        } catch (const storage::Error& e) {
            account.error = error_text(e);
        }
        if (account.lacking > 0 || !account.error.empty())
            outcome.other_accounts.push_back(std::move(account));
    }
}

// Plans the merge on the folder's copy as it is inside db's transaction and
// stores it there unless this is a dry run, a conflict found no room or there
// is nothing new.
void merge_into(storage::Connection& db, storage::Transaction& transaction, const Merge_Request& request,
                storage::Connection& other, storage::Connection* base, Outcome& outcome)
{
    const storage::Vault_Copy theirs = read_copy(other, request.other, request.user_name);
    std::optional<storage::Vault_Copy> ancestor;
    if (base)
        ancestor = read_copy(*base, *request.base, request.user_name);
    try {
        outcome.login_differs =
            storage::login_secrets(other, request.user_name) != storage::login_secrets(db, request.user_name);
        compare_other_accounts(other, db, request, outcome);
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, request.other) + "; nothing was merged");
    }
    const storage::Vault_Copy ours = storage::read_vault(db, request.user_name);
    outcome.plan = storage::plan_merge(ours, theirs, ancestor ? &*ancestor : nullptr);
    if (request.dry_run || outcome.plan.changed() == 0 ||
        (!request.partial && !outcome.plan.left_out().empty()))
        return;
    storage::apply_merge(db, request.user_name, outcome.plan);
    transaction.commit();
    outcome.stored = true;
}

} // namespace

int merge(const Vault_Folder& folder, const Merge_Request& request)
{
    require_database(folder);
    refuse_same_files(database_path(folder), request);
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
            storage::Transaction transaction(db, request.dry_run ? storage::Transaction::Lock::deferred
                                                                 : storage::Transaction::Lock::immediate);
            merge_into(db, transaction, request, other->db(), base ? &base->db() : nullptr, outcome);
        },
        "; nothing was merged");
    if (request.json)
        print_json(out, request, path, outcome);
    else
        print_text(out, folder, request, path, outcome);
    const bool left_out = !outcome.plan.left_out().empty() || outcome.login_differs ||
                          !outcome.only_in_other.empty() || !outcome.other_accounts.empty();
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

// The findings of one copy: each account that holds something database.db
// lacks, or that only the copy has, or that cannot be compared.
std::vector<std::string> copy_findings(const std::string& folder, const std::string& file,
                                       const std::string& path)
{
    std::vector<std::string> accounts;
    try {
        const auto copy = open_foreign(file);
        accounts = storage::user_name_list(copy->db());
        if (accounts.empty())
            return {};
        std::optional<storage::Connection> here;
        std::vector<std::string> names;
        try {
            here.emplace(path, storage::Access::read_only);
            names = storage::user_name_list(*here);
        } catch (const storage::Error& e) {
            return {"it cannot be compared (" + error_text(e, path) + ")"};
        }
        const std::unordered_set<std::string> ours(names.begin(), names.end());
        storage::Vault_Reader copy_reader(copy->db());
        storage::Vault_Reader here_reader(*here);
        std::vector<std::string> findings;
        for (const std::string& user : accounts) {
            const std::string account = "the account \"" + user + "\" ";
            if (!ours.contains(user)) {
                findings.push_back(account + "is only in it, and a merge copies no account");
                continue;
            }
            try {
                if (const std::size_t n = lacking_slots(copy_reader, here_reader, user); n > 0)
                    findings.push_back(account + "holds " + counted(n, "slot", "slots") + " " + path +
                                       " lacks; merge it with: " + merge_command(folder, user, file));
            } catch (const storage::Error& e) {
                findings.push_back(account + "cannot be compared (" + error_text(e) + ")");
            }
        }
        return findings;
    } catch (const storage::Error& e) {
        // The finding's line names the copy already.
        return {"it cannot be read (" + e.reason() + ")"};
    }
}

} // namespace

std::vector<Copy_Verdict> conflict_copy_verdicts(const std::string& folder)
{
    std::vector<Copy_Verdict> verdicts;
    const std::string path = database_path({folder, {}});
    for (const std::string& name : copy_names(folder)) {
        Copy_Verdict verdict{folder == "." ? name : folder + "/" + name, {}, {}};
        // A FIFO or device under the name is never opened; a symbolic link is not followed.
        struct stat st = {};
        if (::lstat(verdict.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            verdict.findings.push_back(
                verdict.file + " has the name of a conflict copy but is not a regular file; it was not read");
            verdicts.push_back(std::move(verdict));
            continue;
        }
        const std::string head = verdict.file + " is a conflict copy left by a sync engine; ";
        for (const std::string& finding : copy_findings(folder, verdict.file, path))
            verdict.findings.push_back(head + finding);
        if (verdict.findings.empty())
            verdict.deletable = head + "it holds nothing " + path + " lacks and can be deleted";
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

} // namespace cli
