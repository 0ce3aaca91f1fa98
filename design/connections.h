#pragma once
// Commands on connections (rubber bands) as a whole: removing those that
// copper already realises, finding and highlighting the connection line
// under the cursor, finding an autorouted track under the cursor, and turning
// an autorouted track back into a connection.
//
// The main window owns one ConnectionHover and calls these from its menu,
// toolbar and the connection and autoroute tools; the window-side effects
// (repainting a connection line, picking the element under a point, the
// board-to-pixel conversion) come in as functions.

#include <cstdint>
#include <functional>
#include <string>

#include "model/types.h"

struct TObjekt;
class TObjectList;

// ---- removing realised connections ----
// Counts of connections, each connection counted once.
struct ConnectionCounts {
    int Removed = 0;
    int Remaining = 0;
};
// Deletes from every pad's connection list the entries whose pad is joined
// to it by copper. Uses the selection as the search's mark (the selection is
// cleared afterwards) and keeps painting suspended while it runs. The caller
// takes the undo snapshot first.
ConnectionCounts RemoveRealisedConnections(TObjectList& list);
// "1 connections (rubberbands) removed.\r0 connections (rubberbands) remaining."
std::string ConnectionCountsMessage(const ConnectionCounts& counts);

// ---- hovering ----
// Pixel tolerance of the hover test at a zoom (pixels per length unit).
int ConnectionHoverTolerance(double zoom);
// Whether the cursor lies on the line from a to b with tolerance t (pixels).
bool ConnectionLineHit(TPoint a, TPoint b, TPoint cursor, int t);

// The hover state of the connection and autoroute tools.
class ConnectionHover {
public:
    // The highlighted connection's two pads, both null when none.
    TObjekt* Pad1 = nullptr;
    TObjekt* Pad2 = nullptr;
    bool Hovering = false;       // the cursor is over a connection
    int HoverPad = -1;           // connection tool: pad under the cursor
    int ConnectionStart = -1;    // connection tool: pending first pad
    int HoverMaskObject = -1;    // solder-mask tool: element under the cursor

    // Window-side services.
    std::function<TPoint(TFloatPoint board)> BoardToPixel;  // paint-box pixels
    std::function<void(const TObjekt& a, const TObjekt& b)> RepaintConnection;
    std::function<void(const TObjekt& e)> RepaintElement;
    std::function<int(TPoint pixel)> PickObjectAt;  // index in ObjectList, -1 none

    // Forgets the highlighted connection and resets the hover indices.
    void Clear();
    // Sets or clears the selected flag of both pads and repaints the line;
    // nothing when a pad is missing or both already have the wanted value.
    void SetHighlight(TObjekt* a, TObjekt* b, bool on);
    // 0 nothing, 1 a connection is under the cursor and now highlighted,
    // 2 (autoroute tool) an autorouted track is under the cursor and now
    // selected.
    int HitTest(TObjectList& list, TPoint cursor, double zoom, std::uint8_t tool);
    // Clears the selection of the first selected track.
    void DeselectAutorouteTrack(TObjectList& list);
    // Selects the autorouted track under the point as the only selected one.
    bool HitTestAutorouteTrack(TObjectList& list, TPoint cursor);
};

// ---- resolving an autorouted track ----
enum class ResolveOutcome {
    Nothing,      // no selected autorouted track
    Resolved,     // the track was removed and its connection restored
    FlagCleared,  // a pad had gone: the track stays as an ordinary track
};
// For the first selected autorouted track of the list: restores the
// connection between its two pads and frees the track, or, when either pad
// is no longer in the list, only clears its autorouted flag. The caller takes
// the undo snapshot first (only when the outcome is not Nothing: use
// FirstSelectedAutorouteTrack to check).
ResolveOutcome ResolveAutoroute(TObjectList& list);
int FirstSelectedAutorouteTrack(const TObjectList& list);
// The autorouter's status text for an outcome; empty for Nothing.
std::string ResolveStatusText(ResolveOutcome outcome);
