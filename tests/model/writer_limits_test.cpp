// The document and macro writers refuse what their readers would refuse:
// nothing is written, the old file keeps its bytes, the marks of the
// document stay, and the elements that keep the file from being written
// become the selection of their board (made current) with a message. What
// the save does to the document first is decided without changing it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "tests/model/docfile_fixture.h"
#include "tests/support/element_lists.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class WriterLimits : public DocumentFileTest {
protected:
    void SetUp() override
    {
        DocumentFileTest::SetUp();
        ResetBoardState();
        ResetDesignHooks();
        LanguageState = 1;
    }
    void TearDown() override
    {
        ResetDesignHooks();
        ResetBoardState();
        DocumentFileTest::TearDown();
    }

    // Two boards of two pads each, written once; the second board current.
    void twoBoardsSaved(const std::string& file)
    {
        AddBoard("Board 1", 1000000, 1000000);
        AddRoundPad(*ObjectList, 100000, -100000);
        AddRoundPad(*ObjectList, 200000, -100000);
        AddBoard("Board 2", 1000000, 1000000);
        AddRoundPad(*ObjectList, 300000, -300000);
        AddRoundPad(*ObjectList, 400000, -300000);
        ASSERT_TRUE(WriteDocument(file));
        old_ = readFileBytes(file);
    }
    Bytes old_;
};

// A far value put into a board behind the commands' back, on the current
// board or on another one, in a normal save and in the autosave copy: the
// file keeps its bytes and the changed mark stays. A normal save makes the
// board with the far elements current and exactly those the selection; the
// autosave copy, which may come in the middle of the user's work, leaves
// the current board and its selection alone.
TEST_F(WriterLimits, FarElementStopsEverySave)
{
    struct Case {
        const char* what;
        int board;           // where the far value goes
        bool autosave;
        std::function<void(TObjectList&)> spoil;
        std::vector<int> selection;  // expected, on that board
    };
    const float far = 1.02e8f;  // 10.2 m
    const Case cases[] = {
        {"pad beyond 10 m on the current board", 1, false,
         [&](TObjectList& l) { l[1]->Pos.X = far; }, {1}},
        {"pad beyond 10 m on the other board", 0, false,
         [&](TObjectList& l) { l[0]->Pos.Y = -far; }, {0}},
        {"the other board in the autosave copy", 0, true,
         [&](TObjectList& l) { l[1]->Pos.X = -far; }, {1}},
        {"track vertex grouped with a pad on the board", 1, false,
         [&](TObjectList& l) {
             TObjekt* t = l.Add();
             t->InitTrack(2000, LayerC1);
             t->AddPoint({300000, -300000});
             t->AddPoint({far, -300000});
             t->Groups = {7};
             l[0]->Groups = {7};
         },
         {2}},
        {"a stroke of a text", 0, false,
         [&](TObjectList& l) {
             TObjekt* t = l.Add();
             t->InitText({100000, -200000}, "A", 0, 20000, 1, 1, LayerS1, 0, 0);
             TObjekt* s = t->Strokes.Add();
             s->InitTrack(1500, LayerS1);
             s->AddPoint({100000, -200000});
             s->AddPoint({100000, far});
         },
         {2}},
        {"a size that is not a number", 1, true,
         [&](TObjectList& l) { l[0]->Size.X = std::numeric_limits<float>::quiet_NaN(); }, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDocumentState();
        ResetBoardState();
        const std::string file = path("doc.bvl6");
        twoBoardsSaved(file);
        TObjectList& list = *Boards[static_cast<std::size_t>(c.board)]->Objects;
        c.spoil(list);
        // Something selected elsewhere, to be given up for the far elements.
        (*ObjectList)[0]->Selected = 1;
        for (const std::uint8_t modified : {0, 1}) {
            DocumentModified = modified;
            DocumentSaved = 0;
            AutoSaving = c.autosave ? 1 : 0;
            ScopedMessageBoxHook boxes(IDOK);
            EXPECT_FALSE(WriteDocument(file));
            AutoSaving = 0;
            ASSERT_EQ(boxes.requests().size(), 1u);
            const std::string& text = boxes.requests()[0].text;
            EXPECT_NE(text.find(c.board == 0 ? "\"Board 1\"" : "\"Board 2\""), std::string::npos) << text;
            EXPECT_NE(text.find("10 m"), std::string::npos) << text;
            EXPECT_EQ(readFileBytes(file), old_);
            EXPECT_EQ(DocumentModified, modified);
            EXPECT_EQ(DocumentSaved, 0);
            const int shown = c.autosave ? 1 : c.board;
            EXPECT_EQ(ActiveBoard, shown);
            EXPECT_EQ(BoardTabIndex, shown);
            EXPECT_EQ(SelectedPositions(*ObjectList), c.autosave ? std::vector<int>{0} : c.selection);
        }
    }
}

// Up to the limit itself a document is written and opens again.
TEST_F(WriterLimits, ValuesAtTheLimitAreWritten)
{
    AddBoard("Board 1", 1000000, 1000000);
    const float limit = static_cast<float>(DocumentValueLimit);
    AddRoundPad(*ObjectList, limit - 18000, 18000 - limit);  // its outline touches the limit
    TObjekt* t = ObjectList->Add();
    t->InitTrack(2000, LayerC1);
    t->AddPoint({-limit, 0});
    t->AddPoint({0, limit});
    ScopedMessageBoxHook boxes(IDOK);
    ASSERT_TRUE(WriteDocument(path("edge.bvl6")));
    EXPECT_TRUE(boxes.requests().empty());
    const LayoutFileData doc = DecodeLayoutFile(readFileBytes(path("edge.bvl6")));
    ASSERT_EQ(doc.Boards.size(), 1u);
    EXPECT_EQ(doc.Boards[0].Objects.Count(), 2);
}

// A board whose own size or origin lies beyond the limits: nothing to
// select, the message names the board.
TEST_F(WriterLimits, BoardOriginBeyondTheLimitsStopsTheSave)
{
    twoBoardsSaved(path("doc.bvl6"));
    Boards[0]->OriginX = 200000000;
    DocumentModified = 1;
    ScopedMessageBoxHook boxes(IDOK);
    EXPECT_FALSE(WriteDocument(path("doc.bvl6")));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text,
              "The document can not be saved: the size or the origin of the board \"Board 1\" lies beyond 10 m, "
              "more than a document can hold.");
    EXPECT_EQ(readFileBytes(path("doc.bvl6")), old_);
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(DocumentModified, 1);
}

// The save prompt's Yes with a save that is refused keeps the document.
TEST_F(WriterLimits, RefusedSaveAtThePromptKeepsTheDocument)
{
    twoBoardsSaved(path("doc.bvl6"));
    (*Boards[0]->Objects)[0]->Pos.X = 1.5e8f;
    DocumentFileName = path("doc.bvl6");
    DocumentModified = 1;
    ScopedMessageBoxHook yes(IDYES);
    EXPECT_FALSE(AskSaveAndCloseDocument());
    ASSERT_EQ(yes.requests().size(), 2u);  // the prompt, then the refusal
    EXPECT_EQ(Boards.size(), 2u);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(DocumentSaved, 0);
    EXPECT_EQ(readFileBytes(path("doc.bvl6")), old_);
}

// The refusals word for word in every language, for a save and for the
// autosave copy.
TEST_F(WriterLimits, RefusalMessagesInEveryLanguage)
{
    struct Case {
        int language;
        bool autosave;
        const char* text;
    };
    const Case cases[] = {
        {0, false,
         "Das Dokument kann nicht gespeichert werden: Auf der Platine \"Board 1\" liegen Elemente mehr als 10 m von "
         "der linken oberen Ecke der Platine entfernt, weiter als ein Dokument fassen kann.\n\nSie sind jetzt "
         "markiert: L\xC3\xB6schen Sie sie oder holen Sie sie n\xC3\xA4her heran und speichern Sie dann erneut."},
        {1, false,
         "The document can not be saved: on the board \"Board 1\" elements lie more than 10 m from the board's upper "
         "left corner, farther than a document can hold.\n\nThey are selected now: delete them or move them closer, "
         "then save again."},
        {2, false,
         "Le document ne peut pas \xC3\xAAtre enregistr\xC3\xA9 : sur la carte \"Board 1\", des \xC3\xA9l\xC3\xA9ments "
         "se trouvent \xC3\xA0 plus de 10 m du coin sup\xC3\xA9rieur gauche de la carte, plus loin qu\xE2\x80\x99un "
         "document ne peut contenir.\n\nIls sont s\xC3\xA9lectionn\xC3\xA9s : supprimez-les ou rapprochez-les, puis "
         "enregistrez \xC3\xA0 nouveau."},
        {0, true,
         "Die automatische Sicherungskopie kann nicht geschrieben werden: Auf der Platine \"Board 1\" liegen "
         "Elemente mehr als 10 m von der linken oberen Ecke der Platine entfernt, weiter als ein Dokument fassen "
         "kann.\n\nBeim Speichern des Dokuments werden sie markiert."},
        {1, true,
         "The autosave copy can not be written: on the board \"Board 1\" elements lie more than 10 m from the "
         "board's upper left corner, farther than a document can hold.\n\nSaving the document selects them."},
        {2, true,
         "La copie de sauvegarde automatique ne peut pas \xC3\xAAtre \xC3\xA9" "crite : sur la carte \"Board 1\", "
         "des \xC3\xA9l\xC3\xA9ments se trouvent \xC3\xA0 plus de 10 m du coin sup\xC3\xA9rieur gauche de la carte, "
         "plus loin qu\xE2\x80\x99un document ne peut contenir.\n\nL\xE2\x80\x99" "enregistrement du document les "
         "s\xC3\xA9lectionne."},
    };
    twoBoardsSaved(path("doc.bvl6"));
    (*Boards[0]->Objects)[1]->Pos.X = 1.5e8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LanguageState = static_cast<std::uint8_t>(c.language);
        AutoSaving = c.autosave ? 1 : 0;
        ScopedMessageBoxHook boxes(IDOK);
        EXPECT_FALSE(WriteDocument(path("doc.bvl6")));
        AutoSaving = 0;
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, c.text);
        EXPECT_EQ(boxes.requests()[0].caption, "Brenvale");
        EXPECT_EQ(boxes.requests()[0].icon, MsgIcon::Warning);
    }
    struct MacroCase {
        int language;
        const char* text;
    };
    const MacroCase macroCases[] = {
        {0, "Das Makro \"m.lmk\" kann nicht gespeichert werden: Elemente liegen mehr als 10 m von seinem Bezugspunkt "
            "entfernt, weiter als ein Makro fassen kann. Sie sind jetzt markiert."},
        {1, "The macro \"m.lmk\" can not be saved: elements lie more than 10 m from its reference point, farther "
            "than a macro can hold. They are selected now."},
        {2, "La macro \"m.lmk\" ne peut pas \xC3\xAAtre sauvegard\xC3\xA9" "e : des \xC3\xA9l\xC3\xA9ments se "
            "trouvent \xC3\xA0 plus de 10 m de son point de r\xC3\xA9" "f\xC3\xA9rence, plus loin qu\xE2\x80\x99une "
            "macro ne peut contenir. Ils sont maintenant s\xC3\xA9lectionn\xC3\xA9s."},
    };
    TObjectList macro;
    AddRoundPad(macro, -5.0e7f, 0);
    AddRoundPad(macro, 5.5e7f, 0);
    for (const MacroCase& c : macroCases) {
        LanguageState = static_cast<std::uint8_t>(c.language);
        ScopedMessageBoxHook boxes(IDOK);
        EXPECT_FALSE(WriteMacroFile(path("m.lmk"), "", macro, ""));
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, c.text);
    }
}

// Elements more than 10 m apart, each within the limits of the document: the
// macro stores them relative to its reference point, so it is refused, the
// old macro file keeps its bytes and the far element becomes the selection.
TEST_F(WriterLimits, MacroOfElementsMoreThanTenMetresApartIsRefused)
{
    AddBoard("Board 1", 1000000, 1000000);
    TObjekt* left = AddRoundPad(*ObjectList, -5.10e7f, -100000);
    TObjekt* right = AddRoundPad(*ObjectList, 5.19e7f, -100000);
    TObjekt* near = AddRoundPad(*ObjectList, 100000, -100000);
    ASSERT_TRUE(WriteDocument(path("doc.bvl6")));  // the document itself is fine

    const std::string macro = path("wide.lmk");
    writeBytes(macro, {1, 2, 3});
    struct Case {
        const char* what;
        std::vector<TObjekt*> chosen;  // empty: the whole board
        bool written;
    };
    const Case cases[] = {
        {"the whole board", {}, false},
        {"the two far pads", {left, right}, false},
        {"one far pad and the near one", {left, near}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (TObjekt* e : *ObjectList)
            e->Selected = 0;
        for (TObjekt* e : c.chosen)
            e->Selected = 1;
        SelectedOnly = c.chosen.empty() ? 0 : 1;
        MacroModified = 1;
        ScopedMessageBoxHook boxes(IDOK);
        const bool written = WriteMacroFile(macro, "", *ObjectList, "");
        SelectedOnly = 0;
        EXPECT_EQ(written, c.written);
        if (!c.written) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_NE(boxes.requests()[0].text.find("10 m"), std::string::npos);
            EXPECT_EQ(readFileBytes(macro), (Bytes{1, 2, 3}));
            EXPECT_EQ(MacroModified, 1);
            // The reference point is the left pad: the right one is too far.
            EXPECT_EQ(SelectedPositions(*ObjectList), std::vector<int>{1});
            continue;
        }
        EXPECT_TRUE(boxes.requests().empty());
        const MacroFileData m = DecodeMacroFile(readFileBytes(macro));
        EXPECT_EQ(m.Objects.Count(), 2);
        EXPECT_EQ(MacroModified, 0);
    }
}

// The last check of both writers: bytes the reader would not take back, by
// their size or their content, are not written, and the cause says why.
TEST_F(WriterLimits, BytesThatDoNotReadBackAreNotWritten)
{
    struct Case {
        const char* what;
        std::size_t size;
        std::uint64_t limit;
        void (*decode)(const Bytes&);
        const char* cause;  // "" when they read back
    };
    const Case cases[] = {
        {"read back", 100, 1u << 20, [](const Bytes&) {}, ""},
        {"larger than the reader reads", (1u << 20) + 1, 1u << 20, [](const Bytes&) {},
         "It would be larger than 1 MB, more than Brenvale opens."},
        {"refused by the reader", 100, 1u << 20, [](const Bytes&) { throw StreamError("damaged"); },
         "Brenvale could not open it again as it would be written; the old file stays as it is."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadBackFailure(Bytes(c.size), c.limit, c.decode), c.cause);
    }
}

// What a save does to the document before it writes it (the units outside
// the board deleted, the list repaired, the ids compacted) is decided
// without changing the document: a save that is refused or fails leaves
// every byte of every board as it was, the same elements included, and a
// save that is written leaves the document exactly as the file holds it.
class SavePreparation : public WriterLimits {
protected:
    void SetUp() override
    {
        WriterLimits::SetUp();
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

    // The current board with something for every step of the preparation
    // but the repairs: a lone pad off the board (372.6 mm from the left edge
    // of 160 mm) with a pad connected to it and an autorouted track to both,
    // a marked element, group and component ids with gaps, and a text whose
    // strokes are selected unlike the text. With repairs, also a track of
    // one point, a via on the silkscreen and a circle whose inner radius
    // exceeds the outer one.
    void everyPreparation(bool repairs)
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
        AddRoundPad(l, 900000, -300000)->Mark = 3;
        AddRoundPad(l, 900000, -400000)->ComponentId = 6;
        TObjekt* text = l.Add();
        text->InitText({200000, -800000}, "AB", 0, 20000, 1, 1, LayerS1, 0, 0);
        for (const float x : {200000.0f, 220000.0f}) {
            TObjekt* s = text->Strokes.Add();
            s->InitTrack(1500, LayerS1);
            s->AddPoint({x, -800000});
            s->AddPoint({x, -780000});
        }
        text->Strokes[1]->Selected = 1;
        if (!repairs)
            return;
        TObjekt* stub = l.Add();
        stub->InitTrack(3000, LayerC1);
        stub->AddPoint({400000, -400000});
        TObjekt* via = AddRoundPad(l, 500000, -300000);
        via->Layer = LayerS1;
        via->Via = 1;
        via->ComponentId = 6;
        l.Add()->InitCircle({700000, -300000}, 20000, 30000, LayerS1);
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
// nothing changes, and the message says why; with elements to repair (the
// board written from a copy) and without (written from the board itself).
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
        for (const bool repairs : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(repairs ? "with repairs" : "without repairs");
            ObjectList->Clear();
            outside_.clear();
            std::filesystem::remove_all(path("doc.bvl6"));
            everyPreparation(repairs);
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
}

// A written save leaves the document as the file holds it, byte for byte:
// a normal save with every step of the preparation, without repairs, or
// where only ids change, and the autosave copy, which only compacts the
// ids. The elements that stay are the very ones the board held.
TEST_F(SavePreparation, WrittenSaveLeavesTheDocumentAsWritten)
{
    struct Case {
        const char* what;
        std::function<void()> build;
        bool autosave;
        int kept;  // elements of the current board after the save
    };
    const Case cases[] = {
        {"every step", [this] { everyPreparation(true); }, false, 7},
        {"every step but the repairs", [this] { everyPreparation(false); }, false, 5},
        {"the autosave copy", [this] { everyPreparation(true); }, true, 9},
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
