#pragma once

// The words of slots and fields, both ways: what show prints is what --field,
// --set, --prompt and completion take, and what import reads in a header.
#include "storage/slots.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// "password", "payment" or "address": the group's name in messages, on the
// command line and as the key of its list in JSON.
std::string group_name(storage::Group group);

// The group that text names exactly, if any.
std::optional<storage::Group> group_named(std::string_view text);

// A field of a group's slots. index counts from 0, the feature name first, as
// a slot's values are kept and saved; the stored row has val_no before them.
struct Field
{
    std::size_t index;
    std::string word;        // as the editor labels it: "reference-1"
    std::string_view column; // as stored: "ref_1"
};

// The group's fields in order.
std::vector<Field> fields_of(storage::Group group);

// The field's word: "feature-name", "reference-1", "pin-code", ...
std::string field_word(storage::Group group, std::size_t index);

// The field of the group stored in column, if any.
std::optional<Field> field_of_column(storage::Group group, std::string_view column);

// The header names import reads for the field, first preferred: a title names
// the slot in every group; the password slot's fields have the names other
// programs write in their CSV exports.
std::vector<std::string_view> import_names(storage::Group group, std::size_t index);

// The field that word names in the group, in any ASCII letter case: its word,
// an import name or its column name.
std::optional<Field> field_named(storage::Group group, std::string_view word);

// field_named, or a Usage_Error listing the group's words; slot_id, when
// known, names the slot in it.
Field resolve_field(storage::Group group, const std::string& word, const std::string& slot_id = {});

// Every word a field of the group may be named by, for completion: the
// fields' words, then the import names that differ from them.
std::vector<std::string> field_words(storage::Group group);

// A field its editor masks: never taken from the command line, printed only
// when asked for.
bool is_secret(storage::Group group, std::size_t index);

// What a slot shows, from its stored row (val_no first): one value per field.
// An empty slot shows only its feature name, as its editor opens it blank.
std::vector<std::string> shown_values(storage::Group group, const std::vector<std::string>& row);

// A slot in a line of output: data_5 "GitHub", the name escaped for a terminal.
std::string slot_label(const std::string& slot_id, const std::string& feature_name);

} // namespace cli
