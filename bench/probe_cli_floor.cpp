// The floor of vaultwell-cli's whole-process figures: a process that reads
// the password from standard input, opens database.db in the current folder
// and checks USER's login, and does nothing else. Usage: probe_cli_floor USER
#include "storage/accounts.h"
#include "storage/database.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string password;
    std::getline(std::cin, password);
    try {
        storage::Connection db(storage::database_file, storage::Access::read_only);
        return storage::check_login(db, argv[1], password).granted() ? 0 : 1;
    } catch (const storage::Error& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
