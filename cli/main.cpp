// vaultwell-cli: checks, backs up, exports and imports the vault in
// database.db, draws passwords, and lists, shows, copies, changes, searches,
// reports on and merges an account's slots from the command line.
#include "cli/run.h"

#include <QCoreApplication>
#include <sys/prctl.h>

int main(int argc, char** argv)
{
    // No core dump, nor another process of the same user reading this one's
    // memory, while it holds passwords.
    prctl(PR_SET_DUMPABLE, 0);
    QCoreApplication application(argc, argv);
    return cli::run_program();
}
