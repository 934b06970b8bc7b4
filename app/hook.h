#pragma once

#include <functional>
#include <utility>

namespace app {

// A seam for tests in one of the program's outside effects (a box, the music,
// the clipboard, the browser): while a function is set, the effect hands its
// call to it instead of reaching the desktop.
template <class Argument> class Hook
{
public:
    using Function = std::function<void(Argument)>;

    // Sets the function for as long as it lives, then puts back whatever was
    // set before; guards nest in the order of their scopes.
    class [[nodiscard]] Guard
    {
    public:
        Guard(Hook& hook, Function function)
            : hook_(hook), previous_(std::exchange(hook.function_, std::move(function)))
        {}
        ~Guard() { hook_.function_ = std::move(previous_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Hook& hook_;
        Function previous_;
    };

    Guard set(Function function) { return Guard(*this, std::move(function)); }

    // Hands the call to the function if one is set; false if none is.
    bool take(Argument argument) const
    {
        if (!function_)
            return false;
        function_(argument);
        return true;
    }

private:
    Function function_;
};

} // namespace app
