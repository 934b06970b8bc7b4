// Feeds any bytes to the import reader as CSV and as JSON: it either refuses
// them with a Failure or returns entries that fit their slots, and what it
// returns survives being written out and read back unchanged.
#include "cli/entries.h"
#include "cli/errors.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace cli;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_import: %s\n", what);
        std::abort();
    }
}

bool same(const std::vector<Entry>& a, const std::vector<Entry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].group != b[i].group || a[i].values != b[i].values)
            return false;
    return true;
}

void check_shapes(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
        check(entry.values.size() + 1 == storage::shape(entry.group).columns.size(),
              "an entry does not fit the columns of its slot");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto entries = read_csv(bytes);
        check_shapes(entries);
        for (const Entry& entry : entries)
            check(entry.group == storage::Group::password, "CSV gave an entry outside the password slots");
        check(same(read_csv(write_csv(entries)), entries), "CSV entries do not survive a write and a read");
    } catch (const Failure&) {
    }
    try {
        const auto entries = read_json(bytes);
        check_shapes(entries);
        check(same(read_json(write_json(entries)), entries),
              "JSON entries do not survive a write and a read");
    } catch (const Failure&) {
    }
    return 0;
}
