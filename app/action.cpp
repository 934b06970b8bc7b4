#include "app/action.h"

#include "core/printable.h"

#include <exception>
#include <iostream>

namespace app {

void run_action(const char* name, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        std::cerr << "vaultwell: " << name << ": " << core::printable(e.what()) << std::endl;
    } catch (...) {
        std::cerr << "vaultwell: " << name << ": unknown error" << std::endl;
    }
}

void log(const std::exception& error)
{
    std::cout << core::printable(error.what()) << std::endl;
}

} // namespace app
