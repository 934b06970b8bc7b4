#include "tests/support/recorders.h"

#include "app/browser.h"
#include "app/clipboard.h"
#include "app/music.h"

namespace test_support {

namespace {

QString kind_name(message_box::Kind kind)
{
    switch (kind) {
    case message_box::Kind::error:
        return QStringLiteral("error");
    case message_box::Kind::warning:
        return QStringLiteral("warning");
    case message_box::Kind::information:
        break;
    }
    return QStringLiteral("information");
}

} // namespace

Boxes::Boxes()
{
    message_box::set_hook([this](const message_box::Box& box) {
        boxes_.push_back(box);
        if (on_box)
            on_box(box);
    });
}

Boxes::~Boxes()
{
    message_box::set_hook(nullptr);
}

QStringList Boxes::shown() const
{
    QStringList list;
    for (const auto& box : boxes_)
        list << kind_name(box.kind) + " | " + box.title + " | " + box.text;
    return list;
}

Effects::Effects()
{
    music::set_hook([this](const std::string& call) { music << QString::fromStdString(call); });
    clipboard::set_hook([this](const QString& text) { clipboard << text; });
    browser::set_hook([this](const QString& address) { browser << address; });
}

Effects::~Effects()
{
    music::set_hook(nullptr);
    clipboard::set_hook(nullptr);
    browser::set_hook(nullptr);
}

} // namespace test_support
