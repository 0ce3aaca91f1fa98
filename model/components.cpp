#include "model/components.h"

#include <algorithm>
#include <map>

#include "model/designhooks.h"
#include "model/undo.h"

std::int32_t OuterGroup(const TObjekt* e) { return e->Groups.empty() ? 0 : e->Groups.back(); }

namespace {

void setSelected(TObjekt* e, bool selected)
{
    e->Selected = selected ? 1 : 0;
    for (TObjekt* stroke : e->Strokes)
        stroke->Selected = e->Selected;
}

bool isLabel(const TObjekt* e) { return e->IsNameLabel() || e->IsValueLabel(); }

// Renumbers the values that pass `counts` to 1..k in their old order.
template <class Int>
std::map<Int, Int> ranks(const std::vector<Int>& values)
{
    std::map<Int, Int> r;
    for (Int v : values)
        if (v >= 1)
            r.emplace(v, Int{0});
    Int next = 1;
    for (auto& [value, rank] : r)
        rank = next++;
    return r;
}

template <class Seq>
bool isTopSide(const Seq& elements)
{
    int copper = 0, silk = 0;  // 0 none, a layer code, -1 both
    bool smd = false;
    auto note = [](int& state, int layer) {
        if (state == 0)
            state = layer;
        else if (state != layer)
            state = -1;
    };
    for (const TObjekt* e : elements) {
        if (IsOuterCopperLayer(e->Layer)) {
            note(copper, e->Layer);
            smd = smd || e->Kind == KindSmdPad;
        } else if (e->Layer == LayerS1 || e->Layer == LayerS2) {
            note(silk, e->Layer);
        }
    }
    if (silk > 0)
        return silk == LayerS1;
    if (copper > 0)
        return copper == (smd ? LayerC1 : LayerC2);
    return false;
}

template <class Seq>
bool isSmd(const Seq& elements)
{
    int smdPads = 0, pads = 0;
    for (const TObjekt* e : elements) {
        if (!IsOuterCopperLayer(e->Layer))
            continue;
        smdPads += e->Kind == KindSmdPad;
        pads += e->Kind == KindPad;
    }
    return smdPads >= pads;
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection.

std::vector<TObjekt*> ObjectAndMates(TObjekt* e)
{
    std::vector<TObjekt*> result{e};
    const std::int16_t component = e->ComponentId;
    const std::int32_t group = OuterGroup(e);
    for (TObjekt* m : *ObjectList) {
        if (m == e)
            continue;
        if ((component != 0 && m->ComponentId == component) || (group > 0 && OuterGroup(m) == group))
            result.push_back(m);
    }
    return result;
}

void SelectObjectAndMates(int index, bool selected, bool altHeld)
{
    if (index < 0 || index >= ObjectList->Count())
        return;
    TObjekt* e = (*ObjectList)[index];
    if ((e->Selected != 0) == selected || e->IsHiddenLabel())
        return;
    setSelected(e, selected);
    InvalidateListObject(index, *ObjectList);
    if (isLabel(e) || altHeld)
        return;
    for (TObjekt* m : ObjectAndMates(e)) {
        if ((m->Selected != 0) == selected)
            continue;
        setSelected(m, selected);
        InvalidateObject(m);
    }
}

void DeselectLayer(int layer, bool altHeld)
{
    for (int i = 0; i < ObjectList->Count(); ++i)
        if ((*ObjectList)[i]->Layer == layer)
            SelectObjectAndMates(i, false, altHeld);
}

// ---------------------------------------------------------------------------
// Components and groups.

void MakeComponentFromSelection()
{
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        e->Groups.clear();
        e->ComponentId = 0;
    }
    const auto id = static_cast<std::int16_t>(NextFreeId(ComponentIdKind));
    for (TObjekt* e : *ObjectList)
        if (e->Selected)
            e->ComponentId = id;
    InvalidateComponentMark(id);
}

void GroupSelection(int kind)
{
    int units = 0;
    bool groupSeen = false, componentSeen = false;
    std::int32_t firstGroup = 0;
    std::int16_t firstComponent = 0;
    for (const TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        if (!e->Groups.empty()) {
            if (!groupSeen) {
                groupSeen = true;
                firstGroup = OuterGroup(e);
                ++units;
            } else if (OuterGroup(e) != firstGroup) {
                ++units;
            }
        } else if (e->ComponentId != 0) {
            if (!componentSeen) {
                componentSeen = true;
                firstComponent = e->ComponentId;
                ++units;
            } else if (e->ComponentId != firstComponent) {
                ++units;
            }
        } else {
            ++units;
        }
    }
    if (units <= 1)
        return;
    const std::int32_t id = NextFreeId(kind);
    for (TObjekt* e : *ObjectList)
        if (e->Selected)
            e->AddGroupId(id);
}

void UngroupSelection()
{
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected || e->Groups.empty())
            continue;
        e->Groups.pop_back();
        InvalidateObject(e);
    }
}

std::int32_t NextFreeId(int kind, const TObjectList& list)
{
    std::int32_t largest = 1;
    for (const TObjekt* e : list)
        largest = std::max(largest, kind == ComponentIdKind ? std::int32_t{e->ComponentId} : OuterGroup(e));
    return largest + 1;
}

std::int32_t NextFreeId(int kind) { return NextFreeId(kind, *ObjectList); }

void CompactGroupAndComponentIds(TObjectList& list, bool force)
{
    std::vector<std::int32_t> groups;
    for (const TObjekt* e : list)
        groups.insert(groups.end(), e->Groups.begin(), e->Groups.end());
    const auto groupRanks = ranks(groups);
    for (TObjekt* e : list)
        for (std::int32_t& id : e->Groups)
            if (id >= 1)
                id = groupRanks.at(id);

    // Component ids are 16 bits wide, so the next free id never exceeds the
    // limit above which they are renumbered without being forced.
    if (!force && NextFreeId(ComponentIdKind, list) <= 100000)
        return;
    std::vector<std::int16_t> components;
    for (const TObjekt* e : list)
        components.push_back(e->ComponentId);
    const auto componentRanks = ranks(components);
    for (TObjekt* e : list)
        if (e->ComponentId >= 1)
            e->ComponentId = componentRanks.at(e->ComponentId);
}

void ComponentsToGroups()
{
    std::vector<std::int16_t> done;
    for (TObjekt* first : *ObjectList) {
        const std::int16_t id = first->ComponentId;
        if (id == 0 || std::find(done.begin(), done.end(), id) != done.end())
            continue;
        done.push_back(id);
        const std::vector<TObjekt*> members = ComponentObjects(id);
        if (members.size() < 2)
            continue;
        const std::int32_t group = NextFreeId(GroupIdKind);
        for (TObjekt* e : members)
            e->AddGroupId(group);
    }
    for (TObjekt* e : *ObjectList) {
        e->ComponentId = 0;
        setSelected(e, false);
    }
    CallHook(Shell.UpdateCommandStates);
}

// ---------------------------------------------------------------------------
// Component queries.

std::vector<TObjekt*> ComponentObjects(std::int16_t id)
{
    std::vector<TObjekt*> result;
    for (TObjekt* e : *ObjectList)
        if (e->ComponentId == id)
            result.push_back(e);
    return result;
}

TObjekt* ComponentNameLabel(std::int16_t id)
{
    for (TObjekt* e : *ObjectList)
        if (e->ComponentId == id && e->IsNameLabel())
            return e;
    return nullptr;
}

TObjekt* MacroNameLabel()
{
    TObjekt* label = nullptr;
    for (TObjekt* e : MacroObjects)
        if (e->IsNameLabel())
            label = e;
    return label;
}

bool ComponentUsesPlacement(std::int16_t id)
{
    const TObjekt* label = id != 0 ? ComponentNameLabel(id) : MacroNameLabel();
    return label && label->PlaceData;
}

std::vector<std::int16_t> SelectedComponentIds()
{
    std::vector<std::int16_t> ids;
    for (const TObjekt* e : *ObjectList)
        if (e->Selected && e->ComponentId != 0 && std::find(ids.begin(), ids.end(), e->ComponentId) == ids.end())
            ids.push_back(e->ComponentId);
    return ids;
}

bool IsTopSideComponent(const std::vector<TObjekt*>& elements) { return isTopSide(elements); }
bool IsTopSideComponent(const TObjectList& elements) { return isTopSide(elements); }
bool IsSmdComponent(const std::vector<TObjekt*>& elements) { return isSmd(elements); }
bool IsSmdComponent(const TObjectList& elements) { return isSmd(elements); }

bool IsComponentFullySelected(std::int16_t id)
{
    for (const TObjekt* e : *ObjectList)
        if (e->ComponentId == id && !e->Selected)
            return false;
    return true;
}

bool AnyComponentFullySelected()
{
    for (std::int16_t id : SelectedComponentIds())
        if (IsComponentFullySelected(id))
            return true;
    return false;
}

void InvalidateSelectedComponentMarks()
{
    for (std::int16_t id : SelectedComponentIds())
        InvalidateComponentMark(id);
}
