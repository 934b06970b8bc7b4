/*
 * Finds the conflict copies a sync engine leaves beside database.db and turns each one into a
 * verdict of lines for check and merge. conflict_copy_verdicts lists the matching names in sorted
 * order and reports anything that is not a regular file without reading it. It opens the optional
 * base once and has judge compare each copy account by account through storage::compare_copy. Each
 * Account_Difference becomes a finding from difference_text, which carries a merge_command to
 * paste, or else a note from difference_note. A copy with no findings gets a single deletable line
 * with its notes folded in.
 */
#include "cli/conflict_copies.h"

#include "cli/errors.h"
#include "cli/folder.h"
#include "cli/output.h"
#include "storage/database.h"

#include <QRegularExpression>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace cli {

namespace {

using storage::Account_Difference;
using storage::Login_Step;
using storage::Presence;

// A word for the shell, quoted when it must be; an apostrophe is closed,
// double-quoted and opened again, so that the command holds no backslash,
// which the terminal's escaping would double.
std::string shell_word(const std::string& word)
{
    // Only words made wholly of these characters pass unquoted; the empty word fails the + and
    // comes out as ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(QString::fromStdString(word)).hasMatch())
        return word;
    std::string quoted = "'";
    // Example: it's becomes 'it'"'"'s', which a shell reads back as it's.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
    return quoted + "'";
}

std::string quoted_name(const std::string& user)
{
    // The trailing space lets callers append the rest of the sentence directly.
    return "the account \"" + user + "\" ";
}

} // namespace

std::pair<unsigned long long, unsigned long long> require_file(const std::string& path)
{
    struct stat st = {};
    // stat follows symbolic links, so the device and inode returned are those of the target;
    // comparing two pairs tells whether two names are one file.
    if (::stat(path.c_str(), &st) != 0)
        throw Failure(path + " does not exist");
    if (!S_ISREG(st.st_mode))
        throw Failure(path + " is not a file");
    return {st.st_dev, st.st_ino};
}

std::string merge_command(const std::string& folder, const std::string& user, const std::string& file,
                          const std::optional<std::string>& base, bool take_login)
{
    // The current folder "." is the default and is left out. Example: folder v, no base, user u1
    // and file "database (c).db" give: vaultwell-cli merge --folder v u1 'database (c).db'.
    return "vaultwell-cli merge" + (folder == "." ? std::string() : " --folder " + shell_word(folder)) +
           (base ? " --base " + shell_word(*base) : std::string()) + (take_login ? " --take-login" : "") +
           " " + shell_word(user) + " " + shell_word(file);
}

std::string difference_text(const Account_Difference& difference, const std::string& folder,
                            const std::string& path, const std::string& file,
                            const std::optional<std::string>& base)
{
    const std::string& user = difference.user;
    // An account that failed to compare is told here only; difference_note returns empty for it.
    if (!difference.error.empty())
        return quoted_name(user) + "cannot be compared (" + difference.error + ")";
    // Empty text tells judge to look for a note instead.
    if (!difference.holds_something())
        return {};
    if (difference.presence == Presence::only_there)
        return quoted_name(user) +
               "is only in it: made on the other machine, or deleted on this one. To keep it, copy it "
               "whole with: " +
               merge_command(folder, user, file, base) + " (it asks " + user +
               "'s password as the copy has it); to leave it out, delete the copy";
    std::vector<std::string> brings;
    if (difference.changed_slots > 0)
        brings.push_back("holds " + counted(difference.changed_slots, "slot", "slots") + " " + path +
                         " lacks");
    if (difference.login == Login_Step::take)
        brings.push_back("has a password, names, questions or answers changed only in it since the base");
    std::string line = quoted_name(user);
    if (!brings.empty())
        line += join(brings, " and ") + "; merge it with: " + merge_command(folder, user, file, base);
    // A differing login is told alongside any slots, and its command adds --take-login; with
    // brings empty the text starts with "has" to follow quoted_name.
    if (difference.login == Login_Step::differs)
        line +=
            std::string(brings.empty() ? "has" : "; it has") +
            " a password, names, questions or answers that differ from " + path +
            "'s, which a merge keeps; "
            "to take the copy's instead, run: " +
            merge_command(folder, user, file, base, true) + " (it asks " + user +
            "'s password as the copy has it). check names this until the two agree or the copy is deleted";
    return line;
}

std::string difference_note(const Account_Difference& difference, const std::string& path,
                            const std::string& file)
{
    const std::string account = quoted_name(difference.user);
    if (!difference.error.empty())
        return {};
    // deleted_there separates an account removed from the copy since the base from one never
    // there; both stay, since a merge never deletes.
    if (difference.presence == Presence::only_here)
        return difference.deleted_there
                   ? account + "was deleted in " + file + " since the base and is still in " + path +
                         ": a merge never deletes an account"
                   : account + "is only in " + path +
                         ", made on this machine or deleted on the other: a merge never deletes an account";
    if (difference.presence == Presence::only_there && difference.deleted_here)
        return account + "was deleted in " + path + " since the base and is in " + file +
               " as it was then: it stays deleted";
    return {};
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
    // The pattern is anchored at both ends: the name must start with database and end in .db, with
    // one of the three forms between.
    return forms.match(QString::fromStdString(name)).hasMatch();
}

namespace {

std::vector<std::string> copy_names(const std::string& folder)
{
    std::vector<std::string> names;
    // closedir is the deleter, so the directory is closed on every return; a folder that cannot be
    // opened yields no copies rather than an error.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get()))
        if (is_conflict_copy_name(entry->d_name))
            names.emplace_back(entry->d_name);
    // readdir order is unspecified; sorting gives the name order conflict_copy_verdicts promises.
    std::ranges::sort(names);
    return names;
}

// The findings and notes of one copy, compared with database.db as a merge
// of each account would compare it.
void judge(Copy_Verdict& verdict, const std::string& folder, const std::string& path,
           storage::Connection* base, const std::optional<std::string>& base_path)
{
    std::vector<Account_Difference> differences;
    try {
        // The copy is opened first; a failure here, or in compare_copy, reaches the outer catch
        // and is told as the copy being unreadable.
        storage::Connection copy(verdict.file, storage::Access::foreign);
        std::optional<storage::Connection> here;
        try {
            // Nested so that a failure of database.db itself is told as the copy not being
            // comparable, with error_text naming path.
            here.emplace(path, storage::Access::read_only);
        } catch (const storage::Error& e) {
            verdict.findings.push_back("it cannot be compared (" + error_text(e, path) + ")");
            return;
        }
        // base is null without --base, which makes the comparison two-way.
        differences = storage::compare_copy(*here, copy, base);
    } catch (const storage::Error& e) {
        // The finding's line names the copy already, unless another file failed.
        verdict.findings.push_back("it cannot be read (" +
                                   (e.path() == verdict.file ? e.reason() : std::string(e.what())) + ")");
        return;
    }
    // Each account gives at most one line: a finding when difference_text has something, otherwise
    // a note if there is one.
    for (const Account_Difference& difference : differences) {
        if (std::string line = difference_text(difference, folder, path, verdict.file, base_path);
            !line.empty())
            verdict.findings.push_back(std::move(line));
        else if (std::string note = difference_note(difference, path, verdict.file); !note.empty())
            verdict.notes.push_back(std::move(note));
    }
}

} // namespace

std::vector<Copy_Verdict> conflict_copy_verdicts(const std::string& folder,
                                                 const std::optional<std::string>& base)
{
    std::vector<Copy_Verdict> verdicts;
    const std::string path = database_path({folder, {}});
    std::optional<storage::Connection> ancestor;
    for (const std::string& name : copy_names(folder)) {
        // Inside the current folder the copy is named bare, as merge_command leaves out --folder
        // ".".
        Copy_Verdict verdict{folder == "." ? name : folder + "/" + name, {}, {}, {}};
        // A FIFO or device under the name is never opened; a symbolic link is not followed.
        struct stat st = {};
        // lstat does not follow links, so a symbolic link under a copy's name fails S_ISREG and is
        // reported without being opened; this finding names the file itself and gets no head.
        if (::lstat(verdict.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            verdict.findings.push_back(
                verdict.file + " has the name of a conflict copy but is not a regular file; it was not read");
            verdicts.push_back(std::move(verdict));
            continue;
        }
        // The base is opened once, and only when there is a copy to judge.
        if (base && !ancestor) {
            try {
                ancestor.emplace(*base, storage::Access::foreign);
            } catch (const storage::Error& e) {
                throw Failure(error_text(e, *base));
            }
        }
        const std::string head = verdict.file + " is a conflict copy left by a sync engine; ";
        judge(verdict, folder, path, ancestor ? &*ancestor : nullptr, base);
        // head is prefixed after judge, so judge's texts read as continuations of "is a conflict
        // copy ...; ".
        for (std::string& finding : verdict.findings)
            finding = head + finding;
        // With no findings the notes are folded into the one deletable line and cleared; otherwise
        // each note becomes its own line, prefixed with the file.
        if (verdict.findings.empty()) {
            verdict.deletable = head + "it holds nothing " + path + " lacks and can be deleted";
            for (const std::string& note : verdict.notes)
                verdict.deletable += "; " + note;
            verdict.notes.clear();
        } else {
            for (std::string& note : verdict.notes)
                note = verdict.file + ": " + note;
        }
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

} // namespace cli
