// vaultwell-provision [FOLDER]: prepares FOLDER/database.db for first use.
#include "storage/provision.h"
#include "storage/database.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: vaultwell-provision [FOLDER]\n");
        return 2;
    }
    std::string folder = argc == 2 ? argv[1] : ".";
    std::string path = folder + "/" + storage::database_file;
    try {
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
