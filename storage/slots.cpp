/*
 * Describes the three slot groups in one place: each group's vault-table suffix, template table,
 * slot-id prefix, slot count, and column names with declared types. From that description it
 * derives slot ids, table names, what an editor shows and what a Clear stores. shape() is the
 * single source, and every other function here reads its columns or prefixes, so editing a column
 * list changes what all of them produce.
 */
#include "storage/slots.h"

#include "storage/database.h"

#include <algorithm>

namespace storage {

const Group_Shape& shape(Group group)
{
    // Function-local statics are built once on first call and live until exit, so the returned
    // references stay valid; columns and types must keep the same length and stored order.
    static const Group_Shape password{"_password",
                                      "copy_password",
                                      "data_",
                                      48,
                                      {"val_no", "fe_name", "username", "password", "ref_1", "ref_2"},
                                      {"text", "text", "text", "text", "text", "text"}};
    static const Group_Shape payment{
        "_payment",
        "copy_payment",
        "payment_options_",
        5,
        {"val_no", "fe_name", "card_number", "name_on_card", "expiry_date", "username", "password"},
        {"text", "text", "integer", "text", "text", "text", "text"}};
    static const Group_Shape address{
        "_address",
        "copy_address",
        "address_box_",
        4,
        {"val_no", "fe_name", "line_1", "line_2", "city", "district", "state", "pin_code"},
        {"text", "text", "text", "text", "text", "text", "text", "integer"}};
    switch (group) {
    case Group::password:
        return password;
    case Group::payment:
        return payment;
    case Group::address:
        // The address case breaks out so that every path returns; a Group value outside the listed
        // enumerators also gets the address shape.
        break;
    }
    return address;
}

std::string slot_id(Group group, int number)
{
    // Payment slot 7 gives "payment_options_7"; number is not checked against slot_count.
    return std::string(shape(group).slot_prefix) + std::to_string(number);
}

std::string vault_table_name(std::string_view user_name, Group group)
{
    return std::string(user_name) + std::string(shape(group).table_suffix);
}

std::string vault_table(std::string_view user_name, Group group)
{
    return quoted(vault_table_name(user_name, group));
}

bool counts_as_empty(std::string_view feature_name)
{
    return feature_name.starts_with(empty_marker);
}

std::vector<std::string> slot_as_shown(Group group, const std::vector<std::string>& row)
{
    // One value per column after val_no, so five for password; a shorter row leaves the rest
    // empty, and any extra row entries are ignored.
    std::vector<std::string> values(shape(group).columns.size() - 1);
    for (std::size_t i = 0; i < values.size() && i + 1 < row.size(); ++i)
        values[i] = row[i + 1];
    // Example: the password row "data_3", "emptyX", "u", "p", "r", "s" shows as "emptyX" followed
    // by four blanks.
    if (counts_as_empty(values.front()))
        std::fill(values.begin() + 1, values.end(), std::string());
    return values;
}

std::vector<std::string> cleared_values(Group group)
{
    // The marker first, then blanks: every group has at least one value column.
    std::vector<std::string> values{std::string(empty_marker)};
    // For address this gives seven values: the marker, then six empty strings.
    values.resize(shape(group).columns.size() - 1);
    return values;
}

} // namespace storage
