#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// The three slot groups of an account, each kept in a vault table of its own.
enum class Group
{
    password,
    payment,
    address
};

inline constexpr std::array all_groups{Group::password, Group::payment, Group::address};

struct Group_Shape
{
    std::string_view table_suffix;         // "_password"
    std::string_view template_table;       // "copy_password"
    std::string_view slot_prefix;          // "data_"
    int slot_count;                        // 48
    std::vector<std::string_view> columns; // in stored order, val_no and fe_name first
    std::vector<std::string_view> types;   // declared types, same order
};

const Group_Shape& shape(Group group);

// "data_7" for the seventh password slot.
std::string slot_id(Group group, int number);

// The name of the vault table of one account and group: "ada_password".
std::string vault_table_name(std::string_view user_name, Group group);

// The same name as a quoted identifier, as every statement writes it.
std::string vault_table(std::string_view user_name, Group group);

// The feature name that marks a slot holding nothing yet.
inline constexpr std::string_view empty_marker = "empty";

// A slot counts as empty when its feature name starts with the marker.
bool counts_as_empty(std::string_view feature_name);

// What an editor shows of a slot, from its stored row (val_no first, NULL read
// as the empty text): one value per column after val_no. A slot that counts
// as empty shows only its feature name, as its editor opens it blank.
std::vector<std::string> slot_as_shown(Group group, const std::vector<std::string>& row);

// What an editor's Clear leaves in its fields, and its Save then stores: the
// marker as the feature name and every other field empty.
std::vector<std::string> cleared_values(Group group);

} // namespace storage
