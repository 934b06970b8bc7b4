/*
 * Formats values and slot lists for the commands' output. as_read chooses how a stored value is
 * shown to a person: as typed, as indented lines, or shell-quoted when some character would not
 * read as typed. as_data uses as_read only when standard output is a terminal. print_json writes a
 * whole QJsonObject indented, and print_slots builds either one such document or tab-separated
 * lines. counted and join are small text helpers that other code uses for messages.
 */
#include "cli/output.h"

#include "cli/entries.h"
#include "cli/names.h"
#include "core/printable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <iostream>
#include <string_view>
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

std::string as_read(const std::string& value, std::size_t indent)
{
    // A value that reads as typed is returned unchanged, so only values that need a different form
    // go on to the checks below.
    if (core::reads_as_typed(value))
        return value;
    // A value that ends in a line end is quoted whole rather than split, because split lines would
    // leave its final line end invisible.
    if (value.ends_with('\n'))
        return core::quoted(value);
    std::vector<std::string_view> lines;
    const std::string_view text(value);
    // Splits at each LF, and the last piece runs to the end of the text; "a\nb" gives "a" and "b",
    // and "a\n\nb" gives "a", "" and "b".
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // When no LF is left, end is npos, and a substring of length npos runs to the end of the
        // text.
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // A blank at the start of a later line shows after the indent.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!core::reads_as_typed(lines[i], i > 0))
            return core::quoted(value);
    std::string out(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i)
        out.append("\n").append(lines[i].empty() ? 0 : indent, ' ').append(lines[i]);
    return out;
}

std::string as_data(const std::string& value)
{
    // The choice rests only on isatty: a pipe or a file gets the bytes exactly as stored.
    return isatty(STDOUT_FILENO) ? as_read(value, 0) : value;
}

std::string counted(std::size_t count, const std::string& one, const std::string& many)
{
    // Only a count of exactly 1 takes the singular, so 0 gives "0 problems".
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
        out += slot.id + '\t' + group_name(slot.group) + '\t' + core::as_typed(slot.name) + '\n';
    // The whole listing is built first and written with one flush.
    std::cout << out << std::flush;
}

} // namespace cli
