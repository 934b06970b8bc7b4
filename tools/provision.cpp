// vaultwell-provision [FOLDER]: prepares FOLDER/database.db for first use.
#include "storage/provision.h"
#include "storage/database.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Shared by the help text and both command-line error messages.
constexpr const char* usage = "Usage: vaultwell-provision [--] [FOLDER]\n";

void print_help()
{
    std::printf("%s", usage);
    std::printf("Creates FOLDER/database.db (by default in the current folder), readable by\n"
                "its owner only, ready for Vaultwell's first account. An existing file is\n"
                "never changed: one that is already a provisioned database is reported as\n"
                "such, anything else is refused. A FOLDER that starts with - is given\n"
                "after --.\n"
                "\n"
                "Options:\n"
                "  -h, --help     Describe the program.\n"
                "  -V, --version  Print vaultwell-provision and its version.\n"
                "\n"
                "Exit status:\n"
                "  0  the file was created, or is already provisioned\n"
                "  1  it cannot be created, or the existing file is not a provisioned database\n"
                "  2  command-line mistake\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = ".";
    // Counts folder arguments, so a second one is refused.
    int named = 0;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Options count only before "--"; after it, even "--help" is read as a folder name.
        if (!options_end && (word == "--help" || word == "-h")) {
            print_help();
            return 0;
        }
        if (!options_end && (word == "--version" || word == "-V")) {
            std::printf("vaultwell-provision %s\n", VAULTWELL_VERSION);
            return 0;
        }
        if (!options_end && word == "--") {
            options_end = true;
            continue;
        }
        // A lone "-" is taken as a folder name, not an option.
        if (!options_end && word.starts_with('-') && word != "-") {
            std::fprintf(
                stderr,
                "vaultwell-provision: unknown option %s; a folder that starts with - goes after --\n%s",
                argv[i], usage);
            return 2;
        }
        // Arguments are checked in order, so "a b --help" exits with 2 before the help option is
        // reached.
        if (++named > 1) {
            std::fprintf(stderr, "vaultwell-provision: it takes one FOLDER\n%s", usage);
            return 2;
        }
        folder = argv[i];
    }
    std::string path = folder + "/" + storage::database_file;
    try {
        // Every result other than created is reported as an existing provisioned file.
        if (storage::provision(path) == storage::Provision_Result::created)
            std::printf("created %s\n", path.c_str());
        else
            std::printf("%s is already provisioned; left unchanged\n", path.c_str());
        return 0;
    } catch (const storage::Error& e) {
        std::fprintf(stderr, "vaultwell-provision: %s\n", e.what());
        return 1;
    }
}
