#pragma once
// The user colour scheme files and the colour dialog's custom colours.
//
// A scheme file holds exactly one scheme: twelve 32-bit little-endian colours
// in slot order, 48 bytes, no header. The files come from outside, so every
// read checks the size and reports a damaged file instead of using it.

#include "model/types.h"

#include <QColor>
#include <QString>

#include <array>
#include <string>

// "C_USER<n>.DAT" in the settings folder, n = 1..3.
std::string UserSchemeFileName(int n);

enum class SchemeFileResult { Missing, Read, Damaged };

// Reads a scheme file. A missing or damaged file (shorter than a scheme)
// leaves `scheme` at the defaults. A longer file is read in its first 48
// bytes. Negative values (system colour codes) in the background, the four
// outer layers, the connections and the plating slot become black; the
// other slots are taken as read.
SchemeFileResult ReadSchemeFile(const std::string& path, TColorScheme& scheme);
bool WriteSchemeFile(const std::string& path, const TColorScheme& scheme);

// Fills ColorSchemes: 0 the built-in one, 1..3 from their files. Returns a
// warning naming every damaged file ("" when all were fine).
QString LoadColorSchemes();

// The colour dialog's sixteen custom colours, kept in "COLORS.DAT" as
// "ColorA=RRGGBB" lines. A file that is too big or holds a line that is no
// such colour is refused whole; the custom colours then stay unchanged.
bool LoadCustomColors(const std::string& path, QString* error);
bool SaveCustomColors(const std::string& path);

inline TColor SchemeTColor(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}
