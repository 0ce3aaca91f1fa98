// The board as an enhanced metafile: a well-formed file whose mapping is the
// view's (zoom and scroll offset), recorded with the plain painters and
// without the selection, both given back afterwards; and, where LibreOffice
// is installed, the picture it draws from the file against our own plain
// drawing of the same view.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cam/bitmap_export.h"
#include "cam/metafile_export.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "model/textformat.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/groundplane.h"
#include "render/myagg.h"
#include "tests/cam/export_fixture.h"
#include "tests/cam/gerber_fixture.h"
#include "tests/support/emf_walker.h"
#include "tests/support/qt_app.h"

using namespace gerber_test;

namespace {

constexpr std::uint32_t kSetViewportExt = 11, kSetViewportOrg = 12, kCreateBrush = 39, kCreatePen = 38;

class MetafileExportTest : public ExportTestBase {
protected:
    void SetUp() override
    {
        ExportTestBase::SetUp();
        Zoom = 0.001;
    }
    TObjekt* Pad(float x, float y)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad(FloatPoint(x, y), LayerC1, 60000, 20000, FormRound);
        return e;
    }
    TObjekt* Track()
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(20000, LayerC2);
        e->Points = {FloatPoint(100000, -100000), FloatPoint(1200000, -700000)};
        return e;
    }
};

std::set<std::uint32_t> ObjectColours(const QByteArray& data, const std::vector<EmfRecord>& records)
{
    std::set<std::uint32_t> out;
    for (const EmfRecord& r : EmfRecordsOf(records, kCreateBrush))
        out.insert(EmfLe32(data, r.Offset + 16));
    for (const EmfRecord& r : EmfRecordsOf(records, kCreatePen))
        out.insert(EmfLe32(data, r.Offset + 24));
    return out;
}

TEST_F(MetafileExportTest, RecordsTheViewsMappingWithItsScrollOffset)
{
    Pad(400000, -300000);
    Track();
    QRect unscrolled;
    for (int scroll : {0, 1}) {
        SCOPED_TRACE(scroll ? "scrolled" : "at the origin");
        ViewScrollX = scroll ? 250 : 0;
        ViewScrollY = scroll ? 120 : 0;
        const QByteArray data = DrawBoardMetafile();
        const auto records = WalkEmf(data);
        const auto ext = EmfRecordsOf(records, kSetViewportExt);
        const auto org = EmfRecordsOf(records, kSetViewportOrg);
        ASSERT_EQ(ext.size(), 1u);
        ASSERT_EQ(org.size(), 1u);
        EXPECT_EQ(EmfI32(data, ext[0].Offset + 8), 100);
        EXPECT_EQ(EmfI32(data, ext[0].Offset + 12), 100);
        EXPECT_EQ(EmfI32(data, org[0].Offset + 8), -int(ViewScrollX));
        EXPECT_EQ(EmfI32(data, org[0].Offset + 12), -int(ViewScrollY));
        // The bounds (device pixels): the board area of 1600 x 1000 pixels
        // at this zoom, with the origin mark around its lower left corner,
        // moved by the scroll offset as the view shows it.
        const QRect bounds(QPoint(EmfI32(data, 8), EmfI32(data, 12)), QPoint(EmfI32(data, 16), EmfI32(data, 20)));
        if (!scroll) {
            unscrolled = bounds;
            EXPECT_EQ(bounds.right(), 1599);
            EXPECT_LE(bounds.left(), 0);
            EXPECT_GE(bounds.bottom(), 999);
        } else {
            EXPECT_EQ(bounds, unscrolled.translated(-250, -120));
        }
        // Drawn by the plain painters: an ellipse for the pad, a line for the track.
        EXPECT_FALSE(EmfRecordsOf(records, 42).empty());
        EXPECT_FALSE(EmfRecordsOf(records, 54).empty() && EmfRecordsOf(records, 4).empty());
    }
}

TEST_F(MetafileExportTest, SelectionAndAntialiasingAreSetAsideForTheRecording)
{
    TObjekt* pad = Pad(400000, -300000);
    TObjekt* track = Track();
    pad->Selected = 1;
    track->Selected = 1;
    Antialias = 1;
    const QByteArray data = DrawBoardMetafile();
    const auto records = WalkEmf(data);
    EXPECT_EQ(pad->Selected, 1);
    EXPECT_EQ(track->Selected, 1);
    EXPECT_EQ(Antialias, 1);
    const std::set<std::uint32_t> colours = ObjectColours(data, records);
    EXPECT_EQ(colours.count(CurrentHighlightColor & 0xFFFFFF), 0u);
    EXPECT_EQ(colours.count(GetLayerColor(LayerC1) & 0xFFFFFF), 1u);

    // And when a painter fails half-way.
    PaintElement = [](TObjekt&, GdiCanvas&) { throw std::runtime_error("painter failed"); };
    EXPECT_THROW(DrawBoardMetafile(), std::runtime_error);
    EXPECT_EQ(pad->Selected, 1);
    EXPECT_EQ(Antialias, 1);
}

// A text line of 20 m height is refused by the import with its message; the
// tallest height the text tools allow is taken. Texts that tall, and one of
// 20 m as a damaged document may hold, are painted plainly and anti-aliased
// and exported as a metafile without any coordinate overflowing.
TEST_F(MetafileExportTest, TallTextsImportWithinTheToolsLimitsAndDrawWithoutOverflow)
{
    LanguageState = 1;
    const struct {
        const char* line;
        bool taken;
    } lines[] = {
        {"TEXT,HEIGHT=200000000,POS=100000/-100000,TEXT=|Wi!|;", false},
        {"TEXT,HEIGHT=999900,POS=100000/-100000,TEXT=|Wi!|;", true},
        {"TEXT,HEIGHT=1000,POS=100000/-100000,TEXT=|Wi!|;", true},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        std::istringstream in(l.line);
        TObjectList read;
        const TextImportResult r = ReadElementsText(in, read);
        EXPECT_EQ(read.Count(), l.taken ? 1 : 0);
        if (!l.taken) {
            EXPECT_EQ(r.ErrorLine, 1);
            EXPECT_NE(TextImportErrorMessage(r).find("HEIGHT (20000 mm) must lie between 0.1 mm and 99.99 mm"), std::string::npos)
                << TextImportErrorMessage(r);
        }
        for (TObjekt* e : read)
            e->Selected = 0;
        while (!read.Empty())
            ObjectList->Add(read.Extract(0));
    }
    // 20 m, at the board and far out, thin and bold: a line of 36 letters
    // some 5 km long, whose points lie beyond what an int holds; "i" and "!"
    // have dots (strokes of one point).
    std::string line;
    for (int k = 0; k < 12; ++k)
        line += "Wi!";
    for (const TFloatPoint at : {TFloatPoint{100000, -100000}, TFloatPoint{-150000000, 150000000}}) {
        for (std::int32_t thickness : {0, 2}) {
            TObjekt* text = ObjectList->Add();
            text->InitText(at, line, 0, 200000000, thickness, 1, LayerS1, 0, 0);
            BuildTextStrokes(*text, true);
        }
    }
    for (const double zoom : {0.001, 2.0}) {
        SCOPED_TRACE(zoom);
        Zoom = zoom;
        for (const int smooth : {0, 1}) {
            Antialias = smooth;
            EXPECT_FALSE(RenderBoardBitmap(400, 300, false).isNull());
        }
        Antialias = 0;
        EXPECT_FALSE(RenderBoardBitmap(400, 300, true).isNull());
        const QByteArray data = DrawBoardMetafile();
        EXPECT_FALSE(WalkEmf(data).empty());
    }
}

// ---------------------------------------------------------------- LibreOffice

bool HaveLibreOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// Our plain drawing of the recorded view, cut to the metafile's bounds.
QImage PlainDrawing(const QRect& bounds)
{
    QImage img(bounds.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    GdiCanvas canvas(&img);
    canvas.setMapMode(MapMode::Isotropic);
    canvas.setWindowExt(100000, -100000);
    const int v = RoundHalfEven(Zoom * 100000);
    canvas.setViewportExt(v, v);
    canvas.setViewportOrg(-RoundHalfEven(ViewScrollX) - bounds.left(), -RoundHalfEven(ViewScrollY) - bounds.top());
    ScopedValue<std::uint8_t> plain(Antialias, 0);
    PaintHooks.FillBoardArea(canvas);
    PaintHooks.DrawGroundPlaneCutouts(canvas);
    RenderLayers(canvas, *ObjectList, BoardPaintContext{});
    return img;
}

// Pixels further than two pixels from any colour edge of the reference
// must match within a small tolerance.
double MatchOutsideEdgeBand(const QImage& reference, const QImage& other)
{
    const int w = reference.width(), h = reference.height();
    int compared = 0, matched = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            const QRgb c = reference.pixel(x, y);
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx)
                    edge = reference.pixel(x + dx, y + dy) != c;
            if (edge)
                continue;
            ++compared;
            const QRgb o = other.pixel(x, y);
            if (std::abs(qRed(o) - qRed(c)) <= 24 && std::abs(qGreen(o) - qGreen(c)) <= 24 &&
                std::abs(qBlue(o) - qBlue(c)) <= 24)
                ++matched;
        }
    return compared ? double(matched) / compared : 0.0;
}

TEST_F(MetafileExportTest, LibreOfficeDrawsTheSamePictureAsOurPlainDrawing)
{
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    Pad(400000, -300000);
    Pad(1200000, -600000);
    Track();
    Zoom = 0.0004;  // 640 x 400 pixels
    ViewScrollX = 40;
    ViewScrollY = 20;
    TempFolder dir;
    const std::string emf = dir.File("board.emf");
    const QByteArray data = DrawBoardMetafile(EmfReferenceDevice{1920, 1080, 508, 286});
    std::ofstream(emf, std::ios::binary).write(data.constData(), data.size());
    const std::string cmd = "cd '" + dir.Path().string() +
                            "' && HOME='" + dir.Path().string() +
                            "' soffice --headless --convert-to png board.emf >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QImage drawn(QString::fromStdString(dir.File("board.png")));
    ASSERT_FALSE(drawn.isNull());
    const QRect bounds(QPoint(EmfI32(data, 8), EmfI32(data, 12)), QPoint(EmfI32(data, 16), EmfI32(data, 20)));
    const QImage reference = PlainDrawing(bounds);
    drawn = drawn.convertToFormat(QImage::Format_RGB32)
                .scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_GE(MatchOutsideEdgeBand(reference, drawn), 0.98);
}

}  // namespace
