#pragma once

// How the commands write: text for people, one JSON document for programs,
// and data for scripts exactly as stored.
#include <QJsonObject>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace cli {

struct Slot;

// One JSON document on standard output, indented, with a line end.
void print_json(const QJsonObject& document);

// Text as a JSON string; bytes that are not UTF-8 become U+FFFD.
QString json_text(const std::string& text);

// Slots as list and search print them: a line each (id, group, feature name,
// separated by tabs), or one JSON document.
void print_slots(const std::string& user_name, const std::vector<Slot>& members, bool json);

// A value as a person reads it: as typed (core::as_typed); or, when the only
// characters that would not read as typed are line ends inside it, its lines
// one under the other, each after the first indented by indent blanks, so
// that a note reads as it was written; else in the shell's $'...' quoting.
std::string as_read(const std::string& value, std::size_t indent);

// A value for a script: exactly as stored when standard output is not a
// terminal (a pipe or a file), else as_read() with no indent.
std::string as_data(const std::string& value);

// "1 problem", "2 problems".
std::string counted(std::size_t count, const std::string& one, const std::string& many);

// The items separated by separator.
std::string join(const std::vector<std::string>& items, const std::string& separator = ", ");

} // namespace cli
