// vaultwell-cli account: sign-up, recovery, a change of password and deletion
// from the shell, with the windows' checks, in their order and words, and the
// same storage writes.
#include "cli/command_table.h"

#include "cli/account.h"
#include "cli/entries.h"
#include "cli/output.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/account_rules.h"
#include "core/printable.h"
#include "storage/accounts.h"
#include "storage/database.h"

#include <QJsonObject>
#include <algorithm>
#include <iostream>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace cli {

namespace {

using core::account_rules::Sign_Up_Form;

// The options each action takes beside the common ones and --json.
struct Action
{
    // The action's word as typed first on the command line; run_account finds the action by
    // comparing this to call.values[0].
    QString name;
    // Options of own_options that this action accepts. check_usage refuses the others, and for
    // create without a terminal it requires every one of them.
    QStringList options;
};

// Built once, on the first call. run_account searches it by name, so each name must appear only
// once.
const std::vector<Action>& actions()
{
    static const std::vector<Action> all{
        {"create", {"first-name", "last-name", "question-1", "question-2"}},
        {"reset", {}},
        {"passwd", {}},
        {"delete", {"yes"}},
    };
    return all;
}

// Every action-specific option across all actions. Only options listed here are refused when given
// to the wrong action, so an option added to an Action must be added here too.
const QStringList own_options{"first-name", "last-name", "question-1", "question-2", "yes"};

// Command-line mistakes, found before any password is read.
void check_usage(const Invocation& call, const Action& action)
{
    // For example, "account reset --yes": yes is listed here, its flag is set, and reset accepts
    // nothing, so this is a Usage_Error before any prompt.
    for (const QString& option : own_options)
        if (call.flag(option) && !action.options.contains(option))
            throw Usage_Error("--" + option.toStdString() + " is not an option of account " +
                              action.name.toStdString() + "; see vaultwell-cli account --help");
    // Computed once and used by both the create and the delete checks that follow.
    const bool terminal = isatty(STDIN_FILENO) == 1;
    // Without a terminal, value_of would read the names and questions from standard input, where
    // the secrets also come from. For example, with only --first-name given, the message lists
    // --last-name, --question-1 and --question-2.
    if (action.name == "create" && !terminal) {
        QStringList missing;
        for (const QString& option : action.options)
            if (!call.flag(option))
                missing << "--" + option;
        if (!missing.isEmpty())
            throw Usage_Error("account create asks for " + missing.join(", ").toStdString() +
                              " on a terminal; standard input is not one, so give them as options");
    }
    // The name is typed on standard input: a password read from there leaves nothing to type it on.
    if (action.name == "delete" && !call.flag("yes") && !terminal && !standard_input_is_free())
        throw Usage_Error("account delete reads the password from standard input and so cannot ask to type "
                          "the account's name there; give --yes, or the password by --password-file or "
                          "--password-fd");
}

// Turns a rule's refusal text into a Failure, which stops the action with that message as the
// window's words. An empty optional means the check passed.
void refuse(const std::optional<std::string>& refusal)
{
    if (refusal)
        throw Failure(*refusal);
}

// A value that is no secret: its option, else asked on the terminal with echo.
std::string value_of(const Invocation& call, const QString& option, const std::string& prompt)
{
    // A given option wins even on a terminal. The prompt goes to standard error, so standard
    // output carries only report's line or JSON document.
    if (const auto given = call.option(option))
        return *given;
    std::cerr << prompt << std::flush;
    // An empty optional, which is no line at all, is a Failure rather than an empty value.
    auto line = read_line(STDIN_FILENO, option.toStdString(), "the terminal");
    if (!line)
        throw Failure("nothing was typed for --" + option.toStdString());
    return std::move(*line);
}

// A new password: asked twice on a terminal, given once by a file or a descriptor.
std::pair<std::string, std::string> new_password(const std::string& prompt, const std::string& what)
{
    // Without typing, retyped is a copy of password, so a file or descriptor is read for one line
    // here, as the help's order of secrets expects.
    std::string password = next_secret(prompt, what);
    std::string retyped = secrets_are_typed() ? next_secret("The same again: ", what) : password;
    return {std::move(password), std::move(retyped)};
}

// create passes extra fields in document. The "account" and "done" keys are inserted last, so they
// replace any same-named keys passed in.
void report(const Invocation& call, const std::string& user, const std::string& done,
            QJsonObject document = {})
{
    if (call.flag("json")) {
        document.insert("account", json_text(user));
        document.insert("done", json_text(done));
        print_json(document);
    } else {
        std::cout << "account " << core::printable(user) << ": " << done << '\n';
    }
}

// Runs work on the folder's database.db, each storage error one Failure.
template <class Work> void on_database(const Invocation& call, const std::string& user, Work work)
{
    // The folder and database are checked before any prompt, so a missing file fails before
    // anything is typed.
    const Vault_Folder folder = call.folder();
    require_database(folder);
    const std::string path = database_path(folder);
    // Only storage::Error is turned into a Failure here. A Failure or Usage_Error thrown by work
    // passes through unchanged.
    try {
        storage::Connection db(path, storage::Access::read_write);
        // Runs before work, so an unexpected schema object is refused before anything is typed.
        refuse_foreign_objects(db, path, user);
        work(db);
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, path) + "; nothing was changed");
    }
}

int create(const Invocation& call, const std::string& user)
{
    // form holds what was typed. stored is declared outside the lambda so that report, which runs
    // only if the whole block succeeded, can show the stored values.
    Sign_Up_Form form;
    form.user_name = user;
    Sign_Up_Form stored;
    on_database(call, user, [&](storage::Connection& db) {
        // The names are asked inside the database block, so a missing or foreign-object database
        // is refused before they are typed.
        form.first_name = value_of(call, "first-name", "First name: ");
        form.last_name = value_of(call, "last-name", "Last name: ");
        // Read before any check, as the window reads it on every press.
        const bool available = !storage::is_listed(db, user);
        // A taken or refused name stops create before any password is asked.
        refuse(core::account_rules::names_refusal(form, available));
        std::tie(form.password, form.retyped) = new_password("Password for " + user + ": ", "password");
        refuse(core::account_rules::password_refusal(form));
        form.question_1 = value_of(call, "question-1", "Security question 1: ");
        form.answer_1 = next_secret("Answer 1: ", "answer 1");
        form.question_2 = value_of(call, "question-2", "Security question 2: ");
        form.answer_2 = next_secret("Answer 2: ", "answer 2");
        refuse(core::account_rules::questions_refusal(form));
        // Per the option help, the stored form capitalises only the first letter of each name and
        // adds "?" to a question that lacks one; all later steps use stored.
        stored = core::account_rules::as_stored(form);
        // The immediate lock is taken only after every prompt, so the write lock is never held
        // while someone types.
        storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
        storage::register_typed_account(db, {stored.user_name, stored.password, stored.first_name,
                                             stored.last_name, stored.question_1, stored.answer_1,
                                             stored.question_2, stored.answer_2});
        transaction.commit();
    });
    // Prints the stored names and questions, not the typed ones, so the user sees what was
    // actually saved.
    report(call, user, "created",
           {{"first_name", json_text(stored.first_name)},
            {"last_name", json_text(stored.last_name)},
            {"question_1", json_text(stored.question_1)},
            {"question_2", json_text(stored.question_2)}});
    return status::done;
}

// The rule a new password is held to: sign-up's for a change of password,
// recovery's for a reset, each with its window's messages.
enum class New_Password_Rule
{
    // Change of password: checked by password_refusal on a Sign_Up_Form that holds only the two
    // passwords.
    sign_up,
    // Reset: checked by new_password_refusal with the recovery window's messages.
    recovery
};

// Asks the new password twice, refuses it by its rule, and stores it: the
// last step of reset and of passwd alike.
void store_new_password(storage::Connection& db, const std::string& user, New_Password_Rule rule)
{
    // Asked before any check, so both rules see the retyped copy, which equals password when
    // secrets come from a file or descriptor.
    const auto [password, retyped] = new_password("New password for " + user + ": ", "new password");
    if (rule == New_Password_Rule::sign_up) {
        Sign_Up_Form form;
        form.password = password;
        form.retyped = retyped;
        refuse(core::account_rules::password_refusal(form));
    } else {
        refuse(core::account_rules::new_password_refusal(password, retyped));
    }
    // Every refusal comes before the lock, so a refused password leaves the database untouched and
    // unlocked.
    storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
    storage::reset_password(db, user, password);
    transaction.commit();
}

int reset(const Invocation& call, const std::string& user)
{
    on_database(call, user, [&](storage::Connection& db) {
        // Kept word for word, as the header says the windows' words are kept.
        if (!storage::is_listed(db, user))
            throw Failure("The entered Username does not exists please try again");
        // An account without stored questions still gets both prompts, with empty question text,
        // rather than failing here.
        const auto questions = storage::security_questions(db, user).value_or(storage::Questions{});
        const std::string answer_1 = next_secret(
            "Security question 1: " + core::printable(questions.question_1) + "\nAnswer 1: ", "answer 1");
        const std::string answer_2 = next_secret(
            "Security question 2: " + core::printable(questions.question_2) + "\nAnswer 2: ", "answer 2");
        // Empty answers are refused before anything is compared with the database, matching the
        // window's order of checks.
        refuse(core::account_rules::missing_answers_refusal(answer_1, answer_2));
        // Each answer is matched separately, so wrong_answers_refusal can choose its message by
        // which of the two is wrong.
        const storage::Answer_Matches matches = storage::answer_matches(db, user, answer_1, answer_2);
        refuse(core::account_rules::wrong_answers_refusal(matches.answer_1, matches.answer_2));
        store_new_password(db, user, New_Password_Rule::recovery);
    });
    report(call, user, "password changed");
    return status::done;
}

int passwd(const Invocation& call, const std::string& user)
{
    // The current password is read before the database is opened. with_account_password receives
    // it together with read_write access, and the new password is asked only inside its callback.
    const Vault_Folder folder = call.folder();
    require_database(folder);
    const std::string current = next_secret("Password for " + user + ": ", "password");
    with_account_password(folder, user, current, storage::Access::read_write, [&](storage::Connection& db) {
        store_new_password(db, user, New_Password_Rule::sign_up);
    });
    report(call, user, "password changed");
    return status::done;
}

int delete_account(const Invocation& call, const std::string& user)
{
    on_database(call, user, [&](storage::Connection& db) {
        if (!storage::is_listed(db, user))
            throw Failure("no account is named " + user);
        // Asked once: the typed name below is the second confirmation.
        const std::string password = next_secret("Password for " + user + ": ", "password");
        // The password is passed as both the typed and the retyped value because it is asked only
        // once; the typed name below is the second confirmation.
        const auto stored = storage::stored_password(db, user);
        refuse(core::account_rules::deletion_refusal(password, password,
                                                     storage::is_stored_password(stored, password)));
        // The prompt is shown only on a terminal, but the name is read from standard input either
        // way, so a piped line can confirm. check_usage has already refused this case when the
        // password uses up standard input.
        if (!call.flag("yes")) {
            if (isatty(STDIN_FILENO))
                std::cerr << "Type " << core::printable(user)
                          << " to delete the account and every slot of it for good: " << std::flush;
            const auto typed = read_line(STDIN_FILENO, "confirmation", "standard input");
            // An empty optional never equals user, so end of input also stops the deletion.
            if (typed != user)
                throw Failure("the name typed is not " + user + "; nothing was deleted");
        }
        storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
        storage::delete_account(db, user);
        transaction.commit();
    });
    report(call, user, "deleted");
    return status::done;
}

int run_account(const Invocation& call)
{
    // values[0] is ACTION and value(1) is USER, in the order of the Command's arguments.
    const QString name = call.values[0];
    const auto action = std::ranges::find(actions(), name, &Action::name);
    if (action == actions().end())
        throw Usage_Error("unknown account action " + name.toStdString() +
                          "; use create, reset, passwd or delete");
    // Runs before any file is opened or any secret is read, so a command-line mistake costs no
    // typing.
    check_usage(call, *action);
    const std::string user = call.value(1);
    if (name == "create")
        return create(call, user);
    if (name == "reset")
        return reset(call, user);
    if (name == "passwd")
        return passwd(call, user);
    // Since find succeeded and the other three names returned above, only delete is left.
    return delete_account(call, user);
}

} // namespace

// Needs::account and the argument order (ACTION, then USER) must match the indexes run_account
// reads.
Command account_command()
{
    return {
        "account",
        "create, recover, change the password of or delete the account USER",
        "Works on the account USER as the program's windows do, with their checks in their order and "
        "their messages, one line each (exit 1).\n"
        "create: signs up as the sign-up window does: first and last name, password, two security "
        "questions and their answers. The names and questions come from --first-name, --last-name, "
        "--question-1 and --question-2, or are asked on the terminal; the password is asked twice and "
        "the answers once, without echo. The account's vault starts with every slot empty.\n"
        "reset: recovers a forgotten password as the recovery window does: shows the two security "
        "questions, asks both answers and, when both are right, a new password twice.\n"
        "passwd: asks the current password, then the new one twice; the new one is held to sign-up's "
        "rules, with its messages.\n"
        "delete: asks the password and then to type the account's name, and deletes the account and its "
        "three vault tables for good; --yes skips the typed name.\n"
        "Secrets (passwords and answers) never come from an argument: from a terminal they are asked "
        "without echo; --password-file, --password-fd or standard input that is not a terminal give them "
        "one line each, in the order asked (create: password, answer 1, answer 2; reset: answer 1, "
        "answer 2, new password; passwd: current password, new password; delete: password), each once.",
        {{"ACTION",
          "create, reset, passwd or delete.",
          Kind::choice,
          {"create", "reset", "passwd", "delete"}},
         {"USER", "The account: a new user name for create.", Kind::user}},
        {{"first-name", "create: the first name, stored with a capital first letter only.", Kind::text,
          "NAME"},
         {"last-name", "create: the last name, stored with a capital first letter only.", Kind::text, "NAME"},
         {"question-1", "create: security question 1; a \"?\" is added when it has none.", Kind::text,
          "TEXT"},
         {"question-2", "create: security question 2; a \"?\" is added when it has none.", Kind::text,
          "TEXT"},
         {"yes", "delete: do not ask to type the account's name."},
         json_option()},
        Needs::account,
        run_account};
}

} // namespace cli
