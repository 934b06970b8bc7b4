#include "app/browser.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtGlobal>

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
    // The outcome is not reported, so the toolkit's warning that no browser
    // could be found stays off standard error while the request is made.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QDesktopServices::openUrl(QUrl(address));
    qInstallMessageHandler(previous);
}

void set_hook(std::function<void(const QString&)> h)
{
    hook() = std::move(h);
}

} // namespace browser
