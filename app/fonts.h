#pragma once

#include "app/look.h"

#include <QFont>

// The fonts the windows use: the stand-ins for the families they name, and one
// font of each kind, kept with the width of its characters.
namespace app::look {

// A font the windows use, with the width of one of its characters.
struct Made_Font
{
    Font font;
    QFont qfont;
    int char_width;
};

// The one font of this kind; it stays loaded for the rest of the run.
const Made_Font& made(const Font& f);

// Registers the installed stand-ins for the families the windows name.
void substitute_families();

} // namespace app::look
