// merge: an account of another copy of database.db, such as a sync engine's conflict copy.
#include "storage/merge.h"
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/conflict_copies.h"
#include "cli/errors.h"
#include "cli/folder.h"
#include "cli/output.h"
#include "cli/password.h"
#include "cli/status.h"
#include "cli/vocabulary.h"
#include "core/printable.h"
#include "storage/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>
#include <memory>

namespace cli {

namespace {

using storage::Account_Difference;
using storage::Group;
using storage::Login_Step;
using storage::Merge_Kind;
using storage::Merge_Step;
using storage::Presence;

// Built by position from the command's arguments and flags, so the order of these fields must
// match the brace list in merge_command; swapping two bools would silently swap two options.
struct Merge_Request
{
    std::string user_name;
    std::string other;               // another copy of database.db, such as a sync engine's conflict copy
    std::optional<std::string> base; // the copies' common ancestor, such as a backup
    // Opens database.db read-only with a deferred transaction and stores nothing.
    bool dry_run = false;
    bool json = false;
    // Passed to merge_account, and it also silences the closing "nothing stored" line of the text
    // output.
    bool partial = false;
    // Passed to merge_account, and it makes a wrong-password failure name OTHER as the copy whose
    // password was expected.
    bool take_login = false;
};

// A base that is database.db makes every slot made here look cleared there,
// and one that is the other copy makes the other copy look unchanged: either
// would lose slots without a word. Compared as files, so that another path,
// a symbolic link or a hard link to the same file is found too.
void refuse_same_files(const std::string& path, const Merge_Request& request)
{
    // The database and OTHER are compared first, and BASE is looked up only when it was given, so
    // a merge without --base never touches a base path.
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
    // With both checks above passed, this third comparison leaves three distinct files.
    if (base == other)
        throw Usage_Error("BASE " + *request.base + " is the same file as OTHER " + request.other +
                          "; name the copies' common ancestor, such as a backup");
}

// Every copy and base is opened only to be read, before anything else, so
// that one that cannot be read stops the merge before anything is stored.
std::unique_ptr<storage::Connection> open_copy(const std::string& path)
{
    // A storage::Error from opening becomes a Failure that names this path, so the user learns
    // which of OTHER or BASE could not be opened.
    try {
        return std::make_unique<storage::Connection>(path, storage::Access::foreign);
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, path));
    }
}

std::string slot_name(Group group, int slot, const std::string& feature_name)
{
    // Both sides of a step share the group and slot index, so they share the id; only the feature
    // name can differ.
    return slot_label(storage::slot_id(group, slot), feature_name);
}

// The step's group, slot and both names are turned into one line; for kept, three_way picks the
// wording, because only with a base is it known that the other copy cleared the slot.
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
        // Conflict leaves the switch and is told below, where target decides between a stored copy
        // and one that found no room.
        break;
    }
    // Target 0 means no empty slot was left in the group, so the other copy's value stays
    // unstored.
    if (step.target == 0)
        return "not stored: the other copy's " + there + " differs from " + here + " and no " +
               group_name(step.group) + " slot is left empty for it";
    return "conflict: " + here + " kept; the other copy's " + there + " stored in " +
           storage::slot_id(step.group, step.target);
}

// Returns an empty string when the login row is the same or kept, and the caller then prints no
// login line.
std::string login_line(const storage::Account_Merge& merge, const Merge_Request& request, bool stored)
{
    const std::string user = core::printable(request.user_name);
    switch (merge.login) {
    case Login_Step::same:
    case Login_Step::kept:
        return {};
    case Login_Step::take:
        return "login: the other copy's password, names, questions and answers of " + user +
               (stored ? " taken" : " would be taken") +
               (merge.login_chosen ? ", as asked" : ", changed only there since the base");
    case Login_Step::differs:
        break;
    }
    // Reached only for Login_Step::differs, the one case that leaves the switch by break.
    return "login: the password, names, questions or answers of " + user +
           " differ in the other copy; this copy's were kept (--take-login takes the other copy's, with its "
           "password)";
}

// One line for each other account of the copy that differs.
std::vector<std::string> other_lines(const storage::Account_Merge& merge, const Vault_Folder& folder,
                                     const Merge_Request& request, const std::string& path)
{
    std::vector<std::string> lines;
    for (const Account_Difference& difference : merge.others) {
        // The difference text is preferred; the note is used only when the text is empty, and an
        // account with neither gets no line.
        if (std::string text = difference_text(difference, folder.path, path, request.other, request.base);
            !text.empty())
            lines.push_back("other account: " + core::printable(text));
        else if (std::string note = difference_note(difference, path, request.other); !note.empty())
            lines.push_back("note: " + core::printable(note));
    }
    return lines;
}

// What the merge changes, as "1 slot" or "the login row and 2 slots".
std::string changes(const storage::Account_Merge& merge)
{
    std::vector<std::string> parts;
    if (merge.login == Login_Step::take)
        parts.emplace_back("the login row");
    // A count is forced when nothing else is listed. Examples: login taken and 2 slots gives "the
    // login row and 2 slots"; login only gives "the login row"; nothing gives "0 slots".
    if (merge.plan.changed() > 0 || parts.empty())
        parts.push_back(counted(merge.plan.changed(), "slot", "slots"));
    return join(parts, " and ");
}

// The whole report is built in one string and written at once, steps first, then the login line,
// the other accounts and a closing summary.
void print_text(std::ostream& stream, const Vault_Folder& folder, const Merge_Request& request,
                const std::string& path, const storage::Account_Merge& merge)
{
    const std::string user = core::printable(request.user_name);
    const std::string other = core::printable(request.other);
    const std::string file = core::printable(path);
    std::string out;
    for (const Merge_Step& step : merge.plan.steps)
        out += step_line(step, request.base.has_value()) + '\n';
    // The login line says "would be taken" only for a dry run that stored nothing; every other run
    // says "taken".
    if (std::string line = login_line(merge, request, merge.stored || !request.dry_run); !line.empty())
        out += line + '\n';
    for (const std::string& line : other_lines(merge, folder, request, path))
        out += line + '\n';
    // The account existed only in OTHER, so it is copied whole instead of merged slot by slot.
    const bool copied = merge.presence == Presence::only_there;
    // A taken login row counts as one change beside the slots; for example, 2 changed slots and a
    // taken login make 3.
    const std::size_t changed = merge.plan.changed() + (merge.login == Login_Step::take ? 1 : 0);
    const std::size_t left = merge.plan.left_out().size();
    // The first branch that matches wins, so a copied account never gets the "nothing new" line. A
    // run that is neither a dry run nor stored gets no summary line, and the left-out line below
    // tells that case.
    if (copied && request.dry_run)
        out += "dry run: the account " + user + " would be copied whole from " + other + " into " + file +
               "; nothing was changed\n";
    else if (copied)
        out += "copied the account " + user + " from " + other + " into " + file +
               ", its login row and every slot as they are there\n";
    else if (changed == 0 && left == 0)
        out += std::string(request.dry_run ? "dry run: " : "") + "nothing new for " + user + " in " + other +
               "; " + (request.dry_run ? "nothing was changed" : file + " was not changed") + "\n";
    else if (request.dry_run)
        out += "dry run: " + changes(merge) + " of " + user + " would change in " + file +
               "; nothing was changed\n";
    else if (merge.stored)
        out += "merged " + other + " into " + file + ": " + changes(merge) + " of " + user + " changed\n";
    // This can follow a dry run's summary too. Example: left is 1 gives "1 slot does not fit in
    // the empty slots of its group".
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

// The conflict case leaves the switch and comes back as the function's final return, so every kind
// maps to a key.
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

// As in kind_key, differs is the final return after the switch.
const char* login_key(Login_Step step)
{
    switch (step) {
    case Login_Step::same:
        return "same";
    case Login_Step::kept:
        return "kept";
    case Login_Step::take:
        return "take";
    case Login_Step::differs:
        break;
    }
    return "differs";
}

QJsonObject difference_json(const Account_Difference& difference)
{
    // Any presence that is neither both nor only_there is written as "only_here".
    const char* presence = difference.presence == Presence::both         ? "both"
                           : difference.presence == Presence::only_there ? "only_in_other"
                                                                         : "only_here";
    return {{"user", text(difference.user)},
            {"presence", presence},
            {"lacking", static_cast<qint64>(difference.changed_slots)},
            {"login", login_key(difference.login)},
            {"holds_something", difference.holds_something()},
            {"error", difference.error.empty() ? QJsonValue() : QJsonValue(text(difference.error))}};
}

void print_json(std::ostream& stream, const Merge_Request& request, const std::string& path,
                const storage::Account_Merge& merge)
{
    // Every step goes into changes, not only the conflicts, and its "action" key tells the kind.
    QJsonArray changes;
    QJsonArray not_stored;
    for (const Merge_Step& step : merge.plan.steps) {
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
        // Conflicts that found no empty slot are also listed by their own slot id in not_stored.
        if (step.kind == Merge_Kind::conflict && step.target == 0)
            not_stored.append(text(storage::slot_id(step.group, step.slot)));
    }
    QJsonArray accounts;
    QJsonArray others;
    for (const Account_Difference& difference : merge.others) {
        // Only accounts that exist only in OTHER and hold something are named in only_in_other;
        // every difference, whatever it holds, goes into other_accounts.
        if (difference.presence == Presence::only_there && difference.holds_something())
            accounts.append(text(difference.user));
        others.append(difference_json(difference));
    }
    const QJsonObject root{{"user", text(request.user_name)},
                           {"database", text(path)},
                           {"other", text(request.other)},
                           {"base", request.base ? QJsonValue(text(*request.base)) : QJsonValue()},
                           {"dry_run", request.dry_run},
                           {"stored", merge.stored},
                           {"copied", merge.presence == Presence::only_there},
                           {"changes", changes},
                           {"not_stored", not_stored},
                           {"login", login_key(merge.login)},
                           {"login_differs", merge.login == Login_Step::differs},
                           {"only_in_other", accounts},
                           {"other_accounts", others}};
    stream << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString() << std::flush;
}

// Runs inside the try of merge_with_password, after merge_account and before the commit, so any
// refusal throws before commit is called.
void refuse(const storage::Account_Merge& merge, const Merge_Request& request)
{
    switch (merge.refused) {
    case storage::Merge_Refusal::none:
        return;
    case storage::Merge_Refusal::no_account:
        throw Failure("no account is named " + request.user_name);
    case storage::Merge_Refusal::not_there:
        throw Failure(request.other + " holds no account named " + request.user_name +
                      "; nothing was merged");
    case storage::Merge_Refusal::wrong_password:
        break;
    }
    // Names OTHER when the password was checked against OTHER's record: with --take-login, or when
    // the account exists only there.
    throw Failure("wrong password for " + request.user_name +
                  (request.take_login || merge.presence == Presence::only_there
                       ? ", as " + request.other + " has it"
                       : std::string()));
}

// OTHER and BASE are opened before database.db, so a copy that cannot be read fails the run before
// any write lock is taken.
int merge_with_password(const Vault_Folder& folder, const Merge_Request& request, const std::string& password,
                        std::ostream& out)
{
    const std::string path = database_path(folder);
    const std::unique_ptr<storage::Connection> other = open_copy(request.other);
    // Null when no --base was given; merge_account receives it as a raw pointer through
    // base.get().
    const std::unique_ptr<storage::Connection> base = request.base ? open_copy(*request.base) : nullptr;
    storage::Account_Merge merge;
    try {
        // Opened for writing as the program opens it, so that a write left
        // unfinished is rolled back first; a dry run only reads.
        storage::Connection db(path,
                               request.dry_run ? storage::Access::read_only : storage::Access::read_write);
        refuse_foreign_objects(db, path, request.user_name);
        // The write lock is taken before the folder's copy is read, so that
        // nothing another program stores in between is overwritten; the
        // engine waits for a running program's lock as for any write.
        storage::Transaction transaction(db, request.dry_run ? storage::Transaction::Lock::deferred
                                                             : storage::Transaction::Lock::immediate);
        // The fourth value asks merge_account to store and is false on a dry run; partial lets it
        // store what fits when some conflicts find no room.
        merge = storage::merge_account(
            db, *other, base.get(),
            {request.user_name, password, request.take_login, !request.dry_run, request.partial});
        refuse(merge, request);
        // Commit is called only when merge_account reports that it stored something.
        if (merge.stored)
            transaction.commit();
    } catch (const storage::Error& e) {
        // Only errors from database.db and its transaction arrive here; those of OTHER and BASE
        // were reported by open_copy above.
        throw Failure(error_text(e, path) + "; nothing was merged");
    }
    // Output comes after the try, so nothing is printed when the merge or its commit threw.
    if (request.json)
        print_json(out, request, path, merge);
    else
        print_text(out, folder, request, path, merge);
    // status::found when something of OTHER was left out, status::done otherwise, whether or not
    // anything changed.
    return merge.left_out() ? status::found : status::done;
}

int merge(const Vault_Folder& folder, const Merge_Request& request)
{
    // The database and the same-file check come before ask_password, so a wrong folder or path is
    // reported before the user is prompted.
    require_database(folder);
    refuse_same_files(database_path(folder), request);
    return merge_with_password(folder, request, ask_password(request.user_name), std::cout);
}

} // namespace

Command merge_command()
{
    return {
        "merge",
        "merge USER's account in OTHER, such as a conflict copy",
        "Asks USER's password and merges USER's account in OTHER, another copy of database.db such as a "
        "sync engine's conflict copy, into the folder's database.db. An account only in OTHER is copied "
        "whole, its login row and every slot as they are there, once the password is checked against "
        "OTHER's record. An account in both is merged slot by slot in each group, once the password is "
        "checked against database.db's. Without --base: a slot empty here and named there is taken; named "
        "here and empty there is kept and reported; named differently in both is a conflict: ours is kept "
        "and OTHER's is stored, values unchanged, in the first empty slot of the group. Values already in a "
        "slot here are not stored again, so a second merge changes nothing. With --base, the copies' common "
        "ancestor, a slot changed only there is taken (a clear included), changed only here is kept, and "
        "changed differently on both sides is a conflict. A login row (password, names, questions and "
        "answers) changed only in OTHER since BASE is taken; one that differs without a base, or changed on "
        "both sides, keeps database.db's and is reported, and --take-login takes OTHER's instead, with the "
        "password as OTHER has it. A merge never deletes an account; the other accounts of OTHER that hold "
        "something database.db lacks are named with their merge. OTHER or BASE that is database.db, or "
        "BASE that is OTHER, is refused. Stores everything in one transaction, or nothing when a conflict "
        "finds no empty slot. OTHER and BASE are only read. Prints slot ids and feature names, never a "
        "secret. Exits 3 when something of OTHER was left out.",
        {user_argument(), {"OTHER", "The other copy of database.db.", Kind::file}},
        {{"base", "The common ancestor of both copies, such as a backup taken after the last sync.",
          Kind::file, "BASE"},
         {"dry-run", "Print what would be done and change nothing."},
         json_option(),
         {"partial", "When a group has no room for every conflict, store what fits and list the rest."},
         {"take-login",
          "Take OTHER's password, names, questions and answers where they differ; asks the password as "
          "OTHER has it."}},
        Needs::account,
        [](const Invocation& call) {
            // Value 0 is USER and value 1 is OTHER; the list fills Merge_Request in field order.
            return merge(call.folder(),
                         {call.value(0), call.value(1), call.option("base"), call.flag("dry-run"),
                          call.flag("json"), call.flag("partial"), call.flag("take-login")});
        }};
}

} // namespace cli
