/*
 * Puts text on the system clipboard unless a test hook takes it.
 */
#include "app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace app::clipboard {

void copy(const QString& text)
{
    if (hook().take(text))
        return;
    QClipboard* board = QGuiApplication::clipboard();
    if (!board)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of the data, so it is made on the heap and never deleted here.
    board->setMimeData(data, QClipboard::Clipboard);
}

Hook<const QString&>& hook()
{
    static Hook<const QString&> seam;
    return seam;
}

} // namespace app::clipboard
