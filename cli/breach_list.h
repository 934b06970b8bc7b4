#pragma once

#include "storage/descriptor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace cli {

// An offline copy of the public list of breached passwords in its "ordered by
// hash" form: one SHA1HEX:COUNT line per password, 40 hexadecimal digits,
// sorted, each line ending in LF or CRLF (the last may end in nothing). The
// published list is upper-case; one turned to lower case (and sorted with
// LC_ALL=C sort) is read as the same list, but every line must then be in the
// case of the first line with a letter. A lookup is a binary search over byte offsets that reads only the
// few lines it meets, so neither its time nor its memory grows with the size
// of the file beyond the logarithm.
//
// The file is made by others and may be anything, so every line read is
// checked: the first and the last line when the file is opened, and in each
// search every line met must have the form and lie strictly between the
// lines met before it that bound the search. A line out of form or out of
// order throws Failure; its position is never told, since where a search
// looked says what it looked for.
class Breach_List
{
public:
    // Opens a regular file and checks its first and last lines; throws Failure.
    explicit Breach_List(const std::string& path);
    ~Breach_List();
    Breach_List(const Breach_List&) = delete;
    Breach_List& operator=(const Breach_List&) = delete;

    // How often the password whose SHA-1 is sha1_hex (40 upper-case
    // hexadecimal digits) was seen; 0 when the list does not hold it.
    std::uint64_t times_seen(std::string_view sha1_hex) const;

private:
    struct Line
    {
        off_t start = 0;
        off_t end = 0; // where the next line starts
        std::string hash;
        std::uint64_t count = 0;
    };
    std::string read_at(off_t position, std::size_t length) const;
    Line line_at(off_t start) const;
    off_t line_start_from(off_t position) const;
    [[noreturn]] void refuse(const std::string& why) const;

    enum class Letters
    {
        unknown,
        upper,
        lower,
    };

    std::string path_;
    storage::Descriptor fd_;
    // The letter case of the list, found on the first line read with a letter.
    mutable Letters letters_ = Letters::unknown;
    off_t size_ = 0;
    Line first_;
    Line last_;
};

} // namespace cli
