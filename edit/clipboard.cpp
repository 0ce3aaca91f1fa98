#include "edit/clipboard.h"

#include <algorithm>

#include "edit/boardcontroller.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/undo.h"

namespace {

bool isLabel(const TObjekt* e) { return e->IsNameLabel() || e->IsValueLabel(); }

// Both rectangles normalised on the fly; shared edges and corners overlap.
bool rectsTouch(const TIntRect& a, const TIntRect& b)
{
    const auto lo = [](std::int32_t p, std::int32_t q) { return std::min(p, q); };
    const auto hi = [](std::int32_t p, std::int32_t q) { return std::max(p, q); };
    return lo(a.Left, a.Right) <= hi(b.Left, b.Right) && hi(a.Left, a.Right) >= lo(b.Left, b.Right) &&
           lo(a.Top, a.Bottom) <= hi(b.Top, b.Bottom) && hi(a.Top, a.Bottom) >= lo(b.Top, b.Bottom);
}

}  // namespace

void CopySelectionToPasteList(TBoardController& c)
{
    PasteList.Clear();
    for (TObjekt* e : *ObjectList) {
        e->Copied = 0;
        if (!e->Selected)
            continue;
        TObjekt* copy = PasteList.Add();
        CopyObject(*e, *copy);
        copy->Selected = 0;
        for (TObjekt* stroke : copy->Strokes)
            stroke->Selected = 0;
    }
    RelinkConnections(*ObjectList, PasteList, 0);
    RelinkAutoroutePads(*ObjectList, PasteList, 0);
    for (std::int16_t id : SelectedComponentIds()) {
        if (IsComponentFullySelected(id))
            continue;
        for (TObjekt* copy : PasteList) {
            if (copy->ComponentId != id)
                continue;
            copy->ComponentId = 0;
            if (isLabel(copy))
                copy->LabelBits() &= std::uint8_t(~3u);
        }
    }
    CallHook(c.Hooks.UpdateCommandStates);
}

void PasteAt(TBoardController& c, bool keepPasting)
{
    if (PasteList.Empty()) {
        if (!keepPasting)
            c.ReturnToEditTool();
        return;
    }
    c.BeforeChange();
    c.EraseXorOverlays();
    const std::int32_t groupBase = NextFreeId(GroupIdKind);
    const std::int32_t componentBase = NextFreeId(ComponentIdKind);
    const int start = ObjectList->Count();
    c.DeselectAll();
    CompactGroupAndComponentIds(PasteList, false);
    const TFloatPoint shift = DragState.LastShift;
    for (TObjekt* source : PasteList) {
        TObjekt* e = ObjectList->Add();
        CopyObject(*source, *e);
        e->Move(shift.X, shift.Y);
        e->Shown = 1;
        e->Selected = 1;
        for (std::int32_t& id : e->Groups)
            id += groupBase;
        if (e->ComponentId != 0)
            e->ComponentId = static_cast<std::int16_t>(e->ComponentId + componentBase);
        InvalidateObject(e);
    }
    RelinkConnections(PasteList, *ObjectList, start);
    RelinkAutoroutePads(PasteList, *ObjectList, start);
    if (keepPasting)
        return;
    GroupSelection(GroupIdKind);
    c.View.Invalidate(c.SelectedConnectionsScreenRect());
    c.ReturnToEditTool();
    CallHook(c.Hooks.ToolbarFromSelection);
    CallHook(c.Hooks.UpdateCommandStates);
    CallHook(c.Hooks.RefreshComponentList);
}

void UnlinkPadConnections(TObjekt* pad, TObjectList& list)
{
    for (TObjekt* other : pad->Connections) {
        if (!other || other == pad)
            continue;
        auto& links = other->Connections;
        links.erase(std::remove(links.begin(), links.end(), pad), links.end());
    }
    // No autorouted track may lead to a freed pad.
    for (TObjekt* e : list) {
        if (e->RoutePad1 == pad) {
            e->RoutePad1 = nullptr;
            e->RoutePad1Serial = 0;
        }
        if (e->RoutePad2 == pad) {
            e->RoutePad2 = nullptr;
            e->RoutePad2Serial = 0;
        }
    }
}

void DeleteObject(int index, TObjectList& list)
{
    if (index < 0 || index >= list.Count())
        return;
    TObjekt* e = list[index];
    if (e->IsPadOrSmdPad())
        UnlinkPadConnections(e, list);
    list.Delete(index);
}

void DeleteSelection(TBoardController& c)
{
    if (Tool == ToolConnection || Tool == ToolAutoroute)
        return;
    CallHook(DesignHooks.ClearConnectionHover);
    const QRect connections = c.SelectedConnectionsScreenRect();
    const std::vector<std::int16_t> ids = SelectedComponentIds();
    for (std::int16_t id : ids)
        InvalidateComponentMark(id);
    // The snapshot comes before the first change, so undo gives back the
    // links of both ends.
    bool snapshot = false;
    const auto beforeChange = [&] {
        if (!snapshot)
            c.BeforeChange();
        snapshot = true;
    };
    for (int i = 0; i < ObjectList->Count();) {
        TObjekt* e = (*ObjectList)[i];
        if (!e->Selected || isLabel(e)) {
            ++i;
            continue;
        }
        beforeChange();
        InvalidateObject(e);
        DeleteObject(i, *ObjectList);
    }
    for (std::int16_t id : ids) {
        const std::vector<TObjekt*> rest = ComponentObjects(id);
        if (std::any_of(rest.begin(), rest.end(), [](const TObjekt* e) { return !isLabel(e); })) {
            InvalidateComponentMark(id);
            continue;
        }
        for (TObjekt* label : rest) {
            beforeChange();
            InvalidateObject(label);
            DeleteObject(ObjectList->IndexOf(label), *ObjectList);
        }
    }
    c.View.Invalidate(connections);
    c.View.Update();
    CallHook(c.Hooks.UpdateCommandStates);
    if (!ids.empty())
        CallHook(c.Hooks.RefreshComponentList);
}

int DeleteGroupsOutsideBoard(bool erase)
{
    const TIntRect board{0, -BoardHeight, BoardWidth, 0};
    for (TObjekt* e : *ObjectList)
        e->Mark = 0;
    int result = 0;
    for (int i = 0; i < ObjectList->Count();) {
        TObjekt* e = (*ObjectList)[i];
        if (e->Mark) {
            ++i;
            continue;
        }
        const std::vector<TObjekt*> mates = ObjectAndMates(e);
        for (TObjekt* m : mates)
            m->Mark = 1;
        if (rectsTouch(ListRect(mates), board)) {
            ++i;
            continue;
        }
        if (!erase) {
            result = 1;
            break;
        }
        for (TObjekt* m : mates)
            DeleteObject(ObjectList->IndexOf(m), *ObjectList);
    }
    for (TObjekt* e : *ObjectList)
        e->Mark = 0;
    if (result == 0)
        CallHook(Shell.UpdateCommandStates);
    return result;
}
