/*
 * Implements TGerberFile. Element writers turn layout elements into flashes, strokes and regions,
 * and every command is appended as text to body_. Each aperture is looked up in index_ by its five
 * values, and a new one is created on first use with the next D code. The element is grown for the
 * write and its geometry restored afterwards. BeginFile must come first, because it fills the
 * header and resets NextD. Finish comes last, because only then is every used aperture known, so
 * it builds the aperture table, puts the header in front of the body and writes the file.
 */
#include "cam/gerber.h"
#include "model/geomsnapshot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "model/common.h"
#include "model/element.h"
#include "model/spokes.h"
#include "model/trackgeom.h"
#include "platform/binstream.h"
#include "render/paint_ctz.h"

namespace {

// Turns the VectorAngle result into the degrees that WritePad passes to RotatePoint.
constexpr double RadToDeg = 180.0 / std::numbers::pi;

// Appends an integer in plain decimal notation.
void appendInt(std::string& out, std::int64_t v)
{
    // 24 chars hold any int64 in decimal (up to 19 digits plus sign), so to_chars cannot run out
    // of room and res.ptr marks the end.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// Millimetres with exactly two decimals from a length in hundredths of a
// millimetre, with "." as separator.
void appendHundredths(std::string& out, std::int64_t hundredths)
{
    // The sign is written first and the value made positive so that the % steps below give single
    // digits; for example, -1234 gives "-12.34".
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    appendInt(out, hundredths / 100);
    out += '.';
    // Example: 1205 gives "12", ".", then 1205 % 100 / 10 = 0 and 1205 % 10 = 5, so "12.05".
    out += char('0' + hundredths % 100 / 10);
    out += char('0' + hundredths % 10);
}

// Length units to hundredths of a millimetre, halves to even.
std::int64_t unitsToHundredths(double units)
{
    // One length unit is a ten-thousandth of a millimetre, so dividing by 100 gives hundredths;
    // for example, 150 gives 1.5 and rounds to 2, while 250 gives 2.5 and rounds to 2.
    return static_cast<std::int64_t>(std::nearbyint(units / 100.0));
}

// Grows an element for the length of a scope and puts its saved geometry
// back afterwards (shrinking would not return every corner exactly), also
// when the output throws.
class GrowScope {
public:
    // saved_ is constructed before the body runs, so the snapshot holds the geometry from before
    // Grow.
    GrowScope(TObjekt& e, std::int32_t a) : saved_(e) { e.Grow(a); }
    GrowScope(const GrowScope&) = delete;
    GrowScope& operator=(const GrowScope&) = delete;

private:
    TGeometryRestoreScope saved_;
};

// WritePad measures an octagon's angle from its second point, not its first.
bool isOctagonForm(std::uint8_t form)
{
    return form == FormOctagon || form == FormOctagonH || form == FormOctagonV;
}

}  // namespace

// ---------------------------------------------------------------------------
// Primitives

void TGerberFile::line(std::string_view text)
{
    // Every body line ends in CR LF.
    body_.append(text);
    body_.append("\r\n");
}

// Writes the integers as they stand, for example x 12500, y -300 and "D01*" give
// "X12500Y-300D01*".
void TGerberFile::coordLine(std::int32_t x, std::int32_t y, const char* code)
{
    body_ += 'X';
    appendInt(body_, x);
    body_ += 'Y';
    appendInt(body_, y);
    body_ += code;
    body_.append("\r\n");
}

TPoint TGerberFile::at(TFloatPoint p) const
{
    // Only y gets YOffset here; x is mirrored later in MoveTo and LineTo.
    return TPoint{RoundHalfEven(p.X), RoundHalfEven(double(p.Y) + YOffset)};
}

void TGerberFile::BeginFile(const std::string& layerName)
{
    // The first body line selects dark polarity, and the header lines wait in header_ until Finish
    // puts them in front of the body.
    NextD = 10;
    line("%LPD*%");
    header_.clear();
    header_.push_back("%FSLAX34Y34*%");
    header_.push_back("%MOMM*%");
    header_.push_back("%LN" + layerName + "*%");
    header_.push_back("G71*");
    header_.push_back("G01*");
}

// Mirroring happens here for everything drawn through MoveTo and LineTo; WriteArc calls coordLine
// directly and mirrors its points itself.
void TGerberFile::MoveTo(std::int32_t x, std::int32_t y) { coordLine(mirrored(x), y, "D02*"); }
void TGerberFile::LineTo(std::int32_t x, std::int32_t y) { coordLine(mirrored(x), y, "D01*"); }
void TGerberFile::Flash() { line("D03*"); }
void TGerberFile::BeginRegion() { line("G36*"); }
void TGerberFile::EndRegion() { line("G37*"); }
void TGerberFile::ClearPolarity() { line("%LPC*%"); }
void TGerberFile::DarkPolarity() { line("%LPD*%"); }

void TGerberFile::BeginDrillPunch()
{
    line("%LNAUGENFREISTANZEN*%");
    line("%LPC*%");
}

// ---------------------------------------------------------------------------
// Apertures

const TBlende* TGerberFile::FindAperture(std::uint8_t kind, std::int32_t holeRadius, std::int32_t size,
                                         std::int32_t width, std::int32_t height) const
{
    // All five values must match, so a round pen of diameter 250 and a round flash of radius 250
    // are different apertures.
    const auto it = index_.find(Key{kind, holeRadius, size, width, height});
    return it == index_.end() ? nullptr : &apertures_[it->second];
}

void TGerberFile::SelectAperture(const TBlende& aperture)
{
    body_.append("G54D");
    appendInt(body_, aperture.DCode);
    body_.append("*\r\n");
}

void TGerberFile::selectOrCreate(std::uint8_t kind, std::int32_t holeRadius, std::int32_t size,
                                 std::int32_t width, std::int32_t height)
{
    // The index stores the position in apertures_, not a pointer, because push_back may move the
    // vector's elements; found is used before the vector changes again.
    const TBlende* found = FindAperture(kind, holeRadius, size, width, height);
    if (!found) {
        TBlende b;
        b.Kind = kind;
        b.DCode = NextD++;
        b.HoleRadius = holeRadius;
        b.Size = size;
        b.Width = width;
        b.Height = height;
        index_.emplace(Key{kind, holeRadius, size, width, height}, apertures_.size());
        apertures_.push_back(b);
        found = &apertures_.back();
    }
    SelectAperture(*found);
}

void TGerberFile::SetPenwidth(std::int32_t diameter)
{
    selectOrCreate(TBlende::RoundPen, 0, diameter, 0, 0);
    // Penwidth is kept so that the flat track ends in WriteObject know the stroke width.
    Penwidth = diameter;
}

void TGerberFile::FlashRound(std::int32_t holeRadius, std::int32_t radius)
{
    // Size holds the radius here; ApertureDefinition doubles it into the written diameter.
    selectOrCreate(TBlende::RoundFlash, holeRadius, radius, 0, 0);
    Flash();
}

void TGerberFile::FlashRect(std::int32_t width, std::int32_t height)
{
    selectOrCreate(TBlende::RectFlash, 0, 0, width, height);
    Flash();
}

std::string TGerberFile::ApertureDefinition(const TBlende& a)
{
    std::string s = "%ADD";
    appendInt(s, a.DCode);
    // RectFlash writes width X height, and both circle kinds write a diameter; for example, a
    // RoundFlash with Size 4000 gives 8000 units, 80 hundredths, "C,0.80". HoleRadius is not
    // written.
    switch (a.Kind) {
    case TBlende::RectFlash:
        s += "R,";
        appendHundredths(s, unitsToHundredths(a.Width));
        s += 'X';
        appendHundredths(s, unitsToHundredths(a.Height));
        break;
    case TBlende::RoundFlash:
        s += "C,";
        appendHundredths(s, unitsToHundredths(2.0 * a.Size));
        break;
    default:
        s += "C,";
        appendHundredths(s, unitsToHundredths(a.Size));
        break;
    }
    s += "*%";
    return s;
}

void TGerberFile::WriteApertureTable()
{
    // Called from Finish, once every aperture of the body exists.
    for (const TBlende& a : apertures_)
        header_.push_back(ApertureDefinition(a));
}

// ---------------------------------------------------------------------------
// Arcs

void TGerberFile::WriteArc(TPoint c, TPoint s, bool filled, TPoint e)
{
    // Mirroring reverses the arc's direction, so start and end are swapped to keep a
    // counter-clockwise G03 arc over the same span.
    if (Mirror) {
        c.X = MirrorAxis - c.X;
        s.X = MirrorAxis - s.X;
        e.X = MirrorAxis - e.X;
        std::swap(s, e);
    }
    auto arcLines = [&] {
        body_.append("G01");
        coordLine(s.X, s.Y, "D02*");
        body_.append("G03X");
        appendInt(body_, e.X);
        body_ += 'Y';
        appendInt(body_, e.Y);
        body_ += 'I';
        appendInt(body_, std::int64_t(c.X) - s.X);
        body_ += 'J';
        appendInt(body_, std::int64_t(c.Y) - s.Y);
        body_.append("D01*\r\n");
    };
    // G75 selects multi-quadrant mode, in which start == end draws a full circle; G01 afterwards
    // puts later moves back to straight lines.
    line("G75*");
    arcLines();
    line("G01*");
    // A filled arc is written twice: the stroke above, then the same arc as a region contour.
    if (filled) {
        line("G36*");
        line("G75*");
        arcLines();
        line("G01*");
        // The region's contour must be closed: back along the chord. The
        // pen then strokes the chord from the arc's end back to its start.
        if (e != s)
            coordLine(s.X, s.Y, "D01*");
        line("G37*");
        if (e != s)
            coordLine(e.X, e.Y, "D02*");
        coordLine(s.X, s.Y, "D01*");
    }
}

// ---------------------------------------------------------------------------
// Elements

void TGerberFile::closedRegion(const TFloatPoint* points, std::size_t count)
{
    // An empty point list writes nothing; otherwise the contour is always closed by a final line
    // back to the first point.
    if (count == 0)
        return;
    BeginRegion();
    const TPoint first = at(points[0]);
    MoveTo(first.X, first.Y);
    for (std::size_t i = 1; i < count; ++i) {
        const TPoint p = at(points[i]);
        LineTo(p.X, p.Y);
    }
    LineTo(first.X, first.Y);
    EndRegion();
}

void TGerberFile::WritePad(const TObjekt& pad, std::int32_t offset)
{
    // r is the pad's Size.X grown by offset, while Size.Y is passed as the flash's hole radius.
    const std::int32_t r = RoundHalfEven(double(pad.Size.X) + offset);
    switch (pad.Form) {
    case FormRound: {
        const TPoint c = at(pad.Pos);
        MoveTo(c.X, c.Y);
        FlashRound(RoundHalfEven(pad.Size.Y), r);
        break;
    }
    case FormRoundedH:
    case FormRoundedV: {
        // An oblong pad is a stroke between its two stored points with a pen of diameter 2r; with
        // fewer than two points nothing is written.
        if (pad.Points.size() < 2)
            break;
        SetPenwidth(2 * r);
        const TPoint a = at(pad.Points[0]), b = at(pad.Points[1]);
        MoveTo(a.X, a.Y);
        LineTo(b.X, b.Y);
        break;
    }
    case FormOctagon:
    case FormSquare:
    case FormOctagonH:
    case FormRectH:
    case FormOctagonV:
    case FormRectV: {
        // Without a positive offset, the stored outline is written unchanged.
        if (offset < 1) {
            closedRegion(pad.Points.data(), pad.Points.size());
            break;
        }
        // The rotation is taken from the stored outline's first edge (for octagons, from point 1).
        // PadShapePoints then builds the grown, unrotated shape about Pos, and each point is
        // turned back by -angle and rounded to whole units. count is capped by both arrays' sizes.
        const std::size_t from = isOctagonForm(pad.Form) ? 1 : 0;
        if (pad.Points.size() < from + 2)
            break;
        const double angle = VectorAngle(pad.Points[from], pad.Points[from + 1]) * RadToDeg;
        std::array<TFloatPoint, 8> key{};
        const int n = TObjekt::PadShapePoints(pad.Pos, offset, pad.Form, pad.Size.X, key);
        const std::size_t count = std::min(pad.Points.size(), static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < count; ++i) {
            const TFloatPoint p = RotatePoint(key[i], pad.Pos, -angle);
            key[i] = FloatPoint(RoundHalfEven(p.X), RoundHalfEven(p.Y));
        }
        closedRegion(key.data(), count);
        break;
    }
    default:
        break;
    }
}

void TGerberFile::WriteSmdPad(const TObjekt& smd)
{
    // Fewer than four corners writes nothing.
    if (smd.Points.size() < 4)
        return;
    const std::array<TFloatPoint, 4> corners = {smd.Points[0], smd.Points[1], smd.Points[2], smd.Points[3]};
    const double d01 = PointDistance(corners[0], corners[1]);
    const double d12 = PointDistance(corners[1], corners[2]);
    double a = smd.SmdAngle();
    // Folds 360 degrees onto 0 so that the quarter-turn test below sees it.
    if (a >= 360)
        a -= 360;
    auto near = [a](double target) { return std::abs(a - target) <= 0.1; };
    // Within 0.1 degrees of a quarter turn, a rectangle aperture is flashed at the centre, with
    // its sides swapped at 90 and 270; for example, d01 2000, d12 1000 and angle 90 give
    // FlashRect(1000, 2000).
    if (near(0) || near(90) || near(180) || near(270)) {
        TFloatPoint centre;
        smd.Centre(centre);
        const TPoint c = at(centre);
        MoveTo(c.X, c.Y);
        if (near(0) || near(180))
            FlashRect(RoundHalfEven(d01), RoundHalfEven(d12));
        else
            FlashRect(RoundHalfEven(d12), RoundHalfEven(d01));
        return;
    }
    // Any other angle is written as a region through the four corners from ResizeRotatedRect.
    const std::array<TFloatPoint, 4> r = ResizeRotatedRect(corners, d01, d12);
    closedRegion(r.data(), r.size());
}

void TGerberFile::WritePadSpokes(const TObjekt& pad, std::uint8_t layer)
{
    SetPenwidth(RoundHalfEven(PadSpokeWidth(pad, pad.Size.X)));
    const double angle = pad.PadAngle();
    // Spokes are numbered 1 to 8; HasThermalSpoke decides for each spoke and layer which ones are
    // written.
    for (int i = 1; i <= 8; ++i) {
        if (!HasThermalSpoke(pad, i, layer))
            continue;
        const TSpokeCorners c = PadThermalSpokePolygon(pad, i, angle);
        closedRegion(c.data(), c.size());
    }
}

void TGerberFile::WriteSmdPadSpokes(const TObjekt& smd)
{
    SetPenwidth(SmdSpokeWidth(smd));
    // Spoke i is present when bit i-1 of the low byte of Spokes is set.
    const std::uint8_t mask = static_cast<std::uint8_t>(smd.Spokes & 0xFF);
    const double angle = smd.SmdAngle();
    for (int i = 1; i <= 8; ++i) {
        if ((mask >> (i - 1) & 1) == 0)
            continue;
        const TSpokeCorners c = SmdThermalSpokePolygon(smd, i, angle);
        closedRegion(c.data(), c.size());
    }
}

void TGerberFile::WriteObject(TObjekt& e, std::int32_t offset, bool clearancePass)
{
    switch (e.Kind) {
    case KindPad:
        // Outside the clearance pass a bare-hole pad writes nothing; in the clearance pass its
        // grown outline is written like any other pad.
        if (!clearancePass && e.IsBareHole())
            return;
        WritePad(e, offset);
        return;

    case KindZone: {
        if (e.Points.empty())
            return;
        GrowScope grown(e, 2 * offset);
        const TPoint first = at(e.Points.front());
        // When the last point differs from the first, traceOutline adds the closing line.
        const bool open = at(e.Points.back()) != first;
        // The zone's closed outline, as a region contour and as a stroke.
        const auto traceOutline = [&] {
            MoveTo(first.X, first.Y);
            for (std::size_t i = 1; i < e.Points.size(); ++i) {
                const TPoint p = at(e.Points[i]);
                LineTo(p.X, p.Y);
            }
            if (open)
                LineTo(first.X, first.Y);
        };
        // Cut-outs, unhatched zones and the clearance pass get a solid region. Otherwise hatch
        // lines are drawn with a pen of half the pitch: an auto hatch with Width 300 gives pitch
        // 600 and pen 300, and the pitch is never below 10.
        if (e.Hatch() == 0 || e.Cutout != 0 || clearancePass) {
            BeginRegion();
            traceOutline();
            EndRegion();
        } else {
            std::int32_t pitch = e.HatchAuto != 0 ? 2 * e.Width : e.HatchWidth();
            pitch = std::max(pitch, 10);
            SetPenwidth(pitch / 2);
            const std::vector<TPoint> hatch = BuildZoneHatch(e, pitch);
            for (std::size_t i = 0; i + 1 < hatch.size(); i += 2) {
                // Hatch points are TPoints that never pass through at(), so YOffset is added here,
                // and a lone last point is left out.
                MoveTo(hatch[i].X, hatch[i].Y + YOffset);
                LineTo(hatch[i + 1].X, hatch[i + 1].Y + YOffset);
            }
        }
        // The outline is stroked with the zone's width after every fill kind.
        SetPenwidth(e.Width);
        traceOutline();
        return;
    }

    case KindCircle: {
        GrowScope grown(e, 2 * offset);
        // The ring width is Size.X minus Size.Y, and the stroke runs w/2 inside Size.X; for
        // example, 5000 and 4000 give w 1000 and r 4500.
        const std::int32_t w = RoundHalfEven(double(e.Size.X) - e.Size.Y);
        const double r = e.Size.X - RoundHalfEven(w / 2.0);
        const std::int64_t span = std::abs(std::int64_t(e.StartAngle()) - e.StopAngle());
        TFloatPoint s, f;
        // Angles are in thousandths of a degree, so a span from 0.1 to 359.9 degrees draws an arc;
        // any other span draws a full circle starting at 0.
        if (span >= 100 && span <= 359900) {
            s = CirclePointAtAngle(e, r, e.StartAngle() / 1000.0);
            f = CirclePointAtAngle(e, r, e.StopAngle() / 1000.0);
        } else {
            s = f = CirclePointAtAngle(e, r, 0);
        }
        SetPenwidth(w);
        WriteArc(at(e.Pos), at(s), e.Filled() != 0, at(f));
        return;
    }

    case KindTrack: {
        if (e.Points.empty())
            return;
        GrowScope grown(e, 2 * offset);
        SetPenwidth(e.Width);
        const TPoint first = at(e.Points.front());
        MoveTo(first.X, first.Y);
        for (std::size_t i = 1; i < e.Points.size(); ++i) {
            const TPoint p = at(e.Points[i]);
            LineTo(p.X, p.Y);
        }
        const std::size_t n = e.Points.size();
        // A flat end gets a rectangle region at the end point, oriented by its neighbour and as
        // wide as Penwidth, which covers the pen's round cap.
        if (TrackEndIsFlat(e, true)) {
            const auto r = SegmentRectangle(e.Points[0], Penwidth, VectorAngle(e.Points[1], e.Points[0]));
            closedRegion(r.data(), r.size());
        }
        if (TrackEndIsFlat(e, false)) {
            const auto r = SegmentRectangle(e.Points[n - 1], Penwidth, VectorAngle(e.Points[n - 2], e.Points[n - 1]));
            closedRegion(r.data(), r.size());
        }
        return;
    }

    case KindText:
        // Hidden name and value labels write nothing; other texts write each stroke recursively
        // with the text's cut-out flag copied in.
        if ((e.IsNameLabel() || e.IsValueLabel()) && e.LabelVisible() == 0)
            return;
        for (TObjekt* stroke : e.Strokes) {
            stroke->Cutout = e.Cutout;
            WriteObject(*stroke, offset, clearancePass);
        }
        return;

    case KindSmdPad: {
        GrowScope grown(e, 2 * offset);
        WriteSmdPad(e);
        return;
    }

    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// The file

void TGerberFile::Finish()
{
    // The aperture table is built only now, after the body, so it lists each aperture the body
    // selects.
    line("M02*");
    WriteApertureTable();
    // The header goes in front of the body in place: the body of a large
    // board runs to megabytes and is not copied again.
    std::string head;
    for (const std::string& h : header_) {
        head += h;
        head += "\r\n";
    }
    // The header is inserted for the write and erased again afterwards, so body_ holds only the
    // body whether or not the write succeeded.
    body_.insert(0, head);
    const bool written = writeFileAtomically(FileName, body_.data(), body_.size());
    body_.erase(0, head.size());
    if (!written)
        throw StreamError("Cannot write " + FileName);
}
