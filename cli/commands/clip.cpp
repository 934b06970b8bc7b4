// clip: one field of a slot on the session's clipboard for a while, then cleared.
#include "cli/clip.h"
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/status.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <QCoreApplication>
#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace cli {

namespace {

// Overwritten before the memory is given back.
struct Wiped_Value
{
    std::string text;
    ~Wiped_Value() { std::fill(text.begin(), text.end(), '\0'); }
};

// Set by vaultwell-cli-clip before the command runs.
std::optional<clip::Session_Clipboard> session;

// clip needs the toolkit's GUI library and the Wayland client, which take
// longer to load than most commands take to run; they load in a program of
// their own, run in this one's place with the same command line: beside this
// one in the build, in the library folder once installed.
int run_clipboard_program()
{
    const QString here = QCoreApplication::applicationDirPath();
    std::vector<std::string> words;
    for (const QString& word : QCoreApplication::arguments())
        words.push_back(word.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (const QString& path : {here + "/vaultwell-cli-clip", here + "/" + VAULTWELL_CLIP_PROGRAM}) {
        const std::string file = path.toStdString();
        if (::access(file.c_str(), X_OK) == 0)
            ::execv(file.c_str(), argv.data());
    }
    throw Failure("the clipboard program vaultwell-cli-clip is missing beside vaultwell-cli");
}

// Puts one field of a slot (by id or name; the field by its word) on the
// clipboard for timeout_seconds, then clears it. An unknown field of a slot
// given by id, and a session without a clipboard, are found before the
// password is asked. By default it returns once a process of its own holds
// the value (see clip::hold_in_background); with wait it holds the value
// itself (see clip::hold) and, ended by a signal, clears the clipboard and
// then ends as the signal does.
int clip_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text,
              const std::string& field_word, int timeout_seconds, bool wait)
{
    // A slot given by its id has its field checked before the password is asked.
    if (const auto by_id = slot_by_id(slot_text))
        resolve_field(by_id->group, field_word, by_id->id);
    session->require();

    Wiped_Value value;
    std::string what;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        const Slot slot = resolve_slot(db, user_name, slot_text);
        const Field field = resolve_field(slot.group, field_word, slot.id);
        what = "the " + field.word + " of " + slot.id;
        const auto row = storage::slot_row(db, user_name, slot.group, slot.id);
        if (!row)
            throw Failure(user_name + " has no row " + slot.id + "; vaultwell-cli check says more");
        value.text = shown_values(slot.group, *row)[field.index];
    });
    if (value.text.empty())
        throw Failure(what + " is empty; the clipboard is left as it is");

    const std::string seconds =
        std::to_string(timeout_seconds) + (timeout_seconds == 1 ? " second" : " seconds");
    if (!wait) {
        session->hold_in_background(value.text, std::chrono::seconds(timeout_seconds));
        std::cout << "copied " << what << " to the clipboard; it is cleared in " << seconds << std::endl;
        return status::done;
    }
    const clip::Outcome outcome = session->hold(value.text, std::chrono::seconds(timeout_seconds), [&] {
        std::cout << "copied " << what << " to the clipboard; it is cleared in " << seconds
                  << ", or at once with Ctrl-C" << std::endl;
    });
    if (outcome.kind == clip::Outcome::taken) {
        std::cout << "another program took the clipboard; it is left as it is" << std::endl;
        return status::done;
    }
    std::cout << "cleared the clipboard" << std::endl;
    if (outcome.kind == clip::Outcome::interrupted && outcome.signal_number != 0) {
        std::fill(value.text.begin(), value.text.end(), '\0');
        std::signal(outcome.signal_number, SIG_DFL);
        std::raise(outcome.signal_number);
    }
    return status::done;
}

} // namespace

void clip::use_session_clipboard(const Session_Clipboard& clipboard)
{
    session = clipboard;
}

Command clip_command()
{
    return {"clip",
            "put one field of a slot on the clipboard for a while",
            "Asks USER's password and puts one field of SLOT on the session's clipboard (Wayland or X11), "
            "marked as a secret so that clipboard managers keep no history of it, and returns at once: a "
            "process of its own holds the value and clears the clipboard after the timeout, leaving it as it "
            "is when another program took it meanwhile. With --wait it stays until then, and Ctrl-C clears "
            "at once. Prints no value. Reads only.",
            {user_argument(), slot_argument()},
            {{"field", "The field to copy, by its word (default: password).", Kind::field, "FIELD"},
             {"timeout", "Seconds until the clipboard is cleared, 1 to 3600 (default: 10).", Kind::number,
              "SECONDS"},
             {"wait", "Stay until the clipboard is cleared; Ctrl-C clears it at once."}},
            Needs::account,
            [](const Invocation& call) {
                if (!session)
                    return run_clipboard_program();
                return clip_slot(call.folder(), call.value(0), call.value(1),
                                 call.option("field").value_or("password"),
                                 whole_number(call, "timeout", 10, 1, 3600), call.flag("wait"));
            },
            true};
}

} // namespace cli
