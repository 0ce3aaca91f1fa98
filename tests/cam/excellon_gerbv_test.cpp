// The drill file and the copper layer of one board read back by gerbv (an
// independent reader): every hit must lie on the centre of a pad flash of
// the copper file, within 0.01 mm in x and y (half a thousandth of an inch
// for inch files, which are written in thousandths), in every number format
// gerbv can tell apart and with the board drilled from either side. Skipped
// when gerbv is missing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cam/excellon.h"
#include "cam/gerber_layers.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

struct Centre {
    double X, Y;  // mm
};

// The flashes ("D03") of a file gerbv exported as RS-274X, in mm. gerbv
// writes absolute coordinates and states its unit and number format.
std::vector<Centre> Flashes(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream text(ReadText(path));
    for (std::string l; std::getline(text, l);)
        lines.push_back(l.substr(0, l.find('\r')));
    double toMm = 25.4;
    int decimals = 6;
    std::vector<Centre> out;
    double x = 0, y = 0;
    for (std::string l : lines) {
        if (l.find("%MOMM") != std::string::npos)
            toMm = 1;
        const std::size_t fs = l.find("%FSLAX");
        if (fs != std::string::npos && l.size() > fs + 7)
            decimals = l[fs + 7] - '0';
        if (l.rfind("G01", 0) == 0)
            l.erase(0, 3);
        if (l.empty() || (l[0] != 'X' && l[0] != 'Y'))
            continue;
        const std::size_t xi = l.find('X'), yi = l.find('Y'), di = l.find('D');
        if (di == std::string::npos)
            continue;
        const double scale = toMm / std::pow(10.0, decimals);
        if (xi != std::string::npos)
            x = std::stod(l.substr(xi + 1, (yi != std::string::npos ? yi : di) - xi - 1)) * scale;
        if (yi != std::string::npos)
            y = std::stod(l.substr(yi + 1, di - yi - 1)) * scale;
        if (l.compare(di, 3, "D03") == 0)
            out.push_back({x, y});
    }
    return out;
}

struct DrillCase {
    const char* name;
    TExcellonFormat format;
    bool deleteZeros, point, mirrored, camOrigin;
};

void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.name; }

class ExcellonGerbvTest : public ::testing::TestWithParam<DrillCase> {
protected:
    void SetUp() override
    {
        if (!HaveGerbv())
            GTEST_SKIP() << "gerbv is not installed";
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Drill", 600000, 400000);  // 60 x 40 mm
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }
};

TEST_P(ExcellonGerbvTest, EveryHitLiesOnItsPad)
{
    const DrillCase& c = GetParam();
    // Round pads of four drills, plated and unplated, spread over the board
    // at positions that are no multiple of the number formats' steps.
    const double drills[] = {3000, 4000, 5000, 6350};
    int pads = 0;
    for (int i = 0; i < 12; ++i) {
        TObjekt* e = ObjectList->Add();
        const float x = 31234.0f + i * 43217.0f;
        const float y = -17771.0f - float((i * 7919) % 34) * 10003.0f;
        e->InitPad({x, y}, LayerC1, drills[i % 4] + 4000, drills[i % 4], FormRound);
        e->Via = i % 2;
        ++pads;
    }
    CamOrigin = c.camOrigin;
    Origin = {123457, -287651};

    TempFolder dir;
    const std::string copper = dir.File("copper.gbr"), drill = dir.File("board.drl");
    TGerberOutputWriter writer;
    writer.Options.Mirror = c.mirrored;
    writer.WriteOutputs({{GerberCopperTop, copper}});
    TExcellonOptions o;
    o.Format = c.format;
    o.DeleteLeadingZeros = c.deleteZeros;
    o.DecimalPoint = c.point;
    o.Side = c.mirrored ? TDrillSide::BottomGerber : TDrillSide::Top;
    WriteExcellonFile(drill, o);

    const std::string log = dir.File("gerbv.log");
    for (const std::string& f : {copper, drill}) {
        ASSERT_EQ(RunCommand("gerbv -x rs274x -o '" + f + ".out' '" + f + "'", log), 0) << ReadText(log);
        EXPECT_EQ(ReadText(log), "");
    }
    const std::vector<Centre> padCentres = Flashes(copper + ".out");
    const std::vector<Centre> hits = Flashes(drill + ".out");
    ASSERT_EQ(padCentres.size(), std::size_t(pads));
    ASSERT_EQ(hits.size(), std::size_t(pads)) << ReadText(drill);
    // Inch coordinates are written in thousandths: up to half of one off.
    const double tolerance = c.format == TExcellonFormat::Inch ? 0.0128 : 0.01;
    for (const Centre& h : hits) {
        double best = 1e9;
        for (const Centre& p : padCentres)
            best = std::min(best, std::max(std::abs(h.X - p.X), std::abs(h.Y - p.Y)));
        EXPECT_LT(best, tolerance) << "hit at " << h.X << ", " << h.Y << " mm is " << best << " mm off";
    }
}

// gerbv tells the millimetre formats apart only by a decimal point; inch
// files it reads with and without leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExcellonGerbvTest,
    ::testing::Values(DrillCase{"inch", TExcellonFormat::Inch, false, false, false, false},
                      DrillCase{"inch_no_zeros_mirrored", TExcellonFormat::Inch, true, false, true, false},
                      DrillCase{"inch_point_cam_origin", TExcellonFormat::Inch, false, true, false, true},
                      DrillCase{"mm32_point_mirrored_cam_origin", TExcellonFormat::Mm32, false, true, true, true},
                      DrillCase{"mm33_point", TExcellonFormat::Mm33, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
