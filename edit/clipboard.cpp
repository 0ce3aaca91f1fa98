/*
 * Copies the selection into PasteList, pastes PasteList back into ObjectList, deletes single
 * elements or the selection, and finds or removes units lying wholly outside the board. Copy
 * relinks connections and autoroute pads from ObjectList into PasteList. Paste relinks them the
 * other way from the first new index, so both depend on each list keeping the order it was filled
 * in. Every deletion builds a flag per index and hands it to DeleteObjects. GroupsOutsideBoard
 * borrows each element's Mark as scratch and gives the old marks back before it returns.
 */
#include "edit/clipboard.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "edit/boardcontroller.h"
#include "edit/limitguard.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/droplinks.h"
#include "model/undo.h"

namespace {

bool isLabel(const TObjekt* e) { return e->IsNameLabel() || e->IsValueLabel(); }

}  // namespace

void CopySelectionToPasteList(TBoardController& c)
{
    // The paste list holds only the newest copy; every element's Copied flag is reset on the way,
    // selected or not.
    PasteList.Clear();
    for (TObjekt* e : *ObjectList) {
        e->Copied = 0;
        if (!e->Selected)
            continue;
        TObjekt* copy = PasteList.Add();
        CopyObject(*e, *copy);
        // The copies and their strokes start unselected; paste selects what it adds itself.
        copy->Selected = 0;
        for (TObjekt* stroke : copy->Strokes)
            stroke->Selected = 0;
    }
    RelinkConnections(*ObjectList, PasteList, 0);
    RelinkAutoroutePads(*ObjectList, PasteList, 0);
    // Components with elements on both sides of the selection.
    std::vector<std::uint8_t> state(65536);  // bit 1 some selected, bit 2 some not
    for (const TObjekt* e : *ObjectList)
        if (e->ComponentId != 0)
            state[static_cast<std::uint16_t>(e->ComponentId)] |= e->Selected ? 1 : 2;
    for (TObjekt* copy : PasteList) {
        // A copied part of a split component leaves that component, and a label copy also has its
        // two low LabelBits cleared.
        if (copy->ComponentId == 0 || state[static_cast<std::uint16_t>(copy->ComponentId)] != 3)
            continue;
        copy->ComponentId = 0;
        if (isLabel(copy))
            copy->LabelBits() &= std::uint8_t(~3u);
    }
    CallHook(c.Hooks.UpdateCommandStates);
}

void PasteAt(TBoardController& c, bool keepPasting)
{
    // With nothing to paste, a single paste still leaves the paste tool; repeated pasting stays in
    // it.
    if (PasteList.Empty()) {
        if (!keepPasting)
            c.ReturnToEditTool();
        return;
    }
    TLimitGuard guard(c);
    c.BeforeChange();
    c.EraseXorOverlays();
    // The bases are taken before anything is added, so every pasted id is offset past the ids
    // already in use.
    const std::int32_t groupBase = NextFreeId(GroupIdKind);
    const std::int32_t componentBase = NextFreeId(ComponentIdKind);
    const int start = ObjectList->Count();
    c.DeselectAll();
    // The ids are compacted first, so adding the bases gives ids that do not clash with each
    // other.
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
    // Only the new tail, from start on, is relinked against the paste list.
    RelinkConnections(PasteList, *ObjectList, start);
    RelinkAutoroutePads(PasteList, *ObjectList, start);
    // Repeated pasting stops here: no grouping, no tool change, no panel refresh.
    if (keepPasting)
        return;
    GroupSelection(GroupIdKind);
    c.View.Invalidate(c.SelectedConnectionsScreenRect());
    c.ReturnToEditTool();
    CallHook(c.Hooks.ToolbarFromSelection);
    CallHook(c.Hooks.UpdateCommandStates);
    CallHook(c.Hooks.RefreshComponentList);
}

void DeleteObject(int index, TObjectList& list)
{
    // An index out of range deletes nothing.
    if (index < 0 || index >= list.Count())
        return;
    std::vector<std::uint8_t> gone(static_cast<std::size_t>(list.Count()));
    gone[static_cast<std::size_t>(index)] = 1;
    DeleteObjects(list, gone);
}

void DeleteSelection(TBoardController& c)
{
    // The connection and autoroute tools keep the selection.
    if (Tool == ToolConnection || Tool == ToolAutoroute)
        return;
    CallHook(DesignHooks.ClearConnectionHover);
    const QRect connections = c.SelectedConnectionsScreenRect();
    const std::vector<std::int16_t> ids = SelectedComponentIds();
    {
        // Component marks are invalidated while every member still exists, and again for the kept
        // components once the rest is gone.
        const TComponentIndexScope index;
        for (std::int16_t id : ids)
            InvalidateComponentMark(id);
    }
    // The snapshot comes before the first change, so undo gives back the
    // links of both ends.
    TObjectList& list = *ObjectList;
    std::vector<std::uint8_t> gone(static_cast<std::size_t>(list.Count()));
    bool any = false;
    for (int i = 0; i < list.Count(); ++i) {
        TObjekt* e = list[i];
        // Labels are never deleted directly for being selected; they are handled per component
        // below.
        if (!e->Selected || isLabel(e))
            continue;
        // BeforeChange runs once, just before the first element is flagged, and never when nothing
        // goes.
        if (!any)
            c.BeforeChange();
        any = true;
        InvalidateObject(e);
        gone[static_cast<std::size_t>(i)] = 1;
    }
    // The labels of a component go with its last other element.
    std::unordered_map<std::int16_t, std::vector<int>> rest;
    for (std::int16_t id : ids)
        rest[id];
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt* e = list[i];
        if (e->ComponentId == 0 || gone[static_cast<std::size_t>(i)])
            continue;
        if (auto it = rest.find(e->ComponentId); it != rest.end())
            it->second.push_back(i);
    }
    std::vector<std::int16_t> kept;
    for (std::int16_t id : ids) {
        const std::vector<int>& members = rest[id];
        // A component keeps its labels while any non-label element remains. With only labels left,
        // the labels go too. With no members left, nothing more goes and the component is not
        // kept.
        if (std::any_of(members.begin(), members.end(), [&](int i) { return !isLabel(list[i]); })) {
            kept.push_back(id);
            continue;
        }
        for (int i : members) {
            if (!any)
                c.BeforeChange();
            any = true;
            InvalidateObject(list[i]);
            gone[static_cast<std::size_t>(i)] = 1;
        }
    }
    if (any)
        DeleteObjects(list, gone);
    {
        const TComponentIndexScope index;
        for (std::int16_t id : kept)
            InvalidateComponentMark(id);
    }
    c.View.Invalidate(connections);
    c.View.Update();
    CallHook(c.Hooks.UpdateCommandStates);
    if (!ids.empty())
        CallHook(c.Hooks.RefreshComponentList);
}

std::vector<std::uint8_t> GroupsOutsideBoard(bool firstOnly)
{
    const TIntRect board{0, -BoardHeight, BoardWidth, 0};
    TObjectList& list = *ObjectList;
    // The scratch mark: an element is looked at with its unit, or goes with
    // it. The marks the elements had meanwhile wait in the result.
    constexpr std::uint8_t LookedAt = 1, Goes = 2;
    std::vector<std::uint8_t> gone(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        gone[static_cast<std::size_t>(i)] = list[i]->Mark;
        list[i]->Mark = 0;
    }
    // Elements that go are only marked while the units are looked at; the
    // walk keeps the order of one that removes each unit at once.
    const TMatesIndex index(list);
    std::unordered_map<const TObjekt*, int> position;  // made when a unit first goes
    bool any = false;
    int p = 0;  // position of the element looked at
    // Example: p is 3 and the unit sits at 1, 3 and 5. Then before is 1, and p skips 4, then 5,
    // and ends at 6. Index 6 is what index 3 becomes once 1, 3 and 5 are removed.
    while (p < list.Count()) {
        TObjekt* e = list[p];
        if (e->Mark) {
            ++p;
            continue;
        }
        std::vector<TObjekt*> mates = ObjectAndMates(e, &index);
        mates.erase(std::remove_if(mates.begin(), mates.end(), [](const TObjekt* m) { return m->Mark == Goes; }),
                    mates.end());
        for (TObjekt* m : mates)
            m->Mark = LookedAt;
        // A unit touching the board rectangle stays as a whole.
        if (ListRectTouches(mates, board)) {
            ++p;
            continue;
        }
        any = true;
        // When only asked whether any unit lies outside, the walk stops at the first one.
        if (firstOnly) {
            for (TObjekt* m : mates)
                m->Mark = Goes;
            break;
        }
        if (position.empty()) {
            position.reserve(static_cast<std::size_t>(list.Count()));
            for (int i = 0; i < list.Count(); ++i)
                position.emplace(list[i], i);
        }
        // The element that takes e's place in a list without the unit is
        // the one after as many remaining elements as went before e.
        int before = 0;
        for (TObjekt* m : mates) {
            m->Mark = Goes;
            before += position[m] < p ? 1 : 0;
        }
        ++p;
        for (;; ++p) {
            while (p < list.Count() && list[p]->Mark == Goes)
                ++p;
            if (before == 0 || p >= list.Count())
                break;
            --before;
        }
    }
    // The result flags the Goes elements, and each element gets its earlier mark back.
    for (int i = 0; i < list.Count(); ++i) {
        std::uint8_t& flag = gone[static_cast<std::size_t>(i)];
        const std::uint8_t mark = flag;
        flag = list[i]->Mark == Goes ? 1 : 0;
        list[i]->Mark = mark;
    }
    // An empty vector means nothing lies outside.
    if (!any)
        gone.clear();
    return gone;
}

int DeleteGroupsOutsideBoard(bool erase)
{
    // Without erase this only checks for one unit. It returns 1 if one is outside and otherwise
    // falls through to return 0.
    const std::vector<std::uint8_t> gone = GroupsOutsideBoard(!erase);
    if (!erase && !gone.empty())
        return 1;
    if (!gone.empty())
        DeleteObjects(*ObjectList, gone);
    // After an erase, every mark is cleared.
    if (erase)
        for (TObjekt* e : *ObjectList)
            e->Mark = 0;
    CallHook(Shell.UpdateCommandStates);
    return 0;
}
