#pragma once

#include "storage/private_file.h"

#include <cstddef>
#include <functional>
#include <string>

namespace cli {

// Makes the file at destination, readable and writable by its owner only:
// fill writes it through the descriptor of a storage::Private_File, and it
// takes the name destination only when fill returns, so a failure leaves
// nothing at destination. An existing destination is replaced only when force
// is set; otherwise Failure is thrown and it stays as it was.
void write_private_file(const std::string& destination, bool force,
                        const std::function<void(storage::Private_File& file)>& fill);

// Throws Failure when destination exists and force is not set, so that a
// command can refuse before it does its work.
void refuse_existing(const std::string& destination, bool force);

// Throws Failure when destination is the database file itself: replacing it
// with a copy of itself would cut off a running program, whose writes would
// then go to the file that was replaced.
void refuse_database(const std::string& destination, const std::string& database);

// The most an import file may hold: the 57 slots of an account fill a few
// megabytes at most, and a file far beyond that is refused before it is parsed.
inline constexpr std::size_t max_import_bytes = std::size_t{64} << 20;

// The whole file as bytes ("-": standard input); Failure when it cannot be read or holds more than
// max_import_bytes.
std::string read_file(const std::string& path);

} // namespace cli
