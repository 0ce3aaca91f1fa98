// The board view in the main window: a saved document with every element
// kind, opened like from the command line, is drawn where its elements lie;
// the zoom commands push the history and "previous zoom" walks it back.

#include "tests/app/shown_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "dialogs/new_board_dialog.h"
#include "app/main_window.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/stroketext.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "render/boardview.h"
#include "render/scrollboxex.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

class BoardViewWindowTest : public ShownFormTest {
protected:
    // One element of every kind a document stores, each on its own spot.
    static void BuildEveryKind()
    {
        TObjekt* pad = ObjectList->Add();
        pad->InitPad(FloatPoint(50000, -50000), LayerC1, 15000, 5000, FormRound);
        TObjekt* via = ObjectList->Add();
        via->InitPad(FloatPoint(100000, -50000), LayerC1, 15000, 5000, FormOctagon);
        via->Via = 1;
        TObjekt* smd = ObjectList->Add();
        smd->InitSmdPad(FloatPoint(150000, -50000), 30000, 16000, LayerC2);
        TObjekt* track = ObjectList->Add();
        track->InitTrack(6000, LayerC1);
        track->AddPoint(FloatPoint(20000, -100000));
        track->AddPoint(FloatPoint(120000, -100000));
        TObjekt* zone = ObjectList->Add();
        zone->InitZone(2000, LayerC2);
        for (auto [x, y] : {std::pair{150000, -90000}, {250000, -90000}, {250000, -140000}, {150000, -140000}})
            zone->AddPoint(FloatPoint(x, y));
        TObjekt* ring = ObjectList->Add();
        ring->InitCircle(FloatPoint(50000, -150000), 24000, 16000, LayerS1);
        TObjekt* text = ObjectList->Add();
        text->InitText(FloatPoint(200000, -190000), "H", 0, 30000, 2, 0, LayerS2, 0, 0);
        BuildTextStrokes(*text, false);
        TObjekt* outline = ObjectList->Add();
        outline->InitTrack(4000, LayerO);
        outline->AddPoint(FloatPoint(20000, -190000));
        outline->AddPoint(FloatPoint(120000, -190000));
    }

    QImage Shot() { return form_->ScrollBoxEx1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    ScopedMessageBoxHook answers_{IDNO};
};

TEST_F(BoardViewWindowTest, OpenedDocumentShowsEveryElementWhereItBelongs)
{
    BuildEveryKind();
    const std::string path = dir_.path().toStdString() + "/every.bvl6";
    ASSERT_TRUE(WriteDocument(path));
    ClearObjectList(*ObjectList);
    DocumentModified = 0;
    ASSERT_TRUE(form_->OpenDocument(path));
    ASSERT_EQ(ObjectList->Count(), 8);
    form_->SetZoom(0, 0, 0.001);
    // The spots are chosen for the elements; the grid would cross some.
    form_->Rastersichtbar1->setChecked(false);
    form_->RedrawBoard();
    runEvents(50);
    const QImage shot = Shot();
    ASSERT_GE(shot.width(), 300);
    ASSERT_GE(shot.height(), 220);
    struct Spot {
        int x, y;
        TColor colour;
        const char* what;
    } spots[] = {
        {50, 50, CurrentColorScheme[SlotBackground], "drill hole"},
        {50 + 11, 50, CurrentColorScheme[SlotC1], "pad ring"},
        {100 + 11, 50, CurrentColorScheme[SlotPlating], "via"},
        {150, 50, CurrentColorScheme[SlotC2], "SMD pad"},
        {70, 100, CurrentColorScheme[SlotC1], "track"},
        {200, 115, CurrentColorScheme[SlotC2], "zone"},
        {50 + 20, 150, CurrentColorScheme[SlotS1], "ring"},
        {50, 150, CurrentColorScheme[SlotBackground], "inside the ring"},
        {70, 190, CurrentColorScheme[SlotO], "outline"},
        {400, 150, CurrentColorScheme[SlotBackground], "empty board"},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(ToColor(shot.pixel(s.x, s.y)), s.colour) << s.what;
    // The text shows somewhere in its box in its layer's colour.
    int textPixels = 0;
    for (int y = 155; y < 195; ++y)
        for (int x = 195; x < 240; ++x)
            textPixels += ToColor(shot.pixel(x, y)) == CurrentColorScheme[SlotS2];
    EXPECT_GT(textPixels, 20);
}

// A document whose numbers lie at the edge of what a file may hold opens,
// paints at the smallest and the largest zoom on both drawing paths, far
// away and at the origin, and saves again unchanged.
TEST_F(BoardViewWindowTest, DocumentAtTheEdgeOfTheRangeOpensPaintsAndSaves)
{
    const float far = static_cast<float>(DocumentValueLimit);
    const auto limit = static_cast<std::int32_t>(DocumentValueLimit);
    TObjekt* track = ObjectList->Add();
    track->InitTrack(limit, LayerC1);
    track->AddPoint(FloatPoint(-far, -far));
    track->AddPoint(FloatPoint(far, far));
    track->Clearance = limit;
    TObjekt* arc = ObjectList->Add();
    arc->InitCircle(FloatPoint(far, -far), limit, 0, LayerS1);
    arc->StartAngle() = -limit;
    arc->StopAngle() = limit;
    TObjekt* zone = ObjectList->Add();
    zone->InitZone(limit, LayerC2);
    for (auto [x, y] : {std::pair{-far, far}, {far, far}, {0.0f, -far}})
        zone->AddPoint(FloatPoint(x, y));
    TObjekt* text = ObjectList->Add();
    text->InitText(FloatPoint(0, 0), "H", 0, 30000, 2, 0, LayerS2, 0, 0);
    BuildTextStrokes(*text, false);
    text->Strokes[0]->Points[0] = FloatPoint(-far, far);
    const std::string path = dir_.path().toStdString() + "/far.bvl6";
    ASSERT_TRUE(WriteDocument(path));
    // The elements as the file holds them (the board record keeps the view).
    auto elements = [&] {
        const LayoutFileData doc = DecodeLayoutFile(readFileBytes(path));
        BinaryWriter out;
        WriteObjectList(out, doc.Boards.at(0).Objects);
        return out.take();
    };
    const std::vector<std::uint8_t> saved = elements();
    ClearObjectList(*ObjectList);
    DocumentModified = 0;
    ASSERT_TRUE(form_->OpenDocument(path));
    ASSERT_EQ(ObjectList->Count(), 4);
    for (const std::uint8_t antialias : {0, 1}) {
        Antialias = antialias;
        for (const double zoom : {MinZoom, MaxZoom})
            for (const double at : {-far, 0.0f, far}) {
                form_->SetZoom(at, at, zoom);
                runEvents(20);
                EXPECT_FALSE(Shot().isNull());
            }
    }
    ASSERT_TRUE(WriteDocument(path));
    EXPECT_EQ(elements(), saved);
}

// A start with a document: the window is shown, then its panels take their
// stored sizes. The document is drawn once, by the first paint after that and
// over the whole view, not also before at a size about to change (on a big
// board each such pass costs a noticeable part of the start).
TEST_F(BoardViewWindowTest, DocumentGivenAtTheStartIsDrawnOnceAtTheFinalSize)
{
    BuildEveryKind();
    const std::string path = dir_.path().toStdString() + "/start.bvl6";
    ASSERT_TRUE(WriteDocument(path));
    form_.reset();
    ResetCommonState();
    DocumentFileName.clear();
    form_ = std::make_unique<TForm1>();
    form_->CommandLine = {path};
    // The passes drawn with the document's elements: the view's size then
    // and the region drawn.
    std::vector<std::pair<QSize, QRect>> passes;
    const auto paint = form_->View.Calls.Paint;
    form_->View.Calls.Paint = [&](const QRegion& region) {
        if (!PaintingSuspended && ObjectList && ObjectList->Count() > 0)
            passes.emplace_back(form_->View.Surface.size(), region.boundingRect());
        paint(region);
    };
    form_->resize(1000, 700);
    form_->show();
    // Until the board is drawn (a loaded machine may take a while), then a
    // little longer for any pass that would follow.
    for (int waited = 0; waited < 5000 && (form_->View.DrawingHeld() || passes.empty()); waited += 50)
        runEvents(50);
    runEvents(300);
    ASSERT_EQ(ObjectList->Count(), 8);
    ASSERT_EQ(passes.size(), 1u);
    const QRect view(0, 0, form_->View.ClientWidth(), form_->View.ClientHeight());
    EXPECT_EQ(passes[0].first, view.size());
    EXPECT_TRUE(passes[0].second.contains(view));
    int padPixels = 0;
    const QImage shot = Shot();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            padPixels += ToColor(shot.pixel(x, y)) == CurrentColorScheme[SlotC1];
    EXPECT_GT(padPixels, 0);
}

TEST_F(BoardViewWindowTest, ZoomCommandsAndPreviousZoom)
{
    form_->SetZoom(0, 0, 0.001);
    ZoomHistory->clear();
    form_->Zoomalles1->trigger();
    const double boardZoom = Zoom;
    EXPECT_NE(boardZoom, 0.001);
    // The item is disabled on an empty board; the command itself only grows the history.
    form_->ZoomalleObjekte1Click();
    EXPECT_DOUBLE_EQ(Zoom, boardZoom);
    EXPECT_EQ(ZoomHistory->size(), 2u);
    form_->Zoomvorher2->trigger();
    EXPECT_DOUBLE_EQ(Zoom, boardZoom);
    form_->Zoomvorher1->trigger();
    EXPECT_DOUBLE_EQ(Zoom, 0.001);
    EXPECT_TRUE(ZoomHistory->empty());
}

}  // namespace

// The File commands run the document commands with the window's dialogs:
// "save as" writes where the dialog says, "new" empties the board, "open"
// reads the file back and the caption follows the document.
TEST_F(BoardViewWindowTest, FileCommandsSaveNewAndOpen)
{
    BuildEveryKind();
    const std::string path = dir_.path().toStdString() + "/saved.bvl6";
    int saveDialogs = 0, openDialogs = 0;
    LayoutHooks.SaveFileDialog = [&](const std::string&, const std::string&) -> std::optional<std::string> {
        ++saveDialogs;
        return path;
    };
    LayoutHooks.OpenFileDialog = [&](const std::string&) -> std::optional<std::string> {
        ++openDialogs;
        return path;
    };
    DocumentModified = 1;

    form_->findChild<QAction*>("Speichernals1")->trigger();
    EXPECT_EQ(saveDialogs, 1);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_TRUE(form_->windowTitle().contains("saved.bvl6"));

    // The new-board dialog cancelled: the standard board.
    EXPECT_TRUE(TriggerAndAnswer<TNeuDlg>(form_->findChild<QAction*>("Neu1"), [](TNeuDlg& d) { d.reject(); }));
    EXPECT_EQ(ObjectList->Count(), 0);
    EXPECT_FALSE(form_->windowTitle().contains("saved.bvl6"));

    form_->findChild<QAction*>("ffnen1")->trigger();
    EXPECT_EQ(openDialogs, 1);
    EXPECT_EQ(ObjectList->Count(), 8);
    EXPECT_TRUE(form_->windowTitle().contains("saved.bvl6"));

    // A cancelled dialog changes nothing.
    LayoutHooks.OpenFileDialog = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    form_->findChild<QAction*>("ffnen1")->trigger();
    EXPECT_EQ(ObjectList->Count(), 8);
}
