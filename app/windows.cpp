#include "app/windows.h"

#include "app/look.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace app::windows {

namespace {

QPointer<QWidget> current;
QPointer<QWidget> building;

// Holds a screen object as a child of its window, so that both go together.
class Keeper : public QObject
{
public:
    Keeper(QWidget* window, std::shared_ptr<void> screen, const std::type_info& type)
        : QObject(window), screen_(std::move(screen)), type_(type)
    {}
    void* get(const std::type_info& type) const { return type == type_ ? screen_.get() : nullptr; }

private:
    std::shared_ptr<void> screen_;
    const std::type_info& type_;
};

void close_secondaries(QWidget* primary_window)
{
    for (QWidget* child : primary_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            child->close();
}

// Notices the window manager's close button on the primary window.
class Primary_Watch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == current.data()) {
            current = nullptr;
            close_secondaries(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

QWidget* make_window(QWidget* parent, const QString& title, QSize size)
{
    // Every window has a fixed size, so none offers a maximise button, also
    // where the program draws the frame itself (a Wayland compositor that
    // leaves decorations to the client).
    auto* window = new QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                           Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    look::frame(window, title, size);
    // The window's own focus: keys reach no field or button until the user
    // picks one. Without it the toolkit gives the focus to the first button.
    window->setFocus();
    building = window;
    return window;
}

} // namespace

QWidget* primary(const QString& title, QSize size)
{
    if (current)
        close(current);
    QWidget* window = make_window(nullptr, title, size);
    window->installEventFilter(new Primary_Watch(window));
    current = window;
    // Ending happens once the last primary window is gone and none replaced it,
    // which is after the handler that closed it has returned.
    QObject::connect(window, &QObject::destroyed, [] {
        if (!current)
            QCoreApplication::exit(0);
    });
    return window;
}

QWidget* secondary(const QString& title, QSize size)
{
    return make_window(current, title, size);
}

void show(QWidget* window, bool take_focus)
{
    // A secondary window is transient for its primary window, so that the
    // desktop keeps it above that window and groups the two.
    if (QWidget* owner = window->parentWidget()) {
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setTransientParent(owner->window()->windowHandle());
    }
    window->show();
    if (take_focus) {
        window->raise();
        window->activateWindow();
    }
}

void close(QWidget* window)
{
    if (!window)
        return;
    if (window == current.data()) {
        current = nullptr;
        close_secondaries(window);
    }
    window->close();
}

void focus_leaves(QWidget* widget)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    QWidget* holder = window->focusWidget();
    if (holder && (holder == widget || widget->isAncestorOf(holder)))
        window->setFocus();
}

QWidget* current_primary()
{
    return current;
}

namespace detail {

QWidget* last_built()
{
    return building;
}

void forget_last_built()
{
    building = nullptr;
}

void keep(QWidget* window, std::shared_ptr<void> screen, const std::type_info& type)
{
    new Keeper(window, std::move(screen), type);
}

void* kept(const QWidget* window, const std::type_info& type)
{
    for (const QObject* child : window->children())
        if (auto* keeper = dynamic_cast<const Keeper*>(child))
            if (void* found = keeper->get(type))
                return found;
    return nullptr;
}

} // namespace detail

} // namespace app::windows
