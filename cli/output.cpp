#include "cli/output.h"

#include "cli/entries.h"
#include "cli/names.h"
#include "core/printable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <iostream>
#include <unistd.h>

namespace cli {

void print_json(const QJsonObject& document)
{
    std::cout << QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString() << std::flush;
}

QString json_text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string as_data(const std::string& value)
{
    return isatty(STDOUT_FILENO) ? core::printable(value) : value;
}

std::string counted(std::size_t count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string join(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? separator : std::string()) + items[i];
    return text;
}

void print_slots(const std::string& user_name, const std::vector<Slot>& members, bool json)
{
    if (json) {
        QJsonArray list;
        for (const Slot& slot : members)
            list.append(QJsonObject{{"slot", json_text(slot.id)},
                                    {"group", json_text(group_name(slot.group))},
                                    {"name", json_text(slot.name)}});
        print_json({{"user", json_text(user_name)}, {"slots", list}});
        return;
    }
    std::string out;
    for (const Slot& slot : members)
        out += slot.id + '\t' + group_name(slot.group) + '\t' + core::printable(slot.name) + '\n';
    std::cout << out << std::flush;
}

} // namespace cli
