#pragma once

#include <QStringList>
#include <string>

namespace cli {

// Parses the arguments after the program's name against the command table
// and runs the command; returns its exit status. Options common to all
// commands (--folder, --password-file, --password-fd) may come before the
// command. Sets command to " NAME" once the command is known, for the error
// line. A command-line mistake is thrown as Usage_Error.
int run(const QStringList& arguments, std::string& command);

// Runs the command line of the application object and returns the exit
// status; a mistake or failure is the error line on standard error.
int run_program();

// The status table, as --help, the manual and the README give it.
std::string status_table();

} // namespace cli
