/*
 * Swaps a standard stream's buffer for a string buffer on construction, and puts the previous
 * buffer back on destruction.
 */
#include "tests/support/streams.h"

#include <iostream>

namespace test_support {

Captured_Stream::Captured_Stream(std::ostream& stream)
    : stream_(stream), previous_(stream.rdbuf(out_.rdbuf()))
{}

Captured_Stream::~Captured_Stream()
{
    stream_.rdbuf(previous_);
}

Captured_Output::Captured_Output() : Captured_Stream(std::cout) {}

Captured_Errors::Captured_Errors() : Captured_Stream(std::cerr) {}

} // namespace test_support
