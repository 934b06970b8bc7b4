#include "app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace clipboard {

namespace {

std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

void copy(const QString& text)
{
    if (hook()) {
        hook()(text);
        return;
    }
    QClipboard* board = QGuiApplication::clipboard();
    if (!board)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    board->setMimeData(data, QClipboard::Clipboard);
}

void set_hook(std::function<void(const QString&)> h)
{
    hook() = std::move(h);
}

} // namespace clipboard
