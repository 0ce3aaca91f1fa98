#pragma once
// Value presets of the tool parameter bar: track widths, pad sizes (outer x
// drill), SMD pad sizes (width x height) and the user's own grids. The
// lists live in memory while the program runs and in four sections of the
// settings file between runs; the menus are built from them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "edit/gridcode.h"

class IniFile;

// A pad or SMD preset is kept as its hint "%%%a" "x" "b" (length units).
std::string MakePresetHint(std::int32_t a, std::int32_t b);
// (a, b) of a hint; (0, 0) for a text that is no preset hint.
std::pair<std::int32_t, std::int32_t> ParsePresetHint(const std::string& hint);

// Captions of the menus ("  0.80   mm", "  31.5   mil", "1.60  x  0.80   mm").
std::string TrackWidthCaption(std::int32_t width, bool inMil);
std::string PresetPairCaption(const std::string& hint, bool inMil);

// Whether a preset matches the current value(s): in mm to 0.01 mm, in mil
// to 24 length units.
bool TrackPresetMatches(std::int32_t preset, std::int32_t current, bool inMil);
bool PairPresetMatches(const std::string& hint, std::int32_t a, std::int32_t b, bool inMil);
// Whether a grid code is the grid `grid` (length units).
bool GridCodeMatches(TGridCode code, double grid);

struct TPresetLists {
    std::vector<std::int32_t> TrackWidths;
    std::vector<std::string> PadHints;
    std::vector<std::string> SmdHints;
    std::vector<TGridCode> UserGrids;
};

// The settings sections and their defaults.
extern const char* const TrackPresetSection;  // "L_POPUP"
extern const char* const PadPresetSection;    // "LA_POPUP"
extern const char* const SmdPresetSection;    // "SMD_POPUP"
extern const char* const GridPresetSection;   // "R_POPUP"
std::vector<std::int32_t> DefaultTrackWidthPresets();
std::vector<std::string> DefaultPadPresets();
std::vector<std::string> DefaultSmdPresets();

// Loading: a missing section gives the defaults (none for grids). Entries
// that are no usable value (a width or size not above 0 or beyond 99.99 mm,
// a malformed hint, a grid code that DecodeGridCode refuses) are skipped.
std::vector<std::int32_t> LoadTrackWidthPresets(const IniFile& ini);
std::vector<std::string> LoadPadPresets(const IniFile& ini);
std::vector<std::string> LoadSmdPresets(const IniFile& ini);
std::vector<TGridCode> LoadGridPresets(const IniFile& ini);
// Saving erases the section and writes the list; an empty list leaves no
// section, so the defaults come back at the next start.
void SaveTrackWidthPresets(IniFile& ini, const std::vector<std::int32_t>& list);
void SavePadPresets(IniFile& ini, const std::vector<std::string>& list);
void SaveSmdPresets(IniFile& ini, const std::vector<std::string>& list);
void SaveGridPresets(IniFile& ini, const std::vector<TGridCode>& list);

// Sorted inserts; both return the index of the new entry.
int InsertTrackWidthPreset(std::vector<std::int32_t>& list, std::int32_t width);
// By the first value, then by the second.
int InsertPairPreset(std::vector<std::string>& list, std::int32_t a, std::int32_t b);
// A user grid goes in by size; a grid equal to one already there is not
// added. Returns the index of the new or the equal grid, -1 for an invalid
// code. `added` tells which.
int AddUserGrid(std::vector<TGridCode>& list, TGridCode code, bool* added = nullptr);
