#include "app/natural_size.h"

#include <QWidget>
#include <vector>

namespace app::look {

Sized sized_button(Relief relief)
{
    switch (relief) {
    case Relief::flat:
        return Sized::flat_button;
    case Relief::groove:
        return Sized::groove_button;
    case Relief::raised:
        break;
    }
    return Sized::raised_button;
}

// Laying out the text is most of the cost of a label or a button, and the
// main window makes dozens with one font and one text.
QSize natural_size(const QWidget* w, Sized kind, const Font& f, const QString& text)
{
    struct Known
    {
        Sized kind;
        Font font;
        QString text;
        QSize size;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if (k.kind == kind && k.font == f && k.text == text)
            return k.size;
    known.push_back({kind, f, text, w->sizeHint()});
    return known.back().size;
}

} // namespace app::look
