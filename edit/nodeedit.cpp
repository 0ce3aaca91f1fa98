// Node and arc-handle drags of the edit tool.

#include "edit/nodeedit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "edit/limitguard.h"
#include "edit/snapping.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/snap.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "render/paint_ctz.h"

namespace {

// Centre-line radius of a ring or arc.
double CentreRadius(const TObjekt& e) { return e.Size.X - (double(e.Size.X) - e.Size.Y) / 2; }

// What a drag may have changed, so that an abandoned drag puts it back.
struct NodeDragMemory {
    // The vertex list, outer and inner size and both arc angles as they were at the press; Cancel
    // writes all of them back.
    std::vector<TFloatPoint> Points;
    TFloatPoint Size;
    std::int32_t StartAngle = 0;
    std::int32_t StopAngle = 0;
    double ArcRadius = 0.0;  // centre-line radius when the arc drag began
};

TObjekt* DraggedElement()
{
    if (NodeIndex < 0 || NodeIndex >= ObjectList->Count())
        return nullptr;
    return (*ObjectList)[NodeIndex];
}

bool Start(TBoardController& c, NodeDragMemory& m, int index, TShiftState shift, int x, int y)
{
    TObjekt* e = (*ObjectList)[index];
    // Only tracks, zones and circles have handles here; anything else ends node editing without a
    // drag.
    if (e->Kind != KindTrack && e->Kind != KindZone && e->Kind != KindCircle) {
        NodeEditing = 0;
        return false;
    }
    const TFloatPoint raw = c.View.ScreenToBoard(TPoint{x, y}, false);
    const int h = e->HitNode(RoundPoint(raw), Zoom);
    if (h < 0) {
        NodeEditing = 0;
        return false;
    }
    // The snapshot waits for the first real change: NodeChangePending stays 1 until then, and Up
    // and Cancel treat a drag that never changed anything as none.
    DragState.NodeChangePending = 1;
    MovingSelection = 0;
    NodeEditing = 1;
    NodeIndex = index;
    NodeHandle = h;
    DragState.WholeEdge = 0;
    m.Points = e->Points;
    m.Size = e->Size;
    m.StartAngle = e->StartAngle();
    m.StopAngle = e->StopAngle();
    if (e->Kind == KindCircle) {
        DragState.Anchor = raw;
        // For an arc the reference is the end point at the handle's angle, handle 0 being the
        // start angle; the stored angle is divided by 1000 for ArcPoint.
        DragState.DragReference = e->ArcPoint((h == 0 ? e->StartAngle() : e->StopAngle()) / 1000.0);
        DragState.CursorPoint = raw;
        c.Crosshair.ShowMeasure = 1;
        c.Crosshair.ShowStartTick = 0;
        c.Crosshair.ArcValues = 1;
    } else {
        NodeObject = nullptr;
        // Handles from EdgeHandleBase on are edge midpoints; Alt at the press decides whether the
        // whole edge moves.
        if (h >= e->EdgeHandleBase()) {
            DragState.DragReference = e->EdgeMidpoint(h - e->EdgeHandleBase());
            DragState.WholeEdge = Held(shift, ssAlt) ? 1 : 0;
        } else {
            DragState.DragReference = e->Points[std::size_t(h)];
            // NodeObject points into Points and goes stale whenever the vector reallocates, which
            // is why MoveVertex sets it again after its insertion.
            NodeObject = &e->Points[std::size_t(h)];
        }
        DragState.Anchor = raw;
        // The cursor starts on the handle itself, not on the mouse, since moves apply only the
        // mouse travel to the reference.
        DragState.CursorPoint = DragState.DragReference;
        c.Crosshair.Start = DragState.DragReference;
        c.Crosshair.ShowMeasure = 1;
        c.Crosshair.ShowStartTick = 0;
    }
    DragState.Drawing = 1;
    return true;
}

TFloatPoint Offset(TFloatPoint p, TFloatPoint from, TFloatPoint to)
{
    return FloatPoint(double(p.X) + to.X - from.X, double(p.Y) + to.Y - from.Y);
}

void MoveVertex(TBoardController& c, TObjekt& e, TShiftState shift, int x, int y)
{
    TFloatPoint p = c.View.ScreenToBoard(TPoint{x, y}, false);
    bool held = false;
    bool captured = false;
    // An inserted vertex stays on its edge midpoint until the mouse leaves a
    // 10-pixel circle around the grab point.
    if (c.InsertedNode && PointDistance(p, DragState.Anchor) * Zoom < 10) {
        p = DragState.Anchor;
        held = true;
        captured = true;
    }
    const TFloatPoint ref = DragState.DragReference;
    // Only the travel since the press counts, so grabbing a handle off its centre does not make it
    // jump.
    TFloatPoint q = Offset(p, DragState.Anchor, ref);
    if (!held) {
        captured = CapturePoint(q, true, shift);
        if (!captured) {
            const bool ctrl = Held(shift, ssCtrl);
            bool angled = false;
            if (Held(shift, ssAlt))
                angled = SnapNodeAngle(q, ctrl);
            if (!angled && !ctrl) {
                // Inserted vertices snap to the absolute grid at the effective spacing; existing
                // ones move in whole grid steps from where they were: ref.X 1250, q.X 3400 and g
                // 1000 give 1250 + 2 × 1000 = 3250.
                const double g = TBoardController::EffectiveGrid(shift);
                if (c.InsertedNode) {
                    ScopedValue<double> grid(Grid, g);
                    q = SnapPointToGrid(q);
                } else if (g > 0) {
                    q = FloatPoint(ref.X + RoundHalfEven((double(q.X) - ref.X) / g) * g,
                                   ref.Y + RoundHalfEven((double(q.Y) - ref.Y) / g) * g);
                }
                captured = CapturePoint(q, true, shift);
            }
        }
    }
    const std::uint8_t cs = captured ? 1 : 0;
    // No change of position or capture state while the crosshair is visible: nothing to redraw.
    if (q == DragState.CursorPoint && cs == c.CaptureState && c.Crosshair.Shown)
        return;
    if (DragState.NodeChangePending) {
        c.BeforeChange();
        DragState.NodeChangePending = 0;
        if (NodeHandle >= e.EdgeHandleBase() && !DragState.WholeEdge) {
            // An edge handle becomes a real vertex after the edge's first end: with EdgeHandleBase
            // 5, handle 7 is edge 2 and the new vertex goes in at index 3.
            NodeHandle -= e.EdgeHandleBase() - 1;
            e.Points.insert(e.Points.begin() + NodeHandle, ref);
            c.InsertedNode = 1;
            // Set again after the insertion, which may have moved the vector's storage.
            NodeObject = &e.Points[std::size_t(NodeHandle)];
        }
        c.SetSelectionVisible(false);
    }
    DragState.CursorPoint = q;
    c.CaptureState = cs;
    c.PreviewNodeDrag();
}

void MoveArcHandle(TBoardController& c, NodeDragMemory& m, TObjekt& e, TShiftState shift, int x, int y)
{
    const TFloatPoint p = c.View.ScreenToBoard(TPoint{x, y}, false);
    if (DragState.NodeChangePending) {
        c.BeforeChange();
        DragState.NodeChangePending = 0;
        c.Crosshair.CrosshairSetHighlight(c.View, 0);
        c.SetSelectionVisible(false);
        c.PreviewNodeDrag();
        // The radius at the first change is the base for grid-stepped radius changes.
        m.ArcRadius = CentreRadius(e);
    }
    const double mid = CentreRadius(e);
    // A reference into the element: handle 0 turns the start angle, any other the stop angle.
    std::int32_t& angle = NodeHandle == 0 ? e.StartAngle() : e.StopAngle();
    double r = mid;
    std::int32_t f = angle;
    if (Held(shift, ssAlt)) {
        r = PointDistance(e.Pos, p);
        const double g = TBoardController::EffectiveGrid(shift);
        if (!Held(shift, ssCtrl) && g > 0)
            r = RoundHalfEven((r - m.ArcRadius) / g) * g + m.ArcRadius;
    } else {
        f = SnapAngleToPoint(e, Offset(p, DragState.Anchor, DragState.DragReference), shift);
    }
    // The ring keeps its width; its inner radius never goes below zero.
    const double half = CurrentTrackWidth / 2.0;
    r = std::max(r, half);
    if (f == angle && r == mid && c.Crosshair.Shown)
        return;
    angle = f;
    // Unlike a vertex drag, which changes the element only at mouse-up, an arc drag writes angle
    // and size at every move; outer and inner radius lie half the current track width either side
    // of r.
    e.Size.X = static_cast<float>(r + half);
    e.Size.Y = static_cast<float>(r - half);
    DragState.CursorPoint = CirclePointAtAngle(e, r, f / 1000.0);
    c.PreviewNodeDrag();
}

void Up(TBoardController& c)
{
    TObjekt* e = DraggedElement();
    // The drag's snapshot came with its first move.
    std::optional<TLimitGuard> guard;
    // A guard only when the first move took the snapshot; it counts that one snapshot as the
    // drag's own.
    if (e && !DragState.NodeChangePending)
        guard.emplace(c, TLimitGuard::Refusal::Message, 1);
    if (e && !DragState.NodeChangePending) {
        if (e->Kind == KindTrack || e->Kind == KindZone) {
            c.CaptureState = 0;
            c.Crosshair.CrosshairErase(c.View);
            InvalidateObject(e);
            const int n = static_cast<int>(e->Points.size());
            const TFloatPoint cp = DragState.CursorPoint, ref = DragState.DragReference;
            if (DragState.WholeEdge && NodeHandle >= e->EdgeHandleBase()) {
                const int i = NodeHandle - e->EdgeHandleBase();
                // The last edge closes back to vertex 0: with 4 vertices edge 3 joins vertices 3
                // and 0, and both ends move by the travel from reference to cursor.
                const int j = i == n - 1 ? 0 : i + 1;
                if (i >= 0 && i < n)
                    for (int k : {i, j})
                        e->Points[std::size_t(k)] = Offset(e->Points[std::size_t(k)], ref, cp);
            } else if (NodeHandle >= 0 && NodeHandle < n) {
                e->Points[std::size_t(NodeHandle)] = cp;
                // An inserted vertex dropped back on its midpoint goes again.
                if (c.InsertedNode && SameFloatPoint(cp, ref))
                    e->Points.erase(e->Points.begin() + NodeHandle);
            }
            OptimizeTrackPoints(e);
        } else {
            c.Crosshair.CrosshairErase(c.View);
        }
        e->Shown = 1;
        InvalidateObject(e);
    }
    NodeObject = nullptr;
    c.DropSnapshot();
}

// An abandoned drag (Esc, tool change) puts the element back as it was and
// takes its undo snapshot away again.
void Cancel(const NodeDragMemory& m)
{
    // Only a drag that made its snapshot has something to restore and an undo entry to drop.
    TObjekt* e = DraggedElement();
    if (e && !DragState.NodeChangePending) {
        InvalidateObject(e);
        e->Points = m.Points;
        e->Size = m.Size;
        e->StartAngle() = m.StartAngle;
        e->StopAngle() = m.StopAngle;
        DropLastUndo();
    }
    if (e) {
        e->Shown = 1;
        InvalidateObject(e);
    }
    DragState.NodeChangePending = 0;
    NodeObject = nullptr;
}

}  // namespace

void InstallNodeEditing(TBoardController& c)
{
    // One memory shared by the Start, Move and Cancel handlers, kept alive as long as any of them;
    // the handlers hold the controller by reference, so it must outlive them.
    auto memory = std::make_shared<NodeDragMemory>();
    NodeDragHandlers& d = c.NodeDrag;
    d.Start = [&c, memory](int index, TShiftState shift, int x, int y) {
        return Start(c, *memory, index, shift, x, y);
    };
    d.Move = [&c, memory](TShiftState shift, int x, int y) {
        TObjekt* e = DraggedElement();
        if (!e)
            return;
        if (e->Kind == KindCircle)
            MoveArcHandle(c, *memory, *e, shift, x, y);
        else
            MoveVertex(c, *e, shift, x, y);
    };
    d.Up = [&c](TShiftState, int, int) { Up(c); };
    d.Cancel = [memory] { Cancel(*memory); };
}
