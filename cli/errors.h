#pragma once

#include "storage/database.h"

#include <stdexcept>
#include <string>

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

} // namespace cli
