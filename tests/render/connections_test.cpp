// Rats-nest lines, their XOR feedback, the milling contours and the two
// list previews (macro preview and dialog preview box).

#include "tests/render/board_fixture.h"
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/isolation.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/connections.h"
#include "render/paint_isolation.h"
#include "render/myagg.h"
#include "render/previews.h"

namespace {

constexpr QRgb kBackground = 0xFF000000;

QRgb Rgb(TColor c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

class ConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWithOneBoard("Board 1", 1000000, 1000000);
        Zoom = 0.001;  // 10 pixels per millimetre
        savedPainter_ = PaintElement;
        image_ = QImage(100, 100, QImage::Format_RGB32);
        image_.fill(kBackground);
    }
    void TearDown() override
    {
        PaintElement = savedPainter_;
        AggTargetSize = nullptr;
        PreviewBox = nullptr;
        MacroPreview = MacroPreviewCalls{};
        IsolationContours.clear();
        IsolationNodes.clear();
        ResetDocumentState();
        ResetAggState();
        ResetCommonState();
    }

    // A pad at (x, -y) millimetres.
    TObjekt* AddPad(double xmm, double ymm, TObjectList& list)
    {
        TObjekt* e = list.Add();
        e->InitPad(FloatPoint(xmm * 10000, -ymm * 10000), LayerC1, 8000, 4000, 0);
        return e;
    }
    static void Connect(TObjekt* a, TObjekt* b)
    {
        a->Connections.push_back(b);
        b->Connections.push_back(a);
    }
    QRgb Pixel(const QImage& image, int x, int y) const { return image.pixel(x, y) | 0xFF000000; }

    std::function<void(TObjekt&, GdiCanvas&)> savedPainter_;
    QImage image_;
};

// The colour of a line by tool, drag preview and the selection of its ends.
TEST_F(ConnectionsTest, LineColourTable)
{
    TObjekt& a = *AddPad(2, 2, *ObjectList);
    TObjekt& b = *AddPad(8, 2, *ObjectList);
    const TColor normal = CurrentColorScheme[SlotConnections];
    CurrentHighlightColor = 0x123456;
    struct Case {
        std::uint8_t tool;
        std::uint8_t ghost;
        std::uint8_t aSelected, bSelected;
        TColor expected;
    };
    const Case cases[] = {
        {0, 0, 1, 1, normal},          // edit tool: selection does not matter
        {9, 0, 1, 1, 0xFF00FF},        // connection tool, both ends selected
        {9, 0, 1, 0, normal},          // only one end selected
        {11, 0, 1, 1, 0xFF00FF},       // autorouter
        {1, 0, 1, 1, normal},          // track tool: only the XOR feedback knows it
        {0, 1, 0, 0, 0x123456},        // drag preview
        {9, 1, 1, 1, 0xFF00FF},        // the last rule wins
    };
    for (const Case& c : cases) {
        Tool = c.tool;
        DragGhost = c.ghost;
        a.Selected = c.aSelected;
        b.Selected = c.bSelected;
        EXPECT_EQ(ConnectionLineColor(a, b), c.expected) << "tool " << int(c.tool) << " ghost " << int(c.ghost);
    }
}

// Both drawing paths draw the line between the centres, and none at all
// once one end is hidden (as while it is dragged); the photo view draws none.
TEST_F(ConnectionsTest, HiddenEndOrPhotoViewDrawsNoLine)
{
    TObjekt* a = AddPad(2, 5, *ObjectList);
    TObjekt* b = AddPad(8, 5, *ObjectList);
    Connect(a, b);
    AggTargetSize = [](std::uint8_t) { return QSize(100, 100); };
    const QRgb line = Rgb(CurrentColorScheme[SlotConnections]);
    struct Case {
        std::uint8_t antialias;
        std::uint8_t aShown, bShown;
        std::uint8_t photo;
        bool drawn;
    };
    const Case cases[] = {
        {0, 1, 1, 0, true}, {0, 1, 0, 0, false}, {0, 0, 1, 0, false}, {0, 1, 1, 1, false},
        {1, 1, 1, 0, true}, {1, 0, 1, 0, false}, {1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        Antialias = c.antialias;
        RealView = c.photo;
        a->Shown = c.aShown;
        b->Shown = c.bShown;
        QImage image = image_;
        GdiCanvas canvas(&image);
        SetBoardMapping(canvas);
        if (Antialias) {
            AggBeginFrame();
            FrameBitmap.fill(kBackground);
            DrawConnections(canvas, *ObjectList);
            image = FrameBitmap.copy();
            AggEndFrame();
        } else {
            DrawConnections(canvas, *ObjectList);
        }
        const QRgb mid = Pixel(image, 50, 50);
        if (c.drawn && !c.antialias)
            EXPECT_EQ(mid, line);
        else if (c.drawn)  // the smoothed line lies half on this row
            EXPECT_GT(qGray(mid), 60);
        else
            EXPECT_EQ(mid, kBackground) << "antialias " << int(c.antialias) << " shown " << int(c.aShown)
                                        << int(c.bShown) << " photo " << int(c.photo);
    }
}

// XOR feedback while a selection is dragged: the line between two selected
// pads is drawn once and green, the one to an unselected pad follows only
// the dragged end, and drawing everything again restores the picture.
TEST_F(ConnectionsTest, XorFeedbackDrawnTwiceRestoresThePicture)
{
    TObjekt* a = AddPad(2, 2, *ObjectList);
    TObjekt* b = AddPad(8, 2, *ObjectList);
    TObjekt* c = AddPad(2, 8, *ObjectList);
    Connect(a, b);
    Connect(a, c);
    a->Selected = b->Selected = 1;
    Antialias = 0;
    // Some picture underneath.
    for (int y = 0; y < image_.height(); ++y)
        for (int x = 0; x < image_.width(); ++x)
            image_.setPixel(x, y, qRgb(x * 2, y * 2, 90));
    const QImage original = image_.copy();

    GdiCanvas canvas(&image_);
    SetBoardMapping(canvas);
    canvas.pen.mode = PenMode::NotXor;
    auto drawSelection = [&] {
        for (TObjekt* e : *ObjectList)
            if (e->Selected)
                DrawObjectConnections(canvas, *e, 10000, 0);
    };
    drawSelection();
    // Between the two selected pads, both shifted by 1 mm: NotXor of green.
    const QRgb under = original.pixel(60, 20);
    const QRgb expected = qRgb(255 - (qRed(under) ^ 0), 255 - (qGreen(under) ^ 255), 255 - (qBlue(under) ^ 0));
    EXPECT_EQ(Pixel(image_, 60, 20), expected);
    EXPECT_NE(image_, original);
    drawSelection();
    EXPECT_EQ(image_, original);
}

// The milling contours are stroked white, with the tool width unless drawn
// as hairlines.
TEST_F(ConnectionsTest, MillingContoursInToolWidthOrHairline)
{
    std::vector<TPoint> corners = {{20000, -20000}, {80000, -20000}, {80000, -80000}, {20000, -80000}};
    TTracedContour contour;
    for (TPoint p : corners) {
        IsolationNodes.push_back(NewOutlineNode(p));
        contour.push_back(IsolationNodes.back().get());
    }
    IsolationContours.push_back(contour);
    IsolationContours.push_back({});  // empty entries are skipped
    IsolationWidth = 8000;            // 8 pixels
    AggTargetSize = [](std::uint8_t) { return QSize(100, 100); };
    Antialias = 1;
    for (std::uint8_t hairline : {0, 1}) {
        OutlineHairline = hairline;
        AggBeginFrame();
        FrameBitmap.fill(kBackground);
        DrawMillingContours(IsolationContours);
        EXPECT_GT(qGray(Pixel(FrameBitmap, 50, 20)), 100);
        EXPECT_EQ(Pixel(FrameBitmap, 50, 23) == 0xFFFFFFFFu, hairline == 0) << "hairline " << int(hairline);
        EXPECT_EQ(Pixel(FrameBitmap, 50, 50), kBackground);
        AggEndFrame();
    }
}

// The macro preview shows pads through-plated and in the ordinary colours,
// and leaves the elements, the views and the zoom as they were.
TEST_F(ConnectionsTest, MacroPreviewLeavesViaFlagsAndViewsUntouched)
{
    TObjectList macro;
    TObjekt* pad = AddPad(2, 2, macro);
    TObjekt* via = AddPad(5, 2, macro);
    via->Via = 1;
    TObjekt* silk = AddPad(8, 2, macro);
    silk->Layer = LayerS1;
    MacroThroughPlated = 1;
    RealView = 1;
    SolderMaskView = 1;
    std::vector<std::string> calls;
    MacroPreview.OrdinaryColors = [&] { calls.push_back("ordinary"); };
    MacroPreview.PhotoColors = [&] { calls.push_back("photo"); };
    std::vector<std::string> drawn;
    PaintElement = [&](TObjekt& e, GdiCanvas&) {
        drawn.push_back(std::to_string(int(e.Via)) + (RealView || SolderMaskView ? " photo" : "") +
                        (Zoom == 0.002 ? "" : " zoom?"));
    };
    GdiCanvas canvas(&image_);
    Antialias = 0;
    DrawTarget = DrawTargetMacro;
    RenderMacroPreview(canvas, macro, 0.002);
    DrawTarget = DrawTargetBoard;

    EXPECT_EQ(calls, (std::vector<std::string>{"ordinary", "photo"}));
    ASSERT_FALSE(drawn.empty());
    for (const std::string& d : drawn)
        EXPECT_EQ(d.find(' '), std::string::npos) << d;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "1"), 2);  // the two copper pads as vias
    EXPECT_EQ(pad->Via, 0);
    EXPECT_EQ(via->Via, 1);
    EXPECT_EQ(silk->Via, 0);
    for (TObjekt* e : macro)
        EXPECT_EQ(e->WasVia, 0);
    EXPECT_EQ(RealView, 1);
    EXPECT_EQ(SolderMaskView, 1);
    EXPECT_DOUBLE_EQ(Zoom, 0.001);
}

// The dialog preview fits the list into the box; an empty list or one
// without height leaves the box as it was.
TEST_F(ConnectionsTest, PreviewListFitsOrDrawsNothing)
{
    QImage box(110, 60, QImage::Format_RGB32);
    box.fill(0xFF336699);
    const QImage untouched = box.copy();
    PreviewBox = &box;
    Antialias = 0;
    Zoom = 0.003;
    std::vector<double> zooms;
    std::vector<int> targets;
    PaintElement = [&](TObjekt&, GdiCanvas&) {
        zooms.push_back(Zoom);
        targets.push_back(DrawTarget);
    };

    TObjectList empty;
    DrawPreviewList(empty);
    EXPECT_EQ(box, untouched);

    // A text without characters has no strokes and so no size.
    TObjectList flat;
    flat.Add()->InitText(FloatPoint(10000, -10000), "", 0, 20000, 1, 1, LayerS1, 0, 0);
    DrawPreviewList(flat);
    EXPECT_EQ(box, untouched);
    EXPECT_TRUE(zooms.empty());

    TObjectList list;
    TObjekt* diagonal = list.Add();
    diagonal->InitTrack(0, LayerC1);
    diagonal->AddPoint(FloatPoint(0, 0));
    diagonal->AddPoint(FloatPoint(100000, -50000));
    DrawPreviewList(list);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_NEAR(zooms[0], 0.001, 0.00001);  // min(100 / 100000, 50 / 50000), about
    EXPECT_EQ(targets[0], DrawTargetPreview);
    EXPECT_EQ(DrawTarget, DrawTargetBoard);
    EXPECT_DOUBLE_EQ(Zoom, 0.003);
    EXPECT_EQ(box.pixel(1, 1), Rgb(CurrentColorScheme[SlotBackground]));
}

}  // namespace
