/*
 * Recorders that each install a function on a program hook in their constructor and keep the
 * returned Guard as a member. The lists they hold fill in order as the program calls the hooks.
 */
#include "tests/support/recorders.h"

namespace test_support {

namespace {

QString kind_name(app::message_box::Kind kind)
{
    switch (kind) {
    case app::message_box::Kind::error:
        return QStringLiteral("error");
    case app::message_box::Kind::warning:
        return QStringLiteral("warning");
    case app::message_box::Kind::information:
        // information ends the switch and reaches the return below it.
        break;
    }
    return QStringLiteral("information");
}

} // namespace

Boxes::Boxes()
    : seam_(app::message_box::hook().set([this](const app::message_box::Box& box) {
          boxes_.push_back(box);
          if (on_box)
              on_box(box);
      }))
{}

QStringList Boxes::shown() const
{
    QStringList list;
    for (const auto& box : boxes_)
        list << kind_name(box.kind) + " | " + box.title + " | " + box.text;
    return list;
}

Effects::Effects()
    : music_seam_(
          app::music::hook().set([this](const std::string& call) { music << QString::fromStdString(call); })),
      clipboard_seam_(app::clipboard::hook().set([this](const QString& text) { clipboard << text; })),
      browser_seam_(app::browser::hook().set([this](const QString& address) { browser << address; }))
{}

} // namespace test_support
