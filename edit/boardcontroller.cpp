// Mouse dispatch, tool switch and the edit tool of the board.

#include "edit/boardcontroller.h"

#include "edit/limitguard.h"
#include "edit/snapping.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/outline.h"
#include "model/snap.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/polygon32.h"
#include "render/boardpaint.h"
#include "render/myagg.h"
#include "render/handles.h"
#include "render/painters.h"

namespace {

// The rectangle is half-open: Left and Top are inside, Right and Bottom are not, so a rectangle
// with Left 0 and Right 10 holds X 0 through 9 but not 10.
bool ExtentHas(const TIntRect& r, TPoint p) { return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom; }

// Whether the pointer hits the element. A font label has no outline of its
// own: its text's box is what the pointer hits.
bool Hits(TObjekt* e, TPoint p, bool tolerant)
{
    return e->Kind == KindLabel ? ExtentHas(e->GetExtent(), p) : e->ContainsPoint(p, tolerant);
}

// Zones, circles and tracks are the kinds treated as having draggable nodes: they are tested with
// HitNode for the hover cursor and the pick, and get node handles in a single-element preview.
bool IsNodeKind(const TObjekt* e) { return e->Kind == KindZone || e->Kind == KindCircle || e->Kind == KindTrack; }


// A box that surely holds the element's extent, found without the rounding
// of the exact extent: the element's position and points widened by more
// than any width, size and clearance can add. False for the kinds whose
// extent comes from elsewhere (texts, labels).
bool QuickBounds(const TObjekt* e, float& left, float& bottom, float& right, float& top)
{
    // For these kinds the caller skips the quick test and goes straight to the exact extent.
    if (e->Kind == KindText || e->Kind == KindLabel || e->Kind == KindLine)
        return false;
    // The box starts at the element's position, so an element without points still gets a box
    // around Pos.
    float x1 = e->Pos.X, x2 = e->Pos.X, y1 = e->Pos.Y, y2 = e->Pos.Y;
    for (const TFloatPoint& p : e->Points) {
        x1 = std::min(x1, p.X);
        x2 = std::max(x2, p.X);
        y1 = std::min(y1, p.Y);
        y2 = std::max(y2, p.Y);
    }
    // The margin is the same on all four sides. For Width 500, Clearance 200 and Size (300, 100)
    // it is 500 + 400 + 800 + 1000 = 2700 around the box of position and points.
    const float m = std::abs(float(e->Width)) + 2 * std::abs(float(e->Clearance)) +
                    2 * (std::abs(e->Size.X) + std::abs(e->Size.Y)) + 1000.0f;
    left = x1 - m;
    right = x2 + m;
    bottom = y1 - m;
    top = y2 + m;
    return true;
}


}  // namespace

TBoardController::TBoardController(TBoardView& view) : View(view)
{
    // The lambda captures nothing, so it reads Tool and DragState each time the crosshair asks. It
    // reports a segment in progress only while the track or zone tool is drawing.
    Crosshair.SegmentBeingDrawn = [] { return (Tool == ToolTrack || Tool == ToolZone) && DragState.Drawing; };
}

// Wraps whatever Paint callback the view already has, so it must run after that callback is set.
// BeforePaint runs first and may widen the region to the whole client area.
void TBoardController::AttachToView()
{
    BoardViewCalls& c = View.Calls;
    // The previous callback is kept by value; if there was none, only BeforePaint and the optional
    // show run.
    auto paint = c.Paint;
    c.Paint = [this, paint](const QRegion& region) {
        const QRegion all = BeforePaint(region);
        if (paint)
            paint(all);
        // Only when BeforePaint widened the region is the whole widened area pushed to the screen
        // here.
        if (all != region)
            show(all);
    };
    c.CrosshairLost = [this] { OverlaysLost(); };
    c.EraseXorOverlays = [this] { EraseXorOverlays(); };
}

// An empty region never reaches the Show hook.
void TBoardController::show(const QRegion& region)
{
    if (!region.isEmpty())
        CallHook(View.Calls.Show, region);
}

void TBoardController::setCursor(int code)
{
    // CursorCode is recorded before the hook so that HelpLine and editHover can compare against
    // the code last set, even when no hook is attached.
    CursorCode = code;
    CallHook(Hooks.SetBoardCursor, code);
}

void TBoardController::helpLine() { CallHook(Hooks.UpdateHelpLine); }

// Gathers the controller's state flags into a HelpLineInput, turning the byte flags into bools,
// and leaves the wording to ComputeHelpLine. NodeCursor is true while the cursor is crChanger,
// which editHover sets over a node handle.
HelpLineView TBoardController::HelpLine(bool spinDragging, bool spinFineStep, const std::string& hint) const
{
    HelpLineInput in;
    in.Tool.Tool = Tool;
    in.Tool.Drawing = DragState.Drawing != 0;
    in.Tool.MovingSelection = MovingSelection != 0;
    in.Tool.NodeEditing = NodeEditing != 0;
    in.Tool.NodeCursor = CursorCode == crChanger;
    in.Tool.ConnectionStart = DragState.ConnectionStart;
    in.MouseInBoard = MouseInBoard != 0;
    in.SpinDragging = spinDragging;
    in.SpinFineStep = spinFineStep;
    in.ApplicationHint = hint;
    in.Language = LanguageState;
    return ComputeHelpLine(in);
}

// ---------------------------------------------------------------------------
// Grid and coordinates.

double TBoardController::EffectiveGrid(TShiftState shift)
{
    // Shift alone halves the grid; Shift with Ctrl, or no Shift, keeps it. With Grid 1270, Shift
    // gives 635.
    const bool shiftAlone = Held(shift, ssShift) && !Held(shift, ssCtrl);
    return shiftAlone ? Grid / 2 : Grid;
}

TFloatPoint TBoardController::SnapPoint(TFloatPoint p, TShiftState shift, std::uint8_t& captured) const
{
    // captured becomes 1 when the global SnapPoint reports a capture; p is returned as that call
    // leaves it.
    captured = ::SnapPoint(p, shift) ? 1 : 0;
    return p;
}

TFloatPoint TBoardController::ScreenToBoard(TPoint pixel, bool snap, TShiftState shift)
{
    const TFloatPoint p = View.ScreenToBoard(pixel, false);
    if (!snap)
        return p;
    // Grid holds the effective grid only for this one snap and is restored when the function
    // returns, so Shift halves the step without changing the stored grid.
    ScopedValue<double> grid(Grid, EffectiveGrid(shift));
    return SnapPointToGrid(p);
}

bool TBoardController::HitOriginMarker(int x, int y) const
{
    // The marker counts as hit within 8 pixels on each axis; board Y is negated because it grows
    // the other way on screen. With Origin (1000, -2000) and Zoom 0.01 the marker sits at (10,
    // 20), and a pointer at (15, 25) hits it.
    return std::abs(Origin.X * Zoom - x) < 8 && std::abs(-Origin.Y * Zoom - y) < 8;
}

void TBoardController::ShowCursorPosition(TFloatPoint p)
{
    // Both values are relative to the origin and rounded half to even; Y is shown as its absolute
    // value.
    const std::string xs = FormatLength(RoundHalfEven(p.X - Origin.X), -1);
    const std::string ys = FormatLength(std::abs(RoundHalfEven(p.Y - Origin.Y)), -1);
    // The read-out follows the crosshair when it is shown and is placed 26 pixels right of and 2
    // pixels below that point in client coordinates.
    const TFloatPoint m = Crosshair.Shown ? Crosshair.Last : p;
    const TPoint client = View.BoardToClient(RoundPoint(m));
    CallHook(Hooks.ShowCursorPosition, xs, ys, TPoint{client.X + 26, client.Y + 2});
}

// ---------------------------------------------------------------------------
// Document changes and selection.

void TBoardController::BeforeChange()
{
    // Every change path calls this before touching the document, so the undo entry holds the state
    // before the change and the selector knows it must be rebuilt.
    PushUndo();
    CallHook(DesignHooks.MarkSelectorOutdated);
}

void TBoardController::DeselectAll()
{
    // Deselecting an element that is not selected changes nothing, so only
    // the selected ones (with their mates) need the call.
    // Many selected elements look their mates up in an index made once.
    int selected = 0;
    // Counting first decides whether a shared mates index pays off. Up to 8 selected elements pass
    // no index and SelectObjectAndMates looks mates up on its own; more than 8 build one index for
    // all.
    for (const TObjekt* e : *ObjectList)
        selected += e->Selected ? 1 : 0;
    std::optional<TMatesIndex> mates;
    if (selected > 8)
        mates.emplace(*ObjectList);
    // Only selected elements are deselected. The loop reads Count() on each pass.
    for (int k = 0; k < ObjectList->Count(); ++k)
        if ((*ObjectList)[k]->Selected)
            SelectObjectAndMates(k, false, false, mates ? &*mates : nullptr);
}

void TBoardController::SetSelectionVisible(bool visible)
{
    // The crosshair is erased first so its XOR image is not left inside the repainted area.
    Crosshair.CrosshairErase(View);
    // MovingSelection is held at 0 for the repaint below and restored when the function returns.
    ScopedValue<std::uint8_t> moving(MovingSelection, std::uint8_t(0));
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        e->Shown = visible ? 1 : 0;
        InvalidateObject(e);
    }
    for (TObjekt* t : RubberBandTracks) {
        t->Shown = visible ? 1 : 0;
        InvalidateObject(t);
    }
    // The pads' connection lines lie outside the elements' own extents, so their screen area is
    // invalidated separately.
    View.Invalidate(SelectedConnectionsScreenRect());
    View.Update();
    // Rubber-band tracks are marked shown again right after the repaint, whatever visible was.
    // They stay off the screen until their area is painted again, while selected elements keep the
    // visible state given.
    for (TObjekt* t : RubberBandTracks)
        t->Shown = 1;
}

// ---------------------------------------------------------------------------
// Picking.

int TBoardController::pickOnLayer(const std::vector<int>& candidates, std::vector<std::int8_t>& contains, TPoint p,
                                  int layer, int r, bool copperOnly, bool tolerant)
{
    // Candidates come in list order from the end. contains caches each candidate's hit test across
    // the layer passes: -1 means untested, then 0 or 1. r carries the pick from earlier layers in,
    // so a later layer can only replace it under the rules below.
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int k = candidates[c];
        TObjekt* n = (*ObjectList)[k];
        // With copperOnly, cutouts are never picked; elements not on this layer are skipped before
        // the costlier hit test.
        if ((copperOnly && n->Cutout) || !LiesOnLayer(n, layer))
            continue;
        if (contains[c] < 0)
            contains[c] = Hits(n, p, tolerant) ? 1 : 0;
        if (!contains[c])
            continue;
        // The first hit is kept unless a later hit wins by the rules below.
        if (r == -1) {
            r = k;
            continue;
        }
        const TObjekt* kept = (*ObjectList)[r];
        // A non-via pad replaces a kept non-pad; a non-cutout replaces a kept cutout; any other
        // non-via never replaces; a via replaces only a kept element that is not a via. Two pads
        // or two vias therefore keep the one found first.
        if (!n->IsViaOnCopper() && !kept->IsPadOrSmdPad() && n->IsPadOrSmdPad())
            r = k;
        else if (kept->Cutout && !n->Cutout)
            r = k;
        else if (!n->IsViaOnCopper())
            continue;
        else if (kept->IsViaOnCopper())
            continue;
        else
            r = k;
    }
    return r;
}

int TBoardController::PickObjectAt(TPoint pixel, bool copperOnly, bool noTolerance)
{
    // The tolerant hit test is used only below zoom 1 and when not switched off by the caller.
    const bool tolerant = !(noTolerance || Zoom >= 1.0);
    const TPoint p = RoundPoint(View.ScreenToBoard(pixel, false));
    const TObjectList& list = *ObjectList;

    // Selected elements first, also by a node handle outside the outline.
    // Elements whose extent holds the point are gathered on the way, last
    // first, for the layer passes.
    std::vector<int> candidates;
    const float px = static_cast<float>(p.X), py = static_cast<float>(p.Y);
    // The walk runs from the end of the list to the start, so among equals the element later in
    // the list is met first.
    for (int k = list.Count() - 1; k >= 0; --k) {
        TObjekt* e = list[k];
        float l, b, r, t;
        // QuickBounds rejects most far-away elements before their exact extent is computed; points
        // on the box edge still pass.
        if (QuickBounds(e, l, b, r, t) && (px < l || px > r || py < b || py > t))
            continue;
        const TIntRect extent = e->GetExtent();
        if (!ExtentHas(extent, p))
            continue;
        // A selected element is returned at once when its outline or, for a single selection, one
        // of its node handles is hit, ahead of any layer order. This is skipped when only copper
        // is wanted.
        if (!copperOnly && e->Selected) {
            if (!e->Cutout && Hits(e, p, tolerant))
                return k;
            if (IsNodeKind(e) && SingleSelection && IsObjectShown(e) && e->HitNode(p, Zoom) >= 0)
                return k;
        }
        // Shown elements whose extent holds the point go on to the layer passes, selected or not.
        if (IsObjectShown(e))
            candidates.push_back(k);
    }
    if (candidates.empty())
        return -1;

    std::vector<std::int8_t> contains(candidates.size(), -1);
    const std::array<std::uint8_t, 7> order = GetLayerDrawOrder(ActiveLayer);
    int r = -1;
    // Layers are searched in reverse draw order, the last drawn first. A hit that is not a zone
    // ends the search; a zone found is kept in r while lower layers are still searched, where a
    // pad or via can replace it.
    for (int i = 6; i >= 0; --i) {
        const int layer = order[static_cast<std::size_t>(i)];
        if (copperOnly && !IsCopperLayer(static_cast<std::uint8_t>(layer)))
            continue;
        r = pickOnLayer(candidates, contains, p, layer, r, copperOnly, tolerant);
        if (r >= 0 && list[r]->Kind != KindZone)
            break;
    }
    // -1 when no element is hit on any searched layer.
    return r;
}

void TBoardController::SelectInRect(TPoint a, TPoint b)
{
    TIntRect r{a.X, a.Y, b.X, b.Y};
    // Normalizing makes the corner order of the drag irrelevant.
    NormalizeRect(r);
    // The rectangle is scaled by 1/10000 to the units of the outlines returned by GetOutline(1.0).
    const TFloatRect mm{r.Left / 10000.0f, r.Top / 10000.0f, r.Right / 10000.0f, r.Bottom / 10000.0f};
    const TMatesIndex mates(*ObjectList);
    for (int i = 0; i < ObjectList->Count(); ++i) {
        TObjekt* e = (*ObjectList)[i];
        if (!IsOnVisibleLayer(e))
            continue;
        const TIntRect x = e->GetExtent();
        // Extents that do not even touch the rectangle are skipped before the outline is built;
        // touching edges still count.
        if (x.Left > r.Right || x.Right < r.Left || x.Top > r.Bottom || x.Bottom < r.Top)
            continue;
        const std::unique_ptr<TPolygon32> outline = e->GetOutline(1.0);
        // An element without an outline is never selected here. The mates index is built once and
        // shared by every selection in the loop.
        if (outline && PolygonTouchesRect(mm, *outline))
            SelectObjectAndMates(i, true, false, &mates);
    }
    // The toolbar is refreshed once after the whole rectangle, not per element.
    CallHook(Hooks.ToolbarFromSelection);
}

// ---------------------------------------------------------------------------
// Tool switch.

void TBoardController::SetTool(std::uint8_t mode)
{
    const std::uint8_t old = Tool;
    std::uint8_t m = mode;

    // An unfinished track or zone is completed by its tool before CancelGesture clears the drawing
    // state, so switching tools keeps it.
    if ((old == ToolZone || old == ToolTrack) && DragState.Drawing && Tools[old])
        Tools[old]->Finish(*this);
    CancelGesture();
    DropSnapshot();
    Crosshair.ShowMeasure = 0;
    Crosshair.ShowStartTick = 0;
    DragState.Drawing = 0;

    // Every tool switch, including to the same tool, clears the selection.
    DeselectAll();
    CallHook(Hooks.EnableLayerPanels, m != ToolPhotoView);

    // Entering or leaving the autoroute tool repaints the whole board at the end; leaving it also
    // invalidates the whole view here.
    const bool repaintAll = old == ToolAutoroute || m == ToolAutoroute;
    if (old == ToolAutoroute)
        View.InvalidateAll();
    CallHook(DesignHooks.ClearConnectionHover);
    // -1 marks no hovered pad, no connection start and no hovered mask element.
    DragState.HoverPad = -1;
    DragState.ConnectionStart = -1;
    DragState.HoverMaskObject = -1;

    // The cursor is chosen from the requested mode before photo view is mapped to the zoom tool.
    setCursor(ToolCursor(m));
    CallHook(Hooks.ReleaseCutoutButtons, m);
    CallHook(Hooks.DockAutorouter, m == ToolAutoroute);
    // Photo view has no tool of its own: the flag goes to the hook and the tool becomes the zoom
    // tool, so Tool never holds ToolPhotoView.
    if (m == ToolPhotoView) {
        CallHook(Hooks.SetPhotoView, true);
        m = ToolZoom;
    } else {
        CallHook(Hooks.SetPhotoView, false);
    }
    // Entering or leaving the solder mask tool repaints at once because the board is drawn
    // differently in that view.
    SolderMaskView = m == ToolSolderMask ? 1 : 0;
    if (old == ToolSolderMask || m == ToolSolderMask)
        View.Repaint();

    CallHook(Hooks.RestoreToolValues, m);

    // The text and special-form tools start with their dialog; a cancelled
    // dialog leaves the edit tool.
    if (m == ToolText || m == ToolSpecialForm) {
        // An unset hook counts as a cancelled dialog. After an accepted special-form dialog the
        // tool becomes the paste tool; after an accepted text dialog it stays the text tool.
        const std::function<bool()>& start = m == ToolText ? Hooks.StartTextTool : Hooks.StartSpecialForm;
        if (start && start()) {
            m = m == ToolText ? ToolText : ToolPaste;
            View.Update();
            DragState.Drawing = 0;
        } else {
            m = ToolEdit;
            CallHook(Hooks.ShowToolButton, ToolEdit);
        }
        setCursor(CursorDefault);
    }

    // Tool is assigned only here, so the hooks called above still see the previous tool.
    Tool = m;
    if (repaintAll)
        View.Repaint();
    else
        View.Update();
    CallHook(Hooks.UpdateCommandStates);
    helpLine();
}

void TBoardController::FinishDrawing()
{
    // Tools[Tool] may be empty; then nothing is finished.
    if ((Tool == ToolZone || Tool == ToolTrack) && DragState.Drawing && Tools[Tool])
        Tools[Tool]->Finish(*this);
}

void TBoardController::ReturnToEditTool()
{
    SetTool(ToolEdit);
    // Unlike SetTool alone, this also shows the edit tool's button as pressed.
    CallHook(Hooks.ShowToolButton, ToolEdit);
}

void TBoardController::CancelGesture()
{
    // xorFrame toggles, so calling it while the frame is shown erases it.
    if (DragState.FrameShown)
        xorFrame(false);
    if (Tools[Tool])
        Tools[Tool]->Cancel(*this);
    if (NodeEditing)
        CallHook(NodeDrag.Cancel);
    // Elements hidden for a drag preview come back unmoved.
    for (TObjekt* e : DragList) {
        // The Contains check skips elements no longer in the list; those still there and hidden
        // for the preview are shown again at their unmoved place.
        if (ObjectList->Contains(e) && !e->Shown) {
            e->Shown = 1;
            InvalidateObject(e);
        }
    }
    for (TObjekt* t : RubberBandTracks) {
        if (!t->Shown) {
            t->Shown = 1;
            InvalidateObject(t);
        }
    }
    Crosshair.CrosshairErase(View);
    Crosshair.Mode = 0;
    Crosshair.ShowMeasure = 0;
    Crosshair.ShowStartTick = 0;
    Crosshair.ArcValues = 0;
    Crosshair.Highlight = 0;
    // The system cursor hidden for an origin drag is shown again.
    if (originCursorHidden_) {
        CallHook(View.Calls.HideCursor, false);
        originCursorHidden_ = false;
    }
    DragList.clear();
    RubberBandPoints.clear();
    RubberBandTracks.clear();
    MovingSelection = 0;
    DraggingOrigin = 0;
    NodeEditing = 0;
    FirstMovePending = 0;
    SkipNextMove = 0;
    InsertedNode = 0;
    CaptureState = 0;
    DragState.Drawing = 0;
    DragState.LastShift = {};
    frameDrawn_ = false;
    leftHeld_ = false;
    // DropSnapshot erases the overlays and restores the saved screen before the snapshot is freed,
    // and the final Update repaints whatever was invalidated above.
    DropSnapshot();
    View.ReleaseCursor();
    View.Update();
}

bool TBoardController::GestureUnderWay() const
{
    // Tool is checked against the table size, so an out-of-range tool has no tool object here.
    const TBoardTool* tool = Tool < Tools.size() ? Tools[Tool] : nullptr;
    // True while any press, move, node drag, origin drag or track or zone drawing is under way, or
    // while the tool reports that it holds elements.
    return leftHeld_ || MovingSelection || NodeEditing || DraggingOrigin ||
           ((Tool == ToolTrack || Tool == ToolZone) && DragState.Drawing) || (tool && tool->HoldsElements());
}

// ---------------------------------------------------------------------------
// Mouse dispatch.

void TBoardController::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The pan anchor is set even when the rest of the press is swallowed.
    if (button == TMouseButton::Middle) {
        Panning = 1;
        View.PanAnchor = TPoint{x, y};
    }
    // DoubleClick sets this after its dialog so that the next press is dropped once; the flag is
    // cleared on the way.
    if (DragState.SwallowMouseDown) {
        DragState.SwallowMouseDown = 0;
        return;
    }
    if (button == TMouseButton::Left) {
        leftHeld_ = true;
        if (Tool == ToolEdit)
            editMouseDown(shift, x, y);
        else if (Tools[Tool])
            Tools[Tool]->MouseDown(*this, button, shift, x, y);
    } else if (button == TMouseButton::Right && !Held(shift, ssLeft)) {
        if (Tool == ToolEdit) {
            editContextMenu(shift, x, y);
        } else if (Tools[Tool] && Tools[Tool]->RightDown(*this, shift, x, y)) {
            // The tool handled it and stays.
        } else if (Tool == ToolZoom) {
            View.ZoomToolRightDown();
            DragState.Drawing = 0;
        } else {
            ReturnToEditTool();
            View.ReleaseCursor();
        }
        // After any handled right press, drawing ends and the measure display is cleared,
        // whichever branch took it.
        DragState.Drawing = 0;
        Crosshair.ShowMeasure = 0;
        Crosshair.ShowStartTick = 0;
        CallHook(Hooks.UpdateCommandStates);
        CallHook(Hooks.HideMeasurePanel);
    }
    helpLine();
}

void TBoardController::MouseMove(TShiftState shift, int x, int y)
{
    // A release the board did not see (a dialog took it) ends the press.
    if (!Held(shift, ssLeft))
        leftHeld_ = false;
    // editMouseDown sets this after a press on an element, so the one move that follows is
    // dropped.
    if (SkipNextMove) {
        SkipNextMove = 0;
        return;
    }
    CallHook(Hooks.FocusBoard);
    if (Held(shift, ssMiddle)) {
        Panning = 1;
        Crosshair.CrosshairErase(View);
        NameHint.MovePanelHide(View);
        // The view scrolls by the pointer's distance from the pan anchor.
        View.SetScrollX(View.ScrollX() + View.PanAnchor.X - x);
        View.SetScrollY(View.ScrollY() + View.PanAnchor.Y - y);
        // The edge test gets the pointer mirrored about the centre of the visible area: with
        // ClientWidth 800, ScrollX 100 and x 650, cx is 2 × (400 + 100) − 650 = 350.
        const auto cx = static_cast<int>(2 * (View.ClientWidth() / 2 + View.ScrollX()) - x);
        const auto cy = static_cast<int>(2 * (View.ClientHeight() / 2 + View.ScrollY()) - y);
        View.AutoScrollAtEdge(cx, cy);
        View.Update();
        CallHook(Hooks.RepaintRulers);
    } else {
        Panning = 0;
    }
    if (Held(shift, ssLeft))
        View.AutoScrollAtEdge(x, y);

    if (Tool == ToolEdit)
        editMouseMove(shift, x, y);
    else if (Tools[Tool])
        Tools[Tool]->MouseMove(*this, shift, x, y);

    // Coordinate read-out.
    if (MovingSelection || Tool == ToolPaste) {
        const TFloatPoint c = DragState.CursorPoint;
        ShowCursorPosition(FloatPoint(c.X + DragState.DragReference.X, c.Y + DragState.DragReference.Y));
        return;
    }
    // While drawing or dragging a node, CursorPoint is already a board point.
    if (((Tool == ToolTrack || Tool == ToolZone) && DragState.Drawing) || NodeEditing) {
        ShowCursorPosition(DragState.CursorPoint);
        return;
    }
    if (Crosshair.Shown) {
        ShowCursorPosition(Crosshair.Last);
        return;
    }
    // These tools show the raw pointer position; the others snap it to the grid unless Ctrl is
    // held.
    const bool rawTool = Tool == ToolEdit || Tool == ToolZoom || Tool == ToolTest || Tool == ToolConnection ||
                         Tool == ToolAutoroute;
    ShowCursorPosition(ScreenToBoard(TPoint{x, y}, !Held(shift, ssCtrl) && !rawTool, shift));
}

void TBoardController::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == TMouseButton::Middle)
        Panning = 0;
    if (button == TMouseButton::Left) {
        leftHeld_ = false;
        if (Tool == ToolEdit)
            editMouseUp(shift, x, y);
        else if (Tools[Tool])
            Tools[Tool]->MouseUp(*this, button, shift, x, y);
        // After every left release, whichever tool had it, the move, insert and node-edit flags
        // are cleared.
        MovingSelection = 0;
        InsertedNode = 0;
        NodeEditing = 0;
        if (Tool != ToolConnection)
            CallHook(Hooks.UpdateCommandStates);
        helpLine();
    }
    // The track, pad and zone tools keep their measure panel after a release.
    if (Tool != ToolTrack && Tool != ToolPad && Tool != ToolZone)
        CallHook(Hooks.HideMeasurePanel);
}

void TBoardController::DoubleClick(TShiftState, int x, int y)
{
    // Double clicks only act with the edit tool.
    if (Tool != ToolEdit)
        return;
    const int i = PickObjectAt(TPoint{x, y}, false, false);
    if (i < 0)
        return;
    TObjekt* e = (*ObjectList)[i];
    // The undo entry is pushed before the component dialog and dropped again when the hook is
    // unset or the dialog reports no change, so a cancelled dialog leaves no empty undo step.
    if (e->ComponentId != 0) {
        BeforeChange();
        const bool ok = Hooks.EditComponent && Hooks.EditComponent(e->ComponentId);
        if (!ok)
            DropLastUndo();
        CallHook(Hooks.RefreshComponentList);
        CallHook(Hooks.UpdateCommandStates);
        // The press that follows the dialog is swallowed so it does not start a gesture.
        DragState.SwallowMouseDown = 1;
    } else if (e->Kind == KindText) {
        const std::optional<StrokeTextValues> v = Hooks.EditStrokeText ? Hooks.EditStrokeText(*e) : std::nullopt;
        // Nothing changes when the dialog returns no values.
        if (v) {
            TLimitGuard guard(*this);
            BeforeChange();
            // The element is invalidated before and after the change so both the old and the new
            // text areas are repainted.
            InvalidateObject(e);
            e->Text = v->Text;
            // Size holds the height in X and the thickness in Y.
            e->Size = FloatPoint(v->Height, v->Thickness);
            e->Style() = v->Style;
            e->MirrorH() = v->MirrorH;
            e->MirrorV() = v->MirrorV;
            e->Rotation() = v->Rotation;
            {
                // UndoSuspended is held at 1 while the strokes are rebuilt, after BeforeChange has
                // already pushed the one undo entry, and is restored at the end of the block.
                ScopedValue<std::uint8_t> suspended(UndoSuspended, std::uint8_t(1));
                BuildTextStrokes(*e, false);
            }
            DragState.TextNumber = v->StartNumber;
            InvalidateObject(e);
            View.Update();
            CallHook(Hooks.RefreshPropertiesPanel);
        }
        DragState.SwallowMouseDown = 1;
    } else if (e->Kind == KindLabel) {
        if (Hooks.EditFontLabel)
            Hooks.EditFontLabel(*e);
        DragState.SwallowMouseDown = 1;
    }
}

// C1 goes to C2 and any other layer to C1, so from an inner layer F9 jumps to C1.
std::uint8_t NextCopperSide(std::uint8_t layer) { return layer == LayerC1 ? LayerC2 : LayerC1; }

// Cycles S1, S2, O and back to S1; any other layer starts the cycle at S1.
std::uint8_t NextMarkingLayer(std::uint8_t layer)
{
    switch (layer) {
    case LayerS1: return LayerS2;
    case LayerS2: return LayerO;
    default: return LayerS1;
    }
}

bool TBoardController::KeyDown(int key, TShiftState shift)
{
    // Keys with Alt are left to others.
    if (Held(shift, ssAlt))
        return false;
    // The active tool gets the key first and keeps it when it handles it.
    if (Tools[Tool] && Tools[Tool]->KeyDown(*this, key, shift))
        return true;
    const bool drawing = (Tool == ToolZone || Tool == ToolTrack) && DragState.Drawing;
    // While a track or zone is being drawn, the element being drawn is taken to be the last in the
    // list.
    TObjekt* open = drawing ? ObjectList->Last() : nullptr;
    // The hook, when set, takes over the layer change; without it only ActiveLayer is set.
    const auto setLayer = [this](std::uint8_t layer) {
        if (Hooks.SetActiveLayer)
            Hooks.SetActiveLayer(layer);
        else
            ActiveLayer = layer;
    };
    switch (key) {
    case Qt::Key_F9: {
        // The drawing layer changes sides; an open zone goes along.
        const std::uint8_t layer = NextCopperSide(ActiveLayer);
        // F9 moves an open zone to the new side; an open track stays on its layer.
        if (open && Tool == ToolZone) {
            InvalidateObject(open);
            open->Layer = layer;
            InvalidateObject(open);
        }
        setLayer(layer);
        View.Update();
        CallHook(Hooks.RefreshMouseMove);
        return true;
    }
    case Qt::Key_F11: {
        const std::uint8_t layer = NextMarkingLayer(ActiveLayer);
        setLayer(layer);
        // F11 moves an open track or zone to the marking layer.
        if (open) {
            InvalidateObject(open);
            open->Layer = layer;
            InvalidateObject(open);
        }
        View.Update();
        CallHook(Hooks.RefreshMouseMove);
        return true;
    }
    case Qt::Key_Escape:
        // Ctrl+Escape is left to others.
        if (Held(shift, ssCtrl))
            return false;
        FinishDrawing();
        // Escape returns to the edit tool unless EscapePressed was set; the flag is cleared either
        // way, so it holds for one Escape only.
        if (!EscapePressed)
            ReturnToEditTool();
        EscapePressed = 0;
        return true;
    default: return false;
    }
}

void TBoardController::MouseEnter()
{
    MouseInBoard = 1;
    helpLine();
}

void TBoardController::MouseLeave()
{
    MouseInBoard = 0;
    helpLine();
}

void TBoardController::Idle(bool cursorInView)
{
    // Overlays drawn by XOR are erased once the cursor has left the view.
    if (!cursorInView)
        EraseXorOverlays();
}

// ---------------------------------------------------------------------------
// Edit tool.

void TBoardController::editMouseDown(TShiftState shift, int x, int y)
{
    View.ConfineCursorToView();
    // A press on the origin marker starts an origin drag: the system cursor is hidden and the
    // board picture is grabbed so the crosshair can be drawn over it. PopupPoint holds the new
    // origin until release.
    if (HitOriginMarker(x, y)) {
        CallHook(View.Calls.HideCursor, true);
        originCursorHidden_ = true;
        View.Update();
        View.GrabBoardBitmap();
        Crosshair.Mode = 2;
        Crosshair.ShowMeasure = 0;
        Crosshair.ShowStartTick = 0;
        PopupPoint = Origin;
        DraggingOrigin = 1;
        DragState.Drawing = 1;
        return;
    }

    frameDrawn_ = false;
    const bool alt = Held(shift, ssAlt);
    const bool shiftHeld = Held(shift, ssShift);
    const int i = PickObjectAt(TPoint{x, y}, false, false);
    // A press on empty board starts a selection frame at the press point; without Shift the old
    // selection is dropped first.
    if (i < 0) {
        MovingSelection = 0;
        if (!shiftHeld)
            DeselectAll();
        DragState.Anchor = View.ScreenToBoard(TPoint{x, y}, false);
        DragState.CursorPoint = DragState.Anchor;
        DragState.Drawing = 1;
    } else {
        TObjekt* e = (*ObjectList)[i];
        const bool wasSelected = e->Selected != 0;
        MovingSelection = 1;
        FirstMovePending = 1;
        DragState.LastShift = {};
        DragState.Anchor = View.ScreenToBoard(TPoint{x, y}, false);
        DragState.Drawing = 1;
        // The element's nearest snap point becomes the reference that moveSelection snaps and
        // captures with; the offset starts at zero.
        DragState.DragReference = e->NearestSnapPoint(DragState.Anchor);
        DragState.CursorPoint = {};
        Crosshair.Start = DragState.DragReference;
        Crosshair.ShowMeasure = 1;
        Crosshair.ShowStartTick = 1;
        NameHint.MovePanelHide(View);

        // A plain press on an unselected element replaces the selection, Shift toggles the
        // element, and a plain press on a selected one keeps the selection as it is.
        if (!wasSelected && !shiftHeld)
            DeselectAll();
        if (shiftHeld)
            SelectObjectAndMates(i, !e->Selected, alt);
        else if (IsObjectShown(e))
            SelectObjectAndMates(i, true, alt);

        View.Update();
        // DragRect is the selection's extent at the start; ClampDragToBoard keeps it inside the
        // board.
        DragState.DragRect = SelectionRect();
        // A press on an element that was already the single selection is offered to the node drag
        // first; when it takes the press, no move starts.
        if (wasSelected && SingleSelection && NodeDrag.Start && NodeDrag.Start(i, shift, x, y))
            MovingSelection = 0;
        if (wasSelected)
            Crosshair.CrosshairMove(View, DragState.DragReference);
        SkipNextMove = 1;
    }
    CallHook(Hooks.ToolbarFromSelection);
    CallHook(Hooks.RefreshPropertiesPanel);
}

void TBoardController::editMouseMove(TShiftState shift, int x, int y)
{
    // Without a gesture the move only updates hover cursor and name hint.
    if (!DragState.Drawing) {
        editHover(shift, x, y);
        return;
    }
    if (NodeEditing) {
        CallHook(NodeDrag.Move, shift, x, y);
        return;
    }
    if (DraggingOrigin) {
        TFloatPoint p = View.ScreenToBoard(TPoint{x, y}, false);
        // The origin is kept at X at most BoardWidth and Y at least -BoardHeight.
        if (p.X > BoardWidth)
            p.X = static_cast<float>(BoardWidth);
        if (p.Y < -BoardHeight)
            p.Y = static_cast<float>(-BoardHeight);
        std::uint8_t captured = 0;
        p = SnapPoint(p, shift, captured);
        CaptureState = captured;
        PopupPoint = RoundPoint(p);
        SetCaptureMarker(CaptureState);
        Crosshair.CrosshairMove(View, PointToFloat(PopupPoint));
        return;
    }
    if (MovingSelection) {
        moveSelection(shift, x, y);
        return;
    }
    // Selection frame: what is pending is painted first, so that the frame
    // is toggled on a settled picture.
    View.Update();
    // xorFrame toggles, so the old frame is erased first and the new one drawn at the new corner.
    if (DragState.FrameShown)
        xorFrame(false);
    DragState.CursorPoint = View.ScreenToBoard(TPoint{x, y}, false);
    xorFrame(false);
    // frameDrawn_ tells editMouseUp to select by the frame.
    frameDrawn_ = true;
}

void TBoardController::moveSelection(TShiftState shift, int x, int y)
{
    const TFloatPoint raw = View.ScreenToBoard(TPoint{x, y}, false);
    // The offset is measured from the press point in double precision.
    TFloatPoint d = FloatPoint(double(raw.X) - DragState.Anchor.X, double(raw.Y) - DragState.Anchor.Y);
    d = ClampDragToBoard(d, shift);
    // Capture of the reference point first; without one the offset goes in
    // whole grid steps, and a capture point near that position still wins.
    const TFloatPoint ref = DragState.DragReference;
    TFloatPoint q = FloatPoint(double(ref.X) + d.X, double(ref.Y) + d.Y);
    std::uint8_t c = CapturePoint(q, true, shift) ? 1 : 0;
    d = FloatPoint(double(q.X) - ref.X, double(q.Y) - ref.Y);
    if (!c && !Held(shift, ssCtrl)) {
        const double g = EffectiveGrid(shift);
        if (g > 0)
            d = FloatPoint(RoundHalfEven(d.X / g) * g, RoundHalfEven(d.Y / g) * g);
        q = FloatPoint(double(ref.X) + d.X, double(ref.Y) + d.Y);
        c = CapturePoint(q, true, shift) ? 1 : 0;
        d = FloatPoint(double(q.X) - ref.X, double(q.Y) - ref.Y);
    }
    // Nothing is redrawn when offset and capture state are unchanged and the crosshair is still
    // shown.
    if (d == DragState.CursorPoint && c == CaptureState && Crosshair.Shown)
        return;
    // The first real move collects the selected elements and the tracks that stretch with them,
    // hides them and grabs the picture without them; every preview is drawn over that picture.
    if (FirstMovePending) {
        FirstMovePending = 0;
        Crosshair.CrosshairErase(View);
        DragList.clear();
        for (TObjekt* e : *ObjectList)
            if (e->Selected)
                DragList.push_back(e);
        CallHook(CollectRubberBandTracks);
        InvalidateSelectedComponentMarks();
        SetSelectionVisible(false);
        View.GrabBoardBitmap();
    }
    DragState.CursorPoint = d;
    CaptureState = c;
    DrawDragPreview(DragList, true);
}

void TBoardController::editHover(TShiftState shift, int x, int y)
{
    // before is the code from the last setCursor; the new cursor is decided from scratch each
    // move.
    const int before = CursorCode;
    int cursor = CursorDefault;
    if (HitOriginMarker(x, y)) {
        cursor = CursorHandPoint;
    } else {
        const int i = PickObjectAt(TPoint{x, y}, false, false);
        if (i < 0) {
            NameHint.MovePanelHide(View);
        } else {
            TObjekt* e = (*ObjectList)[i];
            updateNameHint(*e, x, y);
            // Node cursors appear only over a node handle of an element that is the single
            // selection; with Alt, an edge handle (index at or above EdgeHandleBase) shows the
            // size-all cursor.
            if (IsNodeKind(e) && e->Selected && SingleSelection) {
                const int node = e->HitNode(RoundPoint(View.ScreenToBoard(TPoint{x, y}, false)), Zoom);
                if (node >= 0)
                    cursor = (Held(shift, ssAlt) && node >= e->EdgeHandleBase()) ? CursorSizeAll : crChanger;
            }
        }
    }
    // The cursor is set again when it changed, or when CursorCode no longer matches it.
    if (cursor != before || cursor != CursorCode)
        setCursor(cursor);
    if (cursor != before)
        helpLine();
}

void TBoardController::updateNameHint(const TObjekt& e, int x, int y)
{
    const TPoint s = Hooks.ToScreen ? Hooks.ToScreen(TPoint{x, y}) : TPoint{x, y};
    // At an unchanged screen position the hint is left as it is.
    if (s == HintPos)
        return;
    HintPos = s;
    // An element without a name hides the hint only when it belongs to no component.
    if (e.Name().empty()) {
        if (e.ComponentId == 0)
            NameHint.MovePanelHide(View);
        return;
    }
    NameHint.MovePanelHide(View);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    const QString name = QString::fromStdString(e.Name());
    // The hint is 5 pixels wider than the text's advance and 16 pixels high in 11-pixel Liberation
    // Sans.
    const int width = QFontMetrics(font).horizontalAdvance(name) + 5;
    NameHint.Resize(width, 16);
    NameHint.SpriteImage.fill(QtColor(HintColor));
    {
        QPainter p(&NameHint.SpriteImage);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(2, 1, width - 2, 15), Qt::AlignLeft | Qt::AlignTop, name);
    }
    const int h = NameHint.SpriteImage.height(), w = NameHint.SpriteImage.width();
    int px = x, py = y;
    // The hint goes 16 pixels below the pointer, or 16 above when it would pass the bottom of the
    // visible area; with ClientHeight 600, ScrollY 0, y 590 and height 16, 16 + 590 + 16 = 622 is
    // not below 600, so py is 574. Horizontally it goes 16 pixels right, or its width plus 16 to
    // the left.
    py = (h + py + 16 < View.ClientHeight() + View.ScrollY()) ? py + 16 : py - 16;
    px = (w + px + 16 < View.ClientWidth() + View.ScrollX()) ? px + 16 : px - 16 - w;
    NameHint.MovePanelShowAt(View, TPoint{px, py});
}

void TBoardController::editMouseUp(TShiftState shift, int x, int y)
{
    View.ReleaseCursor();
    // An origin drag gets an undo entry only when the origin really moved; the new origin needs a
    // full repaint and new rulers.
    if (DraggingOrigin) {
        if (PopupPoint != Origin)
            BeforeChange();
        Crosshair.CrosshairErase(View);
        ScreenSnapshot.reset();
        Crosshair.Forget();
        Crosshair.Mode = 0;
        Origin = PopupPoint;
        View.Repaint();
        CallHook(Hooks.RepaintRulers);
        if (originCursorHidden_) {
            CallHook(View.Calls.HideCursor, false);
            originCursorHidden_ = false;
        }
        DraggingOrigin = 0;
        DragState.Drawing = 0;
    }
    View.Update();
    if (DragState.FrameShown)
        xorFrame(false);
    // A frame was drawn during the move, so the elements it touches are selected.
    if (frameDrawn_) {
        frameDrawn_ = false;
        SelectInRect(RoundPoint(DragState.Anchor), RoundPoint(DragState.CursorPoint));
        View.Update();
    }
    // FirstMovePending still set means the pointer never moved, so a plain click commits nothing.
    if (MovingSelection && !FirstMovePending) {
        TLimitGuard guard(*this);
        CaptureState = 0;
        Crosshair.CrosshairErase(View);
        MovingSelection = 0;
        CommitSelectionMove();
        DropSnapshot();
        DragList.clear();
        RubberBandPoints.clear();
        RubberBandTracks.clear();
        InvalidateSelectedComponentMarks();
    }
    if (NodeEditing)
        CallHook(NodeDrag.Up, shift, x, y);
    View.Update();
    Crosshair.CrosshairErase(View);
    Crosshair.ShowMeasure = 0;
    Crosshair.ArcValues = 0;
    Crosshair.ShowStartTick = 0;
    FirstMovePending = 0;
    DragState.Drawing = 0;
}

void TBoardController::editContextMenu(TShiftState, int x, int y)
{
    NameHint.MovePanelHide(View);
    const int i = PickObjectAt(TPoint{x, y}, false, false);
    bool wasSelected = false;
    if (i >= 0) {
        // A right click on an unselected element makes it the only selection; on a selected one
        // the selection stays.
        if ((*ObjectList)[i]->Selected) {
            wasSelected = true;
        } else {
            DeselectAll();
            SelectObjectAndMates(i, true);
        }
        View.Update();
        CallHook(Hooks.UpdateCommandStates);
    }
    NodeEditing = 0;
    const TPoint p = RoundPoint(View.ScreenToBoard(TPoint{x, y}, false));
    NodeHandle = -1;
    // Node handles are looked for only on an element that was already selected alone; handles
    // numbered 10000 or more do not count, and the last match in the list wins.
    if (wasSelected) {
        for (int k = 0; k < ObjectList->Count(); ++k) {
            const TObjekt* e = (*ObjectList)[k];
            if (!e->Selected || !SingleSelection || (e->Kind != KindTrack && e->Kind != KindZone))
                continue;
            const int h = e->HitNode(p, Zoom);
            if (h >= 0 && h < 10000) {
                NodeHandle = h;
                NodeIndex = k;
            }
        }
    }
    const TPoint s = Hooks.ToScreen ? Hooks.ToScreen(TPoint{x, y}) : TPoint{x, y};
    // Without a node handle the element menu opens for i, which may be -1 when nothing was hit.
    if (NodeHandle < 0) {
        EraseXorOverlays();
        ContextObject = i;
        ContextScreenPos = s;
        CallHook(Hooks.OpenContextMenu, s);
        return;
    }
    const TObjekt* e = (*ObjectList)[NodeIndex];
    const int n = static_cast<int>(e->Points.size());
    const int h = NodeHandle;
    const bool track = e->Kind == KindTrack;
    // The three flags are: a track with more than 2 points or a zone with more than 3; a track
    // handle on an inner point; a track handle on an end point. A 4-point track at handle 3 gives
    // true, false, true.
    CallHook(Hooks.OpenNodeMenu, s, (track && n > 2) || (e->Kind == KindZone && n > 3), track && h > 0 && h < n - 1,
         track && (h == 0 || h == n - 1));
}

// ---------------------------------------------------------------------------
// Previews and overlays.

TFloatPoint TBoardController::ClampDragToBoard(TFloatPoint d, TShiftState shift) const
{
    // Keeps the dragged extent inside the board, X from 0 to BoardWidth and Y from -BoardHeight to
    // 0. An overshoot replaces that axis of the offset by the one that puts the edge on the
    // border, snapped to the grid unless Ctrl is held.
    const TIntRect& r = DragState.DragRect;
    TFloatPoint out = d;
    TFloatPoint k{};
    const bool snap = !Held(shift, ssCtrl);
    const auto snapped = [&](TFloatPoint v) { return snap ? SnapPointToGrid(v) : v; };
    // With r.Left 500 and d.X -800 the edge would reach -300, so the offset becomes -500 before
    // snapping.
    if (r.Left + d.X < 0) {
        k.X = static_cast<float>(-r.Left);
        out.X = snapped(k).X;
    }
    // The right edge is checked with the already corrected X offset, the bottom edge below with
    // the unchanged d.Y.
    if (r.Right + out.X > BoardWidth) {
        k.X = static_cast<float>(BoardWidth - r.Right);
        out.X = snapped(k).X;
    }
    if (r.Bottom + d.Y > 0) {
        k.Y = static_cast<float>(-r.Bottom);
        out.Y = snapped(k).Y;
    }
    if (r.Top + out.Y < -BoardHeight) {
        k.Y = static_cast<float>(-BoardHeight - r.Top);
        out.Y = snapped(k).Y;
    }
    return out;
}

void TBoardController::SetCaptureMarker(std::uint8_t flag)
{
    // The crosshair is only redrawn when the highlight actually changes.
    if (flag != Crosshair.Highlight)
        Crosshair.CrosshairSetHighlight(View, flag);
}

namespace {

// The automatic ground plane is drawn under the preview: clearances of the
// moving elements are cut out of it.
bool GroundPlaneUnderPreview()
{
    // True only when the ground plane is not darkened, some of the four copper layers has an
    // automatic ground plane, and either all ground planes are shown or the active layer has one.
    if (DarkenGroundPlane)
        return false;
    bool any = false;
    for (std::uint8_t layer : {LayerC1, LayerC2, LayerI1, LayerI2})
        any = any || AutoGroundPlane[layer] != 0;
    return any && (AllGroundPlanes || AutoGroundPlane[ActiveLayer] != 0);
}

bool ShowsLabelLine(const TObjekt* e)
{
    // A name or value label of a component that is selected and visible gets a line to the
    // component's reference point in the preview.
    return (e->IsNameLabel() || e->IsValueLabel()) && e->Selected && e->ComponentId > 0 && e->LabelVisible();
}

}  // namespace

void TBoardController::DrawDragPreview(const std::vector<TObjekt*>& list, bool connectionsAndHide)
{
    // s is the current offset. The crosshair goes to the reference point shifted by it while
    // moving or pasting, and to s itself otherwise.
    const TFloatPoint s = DragState.CursorPoint;
    TFloatPoint c = s;
    if (MovingSelection || Tool == ToolPaste)
        c = FloatPoint(double(s.X) + DragState.DragReference.X, double(s.Y) + DragState.DragReference.Y);
    if (!ScreenSnapshot)
        View.GrabBoardBitmap();
    // The elements and the rubber-band points are moved by the offset only for this drawing and
    // moved back below, so the document keeps its positions until the commit.
    for (TObjekt* e : list) {
        e->Shown = 1;
        e->Move(s.X, s.Y);
    }
    for (TFloatPoint* p : RubberBandPoints) {
        p->X += s.X;
        p->Y += s.Y;
    }

    const QRect frameRect = View.PaintBoxClientRect();
    GdiCanvas& canvas = View.Canvas;
    {
        // DragGhost is 1 while the preview is painted and is restored when the block ends.
        ScopedValue<std::uint8_t> ghost(DragGhost, std::uint8_t(1));
        if (Antialias) {
            AggBeginFrame();
            View.ApplyBoardMapping(canvas);
            {
                QPainter p(&FrameBitmap);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                // The frame is built in FrameBitmap from the saved picture and copied to the
                // surface in one step, so the picture underneath does not flicker.
                p.drawImage(QPoint(0, 0), *ScreenSnapshot, frameRect);
            }
            const bool dark = IsDarkBackground();
            // Clearances are blended over the saved picture so the ground plane shows the cut-outs
            // of the moving elements.
            if (GroundPlaneUnderPreview()) {
                AggSelectBlender(dark ? AggBlenderMinus : AggBlenderPlus);
                for (TObjekt* t : RubberBandTracks)
                    DrawObjectClearance(*t, canvas);
                for (TObjekt* e : list)
                    DrawObjectClearance(*e, canvas);
            }
            AggSelectBlender(AggBlenderNormal);
            for (TObjekt* t : RubberBandTracks)
                PaintElement(*t, canvas);
            for (TObjekt* e : list)
                PaintElement(*e, canvas);

            // The holes of the moving pads: the saved view under them shows
            // the board, not the hole.
            AggSelectBlender(dark ? AggBlenderMinus : AggBlenderPlus);
            const TColor hole = dark ? 0x1E1E1E : 0x3C3C3C;
            {
                ScopedValue<std::uint8_t> solid(DragGhost, std::uint8_t(0));
                for (TObjekt* e : list) {
                    if (e->Kind != KindPad || e->IsBareHole())
                        continue;
                    // The hole disc is kept at least one pixel smaller than the pad: with an outer
                    // size of 20 pixels and a hole of 20, the hole is drawn at 19.
                    double d = e->Size.Y * Zoom;
                    const double o = e->Size.X * Zoom;
                    if (o - d < 1)
                        d = o - 1;
                    AggDrawPadDisc(e->Pos, false, CurrentColorScheme[SlotBackground], hole, d);
                }
            }
            AggSelectBlender(AggBlenderNormal);
            // Node handles and angle guides are drawn only when a single element is previewed.
            if (list.size() == 1) {
                TObjekt* e = list.front();
                if (IsNodeKind(e))
                    PaintNodeHandles(*e, canvas);
                if ((e->Kind == KindZone || e->Kind == KindTrack) && NodeEditing)
                    DrawNodeAngleGuides(*e);
            }
            for (TObjekt* e : list)
                if (ShowsLabelLine(e)) {
                    TPoint ref;
                    if (e->ReferencePoint(ref))
                        AggDrawLine(ComponentReferencePoint(e->ComponentId), PointToFloat(ref),
                                    CurrentContrastColor, true, 1.5);
                }
            if (connectionsAndHide)
                CallHook(DrawConnections, canvas, list);
            {
                QPainter p(&View.Surface);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(frameRect.topLeft(), FrameBitmap, QRect(QPoint(0, 0), frameRect.size()));
            }
            AggEndFrame();
        } else {
            {
                QPainter p(&View.Surface);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(QPoint(0, 0), *ScreenSnapshot);
            }
            View.ApplyBoardMapping(canvas);
            canvas.setClipRect(frameRect);
            // Without antialiasing the whole saved picture is restored and the preview is drawn in
            // XOR on a dark background and NOTXOR on a light one; the pen goes back to Copy
            // afterwards.
            canvas.pen.mode = IsDarkBackground() ? PenMode::Xor : PenMode::NotXor;
            canvas.pen.color = CurrentContrastColor;
            canvas.brush.color = CurrentContrastColor;
            for (TObjekt* e : list) {
                DrawObjectPlain(*e, canvas);
                TPoint ref;
                if (ShowsLabelLine(e) && e->ReferencePoint(ref)) {
                    const TPoint from = RoundPoint(ComponentReferencePoint(e->ComponentId));
                    canvas.pen.width = 0;
                    canvas.moveTo(from.X, from.Y);
                    canvas.lineTo(ref.X, ref.Y);
                }
            }
            for (TObjekt* t : RubberBandTracks)
                DrawObjectPlain(*t, canvas);
            if (connectionsAndHide)
                CallHook(DrawConnections, canvas, list);
            canvas.pen.mode = PenMode::Copy;
            canvas.clearClip();
        }
    }
    // Only the frame area is shown with antialiasing; the plain path restored the whole surface
    // and shows it all.
    show(QRegion(Antialias ? frameRect : View.Surface.rect()));
    // The copy overwrote the crosshair's old image, so it is forgotten rather than erased, then
    // drawn anew at c.
    Crosshair.Forget();
    SetCaptureMarker(CaptureState);
    Crosshair.CrosshairMove(View, c);

    if (list.size() == 1 && list.front()->Selected)
        CallHook(Hooks.RefreshPropertiesPanel);
    for (TObjekt* e : list) {
        e->Move(-s.X, -s.Y);
        // With connectionsAndHide the elements stay hidden afterwards, so ordinary painting does
        // not show them at their old place.
        if (connectionsAndHide)
            e->Shown = 0;
    }
    for (TFloatPoint* p : RubberBandPoints) {
        p->X -= s.X;
        p->Y -= s.Y;
    }
    // LastShift is the offset last previewed; CommitSelectionMove applies it.
    DragState.LastShift = s;
}

void TBoardController::PreviewNodeDrag()
{
    // An out-of-range node index ends the call without drawing.
    if (NodeIndex < 0 || NodeIndex >= ObjectList->Count())
        return;
    TObjekt* e = (*ObjectList)[NodeIndex];
    const TFloatPoint cp = DragState.CursorPoint;
    DragList.assign(1, e);
    if (e->Kind == KindTrack || e->Kind == KindZone) {
        const int n = static_cast<int>(e->Points.size());
        TFloatPoint* a = nullptr;
        TFloatPoint* b = nullptr;
        TFloatPoint offset;
        // An edge handle number minus EdgeHandleBase is the edge from point i to the next, with
        // the last point wrapping to point 0; both ends move by the cursor's distance from the
        // drag reference.
        if (DragState.WholeEdge && NodeHandle >= e->EdgeHandleBase()) {
            const int i = NodeHandle - e->EdgeHandleBase();
            const int j = i == n - 1 ? 0 : i + 1;
            if (i >= 0 && i < n && j < n) {
                a = &e->Points[std::size_t(i)];
                b = &e->Points[std::size_t(j)];
                offset = FloatPoint(double(cp.X) - DragState.DragReference.X,
                                    double(cp.Y) - DragState.DragReference.Y);
                for (TFloatPoint* v : {a, b}) {
                    v->X += offset.X;
                    v->Y += offset.Y;
                }
            }
        } else if (NodeHandle >= 0 && NodeHandle < n) {
            e->Points[std::size_t(NodeHandle)] = cp;
        }
        // DrawDragPreview moves the element by CursorPoint, so it is moved back by the same amount
        // first and the net shift is zero.
        e->Move(-cp.X, -cp.Y);
        DrawDragPreview(DragList, true);
        e->Move(cp.X, cp.Y);
        // The two edge points get their offset removed again after the preview.
        if (a && b)
            for (TFloatPoint* v : {a, b}) {
                v->X -= offset.X;
                v->Y -= offset.Y;
            }
    } else if (e->Kind == KindCircle) {
        e->Move(-cp.X, -cp.Y);
        Crosshair.StartAngle = e->StartAngle() / 1000.0;
        Crosshair.StopAngle = e->StopAngle() / 1000.0;
        // The diameter works out as Size.X + Size.Y: for 10 and 6 it is 2 × (10 − 2) = 16.
        Crosshair.Diameter = 2 * (e->Size.X - (double(e->Size.X) - e->Size.Y) / 2);
        DrawDragPreview(DragList, true);
        e->Move(cp.X, cp.Y);
    }
    DragList.clear();
    CallHook(Hooks.RefreshPropertiesPanel);
}

void TBoardController::CommitSelectionMove()
{
    const TFloatPoint s = DragState.LastShift;
    // An undo entry is pushed only when the shift rounds to a nonzero value on some axis.
    if (RoundHalfEven(s.X) != 0 || RoundHalfEven(s.Y) != 0)
        BeforeChange();
    for (TObjekt* e : DragList) {
        e->Shown = 1;
        e->Move(s.X, s.Y);
        InvalidateObject(e);
    }
    // Rubber-band tracks are invalidated before and after their points move, so both their old and
    // new areas are repainted.
    for (TObjekt* t : RubberBandTracks)
        InvalidateObject(t);
    for (TFloatPoint* p : RubberBandPoints) {
        p->X += s.X;
        p->Y += s.Y;
    }
    for (TObjekt* t : RubberBandTracks)
        InvalidateObject(t);
    DrawSelectedConnections();
    View.Invalidate(SelectedConnectionsScreenRect());
    View.Update();
}

void TBoardController::xorDotted(TColor color, TPoint a, TPoint b, bool rectangle)
{
    GdiCanvas& canvas = View.Canvas;
    View.ApplyBoardMapping(canvas);
    canvas.pen.width = 0;
    canvas.pen.style = PenStyle::Dot;
    // NOTXOR drawing is undone by drawing the same shape again; the pen and brush are set back to
    // their usual state afterwards.
    canvas.pen.mode = PenMode::NotXor;
    canvas.pen.color = color;
    canvas.brush.style = BrushStyle::Clear;
    if (rectangle) {
        canvas.rectangle(a.X, a.Y, b.X, b.Y);
    } else {
        canvas.moveTo(a.X, a.Y);
        canvas.lineTo(b.X, b.Y);
    }
    canvas.pen.mode = PenMode::Copy;
    canvas.pen.style = PenStyle::InsideFrame;
    canvas.pen.color = 0;
    canvas.brush.style = BrushStyle::Solid;
    const QPoint da = canvas.toDevice(QPoint(a.X, a.Y)), db = canvas.toDevice(QPoint(b.X, b.Y));
    // The shown area is the shape's device rectangle widened by 2 pixels on each side.
    show(QRegion(QRect(da, db).normalized().adjusted(-2, -2, 2, 2)));
}

void TBoardController::xorFrame(bool flush)
{
    // With flush, pending painting is done first, so the frame is toggled on a settled picture.
    if (flush)
        View.Update();
    xorDotted(0x0000FF, RoundPoint(DragState.Anchor), RoundPoint(DragState.CursorPoint), true);
    // FrameShown follows each toggle, so two calls with the same corners leave the screen as it
    // was.
    DragState.FrameShown = DragState.FrameShown ? 0 : 1;
}

void TBoardController::DrawXorSelectionFrame() { xorFrame(true); }

void TBoardController::DrawXorConnectionLine()
{
    if (DragState.ConnectionStart < 0 || DragState.ConnectionStart >= ObjectList->Count())
        return;
    View.Update();
    TPoint a;
    // Without a reference point nothing is drawn and the shown flag stays unchanged.
    if (!(*ObjectList)[DragState.ConnectionStart]->ReferencePoint(a))
        return;
    xorDotted(0xFF0000, a, RoundPoint(DragState.CursorPoint), false);
    DragState.ConnectionLineShown = DragState.ConnectionLineShown ? 0 : 1;
}

void TBoardController::DrawSelectedConnections()
{
    if (!DrawObjectConnections)
        return;
    for (TObjekt* e : *ObjectList)
        if (e->Selected)
            DrawObjectConnections(View.Canvas, *e);
}

QRect TBoardController::BoardRectToClient(const TIntRect& r)
{
    // A rectangle with Left greater than Right is the empty marker and gives an empty QRect.
    if (r.Left > r.Right)
        return {};
    const TPoint a = View.BoardToClient(TPoint{r.Left, r.Top});
    const TPoint b = View.BoardToClient(TPoint{r.Right, r.Bottom});
    TIntRect d{a.X, a.Y, b.X, b.Y};
    NormalizeRect(d);
    return QRect(QPoint(d.Left, d.Top), QPoint(d.Right, d.Bottom));
}

QRect TBoardController::ConnectionScreenRect(const TObjekt& a, const TObjekt& b)
{
    const TIntRect ra = a.GetExtent(), rb = b.GetExtent();
    return BoardRectToClient(TIntRect{std::min(ra.Left, rb.Left), std::min(ra.Top, rb.Top),
                                      std::max(ra.Right, rb.Right), std::max(ra.Bottom, rb.Bottom)});
}

QRect TBoardController::SelectedConnectionsScreenRect()
{
    // {1, 1, 0, 0} marks no extent yet; the first extent added replaces it.
    TIntRect u{1, 1, 0, 0};
    const auto add = [&u](const TObjekt* e) {
        const TIntRect r = e->GetExtent();
        if (u.Left > u.Right) {
            u = r;
            return;
        }
        u = TIntRect{std::min(u.Left, r.Left), std::min(u.Top, r.Top), std::max(u.Right, r.Right),
                     std::max(u.Bottom, r.Bottom)};
    };
    // Only selected pads and the elements they are connected to count.
    for (const TObjekt* e : *ObjectList) {
        if (!e->Selected || !e->IsPadOrSmdPad())
            continue;
        add(e);
        for (const TObjekt* t : e->Connections)
            add(t);
    }
    return BoardRectToClient(u);
}

void TBoardController::EraseXorOverlays()
{
    if (DragState.FrameShown)
        xorFrame(false);
    Crosshair.CrosshairErase(View);
    NameHint.MovePanelHide(View);
}

QRegion TBoardController::BeforePaint(const QRegion& region)
{
    // The last scroll position is stored on every paint, so a scroll is seen once.
    const bool scrolled = View.ScrollX() != paintScrollX_ || View.ScrollY() != paintScrollY_;
    paintScrollX_ = View.ScrollX();
    paintScrollY_ = View.ScrollY();
    const bool overlays = Crosshair.Shown || DragState.FrameShown || NameHint.SpriteShown || ScreenSnapshot;
    // After a scroll the XOR overlays and the snapshot are forgotten rather than erased, since
    // erasing them would draw at the wrong place; the whole client area is painted instead.
    if (scrolled && overlays) {
        // The overlays moved with the picture and the snapshot no longer
        // matches it: paint everything anew and forget them.
        OverlaysLost();
        return QRegion(QRect(0, 0, View.ClientWidth(), View.ClientHeight()));
    }
    if (DragState.FrameShown)
        xorFrame(false);
    Crosshair.CrosshairErase(View);
    NameHint.MovePanelHide(View);
    // The painter frees the snapshot after this pass; what was drawn over
    // it outside the region (a preview) must not stay on the screen.
    View.RestoreSnapshot();
    return region;
}

void TBoardController::DropSnapshot()
{
    // The overlays are erased while the snapshot still exists, then the saved picture is restored,
    // then it is freed.
    EraseXorOverlays();
    View.RestoreSnapshot();
    ScreenSnapshot.reset();
}

void TBoardController::OverlaysLost()
{
    // Only the flags and the snapshot are cleared; nothing is drawn, because the overlays are
    // already gone from the screen.
    Crosshair.Forget();
    DragState.FrameShown = 0;
    NameHint.SpriteShown = 0;
    ScreenSnapshot.reset();
}
