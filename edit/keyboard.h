#pragma once
// What the board's keys mean, apart from the window: tool letters, the
// digit keys of the stored grids, and the size steps of the pad tools.

#include <cstdint>
#include <string>

// The tool letter that a key code selects: the index (0..14) into the tool
// order of the hotkey string, the later one when two tools share a letter;
// -1 when the key is no tool letter. "_" marks a tool without a key.
int ToolHotkeyIndex(const std::string& hotkeys, int keyCode);

// The digit 1..9 of a grid hotkey, 0 for any other key. The physical key
// counts: the top-row digits are recognised by their X11 scan codes, so
// Shift and layouts that put other signs there still name the digit.
int GridHotkeyDigit(int keyCode, std::uint32_t nativeScanCode);

// Steps the pad tool's outer and drill diameters (length units); Ctrl makes
// the steps ten times as large. False and nothing changed when the outer
// diameter would fall below the drill or reach 999999, or the drill would
// fall below zero or exceed the outer diameter.
bool StepPadDiameters(double& outer, double& drill, int outerDelta, int drillDelta, bool ctrl);

// Steps the SMD pad size likewise; each side stays within 0 .. 999998.
bool StepSmdSize(double& x, double& y, int xDelta, int yDelta, bool ctrl);
