#pragma once

#include "storage/slots.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace storage {
class Error;
}

namespace cli {

// How the tool shows a storage error, wherever it is shown: "PATH: reason",
// the file the error names or else path, which the error concerns.
std::string error_text(const storage::Error& error, const std::string& path = {});

// A failure the command reports as its one line on standard error.
class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A mistake in the command line, reported with status 2.
class Usage_Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The contents of one slot: the values of every column after val_no, in
// column order, the feature name first.
struct Entry
{
    storage::Group group;
    std::vector<std::string> values;
};

// "password", "payment" or "address": the group's name in messages and the
// key of its list in JSON.
std::string group_name(storage::Group group);

enum class Format
{
    csv,
    json
};

// The CSV columns export writes, and which slot column each takes.
inline constexpr std::string_view csv_header = "Title,Username,Password,URL,Notes";

// Password slots as CSV: the header, then one record per entry; other groups
// are left out.
std::string write_csv(const std::vector<Entry>& entries);

// Every entry as JSON, its values under the column names of its group.
std::string write_json(const std::vector<Entry>& entries);

// The entries of a CSV file whose first record names its columns; throws
// Failure saying what is wrong with the file.
std::vector<Entry> read_csv(std::string_view bytes);

// The entries of a file written by write_json; throws Failure.
std::vector<Entry> read_json(std::string_view bytes);

std::vector<Entry> read_entries(std::string_view bytes, Format format);

} // namespace cli
