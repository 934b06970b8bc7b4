// Figure 6: one lookup of a password in a breached-password list of more than
// 1 GiB against a plain linear scan of the same file; and the peak memory of
// vaultwell-cli report with that list against the same report without one.
#include "bench/fixtures.h"
#include "bench/spawn.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "cli/breach_list.h"
#include "storage/database.h"
#include "storage/vault.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// At least 1 GiB even if every line were as short as the form allows (44 bytes).
constexpr std::uint64_t line_count = 25'000'000;

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
    x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
    return x ^ (x >> 31);
}

void append_hex(std::string& out, std::uint64_t value, int digits)
{
    constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xf];
}

// Line i's hash: its first 64 bits grow with i, so the lines come out sorted.
std::string hash_of_line(std::uint64_t i)
{
    const std::uint64_t step = UINT64_MAX / line_count;
    std::string hash;
    append_hex(hash, i * step + mix(i) % step, 16);
    append_hex(hash, mix(i ^ 0x5555), 16);
    append_hex(hash, mix(i ^ 0xaaaa) >> 32, 8);
    return hash;
}

const std::string& list_file()
{
    static const std::string path = [] {
        const std::string file = scratch() + "/breached.txt";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out)
            throw std::runtime_error("cannot write " + file);
        std::string buffer;
        for (std::uint64_t i = 0; i < line_count; ++i) {
            buffer += hash_of_line(i);
            buffer += ':';
            buffer += std::to_string(1 + mix(~i) % 100000);
            buffer += "\r\n";
            if (buffer.size() > (1 << 22) || i + 1 == line_count) {
                if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
                    throw std::runtime_error("cannot write " + file);
                buffer.clear();
            }
        }
        std::fclose(out);
        std::fprintf(stderr, "bench: breached-password list of %lld bytes made\n",
                     static_cast<long long>(std::filesystem::file_size(file)));
        return file;
    }();
    return path;
}

// Hits and misses in turn, spread over the file.
std::string key(std::uint64_t n)
{
    std::string hash = hash_of_line(mix(n) % line_count);
    if (n % 2)
        hash.back() = hash.back() == '0' ? '1' : '0';
    return hash;
}

// The plain way: read the file from the start until the hash's line.
std::uint64_t scan(const std::string& path, const std::string& hash)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    std::string carry;
    std::uint64_t found = 0;
    ssize_t got = 0;
    while (!found && (got = ::read(fd, buffer.data(), buffer.size())) > 0) {
        carry.append(buffer.data(), static_cast<std::size_t>(got));
        const auto at = carry.find(hash);
        if (at != std::string::npos && (at == 0 || carry[at - 1] == '\n'))
            found = std::strtoull(carry.c_str() + at + hash.size() + 1, nullptr, 10);
        carry.erase(0, carry.size() > 64 ? carry.size() - 64 : 0);
    }
    ::close(fd);
    return found;
}

// Peak resident memory of one vaultwell-cli report in KiB.
long peak_kib(const std::string& folder, bool with_list)
{
    Spawn process;
    process.program = VAULTWELL_CLI;
    process.arguments = {"report", "ada", "--folder", folder};
    if (with_list)
        process.arguments.insert(process.arguments.end(), {"--breached", list_file()});
    process.input = std::string(password) + "\n";
    const Spawned run = spawn(process);
    // 0: nothing found, 3: findings; anything else is a failure.
    if (!run.exited_with(0) && !run.exited_with(3))
        throw std::runtime_error("vaultwell-cli report failed");
    return run.usage.ru_maxrss;
}

// A vault of 48 named password slots and its report's memory with and without the list.
void measure_memory(Figure& figure)
{
    const std::string folder = fresh_folder("breach");
    enter(folder);
    register_account("ada");
    {
        storage::Connection db;
        storage::Transaction transaction(db);
        for (int k = 1; k <= 48; ++k)
            storage::save_slot(
                db, "ada", storage::Group::password, "data_" + std::to_string(k),
                {"Site " + std::to_string(k), "u", "password-" + std::to_string(k * 7919), "", ""});
        transaction.commit();
    }
    std::vector<double> with;
    std::vector<double> without;
    for (int i = 0; i < 7; ++i) {
        with.push_back(static_cast<double>(peak_kib(folder, true)) * 1024);
        without.push_back(static_cast<double>(peak_kib(folder, false)) * 1024);
    }
    figure.median = median(with);
    figure.floor = median(without);
}

} // namespace

void add_breach_figures()
{
    add_pair(
        "breached-password lookup, 1 GiB list", 0.001,
        [] {
            // Once: the two ways agree on hits and misses alike.
            static const bool agree = [] {
                for (std::uint64_t n = 0; n < 4; ++n)
                    if (cli::Breach_List(list_file()).times_seen(key(n)) != scan(list_file(), key(n)) ||
                        (n % 2 == 0 && scan(list_file(), key(n)) == 0))
                        throw std::runtime_error("the lookup and the scan disagree");
                return true;
            }();
            benchmark::DoNotOptimize(agree);
        },
        [](Stopwatch& watch) {
            static std::uint64_t n = 0;
            const std::string hash = key(n++);
            watch.start();
            const cli::Breach_List list(list_file());
            benchmark::DoNotOptimize(list.times_seen(hash));
            watch.stop();
        },
        [](Stopwatch& watch) {
            static std::uint64_t n = 0;
            const std::string hash = key(n++);
            watch.start();
            benchmark::DoNotOptimize(scan(list_file(), hash));
            watch.stop();
        });
    static Figure* memory = &add_figure("  report's peak memory with it, and without", 0, Unit::bytes);
    benchmark::RegisterBenchmark("breach report memory", [](benchmark::State& state) {
        for (auto _ : state)
            if (memory->median < 0)
                measure_memory(*memory);
    })->Iterations(1);
}

} // namespace bench
