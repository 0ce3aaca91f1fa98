/*
 * Tests component and group handling on the fixture's current ObjectList. Each element carries a
 * ComponentId, where 0 means none, and a Groups list whose last entry is the outermost group.
 * Picking or deselecting an element spreads to its component mates and the members of its own
 * groups, unless Alt limits the action to the element itself. Grouping, ungrouping, id compaction
 * and conversion of old components into groups all edit these two fields. The queries read them
 * back, along with label bits and layers.
 */
#include "model/components.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "model/designhooks.h"

namespace {

class ComponentsTest : public BoardFixture {
protected:
    // Component 2: pads 0 and 1, visible name label 2, hidden value label 3.
    // Element 4 is a free pad in group 6 with element 1; element 5 is free.
    void buildComponent()
    {
        for (int i = 0; i < 2; ++i)
            addPad(*ObjectList, 1000.0f * i, 0)->ComponentId = 2;
        TObjekt* name = addText(*ObjectList, "R1");
        // Label bits 1 and 2 mark the name and value labels. ComponentNameLabel looks for the name
        // label.
        name->LabelBits() = 1;
        name->ComponentId = 2;
        TObjekt* value = addText(*ObjectList, "10k");
        value->LabelBits() = 2;
        value->LabelVisible() = 0;
        value->ComponentId = 2;
        addPad(*ObjectList, 5000, 0)->Groups = {6};
        (*ObjectList)[1]->Groups = {6};
        addPad(*ObjectList, 9000, 0);
        // Counts one repaint per element whose selection is changed.
        ViewHooks.InvalidateObjectArea = [this](const TObjekt&) { ++invalidated; };
    }
    std::vector<int> selectedIndices() const
    {
        std::vector<int> r;
        for (int i = 0; i < ObjectList->Count(); ++i)
            if ((*ObjectList)[i]->Selected)
                r.push_back(i);
        return r;
    }
    int invalidated = 0;
};

TEST_F(ComponentsTest, SelectingAnElementSelectsItsMates)
{
    struct Case { const char* what; int index; bool alt; std::vector<int> selected; };
    // A hidden label picks nothing, and a visible label picks only itself. A pad picks its whole
    // component, including the hidden label. Group mates come only from the picked element's own
    // groups, so pad 0 does not reach pad 4 but pad 1 does.
    const Case cases[] = {
        {"hidden value label", 3, false, {}},
        {"visible name label", 2, false, {2}},
        {"pad of the component", 0, false, {0, 1, 2, 3}},
        {"pad with Alt", 0, true, {0}},
        {"pad in component and group", 1, false, {0, 1, 2, 3, 4}},
        {"grouped free pad", 4, false, {1, 4}},
        {"free pad", 5, false, {5}},
    };
    buildComponent();
    for (const Case& c : cases) {
        for (TObjekt* e : *ObjectList)
            e->Selected = 0;
        invalidated = 0;
        SelectObjectAndMates(c.index, true, c.alt);
        EXPECT_EQ(selectedIndices(), c.selected) << c.what;
        EXPECT_EQ(invalidated, static_cast<int>(c.selected.size())) << c.what;
    }
    // Labels' strokes carry the label's state; deselecting works the same way.
    SelectObjectAndMates(0, true);
    EXPECT_EQ((*ObjectList)[3]->Strokes[1]->Selected, 1);
    // After selecting pad 0, elements 0-3 and 5 are selected. Deselecting pad 0 clears its
    // component again, leaving only element 5.
    SelectObjectAndMates(0, false);
    EXPECT_EQ(selectedIndices(), (std::vector<int>{5}));
    EXPECT_EQ((*ObjectList)[3]->Strokes[0]->Selected, 0);
}

TEST_F(ComponentsTest, DeselectingLayersTakesTheMatesAlong)
{
    // 0, 1 pads on copper 1 in group 3; 2 a pad on copper 2 in group 3 as
    // well; 3 a free pad on copper 2; 4 a free pad on silkscreen 1.
    addPad(*ObjectList, 0, 0, LayerC1)->Groups = {3};
    addPad(*ObjectList, 1000, 0, LayerC1)->Groups = {3};
    addPad(*ObjectList, 2000, 0, LayerC2)->Groups = {3};
    addPad(*ObjectList, 3000, 0, LayerC2);
    addPad(*ObjectList, 4000, 0, LayerS1);
    struct Case { const char* what; int first, last; bool alt; std::vector<int> left; };
    // Without Alt, a pad's group mates on other layers are deselected too. Clearing C1 therefore
    // also clears pad 2 on C2, and clearing C2 also clears pads 0 and 1.
    const Case cases[] = {
        {"copper 1 with its group", LayerC1, LayerC1, false, {3, 4}},
        {"copper 1 alone with Alt", LayerC1, LayerC1, true, {2, 3, 4}},
        {"copper 2 with its group", LayerC2, LayerC2, false, {4}},
        {"every layer", 1, LayerCount, false, {}},
    };
    for (const Case& c : cases) {
        for (TObjekt* e : *ObjectList)
            e->Selected = 1;
        DeselectLayers(c.first, c.last, c.alt);
        EXPECT_EQ(selectedIndices(), c.left) << c.what;
    }
    for (TObjekt* e : *ObjectList)
        e->Selected = 1;
    DeselectLayer(LayerS1);
    EXPECT_EQ(selectedIndices(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ComponentsTest, GroupingNeedsTwoUnitsAndNests)
{
    // On an empty board the next free id of either kind is 2.
    EXPECT_EQ(NextFreeId(GroupIdKind), 2) << "empty board";
    EXPECT_EQ(NextFreeId(ComponentIdKind), 2);

    TObjekt* a = addPad(*ObjectList, 0, 0);
    TObjekt* b = addPad(*ObjectList, 1, 0);
    TObjekt* c = addPad(*ObjectList, 2, 0);
    // A and b share component 5, so they count as one unit, and grouping needs at least two units.
    a->ComponentId = b->ComponentId = 5;
    a->Selected = b->Selected = 1;
    GroupSelection(GroupIdKind);
    EXPECT_TRUE(a->Groups.empty() && b->Groups.empty()) << "one component is one unit";

    c->Selected = 1;
    GroupSelection(GroupIdKind);
    EXPECT_EQ(c->Groups, std::vector<std::int32_t>{2});
    EXPECT_EQ(a->Groups, std::vector<std::int32_t>{2});

    // Nested: group a and a new element d: a becomes [2, 3], d [3].
    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    TObjekt* d = addPad(*ObjectList, 3, 0);
    a->Selected = b->Selected = c->Selected = d->Selected = 1;
    GroupSelection(GroupIdKind);
    // The new group id is appended, so a's list reads [2, 3] with the outermost group last. The
    // selection is now all in group 3, one unit, so grouping again does nothing.
    EXPECT_EQ(a->Groups, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(d->Groups, std::vector<std::int32_t>{3});
    GroupSelection(GroupIdKind);
    EXPECT_EQ(d->Groups, std::vector<std::int32_t>{3}) << "one group is one unit";

    // Ungrouping removes the last entry, the outermost group, from each selected element.
    UngroupSelection();
    EXPECT_EQ(a->Groups, std::vector<std::int32_t>{2}) << "the outermost group goes first";
    EXPECT_TRUE(d->Groups.empty());
    UngroupSelection();
    EXPECT_TRUE(a->Groups.empty());

    // Component ids of the selection: kind 1 numbering; a component is made anew.
    a->Groups = {9};
    // The unselected pad keeps id 5, so the new component gets 5 + 1 = 6. The selected elements'
    // groups, including a's {9}, are cleared.
    addPad(*ObjectList, 4, 0)->ComponentId = 5;  // unselected: keeps its id
    MakeComponentFromSelection();
    for (TObjekt* e : {a, b, c, d}) {
        EXPECT_EQ(e->ComponentId, 6) << "one more than the largest id in use";
        EXPECT_TRUE(e->Groups.empty());
    }
}

TEST_F(ComponentsTest, CompactionRenumbersInOldOrder)
{
    TObjekt* a = addPad(*ObjectList, 0, 0);
    TObjekt* b = addPad(*ObjectList, 1, 0);
    TObjekt* c = addPad(*ObjectList, 2, 0);
    a->Groups = {5};
    b->Groups = {9, 5};
    c->Groups = {9};
    a->ComponentId = 40;
    b->ComponentId = 7;

    // Ids are renumbered from 1 keeping the order of the old values: groups 5 and 9 become 1 and
    // 2. Components are renumbered only when forced: 7 and 40 become 1 and 2, while 0 stays 0.
    CompactGroupAndComponentIds(*ObjectList, false);
    EXPECT_EQ(a->Groups, std::vector<std::int32_t>{1});
    EXPECT_EQ(b->Groups, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(c->Groups, std::vector<std::int32_t>{2});
    EXPECT_EQ(a->ComponentId, 40) << "component ids stay unless forced";

    CompactGroupAndComponentIds(*ObjectList, true);
    EXPECT_EQ(a->ComponentId, 2);
    EXPECT_EQ(b->ComponentId, 1);
    EXPECT_EQ(c->ComponentId, 0);
}

TEST_F(ComponentsTest, VersionOneComponentsBecomeGroups)
{
    int refreshed = 0;
    Shell.UpdateCommandStates = [&] { ++refreshed; };
    for (int i = 0; i < 7; ++i) {
        TObjekt* e = addPad(*ObjectList, float(i), 0);
        // After the two edits below, the ids read 4, 1, 4, 4, 1, 1, 8. Component 4 first appears
        // at index 0 and becomes group 2, and component 1 becomes group 3. Component 8 has a
        // single element and gets no group. Every id and selection is cleared, and the command
        // states are refreshed once.
        e->ComponentId = static_cast<std::int16_t>(i < 3 ? 4 : i < 6 ? 1 : 8);  // 3, 3 and 1 elements
        e->Selected = 1;
    }
    (*ObjectList)[1]->ComponentId = 1;  // the second component starts earlier in the list
    (*ObjectList)[3]->ComponentId = 4;

    ComponentsToGroups();
    std::vector<std::vector<std::int32_t>> groups;
    for (const TObjekt* e : *ObjectList) {
        EXPECT_EQ(e->ComponentId, 0);
        EXPECT_EQ(e->Selected, 0);
        groups.push_back(e->Groups);
    }
    using G = std::vector<std::int32_t>;
    EXPECT_EQ(groups, (std::vector<G>{{2}, {3}, {2}, {2}, {3}, {3}, {}}))
        << "groups in order of each component's first element; a single element stays plain";
    EXPECT_EQ(refreshed, 1);
}

TEST_F(ComponentsTest, ComponentQueries)
{
    buildComponent();
    TObjekt* label = (*ObjectList)[2];
    // Pick-and-place data on the name label is what makes ComponentUsesPlacement true for
    // component 2.
    label->EnsureRare().PlaceData = 1;
    EXPECT_EQ(ComponentNameLabel(2), label);
    EXPECT_EQ(ComponentNameLabel(3), nullptr);
    EXPECT_TRUE(ComponentUsesPlacement(2));
    EXPECT_FALSE(ComponentUsesPlacement(3));
    EXPECT_EQ(ComponentObjects(2).size(), 4u);

    (*ObjectList)[0]->Selected = 1;
    (*ObjectList)[5]->ComponentId = 9;
    (*ObjectList)[5]->Selected = 1;
    // Component 2 is only partly selected. Component 9 has one element, which is selected, so it
    // counts as fully selected.
    EXPECT_EQ(SelectedComponentIds(), (std::vector<std::int16_t>{2, 9}));
    EXPECT_FALSE(IsComponentFullySelected(2));
    EXPECT_TRUE(AnyComponentFullySelected()) << "component 9 is one selected element";

    int marks = 0;
    ViewHooks.InvalidateComponentMarkArea = [&](std::int16_t id) {
        EXPECT_EQ(id, 2);
        ++marks;
    };
    InvalidateSelectedComponentMarks();
    EXPECT_EQ(marks, 1) << "only components with pick-and-place data have a mark";
}

TEST_F(ComponentsTest, SideAndMountingOfAComponent)
{
    struct Part { std::uint8_t kind; std::uint8_t layer; };
    struct Case { const char* what; std::vector<Part> parts; bool top; bool smd; };
    // An empty list counts as SMD but not top side. SMD pads decide the side by their copper
    // layer. Otherwise a single silkscreen decides, and with both silkscreens, plain pads on C2
    // mean top side.
    const Case cases[] = {
        {"pads on C2 only", {{KindPad, LayerC2}, {KindPad, LayerC2}}, true, false},
        {"SMD pads on C2", {{KindSmdPad, LayerC2}}, false, true},
        {"SMD pads on C1", {{KindSmdPad, LayerC1}, {KindPad, LayerC1}}, true, true},
        {"silkscreen decides", {{KindPad, LayerC2}, {KindTrack, LayerS2}}, false, false},
        {"both silkscreens, pads on C2", {{KindPad, LayerC2}, {KindTrack, LayerS1}, {KindTrack, LayerS2}}, true, false},
        {"both copper sides", {{KindPad, LayerC1}, {KindPad, LayerC2}, {KindSmdPad, LayerC2}}, false, false},
        {"empty", {}, false, true},
    };
    for (const Case& c : cases) {
        TObjectList list;
        for (const Part& p : c.parts) {
            TObjekt* e = p.kind == KindPad ? addPad(list, 0, 0, p.layer)
                         : p.kind == KindSmdPad ? addSmd(list, 0, 0, p.layer)
                                                : addTrack(list, {{0, 0}, {1, 1}}, p.layer);
            (void)e;
        }
        EXPECT_EQ(IsTopSideComponent(list), c.top) << c.what;
        EXPECT_EQ(IsSmdComponent(list), c.smd) << c.what;
    }
}

}  // namespace
