#pragma once
// Conversion between the Windows ANSI code page 1252, used by the files the
// program reads and writes, and the UTF-8 strings used inside the program.

#include <string>
#include <string_view>

// Every byte maps to one character. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of
// the same number, so that any byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters the code page cannot hold, and bytes that are not valid UTF-8
// (each byte of a broken sequence), become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// True when the bytes are UTF-8 throughout (plain ASCII included).
bool IsValidUtf8(std::string_view bytes);
