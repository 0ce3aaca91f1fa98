// The track and zone tools.

#include "edit/tracktool.h"

#include <Qt>

#include <algorithm>
#include <cmath>

#include "edit/snapping.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/messagebox.h"

namespace {

// A drawing is under way while DragState.Drawing is non-zero; startSteps and ViaKey set it, and
// FinishTrack and FinishZone clear it.
bool Drawing() { return DragState.Drawing != 0; }

// The open track or zone: the last element while a drawing is under way.
TObjekt* OpenElement()
{
    TObjekt* e = ObjectList->Last();
    // Only a track or zone counts. A null last element or any other kind gives nullptr, so every
    // caller must check the result.
    return e && (e->Kind == KindTrack || e->Kind == KindZone) ? e : nullptr;
}

void ShowInPropertiesPanel(TBoardController& c, TObjekt* e)
{
    // The properties panel shows an element while it is selected.
    if (!c.Hooks.RefreshPropertiesPanel)
        return;
    // The flag is set only for the refresh and then restored, so the element's real selection
    // state does not change.
    const std::uint8_t was = e->Selected;
    e->Selected = 1;
    c.Hooks.RefreshPropertiesPanel();
    e->Selected = was;
}

void SetLayer(TBoardController& c, std::uint8_t layer)
{
    // When the hook exists, it takes the layer change; only without it is ActiveLayer written
    // directly.
    if (c.Hooks.SetActiveLayer)
        c.Hooks.SetActiveLayer(layer);
    else
        ActiveLayer = layer;
}

void RemoveElement(TObjekt* e)
{
    // The area is invalidated while the element is still in the list, so the spot it covered gets
    // repainted after removal.
    InvalidateObject(e);
    ObjectList->Remove(e);
}

const char* ViaQuestion()
{
    // LanguageState 0 and 2 each pick their own text; any other value gives the default one.
    switch (LanguageState) {
    case 0: return "Soll das L\xC3\xB6tauge in eine Durchkontaktierung (Via) gewandelt werden?";
    case 2: return "Changer le pastille dans un Pastille de liaison (via)?";
    default: return "Change the pad into a throughhole-pad (via)?";
    }
}

}  // namespace

// The bend corner between anchor and cursor uses d, the shorter of the two distances. Example with
// anchor (0,0) and cursor (10,4), so d=4: mode 0 gives (6,0), straight first and then diagonal;
// mode 1 gives (4,4), diagonal first; mode 2 gives (0,4); mode 3 gives (10,0). Mode 4 or any other
// value returns the cursor, which means no bend.
TFloatPoint BendPointOf(TFloatPoint anchor, TFloatPoint cursor, std::int32_t mode)
{
    const double dx = double(cursor.X) - anchor.X, dy = double(cursor.Y) - anchor.Y;
    const double d = std::min(std::abs(dx), std::abs(dy));
    const double sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    switch (mode) {
    case 0: return FloatPoint(cursor.X - sx * d, cursor.Y - sy * d);
    case 1: return FloatPoint(anchor.X + sx * d, anchor.Y + sy * d);
    case 2: return TFloatPoint{anchor.X, cursor.Y};
    case 3: return TFloatPoint{cursor.X, anchor.Y};
    default: return cursor;
    }
}

// ---------------------------------------------------------------------------
// Previews.

void PreviewTrackSegment(TBoardController& c)
{
    TDragState& s = DragState;
    // The bend is recomputed on every preview, and appendSteps later reads this stored BendPoint
    // when the click fixes the segment.
    s.BendPoint = BendPointOf(s.Anchor, s.CursorPoint, s.BendMode);
    TObjekt t;
    t.InitTrack(CurrentTrackWidth, ActiveLayer);
    t.Clearance = CurrentClearance;
    t.Points.push_back(s.Anchor);
    // The bend is added only when it is a real corner. In mode 4 it equals the cursor, and a bend
    // on either end would give a zero-length segment.
    if (s.BendMode < 4 && s.BendPoint != s.CursorPoint && s.BendPoint != s.Anchor)
        t.Points.push_back(s.BendPoint);
    t.Points.push_back(s.CursorPoint);

    const TFloatPoint cp = s.CursorPoint;
    // The preview is drawn relative to the cursor. The points are shifted back afterwards because
    // they are copied into the open element below.
    t.Move(-cp.X, -cp.Y);
    std::vector<TObjekt*> list{&t};
    c.DrawDragPreview(list, false);
    t.Move(cp.X, cp.Y);

    // The properties panel shows the open element with the pending segment.
    if (TObjekt* e = OpenElement(); e && c.Hooks.RefreshPropertiesPanel && Drawing()) {
        const std::size_t n = e->Points.size();
        // The pending points, without the first one (the anchor, already in the element), are
        // appended for the refresh only; resize(n) cuts them off again.
        e->Points.insert(e->Points.end(), t.Points.begin() + 1, t.Points.end());
        ShowInPropertiesPanel(c, e);
        e->Points.resize(n);
    }
}

void PreviewTrackDot(TBoardController& c)
{
    // The radius is half the track width, but at least about 2 pixels. Example: width 1000 at Zoom
    // 0.001 gives r=500 and r*Zoom=0.5, so r becomes 2/0.001=2000.
    double r = CurrentTrackWidth / 2.0;
    if (r * Zoom < 2)
        r = RoundHalfEven(2 / Zoom);
    TObjekt dot;
    dot.InitPad({0, 0}, ActiveLayer, r, 0, FormRound);
    dot.Clearance = CurrentClearance;
    std::vector<TObjekt*> list{&dot};
    c.DrawDragPreview(list, false);
}

TObjekt* AddPadAt(TBoardController& c, TFloatPoint p, double drillRadius, double outerRadius)
{
    // The snapshot is taken before Add, so the new pad and the rest of the change form one undo
    // step.
    c.BeforeChange();
    double drill = 0, outer = 0;
    std::uint8_t form = FormRound;
    // Only the form is taken from the hook here; the radii come from the arguments.
    CallHook(c.Hooks.PadToolValues, drill, outer, form);
    TObjekt* pad = ObjectList->Add();
    pad->InitPad(p, ActiveLayer, outerRadius, drillRadius, form);
    pad->Clearance = CurrentClearance;
    return pad;
}

// ---------------------------------------------------------------------------
// The tool.

void TTrackZoneTool::updateCursor(TBoardController& c, TShiftState shift, int x, int y, bool hover)
{
    TFloatPoint p = c.View.ScreenToBoard(TPoint{x, y}, false);
    // Snapping happens before the early return, so the comparison below uses the snapped point;
    // captured keeps SnapPoint's result.
    const std::uint8_t captured = SnapPoint(p, shift) ? 1 : 0;
    // Nothing needs redrawing when the snapped point is unchanged and the crosshair is already
    // shown.
    if (p == DragState.CursorPoint && c.Crosshair.Shown)
        return;
    if (Drawing()) {
        DragState.CursorPoint = p;
        c.CaptureState = captured;
        PreviewTrackSegment(c);
        return;
    }
    // The hover highlight runs only for the track tool and only on mouse moves; MouseDown passes
    // false.
    if (hover && Tool == ToolTrack)
        hoverHighlight(c, p);
    c.CaptureState = captured;
    DragState.CursorPoint = p;
    PreviewTrackDot(c);
}

void TTrackZoneTool::hoverHighlight(TBoardController& c, TFloatPoint p)
{
    const TPoint pixel{RoundHalfEven(p.X * Zoom), RoundHalfEven(-p.Y * Zoom)};
    const int i = c.PickObjectAt(pixel, false, false);
    if (i >= 0) {
        TObjekt* e = (*ObjectList)[i];
        // Only a pad with connections marks itself and each element connected to it.
        if ((e->Kind == KindPad || e->Kind == KindSmdPad) && !e->Connections.empty()) {
            e->Mark = 1;
            for (TObjekt* t : e->Connections)
                t->Mark = 1;
        }
    }
    bool changed = false;
    // Selected follows Mark for every element, so the hovered pad and its connections become
    // selected and all others are deselected. Only changed elements are repainted, and Mark is
    // reset to 0 for the next pass.
    for (TObjekt* e : *ObjectList) {
        if (e->Mark != e->Selected) {
            e->Selected = e->Mark;
            InvalidateObject(e);
            changed = true;
        }
        e->Mark = 0;
    }
    if (changed)
        c.Crosshair.CrosshairErase(c.View);
    c.View.Update();
}

void TTrackZoneTool::startSteps(TBoardController& c)
{
    // The cursor point becomes the fixed start of the first segment and of the crosshair's
    // measure.
    DragState.Anchor = DragState.CursorPoint;
    DragState.Drawing = 1;
    c.Crosshair.ShowMeasure = 1;
    c.Crosshair.Start = DragState.Anchor;
    // The cursor stays confined while drawing; RightDown and zone closing release it again.
    c.View.ConfineCursorToView();
    PreviewTrackSegment(c);
}

void TTrackZoneTool::appendSteps(TObjekt* e)
{
    const TDragState& s = DragState;
    // The bend is stored only if it differs from both the click and the last vertex, so no
    // duplicate vertex is added. In mode 4 the bend equals the click, and only the click is
    // appended.
    const bool bendDiffers = !SameFloatPoint(s.BendPoint, s.ClickPoint) &&
                             (e->Points.empty() || !SameFloatPoint(s.BendPoint, e->Points.back()));
    if (bendDiffers)
        e->Points.push_back(s.BendPoint);
    e->Points.push_back(s.ClickPoint);
}

void TTrackZoneTool::MouseDown(TBoardController& c, TMouseButton, TShiftState shift, int x, int y)
{
    // The press counts where the mouse is, also when no move came before it.
    updateCursor(c, shift, x, y, false);
    TDragState& s = DragState;
    const bool zone = Tool == ToolZone;
    // The first press creates the element with the cursor as its only vertex and starts drawing;
    // the press adds nothing more.
    if (!Drawing()) {
        c.Crosshair.CrosshairErase(c.View);
        TObjekt* e = nullptr;
        if (zone) {
            // AddZone takes the undo snapshot itself, while a track comes from AddNewTrack and is
            // then the last element.
            e = AddZone(c);
        } else {
            AddNewTrack(*ObjectList);
            CallHook(DesignHooks.MarkSelectorOutdated);
            e = ObjectList->Last();
        }
        e->Points.push_back(s.CursorPoint);
        // The element stays open while drawing; FinishZone closes a zone once it has more than two
        // vertices.
        e->Closed = 0;
        InvalidateObject(e);
        startSteps(c);
        return;
    }
    TObjekt* e = OpenElement();
    // A press on the anchor itself adds nothing, which avoids a zero-length segment.
    if (!e || SameFloatPoint(s.Anchor, s.CursorPoint))
        return;
    c.Crosshair.CrosshairErase(c.View);
    s.ClickPoint = s.CursorPoint;
    appendSteps(e);
    InvalidateObject(e);
    c.View.Update();
    // The click becomes the anchor of the next segment.
    s.Anchor = s.ClickPoint;
    c.Crosshair.Start = s.Anchor;
    if (zone && e->Points.size() > 1 && SameFloatPoint(e->Points.front(), s.ClickPoint)) {
        // Clicking the first vertex closes the zone; the click adds no
        // vertex of its own.
        e->Points.pop_back();
        // FinishZone clears Drawing, so the preview below falls back to the dot.
        FinishZone(c);
        c.Crosshair.ShowMeasure = 0;
        c.View.ReleaseCursor();
    }
    // Resetting the cursor to the anchor makes the next preview a zero-length segment until the
    // mouse moves.
    s.CursorPoint = s.Anchor;
    if (Drawing())
        PreviewTrackSegment(c);
    else
        PreviewTrackDot(c);
}

void TTrackZoneTool::MouseMove(TBoardController& c, TShiftState shift, int x, int y)
{
    if (Drawing())
        c.View.AutoScrollAtEdge(x, y);
    updateCursor(c, shift, x, y, true);
}

bool TTrackZoneTool::RightDown(TBoardController& c, TShiftState, int, int)
{
    // The cursor is released even when nothing is drawn; false then reports the right press as not
    // handled.
    c.View.ReleaseCursor();
    if (!Drawing())
        return false;
    if (Tool == ToolZone) {
        FinishZone(c);
    } else {
        FinishTrack(c);
        // Only the track path deselects everything after finishing.
        c.DeselectAll();
        c.View.Update();
    }
    c.Crosshair.ShowMeasure = 0;
    c.Crosshair.ShowStartTick = 0;
    PreviewTrackDot(c);
    return true;
}

void TTrackZoneTool::Finish(TBoardController& c)
{
    if (!Drawing())
        return;
    if (Tool == ToolZone)
        FinishZone(c);
    else
        FinishTrack(c);
}

// Cancel keeps what was drawn: an element long enough stays, exactly as with Finish.
void TTrackZoneTool::Cancel(TBoardController& c) { Finish(c); }

void TTrackZoneTool::FinishTrack(TBoardController& c)
{
    c.EraseXorOverlays();
    TObjekt* t = OpenElement();
    // The vertex count is tested again after optimizing, and a track left with fewer than two
    // vertices is removed.
    if (t && t->Points.size() > 1)
        OptimizeTrackPoints(t);
    if (t && t->Points.size() > 1) {
        ShowInPropertiesPanel(c, t);
        // ViaTrack remembers the finished track for ViaKey; unless ViaSwitching is set, it is
        // cleared again below.
        ViaTrack = t;
    } else if (t) {
        // Too short: it goes with the snapshot its creation took.
        RemoveElement(t);
        // The undo entry taken when the element was created goes too, so no empty undo step
        // remains.
        DropLastUndo();
        CallHook(c.Hooks.RefreshPropertiesPanel);
    }
    DragState.Drawing = 0;
    // ViaKey sets ViaSwitching around its call, so ViaKind, ViaPad and ViaTrack survive for its
    // next press.
    if (!ViaSwitching) {
        ViaKind = 0;
        ViaPad = nullptr;
        ViaTrack = nullptr;
    }
}

void TTrackZoneTool::FinishZone(TBoardController& c)
{
    c.EraseXorOverlays();
    TObjekt* z = OpenElement();
    if (z) {
        // The closing edge is implied: a last vertex on the first one would
        // only make it zero long.
        while (z->Points.size() > 1 && SameFloatPoint(z->Points.back(), z->Points.front()))
            z->Points.pop_back();
        // A zone needs at least three vertices; with fewer it is removed below.
        if (z->Points.size() > 2)
            OptimizeTrackPoints(z);
    }
    if (z && z->Points.size() > 2) {
        z->Closed = 1;
        InvalidateObject(z);
        c.View.Update();
        ShowInPropertiesPanel(c, z);
    } else if (z) {
        RemoveElement(z);
        DropLastUndo();
        CallHook(c.Hooks.RefreshPropertiesPanel);
        c.View.Update();
    }
    DragState.Drawing = 0;
}

TObjekt* TTrackZoneTool::AddZone(TBoardController& c)
{
    c.BeforeChange();
    TObjekt* z = ObjectList->Add();
    z->InitZone(CurrentTrackWidth, ActiveLayer);
    z->Clearance = CurrentClearance;
    if (c.Hooks.CutoutButtonDown && c.Hooks.CutoutButtonDown()) {
        z->Cutout = 1;
        // A cut-out on S1 or S2 moves to C1 or C2; any other layer stays as it is.
        if (z->Layer == LayerS1)
            z->Layer = LayerC1;
        else if (z->Layer == LayerS2)
            z->Layer = LayerC2;
    }
    return z;
}

void TTrackZoneTool::ViaKey(TBoardController& c)
{
    TObjekt* open = OpenElement();
    // The via goes at p, the last vertex of the open element.
    if (!open || open->Points.empty())
        return;
    const TFloatPoint p = open->Points.back();
    ViaSwitching = 1;
    FinishTrack(c);
    ViaSwitching = 0;

    bool onActive = false;
    // onActive becomes true when a copper track on the active layer starts or ends within 100 of
    // p. Right after a via press, the new one-vertex track has just been removed by FinishTrack as
    // too short, and no track on the new layer touches p. onActive then stays false, and the via
    // is taken back.
    for (const TObjekt* e : *ObjectList) {
        if (e->Kind != KindTrack || !IsCopperLayer(e->Layer) || e->Points.empty())
            continue;
        if ((FloatPointsNear(e->Points.front(), p, 100) || FloatPointsNear(e->Points.back(), p, 100)) &&
            e->Layer == ActiveLayer)
            onActive = true;
    }

    TObjekt* reopened = nullptr;
    if (!onActive) {
        // Pressed again right after a via: the via goes again, and the track
        // before it is open once more on its own layer.
        if (ViaKind == 1 && ObjectList->Contains(ViaPad)) {
            RemoveElement(ViaPad);
            DropLastUndo();
        } else if (ViaKind == 2 && ObjectList->Contains(ViaPad)) {
            ViaPad->Via = 0;
            InvalidateObject(ViaPad);
        }
        // The earlier track reopens only while it is still the last element, so new vertices
        // append to it.
        if (ViaTrack && ObjectList->Last() == ViaTrack)
            reopened = ViaTrack;
        ViaKind = 0;
        ViaPad = nullptr;
    } else {
        TObjekt* pad = nullptr;
        for (TObjekt* e : *ObjectList) {
            // The first copper pad whose position lies within its own Size.X of p is taken.
            if (e->Kind == KindPad && IsCopperLayer(e->Layer) && FloatPointsNear(e->Pos, p, e->Size.X)) {
                pad = e;
                break;
            }
        }
        if (pad) {
            if (!pad->Via) {
                MessageBoxRequest q;
                q.caption = "Brenvale";
                q.text = ViaQuestion();
                q.icon = MsgIcon::Question;
                q.buttons = MsgButtons::YesNo;
                q.topmost = true;
                // Only a Yes answer turns the pad into a via; ViaKind 2 lets a following press
                // reset the Via flag again.
                if (ShowMessageBox(q) == IDYES) {
                    pad->Via = 1;
                    InvalidateObject(pad);
                    ViaKind = 2;
                    ViaPad = pad;
                }
            }
        } else {
            // These defaults stay unless the hook changes them; they are halved into the radii
            // that AddPadAt takes.
            double drill = 6000, outer = 18000;
            std::uint8_t form = FormRound;
            CallHook(c.Hooks.PadToolValues, drill, outer, form);
            ViaPad = AddPadAt(c, p, drill / 2, outer / 2);
            ViaPad->Via = 1;
            InvalidateObject(ViaPad);
            ViaKind = 1;
        }
    }

    if (reopened) {
        SetLayer(c, reopened->Layer);
        ViaTrack = nullptr;
    } else {
        // Otherwise drawing goes on from p in a new track on the copper side that NextCopperSide
        // gives.
        SetLayer(c, NextCopperSide(ActiveLayer));
        AddNewTrack(*ObjectList);
        ObjectList->Last()->Points.push_back(p);
        InvalidateObject(ObjectList->Last());
    }
    c.View.Update();
    // Drawing resumes with p as the anchor, as if the user had just clicked there.
    DragState.Anchor = p;
    DragState.CursorPoint = p;
    c.Crosshair.Start = p;
    c.Crosshair.ShowMeasure = 1;
    DragState.Drawing = 1;
    CallHook(c.Hooks.RefreshMouseMove);
}

bool TTrackZoneTool::KeyDown(TBoardController& c, int key, TShiftState shift)
{
    // Keys are handled only while drawing and without Alt; false leaves them unhandled.
    if (!Drawing() || Held(shift, ssAlt))
        return false;
    TObjekt* open = OpenElement();
    if (!open)
        return false;
    const bool track = Tool == ToolTrack;
    switch (key) {
    case Qt::Key_Space:
        // Space cycles the bend mode 0, 1, 2, 3, 4 and back to 0.
        DragState.BendMode = (DragState.BendMode + 1) % 5;
        PreviewTrackSegment(c);
        CallHook(c.Hooks.UpdateHelpLine);
        return true;
    case Qt::Key_Delete:
        // The first vertex is never deleted, but the key still counts as handled.
        if (open->Points.size() < 2)
            return true;
        c.Crosshair.CrosshairErase(c.View);
        InvalidateObject(open);
        open->Points.pop_back();
        InvalidateObject(open);
        c.View.Update();
        // The anchor moves back to the new last vertex.
        DragState.Anchor = open->Points.back();
        c.Crosshair.Start = DragState.Anchor;
        PreviewTrackSegment(c);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!track)
            return false;
        // Up and Right widen, Down and Left narrow, by 100 or by 1000 with Ctrl, clamped to
        // 0..999998. From 150, Down gives 50 and a second Down gives 0.
        const int step = Held(shift, ssCtrl) ? 1000 : 100;
        const int sign = (key == Qt::Key_Up || key == Qt::Key_Right) ? 1 : -1;
        CurrentTrackWidth = std::clamp(CurrentTrackWidth + sign * step, 0, 999998);
        // Invalidating before and after the width change repaints both the old and the new
        // outline.
        InvalidateObject(open);
        open->Width = CurrentTrackWidth;
        InvalidateObject(open);
        c.View.Update();
        CallHook(c.Hooks.TrackWidthChanged, CurrentTrackWidth);
        PreviewTrackSegment(c);
        return true;
    }
    case Qt::Key_F9:
        if (!track)
            return false;
        ViaKey(c);
        return true;
    default: return false;
    }
}

TTrackZoneTool& InstallTrackZoneTool(TBoardController& c)
{
    // One instance serves both tool slots: OwnedTools owns it, and the slots hold plain pointers
    // to it.
    auto tool = std::make_unique<TTrackZoneTool>();
    TTrackZoneTool& t = *tool;
    c.OwnedTools.push_back(std::move(tool));
    c.Tools[ToolTrack] = &t;
    c.Tools[ToolZone] = &t;
    return t;
}
