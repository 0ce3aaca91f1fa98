// The placement and one-click tools.

#include "edit/placetools.h"

#include "edit/clipboard.h"
#include "edit/limitguard.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "edit/snapping.h"
#include "edit/tracktool.h"
#include "model/common.h"
#include "model/components.h"
#include "model/connectedcopper.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/messagebox.h"

// When true, or when the cut-out button hook reports its button down, the rectangle tool draws a
// zone instead of a closed track.
bool RectangleFilled = false;

namespace {

// The element lies on one of the copper layers.
bool LiesOnCopper(const TObjekt* e)
{
    return LiesOnLayer(e, LayerC1) || LiesOnLayer(e, LayerC2) || LiesOnLayer(e, LayerI1) || LiesOnLayer(e, LayerI2);
}

bool Drawing() { return DragState.Drawing != 0; }

void Show(TBoardController& c, TObjekt* e)
{
    InvalidateObject(e);
    c.View.Update();
}

// The snapped cursor of a mouse position: CursorPoint and CaptureState.
// True when it moved (or the crosshair is off the screen).
bool FollowCursor(TBoardController& c, TShiftState shift, int x, int y)
{
    TFloatPoint p = c.View.ScreenToBoard(TPoint{x, y}, false);
    // SnapPoint moves p to the snapped position and reports whether it was captured.
    const std::uint8_t captured = SnapPoint(p, shift) ? 1 : 0;
    // An unmoved cursor still counts as moved while the crosshair is hidden, so the first move
    // after it vanished redraws.
    if (SameFloatPoint(p, DragState.CursorPoint) && c.Crosshair.Shown)
        return false;
    DragState.CursorPoint = p;
    c.CaptureState = captured;
    return true;
}

// Only the crosshair (with its capture highlight) follows the cursor.
void MoveCrosshair(TBoardController& c)
{
    c.SetCaptureMarker(c.CaptureState);
    c.Crosshair.CrosshairMove(c.View, DragState.CursorPoint);
}

// A point limited to the board.
TFloatPoint OnBoard(TFloatPoint p)
{
    // X is kept within 0..BoardWidth and Y within -BoardHeight..0: on a board 100000 by 80000,
    // (-5, -90000) becomes (0, -80000).
    p.X = std::clamp<float>(p.X, 0.0f, static_cast<float>(BoardWidth));
    p.Y = std::clamp<float>(p.Y, -static_cast<float>(BoardHeight), 0.0f);
    return p;
}

void DrawOne(TBoardController& c, TObjekt& e)
{
    // A preview of one element that is not on the board.
    std::vector<TObjekt*> list{&e};
    c.DrawDragPreview(list, false);
}

// The inputs are scaled by 5000 to a radius, so the arrow step of 0.01 changes the diameter by 100
// length units, and 0.8 gives a radius of 4000.
double PadOuterRadius(const TPadToolInputs& bar) { return bar.InputValue(TPadToolInputs::PadOuter) * 5000.0; }
double PadDrillRadius(const TPadToolInputs& bar) { return bar.InputValue(TPadToolInputs::PadDrill) * 5000.0; }
// SMD sizes are full widths, so their scale is 10000, rounded to whole units.
std::int32_t SmdWidth(const TPadToolInputs& bar) { return std::lround(bar.InputValue(TPadToolInputs::SmdX) * 10000.0); }
std::int32_t SmdHeight(const TPadToolInputs& bar) { return std::lround(bar.InputValue(TPadToolInputs::SmdY) * 10000.0); }

void InitToolPad(TObjekt& pad, const TPadToolInputs& bar, TFloatPoint p, double drill, double outer)
{
    pad.InitPad(p, ActiveLayer, outer, drill, bar.CurrentPadForm);
    pad.Clearance = CurrentClearance;
    // Plating makes a via only when the active layer is copper.
    pad.Via = bar.Plating && IsCopperLayer(ActiveLayer) ? 1 : 0;
}

// The press of the circle and rectangle tools: the gesture starts at the
// snapped cursor, which the view keeps the mouse to.
void StartDrag(TBoardController& c, TShiftState shift, int x, int y, bool arcValues)
{
    FollowCursor(c, shift, x, y);
    c.Crosshair.CrosshairErase(c.View);
    DragState.Anchor = DragState.CursorPoint;
    DragState.Drawing = 1;
    c.Crosshair.Start = DragState.Anchor;
    c.Crosshair.ShowMeasure = 1;
    if (arcValues)
        c.Crosshair.ArcValues = 1;
    c.CaptureState = 0;
    // The mouse stays inside the view until FinishDrag releases it.
    c.View.ConfineCursorToView();
}

// The release: false when no gesture was under way.
bool EndDrag(TBoardController& c)
{
    if (!Drawing())
        return false;
    // The gesture's XOR overlays are erased before the element is added.
    c.EraseXorOverlays();
    DragState.Drawing = 0;
    return true;
}

void FinishDrag(TBoardController& c)
{
    c.Crosshair.ShowMeasure = 0;
    c.Crosshair.ArcValues = 0;
    c.View.ReleaseCursor();
}

// ---------------------------------------------------------------------------
// Pads and SMD pads: one click each.

class TPadTool : public TBoardTool {
public:
    TPadTool(TPadToolInputs* bar, bool smd) : bar_(bar), smd_(smd) {}

    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override
    {
        // The pad preview is redrawn only when the snapped cursor moved.
        if (FollowCursor(c, shift, x, y))
            preview(c);
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        FollowCursor(c, shift, x, y);
        c.Crosshair.CrosshairErase(c.View);
        const TFloatPoint p = DragState.CursorPoint;
        // Each click places one pad at the snapped cursor and, through PlacePad or PlaceSmdPad,
        // takes its own undo snapshot.
        TObjekt* e = smd_ ? PlaceSmdPad(c, p, SmdWidth(*bar_), SmdHeight(*bar_))
                          : PlacePad(c, *bar_, p, PadDrillRadius(*bar_), PadOuterRadius(*bar_));
        if (!smd_)
            DragState.Drawing = 1;
        Show(c, e);
        c.Crosshair.ShowMeasure = 1;
        c.Crosshair.ShowStartTick = 1;
        // The crosshair measures from the new pad to the next cursor position.
        c.Crosshair.Start = p;
    }
    bool KeyDown(TBoardController& c, int key, TShiftState shift) override
    {
        // The arrow keys size the pad: Up/Down the outer diameter or the
        // SMD height, Right/Left the drill or the SMD width.
        using In = TPadToolInputs;
        In::Input input;
        int sign = 1;
        switch (key) {
        case Qt::Key_Up: input = smd_ ? In::SmdY : In::PadOuter; break;
        case Qt::Key_Down: input = smd_ ? In::SmdY : In::PadOuter; sign = -1; break;
        case Qt::Key_Right: input = smd_ ? In::SmdX : In::PadDrill; break;
        case Qt::Key_Left: input = smd_ ? In::SmdX : In::PadDrill; sign = -1; break;
        default: return false;
        }
        const double step = (shift & ssCtrl) ? 0.1 : 0.01;  // 1000 or 100 length units
        // Values never go below zero: 0.05 lowered by 0.1 with Ctrl gives 0.
        bar_->SetInputValue(input, std::max(0.0, bar_->InputValue(input) + sign * step));
        preview(c);
        return true;
    }

private:
    void preview(TBoardController& c)
    {
        // A temporary element at (0, 0): the drag preview places it relative to the cursor, as the
        // circle and rectangle previews, which shift their element by minus the cursor, show.
        TObjekt e;
        if (smd_) {
            e.InitSmdPad({0, 0}, SmdWidth(*bar_), SmdHeight(*bar_), ActiveLayer);
            e.Clearance = CurrentClearance;
        } else {
            InitToolPad(e, *bar_, {0, 0}, PadDrillRadius(*bar_), PadOuterRadius(*bar_));
        }
        DrawOne(c, e);
    }
    TPadToolInputs* bar_;
    bool smd_;
};

// ---------------------------------------------------------------------------
// Circles and rectangles: press, drag, release.

class TCircleTool : public TBoardTool {
public:
    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override
    {
        if (!Drawing()) {
            if (FollowCursor(c, shift, x, y))
                MoveCrosshair(c);
            return;
        }
        // During the drag the cursor snaps unless Ctrl is held.
        const TFloatPoint p = c.ScreenToBoard(TPoint{x, y}, !(shift & ssCtrl), shift);
        if (SameFloatPoint(p, DragState.CursorPoint) && c.Crosshair.Shown)
            return;
        DragState.CursorPoint = p;
        preview(c);
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        StartDrag(c, shift, x, y, true);
        preview(c);
    }
    void MouseUp(TBoardController& c, TMouseButton, TShiftState, int, int) override
    {
        if (!EndDrag(c))
            return;
        const double r = radius();
        // A release closer than 1000 to the centre adds nothing and takes no snapshot.
        if (r >= 1000) {
            // The radius is the centre line; the ring spans half the track width either side, and
            // PlaceCircle keeps the inner radius at zero or above.
            TObjekt* e = PlaceCircle(c, DragState.Anchor, std::lround(r + CurrentTrackWidth / 2.0),
                                     std::lround(r - CurrentTrackWidth / 2.0));
            Show(c, e);
        }
        FinishDrag(c);
    }

private:
    static double radius()
    {
        const TDragState& s = DragState;
        // The larger of the two axis distances, not the straight one: anchor (0, 0) and cursor
        // (3000, -4000) give 4000, not 5000.
        return std::max(std::abs(double(s.CursorPoint.X) - s.Anchor.X), std::abs(double(s.CursorPoint.Y) - s.Anchor.Y));
    }
    void preview(TBoardController& c)
    {
        const double r = radius();
        const std::int32_t outer = std::lround(CurrentTrackWidth / 2.0 + r);
        const std::int32_t inner = std::max<std::int32_t>(0, std::lround(r - CurrentTrackWidth / 2.0));
        TObjekt e;
        e.InitCircle(DragState.Anchor, outer, inner, ActiveLayer);
        e.Clearance = CurrentClearance;
        const TFloatPoint cp = DragState.CursorPoint;
        // Shifted by minus the cursor so the preview, drawn relative to the cursor, shows it at
        // the anchor.
        e.Move(-cp.X, -cp.Y);
        c.Crosshair.StartAngle = e.StartAngle() / 1000.0;
        c.Crosshair.StopAngle = e.StopAngle() / 1000.0;
        // Twice the centre-line radius, which equals outer plus inner: 5500 and 4500 give 10000.
        c.Crosshair.Diameter = 2.0 * (outer - (outer - inner) / 2.0);
        DrawOne(c, e);
    }
};

class TRectangleTool : public TBoardTool {
public:
    explicit TRectangleTool(TPadToolInputs*) {}

    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override
    {
        if (!FollowCursor(c, shift, x, y))
            return;
        if (Drawing())
            preview(c);
        else
            PreviewTrackDot(c);
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        StartDrag(c, shift, x, y, false);
        preview(c);
    }
    void MouseUp(TBoardController& c, TMouseButton, TShiftState, int, int) override
    {
        if (!EndDrag(c))
            return;
        const TFloatPoint a = DragState.Anchor, b = DragState.CursorPoint;
        // Corners no more than 1000 apart add nothing and take no snapshot.
        if (PointDistance(a, b) > 1000) {
            const bool zone = filled(c);
            TObjekt* e = nullptr;
            if (zone) {
                // A zone comes from the track-zone tool's AddZone; a track is added here after the
                // snapshot, and the newest element of the list is taken to be it.
                e = TTrackZoneTool::AddZone(c);
            } else {
                c.BeforeChange();
                AddNewTrack(*ObjectList);
                CallHook(DesignHooks.MarkSelectorOutdated);
                e = ObjectList->Last();
            }
            // The corners replace whatever vertices the new element started with.
            e->Points = RectangleVertices(a, b, zone);
            Show(c, e);
        }
        FinishDrag(c);
    }

private:
    static bool filled(TBoardController& c)
    {
        // The hook is optional; without it only RectangleFilled decides.
        return RectangleFilled || (c.Hooks.CutoutButtonDown && c.Hooks.CutoutButtonDown());
    }
    void preview(TBoardController& c)
    {
        const bool zone = filled(c);
        TObjekt e;
        if (zone)
            e.InitZone(CurrentTrackWidth, ActiveLayer);
        else
            e.InitTrack(CurrentTrackWidth, ActiveLayer);
        e.Clearance = CurrentClearance;
        e.Points = RectangleVertices(DragState.Anchor, DragState.CursorPoint, zone);
        const TFloatPoint cp = DragState.CursorPoint;
        e.Move(-cp.X, -cp.Y);
        DrawOne(c, e);
    }
};

// ---------------------------------------------------------------------------
// Zoom frame and measuring line.

class TZoomTool : public TBoardTool {
public:
    void MouseDown(TBoardController& c, TMouseButton, TShiftState, int x, int y) override
    {
        // Both corners of the frame are clamped to the board.
        DragState.Anchor = OnBoard(c.View.ScreenToBoard(TPoint{x, y}, false));
        DragState.CursorPoint = DragState.Anchor;
        DragState.Drawing = 1;
    }
    void MouseMove(TBoardController& c, TShiftState, int x, int y) override
    {
        if (!Drawing())
            return;
        // The XOR frame drawn over itself erases the old one before the new one is drawn.
        if (DragState.FrameShown)
            c.DrawXorSelectionFrame();
        DragState.CursorPoint = OnBoard(c.View.ScreenToBoard(TPoint{x, y}, false));
        c.DrawXorSelectionFrame();
    }
    void MouseUp(TBoardController& c, TMouseButton, TShiftState, int x, int y) override
    {
        if (!Drawing())
            return;
        if (DragState.FrameShown)
            c.DrawXorSelectionFrame();
        DragState.Drawing = 0;
        c.View.ZoomToolLeftUp(DragState.Anchor, DragState.CursorPoint, TPoint{x, y});
        c.OverlaysLost();
    }
};

class TDistanceTool : public TBoardTool {
public:
    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override
    {
        if (FollowCursor(c, shift, x, y))
            MoveCrosshair(c);
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        FollowCursor(c, shift, x, y);
        // The measure starts at the snapped cursor, clamped to the board.
        DragState.Anchor = OnBoard(DragState.CursorPoint);
        DragState.Drawing = 1;
        c.View.ConfineCursorToView();
        c.Crosshair.Mode = 1;
        c.Crosshair.Start = DragState.Anchor;
        c.Crosshair.ShowMeasure = 1;
    }
    void MouseUp(TBoardController& c, TMouseButton, TShiftState, int, int) override
    {
        // Release ends the measure whether or not a press was seen, and puts the crosshair back at
        // its last position.
        c.Crosshair.Mode = 0;
        c.Crosshair.ShowMeasure = 0;
        c.Crosshair.CrosshairMove(c.View, c.Crosshair.Last);
        DragState.Drawing = 0;
        c.View.ReleaseCursor();
    }
};

// ---------------------------------------------------------------------------
// Test, connection, autoroute and solder-mask tools.

class TTestTool : public TBoardTool {
public:
    explicit TTestTool(PlacementHooks& h) : h_(h) {}
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        CallHook(h_.ShowBusy, true);
        for (TObjekt* e : *ObjectList) {
            // Without Shift the old selection is cleared; with it the connected copper is added to
            // it.
            if (e->Selected && !(shift & ssShift)) {
                e->Selected = 0;
                InvalidateObject(e);
            }
        }
        TestFloodRunning = 1;
        const int i = c.PickObjectAt(TPoint{x, y}, true, true);
        if (i >= 0) {
            TObjekt* e = (*ObjectList)[i];
            // Cut-outs, bare holes and elements off copper start no flood, but the selection is
            // still cleared.
            if (!e->Cutout && !e->IsBareHole() && LiesOnCopper(e))
                SelectConnectedCopper(i);
        }
        TestFloodRunning = 0;
        // Only the selected elements need repainting here; the cleared ones were invalidated in
        // the first loop.
        for (TObjekt* e : *ObjectList)
            if (e->Selected)
                InvalidateObject(e);
        c.View.Update();
        CallHook(h_.ShowBusy, false);
        CallHook(h_.StartBlink);
    }

private:
    PlacementHooks& h_;
};

bool IsCopperPad(const TObjekt* e) { return (e->Kind == KindPad || e->Kind == KindSmdPad) && LiesOnCopper(e); }

// The hover mark is the element's Selected flag: the old element loses it and the new one gains
// it. The old index is bounds-checked since the list may have shrunk; i must be a valid index or
// negative.
void SetHover(int& slot, int i)
{
    if (slot == i)
        return;
    if (slot >= 0 && slot < ObjectList->Count()) {
        (*ObjectList)[slot]->Selected = 0;
        InvalidateObject((*ObjectList)[slot]);
    }
    if (i >= 0) {
        (*ObjectList)[i]->Selected = 1;
        InvalidateObject((*ObjectList)[i]);
    }
    slot = i;
}

// Removes b from a's connections and a from b's; when neither held the
// other, connects them both ways.
void ToggleConnection(TObjekt* a, TObjekt* b)
{
    auto drop = [](std::vector<TObjekt*>& v, TObjekt* x) {
        const auto n = v.size();
        v.erase(std::remove(v.begin(), v.end(), x), v.end());
        // True when x was there at least once; every copy of it goes.
        return v.size() != n;
    };
    const bool ra = drop(a->Connections, b);
    const bool rb = drop(b->Connections, a);
    // A one-sided link is only removed, not made two-sided.
    if (!ra && !rb) {
        a->Connections.push_back(b);
        b->Connections.push_back(a);
    }
}

class TConnectionTool : public TBoardTool {
public:
    explicit TConnectionTool(PlacementHooks& h) : h_(h) {}
    void MouseMove(TBoardController& c, TShiftState, int x, int y) override
    {
        TDragState& s = DragState;
        // Drawn again, the XOR line vanishes before the hover changes.
        if (s.ConnectionLineShown)
            c.DrawXorConnectionLine();
        const int i = c.PickObjectAt(TPoint{x, y}, true, false);
        const bool onPad = i >= 0 && IsCopperPad((*ObjectList)[i]);
        if (onPad) {
            // A pad takes precedence over a hovered connection.
            if (hovering_) {
                CallHook(h_.DropConnectionHover);
                hovering_ = false;
            }
            SetHover(s.HoverPad, i);
        } else {
            SetHover(s.HoverPad, -1);
        }
        if (s.ConnectionStart >= 0) {
            s.CursorPoint = c.View.ScreenToBoard(TPoint{x, y}, false);
            c.DrawXorConnectionLine();
        }
        // Connections are hovered only off pads and before a start pad is chosen, when the hit
        // test reports 1.
        hovering_ = !onPad && s.ConnectionStart < 0 && h_.HitTestConnection && h_.HitTestConnection(x, y) == 1;
        if (c.Hooks.SetBoardCursor)
            c.Hooks.SetBoardCursor(hovering_ ? 7 : 4);
        c.View.Update();
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState, int, int) override
    {
        TDragState& s = DragState;
        TObjekt *a = nullptr, *b = nullptr;
        // A click on a hovered connection toggles the link between the hook's two pads; a click on
        // a second, different pad after a start pad toggles that pair. Each takes a snapshot
        // first.
        if (hovering_ && h_.HoverPad1 && h_.HoverPad2) {
            c.BeforeChange();
            a = h_.HoverPad1();
            b = h_.HoverPad2();
        } else if (s.ConnectionStart >= 0 && s.HoverPad >= 0 && s.ConnectionStart != s.HoverPad) {
            c.BeforeChange();
            if (s.ConnectionLineShown)
                c.DrawXorConnectionLine();
            a = (*ObjectList)[s.ConnectionStart];
            b = (*ObjectList)[s.HoverPad];
        }
        if (a && b) {
            ToggleConnection(a, b);
            c.View.Invalidate(c.ConnectionScreenRect(*a, *b));
            c.View.Update();
            // After a toggle the next click starts afresh.
            s.ConnectionStart = -1;
            if (c.Hooks.UpdateCommandStates)
                c.Hooks.UpdateCommandStates();
        } else if (s.HoverPad >= 0) {
            // Otherwise a click on a pad makes it the start of a new connection line.
            s.ConnectionStart = s.HoverPad;
        }
    }
    void Cancel(TBoardController&) override { hovering_ = false; }

private:
    PlacementHooks& h_;
    bool hovering_ = false;
};

class TAutorouteTool : public TBoardTool {
public:
    explicit TAutorouteTool(PlacementHooks& h) : h_(h) {}
    void MouseMove(TBoardController&, TShiftState, int x, int y) override
    {
        // The hit of the last move decides the click: 1 runs AutorouteConnection, 2
        // ResolveAutoroute, anything else nothing.
        hit_ = h_.HitTestConnection ? h_.HitTestConnection(x, y) : 0;
    }
    void MouseDown(TBoardController&, TMouseButton, TShiftState, int, int) override
    {
        if (hit_ == 1)
            CallHook(h_.AutorouteConnection);
        else if (hit_ == 2)
            CallHook(h_.ResolveAutoroute);
    }

private:
    PlacementHooks& h_;
    int hit_ = 0;
};

class TSolderMaskTool : public TBoardTool {
public:
    void MouseMove(TBoardController& c, TShiftState, int x, int y) override
    {
        const int i = c.PickObjectAt(TPoint{x, y}, true, false);
        // Only elements on C1 or C2 can be hovered for the mask.
        const bool outer =
            i >= 0 && (LiesOnLayer((*ObjectList)[i], LayerC1) || LiesOnLayer((*ObjectList)[i], LayerC2));
        SetHover(DragState.HoverMaskObject, outer ? i : -1);
        c.View.Update();
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        // The hover is updated at the click point first, so the click toggles what lies under it.
        MouseMove(c, shift, x, y);
        const int i = DragState.HoverMaskObject;
        if (i < 0)
            return;
        c.BeforeChange();
        TObjekt* e = (*ObjectList)[i];
        // The mask flag is toggled, and the hover mark is cleared along with the hover index.
        e->SolderMask = e->SolderMask ? 0 : 1;
        e->Selected = 0;
        DragState.HoverMaskObject = -1;
        Show(c, e);
    }
};

// ---------------------------------------------------------------------------
// Paste mode: the paste list follows the cursor by its reference point.

class TPasteTool : public TBoardTool {
public:
    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override
    {
        c.View.AutoScrollAtEdge(x, y);
        TDragState& s = DragState;
        // Nothing happens while the paste list is empty, though the view still scrolls at its
        // edge.
        if (PasteList.Empty())
            return;
        if (!Drawing()) {
            // The first move fixes the list's frame and reference point and grabs the board image.
            s.DragRect = ListRect(PasteList);
            s.Anchor = MacroReferencePoint(PasteList);
            s.Drawing = 1;
            s.DragReference = s.Anchor;
            c.View.GrabBoardBitmap();
        }
        TFloatPoint p = c.View.ScreenToBoard(TPoint{x, y}, false);
        const std::uint8_t captured = SnapPoint(p, shift) ? 1 : 0;
        // CursorPoint here holds the offset of the reference point, not a position: reference
        // (1000, 1000) and cursor (5000, 3000) give (4000, 2000) before ClampDragToBoard limits
        // it.
        TFloatPoint d = c.ClampDragToBoard(FloatPoint(double(p.X) - s.Anchor.X, double(p.Y) - s.Anchor.Y), shift);
        if (SameFloatPoint(d, s.CursorPoint) && captured == c.CaptureState && c.Crosshair.Shown)
            return;
        s.CursorPoint = d;
        c.CaptureState = captured;
        std::vector<TObjekt*> list;
        for (TObjekt* e : PasteList)
            list.push_back(e);
        c.DrawDragPreview(list, false);
    }
    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        // A click with no move before it sets up the drag first, so PasteAt has an offset.
        if (!Drawing())
            MouseMove(c, shift, x, y);
        PasteAt(c, false);
    }

};

// ---------------------------------------------------------------------------
// Texts: the dialog's text follows the cursor until a click places it.
// The pending text is hidden from painting and held by pointer, so that
// giving it up removes that element and nothing else.

class TTextTool : public TBoardTool {
public:
    // The dialog and the first pending text; false (the edit tool is back)
    // when the dialog was cancelled or the text has no strokes.
    bool Start(TBoardController& c)
    {
        c.View.ReleaseCursor();
        pending_ = nullptr;
        const std::optional<StrokeTextValues> v =
            c.Hooks.NewStrokeText ? c.Hooks.NewStrokeText() : std::nullopt;
        if (v) {
            values_ = *v;
            // Numbering restarts at the dialog's start number each time the dialog runs.
            DragState.TextNumber = v->StartNumber;
            if (newPending(c, TFloatPoint{0, 0})) {
                c.View.Update();
                c.View.ConfineCursorToView();
                return true;
            }
            // LanguageState 0 picks the first text, 2 the second, any other value the third.
            ShowMessageBox(LanguageState == 0   ? "Der Text konnte nicht generiert werden."
                           : LanguageState == 2 ? "Le texte ne peut pas \xC3\xAAtre g\xC3\xA9n\xC3\xA9r\xC3\xA9."
                                                : "The text could not be generated.",
                           LanguageState == 0 ? "Layout-Text" : "Layout-text", MsgIcon::Warning);
        }
        // A cancelled dialog or a text without strokes leaves no overlay and no gesture.
        c.EraseXorOverlays();
        DragState.Drawing = 0;
        return false;
    }

    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override
    {
        if (!pending_)
            return;
        c.View.AutoScrollAtEdge(x, y);
        atAnchor();
        // The cursor snaps unless Ctrl is held and is then limited by ClampDragToBoard.
        TFloatPoint p = c.ScreenToBoard(TPoint{x, y}, !(shift & ssCtrl), shift);
        p = c.ClampDragToBoard(p, shift);
        if (SameFloatPoint(p, DragState.CursorPoint) && c.Crosshair.Shown && previewed_)
            return;
        DragState.CursorPoint = p;
        std::vector<TObjekt*> list{pending_};
        // DragList holds the text only for the length of this preview.
        c.DragList = list;
        c.DrawDragPreview(list, true);
        c.DragList.clear();
        previewed_ = true;
    }

    void MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y) override
    {
        if (!pending_)
            return;
        // A click with no preview yet runs one first, at the click point.
        if (!previewed_)
            MouseMove(c, shift, x, y);
        c.Crosshair.CrosshairErase(c.View);
        {
            // The text came with its snapshot; placed, it is checked.
            TLimitGuard guard(c, TLimitGuard::Refusal::Message, 1);
            const TFloatPoint d = DragState.LastShift;
            pending_->Move(d.X, d.Y);
            pending_->Shown = 1;
            Show(c, pending_);
            // Cleared before the check, so Cancel finds nothing to remove even when the check
            // takes the text back.
            pending_ = nullptr;
            DragState.Drawing = 0;
            c.EraseXorOverlays();
            if (!guard.Keep()) {
                // A refused text ends the tool; no further number or dialog follows.
                c.ReturnToEditTool();
                return;
            }
        }
        if (values_.AddNumber) {
            // The next number follows at once, out of sight until the
            // first preview.
            if (!newPending(c, TFloatPoint{-1000000, 1000000}))
                c.ReturnToEditTool();
            return;
        }
        // Without numbering the dialog opens again for the next text.
        if (!Start(c))
            c.ReturnToEditTool();
    }

    void Cancel(TBoardController& c) override
    {
        if (!pending_)
            return;
        c.EraseXorOverlays();
        // The text is removed only while it is still in the list; with undo suspended the removal
        // takes no snapshot, and DropLastUndo discards the one AddTextAt took.
        if (ObjectList->Contains(pending_)) {
            ScopedValue<std::uint8_t> suspended(UndoSuspended, std::uint8_t(1));
            ObjectList->Remove(pending_);
            DropLastUndo();
        }
        pending_ = nullptr;
        c.View.ReleaseCursor();
    }

    TObjekt* Pending() const { return pending_; }
    bool HoldsElements() const override { return pending_ != nullptr; }

private:
    // A new hidden pending text; false (and none) when it has no strokes of
    // its own: an empty or blank text is drawn as a lone full stop, which is
    // no text to place.
    bool newPending(TBoardController& c, TFloatPoint at)
    {
        // AddTextAt advances DragState.TextNumber when numbering.
        pending_ = AddTextAt(c, *ObjectList, at, values_, DragState.TextNumber);
        pending_->Shown = 0;
        previewed_ = false;
        if (IsEmptyStrokeText(*pending_) || IsBlankStrokeText(pending_->Text)) {
            // Cancel removes the stroke-less text again and drops its snapshot.
            Cancel(c);
            return false;
        }
        return true;
    }
    // The preview draws the text with its anchor at the cursor: keep the
    // anchor at (0, 0) and the drag rectangle around it.
    void atAnchor()
    {
        // Moving by minus its position puts the anchor at (0, 0): from (300, -200) it moves by
        // (-300, 200).
        if (pending_->Pos.X != 0 || pending_->Pos.Y != 0)
            pending_->Move(-pending_->Pos.X, -pending_->Pos.Y);
        // The drag rectangle is taken after the move, around the anchor.
        DragState.DragRect = pending_->GetOutlineRect();
    }

    TObjekt* pending_ = nullptr;
    StrokeTextValues values_;
    bool previewed_ = false;
};

}  // namespace

TObjekt* AddTextAt(TBoardController& c, TObjectList& list, TFloatPoint p, const StrokeTextValues& v,
                   std::int32_t& number)
{
    // Only additions to the board's own list take a snapshot; any other list is filled without
    // one.
    if (&list == ObjectList)
        c.BeforeChange();
    std::string text = v.Text;
    // The number is appended and then advanced: text R with number 5 gives R5 and leaves 6.
    if (v.AddNumber)
        text += std::to_string(number++);
    TObjekt* e = list.Add();
    e->InitText(p, text, v.Rotation, v.Height, v.Thickness, v.Style, ActiveLayer, v.MirrorH, v.MirrorV);
    {
        // Stroke building runs with undo suspended, so it adds no snapshot of its own.
        ScopedValue<std::uint8_t> suspended(UndoSuspended, std::uint8_t(1));
        BuildTextStrokes(*e, true);
    }
    e->Clearance = CurrentClearance;
    return e;
}

TObjekt* PlacePad(TBoardController& c, const TPadToolInputs& bar, TFloatPoint p, double drillRadius,
                  double outerRadius)
{
    // Each placement takes its snapshot before the element is added.
    c.BeforeChange();
    TObjekt* pad = ObjectList->Add();
    InitToolPad(*pad, bar, p, drillRadius, outerRadius);
    return pad;
}

TObjekt* PlaceSmdPad(TBoardController& c, TFloatPoint p, std::int32_t width, std::int32_t height)
{
    c.BeforeChange();
    TObjekt* pad = ObjectList->Add();
    pad->InitSmdPad(p, width, height, ActiveLayer);
    pad->Clearance = CurrentClearance;
    return pad;
}

TObjekt* PlaceCircle(TBoardController& c, TFloatPoint centre, std::int32_t outer, std::int32_t inner)
{
    c.BeforeChange();
    TObjekt* e = ObjectList->Add();
    // A negative inner radius is raised to 0.
    e->InitCircle(centre, outer, std::max<std::int32_t>(0, inner), ActiveLayer);
    e->Clearance = CurrentClearance;
    return e;
}

std::vector<TFloatPoint> RectangleVertices(TFloatPoint a, TFloatPoint b, bool filled)
{
    // Corners in order a, (b.X, a.Y), b, (a.X, b.Y); a track repeats a at the end to close its
    // outline, a zone keeps four: a (0, 0) and b (10, -5) give (0, 0), (10, 0), (10, -5), (0, -5).
    std::vector<TFloatPoint> v{a, {b.X, a.Y}, b, {a.X, b.Y}};
    if (!filled)
        v.push_back(a);
    return v;
}

PlacementHooks& InstallPlacementTools(TBoardController& c, TPadToolInputs* bar)
{
    auto hooks = std::make_unique<PlacementHooks>();
    PlacementHooks& h = *hooks;
    // The hooks live in a tool entry of OwnedTools that no mode points to, so the returned
    // reference stays valid as long as the controller keeps its tools.
    struct THooksHolder : TBoardTool {
        std::unique_ptr<PlacementHooks> Hooks;
    };
    auto holder = std::make_unique<THooksHolder>();
    holder->Hooks = std::move(hooks);
    c.OwnedTools.push_back(std::move(holder));

    auto add = [&c](std::uint8_t mode, std::unique_ptr<TBoardTool> tool) {
        // Each tool is registered by raw pointer in its mode slot and owned by OwnedTools.
        c.Tools[mode] = tool.get();
        c.OwnedTools.push_back(std::move(tool));
    };
    add(ToolPad, std::make_unique<TPadTool>(bar, false));
    add(ToolSmdPad, std::make_unique<TPadTool>(bar, true));
    add(ToolCircle, std::make_unique<TCircleTool>());
    add(ToolRectangle, std::make_unique<TRectangleTool>(bar));
    add(ToolZoom, std::make_unique<TZoomTool>());
    add(ToolDistance, std::make_unique<TDistanceTool>());
    add(ToolTest, std::make_unique<TTestTool>(h));
    add(ToolConnection, std::make_unique<TConnectionTool>(h));
    add(ToolAutoroute, std::make_unique<TAutorouteTool>(h));
    add(ToolSolderMask, std::make_unique<TSolderMaskTool>());
    add(ToolPaste, std::make_unique<TPasteTool>());
    auto text = std::make_unique<TTextTool>();
    TTextTool* textTool = text.get();
    add(ToolText, std::move(text));
    // The hook captures the text tool by raw pointer, valid while OwnedTools holds it.
    c.Hooks.StartTextTool = [&c, textTool] { return textTool->Start(c); };
    return h;
}
