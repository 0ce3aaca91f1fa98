#pragma once
// The settings writers that run when the program closes. Every window that
// keeps settings of its own registers its writer under its place; the close
// handler of the main window runs them all in the order of these places.
// Windows that come later add a place of their own here.

#include <functional>

enum class CloseSavePlace : int {
    ComponentList = 10,
    Selector = 20,
    DesignRuleCheck = 30,
    DrillFile = 40,
    Milling = 50,
    Gerber = 60,
    PhotoView = 70,
    Autorouter = 80,
    // the value presets of the tool-parameter bar
    TrackWidthPresets = 110,
    GridPresets = 120,
    PadPresets = 130,
    SmdPresets = 140,
};

// Sets the writer of a place, replacing the one registered before; an empty
// function removes it.
void RegisterCloseSave(CloseSavePlace place, std::function<void()> save);
void UnregisterCloseSave(CloseSavePlace place);
bool HasCloseSave(CloseSavePlace place);

// Runs the registered writers in the order of their places. An exception
// ends the run at once and goes on to the caller; the writers before it have
// done their work.
void RunCloseSaves();

// Removes every writer (tests).
void ResetCloseSaves();
