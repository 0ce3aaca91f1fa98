#pragma once
// The program's own button and menu glyphs: small SVG drawings kept in a
// resource, rendered at whatever size the button asks for.

#include <QIcon>

// The glyph of the given name (the file name without ".svg"); a null icon
// when there is no such glyph.
QIcon ProgramIcon(const char* name);
