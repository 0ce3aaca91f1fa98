// The isolation file of a small board read back by hp2xx (an independent
// HPGL reader) as a bitmap, laid over the board's copper at the same scale:
// the milling paths must not touch copper (a one-pixel band along the copper
// edges is allowed for the rasterising) and must run close along it. Skipped
// when hp2xx is missing.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cam/hpgl_milling.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

// A one-bit picture as hp2xx writes it (raw PBM), black pixels set.
struct Bitmap {
    int Width = 0, Height = 0;
    std::vector<char> Black;
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < Width && y < Height && Black[std::size_t(y) * Width + x];
    }
};

Bitmap ReadPbm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Bitmap b;
    in >> magic >> b.Width >> b.Height;
    in.get();
    if (magic != "P4" || b.Width <= 0 || b.Height <= 0)
        return {};
    const int rowBytes = (b.Width + 7) / 8;
    std::vector<unsigned char> data(std::size_t(rowBytes) * b.Height);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    b.Black.resize(std::size_t(b.Width) * b.Height);
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            b.Black[std::size_t(y) * b.Width + x] = (data[std::size_t(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    return b;
}

// The window of plotter units every picture shows, and 20 pixels per mm.
constexpr int kUnitsX = 1200, kUnitsY = 800;
const char* const kHp2xxOptions = "-q -m pbm -t -d 508 -x 0 -X 1200 -y 0 -Y 800 -p 11111111";

class Hp2xxMillingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveProgram("hp2xx"))
            GTEST_SKIP() << "hp2xx is not installed";
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", 300000, 200000);
        FreeIsolationOverlay();
    }
    void TearDown() override
    {
        FreeIsolationOverlay();
        ResetDocumentState();
        ResetCommonState();
    }

    Bitmap Render(const std::vector<std::string>& lines, const std::string& name)
    {
        const std::string plt = dir_.File(name + ".plt"), pbm = dir_.File(name + ".pbm");
        WriteMillingFile(plt, lines);
        const int rc = RunCommand("hp2xx " + std::string(kHp2xxOptions) + " -f '" + pbm + "' '" + plt + "'",
                                  dir_.File(name + ".log"));
        EXPECT_EQ(rc, 0) << ReadText(dir_.File(name + ".log"));
        return ReadPbm(pbm);
    }

    // The centre of the black pixels of a picture.
    static bool Centre(const Bitmap& b, double& x, double& y)
    {
        double sx = 0, sy = 0;
        int n = 0;
        for (int py = 0; py < b.Height; ++py)
            for (int px = 0; px < b.Width; ++px)
                if (b.At(px, py)) {
                    sx += px;
                    sy += py;
                    ++n;
                }
        if (n == 0)
            return false;
        x = sx / n;
        y = sy / n;
        return true;
    }

    static TObjekt* Pad(double x, double y)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad(FloatPoint(x * 10000, y * 10000 - BoardHeight), LayerC1, 9000, 4000, FormRound);
        return e;
    }
    static void Track(std::vector<TFloatPoint> mm, std::int32_t width)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(width, LayerC1);
        for (TFloatPoint p : mm)
            e->Points.push_back(FloatPoint(p.X * 10000, p.Y * 10000 - BoardHeight));
    }

    TempFolder dir_;
};

TEST_F(Hp2xxMillingTest, IsolationPathsClearTheCopperAndFollowIt)
{
    Pad(6, 6);
    Pad(24, 6);
    Pad(6, 14);
    Track({{6, 6}, {15, 9}, {24, 6}}, 3000);
    Track({{6, 14}, {20, 14}, {22, 17}}, 5000);
    TObjekt* smd = ObjectList->Add();
    smd->InitSmdPad(FloatPoint(160000, 170000 - BoardHeight), 20000, 12000, LayerC1);
    // Elements on the other side must not show up in the top's isolation.
    TObjekt* bottom = ObjectList->Add();
    bottom->InitTrack(8000, LayerC2);
    bottom->Points = {FloatPoint(20000, -100000), FloatPoint(280000, -100000)};

    // Where hp2xx puts two known plotter points gives the picture's scale.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(Centre(Render({"IN;", "SP2;", "PA0,0;", "PD;", "PA0,0;", "PU;"}, "origin"), x0, y0));
    ASSERT_TRUE(Centre(Render({"IN;", "SP2;", "PA1200,800;", "PD;", "PA1200,800;", "PU;"}, "corner"), x1, y1));
    const double sx = (x1 - x0) / kUnitsX, sy = (y1 - y0) / kUnitsY;
    ASSERT_NEAR(sx, 0.5, 0.01);
    ASSERT_NEAR(sy, -0.5, 0.01);

    TMillingOptions o;
    o.WidthMm = 0.4;
    o.Top = true;
    const Bitmap paths = Render(BuildHpglList(o, {JobIsolationTop}), "isolation");
    ASSERT_GT(paths.Width, 0);

    // The board's top copper at the same scale: pixel centre -> plotter
    // units -> board units (250 per plotter unit).
    std::vector<TObjekt*> copper;
    for (TObjekt* e : *ObjectList)
        if (e->Layer == LayerC1)
            copper.push_back(e);
    std::vector<char> cu(std::size_t(paths.Width) * paths.Height, 0);
    for (int py = 0; py < paths.Height; ++py)
        for (int px = 0; px < paths.Width; ++px) {
            const double hx = (px - x0) / sx, hy = (py - y0) / sy;
            const TPoint p{RoundHalfEven(hx * 250), RoundHalfEven(hy * 250 - BoardHeight)};
            for (TObjekt* e : copper)
                if (e->ContainsPoint(p, false)) {
                    cu[std::size_t(py) * paths.Width + px] = 1;
                    break;
                }
        }
    const auto copperAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < paths.Width && y < paths.Height && cu[std::size_t(y) * paths.Width + x];
    };

    int black = 0, onCopper = 0, near = 0;
    for (int py = 0; py < paths.Height; ++py)
        for (int px = 0; px < paths.Width; ++px) {
            if (!paths.At(px, py))
                continue;
            ++black;
            if (copperAt(px, py)) {
                // Only the edge band: some neighbour is free of copper.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge = edge || !copperAt(px + dx, py + dy);
                if (!edge)
                    ++onCopper;
            }
            // The path runs 0.2 mm (4 pixels) off the copper: copper within 6 pixels.
            bool close = false;
            for (int dy = -6; dy <= 6 && !close; ++dy)
                for (int dx = -6; dx <= 6 && !close; ++dx)
                    close = dx * dx + dy * dy <= 36 && copperAt(px + dx, py + dy);
            near += close;
        }
    EXPECT_GT(black, 500);
    EXPECT_EQ(onCopper, 0);
    EXPECT_GT(near, black * 9 / 10) << near << " of " << black;
}

}  // namespace
