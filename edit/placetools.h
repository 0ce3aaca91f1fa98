#pragma once
// The one-click and press-drag-release tools: pads and SMD pads with one
// click, circles and rectangles dragged from a corner or centre, the zoom
// frame, the measuring line, the connected-copper test, the connection and
// solder-mask switches, the autoroute entry, the text tool (a text from
// the text dialog follows the cursor until it is placed) and paste mode. Each registers
// itself with the controller as a TBoardTool.

#include <cstdint>
#include <functional>

#include "edit/boardcontroller.h"

// What the pad tools read of the tool parameter bar: the four pad inputs
// (millimetres, as shown) and the pad form and plating new pads get.
class TPadToolInputs {
public:
    enum Input { PadOuter, PadDrill, SmdX, SmdY };
    virtual ~TPadToolInputs() = default;
    virtual double InputValue(Input which) const = 0;
    virtual void SetInputValue(Input which, double mm) = 0;

    // The pad form new pads get (1..9) and their through-plating.
    std::uint8_t CurrentPadForm = 1;
    bool Plating = true;
};

// The rectangle tool makes a filled zone when set, a closed track when clear.
extern bool RectangleFilled;

// What the connection, autoroute and test tools ask of the window.
struct PlacementHooks {
    // Hover test at a paint-box pixel: 0 nothing, 1 a connection (its pads
    // become the hovered pair), 2 an autorouted track.
    std::function<int(int x, int y)> HitTestConnection;
    std::function<TObjekt*()> HoverPad1;
    std::function<TObjekt*()> HoverPad2;
    // Drops the hovered connection (pads deselected, line repainted).
    std::function<void()> DropConnectionHover;
    std::function<void()> AutorouteConnection;
    std::function<void()> ResolveAutoroute;
    // Starts the blinking of what the test tool found.
    std::function<void()> StartBlink;
    // The hourglass while the test tool searches.
    std::function<void(bool busy)> ShowBusy;
};

// A new pad on the active layer with the tool bar's pad form and plating
// (a via on copper when plating is on); takes the undo snapshot first.
TObjekt* PlacePad(TBoardController& c, const TPadToolInputs& bar, TFloatPoint p, double drillRadius,
                  double outerRadius);
TObjekt* PlaceSmdPad(TBoardController& c, TFloatPoint p, std::int32_t width, std::int32_t height);
// A full circle; an inner radius below zero is taken as zero (a disc).
TObjekt* PlaceCircle(TBoardController& c, TFloatPoint centre, std::int32_t outer, std::int32_t inner);
// The vertices of the rectangle from a to b: four corners, and a closing
// vertex for an outline.
std::vector<TFloatPoint> RectangleVertices(TFloatPoint a, TFloatPoint b, bool filled);

// A new stroke text at a point of a list from the text dialog's values, on
// the active layer with CurrentClearance and its strokes built. Takes the
// undo snapshot when the list is the board's. With AddNumber the decimal
// number is appended to the text and counted up.
TObjekt* AddTextAt(TBoardController& c, TObjectList& list, TFloatPoint p, const StrokeTextValues& v,
                   std::int32_t& number);


// Registers the tools with the controller, which keeps them. The bar gives
// the pad and SMD sizes and the plating.
PlacementHooks& InstallPlacementTools(TBoardController& c, TPadToolInputs* bar);
