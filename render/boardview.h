#pragma once
// The board view: the numbers of the view (the paint box as large as the
// board at the current zoom, the visible client area, the scroll positions
// and increments), zoom and scrolling with the zoom history, and the screen
// surface: one client-sized 32-bit picture that every paint pass and overlay
// draws into and that the widget only copies to the screen.
//
// The paint box never exists as a widget: its size and the scroll positions
// are numbers. A paint-box pixel (px, py) is the client pixel
// (px - ScrollX, py - ScrollY) of the surface and shows the board point
// (px / Zoom, -py / Zoom).
//
// Nothing here reads the mouse or the keyboard from the platform: the cursor
// positions come in as arguments, and everything the view asks of the
// window (cursor moves, rulers, the overview map, command states) goes
// through the hook table Calls.

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/geometry.h"
#include "model/types.h"
#include "platform/canvas.h"

class TBandPainter;

// While set, the fill of the view area outside the board does nothing.
extern std::uint8_t OuterFillSuspended;

// The copy of the visible view that overlays restore the screen from; empty
// while no overlay holds one. The paint handler drops it after every pass.
extern std::unique_ptr<QImage> ScreenSnapshot;

constexpr double MinZoom = 0.0001;
constexpr double MaxZoom = 2.0;

// The zoom as the view keeps it: a multiple of 0.00001 within MinZoom ..
// MaxZoom.
double QuantiseZoom(double z);

// Commands of a scroll bar.
enum ScrollCode : int {
    ScrollLineUp = 0,  // also line left
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
    ScrollEnd = 8,
};

// Mouse buttons and the shift state handed to the board's mouse handlers.
enum class TMouseButton : std::uint8_t { Left, Right, Middle };
enum TShiftFlag : std::uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = std::uint16_t;

// What the view asks of the window. Empty members do nothing, except
// Sleep and SnapPointToGrid (no wait, no snap).
struct BoardViewCalls {
    // Renders a region (client pixels) of the surface: the paint handler.
    std::function<void(const QRegion& region)> Paint;
    // The widget shows a region of the surface now (repaint) or later (update).
    std::function<void(const QRegion& region)> Show;
    std::function<void(const QRegion& region)> Schedule;
    // The scroll bars take the view's ranges, page sizes and positions.
    std::function<void()> ScrollBarsChanged;
    std::function<void(bool horizontal)> RepaintRuler;
    std::function<void()> UpdateOverviewViewport;
    std::function<void()> PaintOuterArea;
    std::function<void()> EraseXorOverlays;
    std::function<void()> UpdateCommandStates;
    // The crosshair was painted over and must not erase itself.
    std::function<void()> CrosshairLost;
    std::function<TFloatPoint(TFloatPoint)> SnapPointToGrid;
    // Mouse cursor: hide or show it, move it to a client pixel, keep it
    // inside a client rectangle (nullopt releases it), and produce a fresh
    // mouse move at its present place.
    std::function<void(bool hidden)> HideCursor;
    std::function<void(TPoint client)> MoveCursor;
    std::function<void(std::optional<QRect> client)> ConfineCursor;
    std::function<void()> RefreshMouseMove;
    std::function<void(int ms)> Sleep;
};

class TBoardView {
public:
    TBoardView();

    // ---- the view numbers ----
    // Size of the client area (the surface) and of the whole scroll box with
    // its bars and border.
    void SetClientSize(int clientWidth, int clientHeight, int outerWidth, int outerHeight);
    int ClientWidth() const { return clientW_; }
    int ClientHeight() const { return clientH_; }
    int OuterWidth() const { return outerW_; }
    int OuterHeight() const { return outerH_; }
    std::int64_t PaintBoxWidth = 1;
    std::int64_t PaintBoxHeight = 1;
    // Scroll positions in pixels; the ranges are the paint-box size.
    std::int64_t ScrollX() const { return scrollX_; }
    std::int64_t ScrollY() const { return scrollY_; }
    std::int64_t MaxScrollX() const;
    std::int64_t MaxScrollY() const;
    int IncrementX = 20;
    int IncrementY = 20;
    // Moves the view, clamped by the scroll range. The surface content moves
    // along; the strip that comes into view becomes invalid.
    void SetScrollX(std::int64_t position);
    void SetScrollY(std::int64_t position);
    // Paint-box size from BoardWidth, BoardHeight and Zoom, with the scroll
    // positions clamped to it; the whole view becomes invalid.
    void SizePaintBox();
    // The part of the client area the paint box covers.
    QRect PaintBoxClientRect() const;

    // ---- zoom and scrolling ----
    // Zoom z centred on view point (x, y) (board x, negated board y);
    // x = -1 keeps the centre of the current view.
    void SetZoom(double x, double y, double z);
    void CenterViewOn(double x, double y);
    // Paint-box pixel to board point, snapped to the grid when asked.
    TFloatPoint ScreenToBoard(TPoint paintBoxPixel, bool snap);
    // Board point to client pixel through the board mapping.
    TPoint BoardToClient(TPoint board);
    // One zoom step at the mouse cursor, given in client pixels.
    void ZoomOutStep(double factor, TPoint cursor);
    void ZoomInAtCursor(double factor, TPoint cursor);
    // Wheel over the window at a client position of the view; returns
    // whether the event was taken.
    bool MouseWheel(bool up, TPoint cursor);
    void ZoomToBoard();
    void ZoomToObjects();
    void ZoomToSelection(int percent);
    // The zoom tool: right button pressed; left button released with the
    // anchor a, the last cursor point e and the release pixel (paint-box
    // pixels). The caller erases its frame first. A frame of more than 8
    // pixels each way fills the view; anything smaller is a click zoom,
    // which returns the clicked point for the caller to keep as its anchor.
    void ZoomToolRightDown();
    std::optional<TFloatPoint> ZoomToolLeftUp(TFloatPoint a, TFloatPoint e, TPoint releasePixel);
    void PushZoomHistory();
    void PopZoomHistory();
    // Scrolls by one increment when (x, y), in paint-box pixels, is within
    // 8 pixels of an edge of the view that the board goes on beyond.
    void AutoScrollAtEdge(int x, int y);
    void ConfineCursorToView();
    void ReleaseCursor();

    TPoint PanAnchor;                       // paint-box pixel grabbed by the middle button
    std::int64_t LastWheelZoomCount = 0;    // monotonic nanoseconds at the end of the last wheel step

    // ---- the screen surface ----
    QImage Surface;
    // Carries the board mapping for the plain painters and the overlays.
    GdiCanvas Canvas;
    // Worker threads of the anti-aliased paint, made at the first such paint
    // and kept as long as the view.
    std::shared_ptr<TBandPainter> BandPainter;
    // Client pixels waiting for the paint handler.
    QRegion Invalid;
    void Invalidate(const QRect& clientRect);
    void InvalidateAll();
    // A board rectangle (length units) through the board mapping, grown by
    // some pixels on every side.
    void InvalidateBoardRect(const TIntRect& rect, int growPixels);
    // Renders what is invalid now into the surface and shows it.
    void Update();
    // Renders what is invalid into the surface without showing it (the
    // widget's paint event shows it itself).
    void RenderInvalid();
    // Everything anew, at once.
    void Repaint();
    // While held, nothing is rendered: what becomes invalid is kept and the
    // surface is shown as it is. Letting go has the kept region painted.
    void HoldDrawing(bool hold);
    bool DrawingHeld() const { return held_; }
    // Board mapping of the view on a canvas (isotropic, y up, viewport origin
    // at the negated scroll positions; mirrored in the plain bottom photo
    // view).
    void ApplyBoardMapping(GdiCanvas& canvas) const;
    // Copy of the visible view into ScreenSnapshot; returns it.
    QImage* GrabBoardBitmap();
    // Puts the saved picture of the board (ScreenSnapshot) back on the whole
    // surface, so that nothing drawn over it (previews, crosshair, frames)
    // stays, and has the screen follow.
    void RestoreSnapshot();

    BoardViewCalls Calls;

private:
    void scrollSurface(std::int64_t dx, std::int64_t dy);
    void setScroll(std::int64_t& pos, std::int64_t max, std::int64_t value, bool horizontal);
    bool cursorOverPaintBox(TPoint cursor) const;
    void mirrorIfPlainBottomView(double& x) const;
    void sleep(int ms);

    int clientW_ = 1, clientH_ = 1;
    int outerW_ = 1, outerH_ = 1;
    std::int64_t scrollX_ = 0, scrollY_ = 0;
    bool held_ = false;
};

// The board view of the running program, nullptr while none exists.
extern TBoardView* ActiveBoardView;

// The board mapping of the active view on a canvas; a plain board mapping
// without scroll offset while no view exists.
void SetBoardMapping(GdiCanvas& canvas);
