// Node editing in the running window: a drag on an edge midpoint of the
// selected track inserts a vertex, and a right click on a vertex opens the
// node menu with the items that apply, whose commands act on that vertex.

#include "tests/app/shown_form_fixture.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace {

class NodeMenuTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        form_->SetZoom(0, 0, 0.001);  // one pixel per 0.1 mm
        Grid = 10000;
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* box = form_->PaintBox1;
        QMouseEvent e(type, QPointF(at), QPointF(box->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
    void Press(QPoint p, Qt::MouseButton b)
    {
        Mouse(QEvent::MouseButtonPress, p, b, b);
        Mouse(QEvent::MouseMove, p, Qt::NoButton, b);
    }
    void Release(QPoint p, Qt::MouseButton b) { Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }

    ScopedMessageBoxHook answers_{IDOK};
};

TEST_F(NodeMenuTest, DragInsertsAVertexAndTheNodeMenuSplitsTheTrack)
{
    TObjekt* t = ObjectList->Add();
    t->InitTrack(2000, LayerC1);
    t->Points = {{20000, -50000}, {100000, -50000}, {100000, -150000}};
    form_->RedrawBoard();
    runEvents(20);
    Press({40, 50}, Qt::LeftButton);
    Release({40, 50}, Qt::LeftButton);
    ASSERT_EQ(t->Selected, 1);

    Press({60, 50}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {60, 80}, Qt::NoButton, Qt::LeftButton);
    Release({60, 80}, Qt::LeftButton);
    ASSERT_EQ(t->Points.size(), 4u);
    EXPECT_EQ(t->Points[1], FloatPoint(60000, -80000));

    QMenu* menu = form_->findChild<QMenu*>(QStringLiteral("KnotenPopup"));
    ASSERT_NE(menu, nullptr);
    Mouse(QEvent::MouseButtonPress, {60, 80}, Qt::RightButton, Qt::RightButton);
    Release({60, 80}, Qt::RightButton);
    runEvents(20);
    EXPECT_TRUE(menu->isVisible());
    const auto item = [this](const char* name) { return form_->findChild<QAction*>(QLatin1String(name)); };
    EXPECT_TRUE(item("Knotenentfernen1")->isEnabled());
    EXPECT_TRUE(item("Trennen1")->isEnabled());
    EXPECT_FALSE(item("Verbinden1")->isEnabled());
    menu->close();
    item("Trennen1")->trigger();
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_EQ(t->Points.size(), 2u);
    EXPECT_EQ((*ObjectList)[1]->Points.size(), 3u);

    // At the end of a track only the join applies.
    Mouse(QEvent::MouseButtonPress, {20, 50}, Qt::RightButton, Qt::RightButton);
    Release({20, 50}, Qt::RightButton);
    runEvents(20);
    EXPECT_FALSE(item("Trennen1")->isEnabled());
    EXPECT_TRUE(item("Verbinden1")->isEnabled());
    EXPECT_FALSE(item("Knotenentfernen1")->isEnabled());
    menu->close();
}

}  // namespace
