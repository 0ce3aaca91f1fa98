/*
 * Keeps track of which board elements belong to the same component or group. It covers selection
 * that spreads from an element to its mates, making and dissolving components and groups, choosing
 * and renumbering ids, and questions about a component's elements. An element's mates are the
 * elements that share its nonzero ComponentId or its outermost group, which is the last id in
 * Groups. TMatesIndex maps each id to the ascending list positions of its elements. A
 * TComponentIndexScope publishes such an index for the thread, so ComponentObjects and
 * ComponentNameLabel can answer from it instead of scanning ObjectList, but only while ObjectList
 * is still the list the index was built on.
 */
#include "model/components.h"

#include <algorithm>

#include "model/designhooks.h"
#include "model/elementwalk.h"
#include "model/undo.h"

// The outermost group is the last id in Groups, the one UngroupSelection removes; an element with
// no groups gives 0.
std::int32_t OuterGroup(const TObjekt* e) { return e->Groups.empty() ? 0 : e->Groups.back(); }

namespace {

bool isLabel(const TObjekt* e) { return e->IsNameLabel() || e->IsValueLabel(); }

template <class Seq>
bool isTopSide(const Seq& elements)
{
    // If silk lies on exactly one side, that side decides; otherwise copper on exactly one side
    // decides. With SMD pads the copper side is the top side, and with through-hole pads only the
    // opposite side is. For example, copper only on C2 with no SMD pad gives true. Mixed or absent
    // layers give false. Note that smd is set by any SMD pad, even once copper has become -1.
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
    // Ties count as SMD, so a set with no pads at all also gives true.
    return smdPads >= pads;
}

}  // namespace

void SetElementSelected(TObjekt* e, bool selected)
{
    e->Selected = selected ? 1 : 0;
    // Strokes carry the same flag as their element, so painting and hit tests on strokes agree
    // with it.
    for (TObjekt* stroke : e->Strokes)
        stroke->Selected = e->Selected;
}

// ---------------------------------------------------------------------------
// Index of the units.

namespace {
// An empty list that stays alive, so Component and Group can return a reference for unknown ids.
const std::vector<int> noElements;
// The index of the thread's innermost TComponentIndexScope, null for none.
thread_local const TMatesIndex* g_componentIndex = nullptr;

const TMatesIndex* componentIndex()
{
    // The pointer comparison drops an index that was built for another list, for example after
    // ObjectList has been switched. Callers then fall back to scanning.
    return g_componentIndex && &g_componentIndex->List() == ObjectList ? g_componentIndex : nullptr;
}
}  // namespace

TMatesIndex::TMatesIndex(const TObjectList& list) : list_(list)
{
    // Because i only grows, each position list comes out ascending, which the merge in
    // ObjectAndMates relies on. Elements with ComponentId 0 or no positive outer group are not
    // indexed.
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt* e = list[i];
        if (e->ComponentId != 0)
            components_[e->ComponentId].push_back(i);
        if (const std::int32_t g = OuterGroup(e); g > 0)
            groups_[g].push_back(i);
    }
}

const std::vector<int>& TMatesIndex::Component(std::int16_t id) const
{
    const auto it = components_.find(id);
    return id == 0 || it == components_.end() ? noElements : it->second;
}

const std::vector<int>& TMatesIndex::Group(std::int32_t id) const
{
    const auto it = groups_.find(id);
    return id <= 0 || it == groups_.end() ? noElements : it->second;
}

// Scopes nest: each one remembers the index it hides and puts it back on destruction. The index
// holds the positions at construction and sees no later change to the list.
TComponentIndexScope::TComponentIndexScope()
    : index_(std::make_unique<TMatesIndex>(*ObjectList)), previous_(g_componentIndex)
{
    // From here on, componentIndex returns this index to every lookup on this thread until the
    // scope ends.
    g_componentIndex = index_.get();
}

TComponentIndexScope::~TComponentIndexScope() { g_componentIndex = previous_; }

// ---------------------------------------------------------------------------
// Selection.

std::vector<TObjekt*> ObjectAndMates(TObjekt* e, const TMatesIndex* mates)
{
    std::vector<TObjekt*> result{e};
    const std::int16_t component = e->ComponentId;
    const std::int32_t group = OuterGroup(e);
    // The merge walks the two lists together and takes an element that is in both only once. For
    // example, a = {2,5,7} and b = {5,9} give 2, 5, 7, 9. Positions are read from mates->List(),
    // not from ObjectList.
    if (mates) {
        // Both position lists are ascending: merged, they give list order.
        const std::vector<int>& a = mates->Component(component);
        const std::vector<int>& b = mates->Group(group);
        const TObjectList& list = mates->List();
        std::size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            int at;
            if (j == b.size() || (i < a.size() && a[i] <= b[j])) {
                at = a[i++];
                if (j < b.size() && b[j] == at)
                    ++j;
            } else {
                at = b[j++];
            }
            if (list[at] != e)
                result.push_back(list[at]);
        }
        return result;
    }
    // Without an index, a single scan finds the same elements in list order; ids 0 and
    // non-positive groups match nothing.
    for (TObjekt* m : *ObjectList) {
        if (m == e)
            continue;
        if ((component != 0 && m->ComponentId == component) || (group > 0 && OuterGroup(m) == group))
            result.push_back(m);
    }
    return result;
}

void SelectObjectAndMates(int index, bool selected, bool altHeld, const TMatesIndex* mates)
{
    if (index < 0 || index >= ObjectList->Count())
        return;
    TObjekt* e = (*ObjectList)[index];
    // Elements already in the wanted state are left alone, which also stops repeated calls from
    // invalidating again; hidden labels never become selected this way.
    if ((e->Selected != 0) == selected || e->IsHiddenLabel())
        return;
    SetElementSelected(e, selected);
    InvalidateListObject(index, *ObjectList);
    // Labels and Alt-clicks change only the element itself; every other element pulls its whole
    // component and outer group along, each of them repainted.
    if (isLabel(e) || altHeld)
        return;
    for (TObjekt* m : ObjectAndMates(e, mates)) {
        if ((m->Selected != 0) == selected)
            continue;
        SetElementSelected(m, selected);
        InvalidateObject(m);
    }
}

void DeselectLayer(int layer, bool altHeld) { DeselectLayers(layer, layer, altHeld); }

void DeselectLayers(int first, int last, bool altHeld)
{
    // Only selected elements change.
    WalkElements(*ObjectList, WalkReads::Slots, [&](const TObjekt* e, int i) {
        // Deselecting an element here also deselects its mates on layers outside first..last,
        // unless altHeld is set.
        if (e->Selected && e->Layer >= first && e->Layer <= last)
            SelectObjectAndMates(i, false, altHeld);
    });
}

// ---------------------------------------------------------------------------
// Components and groups.

void MakeComponentFromSelection()
{
    // Selected elements leave their old components and groups first, so the new component replaces
    // any earlier membership.
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        e->Groups.clear();
        e->ComponentId = 0;
    }
    // The new id is one past the largest id left on the other elements, at least 2: with
    // components 3 and 7 remaining it is 8.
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
    // Only whether there is more than one matters.
    for (const TObjekt* e : *ObjectList) {
        // Counting can stop at two units. Grouped elements are told apart by outer group, and
        // elements with only a component by ComponentId. Every loose element is a unit of its own.
        if (units > 1)
            break;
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
    // A selection that is already one group, one component or one loose element is not wrapped
    // again.
    if (units <= 1)
        return;
    const std::int32_t id = NextFreeId(kind);
    WalkElements(*ObjectList, WalkReads::Lists, [id](TObjekt* e, int) {
        if (e->Selected)
            e->AddGroupId(id);
    });
}

void UngroupSelection()
{
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected || e->Groups.empty())
            continue;
        // Each element drops only its own outermost id, so nested groups come apart one level per
        // call.
        e->Groups.pop_back();
        InvalidateObject(e);
    }
}

std::int32_t NextFreeId(int kind, const TObjectList& list)
{
    // Starting at 1 makes the result at least 2. For groups only each element's outermost id is
    // compared.
    std::int32_t largest = 1;
    WalkElements(list, kind == ComponentIdKind ? WalkReads::Slots : WalkReads::Lists, [&](const TObjekt* e, int) {
        largest = std::max(largest, kind == ComponentIdKind ? std::int32_t{e->ComponentId} : OuterGroup(e));
    });
    return largest + 1;
}

std::int32_t NextFreeId(int kind) { return NextFreeId(kind, *ObjectList); }

namespace {

// The positive values among those given, sorted, each once: the k-th of
// them becomes k.
template <class Int>
std::vector<Int> ranked(std::vector<Int> values)
{
    // For example, {8, 0, 3, 8, 20} becomes {3, 8, 20}.
    std::erase_if(values, [](Int v) { return v < 1; });
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

template <class Int>
Int rankOf(const std::vector<Int>& ranked, Int value)
{
    if (value < 1)
        return value;
    // With {3, 8, 20}, 8 becomes 2 and 20 becomes 3. Ids below 1 keep their value.
    return static_cast<Int>(std::lower_bound(ranked.begin(), ranked.end(), value) - ranked.begin() + 1);
}

template <class Int>
bool keepsEveryValue(const std::vector<Int>& ranked)
{
    // The last value equals the count only when the values are exactly 1..n, for example {1,2,3}.
    // Renumbering then changes nothing, while {1,3} would.
    return ranked.empty() || ranked.back() == static_cast<Int>(ranked.size());
}

}  // namespace

TIdCompaction::TIdCompaction(const TObjectList& list, bool force, const std::vector<std::uint8_t>* gone)
    : force_(force)
{
    // Component ids are 16 bits wide, so the next free id never exceeds the
    // limit above which they are renumbered without being forced: only a
    // forced compaction renumbers them.
    std::vector<std::int32_t> groups;
    std::vector<std::int16_t> components;
    WalkElements(list, WalkReads::Lists, [&](const TObjekt* e, int i) {
        // Elements marked in gone, by list position, give up their ids, so those ids get no rank.
        if (gone && (*gone)[static_cast<std::size_t>(i)])
            return;
        groups.insert(groups.end(), e->Groups.begin(), e->Groups.end());
        // Without force, components_ stays empty, so KeepsEveryId ignores components and Component
        // returns ids unchanged.
        if (force && e->ComponentId >= 1)
            components.push_back(e->ComponentId);
    });
    groups_ = ranked(std::move(groups));
    components_ = ranked(std::move(components));
}

bool TIdCompaction::KeepsEveryId() const { return keepsEveryValue(groups_) && keepsEveryValue(components_); }

std::int32_t TIdCompaction::Group(std::int32_t id) const { return rankOf(groups_, id); }

std::int16_t TIdCompaction::Component(std::int16_t id) const { return force_ ? rankOf(components_, id) : id; }

void TIdCompaction::ApplyTo(TObjectList& list) const
{
    // When the ids are already dense, the list is not touched.
    if (KeepsEveryId())
        return;
    WalkElements(list, WalkReads::Lists, [&](TObjekt* e, int) {
        for (std::int32_t& id : e->Groups)
            id = Group(id);
        e->ComponentId = Component(e->ComponentId);
    });
}

void CompactGroupAndComponentIds(TObjectList& list, bool force) { TIdCompaction(list, force).ApplyTo(list); }

void ComponentsToGroups()
{
    {
        const TMatesIndex index(*ObjectList);
        // Ids are cast to 16 bits unsigned for the slot, so negative ids get their own slots above
        // 32767.
        std::vector<bool> done(65536);
        // Each new group is the largest id so far; the next one follows it.
        std::int32_t group = NextFreeId(GroupIdKind);
        for (TObjekt* first : *ObjectList) {
            const std::int16_t id = first->ComponentId;
            if (id == 0 || done[static_cast<std::uint16_t>(id)])
                continue;
            done[static_cast<std::uint16_t>(id)] = true;
            const std::vector<int>& members = index.Component(id);
            // A component with a single element gets no group. Like every other component, it
            // still loses its ComponentId below.
            if (members.size() < 2)
                continue;
            for (int i : members)
                (*ObjectList)[i]->AddGroupId(group);
            // Groups are numbered consecutively in the order of each component's first element in
            // the list.
            ++group;
        }
    }
    // After the conversion no component is left, and everything is deselected before the hook
    // refreshes the command states.
    for (TObjekt* e : *ObjectList) {
        e->ComponentId = 0;
        SetElementSelected(e, false);
    }
    CallHook(Shell.UpdateCommandStates);
}

// ---------------------------------------------------------------------------
// Component queries.

std::vector<TObjekt*> ComponentObjects(std::int16_t id)
{
    std::vector<TObjekt*> result;
    if (const TMatesIndex* index = componentIndex(); index && id != 0) {
        for (int i : index->Component(id))
            result.push_back(index->List()[i]);
        return result;
    }
    // Without a usable index the list is scanned; id 0 then gives every element that has no
    // component.
    for (TObjekt* e : *ObjectList)
        if (e->ComponentId == id)
            result.push_back(e);
    return result;
}

TObjekt* ComponentNameLabel(std::int16_t id)
{
    if (const TMatesIndex* index = componentIndex(); index && id != 0) {
        for (int i : index->Component(id))
            if (index->List()[i]->IsNameLabel())
                return index->List()[i];
        return nullptr;
    }
    // The first name label in list order wins. For id 0 this is the first name label without a
    // component.
    for (TObjekt* e : *ObjectList)
        if (e->ComponentId == id && e->IsNameLabel())
            return e;
    return nullptr;
}

TObjekt* MacroNameLabel()
{
    TObjekt* label = nullptr;
    // Unlike ComponentNameLabel, the last name label among the macro objects wins; null when there
    // is none.
    for (TObjekt* e : MacroObjects)
        if (e->IsNameLabel())
            label = e;
    return label;
}

bool ComponentUsesPlacement(std::int16_t id)
{
    // Id 0 stands for the macro objects rather than a board component.
    const TObjekt* label = id != 0 ? ComponentNameLabel(id) : MacroNameLabel();
    return label && label->PlaceData();
}

std::vector<std::int16_t> SelectedComponentIds()
{
    std::vector<std::int16_t> ids;
    // Each id is reported once, in the order of its first selected element.
    std::vector<bool> seen(65536);
    for (const TObjekt* e : *ObjectList) {
        const auto slot = static_cast<std::uint16_t>(e->ComponentId);
        if (e->Selected && e->ComponentId != 0 && !seen[slot]) {
            seen[slot] = true;
            ids.push_back(e->ComponentId);
        }
    }
    return ids;
}

bool IsTopSideComponent(const std::vector<TObjekt*>& elements) { return isTopSide(elements); }
bool IsTopSideComponent(const TObjectList& elements) { return isTopSide(elements); }
bool IsSmdComponent(const std::vector<TObjekt*>& elements) { return isSmd(elements); }
bool IsSmdComponent(const TObjectList& elements) { return isSmd(elements); }

bool IsComponentFullySelected(std::int16_t id)
{
    // True also for an id that no element carries. For id 0, every element without a component
    // must be selected.
    for (const TObjekt* e : *ObjectList)
        if (e->ComponentId == id && !e->Selected)
            return false;
    return true;
}

bool AnyComponentFullySelected()
{
    // One pass: a component with a selected element and none unselected.
    std::vector<std::uint8_t> state(65536);  // bit 1 some selected, bit 2 some not
    for (const TObjekt* e : *ObjectList)
        if (e->ComponentId != 0)
            state[static_cast<std::uint16_t>(e->ComponentId)] |= e->Selected ? 1 : 2;
    // A slot holding exactly 1 is a component with selected elements and no unselected one. Slot 0
    // is never written, because elements without a component are skipped.
    return std::find(state.begin(), state.end(), std::uint8_t{1}) != state.end();
}

void InvalidateSelectedComponentMarks()
{
    // While the marks are invalidated, ComponentObjects and ComponentNameLabel calls on this
    // thread answer from this index instead of scanning ObjectList.
    const TComponentIndexScope index;
    for (std::int16_t id : SelectedComponentIds())
        InvalidateComponentMark(id);
}
