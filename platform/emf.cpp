/*
 * Records the drawing calls of a GdiCanvas as enhanced-metafile records in a byte buffer, and
 * Finish puts the header, those records and the end record together into a file. Before each
 * figure, the sync methods compare the canvas's mapping, pen mode, pen, brush, font and text
 * colours with cached keys, and they write records only for what changed. Every record is written
 * between begin and end: begin notes where it starts and leaves its size at zero, and end pads it,
 * patches the size and counts it. The device-pixel bounds passed with each figure are united into
 * bounds_, which Finish writes along with a frame in 0.01 mm derived from the reference device.
 */
#include "platform/emf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas.h"

namespace {

// Record types.
enum : std::uint32_t {
    EmrHeader = 1,
    EmrPolygon = 3,
    EmrPolyline = 4,
    EmrSetWindowExtEx = 9,
    EmrSetWindowOrgEx = 10,
    EmrSetViewportExtEx = 11,
    EmrSetViewportOrgEx = 12,
    EmrEof = 14,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetPolyFillMode = 19,
    EmrSetRop2 = 20,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrSetBkColor = 25,
    EmrMoveToEx = 27,
    EmrSaveDc = 33,
    EmrRestoreDc = 34,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrushIndirect = 39,
    EmrDeleteObject = 40,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrArc = 45,
    EmrChord = 46,
    EmrLineTo = 54,
    EmrExtSelectClipRgn = 75,
    EmrStretchDiBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutW = 84,
    EmrExtCreatePen = 95,
};

// These are fixed object-table indices: each sync method re-creates its object in the same slot,
// so the handle count in the header stays at kHandles.
constexpr std::uint32_t kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3, kHandles = 4;
constexpr std::uint32_t kStockWhiteBrush = 0x80000000u, kStockNullBrush = 0x80000005u;
constexpr std::uint32_t kStockBlackPen = 0x80000007u, kStockNullPen = 0x80000008u;
constexpr std::uint32_t kStockSystemFont = 0x8000000Du;

// Text mode records code 1, which syncMapping treats as the mode without extents.
int mapModeCode(MapMode m)
{
    switch (m) {
    case MapMode::Isotropic: return 7;
    case MapMode::Anisotropic: return 8;
    case MapMode::Text: break;
    }
    return 1;
}

// Copy falls through to 13, the same code FillRect sets directly.
int rop2Code(PenMode m)
{
    switch (m) {
    case PenMode::Merge: return 15;
    case PenMode::Mask: return 9;
    case PenMode::Xor: return 7;
    case PenMode::NotXor: return 10;
    case PenMode::Copy: break;
    }
    return 13;
}

// Clear gives 5, which syncPen also uses as its marker for the null pen.
int penStyleCode(PenStyle s)
{
    switch (s) {
    case PenStyle::Solid: return 0;
    case PenStyle::Dash: return 1;
    case PenStyle::Dot: return 2;
    case PenStyle::DashDot: return 3;
    case PenStyle::DashDotDot: return 4;
    case PenStyle::Clear: return 5;
    case PenStyle::InsideFrame: return 6;
    }
    return 0;
}

}  // namespace

EmfRecorder::EmfRecorder(EmfReferenceDevice device) : device_(device)
{
    // This is the first record of every body, written before any drawing.
    simple(EmrSetPolyFillMode, 1);  // alternate, as the canvas fills
}

// ---------------------------------------------------------------- records

void EmfRecorder::begin(std::uint32_t type)
{
    // The size field is written as 0 here and filled in by end(), so a record's payload must be
    // written between the two calls, and records cannot be nested.
    recordStart_ = body_.size();
    put32(type);
    put32(0);
}

void EmfRecorder::put32(std::uint32_t v) { body_.u32(v); }

void EmfRecorder::putPoint(QPoint p)
{
    put32(std::uint32_t(p.x()));
    put32(std::uint32_t(p.y()));
}

void EmfRecorder::putRect(const QRect& r)
{
    put32(std::uint32_t(r.left()));
    put32(std::uint32_t(r.top()));
    // Writes left+width, which is one past QRect::right(): left 10 with width 5 records 15.
    put32(std::uint32_t(r.left() + r.width()));
    put32(std::uint32_t(r.top() + r.height()));
}

void EmfRecorder::end()
{
    // Pads each record to a multiple of four, for example 74 bytes get two zeros and size 76.
    // Since every record starts where the one before ended, the body offsets stay four-aligned.
    while ((body_.size() - recordStart_) % 4)
        body_.u8(0);
    body_.patchU32(recordStart_ + 4, std::uint32_t(body_.size() - recordStart_));
    // Counts only the records in the body; RecordCount and Finish add two for the header and end
    // records.
    ++records_;
}

void EmfRecorder::simple(std::uint32_t type, std::uint32_t value)
{
    begin(type);
    put32(value);
    end();
}

void EmfRecorder::addBounds(const QRect& r)
{
    // Empty rectangles are skipped so that they cannot widen the union.
    if (!r.isEmpty())
        bounds_ = bounds_.united(r);
}

// ---------------------------------------------------------------- state

void EmfRecorder::syncMapping(const GdiCanvas& canvas)
{
    // In Text mode the extents stay at the default 1x1, so extent changes on the canvas write
    // nothing there.
    MapKey k;
    k.mode = mapModeCode(canvas.mapMode());
    k.windowOrg = canvas.windowOrg();
    k.viewportOrg = canvas.viewportOrg();
    if (canvas.mapMode() != MapMode::Text) {
        k.windowExt = canvas.windowExt();
        k.viewportExt = canvas.viewportExt();
    }
    // Nothing is written while the cached mapping equals the canvas's mapping.
    if (map_ && *map_ == k)
        return;
    simple(EmrSetMapMode, std::uint32_t(k.mode));
    if (k.mode != 1) {
        // The window extent first: an isotropic viewport is fitted to it.
        begin(EmrSetWindowExtEx);
        putPoint(QPoint(k.windowExt.width(), k.windowExt.height()));
        end();
        begin(EmrSetViewportExtEx);
        putPoint(QPoint(k.viewportExt.width(), k.viewportExt.height()));
        end();
    }
    begin(EmrSetWindowOrgEx);
    putPoint(k.windowOrg);
    end();
    begin(EmrSetViewportOrgEx);
    putPoint(k.viewportOrg);
    end();
    map_ = k;
}

void EmfRecorder::syncRop(const GdiCanvas& canvas)
{
    const int rop = rop2Code(canvas.pen.mode);
    if (rop_ == rop)
        return;
    simple(EmrSetRop2, std::uint32_t(rop));
    rop_ = rop;
}

void EmfRecorder::syncPen(const GdiCanvas& canvas, bool nullPen)
{
    PenKey k;
    const CanvasPen& p = canvas.pen;
    // A null pen request or the Clear style becomes style 5 with colour and width 0, so every null
    // pen compares equal.
    if (nullPen || p.style == PenStyle::Clear) {
        k.style = 5;
    } else {
        k.color = p.color & 0xFFFFFF;
        k.style = penStyleCode(p.style);
        // The width is kept only when it covers more than one device pixel. Width 1 at scale 1.0
        // gives 1.0, which is not more than 1, so it records 0; width 2 gives 2.0 and is kept.
        const double deviceWidth = p.width * canvas.deviceScaleX();
        if (p.width > 0 && deviceWidth > 1.0) {
            k.width = p.width;
            // A wide pen with round cap and join stays a plain pen. Any other cap or join needs
            // the extended record, whose style word combines a base flag, 6 only for inside-frame,
            // and the cap and join bits.
            k.geometric = p.cap != PenCap::Round || p.join != PenJoin::Round;
            if (k.geometric) {
                const std::uint32_t cap = p.cap == PenCap::Square ? 0x100u : p.cap == PenCap::Flat ? 0x200u : 0u;
                const std::uint32_t join = p.join == PenJoin::Bevel ? 0x1000u : p.join == PenJoin::Miter ? 0x2000u : 0u;
                k.extStyle = 0x10000u | std::uint32_t(k.style == 6 ? 6 : 0) | cap | join;
            }
        }
    }
    if (pen_ && *pen_ == k)
        return;
    // Tells whether slot 1 holds a created pen that will have to be deleted.
    const bool hadPen = pen_ && pen_->style != 5;
    if (k.style == 5) {
        simple(EmrSelectObject, kStockNullPen);
    } else {
        // The stock black pen is selected first, so the pen in the slot is no longer selected when
        // it is deleted.
        if (hadPen)
            simple(EmrSelectObject, kStockBlackPen);
        if (hadPen)
            simple(EmrDeleteObject, kPenSlot);
        if (k.geometric) {
            begin(EmrExtCreatePen);
            put32(kPenSlot);
            put32(0);  // no pattern bitmap
            put32(0);
            put32(0);
            put32(0);
            put32(k.extStyle);
            put32(std::uint32_t(k.width));
            put32(0);  // solid brush
            put32(k.color);
            put32(0);
            put32(0);  // no style entries
            end();
        } else {
            begin(EmrCreatePen);
            put32(kPenSlot);
            put32(std::uint32_t(k.style));
            putPoint(QPoint(k.width, 0));
            put32(k.color);
            end();
        }
        simple(EmrSelectObject, kPenSlot);
    }
    // The null stock pen was selected above, so the old pen can leave its slot now.
    if (hadPen && k.style == 5) {
        simple(EmrDeleteObject, kPenSlot);
    }
    pen_ = k;
}

void EmfRecorder::syncBrush(const GdiCanvas& canvas, bool nullBrush)
{
    BrushKey k;
    const CanvasBrush& b = canvas.brush;
    k.color = b.color & 0xFFFFFF;
    switch (nullBrush ? BrushStyle::Clear : b.style) {
    // Clear resets the whole key, colour included, so clear brushes of any colour compare equal
    // and write nothing.
    case BrushStyle::Clear: k = BrushKey{0, 1, 0}; break;
    case BrushStyle::Horizontal: k.style = 2; k.hatch = 0; break;
    case BrushStyle::Vertical: k.style = 2; k.hatch = 1; break;
    case BrushStyle::FDiagonal: k.style = 2; k.hatch = 2; break;
    case BrushStyle::BDiagonal: k.style = 2; k.hatch = 3; break;
    case BrushStyle::Cross: k.style = 2; k.hatch = 4; break;
    case BrushStyle::DiagCross: k.style = 2; k.hatch = 5; break;
    // Solid and pattern brushes keep style 0 with the canvas colour.
    case BrushStyle::Solid:
    case BrushStyle::Pattern:  // recorded in its colour
        break;
    }
    if (brush_ && *brush_ == k)
        return;
    const bool hadBrush = brush_ && brush_->style != 1;
    if (k.style == 1) {
        simple(EmrSelectObject, kStockNullBrush);
    } else {
        // The white stock brush is selected before the old brush in the slot is deleted.
        if (hadBrush) {
            simple(EmrSelectObject, kStockWhiteBrush);
            simple(EmrDeleteObject, kBrushSlot);
        }
        begin(EmrCreateBrushIndirect);
        put32(kBrushSlot);
        put32(std::uint32_t(k.style));
        put32(k.color);
        put32(std::uint32_t(k.hatch));
        end();
        simple(EmrSelectObject, kBrushSlot);
    }
    // The null stock brush is already selected, so the old brush can be deleted.
    if (hadBrush && k.style == 1)
        simple(EmrDeleteObject, kBrushSlot);
    brush_ = k;
}

void EmfRecorder::syncFont(const GdiCanvas& canvas, int escapement)
{
    // The escapement is part of the key, so the same font at another angle is created again.
    FontKey k{canvas.font.name, canvas.font.height, canvas.font.bold, escapement};
    if (font_ && *font_ == k)
        return;
    if (font_) {
        simple(EmrSelectObject, kStockSystemFont);
        simple(EmrDeleteObject, kFontSlot);
    } else {
        // Only for the first font: the text alignment is recorded once, before any text.
        simple(EmrSetTextAlign, 0);  // left, top, current position not moved
    }
    begin(EmrExtCreateFontIndirectW);
    put32(kFontSlot);
    put32(std::uint32_t(k.height));
    put32(0);
    // Escapement and orientation both get the angle in tenths of a degree.
    put32(std::uint32_t(escapement));
    put32(std::uint32_t(escapement));
    put32(k.bold ? 700 : 400);
    put32(0x00010000u);  // not italic, not underlined, not struck out, default character set
    put32(0);            // precisions, quality, pitch and family
    // The face name is cut to 31 UTF-16 units and padded with zeros to 32, so at least one
    // terminating zero is written. A 5-character name gets 27 zeros.
    const std::u16string face = QString::fromStdString(k.name).left(31).toStdU16String();
    for (int i = 0; i < 32; ++i) {
        body_.u16(i < int(face.size()) ? face[std::size_t(i)] : u'\0');
    }
    end();
    simple(EmrSelectObject, kFontSlot);
    font_ = k;
}

void EmfRecorder::syncTextColors(const GdiCanvas& canvas)
{
    const std::uint32_t text = canvas.font.color & 0xFFFFFF;
    if (textColor_ != text) {
        simple(EmrSetTextColor, text);
        textColor_ = text;
    }
    // The background colour is recorded only for a non-clear brush. A clear brush leaves the last
    // colour in place and only switches the mode to 1.
    const bool opaque = canvas.brush.style != BrushStyle::Clear;
    if (opaque && bkColor_ != (canvas.brush.color & 0xFFFFFF)) {
        bkColor_ = canvas.brush.color & 0xFFFFFF;
        simple(EmrSetBkColor, *bkColor_);
    }
    const int mode = opaque ? 2 : 1;
    if (bkMode_ != mode) {
        simple(EmrSetBkMode, std::uint32_t(mode));
        bkMode_ = mode;
    }
}

void EmfRecorder::prepareFigure(const GdiCanvas& canvas, bool fill, bool outline)
{
    syncMapping(canvas);
    syncRop(canvas);
    // With no outline the null pen is selected. With no fill the brush is left as last recorded,
    // since the figure does not use it.
    syncPen(canvas, !outline);
    if (fill)
        syncBrush(canvas);
    // Hatches are drawn without a background, as on the canvas.
    if (bkMode_ != 1) {
        simple(EmrSetBkMode, 1);
        bkMode_ = 1;
    }
}

// ---------------------------------------------------------------- figures

void EmfRecorder::MoveTo(const GdiCanvas&, QPoint p)
{
    // A move to the known position writes nothing. position_ is empty at the start and after
    // Image, so the next move is written in those cases.
    if (position_ == p)
        return;
    begin(EmrMoveToEx);
    putPoint(p);
    end();
    position_ = p;
}

void EmfRecorder::LineTo(const GdiCanvas& canvas, QPoint from, QPoint to, const QRect& bounds)
{
    prepareFigure(canvas, false, true);
    MoveTo(canvas, from);
    begin(EmrLineTo);
    putPoint(to);
    end();
    // The line's end becomes the current position, so a following line from that point needs no
    // move record.
    position_ = to;
    addBounds(bounds);
}

void EmfRecorder::points(std::uint32_t type, const QPoint* pts, int count)
{
    // The points' box, inclusive; taken point by point, since a point at the
    // end of the int range has no room for a box of one unit around it.
    int left = 0, top = 0, right = -1, bottom = -1;
    // With count 0 the box stays at left 0, top 0, right -1, bottom -1.
    for (int i = 0; i < count; ++i) {
        left = i == 0 ? pts[i].x() : std::min(left, pts[i].x());
        top = i == 0 ? pts[i].y() : std::min(top, pts[i].y());
        right = i == 0 ? pts[i].x() : std::max(right, pts[i].x());
        bottom = i == 0 ? pts[i].y() : std::max(bottom, pts[i].y());
    }
    begin(type);
    put32(std::uint32_t(left));
    put32(std::uint32_t(top));
    put32(std::uint32_t(right));
    put32(std::uint32_t(bottom));
    // The count is followed by each point as two 32-bit values, so 3 points make 8 + 16 + 4 + 24 =
    // 52 bytes.
    put32(std::uint32_t(count));
    for (int i = 0; i < count; ++i)
        putPoint(pts[i]);
    end();
}

void EmfRecorder::Polyline(const GdiCanvas& canvas, const QPoint* pts, int count, const QRect& bounds)
{
    prepareFigure(canvas, false, true);
    points(EmrPolyline, pts, count);
    addBounds(bounds);
}

void EmfRecorder::Polygon(const GdiCanvas& canvas, const QPoint* pts, int count, const QRect& bounds)
{
    prepareFigure(canvas, true, true);
    points(EmrPolygon, pts, count);
    addBounds(bounds);
}

void EmfRecorder::boxFigure(std::uint32_t type, const GdiCanvas& canvas, QRect box, const QRect& bounds)
{
    prepareFigure(canvas, true, true);
    begin(type);
    putRect(box);
    end();
    addBounds(bounds);
}

void EmfRecorder::Rectangle(const GdiCanvas& canvas, QRect box, const QRect& bounds)
{
    boxFigure(EmrRectangle, canvas, box, bounds);
}

void EmfRecorder::FillRect(const GdiCanvas& canvas, QRect box, const QRect& bounds)
{
    // A clear brush would draw nothing, so no record is made.
    if (canvas.brush.style == BrushStyle::Clear)
        return;
    syncMapping(canvas);
    // The canvas's pen mode is overridden with 13, the code rop2Code gives Copy. rop_ is updated
    // so that the next figure brings the canvas's mode back.
    if (rop_ != 13) {
        simple(EmrSetRop2, 13);
        rop_ = 13;
    }
    // The null pen keeps the rectangle to its brush alone.
    syncPen(canvas, true);
    syncBrush(canvas);
    begin(EmrRectangle);
    putRect(box);
    end();
    addBounds(bounds);
}

void EmfRecorder::Ellipse(const GdiCanvas& canvas, QRect box, const QRect& bounds)
{
    boxFigure(EmrEllipse, canvas, box, bounds);
}

void EmfRecorder::Arc(const GdiCanvas& canvas, QRect box, QPoint start, QPoint end_, bool chord, const QRect& bounds)
{
    // Only a chord is filled, so the brush is synced only for a chord.
    prepareFigure(canvas, chord, true);
    begin(chord ? EmrChord : EmrArc);
    putRect(box);
    putPoint(start);
    putPoint(end_);
    end();
    addBounds(bounds);
}

void EmfRecorder::Text(const GdiCanvas& canvas, QPoint at, const std::u16string& text,
                       const std::vector<std::int32_t>& dx, double angleDegrees, const QRect& bounds)
{
    if (text.empty())
        return;
    syncMapping(canvas);
    syncRop(canvas);
    // The angle is recorded in tenths of a degree: 12.34 becomes 123.
    syncFont(canvas, int(std::lround(angleDegrees * 10)));
    syncTextColors(canvas);
    const auto chars = std::uint32_t(text.size());
    // The string starts 76 bytes into the record. Before it come 8 bytes of type and size, 16 of
    // bounds, 4 of graphics mode and 8 of scales, then 8 of reference point, 4 of count, 4 of
    // offset, 4 of options, 16 of rectangle and 4 of advance offset.
    const std::uint32_t offString = 76;
    // The string's bytes are rounded up to four: 3 characters take 6 bytes, padded to 8, so the
    // advances start at 84.
    const std::uint32_t stringBytes = (chars * 2 + 3) / 4 * 4;
    begin(EmrExtTextOutW);
    putRect(bounds);
    put32(1);  // compatible graphics mode
    // Both scale factors are written as the bit pattern of the float 0.0.
    float scale = 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    put32(bits);
    put32(bits);
    putPoint(at);
    put32(chars);
    put32(offString);
    put32(0);  // no options
    putRect(QRect());
    put32(offString + stringBytes);
    for (char16_t c : text)
        body_.u16(c);
    while ((body_.size() - recordStart_) % 4)
        body_.u8(0);
    // One advance is written per character: missing entries are written as 0 and surplus ones are
    // dropped.
    for (std::uint32_t i = 0; i < chars; ++i)
        put32(std::uint32_t(i < dx.size() ? dx[i] : 0));
    end();
    addBounds(bounds);
}

void EmfRecorder::Image(const GdiCanvas& canvas, const QRect& d, const QImage& image)
{
    if (image.isNull() || d.isEmpty())
        return;
    // The picture is placed in device pixels: the mapping is put aside for
    // it and comes back with the saved state.
    syncMapping(canvas);
    begin(EmrSaveDc);
    end();
    // Mode 1 with zero origins makes logical units equal device pixels for the destination
    // rectangle.
    simple(EmrSetMapMode, 1);
    begin(EmrSetWindowOrgEx);
    putPoint(QPoint());
    end();
    begin(EmrSetViewportOrgEx);
    putPoint(QPoint());
    end();

    // Converts so that every pixel has three bytes in R, G, B order, which the loop below
    // reverses.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::uint32_t w = std::uint32_t(rgb.width()), h = std::uint32_t(rgb.height());
    // Rows are padded to four bytes: width 5 gives 15 bytes, so the stride is 16.
    const std::uint32_t stride = (w * 3 + 3) / 4 * 4;
    // The bitmap header follows 80 bytes of fixed fields: type and size, bounds, destination,
    // source origin and size, four offset and size words, usage, raster operation and destination
    // size. The pixels follow its 40 bytes.
    const std::uint32_t offBmi = 80, cbBmi = 40, offBits = offBmi + cbBmi, cbBits = stride * h;
    begin(EmrStretchDiBits);
    putRect(d);
    putPoint(d.topLeft());
    putPoint(QPoint(0, 0));
    putPoint(QPoint(int(w), int(h)));
    put32(offBmi);
    put32(cbBmi);
    put32(offBits);
    put32(cbBits);
    put32(0);            // colours in the bitmap
    put32(0x00CC0020u);  // source copy
    putPoint(QPoint(d.width(), d.height()));
    put32(40);
    put32(w);
    put32(h);  // bottom-up rows
    // One plane, 24 bits per pixel, uncompressed.
    put32(1 | (24u << 16));
    put32(0);
    put32(cbBits);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    // Rows go from last to first, each pixel as blue, green, red, followed by the stride's
    // padding.
    for (std::uint32_t y = h; y-- > 0;) {
        const std::uint8_t* src = rgb.constScanLine(int(y));
        for (std::uint32_t x = 0; x < w; ++x) {
            body_.u8(src[3 * x + 2]);
            body_.u8(src[3 * x + 1]);
            body_.u8(src[3 * x]);
        }
        body_.zeros(stride - w * 3);
    }
    end();
    // Restores the state saved above, which brings the mapping back so map_ still matches. The
    // current position is forgotten so that the next move is written.
    simple(EmrRestoreDc, std::uint32_t(-1));
    position_.reset();
    addBounds(d);
}

void EmfRecorder::ClipRect(const QRect& r)
{
    begin(EmrExtSelectClipRgn);
    // The region data size: a 32-byte header and one 16-byte rectangle.
    put32(32 + 16);
    put32(5);  // replaces the clip region
    // The region header holds its size, the type, one rectangle and that rectangle's size, then
    // the bounding box, followed by the rectangle itself.
    put32(32);
    put32(1);  // rectangles
    put32(1);
    put32(16);
    putRect(r);
    putRect(r);
    end();
}

void EmfRecorder::ClearClip()
{
    begin(EmrExtSelectClipRgn);
    // No region data, so the record carries only the mode.
    put32(0);
    put32(5);
    end();
}

// ---------------------------------------------------------------- file

QByteArray EmfRecorder::Finish() const
{
    static const char16_t kDescription[] = u"Brenvale\0Board\0";
    const std::uint32_t descChars = 16;
    // The description follows the fixed 108-byte header, so the header record takes 140 bytes and
    // the description offset is 108.
    const std::uint32_t headerSize = 108 + descChars * 2;
    // The total also counts the 20-byte end record appended after the body.
    const std::uint32_t total = headerSize + std::uint32_t(body_.size()) + 20;

    BinaryWriter out;
    out.data().reserve(total);
    auto put = [&out](std::uint32_t v) { out.u32(v); };
    // Bounds inclusive of their last pixel; the frame in 0.01 mm.
    const bool empty = bounds_.isEmpty();
    // With nothing drawn, the bounds run from 0,0 to -1,-1 and the frame is all zero.
    const QRect b = empty ? QRect(0, 0, 0, 0) : bounds_;
    // Saturated: the bounds of a huge drawing at a large zoom, in 0.01 mm,
    // may lie beyond what the header's numbers hold.
    auto frame = [](int v, int mm, int px) {
        // For example, 96 pixels with 508 mm over 1920 pixels give 96 * 508 * 100 / 1920 = 2540,
        // that is 25.4 mm. floor rounds down, negative values included.
        const double f = std::floor(double(v) * mm * 100.0 / px);
        return std::uint32_t(std::int32_t(std::clamp(f, -2147483648.0, 2147483647.0)));
    };
    put(EmrHeader);
    put(headerSize);
    put(std::uint32_t(b.left()));
    put(std::uint32_t(b.top()));
    // QRect::right() is inclusive, which matches the header's bounds.
    put(std::uint32_t(empty ? -1 : b.right()));
    put(std::uint32_t(empty ? -1 : b.bottom()));
    put(frame(b.left(), device_.WidthMillimetres, device_.WidthPixels));
    put(frame(b.top(), device_.HeightMillimetres, device_.HeightPixels));
    put(frame(b.left() + b.width(), device_.WidthMillimetres, device_.WidthPixels));
    put(frame(b.top() + b.height(), device_.HeightMillimetres, device_.HeightPixels));
    put(0x464D4520u);  // " EMF"
    put(0x00010000u);
    put(total);
    // Counts the body records plus the header and the end record.
    put(std::uint32_t(records_ + 2));
    put(kHandles);  // handles (16 bits) and the reserved 16 bits
    put(descChars);
    put(108);
    put(0);  // no palette
    put(std::uint32_t(device_.WidthPixels));
    put(std::uint32_t(device_.HeightPixels));
    put(std::uint32_t(device_.WidthMillimetres));
    put(std::uint32_t(device_.HeightMillimetres));
    put(0);  // no pixel format
    put(0);
    put(0);  // no OpenGL
    // The reference size again, in micrometres.
    put(std::uint32_t(device_.WidthMillimetres) * 1000);
    put(std::uint32_t(device_.HeightMillimetres) * 1000);
    for (std::uint32_t i = 0; i < descChars; ++i)
        out.u16(kDescription[i]);
    out.bytes(body_.data().data(), body_.size());
    // The end record: no palette entries, their offset 16, and its own size 20 repeated at its
    // end.
    put(EmrEof);
    put(20);
    put(0);
    put(16);
    put(20);
    return QByteArray(reinterpret_cast<const char*>(out.data().data()), qsizetype(out.size()));
}
