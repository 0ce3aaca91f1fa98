#pragma once
// Components (elements sharing one non-zero component id, with a name label
// and a value label) and groups (a stack of group ids per element), the
// selection of an element with its mates, id allocation and compaction, and
// the component queries of the painters, lists and transforms.
//
// Everything works on ObjectList unless a list is passed; component id 0 in
// ComponentUsesPlacement and ComponentReferencePoint means the macro shown in
// the macro preview (MacroObjects).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/document.h"

// Id kinds of NextFreeId and GroupSelection.
constexpr int GroupIdKind = 0;
constexpr int ComponentIdKind = 1;

// The element's outermost group, 0 when it is in none.
std::int32_t OuterGroup(const TObjekt* e);

// The units of a list, made in one pass: the elements of each component and
// of each outermost group, in list order. For commands that ask for the
// mates of many elements; the list must keep its elements and their ids
// while the index is used.
class TMatesIndex {
public:
    explicit TMatesIndex(const TObjectList& list);
    const TObjectList& List() const { return list_; }
    // Positions in the list, ascending; empty for id 0 and for an id nobody
    // has.
    const std::vector<int>& Component(std::int16_t id) const;
    const std::vector<int>& Group(std::int32_t id) const;

private:
    const TObjectList& list_;
    std::unordered_map<std::int16_t, std::vector<int>> components_;
    std::unordered_map<std::int32_t, std::vector<int>> groups_;
};

// While one lives, the component queries of ObjectList (ComponentObjects,
// ComponentNameLabel and what uses them) answer from a TMatesIndex made
// once, for commands that ask about many components in a row. ObjectList
// must not change while it lives. Each thread has scopes of its own.
class TComponentIndexScope {
public:
    TComponentIndexScope();
    ~TComponentIndexScope();
    TComponentIndexScope(const TComponentIndexScope&) = delete;
    TComponentIndexScope& operator=(const TComponentIndexScope&) = delete;

private:
    std::unique_ptr<TMatesIndex> index_;
    const TMatesIndex* previous_;
};

// Sets an element's selection flag and those of its strokes; nothing else.
void SetElementSelected(TObjekt* e, bool selected);
// Sets the selection of ObjectList[index] and, unless altHeld, of its mates;
// invalidates what changed. A hidden label is never selected by itself and
// a label selects alone. An index of ObjectList saves the search for mates.
void SelectObjectAndMates(int index, bool selected, bool altHeld = false, const TMatesIndex* mates = nullptr);
// The element first, then every other element of its component or of its
// outermost group, in list order.
std::vector<TObjekt*> ObjectAndMates(TObjekt* e, const TMatesIndex* mates = nullptr);

void MakeComponentFromSelection();
// Pushes a new id (of the given kind's numbering) onto the group stacks of
// the selected elements when they form at least two units.
void GroupSelection(int kind);
// Pops the outermost group of every selected element.
void UngroupSelection();
// The next free component id (kind 1) or group id (kind 0): one more than the
// largest in use, at least 2.
std::int32_t NextFreeId(int kind);
std::int32_t NextFreeId(int kind, const TObjectList& list);
// Renumbers the group ids of the list to 1..k in their old order; with force
// also the component ids to 1..c.
void CompactGroupAndComponentIds(TObjectList& list, bool force);
// The new numbers CompactGroupAndComponentIds gives the ids of a list, found
// without changing it; with gone (one flag per element), those of the list
// without the elements flagged. Ids below 1 keep their numbers.
class TIdCompaction {
public:
    TIdCompaction(const TObjectList& list, bool force, const std::vector<std::uint8_t>* gone = nullptr);
    // Whether every id keeps its number.
    bool KeepsEveryId() const;
    std::int32_t Group(std::int32_t id) const;
    std::int16_t Component(std::int16_t id) const;
    // Renumbers the list's ids (the list it was made of, or what is left of
    // it).
    void ApplyTo(TObjectList& list) const;

private:
    bool force_;
    std::vector<std::int32_t> groups_;      // the group ids in use, sorted
    std::vector<std::int16_t> components_;  // the component ids in use, sorted (when forced)
};
// Documents of version 1: every component of two or more elements becomes a
// group; no component ids remain; nothing is selected afterwards.
void ComponentsToGroups();

std::vector<TObjekt*> ComponentObjects(std::int16_t id);
TObjekt* ComponentNameLabel(std::int16_t id);
bool ComponentUsesPlacement(std::int16_t id);
// The last name label of MacroObjects, the macro preview's component label.
TObjekt* MacroNameLabel();
// Distinct component ids of the selection, in order of first appearance.
std::vector<std::int16_t> SelectedComponentIds();
// The point on which pick-and-place data and the component mark are centred.
TFloatPoint ComponentReferencePoint(std::int16_t id);
bool IsTopSideComponent(const std::vector<TObjekt*>& elements);
bool IsTopSideComponent(const TObjectList& elements);
bool IsSmdComponent(const std::vector<TObjekt*>& elements);
bool IsSmdComponent(const TObjectList& elements);
bool IsComponentFullySelected(std::int16_t id);
bool AnyComponentFullySelected();
void InvalidateSelectedComponentMarks();

// Deselects every element of the layer (with its mates), so that nothing is
// selected on a layer that is hidden or on a board just made current.
void DeselectLayer(int layer, bool altHeld = false);
// The same for every layer from first to last, in one pass over the board.
void DeselectLayers(int first, int last, bool altHeld = false);
