#include "app/action.h"

#include <exception>
#include <iostream>

namespace app {

void run_action(const char* name, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        std::cerr << "vaultwell: " << name << ": " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "vaultwell: " << name << ": unknown error" << std::endl;
    }
}

} // namespace app
