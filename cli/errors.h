#pragma once

#include <stdexcept>

namespace cli {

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
