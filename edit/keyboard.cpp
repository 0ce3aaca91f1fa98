/*
 * Maps key codes to tool indices and grid digits and steps pad sizes, each function working only
 * on the values passed to it.
 */
#include "edit/keyboard.h"

#include <cmath>

int ToolHotkeyIndex(const std::string& hotkeys, int keyCode)
{
    int found = -1;
    // Only the first 15 letters are checked; found is overwritten on each match, so the last match
    // wins.
    for (int i = 0; i < 15 && i < int(hotkeys.size()); ++i)
        if (hotkeys[std::size_t(i)] != '_' && static_cast<unsigned char>(hotkeys[std::size_t(i)]) == keyCode)
            found = i;
    return found;
}

int GridHotkeyDigit(int keyCode, std::uint32_t nativeScanCode)
{
    // X11 key codes 10..18 are the keys 1..9 of the top row.
    if (nativeScanCode >= 10 && nativeScanCode <= 18)
        return int(nativeScanCode) - 9;
    // A scan code of 0 falls back to the key's character.
    if (nativeScanCode == 0 && keyCode >= '1' && keyCode <= '9')
        return keyCode - '0';
    return 0;
}

bool StepPadDiameters(double& outer, double& drill, int outerDelta, int drillDelta, bool ctrl)
{
    const double factor = ctrl ? 10 : 1;
    const double newOuter = outer + outerDelta * factor;
    const double newDrill = drill + drillDelta * factor;
    // Each new value is checked against the other diameter's old value: the new outer against the
    // old drill, the new drill against the old outer.
    if (newOuter < drill || newOuter >= 999999 || newDrill < 0 || newDrill > outer)
        return false;
    outer = newOuter;
    drill = newDrill;
    return true;
}

bool StepSmdSize(double& x, double& y, int xDelta, int yDelta, bool ctrl)
{
    const double factor = ctrl ? 10 : 1;
    // Sizes are rounded to whole length units before the step is added.
    const double newX = std::round(x) + xDelta * factor;
    const double newY = std::round(y) + yDelta * factor;
    if (newX < 0 || newX >= 999999 || newY < 0 || newY >= 999999)
        return false;
    x = newX;
    y = newY;
    return true;
}
