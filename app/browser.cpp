#include "app/browser.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtGlobal>

namespace app::browser {

void open(const QString& address)
{
    if (hook().take(address))
        return;
    // The outcome is not reported, so the toolkit's warning that no browser
    // could be found stays off standard error while the request is made.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QDesktopServices::openUrl(QUrl(address));
    qInstallMessageHandler(previous);
}

Hook<const QString&>& hook()
{
    static Hook<const QString&> seam;
    return seam;
}

} // namespace app::browser
