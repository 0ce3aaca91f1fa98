// The milling export's computations: HPGL units, the jobs' lines, the
// contour ordering and clean-up, the job list and the stored settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cam/hpgl_milling.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/isolation.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "tests/cam/gerber_fixture.h"

namespace {

// Each test starts from freshly reset common and document state, with one board of 1000000 by
// 800000 length units (100 mm by 80 mm at the 10000 units per mm that At uses) and no isolation
// overlay. TearDown frees the overlay before resetting the rest, so the contours and nodes one
// test leaves in IsolationContours and IsolationNodes are never seen by the next.
class HpglMillingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", 1000000, 800000);
        // The overlay is freed here as well, because several tests read IsolationNodes and must
        // see only the nodes their own job build made.
        FreeIsolationOverlay();
    }
    void TearDown() override
    {
        FreeIsolationOverlay();
        ResetDocumentState();
        ResetCommonState();
    }

    // Board points in mm from the lower-left corner.
    static TFloatPoint At(double xMm, double yMm) { return FloatPoint(xMm * 10000, yMm * 10000 - BoardHeight); }

    // Adds a round pad whose two sizes are the drill diameter and half of it, in length units. For
    // example, 1.0 mm gives 10000 and 5000, and the milled-hole test compares the second value
    // with half the cutter width. The clearance is set so that the pad can take part in isolation
    // milling.
    static TObjekt* Pad(double xMm, double yMm, double drillMm, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad(At(xMm, yMm), layer, drillMm * 10000, drillMm * 5000, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }
    // Adds a track 3000 units (0.3 mm) wide through the given points. Its clearance stays as
    // InitTrack leaves it, so the isolation tests set it themselves.
    static TObjekt* Track(std::vector<TFloatPoint> points, std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(3000, layer);
        e->Points = std::move(points);
        return e;
    }
    // Adds an arc or ring on the outline layer. The radii in mm become length units with
    // half-to-even rounding, and the angles become thousandths of a degree. A start equal to the
    // stop (both 0 here) gives a full ring.
    static TObjekt* Circle(double xMm, double yMm, double outerMm, double innerMm, double startDeg, double stopDeg)
    {
        TObjekt* e = ObjectList->Add();
        e->InitCircle(At(xMm, yMm), RoundHalfEven(outerMm * 10000), RoundHalfEven(innerMm * 10000), LayerO);
        e->StartAngle() = RoundHalfEven(startDeg * 1000);
        e->StopAngle() = RoundHalfEven(stopDeg * 1000);
        return e;
    }

    // "PAx,y;" lines as points.
    static std::vector<TPoint> Points(const std::vector<std::string>& lines)
    {
        std::vector<TPoint> out;
        for (const std::string& l : lines) {
            int x = 0, y = 0;
            // Only lines that parse as two integers after "PA" count. This drops "PD;", "PU;",
            // "CI8;" and pen changes, and keeps the moves in their order.
            if (std::sscanf(l.c_str(), "PA%d,%d;", &x, &y) == 2)
                out.push_back({x, y});
        }
        return out;
    }
};

TEST_F(HpglMillingTest, UnitsOfBothScales)
{
    // x = 10 mm on the lower edge: 400 / 394 plotter units, y 0.
    EXPECT_EQ(ToHpglUnits(At(10, 0), ScaleFortieth), (TPoint{400, 0}));
    // The mil scale divides by 254 units per mil, so 100000 / 254 = 393.7 rounds to 394. The
    // fortieth scale multiplies by 0.004, so 100000 gives 400.
    EXPECT_EQ(ToHpglUnits(At(10, 0), ScaleMil), (TPoint{394, 0}));
    // Halves go to even: 0.00625 mm = 62.5 units -> 0.25 -> 0; 37.5 mm = 1500.
    EXPECT_EQ(ToHpglUnits(At(37.5, 20), ScaleFortieth), (TPoint{1500, 800}));
    // 125 units times 0.004 is exactly 0.5 and rounds to the even 0, while 375 units give 1.5,
    // which rounds to the even 2. This shows half-to-even rounding rather than half-up.
    EXPECT_EQ(ToHpglUnits(FloatPoint(125, -BoardHeight), ScaleFortieth).X, 0);
    EXPECT_EQ(ToHpglUnits(FloatPoint(375, -BoardHeight), ScaleFortieth).X, 2);
}

// Both pads are cut with the cutter. A hole gets a CI circle only if its radius exceeds half the
// cutter width, and the circle's radius is that difference in plotter units.
TEST_F(HpglMillingTest, MilledHolesAreCirclesOnlyWhenLargerThanTheCutter)
{
    Pad(10, 10, 1.0);
    Pad(20, 10, 0.5);
    TMillingOptions o;
    o.DrillSide = SideTop;
    o.DrillMode = TMillDrillMode::Milled;
    o.CiWidthMm = 0.6;
    // 5000 - 3000 = 2000 units -> 8; the 0.5 mm hole: 2500 - 3000 < 0 -> nothing.
    EXPECT_EQ(BuildHpglJobFile(o, JobDrills),
              (std::vector<std::string>{"IN;", "PT0;", "PU;", "PA400,400;", "CI8;"}));
    // With a 1.0 mm cutter the half width is 5000, equal to the 1.0 mm hole's radius. The
    // comparison is strict, so the job holds only the three header lines.
    o.CiWidthMm = 1.0;  // neither hole is larger now
    EXPECT_EQ(BuildHpglJobFile(o, JobDrills), (std::vector<std::string>{"IN;", "PT0;", "PU;"}));
    // In one file the job has its pen change.
    o.CiWidthMm = 0.6;
    // A single job file has no pen change. The list puts "SP" plus the job code (4 for the
    // drillings) right after the "IN;", "PT0;", "PU;" header.
    EXPECT_EQ(BuildHpglList(o, {JobDrills})[3], "SP4;");
}

// A drill mark is a pen-up move to the hole followed by pen down and pen up. With MinimumFeed, a
// one-unit move in x (400 to 401) is made while the pen is down. Holes come out in the order the
// pads were added.
TEST_F(HpglMillingTest, DrillMarksWithFeedMirrorAndGroups)
{
    Pad(10, 10, 0.8);
    Pad(30, 20, 1.2);
    Track({At(0, 0), At(40, 0)}, LayerO);  // extent x 0..40 mm (plus the pads' own extent)
    TMillingOptions o;
    o.DrillSide = SideTop;
    o.MinimumFeed = true;
    o.DrillMode = TMillDrillMode::OnePen;
    EXPECT_EQ(BuildHpglJobFile(o, JobDrills),
              (std::vector<std::string>{"IN;", "PT0;", "PU;", "PA400,400;", "PD;", "PA401,400;", "PU;", "PA1200,800;",
                                        "PD;", "PA1201,800;", "PU;"}));
    // Drilled from the bottom, mirrored horizontally about the extent.
    o.MinimumFeed = false;
    o.DrillSide = SideBottom;
    // The bottom side reflects x about the extent's centre (x' = Left + Right - x) and keeps y,
    // before the conversion to plotter units.
    const TIntRect ext = MillingExtent();
    const std::vector<TPoint> pts = Points(BuildHpglJobFile(o, JobDrills));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], ToHpglUnits(FloatPoint(float(ext.Left + ext.Right - At(10, 10).X), At(10, 10).Y), ScaleFortieth));
    // One pen per 0.1 mm group: the 1.2 mm hole is the second group, pen 7.
    o.DrillSide = SideTop;
    // Holes are grouped in 0.1 mm diameter steps, each group with its own code and pen. The 0.8 mm
    // hole falls in the first group, so this file holds only the 1.2 mm hole, and without
    // MinimumFeed its mark has no extra move.
    EXPECT_EQ(BuildHpglList(o, {JobDrillGroup + 1}),
              (std::vector<std::string>{"IN;", "PT0;", "PU;", "SP7;", "PA1200,800;", "PD;", "PU;"}));
}

// Reference positions run clockwise from the upper left corner of the extent, each moved outward
// by d. Odd positions are corners and even ones are edge middles, where the other coordinate is
// half the span rounded half-to-even. Top is never below Bottom, so y grows upwards here.
TEST_F(HpglMillingTest, ReferenceHolesAroundTheExtent)
{
    Track({At(10, 10), At(50, 10), At(50, 30)}, LayerO);
    const TIntRect e = MillingExtent();
    ASSERT_LE(e.Left, e.Right);
    ASSERT_LE(e.Bottom, e.Top);
    const std::int32_t d = 50000;
    struct Case {
        int position;
        TPoint expected;
    } cases[] = {
        {1, {e.Left - d, e.Top + d}},
        {3, {e.Right + d, e.Top + d}},
        {5, {e.Right + d, e.Bottom - d}},
        {7, {e.Left - d, e.Bottom - d}},
        {8, {e.Left - d, e.Bottom + RoundHalfEven((e.Top - e.Bottom) / 2.0)}},
        {2, {e.Left + RoundHalfEven((e.Right - e.Left) / 2.0), e.Top + d}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReferenceHolePoint(c.position, e, d), c.expected) << c.position;

    // Hole 8 at 5 mm: 5 mm left of the extent's left edge, at its middle height.
    TMillingOptions o;
    // ReferenceHoles is indexed by position minus one, so index 7 selects position 8 on the left
    // edge. 5 mm becomes d = 50000 units.
    o.ReferenceHoles[7] = 1;
    o.ReferenceDistanceMm = 5;
    o.MirrorTop = MirrorHorizontal;  // never applies to reference holes
    const std::vector<TPoint> pts = Points(BuildHpglJobFile(o, JobReferenceHoles));
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0], ToHpglUnits(FloatPoint(float(e.Left - 50000), float(e.Bottom + (e.Top - e.Bottom) / 2)),
                                  ScaleFortieth));
}

TEST_F(HpglMillingTest, OutlineTracksAndArcs)
{
    Circle(50, 40, 20.1, 19.9, 0, 0);  // ring with middle radius 20 mm
    Circle(10, 10, 0.6, 0.4, 0, 0);    // 0.5 mm
    Circle(60, 60, 0.6, 0.4, 300, 60); // start above stop: counter-clockwise over 120 degrees
    Track({At(0, 0), At(80, 0), At(80, 70)}, LayerO);
    Track({At(1, 1), At(2, 2)}, LayerC1);  // not on the outline layer
    TMillingOptions o;
    o.OutlineSide = SideTop;
    // The outline job takes only outline-layer objects, in the order they were added: the big
    // ring, the small ring, the arc and the track. The LayerC1 track adds no run.
    const std::vector<std::string> lines = BuildHpglJobFile(o, JobOutline);

    // Split into the pen-down runs: the point before "PD;" and those up to "PU;".
    std::vector<std::vector<TPoint>> runs;
    bool down = false;
    // Parsing starts after the three header lines. Each "PD;" opens a run whose first point is the
    // pen-up move before it, and at(0) throws if a pen-down line is not a PA move.
    for (std::size_t i = 3; i < lines.size(); ++i) {
        if (lines[i] == "PD;") {
            runs.push_back(Points({lines[i - 1]}));
            down = true;
        } else if (lines[i] == "PU;") {
            down = false;
        } else if (down) {
            runs.back().push_back(Points({lines[i]}).at(0));
        }
    }
    ASSERT_EQ(runs.size(), 4u);
    // The 20 mm ring is drawn as 50 segments of 7.2 degrees starting at 0 degrees. That gives 51
    // points, with the last equal to the first, and point 25 at 180 degrees.
    EXPECT_EQ(runs[0].size(), 51u);
    EXPECT_EQ(runs[0].front(), runs[0].back());
    EXPECT_EQ(runs[0].front(), (TPoint{2800, 1600}));  // (70 mm, 40 mm)
    EXPECT_EQ(runs[0][25], (TPoint{1200, 1600}));      // half way round, (30 mm, 40 mm)
    // The small full ring and the 120 degree arc both get 30 segments, so the point count here
    // follows neither the swept angle nor the radius.
    EXPECT_EQ(runs[1].size(), 31u);
    // The arc from 300 to 60 degrees passes 0 degrees (to the right of its centre).
    ASSERT_EQ(runs[2].size(), 31u);
    // Point 15 lies half way through the 120 degrees, at 0 degrees. 60.5 mm times 40 per mm is
    // 2420, and y stays at 60 mm, which is 2400.
    EXPECT_EQ(runs[2][15], (TPoint{2420, 2400}));
    EXPECT_EQ(runs[2].front(), ToHpglUnits(FloatPoint(RoundHalfEven(At(60, 60).X + 5000 * 0.5),
                                                      RoundHalfEven(At(60, 60).Y - 5000 * std::sqrt(3.0) / 2)),
                                           ScaleFortieth));
    // The track converts point by point from the lower-left corner: 80 mm gives 3200 and 70 mm
    // gives 2800.
    EXPECT_EQ(runs[3], (std::vector<TPoint>{{0, 0}, {3200, 0}, {3200, 2800}}));
    EXPECT_EQ(lines.back(), "PU;");
}

// Contours built from node positions in length units; the nodes are owned
// by the fixture.
class ContourOrderTest : public HpglMillingTest {
protected:
    // Each node is created and kept in nodes_, and the contour holds raw pointers to it, so a
    // contour is valid only while the test object lives.
    TTracedContour Contour(std::vector<TPoint> points)
    {
        TTracedContour c;
        for (TPoint p : points) {
            nodes_.push_back(NewOutlineNode(p));
            c.push_back(nodes_.back().get());
        }
        return c;
    }
    static std::vector<TPoint> Positions(const TTracedContour& c)
    {
        std::vector<TPoint> out;
        for (const TOutlineNode* n : c)
            out.push_back({n->X, n->Y});
        return out;
    }
    // y in length units counted from the lower edge.
    static TPoint P(int x, int y) { return {x, y - BoardHeight}; }
    // Owns every node made by Contour. Nodes stay here even when a contour drops its pointer to
    // them.
    TOutlineGraph nodes_;
};

TEST_F(ContourOrderTest, NearestFirstFromTheOriginThenFromEachStart)
{
    std::vector<TTracedContour> cs;
    cs.push_back(Contour({P(100000, 100000), P(110000, 100000), P(110000, 110000)}));  // far
    cs.push_back(Contour({P(30000, 10000), P(20000, 20000), P(10000, 10000)}));       // near: starts at (10000,10000)
    cs.push_back(Contour({P(10000, 30000), P(20000, 40000)}));                        // next near
    // The first contour is the one with the node nearest the origin. It is rotated cyclically to
    // start there, keeping its order, so the near contour starts at (10000,10000). The next search
    // starts from that node, where (10000,30000), at 20000 units, beats every node of the far
    // contour.
    OrderContoursNearest(cs, ScaleFortieth);
    EXPECT_EQ(Positions(cs[0]), (std::vector<TPoint>{P(10000, 10000), P(30000, 10000), P(20000, 20000)}));
    EXPECT_EQ(Positions(cs[1]), (std::vector<TPoint>{P(10000, 30000), P(20000, 40000)}));
    EXPECT_EQ(Positions(cs[2]).front(), P(100000, 100000));
}

TEST_F(ContourOrderTest, TiesKeepTheEarlierContourAndNode)
{
    std::vector<TTracedContour> cs;
    cs.push_back(Contour({P(50000, 0), P(40000, 30000), P(0, 50000)}));  // two nodes at 5 mm from the origin
    cs.push_back(Contour({P(30000, 40000), P(0, 60000)}));               // also 5 mm
    const TOutlineNode* first = cs[0][0];
    // Three nodes lie 50000 units from the origin: two in the first contour and one in the second.
    // On ties the earlier contour and the earlier node win, so nothing moves.
    OrderContoursNearest(cs, ScaleFortieth);
    EXPECT_EQ(cs[0][0], first);
    const TContourDistance d = ContourDistance({0, 0}, cs[0], ScaleFortieth);
    EXPECT_EQ(d.Vertex, 0);
    // The distance is in plotter units: 50000 times 0.004 is 200.
    EXPECT_DOUBLE_EQ(d.Distance, 200.0);
}

TEST_F(ContourOrderTest, CollinearNodesGoReversalsStay)
{
    std::vector<TTracedContour> cs;
    // A square with an extra node in the middle of two edges.
    cs.push_back(Contour({P(0, 0), P(5000, 0), P(10000, 0), P(10000, 10000), P(10000, 20000), P(0, 20000)}));
    // A spike: the path runs out to (30000, 0) and back the same way.
    cs.push_back(Contour({P(0, 0), P(20000, 0), P(30000, 0), P(20000, 0), P(20000, 10000)}));
    // A node is dropped when it lies on the straight run through its neighbours: (5000,0) and
    // (10000,10000) go from the square, and (20000,0) goes from the spike. The tip (30000,0),
    // where the path turns back, stays, as KeepContourVertex confirms for the spike's first three
    // remaining nodes.
    RemoveCollinearPoints(cs);
    EXPECT_EQ(Positions(cs[0]), (std::vector<TPoint>{P(0, 0), P(10000, 0), P(10000, 20000), P(0, 20000)}));
    EXPECT_EQ(Positions(cs[1]),
              (std::vector<TPoint>{P(0, 0), P(30000, 0), P(20000, 0), P(20000, 10000)}));
    EXPECT_TRUE(KeepContourVertex(*cs[1][0], *cs[1][1], *cs[1][2]));
}

TEST_F(HpglMillingTest, IsolationJobFileOfTheBottomWithPunchMarks)
{
    Pad(10, 10, 0.8, LayerC2);
    Track({At(10, 10), At(30, 10)}, LayerC2)->Clearance = DefaultClearance;
    TMillingOptions o;
    o.WidthMm = 0.2;
    o.Bottom = true;
    o.PunchBottom = true;
    o.MirrorBottom = MirrorNone;
    // With the bottom side chosen and no mirror, the single job file holds the header, the
    // isolation contours and the punch marks, but no pen change.
    const std::vector<std::string> lines = BuildHpglJobFile(o, JobIsolationBottom);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), (std::vector<std::string>{"IN;", "PT0;", "PU;"}));
    for (const std::string& l : lines)
        EXPECT_NE(l.rfind("SP", 0), 0u) << l;
    // The punch mark of the pad closes the job.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"PA400,400;", "PD;", "PU;"}));
    // The contours stay as the overlay, marked as the bottom side.
    ASSERT_FALSE(IsolationContours.empty());
    // Side 0 marks bottom nodes and any other value marks top nodes. The nodes remain in
    // IsolationNodes after the job file is built.
    for (const auto& n : IsolationNodes)
        EXPECT_EQ(n->Side, 0);
    // The width is kept in length units: 0.2 mm times 10000 is 2000.
    EXPECT_EQ(IsolationWidth, 2000);
    // The extension is replaced by "_Pen", the job code and ".plt". In the second case, the dot in
    // the folder name is not taken as an extension.
    EXPECT_EQ(JobFileName("/tmp/out/relay.plt", JobIsolationBottom), "/tmp/out/relay_Pen3.plt");
    EXPECT_EQ(JobFileName("/tmp/a.b/relay", 7), "/tmp/a.b/relay_Pen7.plt");
    EXPECT_EQ(JobListFileName("/tmp/out/relay.plt"), "/tmp/out/relay_joblist.txt");
}

TEST_F(HpglMillingTest, IsolationOfBothSidesAccumulatesAndMirrorsOnlyTheOutput)
{
    Pad(10, 10, 0.8, LayerC1);
    Track({At(20, 20), At(40, 20)}, LayerC1)->Clearance = DefaultClearance;
    Track({At(20, 30), At(40, 30)}, LayerC2)->Clearance = DefaultClearance;
    TMillingOptions o;
    o.WidthMm = 0.2;
    o.Top = o.Bottom = true;
    o.MirrorBottom = MirrorHorizontal;
    // Both isolation jobs share one list. The bottom job is last, so every PA line from its "SP3;"
    // onward belongs to it.
    const std::vector<std::string> lines = BuildHpglList(o, {JobIsolationTop, JobIsolationBottom});
    const auto sp3 = std::find(lines.begin(), lines.end(), "SP3;");
    ASSERT_NE(sp3, lines.end());
    int top = 0, bottom = 0;
    for (const auto& n : IsolationNodes)
        (n->Side ? top : bottom)++;
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    // The overlay of the bottom lies on the board (x 20..40 mm), the output mirrored.
    const TIntRect e = MillingExtent();
    // Mirroring touches only the written points. The bottom track spans 200000 to 400000 units,
    // and its overlay nodes stay within 10000 units of that range.
    for (const auto& n : IsolationNodes) {
        if (!n->Side)
            EXPECT_TRUE(n->X > 190000 && n->X < 410000) << n->X;
    }
    const std::vector<TPoint> written = Points(std::vector<std::string>(sp3, lines.end()));
    ASSERT_FALSE(written.empty());
    for (TPoint p : written) {
        // The range is reflected (x' = Left + Right - x), then multiplied by 0.004 and rounded.
        // Reflection swaps the ends, so the far end, 410000, gives the minimum.
        const int mirroredMin = RoundHalfEven((e.Left + e.Right - 410000) * 0.004);
        const int mirroredMax = RoundHalfEven((e.Left + e.Right - 190000) * 0.004);
        EXPECT_TRUE(p.X >= mirroredMin && p.X <= mirroredMax) << p.X;
    }
}

TEST_F(HpglMillingTest, SingleLineTextsAndTheIsolationCandidates)
{
    TObjekt* text = ObjectList->Add();
    text->InitText(At(10, 10), "A", 0, 20000, 2000, 1, LayerC1, 0, 0);
    TObjekt* s = text->Strokes.Add();
    s->InitTrack(2000, LayerC1);
    s->Points = {At(10, 10), At(12, 14), At(14, 10)};
    TMillingOptions o;
    o.Top = true;
    o.NormalTextsSingleLine = true;
    // With NormalTextsSingleLine set, the text leaves the isolation objects, and its strokes are
    // milled as pen-down lines along their points. (10,10), (12,14) and (14,10) mm give 400,400,
    // then 480,560 and 560,400.
    EXPECT_TRUE(CollectSideObjects(o, LayerC1).empty());
    EXPECT_EQ(BuildHpglJobFile(o, JobIsolationTop),
              (std::vector<std::string>{"IN;", "PT0;", "PU;", "PA400,400;", "PD;", "PA480,560;", "PA560,400;", "PU;"}));
    o.NormalTextsSingleLine = false;
    // Without the option the text is collected like any element; it is still the only one on the
    // layer.
    EXPECT_EQ(CollectSideObjects(o, LayerC1).size(), 1u);

    // Candidates: cut-out and bare holes never; with the ground plane only
    // elements with a clearance and no thermal pads.
    TObjekt* pad = Pad(30, 30, 0.8, LayerC1);
    TObjekt* bare = Pad(40, 30, 0.8, LayerC1);
    // Equal sizes make the pad a bare hole.
    bare->Size.Y = bare->Size.X;
    TObjekt* cut = Pad(50, 30, 0.8, LayerC1);
    cut->Cutout = 1;
    EXPECT_TRUE(TakesPartInIsolation(*pad, LayerC1, false));
    EXPECT_FALSE(TakesPartInIsolation(*pad, LayerC2, false));
    pad->Via = 1;  // plated pads lie on both sides
    EXPECT_TRUE(TakesPartInIsolation(*pad, LayerC2, false));
    // With the last argument true, only selected elements take part.
    EXPECT_FALSE(TakesPartInIsolation(*pad, LayerC1, true));  // not selected
    EXPECT_FALSE(TakesPartInIsolation(*bare, LayerC1, false));
    EXPECT_FALSE(TakesPartInIsolation(*cut, LayerC1, false));
    // With the automatic ground plane on LayerC1, an element there takes part only if it has a
    // clearance and no thermal pad. On LayerC2, which has no plane, the via pad takes part even
    // with clearance 0.
    AutoGroundPlane[LayerC1] = 1;
    EXPECT_TRUE(TakesPartInIsolation(*pad, LayerC1, false));
    pad->Thermal = 1;
    EXPECT_FALSE(TakesPartInIsolation(*pad, LayerC1, false));
    pad->Thermal = 0;
    pad->Clearance = 0;
    EXPECT_FALSE(TakesPartInIsolation(*pad, LayerC1, false));
    EXPECT_TRUE(TakesPartInIsolation(*pad, LayerC2, false));  // no plane there
}

TEST_F(HpglMillingTest, JobListByOption)
{
    Pad(10, 10, 0.8);
    Pad(20, 10, 0.8);
    Pad(30, 10, 1.2);
    // 1 selects the English texts compared below; 2, set at the end, gives French.
    LanguageState = 1;
    struct Case {
        const char* name;
        void (*set)(TMillingOptions&);
        bool drills, outline;
        std::vector<std::string> rows;
    } cases[] = {
        {"nothing", [](TMillingOptions&) {}, true, true, {}},
        {"reference holes", [](TMillingOptions& o) { o.ReferenceHoles = {1, 0, 1, 0, 0, 0, 1, 0}; }, true, true,
         {"# 1 ;Reference holes (3);-"}},
        {"both sides", [](TMillingOptions& o) { o.Top = o.Bottom = true; }, true, true,
         {"# 2;Isolation milling;Top", "# 3;Isolation milling;Bottom"}},
        {"drilled one pen", [](TMillingOptions& o) { o.DrillSide = SideBottom; }, true, true,
         {"# 4;Drillings (3);Bottom"}},
        {"milled",
         [](TMillingOptions& o) {
             o.DrillSide = SideTop;
             o.DrillMode = TMillDrillMode::Milled;
         },
         true, true, {"# 4;Drillings with milling cutter (3);Top"}},
        {"per diameter",
         [](TMillingOptions& o) {
             o.DrillSide = SideTop;
             o.DrillMode = TMillDrillMode::PerDiameter;
         },
         true, true, {"# 6;Drillings 0.8 mm (2);Top", "# 7;Drillings 1.2 mm (1);Top"}},
        {"no holes on the board", [](TMillingOptions& o) { o.DrillSide = SideTop; }, false, true, {}},
        {"outline", [](TMillingOptions& o) { o.OutlineSide = SideBottom; }, true, true, {"# 5;PCB-Outline;Bottom"}},
        {"no outline", [](TMillingOptions& o) { o.OutlineSide = SideBottom; }, true, false, {}},
    };
    // Default options make no job at all. The drills and outline arguments say whether the board
    // has holes and an outline; without them no drill or outline job appears, whatever the options
    // say. Each row's code must read back as the job's code.
    for (const Case& c : cases) {
        TMillingOptions o;
        c.set(o);
        std::vector<std::string> rows;
        for (const TMillingJob& job : BuildMillingJobs(*ObjectList, o, c.drills, c.outline)) {
            rows.push_back(JobRowString(job));
            EXPECT_EQ(JobRowCode(JobRowString(job)), job.Code) << c.name;
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    LanguageState = 2;
    TMillingOptions o;
    o.Top = true;
    EXPECT_EQ(JobRowString(BuildMillingJobs(*ObjectList, o, true, true)[0]), "# 2;Isolation fraisage;Dessus");
}

TEST_F(HpglMillingTest, JobListFileAndDrag)
{
    LanguageState = 1;
    TMillingOptions o;
    o.Top = true;
    o.ReferenceHoles[0] = 1;
    o.OutlineSide = SideTop;
    o.WidthText = "0.20";
    Track({At(0, 0), At(10, 0)}, LayerO);
    // Jobs come in code order: reference holes (1), top isolation (2), outline (5).
    std::vector<TMillingJob> jobs = BuildMillingJobs(*ObjectList, o, false, true);
    ASSERT_EQ(jobs.size(), 3u);
    // Moves the row at index 2 to index 0, putting the outline first; a target index past the end
    // leaves the list as it is.
    MoveJobRow(jobs, 2, 0);
    MoveJobRow(jobs, 0, 5);  // outside: nothing
    // Each line holds "Pen" and the code, the side (a dash for reference holes) and the name,
    // separated by tabs. The isolation line adds WidthText as written.
    EXPECT_EQ(JobListLines(jobs, o),
              (std::vector<std::string>{"Pen 5\tTop\tPCB-Outline", "Pen 1\t-\tReference holes (1)",
                                        "Pen 2\tTop\tIsolation milling (Milling width: 0.20 mm)"}));
}

TEST_F(HpglMillingTest, SettingsRoundTripAndDefaults)
{
    gerber_test::TempFolder dir;
    IniFile ini(dir.File("settings.ini"));
    TMillingOptions fresh;
    // An empty settings file gives the defaults: fortieth scale, one pen for all holes and width
    // 0.
    ReadMillingSettings(ini, fresh);
    EXPECT_EQ(fresh.Scale, ScaleFortieth);
    EXPECT_EQ(fresh.DrillMode, TMillDrillMode::OnePen);
    EXPECT_EQ(fresh.WidthMm, 0.0);

    TMillingOptions o;
    o.MinimumFeed = o.JobListFile = o.SeparateFiles = true;
    o.Scale = ScaleMil;
    o.WidthMm = 0.2;
    o.CiWidthMm = 1.25;
    o.DrillMode = TMillDrillMode::PerDiameter;
    o.ReferenceHoles = {1, 0, 0, 1, 0, 0, 0, 1};
    o.ReferenceDistanceMm = 7.5;
    WriteMillingSettings(ini, o);
    // Lengths are stored in section "Fraesen" as integer length units, so 0.2 mm is 2000 and 7.5
    // mm is 75000. Reading divides them back to mm.
    EXPECT_EQ(ini.ReadInteger("Fraesen", "Breite", 0), 2000);
    EXPECT_EQ(ini.ReadInteger("Fraesen", "PassbohrungenAbstand", 0), 75000);
    TMillingOptions back;
    ReadMillingSettings(ini, back);
    EXPECT_TRUE(back.MinimumFeed && back.JobListFile && back.SeparateFiles);
    EXPECT_EQ(back.Scale, ScaleMil);
    EXPECT_DOUBLE_EQ(back.WidthMm, 0.2);
    EXPECT_DOUBLE_EQ(back.CiWidthMm, 1.25);
    EXPECT_EQ(back.DrillMode, TMillDrillMode::PerDiameter);
    EXPECT_EQ(back.ReferenceHoles, o.ReferenceHoles);
    EXPECT_DOUBLE_EQ(back.ReferenceDistanceMm, 7.5);

    // A drilling mode out of range leaves the choice as it was.
    ini.WriteInteger("Fraesen", "BohrenArt", 9);
    TMillingOptions kept;
    kept.DrillMode = TMillDrillMode::Milled;
    ReadMillingSettings(ini, kept);
    EXPECT_EQ(kept.DrillMode, TMillDrillMode::Milled);
}

TEST_F(HpglMillingTest, OverlayShiftsBackOnlyWithTheManufacturingOrigin)
{
    TOutlineGraph nodes;
    nodes.push_back(NewOutlineNode({1000, -BoardHeight + 2000}));
    // Without the manufacturing origin (CamOrigin 0), the nodes do not move.
    ShiftIsolationOutlines(nodes);
    EXPECT_EQ(nodes[0]->X, 1000);
    CamOrigin = 1;
    Origin = {50000, -700000};
    // With it, x gains Origin.X, and y is measured up from the lower edge and placed at Origin.Y.
    // This gives 1000 + 50000 = 51000, and -BoardHeight + 2000 + BoardHeight - 700000 = -698000.
    ShiftIsolationOutlines(nodes);
    EXPECT_EQ(nodes[0]->X, 51000);
    EXPECT_EQ(nodes[0]->Y, -700000 + 2000);
}

}  // namespace
