#pragma once

// The exit statuses of every vaultwell-cli command; each means one thing, so
// that a script can tell a finding from a failure without reading the text.
namespace cli::status {

// Done, and nothing found.
inline constexpr int done = 0;
// The command could not do what it was asked: a wrong password, a missing or
// locked file, a file in the wrong form.
inline constexpr int failed = 1;
// A mistake in the command line, found before anything was done.
inline constexpr int usage = 2;
// Done, and something found: check's problems, report's findings, an import
// with --partial that left entries out.
inline constexpr int found = 3;

} // namespace cli::status
