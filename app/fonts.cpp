#include "app/fonts.h"

#include <QFontMetrics>
#include <deque>

namespace app::look {

const Made_Font& made(const Font& f)
{
    // Qt drops a font's glyph engine once no widget uses it, and every
    // window is built afresh; holding one font of each kind the windows use
    // keeps their engines loaded from one window to the next.
    static std::deque<Made_Font> fonts; // references stay valid as it grows
    for (const Made_Font& m : fonts)
        if (m.font == f)
            return m;
    QFont qf(f.family, f.points);
    qf.setBold((f.styles & bold) != 0);
    qf.setUnderline((f.styles & underline) != 0);
    fonts.push_back({f, qf, char_width(qf)});
    return fonts.back();
}

void substitute_families()
{
    // Metric-compatible or look-alike families installed by scripts/install-deps.
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("timesnewroman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("times new roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("consolas"), QStringLiteral("Inconsolata"));
    QFont::insertSubstitution(QStringLiteral("Maiandra GD"), QStringLiteral("Quicksand"));
    QFont::insertSubstitution(QStringLiteral("georgia"), QStringLiteral("DejaVu Serif"));
    QFont::insertSubstitution(QStringLiteral("Gabriola"), QStringLiteral("Dancing Script"));
}

QFont font(const Font& f)
{
    return made(f).qfont;
}

int char_width(const QFont& f)
{
    return QFontMetrics(f).averageCharWidth();
}

} // namespace app::look
