// The whole-board commands on the generated big board of the scaling
// benchmark (25 000 elements) give the documents and outputs they always
// gave: each result is pinned by a hash of its bytes, taken from the saved
// documents of the commands before they were made to run in one pass.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include "bench/bench_bigboard.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "cam/excellon.h"
#include "design/connectivity.h"
#include "design/drc.h"
#include "edit/boardcontroller.h"
#include "edit/clipboard.h"
#include "edit/editcommands.h"
#include "edit/steprepeat.h"
#include "edit/toolmodes.h"
#include "edit/transforms.h"
#include "model/components.h"
#include "model/connectedcopper.h"
#include "model/layoutfile.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "render/boardview.h"
#include "render/myagg.h"
#include "tests/support/varied_elements.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t Fnv1a(const std::vector<char>& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t Fnv1a(const std::string& text) { return Fnv1a(std::vector<char>(text.begin(), text.end())); }

// The hash of the findings' kinds, layers, rectangles, texts and outlines,
// in their order.
std::uint64_t FindingsHash(const std::vector<TDrcError>& errors)
{
    std::string text;
    for (const TDrcError& e : errors) {
        text += std::to_string(e.Kind) + " " + std::to_string(e.Layer) + " " + std::to_string(e.Shown) + " " +
                std::to_string(e.Rect.Left) + " " + std::to_string(e.Rect.Top) + " " + std::to_string(e.Rect.Right) +
                " " + std::to_string(e.Rect.Bottom) + " " + e.Text;
        for (const auto& outline : e.Outlines)
            for (const TPoint& p : outline)
                text += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        text += "\n";
    }
    return Fnv1a(text);
}

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class BigBoardResultsTest : public ::testing::Test {
protected:
    static constexpr int N = 25000;

    void SetUp() override
    {
        EnsureTestApplication();
        folder_ = fs::temp_directory_path() / ("bv-bigboard-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        ViewHooks = DocumentViewHooks{};
        LayoutHooks = LayoutFileHooks{};
        ActiveBoardView = nullptr;
        ClearObjectList(PasteList);
        ResetDocumentState();
        ResetAggState();
        ResetCommonState();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    void FreshBoard(int n = N) { StartBigBoard(n); }

    // The hash of the document as saved (the autosave way, which leaves the
    // document as it is).
    std::uint64_t SavedHash()
    {
        const fs::path file = folder_ / "doc.bvl6";
        AutoSaving = 1;
        EXPECT_TRUE(WriteDocument(file.string()));
        AutoSaving = 0;
        return Fnv1a(ReadAll(file));
    }

    // Runs prepare and command on a fresh board in a view without painting,
    // with the view hooks of the program's window.
    std::uint64_t After(const std::function<void(TBoardController&)>& prepare,
                        const std::function<void(TBoardController&)>& command)
    {
        FreshBoard();
        BigBoardEditor ed;
        ScopedMessageBoxHook answers(IDYES);
        prepare(ed.controller);
        command(ed.controller);
        return SavedHash();
    }

    static void SelectAll(TBoardController& c)
    {
        Tool = ToolEdit;
        SelectAllVisible(c);
    }
    static void Nothing(TBoardController&) {}

    // Ground planes on both outer layers, which vias and every third copper
    // track join, with thermal relief on half the pads when asked.
    static void JoinToPlanes(bool thermalPads)
    {
        int k = 0;
        for (TObjekt* e : *ObjectList) {
            ++k;
            if (e->Kind == KindPad && e->Via)
                e->Clearance = 0;
            else if (e->Kind == KindTrack && IsCopperLayer(e->Layer) && k % 3 == 0)
                e->Clearance = 0;
            else if (thermalPads && e->Kind == KindPad && k % 2 == 0)
                e->Thermal = 1;
        }
        AutoGroundPlane[LayerC1] = AutoGroundPlane[LayerC2] = 1;
    }

    fs::path folder_;
};

TEST_F(BigBoardResultsTest, OpeningConvertsTheOldLabelsAsBefore)
{
    FreshBoard();
    EXPECT_EQ(SavedHash(), 0x10e31ee91469b153ull);
    const fs::path file = folder_ / "board.bvl6";
    fs::copy_file(folder_ / "doc.bvl6", file);
    ResetDocumentState();
    ASSERT_TRUE(OpenDocumentFile(file.string()));
    EXPECT_EQ(SavedHash(), 0xdc86cf91ed6b636cull);
}

TEST_F(BigBoardResultsTest, EditCommandsLeaveTheDocumentsTheyAlwaysLeft)
{
    struct Case {
        const char* name;
        std::function<void(TBoardController&)> prepare, command;
        std::uint64_t hash;
    };
    const std::vector<Case> cases = {
        {"save with groups outside the board removed",
         [](TBoardController&) { LayoutHooks.GroupsOutsideBoard = [] { return GroupsOutsideBoard(); }; },
         [this](TBoardController&) { EXPECT_TRUE(WriteDocument((folder_ / "saved.bvl6").string())); },
         0x10e31ee91469b153ull},
        {"delete all", SelectAll, [](TBoardController& c) { DeleteSelection(c); }, 0xab86b3c787ca91dull},
        {"undo of delete all",
         [](TBoardController& c) {
             SelectAll(c);
             DeleteSelection(c);
         },
         [](TBoardController& c) { UndoStep(c, false); }, 0x10e31ee91469b153ull},
        {"copy and paste all", SelectAll,
         [](TBoardController& c) {
             CopySelectionToPasteList(c);
             DragState.LastShift = FloatPoint(25400, -25400);
             PasteAt(c, false);
         },
         0xd1160fd4f38dcc2bull},
        {"group", SelectAll, [](TBoardController& c) { GroupSelected(c); }, 0x44d78d8d5c725ffcull},
        {"ungroup", SelectAll, [](TBoardController& c) { UngroupSelected(c); }, 0xfc4fc3d7f85f4040ull},
        {"step and repeat 2 x 2", SelectAll,
         [](TBoardController& c) {
             TStepRepeatParams p;
             p.Columns = 2;
             p.Rows = 2;
             p.DX = 1000;
             p.DY = 1000;
             RunStepAndRepeat(c, p);
         },
         0xf29e5448bb053107ull},
    };
    for (const Case& k : cases) {
        const std::uint64_t h = After(k.prepare, k.command);
        EXPECT_EQ(h, k.hash) << k.name;
    }
}

// The drill file orders the holes of each tool nearest first; on the
// 100 000-element board (about 16 000 holes) it is the file it always was.
TEST_F(BigBoardResultsTest, SavingDeletesWhatTheOutlinesPutBeyondTheBoard)
{
    // Elements moved off the board by steps of all sizes, some units then
    // wholly beyond it, some across its edge: saving deletes the same units
    // and writes the same bytes as when the outlines decide every unit.
    LayoutHooks.GroupsOutsideBoard = [] { return GroupsOutsideBoard(); };
    auto saved = [this](bool outlinesOnly) {
        FreshBoard();
        const double w = BoardWidth, h = BoardHeight;
        int k = 0;
        for (TObjekt* e : *ObjectList) {
            ++k;
            if (k % 3 == 0)
                e->Move(-w * (k % 7) / 12.0, 0);
            else if (k % 5 == 0)
                e->Move(w * (k % 11) / 20.0, h * (k % 13) / 25.0);
        }
        const ScopedValue<OutlineBoundsFn> outlines(OutlineFixedBounds,
                                                    outlinesOnly ? OutlineBoundsFn(BuiltOutlineBounds) : nullptr);
        EXPECT_TRUE(WriteDocument((folder_ / "saved.bvl6").string()));
        return std::make_pair(ReadAll(folder_ / "saved.bvl6"), ObjectList->Count());
    };
    const auto quick = saved(false);
    EXPECT_LT(quick.second, N * 0.95);
    EXPECT_GT(quick.second, N * 0.5);
    const auto outlines = saved(true);
    EXPECT_EQ(quick.second, outlines.second);
    EXPECT_TRUE(quick.first == outlines.first) << "the documents differ";
    EXPECT_EQ(Fnv1a(quick.first), 0x5321e241706468bbull) << "as saved before the sweep decided without outlines";
}

TEST_F(BigBoardResultsTest, DrillFileKeepsItsHoleOrder)
{
    FreshBoard(100000);
    const fs::path file = folder_ / "drill.drl";
    WriteExcellonFile(file.string(), TExcellonOptions{});
    // The holes in the order of the old nearest-neighbour walk; the header
    // states the zero mode ("INCH,LZ").
    EXPECT_EQ(Fnv1a(ReadAll(file)), 0xab96cc41db9bc626ull);
}

// The design-rule check finds on the board what it always found, in the
// same order, with the same texts, layers, markers and track outlines: on
// the 25 000-element board as it is, and on a smaller one with ground
// planes on both outer layers that vias, every third copper track and half
// the pads join.
TEST_F(BigBoardResultsTest, DesignRuleCheckFindsWhatItAlwaysFound)
{
    ScopedValue<decltype(MakeConnectivityBitmap)> keep(MakeConnectivityBitmap);
    InstallConnectivityBitmaps();
    struct Case {
        int n;
        bool planes;
        std::size_t findings;
        std::uint64_t hash;
    };
    for (const Case& c : {Case{N, false, 4053, 0xad5157c6477bb969ull}, Case{6000, true, 864, 0xc6205d602203da09ull}}) {
        FreshBoard(c.n);
        if (c.planes)
            JoinToPlanes(true);
        TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
        const std::vector<TDrcError>& errors = run.Run();
        EXPECT_EQ(errors.size(), c.findings) << c.n;
        EXPECT_EQ(FindingsHash(errors), c.hash) << c.n;
    }
}


// On a crowded board, where long inner tracks cross many others, the
// connected-copper search reaches the elements it always reached, in the
// same order, from a pad, a long track and a via; the design-rule check
// finds what it always found there, with ground planes on both outer
// layers.
TEST_F(BigBoardResultsTest, CrowdedBoardKeepsItsConnectedCopperAndFindings)
{
    ScopedValue<decltype(MakeConnectivityBitmap)> keep(MakeConnectivityBitmap);
    InstallConnectivityBitmaps();
    StartBigBoard(8000, 2000);
    int firstVia = -1, firstInner = -1;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        const TObjekt& e = *(*ObjectList)[i];
        if (firstVia < 0 && e.Kind == KindPad && e.Via)
            firstVia = i;
        if (firstInner < 0 && e.Kind == KindTrack && e.Layer == LayerI2)
            firstInner = i;
    }
    ASSERT_GE(firstVia, 0);
    ASSERT_GE(firstInner, 0);
    struct Start {
        int index;
        std::size_t reached;
        std::uint64_t hash;
    };
    for (const Start& s : {Start{0, 94, 0xab4cb3cf44e81fa0ull}, Start{firstInner, 4212, 0xe178dd8ed86e98a0ull},
                          Start{firstVia, 4212, 0x094093e5a482d1c6ull}}) {
        for (TObjekt* e : *ObjectList)
            e->Selected = 0;
        std::vector<int> reached;
        {
            ConnectedCopperSession session;
            FloodConnected(s.index, reached);
        }
        std::string text;
        for (int i : reached)
            text += std::to_string(i) + " ";
        EXPECT_EQ(reached.size(), s.reached) << s.index;
        EXPECT_EQ(Fnv1a(text), s.hash) << s.index;
    }
    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    JoinToPlanes(false);
    TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
    const std::vector<TDrcError>& errors = run.Run();
    EXPECT_EQ(errors.size(), 5370u);
    EXPECT_EQ(FindingsHash(errors), 0x384358db2e92eff6ull);
}

}  // namespace
