// libFuzzer target: what the program saves, it opens again. A document the
// reader accepts is opened; a short sequence of edit commands with extreme
// parameters runs on its current board (moves by grid steps, step-and-repeat
// in tiles and on a circle, turning, mirroring, a macro saved from the
// selection and placed again, the node menu's commands on a vertex), each
// settled as the end of its event settles it in the program; then the
// autosave copy and the document are written as the program writes them and
// read back. The document writer refusing what the commands left, the macro
// writer and reader disagreeing, or a reader refusing what was written, is a
// finding.
//
// Input: one byte with the number of commands (up to 6), 13 bytes per command
// (a byte for what it does, modulo 7, and on which selection, divided by 7:
// 0 the whole board, else one element with its mates; then three 32-bit
// parameters), then the document.
//
// With BV_FUZZ_STATS set in the environment, the target counts for each
// kind of command how often it was given, refused and how often it changed
// the board, and prints the counts when the run ends.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_paint.h"
#include "edit/boardcontroller.h"
#include "edit/clipboard.h"
#include "edit/editcommands.h"
#include "edit/limitguard.h"
#include "edit/nodecommands.h"
#include "edit/steprepeat.h"
#include "edit/toolmodes.h"
#include "edit/transforms.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/elementstream.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "render/boardview.h"
#include "render/myagg.h"

namespace {

constexpr std::size_t CommandBytes = 13;
constexpr int MaxCommands = 6;
constexpr int Kinds = 7;
// Beyond these the commands would only make the input slow.
constexpr int MaxElementsForCopies = 400;
constexpr int MaxStepsPerMove = 32;

struct Command {
    std::uint8_t What = 0;
    std::int32_t A = 0, B = 0, C = 0;
};

std::int32_t int32At(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

const char* commandName(int what)
{
    static const char* const names[] = {"moves by step", "tiles", "circle", "turn", "mirror", "macro save and place",
                                        "node menu"};
    return names[what];
}

// How often each kind of command was given, refused (the limit's message)
// and left the board changed.
struct Counts {
    long given = 0, refused = 0, changed = 0;
};
Counts counts[Kinds];
long refusals = 0;  // limit messages shown so far
bool keepCounts = false;

void printCounts()
{
    for (int k = 0; k < Kinds; ++k)
        std::fprintf(stderr, "command %-22s given %8ld  refused %8ld  changed the board %8ld\n", commandName(k),
                     counts[k].given, counts[k].refused, counts[k].changed);
}

// The current board as the file would hold it, with every selection flag.
std::vector<std::uint8_t> boardBytes()
{
    const std::vector<LayoutBoardRef> board{{"", CurrentBoardRecord(), ObjectList}};
    std::vector<std::uint8_t> bytes = EncodeLayoutFile(board, 0, TProjectInfo{});
    for (const TObjekt* e : *ObjectList) {
        bytes.push_back(e->Selected);
        for (const TObjekt* s : e->Strokes)
            bytes.push_back(s->Selected);
    }
    return bytes;
}

[[noreturn]] void finding(const char* what, const std::vector<Command>& done)
{
    std::fprintf(stderr, "%s after:", what);
    for (const Command& c : done)
        std::fprintf(stderr, " [%s, selection %d, %d %d %d]", commandName(c.What % Kinds), c.What / Kinds, c.A, c.B,
                     c.C);
    std::fprintf(stderr, "\n");
    std::abort();
}

// The editing engine on a view that paints nothing; the board's zoom and
// size reach the view as they do in the program's window.
struct Editor {
    TBoardView view;
    TBoardController controller{view};
    Editor()
    {
        ActiveBoardView = &view;
        view.Calls.Sleep = [](int) {};
        view.Calls.Paint = [](const QRegion&) {};
        view.SetClientSize(400, 300, 420, 320);
        view.SizePaintBox();
        controller.AttachToView();
        BoardView.SetZoom = [this](double zoom) { view.SetZoom(-1, -1, zoom); };
        BoardView.ResizeBoardView = [this] { view.SizePaintBox(); };
    }
    ~Editor()
    {
        BoardView = BoardViewHooks{};
        ViewHooks = DocumentViewHooks{};
        ActiveBoardView = nullptr;
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
};

double clamped(double v, double limit) { return std::clamp(v, -limit, limit); }

// The selection a command works on: the whole board, or one element with
// its group and component.
void choose(Editor& ed, int selection)
{
    ed.controller.DeselectAll();
    if (selection == 0 || ObjectList->Empty())
        SelectAllVisible(ed.controller);
    else
        SelectObjectAndMates((selection - 1) % ObjectList->Count(), true);
}

int selectedCount()
{
    return static_cast<int>(std::count_if(ObjectList->begin(), ObjectList->end(), [](const TObjekt* e) { return e->Selected; }));
}

// What the user sets up before the command: its selection, the grid, and
// for the node menu the vertex (false when the board has none) and the
// origin.
bool prepare(Editor& ed, const Command& c)
{
    choose(ed, c.What / Kinds);
    switch (c.What % Kinds) {
    case 0:  // arrow keys with a grid of up to 100 mm
        Grid = std::clamp(std::abs(double(c.B)), 1.0, 1.0e6);
        return true;
    case 6: {  // a vertex of a track or zone, a grid of up to 10 m and an origin off it
        std::vector<int> lines;
        for (int i = 0; i < ObjectList->Count(); ++i)
            if ((*ObjectList)[i]->Kind == KindTrack || (*ObjectList)[i]->Kind == KindZone)
                lines.push_back(i);
        if (lines.empty())
            return false;
        ed.controller.DeselectAll();
        const int count = static_cast<int>(lines.size());
        NodeIndex = lines[static_cast<std::size_t>((c.B % count + count) % count)];
        const int vertices = static_cast<int>((*ObjectList)[NodeIndex]->Points.size());
        NodeHandle = vertices == 0 ? 0 : (c.C % vertices + vertices) % vertices;
        Grid = std::clamp(std::abs(double(c.A >> 3)), 1.0, 1.0e8);
        Origin = TPoint{(c.B >> 8) % 1000000, (c.C >> 8) % 1000000};
        return true;
    }
    default: return true;
    }
}

void run(Editor& ed, const Command& c, const std::vector<Command>& done)
{
    TBoardController& ctl = ed.controller;
    switch (c.What % Kinds) {
    case 0: {
        const int direction = 1 + (c.A & 3);
        const int steps = 1 + ((c.A >> 2) % MaxStepsPerMove + MaxStepsPerMove) % MaxStepsPerMove;
        for (int i = 0; i < steps; ++i)
            MoveSelectionByStep(ctl, direction, (c.A >> 8) & 1);
        break;
    }
    case 1: {  // rows and columns up to 10 m apart
        if (ObjectList->Count() > MaxElementsForCopies)
            break;
        TStepRepeatParams p;
        p.Tiles = true;
        // Counts the copy limit leaves as they are, at least two tiles: the
        // rows first, then the columns that fit beside them.
        const int most = MaxCopiesFor(selectedCount());
        const int rows = 1 + (c.A & 0xFF) % std::min(100, most);
        const int columnsMost = std::min(100, most / rows);
        const int columns = rows == 1 ? 2 + ((c.A >> 8) & 0xFF) % std::max(1, columnsMost - 1)
                                      : 1 + ((c.A >> 8) & 0xFF) % columnsMost;
        p.Columns = columns;
        p.Rows = rows;
        p.DX = clamped(c.B / 1000.0, 10000);
        p.DY = clamped(c.C / 1000.0, 10000);
        RunStepAndRepeat(ctl, p);
        break;
    }
    case 2: {  // places on a circle of up to 10 m, turned about a far pivot
        if (ObjectList->Count() > MaxElementsForCopies)
            break;
        TStepRepeatParams p;
        p.Tiles = false;
        p.Places = std::min(2 + (c.A & 0xFF) % 98, std::min(MaxCopiesFor(selectedCount()), 99));
        p.Angle = ((c.A >> 8) & 0xFFFF) / 100.0 - 360;
        p.RotateCopies = (c.A >> 24) & 1;
        p.Radius = std::clamp(c.B / 1000.0, 0.0, 10000.0);
        p.PivotOffsetX = clamped(static_cast<std::int16_t>(c.C & 0xFFFF), 10000);
        p.PivotOffsetY = clamped(static_cast<std::int16_t>(c.C >> 16), 10000);
        RunStepAndRepeat(ctl, p);
        break;
    }
    case 3:  // any angle, in tenths of a degree
        RotationAngle = (c.A % 3600) / 10.0;
        RotateSelection(ctl, c.B & 1);
        break;
    case 4:
        MirrorSelection(ctl, c.A & 1);
        break;
    case 5: {  // the selection saved as a macro, read back, dropped on the board
        const std::string macro = fuzzfiles::scratchFolder() + "m.lmk";
        // Elements more than 10 m apart make a macro its reader refuses; the
        // writer must refuse exactly those.
        SelectedOnly = selectedCount() > 0 ? 1 : 0;
        SanitizeObjectList(*ObjectList);
        bool readable = true;
        try {
            (void)DecodeMacroFile(EncodeMacroFile("", *ObjectList, ""));
        } catch (const StreamError&) {
            readable = false;
        }
        const bool written = WriteMacroFile(macro, "", *ObjectList, "");
        SelectedOnly = 0;
        if (written != readable)
            finding(readable ? "the macro writer refused a macro its reader reads"
                             : "the macro writer wrote a macro its reader refuses",
                    done);
        if (!written)
            break;
        std::string line1, line2;
        if (!ReadMacroFile(macro, MacroObjects, line1, line2))
            finding("the macro reader refused what was written", done);
        ClearObjectList(PasteList);
        for (TObjekt* m : MacroObjects)
            CopyObject(*m, *PasteList.Add());
        // Dropped where the board lies.
        const double x = std::abs(double(c.B)), y = std::abs(double(c.C));
        DragState.LastShift = FloatPoint(std::fmod(x, double(BoardWidth) + 1), -std::fmod(y, double(BoardHeight) + 1));
        PasteAt(ctl, false);
        break;
    }
    case 6:  // a node menu command on the vertex
        switch (c.A & 7) {
        case 0: RemoveNode(ctl); break;
        case 1: SnapNodeToGrid(ctl); break;
        case 2: SnapAllNodesToGrid(ctl); break;
        case 3: SplitTrack(ctl); break;
        default: JoinTracks(ctl); break;
        }
        NodeIndex = -1;
        break;
    default: break;
    }
}

void writeAndReadBack(bool autosave, const std::vector<Command>& done)
{
    const std::string file = fuzzfiles::scratchFolder() + (autosave ? "doc.bvl6.bak" : "doc.bvl6");
    AutoSaving = autosave ? 1 : 0;
    const bool written = WriteDocument(file);
    AutoSaving = 0;
    if (!written)
        finding(autosave ? "the writer refused the autosave copy" : "the writer refused the document", done);
    try {
        (void)DecodeLayoutFile(readFileBytes(file));
    } catch (const StreamError&) {
        finding("the reader refused what was written", done);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzpaint::startApplication(argc, argv);
    // Confirmations are answered yes; a refusal shows in the result.
    SetMessageBoxHook([](const MessageBoxRequest& r) {
        if (r.text == LimitRefusalMessage())
            ++refusals;
        return r.buttons == MsgButtons::OkCancel ? IDOK : IDYES;
    });
    if (std::getenv("BV_FUZZ_STATS")) {
        keepCounts = true;
        std::atexit(printCounts);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int count = data[0] % (MaxCommands + 1);
    const std::size_t script = 1 + CommandBytes * static_cast<std::size_t>(count);
    if (size < script)
        return 0;
    std::vector<Command> commands;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = data + 1 + CommandBytes * static_cast<std::size_t>(i);
        commands.push_back({p[0], int32At(p + 1), int32At(p + 5), int32At(p + 9)});
    }
    LayoutFileData doc;
    try {
        doc = DecodeLayoutFile(data + script, size - script);
    } catch (const StreamError&) {
        return 0;
    }
    ResetCommonState();
    ResetAggState();
    ResetDocumentState();
    ResetBoardState();
    ResetDesignHooks();
    ResetDragState();
    LayoutHooks = LayoutFileHooks{};
    LayoutHooks.GroupsOutsideBoard = [] { return GroupsOutsideBoard(); };
    {
        Editor ed;
        ApplyLayoutFile(std::move(doc));
        UndoDepth = 2;
        std::vector<Command> done;
        for (const Command& c : commands) {
            done.push_back(c);
            if (!prepare(ed, c))
                continue;
            const long refusedBefore = refusals;
            const std::vector<std::uint8_t> before = boardBytes();
            run(ed, c, done);
            // The end of the command's event.
            SettleCommand(ed.controller);
            if (!ElementsBeyondLimits(*ObjectList).empty())
                finding("a command left an element beyond the limits", done);
            const bool refused = refusals > refusedBefore;
            const bool changed = boardBytes() != before;
            if (refused && changed)
                finding("a refused command changed the board", done);
            if (keepCounts) {
                Counts& n = counts[c.What % Kinds];
                ++n.given;
                n.refused += refused ? 1 : 0;
                n.changed += changed ? 1 : 0;
            }
        }
        writeAndReadBack(true, done);
        writeAndReadBack(false, done);
    }
    ClearObjectList(PasteList);
    ClearObjectList(MacroObjects);
    ResetDocumentState();
    ResetBoardState();
    return 0;
}
