// The seeds of the document and macro fuzz targets are small documents and
// macros as this program writes them: every kind of element, components with
// their labels, connections, several boards, values near the limits. The
// test holds them to the writers' bytes of today, so that a change of what
// the writers write shows; BV_WRITE_FUZZ_SEEDS=1 writes them afresh into
// fuzz/corpus/. The seeds of the edit-and-read-back target are the same
// documents behind a few commands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/stroketext.h"
#include "platform/binstream.h"
#include "tests/model/docfile_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// <source>/fuzz/corpus/<target>, from <source>/tests/data.
fs::path corpus(const char* target)
{
    return fs::path(BV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus" / target;
}

TObjekt* pad(TObjectList& l, float x, float y, std::uint8_t layer = LayerC1)
{
    TObjekt* e = l.Add();
    e->InitPad({x, y}, layer, 16000, 8000, FormRound);
    e->Clearance = DefaultClearance;
    return e;
}

TObjekt* track(TObjectList& l, std::vector<TFloatPoint> points, std::uint8_t layer = LayerC1)
{
    TObjekt* e = l.Add();
    e->InitTrack(2500, layer);
    e->Points = std::move(points);
    e->Clearance = DefaultClearance;
    return e;
}

TObjekt* text(TObjectList& l, TFloatPoint at, const std::string& s, std::uint8_t layer = LayerS1)
{
    TObjekt* e = l.Add();
    e->InitText(at, s, 0, 15000, 1, 1, layer, 0, 0);
    BuildTextStrokes(*e, false);
    return e;
}

// A resistor as a component: two pads joined by a rats-nest line, an
// outline, name and value labels with pick-and-place data.
void resistor(TObjectList& l, float x, float y, std::int16_t id)
{
    TObjekt* a = pad(l, x, y);
    TObjekt* b = pad(l, x + 25400, y);
    a->Connections.push_back(b);
    b->Connections.push_back(a);
    track(l, {{x - 6000, y + 6000}, {x + 31400, y + 6000}, {x + 31400, y - 6000}, {x - 6000, y - 6000}}, LayerS1);
    TObjekt* name = text(l, {x, y + 12000}, "R" + std::to_string(id));
    name->LabelBits() = 1;
    TObjektRare& place = name->EnsureRare();
    place.Package = "0207";
    place.PlaceRotation = 90;
    place.PlaceData = 1;
    TObjekt* value = text(l, {x, y - 20000}, "10k");
    value->LabelBits() = 2;
    for (int i = l.Count() - 5; i < l.Count(); ++i)
        l[i]->ComponentId = id;
}

// Every other kind: SMD pads, an autorouted track between them, a hatched
// zone with a cut-out, a circle and an arc grouped with a text, an outline.
void everyKind(TObjectList& l)
{
    resistor(l, 100000, -100000, 1);
    TObjekt* s1 = l.Add();
    s1->InitSmdPad({200000, -100000}, 12000, 6000, LayerC1);
    TObjekt* s2 = l.Add();
    s2->InitSmdPad({260000, -100000}, 12000, 6000, LayerC1);
    TObjekt* routed = track(l, {s1->Pos, {230000, -120000}, s2->Pos});
    routed->Autorouted = 1;
    routed->SetRoutePads(s1, s2);
    TObjekt* zone = l.Add();
    zone->InitZone(1000, LayerC2);
    zone->Points = {{50000, -200000}, {300000, -200000}, {300000, -300000}, {50000, -300000}};
    zone->Clearance = DefaultClearance;
    TObjekt* cut = l.Add();
    cut->InitZone(1000, LayerC2);
    cut->Points = {{100000, -220000}, {150000, -220000}, {150000, -260000}};
    cut->Cutout = 1;
    TObjekt* circle = l.Add();
    circle->InitCircle({400000, -100000}, 20000, 18000, LayerS1);
    TObjekt* arc = l.Add();
    arc->InitCircle({400000, -200000}, 20000, 18000, LayerC1);
    arc->StopAngle() = 90000;
    TObjekt* label = text(l, {380000, -250000}, "GND", LayerS2);
    for (TObjekt* e : {circle, arc, label})
        e->AddGroupId(1);
    track(l, {{0, 0}, {500000, 0}, {500000, -400000}, {0, -400000}, {0, 0}}, LayerO);
    TObjekt* via = pad(l, 330000, -150000);
    via->Via = 1;
}

struct Seed {
    const char* target;
    const char* name;
    Bytes bytes;
};

class FuzzSeeds : public DocumentFileTest {
protected:
    void SetUp() override
    {
        DocumentFileTest::SetUp();
        ResetBoardState();
        ResetDesignHooks();
    }
    void TearDown() override
    {
        ResetBoardState();
        DocumentFileTest::TearDown();
    }

    Bytes document(const std::function<void()>& build)
    {
        ResetDocumentState();
        ResetBoardState();
        ProjectInfo = TProjectInfo{};
        build();
        EXPECT_TRUE(WriteDocument(path("seed.bvl6")));
        return readFileBytes(path("seed.bvl6"));
    }
    Bytes macro(const std::function<void(TObjectList&)>& build, const char* line1, const char* line2)
    {
        TObjectList l;
        build(l);
        EXPECT_TRUE(WriteMacroFile(path("seed.lmk"), line1, l, line2));
        return readFileBytes(path("seed.lmk"));
    }
};

// A command of the edit-and-read-back target: what it does (modulo 7) and on
// which selection (divided by 7), then three parameters.
void command(Bytes& script, int what, int selection, std::int32_t a, std::int32_t b, std::int32_t c)
{
    script.push_back(static_cast<std::uint8_t>(what + 7 * selection));
    for (const std::int32_t v : {a, b, c})
        for (int k = 0; k < 4; ++k)
            script.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
}

Bytes behind(Bytes script, int commands, const Bytes& doc)
{
    script.insert(script.begin(), static_cast<std::uint8_t>(commands));
    script.insert(script.end(), doc.begin(), doc.end());
    return script;
}

TEST_F(FuzzSeeds, AreWhatTheWritersWriteToday)
{
    const float near = static_cast<float>(DocumentValueLimit) - 20000;  // a pad's outline stays inside
    const Bytes empty = document([] { AddBoard("Board 1", 1600000, 1000000); });
    const Bytes kinds = document([] {
        AddBoard("Board 1", 600000, 500000);
        everyKind(*ObjectList);
    });
    const Bytes project = document([] {
        AddBoard("Main", 600000, 500000);
        resistor(*ObjectList, 100000, -100000, 1);
        resistor(*ObjectList, 100000, -200000, 2);
        AddBoard("Panel", 1000000, 800000);
        everyKind(*ObjectList);
        ProjectInfo = {"Amplifier", "A. Author", "Works", "first line\r\nsecond line"};
    });
    const Bytes edge = document([&] {
        AddBoard("Board 1", 1600000, 1000000);
        pad(*ObjectList, near, -100000);
        track(*ObjectList, {{100000, -100000}, {-near, -near}});
        text(*ObjectList, {100000, near - 100000}, "far");
    });
    std::vector<Seed> seeds = {
        {"fuzz_layoutfile", "empty_board", empty},
        {"fuzz_layoutfile", "every_kind", kinds},
        {"fuzz_layoutfile", "two_boards_and_project", project},
        {"fuzz_layoutfile", "near_the_limits", edge},
        {"fuzz_macrofile", "resistor_component",
         macro([](TObjectList& l) { resistor(l, 100000, -100000, 1); }, "R 0207", "10 mm pitch")},
        {"fuzz_macrofile", "every_kind", macro(everyKind, "", "")},
        {"fuzz_macrofile", "texts_only", macro([](TObjectList& l) { text(l, {12345, -6789}, "LOGO"); }, "", "")},
        {"fuzz_macrofile", "near_the_limits",
         macro([&](TObjectList& l) {
             pad(l, 0, 0);
             track(l, {{0, 0}, {near, -near}});
         },
               "", "")},
    };
    // The edit-and-read-back target: a selection tiled, turned and saved as
    // a macro that is dropped again; one pad moved by grid steps, tiled and
    // spread on a circle far apart; the whole board mirrored and moved; the
    // node menu on the vertices of a track that reaches near the limit
    // (every vertex onto a 5.2 m grid, which is refused, then onto a 7 mm
    // one, a vertex deleted, the track split and joined again).
    Bytes tiles, far, whole, nodes, shapes;
    command(tiles, 1, 0, 3 | 2 << 8, 2540, 2540);
    command(tiles, 3, 0, 900, 0, 0);
    command(tiles, 5, 1, 0, 300000, 200000);
    command(far, 0, 1, 1 | 31 << 2, 1000000, 0);
    command(far, 1, 1, 99, 99990, 0);
    command(far, 2, 0, 12 | 3600 << 8, 10000000, 0);
    command(whole, 4, 0, 1, 0, 0);
    command(whole, 0, 0, 2 | 20 << 2, 1000000, 0);
    command(whole, 3, 0, 450, 1, 0);
    command(nodes, 6, 0, 2 | 52000000 << 3, 0, 1);  // refused: the far vertex lands at 10.4 m
    command(nodes, 6, 0, 2 | 70000 << 3, 0, 1);
    command(nodes, 6, 0, 0, 1, 2);
    command(nodes, 6, 0, 3 | 12700 << 3, 1, 1);
    command(nodes, 6, 0, 4 | 12700 << 3, 1, 0);
    seeds.push_back({"fuzz_editreadback", "tiles_turn_macro", behind(tiles, 3, kinds)});
    command(shapes, 6, 0, 0, 0, 1);
    command(shapes, 6, 0, 3, 1, 1);
    command(shapes, 6, 0, 4 | 12700 << 3, 1, 2);
    command(shapes, 6, 0, 1 | 100000 << 3, 4 | 5000 << 8, 3 | 7000 << 8);
    command(shapes, 6, 0, 2 | 100000 << 3, 2, 0);
    seeds.push_back({"fuzz_editreadback", "node_menu_near_the_limits", behind(nodes, 5, edge)});
    seeds.push_back({"fuzz_editreadback", "node_menu_every_kind", behind(shapes, 5, kinds)});
    seeds.push_back({"fuzz_editreadback", "one_pad_far", behind(far, 3, project)});
    seeds.push_back({"fuzz_editreadback", "whole_board_near_the_limits", behind(whole, 3, edge)});

    const bool rewrite = std::getenv("BV_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& s : seeds) {
        const fs::path file = corpus(s.target) / s.name;
        SCOPED_TRACE(file.string());
        if (rewrite) {
            fs::create_directories(file.parent_path());
            writeBytes(file.string(), s.bytes);
        }
        ASSERT_TRUE(fs::exists(file)) << "BV_WRITE_FUZZ_SEEDS=1 writes the seeds";
        EXPECT_EQ(readFileBytes(file.string()), s.bytes) << "the writer changed: BV_WRITE_FUZZ_SEEDS=1 writes them afresh";
    }
}

} // namespace
