#include "cli/command_table.h"

#include "cli/entries.h"

#include <QRegularExpression>

namespace cli {

std::vector<Option> common_options(Needs needs)
{
    std::vector<Option> options;
    if (needs == Needs::nothing)
        return options;
    options.push_back(
        {"folder",
         "The folder that holds database.db (default: VAULTWELL_HOME, else the current folder when "
         "it holds database.db, else the launcher's folder ~/.local/share/vaultwell).",
         Kind::folder, "DIR"});
    if (needs == Needs::account) {
        options.push_back({"password-file",
                           "Read the account password from the first line of FILE, which must be the owner's "
                           "alone (mode 600).",
                           Kind::file, "FILE"});
        options.push_back({"password-fd", "Read the account password as one line of the open descriptor N.",
                           Kind::number, "N"});
    }
    return options;
}

Option json_option()
{
    return {"json", "Write one JSON document instead of text (its keys: man vaultwell-cli)."};
}

int whole_number(const Invocation& call, const QString& name, int fallback, int low, int high)
{
    if (!call.parser.isSet(name))
        return fallback;
    const QString text = call.parser.value(name);
    static const QRegularExpression digits("^[0-9]+$");
    bool ok = text.size() <= 9 && digits.match(text).hasMatch();
    const int number = ok ? text.toInt(&ok) : 0;
    if (!ok || number < low || number > high)
        throw Usage_Error("--" + name.toStdString() + " takes a whole number from " + std::to_string(low) +
                          " to " + std::to_string(high) + ", not " + text.toStdString());
    return number;
}

} // namespace cli
