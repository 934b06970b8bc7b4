#include "cli/breach_list.h"

#include "cli/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr std::size_t hash_length = 40;
// Enough for any count a 64-bit number holds.
constexpr std::size_t max_count_digits = 19;
// The longest line the form allows: hash, colon, count, CR, LF.
constexpr std::size_t max_line = hash_length + 1 + max_count_digits + 2;

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool upper_hex(char c)
{
    return c >= 'A' && c <= 'F';
}

bool lower_hex(char c)
{
    return c >= 'a' && c <= 'f';
}

} // namespace

Breach_List::Breach_List(const std::string& path) : path_(path)
{
    // Not blocking on a FIFO that nobody writes; refused below as not a regular file.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd_)
        throw Failure(path + " cannot be opened: " + std::strerror(errno));
    struct stat st = {};
    if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Failure(path + " is not a regular file");
    size_ = st.st_size;
    if (size_ == 0)
        throw Failure(path + " is empty; it is not a list of breached passwords");
    first_ = line_at(0);
    // The last line starts after the last line end but the one that ends the file.
    const off_t from = size_ > static_cast<off_t>(max_line) ? size_ - static_cast<off_t>(max_line) : 0;
    std::string tail = read_at(from, static_cast<std::size_t>(size_ - from));
    if (tail.ends_with('\n'))
        tail.pop_back();
    const auto newline = tail.rfind('\n');
    if (newline == std::string::npos && from > 0)
        refuse("a line is not in the form SHA1HEX:COUNT");
    last_ = line_at(newline == std::string::npos ? 0 : from + static_cast<off_t>(newline) + 1);
    if (last_.start > first_.start && !(first_.hash < last_.hash))
        refuse("its lines are not sorted by hash");
}

Breach_List::~Breach_List() = default;

void Breach_List::refuse(const std::string& why) const
{
    throw Failure(path_ + " is not a list of breached passwords ordered by hash: " + why);
}

std::string Breach_List::read_at(off_t position, std::size_t length) const
{
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n =
            ::pread(fd_.get(), bytes.data() + got, length - got, position + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(path_ + " cannot be read: " + std::strerror(errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

Breach_List::Line Breach_List::line_at(off_t start) const
{
    const std::string bytes = read_at(start, max_line);
    Line line;
    line.start = start;
    // The list is in one letter case, as its first line with a letter has it;
    // a lower-case one is read as the upper-case one, which sorts the same.
    std::size_t i = 0;
    while (i < hash_length && i < bytes.size() &&
           (digit(bytes[i]) || (letters_ != Letters::lower && upper_hex(bytes[i])) ||
            (letters_ != Letters::upper && lower_hex(bytes[i])))) {
        if (letters_ == Letters::unknown && !digit(bytes[i]))
            letters_ = upper_hex(bytes[i]) ? Letters::upper : Letters::lower;
        ++i;
    }
    if (i != hash_length || i >= bytes.size() || bytes[i] != ':')
        refuse("a line is not in the form SHA1HEX:COUNT");
    line.hash = bytes.substr(0, hash_length);
    if (letters_ == Letters::lower)
        for (char& c : line.hash)
            if (lower_hex(c))
                c = static_cast<char>(c - 'a' + 'A');
    const std::size_t digits = ++i;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - digits < max_count_digits)
        line.count = line.count * 10 + static_cast<std::uint64_t>(bytes[i++] - '0');
    if (i == digits)
        refuse("a line is not in the form SHA1HEX:COUNT");
    if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
        i += 2;
    else if (i < bytes.size() && bytes[i] == '\n')
        ++i;
    else if (start + static_cast<off_t>(i) != size_)
        refuse("a line is not in the form SHA1HEX:COUNT");
    line.end = start + static_cast<off_t>(i);
    return line;
}

off_t Breach_List::line_start_from(off_t position) const
{
    const std::string bytes = read_at(position - 1, max_line);
    const auto newline = bytes.find('\n');
    if (newline != std::string::npos)
        return position + static_cast<off_t>(newline);
    if (position - 1 + static_cast<off_t>(bytes.size()) < size_)
        refuse("a line is not in the form SHA1HEX:COUNT");
    return size_;
}

std::uint64_t Breach_List::times_seen(std::string_view sha1_hex) const
{
    if (sha1_hex <= first_.hash)
        return sha1_hex == first_.hash ? first_.count : 0;
    if (sha1_hex >= last_.hash)
        return sha1_hex == last_.hash ? last_.count : 0;
    // Every line that starts before low is below the hash sought, every line
    // from high on above it; the two hashes are those of the lines met there.
    off_t low = first_.end;
    off_t high = last_.start;
    std::string low_hash = first_.hash;
    std::string high_hash = last_.hash;
    while (low < high) {
        off_t start = line_start_from(low + (high - low) / 2);
        // No line starts in the upper half: the range holds a line or two.
        if (start >= high)
            start = low;
        const Line line = line_at(start);
        if (line.end > high || !(low_hash < line.hash && line.hash < high_hash))
            refuse("its lines are not sorted by hash");
        if (line.hash == sha1_hex)
            return line.count;
        if (line.hash < sha1_hex) {
            low = line.end;
            low_hash = line.hash;
        } else {
            high = line.start;
            high_hash = line.hash;
        }
    }
    return 0;
}

} // namespace cli
