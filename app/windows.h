#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <typeinfo>
#include <utility>

// The window model: at most one primary window at a time; secondary windows
// belong to the primary window that was current when they opened; the program
// ends when a handler finishes and no primary window is left.
namespace app::windows {

// Destroys the current primary window, if any, with its secondary windows, and
// makes a new one in the shared frame (not yet shown). Every new window holds
// the keyboard focus itself until a screen gives it to a field, the user
// clicks into one or presses Tab.
QWidget* primary(const QString& title, QSize size);

// A new secondary window owned by the current primary window (not yet shown).
QWidget* secondary(const QString& title, QSize size);

// Shows a finished window; take_focus forces the keyboard focus onto it.
void show(QWidget* window, bool take_focus = true);

// Destroys a window (and, for the primary window, its secondary windows).
void close(QWidget* window);

// Call before a widget is hidden, disabled or removed: if it or a widget in
// it holds its window's keyboard focus, the window takes the focus itself,
// rather than the toolkit passing it on to the next field or button.
void focus_leaves(QWidget* widget);

QWidget* current_primary();

namespace detail {
QWidget* last_built();
void forget_last_built();
void keep(QWidget* window, std::shared_ptr<void> screen, const std::type_info& type);
void* kept(const QWidget* window, const std::type_info& type);
} // namespace detail

// The screen object of a window opened by open<Screen>, or null.
template <class Screen> Screen* screen(const QWidget* window)
{
    return window ? static_cast<Screen*>(detail::kept(window, typeid(Screen))) : nullptr;
}

// Constructs a screen object, which builds its window, and makes it live
// exactly as long as that window.
template <class Screen, class... Args> Screen* open(Args&&... args)
{
    detail::forget_last_built();
    std::shared_ptr<Screen> screen;
    try {
        screen = std::make_shared<Screen>(std::forward<Args>(args)...);
    } catch (...) {
        if (QWidget* half_built = detail::last_built())
            close(half_built);
        throw;
    }
    Screen* raw = screen.get();
    if (QWidget* window = detail::last_built())
        detail::keep(window, std::move(screen), typeid(Screen));
    return raw;
}

} // namespace app::windows
