#pragma once
// The maze router behind the autoroute tool: one connection (rubber band)
// between two pads becomes a track on one copper layer.
//
// The board around the two pads is laid out as a grid of cells; a cell is
// blocked when a square of side width + 2 x distance about it touches other
// copper. A wave spreads from the first pad's cell in rings until it reaches
// the second pad's cell, and the path is traced back in eight directions
// into a track with vertices only where the direction changes. The search
// box starts as the rectangle of the two cells and grows by five cells per
// round up to the routing window (at most 800 x 800 cells).
//
// The router works on the current board (ObjectList, BoardWidth,
// BoardHeight); the window side (Escape, the search box on the screen,
// progress) comes in as functions, so tests run it without a widget.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/types.h"

struct TObjekt;
class TObjectList;

// What one routing needs besides the board and the pads.
struct AutorouteSettings {
    std::int32_t Width = 4000;     // track width w, length units
    std::int32_t Distance = 2000;  // minimum distance c to other copper
    double Grid = 8000.0;          // length units per cell
    TPoint Offset{0, 0};           // board point of cell (0, 0)
    std::uint8_t Layer = 1;        // copper layer of the new track
};

enum class AutorouteOutcome {
    Routed,       // the track is on the board, the connection gone
    NotFound,     // no path, Escape, or the result came too close to copper
    GridTooFine,  // a pad lies outside the 800-cell routing window
    BadGrid,      // zero, negative or not-a-number grid or sizes: refused
    NotOnLayer,   // a pad does not lie on the routing layer: a track there
                  // would not reach it
};

struct AutorouteResult {
    AutorouteOutcome Outcome = AutorouteOutcome::NotFound;
    TObjekt* Track = nullptr;  // the new track when routed
    bool Cancelled = false;    // Escape ended the search
};

// The window side of a routing; every member may be empty.
struct AutorouteCalls {
    // Whether Escape is held down now; polled per cell and per ring.
    std::function<bool()> EscapeHeld;
    // One search round starts / ends: the box in board units (normalised)
    // and how much of the routing window it covers, in percent.
    std::function<void(const TIntRect& box, int percent)> ShowSearchBox;
    std::function<void(const TIntRect& box)> HideSearchBox;
};

// Routes the connection between pads a and b (both in ObjectList). On
// success the track is appended (one undo snapshot taken just before, so one
// undo restores the connection), carries both pads as its route pads and
// the autorouted flag, and a and b no longer list each other. A pad that
// does not lie on settings.Layer (a plated pad lies on every copper layer)
// is refused before anything is looked at. Every outcome but a route leaves
// the board and the undo list as they were. The selection is empty
// afterwards in every case.
AutorouteResult RouteConnection(TObjekt& a, TObjekt& b, const AutorouteSettings& settings,
                                const AutorouteCalls& calls = {});

// The pair the router takes: the first selected pad or SMD pad in list
// order that has a selected pad among its connections, and that partner.
bool FindRoutePair(const TObjectList& list, TObjekt*& a, TObjekt*& b);

// The routing grid for width and distance (length units): w + 2c, or with
// orientate the editor grid halved or doubled into [raw / 2, raw]. An editor
// grid that is zero, negative, infinite or not a number is not followed.
double RouterGrid(std::int32_t width, std::int32_t distance, bool orientate, double editorGrid);
// Offset of the cells when they follow the editor grid: per axis
// origin - round(origin / g) x g.
TPoint RouterGridOffset(TPoint origin, double grid);
// "0.8 mm", "31.496 mil": the grid label of the autorouter bar.
std::string RouterGridLabel(double grid, bool mil);
// A grid the router can work with: finite and above zero.
bool UsableRouterGrid(double grid);

// The status line texts in the current language.
std::string AutorouteStatusText(AutorouteOutcome outcome);
std::string AutorouteAnalyzingText();
std::string AutorouteReadyText();
// Every status the router shows in the current language (its progress in
// percent as "100%"), so that the status field can be made wide enough.
std::vector<std::string> AutorouteStatusTexts();
