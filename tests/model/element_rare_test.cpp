// The rarely used slots of an element (pick-and-place data of name labels,
// the design-rule check's work data) live in a record of their own: reading
// them never creates it, writing does, and copies, undo and the file carry
// the stored ones.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "model/element.h"
#include "model/elementstream.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/polygon32.h"

namespace {

class ElementRareTest : public BoardFixture {
protected:
    // A component-name label of component 1.
    static TObjekt* addNameLabel(TObjectList& list)
    {
        TObjekt* e = addText(list, "IC1");
        e->LabelBits() = 1;
        e->ComponentId = 1;
        return e;
    }

    // Every accessor of the record reads its default.
    static void expectDefaults(const TObjekt& e, const std::string& where)
    {
        EXPECT_EQ(e.PlaceOffset(), TFloatPoint{}) << where;
        EXPECT_EQ(e.PlaceCentre(), 0) << where;
        EXPECT_EQ(e.PlaceRotation(), 0.0) << where;
        EXPECT_EQ(e.Package(), "") << where;
        EXPECT_EQ(e.Comment(), "") << where;
        EXPECT_EQ(e.PlaceData(), 0) << where;
        EXPECT_TRUE(e.DrcList().empty()) << where;
        EXPECT_EQ(e.DrcOutline(), nullptr) << where;
    }

    static TObjectList saveAndLoad(const TObjectList& list)
    {
        BinaryWriter w;
        WriteObjectList(w, list);
        const std::vector<std::uint8_t> bytes = w.take();
        BinaryReader r(bytes);
        TObjectList back;
        ReadObjectsV6(r, back);
        EXPECT_TRUE(r.atEnd());
        return back;
    }
};

// One case per slot: how to write it, whether the element reads the written
// value, and whether the slot is part of the document (copied, undone, saved)
// or work data of the design-rule check (never carried over).
struct SlotCase {
    const char* name;
    std::function<void(TObjektRare&)> write;
    std::function<bool(const TObjekt&)> readsWritten;
    bool stored;
};

const std::shared_ptr<TPolygon32> kGrown = std::make_shared<TPolygon32>();
TObjekt* netMember()
{
    static TObjekt member;
    return &member;
}

const SlotCase kSlots[] = {
    {"PlaceOffset", [](TObjektRare& r) { r.PlaceOffset = {1.5f, -2.5f}; },
     [](const TObjekt& e) { return e.PlaceOffset() == TFloatPoint{1.5f, -2.5f}; }, true},
    {"PlaceCentre", [](TObjektRare& r) { r.PlaceCentre = 2; }, [](const TObjekt& e) { return e.PlaceCentre() == 2; },
     true},
    {"PlaceRotation", [](TObjektRare& r) { r.PlaceRotation = 90.0; },
     [](const TObjekt& e) { return e.PlaceRotation() == 90.0; }, true},
    {"Package", [](TObjektRare& r) { r.Package = "DIP8"; }, [](const TObjekt& e) { return e.Package() == "DIP8"; },
     true},
    {"Comment", [](TObjektRare& r) { r.Comment = "socket"; },
     [](const TObjekt& e) { return e.Comment() == "socket"; }, true},
    {"PlaceData", [](TObjektRare& r) { r.PlaceData = 1; }, [](const TObjekt& e) { return e.PlaceData() == 1; },
     true},
    {"DrcList", [](TObjektRare& r) { r.DrcList.assign(1, netMember()); },
     [](const TObjekt& e) { return e.DrcList() == std::vector<TObjekt*>{netMember()}; }, false},
    {"DrcOutline", [](TObjektRare& r) { r.DrcOutline = kGrown; },
     [](const TObjekt& e) { return e.DrcOutline() == kGrown; }, false},
};

TEST_F(ElementRareTest, ReadingTheSlotsOfElementsWithoutThemCreatesNothing)
{
    // Through non-const pointers, so that no const overload hides a write.
    TObjekt* pad = addPad(*ObjectList, 0, 0);
    TObjekt* track = addTrack(*ObjectList, {{0, 0}, {1000, 0}});
    TObjekt* label = addNameLabel(*ObjectList);
    for (TObjekt* e : {pad, track, label}) {
        expectDefaults(*e, "kind " + std::to_string(e->Kind));
        EXPECT_EQ(e->RareIfAny(), nullptr) << "kind " << int(e->Kind);
    }

    // Nor do the deep copy, undo, the file or the check's clean-up give the
    // elements a record they did not have.
    TObjectList copy;
    CopyObjectList(copy, *ObjectList);
    PushUndo();
    ObjectList->Clear();
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    TObjectList loaded = saveAndLoad(*ObjectList);
    for (TObjectList* list : {&copy, ObjectList, &loaded}) {
        ASSERT_EQ(list->Count(), 3);
        for (int i = 0; i < 2; ++i) {  // the name label's file block makes one
            EXPECT_EQ((*list)[i]->RareIfAny(), nullptr) << i;
            (*list)[i]->ClearDrcData();
            EXPECT_EQ((*list)[i]->RareIfAny(), nullptr) << i;
        }
    }
    EXPECT_EQ(copy[2]->RareIfAny(), nullptr);
    EXPECT_EQ((*ObjectList)[2]->RareIfAny(), nullptr);
}

TEST_F(ElementRareTest, EachSlotIsWrittenThroughTheRecordAndCarriedWhereItBelongs)
{
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        UndoList->clear();
        RedoList->clear();
        TObjekt* label = addNameLabel(*ObjectList);
        c.write(label->EnsureRare());
        ASSERT_NE(label->RareIfAny(), nullptr);
        EXPECT_TRUE(c.readsWritten(*label));

        TObjectList copy;
        CopyObjectList(copy, *ObjectList);
        EXPECT_EQ(c.readsWritten(*copy[0]), c.stored) << "deep copy";

        PushUndo();
        ObjectList->Clear();
        ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ(c.readsWritten(*(*ObjectList)[0]), c.stored) << "undo";

        TObjectList loaded = saveAndLoad(copy);
        ASSERT_EQ(loaded.Count(), 1);
        EXPECT_EQ(c.readsWritten(*loaded[0]), c.stored) << "save and load";

        // The check's clean-up drops a record that only held its own data and
        // keeps the document's slots.
        TObjectList own;
        TObjekt* e = addNameLabel(own);
        c.write(e->EnsureRare());
        e->ClearDrcData();
        EXPECT_EQ(e->RareIfAny() != nullptr, c.stored) << "after the check";
        EXPECT_EQ(c.readsWritten(*e), c.stored) << "after the check";

        // A new start drops the record with whatever it held.
        c.write(e->EnsureRare());
        e->Init();
        EXPECT_EQ(e->RareIfAny(), nullptr) << "Init";
        expectDefaults(*e, "Init");
    }
}

TEST_F(ElementRareTest, CheckCleanUpKeepsARecordWhosePlaceDataDifferOnlyInTheSignOfZero)
{
    TObjectList list;
    TObjekt* label = addNameLabel(list);
    label->EnsureRare().PlaceOffset = {-0.0f, 0.0f};  // a mirrored zero offset, saved as such
    label->EnsureRare().DrcList.assign(1, label);
    const std::vector<std::uint8_t> before = [&] {
        BinaryWriter w;
        WriteObjectList(w, list);
        return w.take();
    }();
    label->ClearDrcData();
    ASSERT_NE(label->RareIfAny(), nullptr);
    EXPECT_TRUE(label->DrcList().empty());
    BinaryWriter w;
    WriteObjectList(w, list);
    EXPECT_EQ(w.take(), before);
}

}  // namespace
