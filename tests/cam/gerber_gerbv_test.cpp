// Every Gerber output of a board that holds every element kind, read back by
// gerbv (an independent reader): rendered to PNG and compared pixel by pixel
// with our own rendering of the same layer from the element geometry, and
// re-exported as RS-274X without a warning. Skipped when gerbv is missing.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cam/gerber_layers.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/spokes.h"
#include "model/stroketext.h"
#include "model/trackgeom.h"
#include "render/paint_ctz.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

// Board size in units of 0.1 micrometre, 10000 to the millimetre.
constexpr std::int32_t W = 400000;  // 40 x 30 mm
constexpr std::int32_t H = 300000;
constexpr double PxPerMm = 20;                // 0.05 mm per pixel
constexpr double Dpi = PxPerMm * 25.4;        // 508
// 20 pixels per mm over 10000 units per mm gives 0.002 pixels per unit.
constexpr double PxPerUnit = PxPerMm / 10000;
// Empty border in millimetres around the board in every picture.
constexpr double MarginMm = 1;

// ---------------------------------------------------------------------------
// The fixture board.

TObjekt* Pad(float x, float y, std::uint8_t layer, double r, double drill, std::uint8_t form)
{
    TObjekt* e = ObjectList->Add();
    e->InitPad({x, y}, layer, r, drill, form);
    // This clearance is cut out of the ground plane around each pad on C1 and I1.
    e->Clearance = 4000;
    return e;
}

TObjekt* Smd(float x, float y, double angle, std::uint8_t layer)
{
    TObjekt* e = ObjectList->Add();
    // A 1.5 x 0.8 mm SMD pad turned clockwise by angle about its centre.
    MakeSmd(*e, {x, y}, 15000, 8000, angle, layer);
    e->Clearance = 3000;
    return e;
}

TObjekt* Track(std::vector<TFloatPoint> pts, std::int32_t width, std::uint8_t layer, std::uint8_t flat = 0)
{
    TObjekt* e = ObjectList->Add();
    e->InitTrack(width, layer);
    e->Points = std::move(pts);
    // EndFlags chooses the flat ends; ExpectedPicture adds square caps where TrackEndIsFlat
    // reports them.
    e->EndFlags() = flat;
    e->Clearance = 3000;
    return e;
}

TObjekt* Zone(float x1, float y1, float x2, float y2, std::int32_t width, std::uint8_t layer)
{
    TObjekt* e = ObjectList->Add();
    e->InitZone(width, layer);
    // A pentagon with a notch: its third point sits at the middle x, a third of the height in from
    // the y2 edge. For (170000, -180000, 220000, -135000) that point is (195000, -150000).
    e->Points = {{x1, y1}, {x2, y1}, {(x1 + x2) / 2, y2 + (y1 - y2) / 3}, {x2, y2}, {x1, y2}};
    e->Clearance = 3000;
    return e;
}

TObjekt* Circle(float x, float y, std::int32_t outer, std::int32_t inner, std::int32_t start, std::int32_t stop,
                bool filled, std::uint8_t layer)
{
    TObjekt* e = ObjectList->Add();
    e->InitCircle({x, y}, outer, inner, layer);
    // Angles are in thousandths of a degree, since ExpectedPicture::Element divides them by 1000.
    e->StartAngle() = start;
    e->StopAngle() = stop;
    e->Filled() = filled;
    e->Clearance = 3000;
    return e;
}

TObjekt* Text(float x, float y, const std::string& s, std::int32_t rotation, std::uint8_t layer, bool mirror = false)
{
    TObjekt* e = ObjectList->Add();
    e->InitText({x, y}, s, rotation, 15000, 1, 1, layer, mirror, 0);
    e->Clearance = 3000;
    // Strokes are built now, because ExpectedPicture draws a text only from its strokes.
    BuildTextStrokes(*e, false);
    return e;
}

void BuildFixtureBoard()
{
    // Inner layers add the I1 and I2 outputs. C1 and I1 get an automatic ground plane, so their
    // outputs cut clearances and keep thermal spokes. RotationAngle is the turn that Rotate
    // applies below.
    InnerLayersEnabled = 1;
    AutoGroundPlane[LayerC1] = 1;
    AutoGroundPlane[LayerI1] = 1;
    RotationAngle = 30;
    // Every pad form, every second one turned by 30 degrees, all with spokes.
    for (int i = 0; i < 9; ++i) {
        // Form codes 1 to 9, placed 3.5 mm apart from x = 3 mm to x = 31 mm.
        TObjekt* p = Pad(30000.0f + i * 35000, -40000, LayerC1, 6000, 3000, static_cast<std::uint8_t>(i + 1));
        if (i % 2 == 1)
            p->Rotate(p->Pos);
        p->Thermal = 1;
        if (i == 2)
            SetThermalSpokeMask(*p, 0xFF, LayerC1);
    }
    TObjekt* via = Pad(360000, -80000, LayerC1, 7000, 3500, FormOctagon);
    via->Via = 1;
    via->Thermal = 1;
    // Radius equal to the drill makes a bare hole, drawn only where clearances are cut.
    Pad(370000, -110000, LayerC1, 5000, 5000, FormRound);  // a bare hole
    // SMD pads at right angles, near one and between.
    const double angles[] = {0, 45, 90.05, 30, 180};
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t layers[] = {LayerC1, LayerC2, LayerC2, LayerC1, LayerC2};
        TObjekt* s = Smd(40000.0f + i * 45000, -90000, angles[i], layers[i]);
        // Spokes only on the two C1 pads, C1 being a ground plane layer.
        s->Thermal = i == 0 || i == 3;
    }
    Track({{20000, -140000}, {120000, -140000}, {150000, -170000}}, 3000, LayerC1, 1);
    Track({{20000, -160000}, {90000, -175000}}, 4000, LayerC1, 3)->SolderMask = 1;
    Track({{20000, -190000}, {120000, -190000}}, 2000, LayerC2);
    Zone(170000, -180000, 220000, -135000, 1000, LayerC1);
    TObjekt* hatched = Zone(240000, -190000, 310000, -130000, 1500, LayerC1);
    // Manual hatch at a pitch of 6000; the automatic one below takes twice its width.
    hatched->Hatch() = 1;
    hatched->HatchAuto = 0;
    hatched->HatchWidth() = 6000;
    Zone(325000, -185000, 385000, -140000, 0, LayerC1)->Cutout = 1;
    TObjekt* autoHatch = Zone(240000, -190000, 300000, -150000, 1000, LayerS2);
    autoHatch->Hatch() = 1;
    autoHatch->HatchAuto = 1;
    // Circles and arcs.
    Circle(40000, -230000, 12000, 10000, 0, 0, false, LayerC1);
    Circle(90000, -230000, 12000, 9000, 30000, 250000, false, LayerC1);
    Circle(140000, -230000, 8000, 6000, 0, 0, true, LayerC1);
    Circle(190000, -230000, 12000, 10000, 0, 120000, true, LayerC1);
    Circle(240000, -230000, 12000, 10000, 300000, 60000, false, LayerS1);
    // A span of 50 thousandths lies below 100, so ExpectedPicture draws it as a full circle.
    Circle(290000, -230000, 10000, 9000, 45000, 45050, false, LayerS1);  // a span under 0.1 degree
    // Texts, labels.
    Text(40000, -275000, "Brenvale C1", 0, LayerC1);
    Text(250000, -275000, "C2 mirrored", 0, LayerC2, true);
    Text(60000, -120000, "SILK 30", 30, LayerS1);
    TObjekt* value = Text(200000, -110000, "10k", 0, LayerS1);
    value->LabelBits() = 2;
    // Hidden labels are skipped by ExpectedPicture.
    value->LabelVisible() = 0;  // hidden: written nowhere
    TObjekt* name = Text(260000, -110000, "R1", 0, LayerS1);
    name->LabelBits() = 1;
    Text(100000, -250000, "bottom", 90, LayerS2, true);
    // Inner layers, outline.
    Track({{30000, -60000}, {370000, -60000}}, 2500, LayerI1);
    Track({{30000, -200000}, {370000, -200000}}, 2500, LayerI2);
    // A closed outline along the board edge.
    Track({{0, 0}, {W, 0}, {W, -H}, {0, -H}, {0, 0}}, 2000, LayerO);
}

// ---------------------------------------------------------------------------
// Our rendering of one output from the element geometry.

class ExpectedPicture {
public:
    // shift: where the board's corner (0, 0) lies in the coordinates drawn in.
    ExpectedPicture(QImage& image, const QTransform& boardToPixel, TFloatPoint shift) : p_(&image), shift_(shift)
    {
        // Without antialiasing, each pixel is plainly dark or light for Compare.
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setTransform(boardToPixel);
    }

    void BoardRect(const QColor& c)
    {
        // The board lies below its corner, so it spans shift_ down to shift_.Y - H.
        const float x = shift_.X, y = shift_.Y;
        Fill({{x, y}, {x + W, y}, {x + W, y - H}, {x, y - H}}, c);
    }

    void Fill(const std::vector<TFloatPoint>& pts, const QColor& c)
    {
        QPainterPath path;
        // Winding fill, so turned or overlapping polygons fill completely.
        path.setFillRule(Qt::WindingFill);
        path.moveTo(pts[0].X, pts[0].Y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            path.lineTo(pts[i].X, pts[i].Y);
        path.closeSubpath();
        p_.fillPath(path, c);
    }

    void Stroke(const std::vector<TFloatPoint>& pts, double width, const QColor& c, bool closed = false)
    {
        QPainterPath path;
        path.moveTo(pts[0].X, pts[0].Y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            path.lineTo(pts[i].X, pts[i].Y);
        if (closed)
            path.lineTo(pts[0].X, pts[0].Y);
        // A path of zero length is drawn as a disc of half the width; otherwise the pen is at
        // least 1 unit wide.
        if (pts.size() == 1 || (pts.size() == 2 && pts[0] == pts[1])) {
            Disc(pts[0], width / 2, c);
            return;
        }
        p_.strokePath(path, QPen(c, std::max(width, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

    void Disc(TFloatPoint centre, double r, const QColor& c)
    {
        QPainterPath path;
        path.addEllipse(QPointF(centre.X, centre.Y), r, r);
        p_.fillPath(path, c);
    }

    // A square cap of a track end: width w, reaching w / 2 beyond q away from `from`.
    void SquareEnd(TFloatPoint from, TFloatPoint q, double w, const QColor& c)
    {
        // For example, from (0, 0), q (10, 0) and w 4 give u (2, 0), n (0, 2) and corners (10, 2),
        // (10, -2), (12, -2), (12, 2).
        const double dx = q.X - from.X, dy = q.Y - from.Y, len = std::hypot(dx, dy);
        const double ux = dx / len * w / 2, uy = dy / len * w / 2;  // along the track
        const double nx = -uy, ny = ux;                             // across it
        Fill({FloatPoint(q.X + nx, q.Y + ny), FloatPoint(q.X - nx, q.Y - ny), FloatPoint(q.X - nx + ux, q.Y - ny + uy),
              FloatPoint(q.X + nx + ux, q.Y + ny + uy)},
             c);
    }

    // The element is widened by grow on each side through Grow(2 * grow), and the matching Shrink
    // returns its geometry, so later passes see it unchanged. clearancePass also draws bare holes
    // and fills hatched zones solid.
    void Element(TObjekt& e, std::int32_t grow, bool clearancePass, const QColor& c)
    {
        switch (e.Kind) {
        case KindPad: {
            if (!clearancePass && e.IsBareHole())
                return;
            // Size.X is the pad radius here; a RoundedH or RoundedV pad is a stroke between its
            // two points, 2r wide.
            const double r = e.Size.X + grow;
            if (e.Form == FormRound) {
                Disc(e.Pos, r, c);
            } else if (e.Form == FormRoundedH || e.Form == FormRoundedV) {
                Stroke({e.Points[0], e.Points[1]}, 2 * r, c);
            } else {
                e.Grow(2 * grow);
                Fill(e.Points, c);
                e.Shrink(2 * grow);
            }
            return;
        }
        case KindSmdPad:
            e.Grow(2 * grow);
            Fill(e.Points, c);
            e.Shrink(2 * grow);
            return;
        case KindTrack: {
            e.Grow(2 * grow);
            Stroke(e.Points, e.Width, c);
            const std::size_t n = e.Points.size();
            if (TrackEndIsFlat(e, true))
                SquareEnd(e.Points[1], e.Points[0], e.Width, c);
            if (TrackEndIsFlat(e, false))
                SquareEnd(e.Points[n - 2], e.Points[n - 1], e.Width, c);
            e.Shrink(2 * grow);
            return;
        }
        case KindZone:
            e.Grow(2 * grow);
            if (!e.Hatch() || e.Cutout || clearancePass) {
                Fill(e.Points, c);
            } else {
                // The hatch pitch is twice the width when automatic and HatchWidth otherwise, at
                // least 10. Lines are half a pitch wide and come as pairs of end points.
                const std::int32_t pitch = std::max(e.HatchAuto ? 2 * e.Width : e.HatchWidth(), 10);
                const std::vector<TPoint> hatch = BuildZoneHatch(e, pitch);
                for (std::size_t i = 0; i + 1 < hatch.size(); i += 2)
                    Stroke({PointToFloat(hatch[i]), PointToFloat(hatch[i + 1])}, pitch / 2, c);
            }
            Stroke(e.Points, e.Width, c, true);
            e.Shrink(2 * grow);
            return;
        case KindCircle: {
            e.Grow(2 * grow);
            // w is the ring width and r the middle radius; outer 12000 and inner 10000 give w =
            // 2000 and r = 11000.
            const double w = e.Size.X - e.Size.Y;
            const double r = e.Size.X - w / 2;
            const double span = std::abs(e.StartAngle() - e.StopAngle());
            // A span under 0.1 degree or over 359.9 degrees is drawn as a full circle.
            const bool full = span < 100 || span > 359900;
            double a1 = e.StartAngle() / 1000.0, a2 = e.StopAngle() / 1000.0;
            if (full) {
                a1 = 0;
                a2 = 360;
            }
            // A start of 300 and a stop of 60 become 300 to 420, passing through zero.
            while (a2 <= a1)
                a2 += 360;
            std::vector<TFloatPoint> arc;
            // One point every 0.5 degree; the last one is clamped to a2, so the arc ends exactly
            // there.
            for (double a = a1;; a += 0.5) {
                const double t = std::min(a, a2) * std::acos(-1.0) / 180;
                arc.push_back(FloatPoint(e.Pos.X + r * std::cos(t), e.Pos.Y + r * std::sin(t)));
                if (a >= a2)
                    break;
            }
            if (e.Filled()) {
                Fill(arc, c);
                // A filled arc also gets its closing chord at ring width.
                Stroke({arc.back(), arc.front()}, w, c);
            }
            Stroke(arc, w, c);
            e.Shrink(2 * grow);
            return;
        }
        case KindText:
            // Hidden labels are drawn nowhere; other texts go through their strokes with the same
            // grow.
            if ((e.IsNameLabel() || e.IsValueLabel()) && !e.LabelVisible())
                return;
            for (TObjekt* s : e.Strokes)
                Element(*s, grow, clearancePass, c);
            return;
        default:
            return;
        }
    }

    void Spokes(const TObjekt& e, std::uint8_t layer, const QColor& c)
    {
        // Pads are checked per layer with HasThermalSpoke; SMD pads use bit i - 1 of Spokes.
        for (int i = 1; i <= 8; ++i) {
            if (e.Kind == KindPad && HasThermalSpoke(e, i, layer)) {
                const TSpokeCorners s = PadThermalSpokePolygon(e, i, e.PadAngle());
                Fill({s.begin(), s.end()}, c);
            } else if (e.Kind == KindSmdPad && (e.Spokes >> (i - 1) & 1)) {
                const TSpokeCorners s = SmdThermalSpokePolygon(e, i, e.SmdAngle());
                Fill({s.begin(), s.end()}, c);
            }
        }
    }

private:
    QPainter p_;
    TFloatPoint shift_;
};

// What an output should show: dark where the board gets copper, silkscreen,
// outline or a mask opening (and the inverse for inverted masks).
void RenderExpected(ExpectedPicture& pic, int code, const TGerberOptions& o)
{
    const QColor dark = Qt::black, clear = Qt::white;
    // The output's source layer and content choose what is drawn.
    const GerberOutputInfo& info = GerberOutput(code);
    const std::uint8_t layer = info.SourceLayer;
    auto onLayer = [&](const TObjekt* e) { return LiesOnLayer(e, layer); };
    switch (info.Content) {
    case GerberContent::Plain:
        for (TObjekt* e : *ObjectList)
            if (onLayer(e) && !e->Cutout)
                pic.Element(*e, 0, false, dark);
        break;
    case GerberContent::Copper:
        // With a ground plane, the board is drawn dark, each element's clearance is cleared
        // (cutouts at their own outline), spokes are drawn dark again, and then the copper
        // elements on top.
        if (AutoGroundPlane[layer]) {
            pic.BoardRect(dark);
            for (TObjekt* e : *ObjectList)
                if (onLayer(e))
                    pic.Element(*e, e->Cutout ? 0 : e->Clearance, true, clear);
            for (TObjekt* e : *ObjectList)
                if (onLayer(e) && e->Thermal)
                    pic.Spokes(*e, layer, dark);
        }
        for (TObjekt* e : *ObjectList)
            if (onLayer(e) && !e->Cutout)
                pic.Element(*e, 0, false, dark);
        if (o.DrillPunch)
            for (TObjekt* e : *ObjectList)
                if (onLayer(e) && e->Kind == KindPad)
                    pic.Disc(e->Pos, o.CentrePunch ? 1500 : e->Size.Y, clear);
        break;
    case GerberContent::SolderMask: {
        const QColor c = o.MaskInverted ? clear : dark;
        // An inverted mask draws the board dark and the openings clear.
        if (o.MaskInverted)
            pic.BoardRect(dark);
        for (TObjekt* e : *ObjectList) {
            if (!onLayer(e) || !e->SolderMask || e->Cutout)
                continue;
            if (e->Kind == KindPad && o.MaskPads)
                pic.Element(*e, RoundHalfEven(o.MaskPadOffset * 10000), false, c);
            else if (e->Kind == KindSmdPad && o.MaskSmdPads)
                pic.Element(*e, RoundHalfEven(o.MaskSmdOffset * 10000), false, c);
            else if (e->Kind != KindPad && e->Kind != KindSmdPad && o.MaskOthers)
                pic.Element(*e, RoundHalfEven(o.MaskOthersOffset * 10000), false, c);
        }
        break;
    }
    case GerberContent::SmdMask: {
        const QColor c = o.SmdMaskInverted ? clear : dark;
        if (o.SmdMaskInverted)
            pic.BoardRect(dark);
        for (TObjekt* e : *ObjectList)
            if (onLayer(e) && e->Kind == KindSmdPad && !e->Cutout)
                pic.Element(*e, SmdMaskOffset(*e, RoundHalfEven(o.SmdMaskOffset * 10000)), false, c);
        break;
    }
    }
}

// Pixels where the two pictures differ must lie on an edge: within two
// pixels one of the pictures shows both colours. So the pictures may differ
// by bands and slivers up to two pixels wide, nothing more.
struct Comparison {
    int darkPixels = 0;
    int differing = 0;
    int offEdge = 0;
    std::string where;  // the first pixels away from an edge
};

Comparison Compare(const QImage& ours, const QImage& theirs, QImage* diff)
{
    Comparison r;
    const int w = ours.width(), h = ours.height();
    // A pixel is dark when its grey value is below 128.
    auto dark = [](const QImage& im, int x, int y) { return qGray(im.pixel(x, y)) < 128; };
    std::vector<std::uint8_t> o(static_cast<std::size_t>(w * h)), t(o.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            o[static_cast<std::size_t>(y * w + x)] = dark(ours, x, y);
            t[static_cast<std::size_t>(y * w + x)] = dark(theirs, x, y);
        }
    // Whether the 5 x 5 window around (x, y), clipped to the image, holds both dark and light.
    auto edgeNear = [&](const std::vector<std::uint8_t>& im, int x, int y) {
        bool seenDark = false, seenLight = false;
        for (int yy = std::max(0, y - 2); yy <= std::min(h - 1, y + 2); ++yy)
            for (int xx = std::max(0, x - 2); xx <= std::min(w - 1, x + 2); ++xx)
                (im[static_cast<std::size_t>(yy * w + xx)] ? seenDark : seenLight) = true;
        return seenDark && seenLight;
    };
    if (diff)
        *diff = ours.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool a = o[static_cast<std::size_t>(y * w + x)];
            r.darkPixels += a;
            if (a == t[static_cast<std::size_t>(y * w + x)])
                continue;
            ++r.differing;
            // A difference is off-edge only when neither picture has an edge within two pixels.
            const bool edge = edgeNear(o, x, y) || edgeNear(t, x, y);
            if (!edge && ++r.offEdge <= 5)
                r.where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // The diff picture marks edge differences orange and off-edge differences red on our
            // image.
            if (diff)
                diff->setPixel(x, y, edge ? qRgb(255, 160, 0) : qRgb(255, 0, 0));
        }
    }
    return r;
}

struct RunCase {
    const char* name;
    bool camOrigin;
    TPoint origin;
    TGerberOptions options;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class GerberGerbvTest : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        // Skipped when no gerbv program lies on the PATH.
        if (!HaveGerbv())
            GTEST_SKIP() << "gerbv is not installed";
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Fixture", W, H);
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }
};

TEST_P(GerberGerbvTest, EveryOutputReadsBackAsDrawn)
{
    const RunCase& rc = GetParam();
    BuildFixtureBoard();
    CamOrigin = rc.camOrigin;
    Origin = rc.origin;
    TempFolder dir;

    TGerberOutputWriter writer;
    writer.Options = rc.options;
    std::vector<std::pair<int, std::string>> outputs;
    for (const GerberOutputInfo& info : GerberOutputs)
        outputs.emplace_back(info.Code, dir.File(std::string(info.LayerName) + ".gbr"));
    writer.WriteOutputs(outputs);
    // Every output writes exactly one file.
    ASSERT_EQ(writer.FileCount, GerberOutputCount);

    // The board as the files see it: a written point is the board point minus
    // the zero point, x mirrored about the board's middle or the zero point.
    // We draw while the board is moved to the zero point as the writer does,
    // since hatch lines lie on a grid of the coordinates they are built in.
    const TPoint z = rc.camOrigin ? rc.origin : TPoint{0, -H};
    // For example, origin (100000, -200000) puts the board corner at (-100000, -100000) in the
    // moved coordinates. Without a cam origin, the zero point is the lower-left corner (0, -H).
    const TFloatPoint corner = rc.camOrigin ? FloatPoint(-z.X, -z.Y - H) : FloatPoint(0, 0);
    QTransform boardToGerber = QTransform::fromTranslate(-z.X, -z.Y);
    QTransform movedToGerber = QTransform::fromTranslate(0, H);
    if (rc.options.Mirror)
    {
        // Mirroring negates x and, without a cam origin, shifts it by W, so the board is mirrored
        // about its middle.
        boardToGerber *= QTransform(-1, 0, 0, 1, rc.camOrigin ? 0 : W, 0);
        movedToGerber *= QTransform(-1, 0, 0, 1, rc.camOrigin ? 0 : W, 0);
    }
    const QRectF area = boardToGerber.mapRect(QRectF(0, -H, W, H));
    // The lower-left corner and the size of the picture in mm, margin included; gerbv takes them
    // in inches below.
    const double x0 = area.left() / 10000 - MarginMm, y0 = area.top() / 10000 - MarginMm;  // mm
    const double wMm = area.width() / 10000 + 2 * MarginMm, hMm = area.height() / 10000 + 2 * MarginMm;

    for (const auto& [code, path] : outputs) {
        SCOPED_TRACE(path);
        const std::string png = path + ".png";
        const std::string log = path + ".log";
        // A PNG export without border at Dpi, with origin and window in inches, a white background
        // and opaque black drawing.
        const std::string cmd = "gerbv -x png -B 0 -D " + Num(Dpi) + " -O '" + Num(x0 / 25.4) + ";" +
                                Num(y0 / 25.4) + "' -W " + Num(wMm / 25.4) + "x" + Num(hMm / 25.4) +
                                " -b '#FFFFFF' -f '#000000FF' -o '" + png + "' '" + path + "'";
        ASSERT_EQ(RunCommand(cmd, log), 0) << ReadText(log);
        EXPECT_EQ(ReadText(log), "");
        QImage theirs(QString::fromStdString(png));
        ASSERT_FALSE(theirs.isNull());

        QImage ours(theirs.size(), QImage::Format_RGB32);
        ours.fill(Qt::white);
        const double px = theirs.height();
        // Maps Gerber units to pixels, y upwards, so that x0 mm falls on column 0 and y0 mm on the
        // bottom row px.
        const QTransform gerberToPixel(PxPerUnit, 0, 0, -PxPerUnit, -x0 * PxPerMm, px + y0 * PxPerMm);
        {
            // moved and pic live only in this block, so the board moves back and the painter ends
            // before the picture is compared.
            CamShiftScope moved;
            ExpectedPicture pic(ours, movedToGerber * gerberToPixel, corner);
            RenderExpected(pic, code, rc.options);
        }
        QImage diff;
        const Comparison c = Compare(ours, theirs, &diff);
        EXPECT_EQ(c.offEdge, 0) << c.differing << " pixels differ, " << c.offEdge << " away from any edge:" << c.where;
        // and gerbv did draw the same picture, not an empty or a shifted one
        EXPECT_LT(c.differing, std::max(50, c.darkPixels / 3));
        // A failed output keeps both pictures and the diff in the test temp dir.
        if (c.offEdge > 0 || HasFailure()) {
            const std::string keep = ::testing::TempDir() + "gerbv_" + rc.name + "_" +
                                     std::filesystem::path(path).stem().string();
            ours.save(QString::fromStdString(keep + "_ours.png"));
            theirs.save(QString::fromStdString(keep + "_gerbv.png"));
            diff.save(QString::fromStdString(keep + "_diff.png"));
        }

        const std::string again = path + ".rs274x";
        // gerbv must write the RS-274X copy and leave its log empty.
        ASSERT_EQ(RunCommand("gerbv -x rs274x -o '" + again + "' '" + path + "'", log), 0) << ReadText(log);
        EXPECT_EQ(ReadText(log), "");
        EXPECT_TRUE(std::filesystem::exists(again));
    }
}

TGerberOptions PlainOptions()
{
    // Drill-sized punch holes and SMD mask openings shrunk by 0.1 mm.
    TGerberOptions o;
    o.DrillPunch = true;
    o.SmdMaskOffset = -0.1;
    return o;
}

TGerberOptions MirroredOptions()
{
    // Mirroring, centre punch, both masks inverted and offsets changed from 0.
    TGerberOptions o;
    o.Mirror = true;
    o.DrillPunch = true;
    o.CentrePunch = true;
    o.MaskInverted = true;
    o.MaskPadOffset = 0.2;
    o.MaskOthersOffset = 0.05;
    o.SmdMaskInverted = true;
    o.SmdMaskOffset = 0.05;
    return o;
}

// Two runs, each named after its case in the test names and the saved pictures.
INSTANTIATE_TEST_SUITE_P(Runs, GerberGerbvTest,
                         ::testing::Values(RunCase{"lower_left", false, {0, 0}, PlainOptions()},
                                           RunCase{"origin_mirrored", true, {100000, -200000}, MirroredOptions()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
