// What a save does to the document before it writes it (the units outside
// the board deleted, the list repaired, the ids compacted) is decided
// without changing the document: a save that is refused or fails leaves
// every byte of every board as it was, the same elements included, and a
// save that is written leaves the document exactly as the file holds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "tests/model/docfile_fixture.h"
#include "tests/support/element_lists.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SavePreparation : public DocumentFileTest {
protected:
    void SetUp() override
    {
        DocumentFileTest::SetUp();
        ResetBoardState();
        ResetDesignHooks();
        LanguageState = 1;
        // The units outside the board are the ones the test names.
        LayoutHooks.GroupsOutsideBoard = [this] {
            std::vector<std::uint8_t> flags(static_cast<std::size_t>(ObjectList->Count()));
            bool any = false;
            for (int i = 0; i < ObjectList->Count(); ++i)
                if (outside_.count((*ObjectList)[i])) {
                    flags[static_cast<std::size_t>(i)] = 1;
                    any = true;
                }
            return any ? flags : std::vector<std::uint8_t>{};
        };
        // Board 2 holds ids a compaction would change: the save writes it as
        // it is.
        AddBoard("Board 2", 1000000, 1000000);
        AddRoundPad(*ObjectList, 100000, -100000)->Groups = {12};
        AddBoard("Board 1", 1600000, 1000000);
    }
    void TearDown() override
    {
        ResetDesignHooks();
        ResetBoardState();
        DocumentFileTest::TearDown();
    }

    // The current board with something for every step of the preparation:
    // a lone pad off the board (372.6 mm from the left edge of 160 mm) with a
    // pad connected to it and an autorouted track to both, a track of one
    // point, a via on the silkscreen, a circle whose inner radius exceeds
    // the outer one, a marked element, group and component ids with gaps,
    // and a text whose strokes are selected unlike the text.
    void everyPreparation()
    {
        TObjectList& l = *ObjectList;
        TObjekt* lone = AddRoundPad(l, 3726000, -500000);
        outside_.insert(lone);
        TObjekt* partner = AddRoundPad(l, 300000, -500000);
        partner->Connections = {lone};
        lone->Connections = {partner};
        TObjekt* routed = l.Add();
        routed->InitTrack(3000, LayerC1);
        routed->AddPoint({300000, -500000});
        routed->AddPoint({3726000, -500000});
        routed->Autorouted = 1;
        routed->SetRoutePads(lone, partner);
        routed->Groups = {4};
        partner->Groups = {4, 9};
        TObjekt* stub = l.Add();
        stub->InitTrack(3000, LayerC1);
        stub->AddPoint({400000, -400000});
        TObjekt* via = AddRoundPad(l, 500000, -300000);
        via->Layer = LayerS1;
        via->Via = 1;
        via->ComponentId = 6;
        TObjekt* ring = l.Add();
        ring->InitCircle({700000, -300000}, 20000, 30000, LayerS1);
        ring->ComponentId = 6;
        AddRoundPad(l, 900000, -300000)->Mark = 3;
        TObjekt* text = l.Add();
        text->InitText({200000, -800000}, "AB", 0, 20000, 1, 1, LayerS1, 0, 0);
        for (const float x : {200000.0f, 220000.0f}) {
            TObjekt* s = text->Strokes.Add();
            s->InitTrack(1500, LayerS1);
            s->AddPoint({x, -800000});
            s->AddPoint({x, -780000});
        }
        text->Strokes[1]->Selected = 1;
    }
    // A track from the board to 10.3 m: it meets the board, so the save
    // keeps it, and keeps the document from being written.
    TObjekt* farTrack()
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(3000, LayerC1);
        t->AddPoint({800000, -500000});
        t->AddPoint({1.03e8f, -500000});
        return t;
    }

    // The document as it is: every board's name, record and elements as a
    // file stores them (selection and marks included), every element and
    // stroke by identity with its scratch flag of copies, the undo and redo
    // lists and the marks of the document.
    struct Snapshot {
        Bytes document;
        std::vector<const TObjekt*> elements;
        std::vector<std::uint8_t> copied;
        std::vector<std::size_t> undo, redo;
        std::uint8_t modified = 0, saved = 0;
        bool operator==(const Snapshot&) const = default;
    };
    static Bytes documentBytes()
    {
        std::vector<LayoutBoardRef> refs;
        for (std::size_t i = 0; i < Boards.size(); ++i)
            refs.push_back({BoardTabs[i], Boards[i].get(), Boards[i]->Objects.get()});
        return EncodeLayoutFile(refs, ActiveBoard, ProjectInfo);
    }
    static Snapshot now()
    {
        Snapshot s{documentBytes(), {}, {}, {}, {}, DocumentModified, DocumentSaved};
        for (std::size_t i = 0; i < Boards.size(); ++i) {
            for (const TObjekt* e : *Boards[i]->Objects) {
                s.elements.push_back(e);
                s.copied.push_back(e->Copied);
                for (const TObjekt* stroke : e->Strokes) {
                    s.elements.push_back(stroke);
                    s.copied.push_back(stroke->Copied);
                }
            }
            s.undo.push_back(UndoLists[i]->size());
            s.redo.push_back(RedoLists[i]->size());
        }
        return s;
    }

    std::set<const TObjekt*> outside_;
};

// Refused by an element beyond 10 m (in a save by the user, where that
// element is the selection already, and in the autosave copy), by bytes
// that would not read back, or failed where the file cannot be created:
// nothing changes, and the message says why.
TEST_F(SavePreparation, RefusedOrFailedSaveLeavesEveryByte)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool autosave;
        const char* target;
        const char* message;  // how it begins
    };
    const Case cases[] = {
        {"an element beyond 10 m, saved by the user", [this] { farTrack()->Selected = 1; }, false, "doc.bvl6",
         "The document can not be saved: on the board \"Board 1\""},
        {"an element beyond 10 m, in the autosave copy", [this] { farTrack(); }, true, "doc.bvl6.bak",
         "The autosave copy can not be written: on the board \"Board 1\""},
        {"a pad without its points, which the reader refuses",
         [] { AddRoundPad(*ObjectList, 600000, -600000)->Points.clear(); }, false, "doc.bvl6",
         "The file \""},
        {"a folder where the file goes", [this] { std::filesystem::create_directory(path("doc.bvl6")); }, false,
         "doc.bvl6", "The file \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectList->Clear();
        outside_.clear();
        std::filesystem::remove_all(path("doc.bvl6"));
        everyPreparation();
        c.spoil();
        PushUndo();
        DocumentModified = 1;
        DocumentSaved = 0;
        const Snapshot before = now();
        AutoSaving = c.autosave ? 1 : 0;
        ScopedMessageBoxHook boxes(IDOK);
        EXPECT_FALSE(WriteDocument(path(c.target)));
        AutoSaving = 0;
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text.rfind(c.message, 0), 0u) << boxes.requests()[0].text;
        EXPECT_TRUE(now() == before);
        EXPECT_FALSE(std::filesystem::is_regular_file(path(c.target)));
        // Asked not to tell, it says nothing and changes nothing either.
        ScopedMessageBoxHook quiet(IDOK);
        EXPECT_FALSE(WriteDocument(path(c.target), false));
        EXPECT_TRUE(quiet.requests().empty());
        EXPECT_TRUE(now() == before);
    }
}

// A written save leaves the document as the file holds it, byte for byte:
// a normal save with every step of the preparation, one where only ids
// change, and the autosave copy, which only compacts the ids. The elements
// that stay are the very ones the board held.
TEST_F(SavePreparation, WrittenSaveLeavesTheDocumentAsWritten)
{
    struct Case {
        const char* what;
        std::function<void()> build;
        bool autosave;
        int kept;  // elements of the current board after the save
    };
    const Case cases[] = {
        {"every step", [this] { everyPreparation(); }, false, 6},
        {"the autosave copy", [this] { everyPreparation(); }, true, 8},
        {"only ids",
         [] {
             AddRoundPad(*ObjectList, 300000, -300000)->Groups = {5, 8};
             AddRoundPad(*ObjectList, 400000, -300000)->ComponentId = 3;
         },
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectList->Clear();
        outside_.clear();
        c.build();
        std::set<const TObjekt*> held(ObjectList->begin(), ObjectList->end());
        AutoSaving = c.autosave ? 1 : 0;
        ScopedMessageBoxHook boxes(IDOK);
        ASSERT_TRUE(WriteDocument(path("doc.bvl6")));
        AutoSaving = 0;
        EXPECT_TRUE(boxes.requests().empty());
        EXPECT_EQ(readFileBytes(path("doc.bvl6")), documentBytes());
        EXPECT_EQ(ObjectList->Count(), c.kept);
        for (const TObjekt* e : *ObjectList)
            EXPECT_EQ(held.count(e), 1u);
        // The ids are compact now, on Board 2 as before.
        for (const TObjekt* e : *ObjectList)
            for (const std::int32_t g : e->Groups)
                EXPECT_LE(g, 2);
        EXPECT_EQ((*Boards[0]->Objects)[0]->Groups, std::vector<std::int32_t>{12});
    }
}

} // namespace
