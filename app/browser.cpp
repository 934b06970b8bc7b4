#include "app/browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace browser {

namespace {

std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

void open(const QString& address)
{
    if (hook()) {
        hook()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

void set_hook(std::function<void(const QString&)> h)
{
    hook() = std::move(h);
}

} // namespace browser
