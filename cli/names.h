#pragma once

// Slots by id or by name, and the one walk over an account's slots; fields
// and their words are the vocabulary's.
#include "cli/vocabulary.h"
#include "storage/database.h"
#include "storage/slots.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cli {

// One slot of an account: its group, number (from 1), id and feature name.
struct Slot
{
    storage::Group group;
    int number;
    std::string id;   // "data_3"
    std::string name; // the feature name as stored; empty before it is read
    bool named() const { return !storage::counts_as_empty(name); }
};

// Every slot of user_name's groups in slot order, with its feature name.
std::vector<Slot> slots_of(storage::Connection& db, const std::string& user_name,
                           std::span<const storage::Group> groups = storage::all_groups);

// The slots whose feature name does not mark them empty.
std::vector<Slot> named_slots_of(storage::Connection& db, const std::string& user_name,
                                 std::span<const storage::Group> groups = storage::all_groups);

// The slot whose id is exactly text ("data_3"), without its name.
std::optional<Slot> slot_by_id(const std::string& text);

// The slot that text names: its id, else the feature name of one named slot,
// equal without regard to case. An unknown name, or one that several slots
// share (the message lists their ids), is a Usage_Error.
Slot resolve_slot(storage::Connection& db, const std::string& user_name, const std::string& text);

// "data_1 to data_48, payment_options_1 to …", for messages.
std::string slot_ranges();

} // namespace cli
