// The import around the readers: the format sample, reading a set of files
// into one list, joining tracks and arcs, the placement on the board; a board
// written by our own writers and read back gives the same copper (checked
// with gerbv); and the example files that come with gerbv are all read.

#include "cam/gerberimport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cam/bitmap_export.h"
#include "cam/excellon.h"
#include "cam/excellonreader.h"
#include "cam/gerber_layers.h"
#include "cam/gerberreader.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/stroketext.h"
#include "platform/messagebox.h"
#include "tests/cam/gerber_fixture.h"
#include "tests/support/qt_app.h"

using namespace gerber_test;

namespace {

class GerberImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        GerberFormat = TGerberFormat{};
        ExcellonSettings = TExcellonSettings{};
    }
    void TearDown() override
    {
        ExcellonSettings = TExcellonSettings{};
        ResetDocumentState();
        ResetCommonState();
    }
    TObjekt* Track(std::vector<TFloatPoint> pts, std::int32_t width, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = list.Add();
        e->InitTrack(width, layer);
        e->Points = std::move(pts);
        return e;
    }
    TObjekt* Arc(TFloatPoint c, std::int32_t start, std::int32_t stop)
    {
        TObjekt* e = list.Add();
        e->InitCircle(c, 10000, 9000, LayerC1);
        e->StartAngle() = start;
        e->StopAngle() = stop;
        return e;
    }
    TObjectList list;
};

TEST_F(GerberImportTest, FormatSample)
{
    EXPECT_EQ(DrillFormatSample(2, 4, 0), "12,...");
    EXPECT_EQ(DrillFormatSample(3, 3, 1), "...,123");
    EXPECT_EQ(DrillFormatSample(2, 4, 1), "...,1234");
    EXPECT_EQ(DrillFormatSample(3, 2, 2), "123,...");
    EXPECT_EQ(DrillFormatSample(3, 2, 3), "...,...");
    EXPECT_EQ(DrillFormatSample(0, 0, 0), ",...");
}

TEST_F(GerberImportTest, ConnectedTracksBecomeOneAndOthersStayApart)
{
    Track({{20000, 0}, {30000, 0}}, 1000);  // the middle piece, reversed below
    Track({{0, 0}, {10000, 0}}, 1000);
    Track({{20000, 0}, {10000, 0}}, 1000);
    Track({{30000, 0}, {40000, 0}}, 2000);  // another width
    Track({{30000, 0}, {30000, 9000}}, 1000, LayerC2);  // another layer
    OptimizeConnectedTracks(list);
    ASSERT_EQ(list.Count(), 3);
    const std::vector<TFloatPoint> joined = {{0, 0}, {10000, 0}, {20000, 0}, {30000, 0}};
    EXPECT_EQ(list[0]->Points.size(), 4u);
    // one direction or the other, the three pieces in a row
    std::vector<TFloatPoint> pts = list[0]->Points;
    if (pts.front().X != 0)
        std::reverse(pts.begin(), pts.end());
    EXPECT_EQ(pts, joined);
    EXPECT_EQ(list[1]->Width, 2000);
    EXPECT_EQ(list[2]->Layer, LayerC2);
    for (const TObjekt* e : list)
        EXPECT_EQ(e->Selected, 0);
}

TEST_F(GerberImportTest, EveryEndCombinationJoins)
{
    // i's first with j's first, first with last, last with first, last with last
    const struct {
        std::vector<TFloatPoint> a, b, joined;
    } cases[] = {
        {{{0, 0}, {10, 0}}, {{0, 0}, {0, 10}}, {{0, 10}, {0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}}, {{0, 10}, {0, 0}}, {{0, 10}, {0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
        {{{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}, {{0, 0}, {10, 0}, {10, 10}}},
    };
    for (const auto& c : cases) {
        list.Clear();
        Track(c.a, 500);
        Track(c.b, 500);
        OptimizeConnectedTracks(list);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0]->Points, c.joined);
    }
}

TEST_F(GerberImportTest, ArcsOfOneCircleJoin)
{
    Arc({0, 0}, 0, 90000);
    Arc({2, -3}, 90000, 180000);  // the same circle within 4 units
    Arc({50000, 0}, 90000, 180000);
    OptimizeConnectedTracks(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->StartAngle(), 0);
    EXPECT_EQ(list[0]->StopAngle(), 180000);
}

TEST_F(GerberImportTest, CancelStopsTheTrackPhaseKeepingJoinsMade)
{
    for (int i = 0; i < 5; ++i)
        Track({{i * 1000.0f, 0}, {(i + 1) * 1000.0f, 0}}, 500);
    int polls = 0, steps = 0;
    bool began = false, ended = false;
    TrackJoinProgress p;
    p.Begin = [&](int max) { began = max == 5; };
    p.Step = [&](int) { ++steps; };
    p.Cancelled = [&] { return ++polls > 2; };  // two joins, then Escape
    p.End = [&] { ended = true; };
    OptimizeConnectedTracks(list, p);
    EXPECT_TRUE(began);
    EXPECT_TRUE(ended);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0]->Points.size(), 4u);
}

TEST_F(GerberImportTest, PlacementLeavesFiveMillimetres)
{
    Track({{-20000, 30000}, {80000, -10000}}, 0);
    const TImportPlacement p = ComputeImportPlacement(list);
    const TIntRect r = ListRect(list);
    EXPECT_DOUBLE_EQ(p.Dx, 50000 - std::min(r.Left, r.Right));
    EXPECT_DOUBLE_EQ(p.Dy, -50000 - std::max(r.Top, r.Bottom));
    EXPECT_EQ(p.Width, std::abs(r.Right - r.Left) + 100000);
    EXPECT_EQ(p.Height, std::abs(r.Top - r.Bottom) + 100000);
    EXPECT_EQ(p.Origin, (TPoint{50000, 50000 - p.Height}));
}

TEST_F(GerberImportTest, SetIsReadInSlotOrderAndAFailureEmptiesIt)
{
    TempFolder dir;
    const std::string top = dir.File("top.gbr"), bottom = dir.File("bottom.gbr"), drill = dir.File("d.drl"),
                      broken = dir.File("broken.gbr");
    std::ofstream(top) << "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX100000Y100000D03*\nM02*\n";
    std::ofstream(bottom) << "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX100000Y100000D03*\nX*\nM02*\n";
    std::ofstream(drill) << "M48\nMETRIC\nT01C0.8\n%\nT01\nX10.0Y10.0\nM30\n";
    std::ofstream(broken) << "%FSLAXzzYzz*%\n";
    LanguageState = 1;

    ExcellonSettings.Inch = false;
    ExcellonSettings.ZeroMode = ExcellonDecimalPoint;
    TImportFiles files;
    files[0] = top;
    files[2] = bottom;
    files[ImportDrillSlot - 1] = drill;
    files[6] = dir.File("missing.gbr");  // left out
    std::vector<TImportFileLog> logs;
    ASSERT_TRUE(ImportFileSet(files, list, logs));
    ASSERT_EQ(list.Count(), 1);  // both pads merged into one via by the drill read last
    EXPECT_EQ(list[0]->Via, 1);
    EXPECT_EQ(list[0]->Size.Y, 4000);
    ASSERT_EQ(logs.size(), 3u);
    const std::string notes = ImportNotesText(logs);
    EXPECT_NE(notes.find(bottom), std::string::npos);
    EXPECT_NE(notes.find("Line 6"), std::string::npos);
    EXPECT_EQ(ImportFailureText(logs), "");

    files[1] = broken;
    logs.clear();
    list.Clear();
    EXPECT_FALSE(ImportFileSet(files, list, logs));
    EXPECT_EQ(list.Count(), 0);
    const std::string failure = ImportFailureText(logs);
    EXPECT_NE(failure.find(broken), std::string::npos);
    EXPECT_NE(failure.find("Line 1: Invalid format statement."), std::string::npos);
    EXPECT_NE(failure.find("Nothing was imported."), std::string::npos);
}

// ---------------------------------------------------------------------------
// Round trip through our own writers, compared with gerbv

constexpr std::int32_t W = 400000;  // 40 x 30 mm
constexpr std::int32_t H = 300000;
constexpr double PxPerMm = 20;

// A copper layer of every kind our reader takes back as the same copper.
void BuildCopperBoard()
{
    RotationAngle = 30;
    for (int i = 0; i < 9; ++i) {
        TObjekt* p = ObjectList->Add();
        p->InitPad({30000.0f + i * 35000, -40000}, LayerC1, 6000, 3000, static_cast<std::uint8_t>(i + 1));
        p->Clearance = 4000;
        if (i % 2 == 1)
            p->Rotate(p->Pos);
    }
    TObjekt* via = ObjectList->Add();
    via->InitPad({360000, -80000}, LayerC1, 7000, 3500, FormOctagon);
    via->Via = 1;
    for (int i = 0; i < 3; ++i) {
        TObjekt* s = ObjectList->Add();
        MakeSmd(*s, {40000.0f + i * 45000, -90000}, 15000, 8000, i * 45.0, LayerC1);
    }
    const auto track = [](std::vector<TFloatPoint> pts, std::int32_t width) {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(width, LayerC1);
        e->Points = std::move(pts);
    };
    track({{20000, -140000}, {120000, -140000}, {150000, -170000}}, 3000);
    track({{20000, -190000}, {120000, -190000}}, 2000);
    TObjekt* zone = ObjectList->Add();
    zone->InitZone(1000, LayerC1);
    zone->Points = {{170000, -180000}, {220000, -180000}, {195000, -150000}, {220000, -135000}, {170000, -135000}};
    const auto circle = [](float x, std::int32_t start, std::int32_t stop) {
        TObjekt* e = ObjectList->Add();
        e->InitCircle({x, -230000}, 12000, 9000, LayerC1);
        e->StartAngle() = start;
        e->StopAngle() = stop;
    };
    circle(40000, 0, 0);
    circle(90000, 30000, 250000);
    circle(140000, 300000, 60000);
    TObjekt* text = ObjectList->Add();
    text->InitText({200000, -270000}, "Brenvale", 0, 15000, 1, 1, LayerC1, 0, 0);
    BuildTextStrokes(*text, false);
}

// gerbv's picture of the file from (-margin, -margin) mm, w x h mm, at PxPerMm.
QImage RenderWithGerbv(const std::string& gerber, double w = W / 10000.0 + 2, double h = H / 10000.0 + 2,
                       double margin = 1.0)
{
    const std::string png = gerber + ".png", log = gerber + ".log";
    const std::string cmd = "gerbv -x png -B 0 -D " + Num(PxPerMm * 25.4) + " -O '" + Num(-margin / 25.4) + ";" +
                            Num(-margin / 25.4) + "' -W " + Num(w / 25.4) + "x" + Num(h / 25.4) +
                            " -b '#FFFFFF' -f '#000000FF' -o '" + png + "' '" + gerber + "'";
    EXPECT_EQ(RunCommand(cmd, log), 0) << ReadText(log);
    return QImage(QString::fromStdString(png));
}

// Pixels that differ must lie on an edge: within one pixel one of the two
// pictures shows both colours.
int PixelsOffEdge(const QImage& a, const QImage& b, int& differing, int& dark)
{
    const auto on = [](const QImage& im, int x, int y) { return qGray(im.pixel(x, y)) < 128; };
    const auto edge = [&](const QImage& im, int x, int y) {
        bool d = false, l = false;
        for (int yy = std::max(0, y - 1); yy <= std::min(im.height() - 1, y + 1); ++yy)
            for (int xx = std::max(0, x - 1); xx <= std::min(im.width() - 1, x + 1); ++xx)
                (on(im, xx, yy) ? d : l) = true;
        return d && l;
    };
    int off = 0;
    differing = dark = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            dark += on(a, x, y);
            if (on(a, x, y) == on(b, x, y))
                continue;
            ++differing;
            if (!edge(a, x, y) && !edge(b, x, y))
                ++off;
        }
    return off;
}

TEST_F(GerberImportTest, OwnCopperAndDrillsReadBackToTheSameCopper)
{
    if (!HaveGerbv())
        GTEST_SKIP() << "gerbv is not installed";
    TempFolder dir;
    AddBoard("Fixture", W, H);
    BuildCopperBoard();
    const std::string first = dir.File("first.gbr"), drill = dir.File("first.drl"), second = dir.File("second.gbr");
    TGerberOutputWriter writer;
    writer.WriteOutputs({{GerberCopperTop, first}});
    int drilled = 0;
    for (const TObjekt* e : *ObjectList)
        drilled += e->Kind == KindPad && e->Size.Y > 0;

    // Our drill file in three of its formats; the reader detects unit and
    // zero suppression, the digits are those of the format.
    const struct {
        TExcellonFormat format;
        bool deleteZeros, point;
        int integer, decimals, mode;
    } formats[] = {
        {TExcellonFormat::Mm32, false, false, 3, 2, ExcellonNoSuppression},
        {TExcellonFormat::Inch, true, false, 2, 4, ExcellonLeadingSuppressed},
        {TExcellonFormat::Mm33, false, true, 3, 3, ExcellonDecimalPoint},
    };
    TObjectList imported;
    for (const auto& f : formats) {
        SCOPED_TRACE(static_cast<int>(f.format));
        TExcellonOptions o;
        o.Format = f.format;
        o.DeleteLeadingZeros = f.deleteZeros;
        o.DecimalPoint = f.point;
        WriteExcellonFile(drill, o);
        TImportFiles files;
        files[0] = first;
        files[ImportDrillSlot - 1] = drill;
        ExcellonSettings.Inch = ExcellonFileIsInch(drill);
        ExcellonSettings.ZeroMode = ExcellonFileSuppression(drill, true);
        ExcellonSettings.IntegerDigits = f.integer;
        ExcellonSettings.DecimalDigits = f.decimals;
        ExcellonSettings.CreateVias = false;
        EXPECT_EQ(ExcellonSettings.Inch, f.format == TExcellonFormat::Inch);
        EXPECT_EQ(ExcellonSettings.ZeroMode, f.mode);
        imported.Clear();
        std::vector<TImportFileLog> logs;
        ASSERT_TRUE(ImportFileSet(files, imported, logs)) << ImportFailureText(logs);
        EXPECT_EQ(ImportNotesText(logs), "");
        // Every hole comes back where it was, with its diameter; where the
        // pad's copper came back as a zone or SMD pad, as a bare hole.
        int holes = 0;
        for (const TObjekt* e : imported)
            holes += e->Kind == KindPad && e->Size.Y > 0;
        EXPECT_EQ(holes, drilled);
        // positions to 0.001 in or 0.01 mm, diameters to 0.0001 in or 0.001 mm
        const bool inch = f.format == TExcellonFormat::Inch;
        const double near = inch ? 130 : 50, tolerance = inch ? 13 : 1;
        for (const TObjekt* original : *ObjectList) {
            if (original->Kind != KindPad || !(original->Size.Y > 0))
                continue;
            const TFloatPoint at = FloatPoint(original->Pos.X, original->Pos.Y + H);
            const bool found = std::any_of(imported.begin(), imported.end(), [&](const TObjekt* e) {
                return e->Kind == KindPad && FloatPointsNear(e->Pos, at, near) &&
                       std::abs(e->Size.Y - original->Size.Y) <= tolerance;
            });
            EXPECT_TRUE(found) << "hole at " << at.X << ", " << at.Y << " format " << static_cast<int>(f.format);
        }
    }

    // The imported copper on a board of its own, written again.
    AddBoard("Imported", W, H);
    while (!imported.Empty()) {
        std::unique_ptr<TObjekt> e = imported.Extract(0);
        e->Move(0, -H);
        ObjectList->Add(std::move(e));
    }
    writer.WriteOutputs({{GerberCopperTop, second}});

    const QImage a = RenderWithGerbv(first), b = RenderWithGerbv(second);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    int differing = 0, dark = 0;
    EXPECT_EQ(PixelsOffEdge(a, b, differing, dark), 0) << differing << " pixels differ";
    EXPECT_GT(dark, 10000);
    if (HasFailure()) {
        a.save(QString::fromStdString(::testing::TempDir() + "roundtrip_first.png"));
        b.save(QString::fromStdString(::testing::TempDir() + "roundtrip_second.png"));
    }
}

// A copper plane of 30 000 points (a wavy disc 80 mm across) is one zone
// with all its points; painted, and written again by our writer, it is the
// plane gerbv draws from the original file.
TEST_F(GerberImportTest, LargeRegionStaysOneZoneAndReadsBackTheSame)
{
    if (!HaveGerbv())
        GTEST_SKIP() << "gerbv is not installed";
    EnsureTestApplication();
    TempFolder dir;
    constexpr int Points = 30000;
    constexpr std::int32_t Side = 900000;  // 90 mm
    const std::string first = dir.File("plane.gbr"), second = dir.File("again.gbr");
    {
        std::ofstream out(first);
        out << "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\nG36*\n";
        for (int k = 0; k <= Points; ++k) {
            const double t = 2 * std::acos(-1.0) * (k % Points) / Points;
            const double r = 400000 + 20000 * std::sin(40 * t);
            out << "X" << std::lround(450000 + r * std::cos(t)) << "Y" << std::lround(450000 + r * std::sin(t))
                << (k == 0 ? "D02*\n" : "D01*\n");
        }
        out << "G37*\nM02*\n";
    }
    TImportFiles files;
    files[0] = first;
    std::vector<TImportFileLog> logs;
    TObjectList imported;
    ASSERT_TRUE(ImportFileSet(files, imported, logs)) << ImportFailureText(logs);
    EXPECT_EQ(ImportNotesText(logs), "");
    ASSERT_EQ(imported.Count(), 1);
    EXPECT_EQ(imported[0]->Kind, KindZone);
    EXPECT_EQ(imported[0]->Points.size(), static_cast<std::size_t>(Points));  // the closing point dropped

    AddBoard("Imported", Side, Side);
    CurrentBoardRecord()->LayerVisible.fill(1);
    ObjectList->Add(imported.Extract(0))->Move(0, -Side);
    TGerberOutputWriter writer;
    writer.WriteOutputs({{GerberCopperTop, second}});

    // Pixels differing over pixels dark in either picture.
    const auto differ = [](const QImage& a, const QImage& b) {
        int differing = 0, either = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool da = qGray(a.pixel(x, y)) < 128, db = qGray(b.pixel(x, y)) < 128;
                differing += da != db;
                either += da || db;
            }
        return either ? static_cast<double>(differing) / either : 1.0;
    };
    const double mm = Side / 10000.0;
    const QImage a = RenderWithGerbv(first, mm, mm, 0), b = RenderWithGerbv(second, mm, mm, 0);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LT(differ(a, b), 0.01);
    // Our painter draws the same plane: plainly (black on white), and
    // anti-aliased in the layer's colour on the background.
    const QImage ours = RenderBoardBitmap(a.width(), a.height(), true);
    ASSERT_EQ(ours.size(), a.size());
    EXPECT_LT(differ(a, ours), 0.01);
    Antialias = 1;
    QImage smooth = RenderBoardBitmap(a.width(), a.height(), false);
    ASSERT_EQ(smooth.size(), a.size());
    const QRgb background = smooth.pixel(0, 0);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            smooth.setPixel(x, y, smooth.pixel(x, y) == background ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    EXPECT_LT(differ(a, smooth), 0.01);
    if (HasFailure()) {
        a.save(QString::fromStdString(::testing::TempDir() + "plane_first.png"));
        b.save(QString::fromStdString(::testing::TempDir() + "plane_second.png"));
        ours.save(QString::fromStdString(::testing::TempDir() + "plane_ours.png"));
        smooth.save(QString::fromStdString(::testing::TempDir() + "plane_smooth.png"));
    }
}

// Every region our writer makes holds one contour: its zones read back one
// zone each, with their own points, as before regions of several contours
// were split.
TEST_F(GerberImportTest, OwnZonesReadBackPointForPoint)
{
    TempFolder dir;
    AddBoard("Zones", W, H);
    const std::vector<std::vector<TFloatPoint>> shapes = {
        {{20000, -20000}, {60000, -20000}, {60000, -60000}, {20000, -60000}},
        {{100000, -20000}, {180000, -20000}, {140000, -50000}, {180000, -90000}, {100000, -90000}},  // concave
        {{200000, -150000}, {260000, -150000}, {230000, -200000}},
    };
    for (const auto& points : shapes) {
        TObjekt* zone = ObjectList->Add();
        zone->InitZone(0, LayerC1);
        zone->Points = points;
    }
    const std::string file = dir.File("zones.gbr");
    TGerberOutputWriter writer;
    writer.WriteOutputs({{GerberCopperTop, file}});
    TImportFiles files;
    files[0] = file;
    std::vector<TImportFileLog> logs;
    TObjectList imported;
    ASSERT_TRUE(ImportFileSet(files, imported, logs)) << ImportFailureText(logs);
    std::vector<std::vector<TFloatPoint>> zones;
    for (const TObjekt* e : imported)
        if (e->Kind == KindZone) {
            zones.push_back(e->Points);
            for (TFloatPoint& p : zones.back())
                p.Y -= H;
        }
    EXPECT_EQ(zones, shapes);
}

// gerbv's example amacro-ref/stp0.grb holds regions of many contours each
// (a move begins the next). Read and written again by our writer, it is the
// copper gerbv draws from the original: no copper joins one contour to the
// next, where one zone of all their points drew a large false triangle.
TEST_F(GerberImportTest, RegionsOfManyContoursReadBackAsGerbvDrawsThem)
{
    const std::string original = "/usr/share/doc/gerbv/examples/amacro-ref/stp0.grb";
    std::error_code ec;
    if (!HaveGerbv() || !std::filesystem::is_regular_file(original, ec))
        GTEST_SKIP() << "gerbv or its examples are not installed";
    EnsureTestApplication();
    TempFolder dir;
    TImportFiles files;
    files[0] = original;
    std::vector<TImportFileLog> logs;
    TObjectList imported;
    ASSERT_TRUE(ImportFileSet(files, imported, logs)) << ImportFailureText(logs);
    int zones = 0;
    for (const TObjekt* e : imported)
        zones += e->Kind == KindZone;
    // The window gerbv draws: the copper's extent and 1 mm around it, in
    // the file's own frame (inch, y up).
    const TIntRect r = ListRect(imported);
    const double left = std::min(r.Left, r.Right) / 10000.0 - 1, bottom = std::min(r.Top, r.Bottom) / 10000.0 - 1;
    const double w = std::abs(r.Right - r.Left) / 10000.0 + 2, h = std::abs(r.Top - r.Bottom) / 10000.0 + 2;
    const std::int32_t side = static_cast<std::int32_t>(std::ceil(std::max(std::abs(r.Top), std::abs(r.Bottom)))) + 10000;
    AddBoard("Imported", static_cast<std::int32_t>(std::ceil(std::max(r.Left, r.Right))) + 10000, side);
    while (!imported.Empty()) {
        std::unique_ptr<TObjekt> e = imported.Extract(0);
        e->Move(0, -side);
        ObjectList->Add(std::move(e));
    }
    const std::string again = dir.File("again.gbr");
    TGerberOutputWriter writer;
    writer.WriteOutputs({{GerberCopperTop, again}});

    const auto render = [&](const std::string& gerber) {
        const std::string png = dir.File(std::filesystem::path(gerber).filename().string() + ".png");
        const std::string log = png + ".log";
        const std::string cmd = "gerbv -x png -B 0 -D " + Num(PxPerMm * 25.4 / 4) + " -O '" + Num(left / 25.4) + ";" +
                                Num(bottom / 25.4) + "' -W " + Num(w / 25.4) + "x" + Num(h / 25.4) +
                                " -b '#FFFFFF' -f '#000000FF' -o '" + png + "' '" + gerber + "'";
        EXPECT_EQ(RunCommand(cmd, log), 0) << ReadText(log);
        return QImage(QString::fromStdString(png));
    };
    const QImage a = render(original), b = render(again);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    const auto on = [](const QImage& im, int x, int y) { return qGray(im.pixel(x, y)) < 128; };
    // Copper of ours with no copper of gerbv's within 1 mm (5 pixels).
    const auto far = [&](int x, int y) {
        for (int yy = std::max(0, y - 5); yy <= std::min(a.height() - 1, y + 5); ++yy)
            for (int xx = std::max(0, x - 5); xx <= std::min(a.width() - 1, x + 5); ++xx)
                if (on(a, xx, yy))
                    return false;
        return true;
    };
    int dark = 0, falseCopper = 0, missing = 0, farOff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool da = on(a, x, y), db = on(b, x, y);
            dark += da;
            falseCopper += db && !da;
            missing += da && !db;
            farOff += db && !da && far(x, y);
        }
    EXPECT_GT(dark, 50000);
    EXPECT_GT(zones, 2000);
    // The one zone of all points of a region drew some 30 000 pixels of
    // copper more than a millimetre from any of gerbv's.
    EXPECT_EQ(farOff, 0) << falseCopper << " pixels of copper gerbv does not draw";
    // Ours may differ at edges and where the apertures' macros draw
    // differently (fine-pitch pads), but draws all of gerbv's copper.
    EXPECT_LT(missing, dark / 20);
    if (HasFailure()) {
        a.save(QString::fromStdString(::testing::TempDir() + "stp0_gerbv.png"));
        b.save(QString::fromStdString(::testing::TempDir() + "stp0_ours.png"));
    }
}

// ---------------------------------------------------------------------------
// gerbv's example files

TEST_F(GerberImportTest, GerbvExamplesAreReadOrExplained)
{
    const std::filesystem::path root = "/usr/share/doc/gerbv/examples";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        GTEST_SKIP() << "no gerbv examples";
    ScopedMessageBoxHook quiet(IDOK);
    int gerbers = 0, drills = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().string();
        SCOPED_TRACE(name);
        TObjectList target;
        CamReadLog log;
        if (IsGerberFile(name)) {
            ++gerbers;
            ScopedValue<TObjectList*> to(GerberTargetList, &target);
            const bool ok = ImportGerberFile(name, LayerC1, log);
            // imported, or told why not
            EXPECT_TRUE((ok && target.Count() > 0) || log.Failed() || log.Count() > 0);
            if (!ok)
                EXPECT_FALSE(CamEntryText(log.Error()).empty());
        } else if (ExcellonFileHasTools(name)) {
            ++drills;
            ExcellonSettings.Inch = ExcellonFileIsInch(name);
            ExcellonSettings.ZeroMode = ExcellonFileSuppression(name, true);
            ScopedValue<TObjectList*> to(ExcellonSettings.Target, &target);
            ImportExcellonFile(name, log);
            EXPECT_TRUE(target.Count() > 0 || log.Count() > 0 || log.Failed());
        }
    }
    EXPECT_GT(gerbers, 20);
    EXPECT_GT(drills, 3);
}

}  // namespace
