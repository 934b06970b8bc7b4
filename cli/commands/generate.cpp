// generate: one password drawn as the generator window draws it.
#include "cli/command_table.h"
#include "cli/status.h"
#include "core/generator.h"

#include <iostream>

namespace cli {

namespace {

// The option picks one of the five alphabets through core::generator::alphabet, and length is the
// number of characters drawn from it.
int generate(int option, int length)
{
    std::cout << core::generator::draw(core::generator::alphabet(option), length).toStdString() << std::endl;
    return status::done;
}

} // namespace

Command generate_command()
{
    return {
        "generate",
        "print a random password",
        "Prints one random password and a line end, drawn as the generator window draws it from one of its "
        "five alphabets: 1 a-z, 2 A-Z, 3 letters, 4 letters and digits, 5 every printable ASCII character "
        "but "
        "the blank. Needs no database.",
        {},
        {{"option", "The alphabet, 1 to 5 (default: 5).", Kind::choice, "N", {"1", "2", "3", "4", "5"}},
         {"length", "The number of characters, 5 to 500 (default: 20).", Kind::number, "L"}},
        Needs::nothing,
        [](const Invocation& call) {
            // The defaults are alphabet 5 and 20 characters; whole_number holds option to 1–5 and
            // length to 5–500, the ranges that the help text gives.
            return generate(whole_number(call, "option", 5, 1, 5), whole_number(call, "length", 20, 5, 500));
        }};
}

} // namespace cli
