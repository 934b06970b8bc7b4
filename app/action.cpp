/*
 * Runs user actions so that whatever they throw ends as one line on standard error rather than in
 * the event loop, and writes errors an action handles itself to standard output. Text that may
 * come from outside passes through core::printable first.
 */
#include "app/action.h"

#include "core/printable.h"
#include "storage/database.h"

#include <exception>
#include <iostream>

namespace app {

void run_action(const char* name, const std::function<void()>& action)
{
    try {
        action();
    } catch (const storage::Error& e) {
        std::cerr << "vaultwell: " << name << ": " << error_text(e) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "vaultwell: " << name << ": " << core::printable(e.what()) << std::endl;
    } catch (...) {
        std::cerr << "vaultwell: " << name << ": unknown error" << std::endl;
    }
}

std::string error_text(const storage::Error& error)
{
    return core::printable(error.reason());
}

void log(const std::exception& error)
{
    std::cout << core::printable(error.what()) << std::endl;
}

void log(const storage::Error& error)
{
    std::cout << error_text(error) << std::endl;
}

} // namespace app
