/*
 * Applies whole-selection transforms to the object list: rotating, mirroring, grid and edge
 * alignment, stepwise moves, and side or layer changes. Each operation first takes an undo
 * snapshot through BeforeChange, and most run under a TLimitGuard. Changed elements are
 * invalidated before and after so both their old and new areas repaint. Unselected tracks with a
 * vertex near a selected pad are collected into the shared RubberBandPoints and RubberBandTracks
 * lists, moved along with the selection and then emptied. Group and component mates come from
 * ObjectAndMates, and the Mark flag keeps an element from moving twice.
 */
#include "edit/transforms.h"

#include <cmath>

#include "edit/boardcontroller.h"
#include "edit/limitguard.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/snap.h"
#include "model/stroketext.h"
#include "platform/messagebox.h"

namespace {

bool isLabel(const TObjekt* e) { return e->IsNameLabel() || e->IsValueLabel(); }

void invalidateMarks(const std::vector<std::int16_t>& ids)
{
    for (std::int16_t id : ids)
        InvalidateComponentMark(id);
}

// Changes every collected rubber-band vertex, the tracks invalidated before
// and after, and empties both lists.
template <class Change>
void changeRubberBandPoints(Change change)
{
    for (TObjekt* t : RubberBandTracks)
        InvalidateObject(t);
    for (TFloatPoint* p : RubberBandPoints)
        change(*p);
    for (TObjekt* t : RubberBandTracks)
        InvalidateObject(t);
    // The lists hold pointers into tracks' Points vectors, so they are emptied and none outlives
    // this change.
    RubberBandPoints.clear();
    RubberBandTracks.clear();
}

// Changes every selected element, invalidated before and after.
template <class Change>
void changeSelected(Change change)
{
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        InvalidateObject(e);
        change(e);
        InvalidateObject(e);
    }
}

void moveObject(TObjekt* e, double dx, double dy)
{
    InvalidateObject(e);
    e->Move(dx, dy);
    InvalidateObject(e);
}

TFloatPoint difference(TFloatPoint a, TFloatPoint b) { return FloatPoint(double(a.X) - b.X, double(a.Y) - b.Y); }

// A wholly selected component: every element that is no label is selected.
bool componentBodySelected(std::int16_t id)
{
    // Labels are ignored, so unselected labels don't stop a component from counting as wholly
    // selected; an id with no elements gives true.
    for (const TObjekt* e : ComponentObjects(id))
        if (!isLabel(e) && !e->Selected)
            return false;
    return true;
}

// Keeps a name or value label readable after a turn: a label that would be
// read upside down is turned by half a turn more.
void flipLabel(TObjekt* e)
{
    // r refers to the stored rotation and is changed in place; a value from 360 to 719 is brought
    // below 360 first.
    std::int32_t& r = e->Rotation();
    if (r >= 360)
        r -= 360;
    const bool sameMirror = (e->MirrorH() != 0) == (e->MirrorV() != 0);
    // With equal mirror flags, rotations 46..224 are flipped, otherwise 135..314. Example: an
    // unmirrored r=90 becomes 270, while r=270 stays.
    if ((sameMirror && r >= 46 && r < 225) || (!sameMirror && r >= 135 && r < 315)) {
        r = (r + 180) % 360;
        BuildTextStrokes(*e, true);
        InvalidateObject(e);
    }
}

// What rotating and mirroring share at their start: the undo snapshot,
// the connections' screen area, the pivot, the rubber bands and the
// component marks.
struct TurnStart {
    QRect connections;
    TFloatPoint pivot;
    std::vector<std::int16_t> ids;
};

TurnStart beginTurn(TBoardController& c)
{
    // The order matters: the snapshot comes first, then the connections' area and the pivot from
    // the untouched selection, then rubber bands collected from all objects.
    c.BeforeChange();
    TurnStart s;
    s.connections = c.SelectedConnectionsScreenRect();
    s.pivot = SelectionPivot();
    CollectRubberBandTracks(nullptr);
    s.ids = SelectedComponentIds();
    invalidateMarks(s.ids);
    return s;
}

void finishConnections(TBoardController& c, const QRect& connections)
{
    c.DrawSelectedConnections();
    c.View.Invalidate(connections);
    c.View.Update();
}

}  // namespace

// Modes 1 and 2 give catch distances; any other mode gives 0, which turns rubber banding off.
double RubberBandDistance(std::int32_t mode)
{
    switch (mode) {
    case 1: return 5000.0;
    case 2: return 10000.0;
    default: return 0.0;
    }
}

void CollectRubberBandTracks(const std::vector<TObjekt*>* source)
{
    RubberBandPoints.clear();
    RubberBandTracks.clear();
    const double distance = RubberBandDistance(RubberBandMode);
    // With a distance of 0 or less, both lists stay empty.
    if (distance <= 0)
        return;
    std::vector<TObjekt*> all;
    // A null source lets every object serve as a pad; AlignSelectionToGrid passes one group, so
    // only that group's pads catch tracks.
    if (!source) {
        all.reserve(std::size_t(ObjectList->Count()));
        for (TObjekt* e : *ObjectList)
            all.push_back(e);
        source = &all;
    }
    // Selected tracks are skipped because the selection change moves them anyway.
    for (TObjekt* track : *ObjectList) {
        if (track->Kind != KindTrack || track->Selected)
            continue;
        for (TFloatPoint& v : track->Points) {
            for (const TObjekt* pad : *source) {
                if (!pad->Selected || !pad->IsPadOrSmdPad() || !LiesOnLayer(pad, track->Layer))
                    continue;
                TFloatPoint centre;
                if (!pad->Centre(centre) || !FloatPointsNear(centre, v, distance))
                    continue;
                // Each vertex is collected at most once, because the loop breaks at the first near
                // pad. A track is pushed once per caught vertex, however, so RubberBandTracks can
                // hold it more than once.
                RubberBandPoints.push_back(&v);
                RubberBandTracks.push_back(track);
                break;
            }
        }
    }
}

void MoveRubberBandPoints(double dx, double dy)
{
    changeRubberBandPoints([&](TFloatPoint& p) { p = FloatPoint(p.X + dx, p.Y + dy); });
}

bool ConfirmComponentMirror()
{
    // The warning appears only when some component is fully selected; otherwise the change goes
    // ahead.
    if (!AnyComponentFullySelected())
        return true;
    const char* english =
        "Mirroring or changing layers of components may result in components, which are not possible to insert.\n"
        "Also the assigned rotation of the component (for Pick+Place data) may gets incorrect.\n\n"
        "Do you still want to continue?";
    const char* french =
        "La fonction miroir ou le changement de face des composants pourra aboutir à ce que les composants ne "
        "puissent plus être insérés.\nDe plus les informations de rotation du composant (pour les données "
        "Pick+Place) pourront être incorrectes.\n\nDésirez-vous continuer?";
    MessageBoxRequest r;
    r.caption = "Brenvale";
    // LanguageState 2 picks the second text, and any other value picks the first.
    r.text = LanguageState == 2 ? french : english;
    r.icon = MsgIcon::Warning;
    r.buttons = MsgButtons::OkCancel;
    r.topmost = true;
    // Only OK returns true; any other answer returns false.
    return ShowMessageBox(r) == IDOK;
}

TFloatPoint SelectionPivot()
{
    // SuppressThermals is set to 1 through noSpokes while SelectionCentre computes the pivot.
    ScopedValue<std::uint8_t> noSpokes(SuppressThermals, std::uint8_t(1));
    return SelectionCentre();
}

void RotateSelection(TBoardController& c, bool shiftHeld)
{
    // With Shift held, RotationAngle is negated through this scoped value, so the turn goes the
    // other way.
    ScopedValue<double> angle(RotationAngle, shiftHeld ? -RotationAngle : RotationAngle);
    TLimitGuard guard(c);
    const TurnStart start = beginTurn(c);
    const QRect& connections = start.connections;
    const TFloatPoint pivot = start.pivot;
    const std::vector<std::int16_t>& ids = start.ids;
    changeSelected([&](TObjekt* e) { e->Rotate(pivot); });
    if (FlipLabels)
        for (TObjekt* e : *ObjectList)
            if (e->Selected && isLabel(e))
                flipLabel(e);
    for (std::int16_t id : ids) {
        if (!componentBodySelected(id))
            continue;
        if (TObjekt* label = ComponentNameLabel(id)) {
            const TFloatPoint origin{0, 0};
            // The label's offset is turned back by its old place rotation and then forward by that
            // rotation plus RotationAngle, so the offset turns with the component.
            TFloatPoint off = RotatePoint(label->PlaceOffset(), origin, -label->PlaceRotation());
            label->EnsureRare().PlaceOffset = RotatePoint(off, origin, label->PlaceRotation() + RotationAngle);
            // Top-side components subtract the angle, others add it; one wrap keeps the result in
            // range, so 350+20 gives 10 and 10-20 gives 350.
            double a = IsTopSideComponent(ComponentObjects(id)) ? label->PlaceRotation() - RotationAngle
                                                                : label->PlaceRotation() + RotationAngle;
            if (a >= 360)
                a -= 360;
            else if (a < 0)
                a += 360;
            label->EnsureRare().PlaceRotation = a;
        }
        InvalidateComponentMark(id);
    }
    // Rubber-band vertices turn about the same pivot, by -RotationAngle.
    changeRubberBandPoints([&](TFloatPoint& p) { p = RotatePoint(p, pivot, -RotationAngle); });

    finishConnections(c, connections);
    CallHook(c.Hooks.ToolbarFromSelection);
    CallHook(c.Hooks.UpdateCommandStates);
    CallHook(c.Hooks.RefreshPropertiesPanel);
    if (!ids.empty())
        CallHook(c.Hooks.RefreshComponentList);
}

bool MirrorSelection(TBoardController& c, bool horizontal)
{
    // Declining the warning returns false before any snapshot is taken, so nothing changes.
    if (!ConfirmComponentMirror())
        return false;
    TLimitGuard guard(c);
    const TurnStart start = beginTurn(c);
    const QRect& connections = start.connections;
    const TFloatPoint pivot = start.pivot;
    const std::vector<std::int16_t>& ids = start.ids;
    changeSelected([&](TObjekt* e) {
        if (horizontal)
            e->MirrorH(pivot);
        else
            e->MirrorV(pivot);
    });
    changeRubberBandPoints([&](TFloatPoint& p) {
        if (horizontal)
            p.X = static_cast<float>(p.X + 2.0 * (double(pivot.X) - p.X));
        else
            p.Y = static_cast<float>(p.Y + 2.0 * (double(pivot.Y) - p.Y));
    });
    invalidateMarks(ids);
    finishConnections(c, connections);
    CallHook(c.Hooks.UpdateCommandStates);
    CallHook(c.Hooks.RefreshPropertiesPanel);
    return true;
}

TFloatPoint GridOffsetOfGroup(TObjekt* e, const TMatesIndex* index)
{
    // The offset is the snapped centre of the group's first pad with a centre minus that centre; a
    // centre snapping from 1030 to 1000 gives -30.
    for (TObjekt* m : ObjectAndMates(e, index)) {
        TFloatPoint centre;
        if (m->IsPadOrSmdPad() && m->Centre(centre))
            return difference(SnapPointToGrid(centre), centre);
    }
    // Without a pad, the first vertex of a track or zone is used; a circle or text uses its
    // rounded position; anything else gives no offset.
    if ((e->Kind == KindTrack || e->Kind == KindZone) && !e->Points.empty())
        return difference(SnapPointToGrid(e->Points.front()), e->Points.front());
    if (e->Kind == KindCircle || e->Kind == KindText) {
        const TFloatPoint s = SnapPointToGrid(e->Pos);
        return TFloatPoint{static_cast<float>(RoundHalfEven(double(s.X) - e->Pos.X)),
                           static_cast<float>(RoundHalfEven(double(s.Y) - e->Pos.Y))};
    }
    return TFloatPoint{0, 0};
}

void AlignSelectionToGrid(TBoardController& c)
{
    TLimitGuard guard(c);
    c.BeforeChange();
    const QRect connections = c.SelectedConnectionsScreenRect();
    // Mark copies Selected. A moved element has its Mark cleared, so a mate that is selected
    // itself is not moved again when the loop reaches it.
    for (TObjekt* e : *ObjectList)
        e->Mark = e->Selected;
    const TMatesIndex index(*ObjectList);
    for (TObjekt* e : *ObjectList) {
        if (!e->Mark)
            continue;
        // A grouped or component element moves by one shared group offset, and only the group's
        // own pads catch rubber bands.
        if (!e->Groups.empty() || e->ComponentId != 0) {
            const TFloatPoint off = GridOffsetOfGroup(e, &index);
            const std::vector<TObjekt*> mates = ObjectAndMates(e, &index);
            CollectRubberBandTracks(&mates);
            for (TObjekt* m : mates) {
                // Unselected mates are skipped, so only selected members of the group move.
                if (!m->Mark)
                    continue;
                moveObject(m, off.X, off.Y);
                m->Mark = 0;
            }
            MoveRubberBandPoints(off.X, off.Y);
            continue;
        }
        TFloatPoint centre;
        switch (e->Kind) {
        case KindPad:
        case KindSmdPad:
            if (e->Centre(centre)) {
                const std::vector<TObjekt*> alone{e};
                CollectRubberBandTracks(&alone);
                const TFloatPoint off = difference(SnapPointToGrid(centre), centre);
                moveObject(e, off.X, off.Y);
                MoveRubberBandPoints(off.X, off.Y);
            }
            break;
        case KindTrack:
        case KindZone:
            if (!e->Points.empty()) {
                const TFloatPoint off = difference(SnapPointToGrid(e->Points.front()), e->Points.front());
                moveObject(e, off.X, off.Y);
            }
            break;
        case KindCircle:
            InvalidateObject(e);
            // A circle is snapped directly, without rubber bands.
            e->Pos = SnapPointToGrid(e->Pos);
            InvalidateObject(e);
            break;
        case KindText:
            // A text without strokes is left where it is.
            if (!e->Strokes.Empty()) {
                const TFloatPoint off = difference(SnapPointToGrid(e->Pos), e->Pos);
                moveObject(e, off.X, off.Y);
            }
            break;
        default: break;
        }
        e->Mark = 0;
    }
    finishConnections(c, connections);
    CallHook(c.Hooks.RefreshPropertiesPanel);
}

void AlignSelection(TBoardController& c, int mode)
{
    TLimitGuard guard(c);
    c.BeforeChange();
    for (TObjekt* e : *ObjectList)
        e->Mark = e->Selected;
    // The target rectangle is the whole selection's bounds, taken once before any element moves.
    const TIntRect r = SelectionRect();
    const auto centre = [](std::int32_t a, std::int32_t b) { return a + (double(b) - a) / 2.0; };
    const TMatesIndex index(*ObjectList);
    for (TObjekt* e : *ObjectList) {
        if (!e->Mark)
            continue;
        const std::vector<TObjekt*> mates = ObjectAndMates(e, &index);
        // Each element moves with its group, so the group's rectangle b meets the matching edge or
        // centre of r.
        const TIntRect b = ListRect(mates);
        double dx = 0, dy = 0;
        switch (mode) {
        // Modes 1 to 4 align bottoms, tops, lefts and rights; modes 5 and 6 centre horizontally
        // and vertically. Example for mode 5: r from 0 to 100 and b from 10 to 30 give 50-20, so
        // dx is 30.
        case 1: dy = double(r.Bottom) - b.Bottom; break;
        case 2: dy = double(r.Top) - b.Top; break;
        case 3: dx = double(r.Left) - b.Left; break;
        case 4: dx = double(r.Right) - b.Right; break;
        case 5: dx = RoundHalfEven(centre(r.Left, r.Right) - centre(b.Left, b.Right)); break;
        case 6: dy = RoundHalfEven(centre(r.Top, r.Bottom) - centre(b.Top, b.Bottom)); break;
        default: break;
        }
        for (TObjekt* m : mates) {
            if (!m->Mark)
                continue;
            moveObject(m, dx, dy);
            m->Mark = 0;
        }
    }
    c.View.Update();
}

void MoveSelectionByStep(TBoardController& c, int direction, bool ctrlHeld)
{
    // A step that would carry something beyond the limits is not made.
    TLimitGuard guard(c, TLimitGuard::Refusal::Silent);
    c.BeforeChange();
    // With Ctrl held, the step is a tenth of the grid.
    const double step = ctrlHeld ? Grid / 10 : Grid;
    double dx = 0, dy = 0;
    // Directions 1 and 2 step along +X and -X, 3 and 4 along -Y and +Y; other values give a zero
    // step, but the snapshot is still taken.
    switch (direction) {
    case 1: dx = step; break;
    case 2: dx = -step; break;
    case 3: dy = -step; break;
    case 4: dy = step; break;
    default: break;
    }
    CollectRubberBandTracks(nullptr);
    const QRect connections = c.SelectedConnectionsScreenRect();
    const std::vector<std::int16_t> ids = SelectedComponentIds();
    // Component marks are invalidated before and after the move, so their old and new places both
    // repaint.
    invalidateMarks(ids);
    int moved = 0;
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        moveObject(e, dx, dy);
        ++moved;
    }
    invalidateMarks(ids);
    MoveRubberBandPoints(dx, dy);
    finishConnections(c, connections);
    // The properties panel is refreshed only when exactly one element moved.
    if (moved == 1)
        CallHook(c.Hooks.RefreshPropertiesPanel);
    // The step is on the undo list: undo becomes available at once.
    CallHook(c.Hooks.UpdateCommandStates);
}

bool ChangeSelectionSide(TBoardController& c)
{
    if (!ConfirmComponentMirror())
        return false;
    c.BeforeChange();
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        // C1 swaps with C2 and S1 with S2; other layers keep theirs but are still invalidated.
        switch (e->Layer) {
        case LayerC1: e->Layer = LayerC2; break;
        case LayerC2: e->Layer = LayerC1; break;
        case LayerS1: e->Layer = LayerS2; break;
        case LayerS2: e->Layer = LayerS1; break;
        default: break;
        }
        InvalidateObject(e);
    }
    CallHook(c.Hooks.RefreshComponentList);
    c.View.Update();
    return true;
}

void MoveSelectionToLayer(TBoardController& c, std::uint8_t layer)
{
    c.BeforeChange();
    // Moving to a non-copper layer clears Cutout, and for pads also Via and Thermal.
    const bool copper = IsCopperLayer(layer);
    changeSelected([&](TObjekt* e) {
        e->Layer = layer;
        if (!copper) {
            e->Cutout = 0;
            if (e->IsPadOrSmdPad()) {
                e->Via = 0;
                e->Thermal = 0;
            }
        }
    });
    c.View.Update();
    CallHook(c.Hooks.UpdateCommandStates);
    CallHook(c.Hooks.RefreshPropertiesPanel);
}

int CheckedRotationPreset(double angle, const std::vector<int>& tags)
{
    // Angles are compared in tenths of a degree: 45.04 gives 450 and matches tag 45, while 45.06
    // gives 451 and does not. The first match wins, and no match gives 0.
    for (int tag : tags)
        if (RoundHalfEven(angle * 10) == tag * 10)
            return tag;
    return 0;
}

// The angle is rounded to three decimals, so 12.34567 becomes 12.346.
double RoundUserRotationAngle(double degrees) { return std::nearbyint(degrees * 1000.0) / 1000.0; }
