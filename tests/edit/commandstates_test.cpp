// Which commands apply: the conditions over scenarios of selection, groups,
// components, connections, tool and the document's lists.

#include "edit/commandstates.h"
#include "edit/toolmodes.h"
#include "tests/model/board_fixture.h"

#include <functional>
#include <set>
#include <string>

namespace {

// Builds the expected-string form of a result: the short names of the true flags, in the table's
// fixed order, separated by single spaces. For example, Selection and Objects alone give "Sel
// Obj", and no true flag gives "". The Shown flags are not listed here, so they are checked
// directly.
std::string Holding(const TCommandConditions& c)
{
    std::string s;
    // The order of this table fixes the order of names in every expected string below, whatever
    // order the scenario builds things in.
    const std::pair<bool, const char*> parts[] = {
        {c.Selection, "Sel"}, {c.Several, "Sev"}, {c.Grouped, "Grp"}, {c.Paste, "Pst"},   {c.Undo, "Und"},
        {c.Redo, "Red"},      {c.Previous, "Prv"}, {c.Objects, "Obj"}, {c.Boards, "Brd"}, {c.Connections, "Con"}};
    for (auto [on, name] : parts)
        if (on)
            s += s.empty() ? name : std::string(" ") + name;
    return s;
}

class CommandStatesTest : public BoardFixture {
public:
    // Each call puts a pad 10000 units to the right of the last one, so pads never overlap. The
    // default component 0 is what the scenarios call loose.
    TObjekt* pad(bool selected, std::vector<std::int32_t> groups = {}, std::int16_t component = 0)
    {
        // Count() is evaluated before addPad appends, so the first pad lands at x 0 and the second
        // at x 10000.
        TObjekt* e = addPad(*ObjectList, float(10000 * ObjectList->Count()), 0);
        e->Selected = selected;
        e->Groups = std::move(groups);
        e->ComponentId = component;
        return e;
    }
};

struct Scenario {
    const char* name;
    std::function<void(CommandStatesTest&)> build;
    std::uint8_t tool;
    const char* expected;
};

TEST_F(CommandStatesTest, ConditionsFollowSelectionGroupsComponentsAndTool)
{
    using T = CommandStatesTest;
    // Each build lambda uses the comma operator to add its pads in order. A group is identified by
    // the last id in Groups: {3} and {5, 3} share 3, which gives Grp without Sev, while {3} and
    // {3, 4} end in 3 and 4, which adds Sev.
    const Scenario scenarios[] = {
        {"empty board", [](T&) {}, ToolEdit, ""},
        {"one unselected element", [](T& t) { t.pad(false); }, ToolEdit, "Obj"},
        {"one selected element", [](T& t) { t.pad(true); }, ToolEdit, "Sel Obj"},
        {"two loose elements", [](T& t) { t.pad(true), t.pad(true); }, ToolEdit, "Sel Sev Obj"},
        {"loose and component element", [](T& t) { t.pad(true), t.pad(true, {}, 7); }, ToolEdit, "Sel Sev Obj"},
        {"one whole component", [](T& t) { t.pad(true, {}, 7), t.pad(true, {}, 7); }, ToolEdit, "Sel Obj"},
        {"two components", [](T& t) { t.pad(true, {}, 7), t.pad(true, {}, 8); }, ToolEdit, "Sel Sev Obj"},
        {"one whole group", [](T& t) { t.pad(true, {3}), t.pad(true, {5, 3}); }, ToolEdit, "Sel Grp Obj"},
        {"group nested in another counts by its innermost id",
         [](T& t) { t.pad(true, {3}), t.pad(true, {3, 4}); }, ToolEdit, "Sel Sev Grp Obj"},
        {"grouped element of a component counts as group",
         [](T& t) { t.pad(true, {3}, 7), t.pad(true, {3}, 7); }, ToolEdit, "Sel Grp Obj"},
        {"connection tool hides the selection, not the group",
         [](T& t) { t.pad(true, {3}), t.pad(true); }, ToolConnection, "Grp Obj"},
        {"autoroute tool", [](T& t) { t.pad(true), t.pad(true); }, ToolAutoroute, "Obj"},
        {"connections on unselected pads",
         [](T& t) {
             TObjekt* a = t.pad(false);
             a->Connections.push_back(t.pad(false));
         },
         ToolEdit, "Obj Con"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // Clearing first stops pads from the previous scenario from leaking into this one.
        ObjectList->Clear();
        s.build(*this);
        // Only Objects and Tool are set, so the paste, undo, redo, history and board flags stay
        // off in every scenario.
        TCommandInput input;
        input.Objects = ObjectList;
        input.Tool = s.tool;
        EXPECT_EQ(Holding(ComputeCommandConditions(input)), s.expected);
    }
}

TEST_F(CommandStatesTest, ListsAndBoardsGiveTheirOwnConditions)
{
    TCommandInput input;
    input.Objects = ObjectList;
    EXPECT_EQ(Holding(ComputeCommandConditions(input)), "");
    // The chained assignment turns all four list flags on at once; with two boards this yields
    // every name except Sel, Sev, Grp, Obj and Con.
    input.PasteFilled = input.UndoFilled = input.RedoFilled = input.ZoomHistoryFilled = true;
    input.BoardCount = 2;
    EXPECT_EQ(Holding(ComputeCommandConditions(input)), "Pst Und Red Prv Brd");
}

TEST_F(CommandStatesTest, ShownKindsOfTheSelectionDecideWhichInputsStayLit)
{
    TObjekt* zone = ObjectList->Add();
    zone->InitZone(1000, LayerC1);
    zone->Points = {{0, 0}, {10000, 0}, {10000, 10000}};
    // A selected cut-out zone shows only a width input.
    zone->Cutout = 1;
    zone->Selected = 1;
    // A cut-out shows only on the active layer while its ground plane is on.
    AutoGroundPlane[LayerC1] = 1;
    ActiveLayer = LayerC1;
    TCommandInput input;
    input.Objects = ObjectList;
    TCommandConditions c = ComputeCommandConditions(input);
    EXPECT_TRUE(c.WidthShown);
    EXPECT_FALSE(c.PadShown || c.SmdShown || c.ClearanceShown);

    // Only the SMD is selected, so PadShown stays false even though a pad is now on the board.
    addSmd(*ObjectList, 0, 0)->Selected = 1;
    addPad(*ObjectList, 0, 0)->Selected = 0;
    // input still points at the same ObjectList, so recomputing sees the two added elements.
    c = ComputeCommandConditions(input);
    EXPECT_TRUE(c.SmdShown && c.ClearanceShown);
    EXPECT_FALSE(c.PadShown);
}

TEST(CommandControlsTable, NamesEachControlOnce)
{
    std::set<std::string> seen;
    for (const TCommandControl& c : CommandControls())
        EXPECT_TRUE(seen.insert(c.Name).second) << c.Name;
    // The size check also catches entries that go missing, which the uniqueness check alone
    // cannot.
    EXPECT_EQ(seen.size(), 65u);
}

}  // namespace
