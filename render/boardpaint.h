#pragma once
// Painting a board: one paint pass of the board view (or of an export
// bitmap), and the layered renderer that draws an element list layer by
// layer in the order of the active layer, anti-aliased into the frame or
// plainly on the target canvas, for the four draw targets.
//
// The underlays, connections, markers and the photo view belong to their
// own painters; the pass calls them through PaintHooks, where empty members
// draw nothing.

#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>

#include "model/geometry.h"
#include "model/element.h"

class GdiCanvas;
class TBandPainter;
class TBoardView;

// What a pass reads from the window around it.
struct BoardPaintContext {
    bool GridVisible = true;          // grid menu item checked
    bool MacroComponentMarker = false;  // macro panel's component check box
    bool DrcPanelVisible = false;     // design-rule panel shown
    bool TopSideViewed = true;        // photo view shows the top side
    // Draw target 0: the part of the view being painted (client pixels);
    // the frame is copied out only there.
    QRegion TargetRegion;
    // The target canvas is the board view's own.
    bool BoardViewCanvas = false;
    // The view's worker threads: the anti-aliased board view pass paints
    // its elements in bands with them; without, on the calling thread only.
    TBandPainter* Bands = nullptr;
};

// Painters of other parts, called by the pass at their documented places.
struct BoardPaintHooks {
    std::function<void(GdiCanvas& canvas)> FillBoardArea;
    std::function<void(GdiCanvas& canvas)> DrawScannedCopy;
    std::function<void(GdiCanvas& canvas)> DrawGroundPlaneCutouts;
    // Grid on a canvas with the board mapping: origin (length units), view
    // size and scroll position (pixels), board view or macro preview.
    std::function<void(GdiCanvas& canvas, TPoint origin, int width, int height, std::int64_t scrollX,
                       std::int64_t scrollY, bool boardView)>
        DrawGrid;
    // Anti-aliased ground plane of one layer into the frame.
    std::function<void(GdiCanvas& canvas, TObjectList& list, int layer, bool merge)> DrawGroundPlaneLayer;
    std::function<void(GdiCanvas& canvas, TObjectList& list)> DrawConnections;
    std::function<void(GdiCanvas& canvas, TFloatPoint point)> DrawComponentMarker;
    std::function<void()> DrawMillingContours;
    std::function<void(GdiCanvas& canvas)> DrawIsolationOutlines;
    // Photo view: the plain layers, and the colours taken from the
    // photo-view panel before a plain pass.
    std::function<void(GdiCanvas& canvas)> DrawRealViewLayers;
    std::function<void()> TakeRealViewColors;
    std::function<void(GdiCanvas& canvas)> DrawDrcMarkers;
};
extern BoardPaintHooks PaintHooks;

// The painter of one element in its normal colours (DrawObject) and the
// edit handles (DrawNodeHandles); the renderer calls them through these,
// which tests may point elsewhere.
extern std::function<void(TObjekt& element, GdiCanvas& canvas)> PaintElement;
extern std::function<void(TObjekt& element, GdiCanvas& canvas)> PaintNodeHandles;

// Draw order of the seven layers for an active layer, first drawn first.
std::array<std::uint8_t, 7> GetLayerDrawOrder(std::uint8_t activeLayer);

// RealBoardColor darkened by 20 per channel for the far side of the photo view.
TColor FarSideColor(TColor board);

// Mirrors an element for the anti-aliased bottom photo view (and turns an
// arc round in either mode); applied twice it restores the element.
void MirrorForBottomView(TObjekt& element);

// The layered renderer of an element list on a canvas (the current
// DrawTarget decides the target).
void RenderLayers(GdiCanvas& canvas, TObjectList& list, const BoardPaintContext& context);

// One paint pass of the current board on a canvas (draw targets 0 and 2).
void PaintBoard(GdiCanvas& canvas, const BoardPaintContext& context);

// The paint handler of the board view: renders a region of its surface.
// Does nothing while PaintingSuspended is set.
void PaintBoardView(TBoardView& view, const QRegion& region, BoardPaintContext context);
