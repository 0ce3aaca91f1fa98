// The text tool: a text from the dialog follows the cursor until a click
// places it, with running numbers; cancelling drops only the pending text.

#include "tests/edit/controller_fixture.h"

#include <QWidget>

#include <memory>
#include <optional>

#include "edit/limitguard.h"
#include "edit/placetools.h"
#include "app/tool_parameter_bar.h"
#include "model/elementstream.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

namespace {

class TextToolTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        parent_ = std::make_unique<QWidget>();
        bar_ = new TToolParameterBar(parent_.get());
        InstallPlacementTools(controller_, bar_);
        CurrentClearance = 3000;
        Grid = 1000;
        values_.Text = "R";
        values_.Height = 20000;
        values_.StartNumber = 7;
        values_.AddNumber = true;
        controller_.Hooks.NewStrokeText = [this]() -> std::optional<StrokeTextValues> {
            ++asked_;
            if (answers_ <= 0)
                return std::nullopt;
            --answers_;
            return values_;
        };
    }
    void TearDown() override
    {
        parent_.reset();
        ControllerFixture::TearDown();
    }
    // The shown texts of the board in list order.
    std::vector<std::string> PlacedTexts() const
    {
        std::vector<std::string> out;
        for (TObjekt* e : *ObjectList)
            if (e->Kind == KindText && e->Shown)
                out.push_back(e->Text);
        return out;
    }
    void PlaceAt(TPoint p)
    {
        controller_.MouseMove(ssCtrl, p.X, p.Y);
        Click(p, ssCtrl);
    }

    std::unique_ptr<QWidget> parent_;
    TToolParameterBar* bar_ = nullptr;
    StrokeTextValues values_;
    int answers_ = 1;
    int asked_ = 0;
};

TEST_F(TextToolTest, NumberedTextsCountUpWithoutAskingAgain)
{
    ActiveLayer = LayerS1;
    controller_.SetTool(ToolText);
    ASSERT_EQ(Tool, ToolText);
    PlaceAt(Px(20000, -20000));
    PlaceAt(Px(40000, -20000));
    PlaceAt(Px(60000, -20000));
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(PlacedTexts(), (std::vector<std::string>{"R7", "R8", "R9"}));
    // R10 waits hidden for its place; leaving the tool removes it and its undo
    // entry, and the three placed texts stay with theirs.
    const std::size_t undos = UndoList->size();
    controller_.ReturnToEditTool();
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(UndoList->size(), undos - 1);
    EXPECT_EQ(Tool, ToolEdit);
    const TObjekt& first = *(*ObjectList)[0];
    EXPECT_EQ(first.Layer, LayerS1);
    EXPECT_EQ(first.Clearance, 3000);
    EXPECT_FALSE(first.Strokes.Empty());
    // Placed with its anchor where it was last drawn.
    EXPECT_EQ(first.Pos, (TFloatPoint{20000, -20000}));
}

// A text is a gesture until its click places it; placed where its strokes
// would reach beyond the limits (a text longer than the board is wide), it
// goes again with its snapshot and the message, and the tool ends.
TEST_F(TextToolTest, ATextPlacedWhereItsStrokesLieBeyondIsTakenBack)
{
    BoardWidth = static_cast<std::int32_t>(DocumentValueLimit);
    values_.AddNumber = false;
    values_.Text = std::string(200, 'W');
    values_.Height = 2000000;  // 200 mm: some 40 m long
    AddPad(5000, -5000);
    const auto before = BoardBytes();
    ScopedMessageBoxHook boxes(IDOK);
    controller_.SetTool(ToolText);
    ASSERT_EQ(Tool, ToolText);
    EXPECT_TRUE(controller_.GestureUnderWay()) << "the text waits for its click";
    EXPECT_TRUE(SettleCommand(controller_));
    ASSERT_EQ(ObjectList->Count(), 2) << "not checked while it waits";
    PlaceAt(Px(DocumentValueLimit - 100000, -500000));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(BoardBytes(), before);
    EXPECT_TRUE(UndoList->empty());
    EXPECT_TRUE(ElementsBeyondLimits(*ObjectList).empty());
}

TEST_F(TextToolTest, WithoutNumbersTheDialogComesBackAfterEachText)
{
    values_.AddNumber = false;
    answers_ = 2;
    controller_.SetTool(ToolText);
    PlaceAt(Px(20000, -20000));
    PlaceAt(Px(30000, -20000));
    EXPECT_EQ(asked_, 3);
    // The third dialog was cancelled: back to the edit tool, nothing pending.
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(pressed_, ToolEdit);
    EXPECT_EQ(PlacedTexts(), (std::vector<std::string>{"R", "R"}));
    EXPECT_EQ(ObjectList->Count(), 2);
}

TEST_F(TextToolTest, CancelRemovesThePendingTextEvenWhenItIsNotLast)
{
    AddPad(5000, -5000);
    controller_.SetTool(ToolText);
    ASSERT_EQ(ObjectList->Count(), 2);
    TObjekt* pending = (*ObjectList)[1];
    // Something lands behind the pending text: it stays when the text goes.
    TObjekt* later = AddPad(9000, -9000);
    controller_.KeyDown(Qt::Key_Escape, 0);
    EXPECT_EQ(Tool, ToolEdit);
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_FALSE(ObjectList->Contains(pending));
    EXPECT_TRUE(ObjectList->Contains(later));
    EXPECT_TRUE(UndoList->empty());
}

// A text without characters of its own would be drawn as a lone full stop:
// the tool refuses it with a message in the interface language, keeps
// neither an element nor an undo entry, and gives the edit tool back. A
// running number alone is a text.
TEST_F(TextToolTest, TextWithoutCharactersIsRefusedWithAMessage)
{
    struct Case {
        const char* text;
        bool number;
        int language;
        const char* message;  // nullptr: the text is placed
        const char* caption;
    };
    const Case cases[] = {
        {"", false, 0, "Der Text konnte nicht generiert werden.", "Layout-Text"},
        {"   ", false, 1, "The text could not be generated.", "Layout-text"},
        {" \t ", false, 2, "Le texte ne peut pas \xC3\xAAtre g\xC3\xA9n\xC3\xA9r\xC3\xA9.", "Layout-text"},
        {"", true, 1, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << '"' << k.text << "\" number " << k.number << " language " << k.language);
        ObjectList->Clear();
        UndoList->clear();
        AddPad(5000, -5000);
        const std::size_t undos = UndoList->size();
        LanguageState = static_cast<std::uint8_t>(k.language);
        values_.Text = k.text;
        values_.AddNumber = k.number;
        answers_ = 1;
        pressed_ = -1;
        ScopedMessageBoxHook boxes(IDOK);
        controller_.SetTool(ToolText);
        if (!k.message) {
            EXPECT_TRUE(boxes.requests().empty());
            EXPECT_EQ(Tool, ToolText);
            PlaceAt(Px(20000, -20000));
            EXPECT_EQ(PlacedTexts(), (std::vector<std::string>{"7"}));
            controller_.ReturnToEditTool();
            continue;
        }
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, k.message);
        EXPECT_EQ(boxes.requests()[0].caption, k.caption);
        EXPECT_EQ(boxes.requests()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(Tool, ToolEdit);
        EXPECT_EQ(pressed_, ToolEdit);
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ((*ObjectList)[0]->Kind, KindPad);
        EXPECT_EQ(UndoList->size(), undos);
        // A click on the board afterwards places nothing.
        Click(Px(20000, -20000), 0);
        EXPECT_EQ(ObjectList->Count(), 1);
    }
}

TEST_F(TextToolTest, PlacedTextSavesAndReadsBackIdentically)
{
    values_.AddNumber = false;
    values_.Thickness = 2;
    values_.Style = 0;
    values_.MirrorH = 1;
    values_.Rotation = 90;
    controller_.SetTool(ToolText);
    PlaceAt(Px(30000, -30000));
    ASSERT_EQ(ObjectList->Count(), 1);
    const TObjekt& t = *(*ObjectList)[0];
    EXPECT_EQ(t.Rotation(), 90);
    EXPECT_EQ(t.Size, (TFloatPoint{20000, 2}));
    BinaryWriter out;
    WriteObjectList(out, *ObjectList);
    BinaryReader in(out.data());
    TObjectList back;
    ReadObjects(in, 6, back);
    ASSERT_EQ(back.Count(), 1);
    BinaryWriter again;
    WriteObjectList(again, back);
    EXPECT_EQ(again.data(), out.data());
}

}  // namespace
