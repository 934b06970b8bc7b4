#include "app/message_box.h"

#include "app/ending.h"
#include "app/windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace app::message_box {

namespace {

void show(Kind kind, const QString& title, const QString& text)
{
    if (ending::under_way())
        return;
    if (hook().take(Box{kind, title, text}))
        return;
    QMessageBox::Icon icon = kind == Kind::error     ? QMessageBox::Critical
                             : kind == Kind::warning ? QMessageBox::Warning
                                                     : QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, windows::current_primary());
    box.setWindowModality(Qt::ApplicationModal);
    // Announced as an alert: the title as its name, the text as its description.
    box.setAccessibleDescription(text);
    // The box belongs to the primary window, so a window manager hands the
    // focus to that window when the box closes, even when the user was working
    // in a generator or an editor; the window the user was in gets it back.
    QPointer<QWidget> working = QApplication::activeWindow();
    box.exec();
    if (QWidget* window = working.data(); window != nullptr && window->isVisible())
        window->activateWindow();
}

} // namespace

void error(const QString& title, const QString& text)
{
    show(Kind::error, title, text);
}

void warning(const QString& title, const QString& text)
{
    show(Kind::warning, title, text);
}

void information(const QString& title, const QString& text)
{
    show(Kind::information, title, text);
}

Hook<const Box&>& hook()
{
    static Hook<const Box&> seam;
    return seam;
}

} // namespace app::message_box
