// Recording a canvas into an enhanced metafile: the file frame, the mapping
// and drawing records in logical units, objects created only when the pen,
// brush or font changes, and the header's bounds in device units.

#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/canvas.h"
#include "platform/emf.h"
#include "tests/support/emf_walker.h"
#include "tests/support/qt_app.h"

namespace {

class EmfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        canvas.setRecorder(&recorder);
    }
    // The board mapping of a view at zoom 0.01 scrolled by (sx, sy).
    void BoardMapping(int sx, int sy)
    {
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100000, -100000);
        canvas.setViewportExt(1000, 1000);
        canvas.setViewportOrg(-sx, -sy);
    }
    EmfRecorder recorder;
    GdiCanvas canvas;
};

TEST_F(EmfTest, EmptyRecordingIsAWellFormedFile)
{
    const QByteArray data = recorder.Finish();
    const auto records = WalkEmf(data);
    ASSERT_GE(records.size(), 2u);
    // Nothing drawn: bounds right/bottom below left/top.
    EXPECT_LT(EmfI32(data, 16), EmfI32(data, 8));
}

TEST_F(EmfTest, FiguresAreRecordedInLogicalUnitsAfterTheirMapping)
{
    BoardMapping(100, 50);
    canvas.pen.color = 0x0000FF;
    canvas.pen.width = 0;
    canvas.brush.color = 0x00FF00;
    canvas.moveTo(10000, -10000);
    canvas.lineTo(30000, -10000);
    canvas.rectangle(0, 0, 20000, -20000);
    const std::vector<QPoint> tri = {{0, 0}, {40000, 0}, {40000, -40000}};
    canvas.polygon(tri);
    canvas.ellipse(-5000, 5000, 5000, -5000);

    const QByteArray data = recorder.Finish();
    const auto records = WalkEmf(data);

    const auto mapMode = EmfRecordsOf(records, 17);
    ASSERT_EQ(mapMode.size(), 1u);
    EXPECT_EQ(EmfLe32(data, mapMode[0].Offset + 8), 7u);  // isotropic
    const auto windowExt = EmfRecordsOf(records, 9);
    ASSERT_EQ(windowExt.size(), 1u);
    EXPECT_EQ(EmfI32(data, windowExt[0].Offset + 8), 100000);
    EXPECT_EQ(EmfI32(data, windowExt[0].Offset + 12), -100000);
    const auto viewportOrg = EmfRecordsOf(records, 12);
    ASSERT_EQ(viewportOrg.size(), 1u);
    EXPECT_EQ(EmfI32(data, viewportOrg[0].Offset + 8), -100);
    EXPECT_EQ(EmfI32(data, viewportOrg[0].Offset + 12), -50);

    const auto lineTo = EmfRecordsOf(records, 54);
    ASSERT_EQ(lineTo.size(), 1u);
    EXPECT_EQ(EmfI32(data, lineTo[0].Offset + 8), 30000);
    const auto rect = EmfRecordsOf(records, 43);
    ASSERT_EQ(rect.size(), 1u);
    EXPECT_EQ(EmfI32(data, rect[0].Offset + 16), 20000);
    const auto polygon = EmfRecordsOf(records, 3);
    ASSERT_EQ(polygon.size(), 1u);
    EXPECT_EQ(EmfLe32(data, polygon[0].Offset + 24), 3u);
    EXPECT_EQ(EmfI32(data, polygon[0].Offset + 28 + 8), 40000);
    EXPECT_EQ(EmfRecordsOf(records, 42).size(), 1u);

    // One pen and one brush for all figures: the state did not change.
    EXPECT_EQ(EmfRecordsOf(records, 38).size(), 1u);
    EXPECT_EQ(EmfRecordsOf(records, 39).size(), 1u);

    // Bounds in device pixels: the ellipse reaches to x = -50 - 100, the
    // polygon to x = 400 - 100 and y = 400 - 50.
    EXPECT_EQ(EmfI32(data, 8), -150);
    EXPECT_EQ(EmfI32(data, 16), 300);
    EXPECT_EQ(EmfI32(data, 20), 350);
}

TEST_F(EmfTest, PenBrushAndFontChangesReplaceTheirObjects)
{
    BoardMapping(0, 0);
    for (std::uint32_t c : {0x0000FFu, 0x00FF00u, 0x00FF00u}) {
        canvas.pen.color = c;
        canvas.brush.color = c;
        canvas.rectangle(0, 0, 1000, -1000);
    }
    canvas.pen.width = 5000;  // 50 pixels: a geometric pen
    canvas.pen.cap = PenCap::Flat;
    canvas.lineTo(10000, 0);
    canvas.brush.style = BrushStyle::Clear;
    canvas.ellipse(0, 0, 1000, -1000);
    canvas.font.height = -2000;
    canvas.textOut(0, 0, "R12", 90);

    const QByteArray data = recorder.Finish();
    const auto records = WalkEmf(data);
    EXPECT_EQ(EmfRecordsOf(records, 38).size(), 2u);  // red, green
    EXPECT_EQ(EmfRecordsOf(records, 39).size(), 2u);
    const auto extPen = EmfRecordsOf(records, 95);
    ASSERT_EQ(extPen.size(), 1u);
    EXPECT_EQ(EmfLe32(data, extPen[0].Offset + 28), 0x10000u | 0x200u);  // geometric, flat ends
    EXPECT_EQ(EmfLe32(data, extPen[0].Offset + 32), 5000u);
    // An object is deleted when its slot is used again or it gives way to
    // a stock object: red and green pen, red and green brush.
    EXPECT_EQ(EmfRecordsOf(records, 40).size(), 4u);

    const auto font = EmfRecordsOf(records, 82);
    ASSERT_EQ(font.size(), 1u);
    EXPECT_EQ(EmfI32(data, font[0].Offset + 12), -2000);
    EXPECT_EQ(EmfI32(data, font[0].Offset + 20), 900);  // escapement, tenths of a degree
    const auto text = EmfRecordsOf(records, 84);
    ASSERT_EQ(text.size(), 1u);
    const std::size_t t = text[0].Offset;
    EXPECT_EQ(EmfLe32(data, t + 44), 3u);  // characters
    const std::size_t offString = EmfLe32(data, t + 48);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + t + offString), 3),
              QStringLiteral("R12"));
    const std::size_t offDx = EmfLe32(data, t + 72);
    EXPECT_LE(offDx + 12, text[0].Size);
    EXPECT_GT(EmfI32(data, t + offDx), 0);
}

TEST_F(EmfTest, RecordingCanvasPaintsNothingAndClipsNothing)
{
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    canvas.setDevice(&target);
    canvas.brush.color = 0;
    canvas.fillRect(0, 0, 20, 20);
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_GT(canvas.clipBox().width(), 1000000);
}

}  // namespace
