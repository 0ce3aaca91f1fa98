#pragma once
// A realistic generated board of about n elements for the scaling
// benchmarks and the checks that pin their results: cells of 8 x 8 mm, each
// with one component (two plated pads, two SMD pads, a silkscreen outline,
// name and value labels with pick-and-place data), tracks on the outer and
// inner copper layers (some autorouted between the component's pads), a
// zone of 40 points, a stroke text and a silkscreen circle grouped together,
// an outline segment, and on every other cell an old Windows-font label.
// Pads of neighbouring components are joined by rats-nest connections. The
// board grows with n, so the density stays the same; given areaOf, the board
// has the area of the one of areaOf elements instead, and the cells move
// closer together (a crowded board: four times the density at n = 4 areaOf);
// there one track of each cell runs 40 mm across the others.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "edit/boardcontroller.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/layoutfile.h"
#include "model/stroketext.h"
#include "render/boardview.h"
#include "render/myagg.h"

// Elements per cell on average (the old label is on every other cell).
inline constexpr double BigBoardCellElements = 18.5;

inline void BuildBigBoard(int n, int areaOf = 0)
{
    auto cellsOf = [](int elements) { return std::max(1, static_cast<int>(elements / BigBoardCellElements)); };
    auto columnsOf = [](int cells) { return static_cast<int>(std::ceil(std::sqrt(cells * 1.6))); };
    const int cells = cellsOf(n);
    const int columns = columnsOf(cells);
    const int areaCells = areaOf > 0 ? cellsOf(areaOf) : cells;
    const int areaColumns = columnsOf(areaCells);
    const int areaRows = (areaCells + areaColumns - 1) / areaColumns;
    const float areaPitch = 80000.0f;
    const int rows = (cells + columns - 1) / columns;
    const float pitch = areaOf > 0 ? areaPitch * std::min(float(areaColumns) / columns, float(areaRows) / rows)
                                   : areaPitch;
    const std::int32_t width = static_cast<std::int32_t>(areaColumns * areaPitch + 40000);
    const std::int32_t height = static_cast<std::int32_t>(areaRows * areaPitch + 40000);
    AddBoard("Big", width, height);
    BoardWidth = width;
    BoardHeight = height;
    Origin = TPoint{0, -height};
    CurrentBoardRecord()->LayerVisible.fill(1);
    InnerLayersEnabled = 1;
    TObjectList& list = *ObjectList;
    list.Reserve(cells * 19);
    TObjekt* previousPad = nullptr;
    std::int32_t group = 0;
    for (int c = 0; c < cells; ++c) {
        const float x = 40000 + (c % columns) * pitch, y = -40000 - (c / columns) * pitch;
        const auto component = static_cast<std::int16_t>(c + 1);
        // The component.
        TObjekt* pads[4];
        for (int k = 0; k < 2; ++k) {
            TObjekt* pad = list.Add();
            pad->InitPad({x + k * 25400.0f, y}, LayerC2, 8000, 4000, k ? FormRound : FormSquare);
            pad->Clearance = DefaultClearance;
            pad->ComponentId = component;
            pads[k] = pad;
        }
        for (int k = 0; k < 2; ++k) {
            TObjekt* smd = list.Add();
            smd->InitSmdPad({x + 5000.0f + k * 15000.0f, y - 20000.0f}, 12000, 6000, LayerC1);
            smd->Clearance = DefaultClearance;
            smd->ComponentId = component;
            pads[2 + k] = smd;
        }
        pads[0]->Connections.push_back(pads[2]);
        pads[2]->Connections.push_back(pads[0]);
        if (previousPad) {
            pads[1]->Connections.push_back(previousPad);
            previousPad->Connections.push_back(pads[1]);
        }
        previousPad = pads[3];
        TObjekt* outline = list.Add();
        outline->InitTrack(1500, LayerS1);
        outline->Points = {{x - 8000, y + 8000}, {x + 33000, y + 8000}, {x + 33000, y - 8000}, {x - 8000, y - 8000},
                           {x - 8000, y + 8000}};
        outline->ComponentId = component;
        for (int k = 0; k < 2; ++k) {
            TObjekt* label = list.Add();
            std::string name = k ? std::string("10k") : std::to_string(c + 1);
            if (k == 0)
                name.insert(name.begin(), 'R');
            label->InitText({x, y + 12000.0f + k * 9000.0f}, name, 0, 15000, 1, 1, LayerS1, 0, 0);
            label->LabelBits() = k ? 2 : 1;
            label->ComponentId = component;
            if (k == 0) {
                TObjektRare& place = label->EnsureRare();
                place.Package = "0805";
                place.Comment = "generated";
                place.PlaceRotation = (c % 4) * 90.0;
                place.PlaceData = 1;
            }
            BuildTextStrokes(*label, false);
        }
        // Tracks: between the component's pads (autorouted), and loose ones on
        // every copper layer.
        TObjekt* routed = list.Add();
        routed->InitTrack(2500, LayerC2);
        routed->Points = {pads[0]->Pos, {x + 12700, y - 6000}, pads[1]->Pos};
        routed->Autorouted = 1;
        routed->SetRoutePads(pads[0], pads[1]);
        routed->Clearance = DefaultClearance;
        static const std::uint8_t trackLayers[] = {LayerC1, LayerC2, LayerI1, LayerI2, LayerC1};
        for (int k = 0; k < 5; ++k) {
            TObjekt* t = list.Add();
            t->InitTrack(2000 + 500 * k, trackLayers[k]);
            const float ty = y - 30000.0f - 3500.0f * k;
            t->Points = {{x - 10000, ty}, {x + 20000, ty}, {x + 30000, ty - 2000}, {x + 60000, ty - 2000}};
            if (areaOf > 0 && k == 3) {
                // On the crowded board the inner track runs 40 mm on, as
                // buses and supply tracks do, to the right or to the left in
                // turn (so that they cross), staying on the board.
                const bool right = c % 2 ? x - 400000 < 0 : x + 460000 < width;
                const float dx = right ? 400000.0f : -400000.0f;
                const float dy = ty - 460000 > -height ? -400000.0f : 400000.0f;
                t->Points.back() = {x + 60000 + dx, ty - 2000 + dy};
            }
            t->Clearance = DefaultClearance;
        }
        // A zone with many points.
        TObjekt* zone = list.Add();
        zone->InitZone(1000, c % 2 ? LayerC2 : LayerI1);
        for (int k = 0; k < 40; ++k) {
            const double a = k * 2 * M_PI / 40;
            zone->AddPoint({static_cast<float>(x + 50000 + 12000 * std::cos(a)),
                            static_cast<float>(y + 12000 * std::sin(a))});
        }
        zone->Clearance = DefaultClearance;
        // A stroke text and a circle, grouped.
        ++group;
        TObjekt* text = list.Add();
        text->InitText({x + 38000, y + 20000}, "NET" + std::to_string(c), (c % 4) * 90, 10000, 1, 1,
                       c % 3 ? LayerS1 : LayerS2, 0, 0);
        BuildTextStrokes(*text, false);
        text->AddGroupId(group);
        TObjekt* circle = list.Add();
        circle->InitCircle({x + 60000, y + 20000}, 5000, 4000, LayerS1);
        circle->AddGroupId(group);
        // An outline segment and, on every other cell, an old font label.
        TObjekt* edge = list.Add();
        edge->InitTrack(1000, LayerO);
        edge->Points = {{x - 35000, y + 38000}, {x + 45000, y + 38000}};
        if (c % 2 == 0) {
            TObjekt* label = list.Add();
            label->Kind = KindLabel;
            label->Pos = {x + 40000, y - 5000};
            label->Text = "L" + std::to_string(c);
            label->FontHeight() = -13;
            label->Layer = LayerS2;
            label->Clearance = DefaultClearance;
        }
        // Plated via on the inner track.
        TObjekt* via = list.Add();
        via->InitPad({x - 10000, y - 37000}, LayerC1, 6000, 3000, FormRound);
        via->Via = 1;
        via->Clearance = DefaultClearance;
    }
}

// A program state of its own with the big board as the only document, undo
// kept 20 steps deep, nothing modified.
inline void StartBigBoard(int n, int areaOf = 0)
{
    ResetCommonState();
    ResetAggState();
    ResetDocumentState();
    BuildBigBoard(n, areaOf);
    UndoDepth = 20;
    DocumentModified = 0;
}

// The editing engine on a view that paints nothing (what is measured is the
// command, not the painting of the board), with the view hooks of the
// program's window: changed elements and component marks invalidate their
// area.
struct BigBoardEditor {
    TBoardView view;
    TBoardController controller{view};
    BigBoardEditor()
    {
        ActiveBoardView = &view;
        view.Calls.Sleep = [](int) {};
        view.Calls.Paint = [](const QRegion&) {};
        view.SetClientSize(800, 600, 820, 620);
        Zoom = 0.001;
        view.SizePaintBox();
        controller.AttachToView();
        ViewHooks.InvalidateObjectArea = [this](const TObjekt& e) { view.InvalidateBoardRect(e.GetExtent(), 5); };
        ViewHooks.InvalidateComponentMarkArea = [this](std::int16_t id) {
            if (id != 0)
                view.InvalidateBoardRect(ComponentMarkRect(id), 2);
        };
    }
    ~BigBoardEditor()
    {
        ViewHooks = DocumentViewHooks{};
        ActiveBoardView = nullptr;
    }
    BigBoardEditor(const BigBoardEditor&) = delete;
    BigBoardEditor& operator=(const BigBoardEditor&) = delete;
};

// The big board of n elements as the program saves it, written once into
// folder by a child process, so that the calling process never holds the
// board (its rounds, or the children it starts for them, find the file
// made). Empty when it could not be written.
inline std::string BigBoardDocument(const std::filesystem::path& folder, int n)
{
    static std::map<int, std::string> files;
    if (auto it = files.find(n); it != files.end())
        return it->second;
    const std::string path = (folder / ("board-" + std::to_string(n) + ".bvl6")).string();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        StartBigBoard(n);
        AutoSaving = 1;
        ::_exit(WriteDocument(path) ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    files[n] = path;
    return path;
}
