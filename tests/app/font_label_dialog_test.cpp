// Font labels (kind 3) arrive in documents by paste, element-text import
// and macros; their own dialog opens from a double click on the board and
// from the Properties command with the label selected alone. The test
// double-clicks and answers the dialog with the mouse and the keyboard.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/support/user_events.h"
#include "app/main_window.h"
#include "dialogs/text_dialogs.h"
#include "edit/boardcontroller.h"
#include "model/common.h"
#include "model/document.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "ui/float_spin_edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class FontLabelDialogTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        if (HasFatalFailure())
            return;
        form_->SetZoom(0, 0, 0.001);  // one pixel per 0.1 mm from the board's top-left corner
        label_ = ObjectList->Add();
        label_->Init();
        label_->Kind = KindLabel;
        label_->Layer = LayerS1;
        label_->Text = "OLD";
        label_->FontHeight() = -20000;  // 2 mm
        label_->Pos = FloatPoint(100000, -100000);  // pixel (100, 100)
        label_->Size = FloatPoint(160000, -120000);
        form_->RedrawBoard();
        runEvents(20);
    }

    // Runs start (which opens the dialog modally) and answers the dialog.
    bool Answer(const std::function<void()>& start, const std::function<void(TTXT_Dlg&)>& answer)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TTXT_Dlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            shown = true;
            answer(*dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        start();
        runEvents(10);
        return shown;
    }

    TObjekt* label_ = nullptr;
    ScopedMessageBoxHook noBoxes_{IDOK};
};

TEST_F(FontLabelDialogTest, DoubleClickEditsTheLabelWithOneUndoStep)
{
    const std::size_t undo = UndoList->size();
    const auto doubleClick = [this] { UserDoubleClick(form_->PaintBox1, {110, 108}); };

    // OK writes text, height and quarter turn; the box turns with the text.
    ASSERT_TRUE(Answer(doubleClick, [](TTXT_Dlg& dlg) {
        EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("OLD"));
        EXPECT_FLOAT_EQ(dlg.SE_Hoehe->GetValue(), 2.0f);
        EXPECT_TRUE(dlg.RB_0->isChecked());
        UserKey(dlg.Edit1, Qt::Key_A, {}, Qt::ControlModifier);
        UserType(QStringLiteral("NEW1"), dlg.Edit1);
        UserClick(dlg.RB_90, dlg.RB_90->rect().center());
        UserClick(dlg.Button1, dlg.Button1->rect().center());
    }));
    EXPECT_EQ(label_->Text, "NEW1");
    EXPECT_EQ(label_->Angle(), 90);
    EXPECT_EQ(label_->FontHeight(), -20000);
    EXPECT_EQ(UndoList->size(), undo + 1);
    EXPECT_EQ(DocumentModified, 1);
    // Turned a quarter counter-clockwise the letters run upwards from the
    // first corner, the cell lies to the right of them.
    EXPECT_FLOAT_EQ(label_->Pos.X, 100000);
    EXPECT_GT(label_->Size.Y - label_->Pos.Y, 40000) << "the four letters upwards";
    EXPECT_GT(label_->Size.X - label_->Pos.X, 15000) << "a 2 mm cell to the right";
    EXPECT_LT(label_->Size.X - label_->Pos.X, 30000);
}

TEST_F(FontLabelDialogTest, PropertiesCommandOpensTheDialogForALabelSelectedAlone)
{
    QAction* properties = form_->findChild<QAction*>(QStringLiteral("Eigenschaften1"));
    ASSERT_NE(properties, nullptr);
    UserClick(form_->PaintBox1, {110, 108});
    ASSERT_EQ(label_->Selected, 1);
    const std::size_t undo = UndoList->size();
    // Cancel changes nothing.
    ASSERT_TRUE(Answer([&] { properties->trigger(); }, [](TTXT_Dlg& dlg) {
        EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("OLD"));
        UserKey(dlg.Edit1, Qt::Key_X, QStringLiteral("X"));
        UserClick(dlg.Button2, dlg.Button2->rect().center());
    }));
    EXPECT_EQ(label_->Text, "OLD");
    EXPECT_EQ(UndoList->size(), undo);
    ASSERT_TRUE(Answer([&] { properties->trigger(); }, [](TTXT_Dlg& dlg) {
        EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("OLD"));
        dlg.SE_Hoehe->SetValue(3.5f);
        UserClick(dlg.Button1, dlg.Button1->rect().center());
    }));
    EXPECT_EQ(label_->FontHeight(), -35000);

    // With a pad selected too, the command shows the properties panel.
    TObjekt* pad = ObjectList->Add();
    pad->InitPad(FloatPoint(300000, -300000), LayerC1, 15000, 5000, FormRound);
    pad->Selected = 1;
    EXPECT_FALSE(Answer([&] { properties->trigger(); }, [](TTXT_Dlg&) {}));
    EXPECT_TRUE(form_->P_Eigenschaften->isVisible());
    EXPECT_EQ(label_->FontHeight(), -35000);
}

}  // namespace
