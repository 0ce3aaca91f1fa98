// The drill file and the copper layer of one board read back by gerbv (an
// independent reader), in every number format the export dialog offers:
// every hit must lie where the document has its pad, within 0.01 mm in x
// and y (0.03 mm for inch files, which are written in thousandths), and on
// the centre of a pad flash of the copper file, with the board drilled from
// either side. Skipped when gerbv is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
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
    std::string name;
    TExcellonFormat format;
    bool deleteZeros, point, m71, mirrored, camOrigin;
};

void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.name; }

// Every unit, zero and decimal-point choice, with and without M71/M72; the
// side and the zero point vary along.
std::vector<DrillCase> AllFormats()
{
    std::vector<DrillCase> cases;
    const std::pair<TExcellonFormat, const char*> formats[] = {
        {TExcellonFormat::Mm32, "mm32"}, {TExcellonFormat::Mm33, "mm33"}, {TExcellonFormat::Inch, "inch"}};
    for (const auto& [format, name] : formats)
        for (const bool zeros : {false, true})
            for (const bool point : {false, true})
                for (const bool m71 : {false, true}) {
                    DrillCase c{name, format, zeros, point, m71, zeros != point, m71 == point};
                    c.name += zeros ? "_no_zeros" : "_zeros";
                    c.name += point ? "_point" : "";
                    c.name += m71 ? "_m71" : "";
                    c.name += c.mirrored ? "_mirrored" : "";
                    c.name += c.camOrigin ? "_cam_origin" : "";
                    cases.push_back(c);
                }
    return cases;
}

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
    o.M71 = c.m71;
    o.Side = c.mirrored ? TDrillSide::BottomGerber : TDrillSide::Top;
    WriteExcellonFile(drill, o);

    // Where the document has its pads, seen from the manufacturing zero
    // point and the side drilled from.
    std::vector<Centre> document;
    {
        CamShiftScope shift;
        for (const TObjekt* e : *ObjectList) {
            double x = e->Pos.X;
            if (c.mirrored)
                x = CamOrigin ? -x : BoardWidth - x;
            document.push_back({x / 10000, (double(e->Pos.Y) + BoardHeight) / 10000});
        }
    }

    const std::string log = dir.File("gerbv.log");
    for (const std::string& f : {copper, drill}) {
        ASSERT_EQ(RunCommand("gerbv -x rs274x -o '" + f + ".out' '" + f + "'", log), 0) << ReadText(log);
        EXPECT_EQ(ReadText(log), "");
    }
    const std::vector<Centre> padCentres = Flashes(copper + ".out");
    const std::vector<Centre> hits = Flashes(drill + ".out");
    ASSERT_EQ(padCentres.size(), std::size_t(pads));
    ASSERT_EQ(hits.size(), std::size_t(pads)) << ReadText(drill);
    ASSERT_EQ(document.size(), std::size_t(pads));
    auto nearest = [](const Centre& h, const std::vector<Centre>& centres) {
        double best = 1e9;
        for (const Centre& p : centres)
            best = std::min(best, std::max(std::abs(h.X - p.X), std::abs(h.Y - p.Y)));
        return best;
    };
    // Inch coordinates are written in thousandths: up to half of one off.
    const double tolerance = c.format == TExcellonFormat::Inch ? 0.03 : 0.01;
    for (const Centre& h : hits) {
        EXPECT_LT(nearest(h, document), tolerance) << "hit at " << h.X << ", " << h.Y << " mm is "
                                                   << nearest(h, document) << " mm off its pad\n"
                                                   << ReadText(drill);
        EXPECT_LT(nearest(h, padCentres), tolerance) << "hit at " << h.X << ", " << h.Y << " mm is "
                                                     << nearest(h, padCentres) << " mm off the copper";
    }
    // And each pad has its hit.
    for (const Centre& d : document)
        EXPECT_LT(nearest(d, hits), tolerance) << "no hit near " << d.X << ", " << d.Y << " mm";
}

INSTANTIATE_TEST_SUITE_P(Formats, ExcellonGerbvTest, ::testing::ValuesIn(AllFormats()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
