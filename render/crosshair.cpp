// Crosshair, measuring overlay and name-hint sprite over the board view.

#include "render/crosshair.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "model/common.h"
#include "render/aggcanvas.h"
#include "render/boardview.h"
#include "render/myagg.h"

namespace {

constexpr double Pi = std::numbers::pi;


int RoundPixel(double v) { return RoundHalfEven(v); }

// Copies rectangles of one picture into another of the same format.
void CopyRects(QImage& dest, const QImage& source, const std::vector<QRect>& rects)
{
    // Clipped to both pictures. The 4 bytes per pixel hold for the 32-bit surface and snapshot;
    // the bottom row is included.
    const QRect bounds = dest.rect().intersected(source.rect());
    for (const QRect& r0 : rects) {
        const QRect r = r0.intersected(bounds);
        if (r.isEmpty())
            continue;
        const int bytes = r.width() * 4;
        for (int row = r.top(); row <= r.bottom(); ++row)
            std::memcpy(dest.scanLine(row) + r.left() * 4, source.constScanLine(row) + r.left() * 4,
                        static_cast<std::size_t>(bytes));
    }
}

// The touched rectangles overlap and come in any order, which a region
// given as a plain rectangle list must not: unite them one by one.
QRegion RegionOf(const std::vector<QRect>& rects)
{
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}

// The visible part of the paint box as a picture sharing the surface's pixels.
QImage FrameOf(TBoardView& view)
{
    // The frame starts at the surface's top-left corner and keeps its stride, so drawing into it
    // writes the surface. Its size is limited to the part the paint box covers, so the outer area
    // stays untouched. The result is a null image when the paint box covers none of the client.
    const QRect r = view.PaintBoxClientRect().intersected(view.Surface.rect());
    if (r.isEmpty())
        return QImage();
    return QImage(view.Surface.bits(), r.width(), r.height(), view.Surface.bytesPerLine(), view.Surface.format());
}

QFont BoxFont(bool big)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(big ? 12 : 11);
    return font;
}

// The capture highlight: red lines beside the cross that stop 20 pixels
// before the cursor.
void DrawFlankingLines(QPainter& painter, int x, int y, int W, int H)
{
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    // d = 1 and d = -1 give one line on each side of every arm, one pixel away from it.
    for (int d : {1, -1}) {
        painter.drawLine(0, y + d, x - 20, y + d);
        painter.drawLine(W, y + d, x + 20, y + d);
        painter.drawLine(x + d, 0, x + d, y - 20);
        painter.drawLine(x + d, H, x + d, y + 20);
    }
}

// Two decimals and a UTF-8 degree sign, so 45 becomes "45.00°".
std::string FixedDegrees(double v) { return QString::number(v, 'f', 2).toStdString() + "\xC2\xB0"; }

}  // namespace

std::string CrosshairLengthLabel() { return "Dist:"; }

// Language 0 takes the first label; any other value takes the second.
std::string CrosshairAngleLabel(std::uint8_t language) { return language == 0 ? "Winkel:" : "Angle:"; }

// Restores the default flags: hidden, mode 0, with a translucent dark text box. The emptied
// touched list means a later erase restores nothing.
void TCrosshair::CrosshairInit()
{
    Shown = Highlight = Mode = ShowMeasure = ShowStartTick = ArcValues = 0;
    TextBox = 1;
    Diagonals = 0;
    BigText = 0;
    TranslucentBox = 1;
    DarkBox = 1;
    touched_.clear();
}

void TCrosshair::CrosshairDraw(TBoardView& view, TFloatPoint p)
{
    // Works as a toggle: a shown crosshair is erased and p is ignored.
    if (Shown)
        erase(view);
    else
        draw(view, p);
}

void TCrosshair::CrosshairMove(TBoardView& view, TFloatPoint p)
{
    if (Shown)
        erase(view);
    draw(view, p);
}

void TCrosshair::CrosshairErase(TBoardView& view)
{
    if (Shown)
        erase(view);
}

void TCrosshair::CrosshairSetHighlight(TBoardView& view, std::uint8_t h)
{
    if (h == Highlight)
        return;
    // A shown crosshair is redrawn at Last at once; otherwise the value only waits for the next
    // draw.
    if (Shown) {
        erase(view);
        Highlight = h;
        draw(view, Last);
    } else {
        Highlight = h;
    }
}

void TCrosshair::EnsureScreenSnapshot(TBoardView& view)
{
    // An existing snapshot is kept, since it is the board without overlays.
    if (!ScreenSnapshot)
        view.GrabBoardBitmap();
}

void TCrosshair::RestoreScreenSnapshot(TBoardView& view)
{
    // Copies the whole surface back. Without a snapshot only the state is reset.
    if (ScreenSnapshot) {
        CopyRects(view.Surface, *ScreenSnapshot, {view.Surface.rect()});
        if (view.Calls.Show)
            view.Calls.Show(QRegion(view.Surface.rect()));
    }
    Shown = 0;
    touched_.clear();
}

void TCrosshair::erase(TBoardView& view)
{
    // Only the pixels the drawing touched differ from the snapshot.
    if (ScreenSnapshot && !touched_.empty()) {
        CopyRects(view.Surface, *ScreenSnapshot, touched_);
        if (view.Calls.Show)
            view.Calls.Show(RegionOf(touched_));
    }
    touched_.clear();
    Shown = 0;
}

void TCrosshair::draw(TBoardView& view, TFloatPoint p)
{
    Last = p;
    touched_.clear();
    // Inside an open anti-aliased pass, no rectangles are kept after drawing into the frame, so a
    // later erase copies nothing back.
    if (AggFrameOpen && Antialias) {
        // Inside a paint pass: into the open frame, which the pass shows.
        drawAntialiased(FrameBitmap, p);
        touched_.clear();
        Shown = 1;
        return;
    }
    // Taken before drawing, so the snapshot holds the board without the crosshair.
    EnsureScreenSnapshot(view);
    QImage frame = FrameOf(view);
    if (!frame.isNull()) {
        if (Antialias)
            drawAntialiased(frame, p);
        else
            drawPlain(view, frame, p);
    }
    // Only the touched rectangles are shown, not the whole surface.
    if (!touched_.empty() && view.Calls.Show)
        view.Calls.Show(RegionOf(touched_));
    Shown = 1;
    Last = p;
}

void TCrosshair::touch(const QRect& r, const QRect& frame)
{
    // Normalised first, so rectangles built from corners in any order work. Clipped to the frame;
    // empty results are dropped.
    const QRect c = r.normalized().intersected(frame);
    if (!c.isEmpty())
        touched_.push_back(c);
}

// A line touches a band along itself: kept as short strips so that a long
// slanted line does not claim its whole bounding box.
void TCrosshair::touchSegment(double x1, double y1, double x2, double y2, int margin, const QRect& frame)
{
    constexpr double Step = 32.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const double length = alongX ? std::abs(dx) : std::abs(dy);
    // A line from (0,0) to (100,40) runs mostly along x with length 100. It gives 4 pieces, each
    // 25 across and 10 down, and each piece's box is grown by margin.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / Step)));
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        const double ax = x1 + dx * t0, ay = y1 + dy * t0, bx = x1 + dx * t1, by = y1 + dy * t1;
        const int l = static_cast<int>(std::floor(std::min(ax, bx))) - margin;
        const int r = static_cast<int>(std::ceil(std::max(ax, bx))) + margin;
        const int t = static_cast<int>(std::floor(std::min(ay, by))) - margin;
        const int b = static_cast<int>(std::ceil(std::max(ay, by))) + margin;
        touch(QRect(QPoint(l, t), QPoint(r, b)), frame);
    }
}

double TCrosshair::MeasuredAngle(TFloatPoint start, TFloatPoint p)
{
    const double a = VectorAngle(start, p);
    // The angle to the horizontal through the start. Angles from 90° to 270° (exclusive) are
    // measured from 180°, angles from 270° up are measured from 360°, and the rest from 0°. So
    // 200° gives 20°, 300° gives 60° and 45° gives 45°.
    const double base = (a > Pi / 2 && a < 3 * Pi / 2) ? Pi : 0.0;
    const double shown = a >= 3 * Pi / 2 ? 2 * Pi - a : std::abs(a - base);
    return shown * 180.0 / Pi;
}

void TCrosshair::drawAntialiased(QImage& frame, TFloatPoint p)
{
    const QRect bounds = frame.rect();
    const int W = frame.width(), H = frame.height();
    AggCanvas2D agg;
    agg.attach(&frame);
    const int x = RoundPixel(BoardToScreenX(p.X));
    const int y = RoundPixel(BoardToScreenY(p.Y));
    // Mode 2 measures from the origin.
    if (Mode == 2)
        Start = PointToFloat(Origin);
    const int sx = RoundPixel(BoardToScreenX(Start.X));
    const int sy = RoundPixel(BoardToScreenY(Start.Y));
    const double dist = PointDistance(Start, p);
    const bool dark = IsDarkBackground();
    // White on a dark background, black on a light one.
    const TColor c = dark ? 0xFFFFFF : 0x000000;

    if (Diagonals) {
        agg.lineWidth(dark ? 0.4 : 0.2);
        agg.lineColor(AggRgba(c, 255));
        // Both diagonals pass through the cursor. At row y the first is at x + y - y = x, and the
        // second at x - y + y = x.
        agg.line(x + y, 0, x + y - H, H);
        agg.line(x - y, 0, x - y + H, H);
        touchSegment(x + y, 0, x + y - H, H, 3, bounds);
        touchSegment(x - y, 0, x - y + H, H, 3, bounds);
    }

    if (ShowStartTick || Mode == 2) {
        agg.lineWidth(2.0);
        const TColor g = dark ? DarkenColor(c, 0.2) : DarkenColor(InvertColor(c), 0.4);
        // The gradient is centred on the start, with radius dist × Zoom, the distance converted to
        // pixels.
        agg.lineRadialGradient(sx, sy, dist * Zoom, AggRgba(g, 255), AggRgba(g, 0), 1.0);
        if (ShowStartTick) {
            const double a = VectorAngle(Start, p);
            // 10 pixels converted to length units and applied each way from the start, giving a
            // tick 20 pixels long.
            const double ox = std::sin(a) * 10 / Zoom, oy = std::cos(a) * 10 / Zoom;
            const double t1x = BoardToScreenX(Start.X + ox), t1y = BoardToScreenY(Start.Y + oy);
            const double t2x = BoardToScreenX(Start.X - ox), t2y = BoardToScreenY(Start.Y - oy);
            agg.line(t1x, t1y, t2x, t2y);
            touchSegment(t1x, t1y, t2x, t2y, 3, bounds);
        }
        agg.lineWidth(1.5);
        agg.line(sx, sy, x, y);
        touchSegment(sx, sy, x, y, 3, bounds);
    }

    if (Mode == 2) {
        agg.noFill();
        agg.lineWidth(4);
        agg.lineColor(AggRgba(InvertColor(c), 255));
        // A 4-pixel ring in the inverse colour under a 2-pixel ring in the contrast colour, so the
        // ring shows on any background. The 21×21 square covers both rings.
        agg.ellipse(x, y, 6, 6);
        agg.lineWidth(2);
        agg.lineColor(AggRgba(c, 255));
        agg.ellipse(x, y, 6, 6);
        touch(QRect(x - 10, y - 10, 21, 21), bounds);
    }

    double angle = 0.0;
    if (Mode == 1) {
        agg.noLine();
        agg.fillColor(AggRgba(c, dark ? 70 : 60));
        // A translucent shade of the rectangle spanned by the start and the cursor.
        agg.rectangle(x, y, sx, sy);
        touch(QRect(QPoint(std::min(x, sx) - 2, std::min(y, sy) - 2), QPoint(std::max(x, sx) + 2, std::max(y, sy) + 2)),
              bounds);
        {
            QPainter painter(&frame);
            QPen pen(QtColor(c), 1, Qt::DotLine);
            painter.setPen(pen);
            painter.drawLine(x, sy, sx, sy);
            painter.drawLine(sx, y, sx, sy);
            pen.setStyle(Qt::SolidLine);
            painter.setPen(pen);
            painter.drawLine(sx - 20, sy, sx + 20, sy);
            painter.drawLine(sx, sy - 20, sx, sy + 20);
        }
        // Covers the solid 40-pixel cross at the start together with its pen width.
        touch(QRect(sx - 22, sy - 22, 45, 45), bounds);
        agg.lineWidth(1.6);
        agg.lineColor(AggRgba(c, 255));
        agg.line(x, y, sx, sy);
        const double a = VectorAngle(Start, p);
        const double base = (a > Pi / 2 && a < 3 * Pi / 2) ? Pi : 0.0;
        agg.noFill();
        // The arc follows the same cases as MeasuredAngle, so it spans the angle that the box
        // shows.
        if (a >= 3 * Pi / 2)
            agg.arc(sx, sy, 20, 20, a, 2 * Pi);
        else
            agg.arc(sx, sy, 20, 20, std::min(a, base), std::max(a, base));
        angle = MeasuredAngle(Start, p);
    }

    {
        QPainter painter(&frame);
        painter.setPen(QPen(QtColor(c), 1));
        painter.drawLine(0, y, W, y);
        painter.drawLine(x, 0, x, H);
        if (Highlight)
            DrawFlankingLines(painter, x, y, W, H);
    }
    // 5-pixel bands around the full-length arms.
    touch(QRect(0, y - 2, W, 5), bounds);
    touch(QRect(x - 2, 0, 5, H), bounds);

    // Mode 1 always gets the box, because the angle is shown only there. Otherwise the values go
    // to ShowStatusReadout, and only when it is set.
    if (TextBox || Mode == 1) {
        drawBox(frame, p, x, y, angle);
    } else if (ShowMeasure && ShowStatusReadout) {
        std::array<std::string, 3> labels, values;
        if (ArcValues) {
            labels = {"Start:", "End:", "Dia:"};
            values = {FixedDegrees(StartAngle), FixedDegrees(StopAngle), FormatLength(Diameter, -1)};
        } else {
            labels = {"dX:", "dY:", CrosshairLengthLabel()};
            values = {FormatLength(p.X - Start.X, -1), FormatLength(p.Y - Start.Y, -1), FormatLength(dist, -1)};
        }
        ShowStatusReadout(labels, values);
    }
}

void TCrosshair::drawBox(QImage& frame, TFloatPoint p, int x, int y, double angle)
{
    const int W = frame.width(), H = frame.height();
    LineHeight = BigText ? 14 : 12;
    const QFont font = BoxFont(BigText != 0);
    const QFontMetrics metrics(font);
    BoxWidth = metrics.horizontalAdvance(QString::fromStdString(CrosshairLengthLabel() + "999,999 mm")) + 4;
    // With small text, LineHeight is 12, so a box with measurements is 14 × 5 + 6 = 76 pixels
    // high; mode 1 adds 14, giving 90.
    int h = ShowMeasure ? (LineHeight + 2) * 5 + 6 : (LineHeight + 2) * 2 + 2;
    if (Mode == 1)
        h += LineHeight + 2;

    // The box starts 20 pixels below and right of the cursor. While a segment is drawn up and to
    // the left of its start, it goes to the left instead. It then moves back right when it would
    // start left of the frame, and flips left or up when it would run past the right or bottom
    // edge.
    BoxLeft = x + 20;
    BoxTop = y + 20;
    const bool segment = SegmentBeingDrawn && SegmentBeingDrawn();
    if (segment && p.X < Start.X && p.Y > Start.Y)
        BoxLeft = x - BoxWidth - 20;
    if (BoxLeft < 1)
        BoxLeft = x + 20;
    if (BoxTop < 1)
        BoxTop = y + 20;
    if (BoxLeft + BoxWidth > W)
        BoxLeft = x - BoxWidth - 20;
    if (BoxTop + h > H)
        BoxTop = y - h - 20;

    TColor coordinates, differences, lengths;
    AggCanvas2D agg;
    agg.attach(&frame);
    if (DarkBox) {
        agg.noLine();
        agg.fillColor(AggRgba(0x000000, TranslucentBox ? 180 : 255));
        coordinates = 0xFFFFFF;
        differences = 0x00FFFF;
        lengths = 0xFFDCBE;
    } else {
        agg.lineColor(AggRgba(0x000000, 255));
        agg.lineWidth(1);
        agg.fillColor(AggRgba(0xE1FFFF, TranslucentBox ? 240 : 255));
        coordinates = 0x000000;
        differences = 0xFF0000;
        lengths = 0x0000FF;
    }
    // The box reaches 2 pixels above BoxTop and 4 pixels past BoxWidth.
    agg.rectangle(BoxLeft, BoxTop - 2, BoxLeft + BoxWidth + 4, BoxTop + h);
    // Grown a further 2 pixels on every side to cover the outline.
    touch(QRect(QPoint(BoxLeft - 2, BoxTop - 4), QPoint(BoxLeft + BoxWidth + 6, BoxTop + h + 2)), frame.rect());

    QPainter painter(&frame);
    painter.setFont(font);
    const auto line = [&](int n, const std::string& label, TColor colour, const std::string& value) {
        const int gap = n <= 2 ? 0 : (n <= 4 ? 2 : 4);
        const int top = BoxTop + (n - 1) * (LineHeight + 2) + gap;
        painter.setPen(QtColor(colour));
        const int baseline = top + metrics.ascent();
        painter.drawText(BoxLeft + 4, baseline, QString::fromStdString(label));
        const QString v = QString::fromStdString(value);
        // Values are right-aligned at the box's inner right edge.
        painter.drawText(BoxLeft + BoxWidth - metrics.horizontalAdvance(v), baseline, v);
    };
    // Coordinates are shown relative to Origin.
    line(1, "X:", coordinates, FormatLength(p.X - Origin.X, -1));
    line(2, "Y:", coordinates, FormatLength(p.Y - Origin.Y, -1));
    if (!ShowMeasure)
        return;
    if (ArcValues) {
        line(3, "Start:", differences, FixedDegrees(StartAngle));
        line(4, "End:", differences, FixedDegrees(StopAngle));
        line(5, "Dia:", lengths, FormatLength(Diameter, -1));
        return;
    }
    line(3, "dX:", differences, FormatLength(p.X - Start.X, -1));
    line(4, "dY:", differences, FormatLength(p.Y - Start.Y, -1));
    line(5, CrosshairLengthLabel(), lengths, FormatLength(PointDistance(Start, p), -1));
    if (Mode == 1)
        line(6, CrosshairAngleLabel(LanguageState), lengths,
             QString::number(angle, 'g', 3).toStdString() + "\xC2\xB0");
}

void TCrosshair::drawPlain(TBoardView& view, QImage& frame, TFloatPoint p)
{
    const QRect bounds = frame.rect();
    const int W = frame.width(), H = frame.height();
    const auto sx0 = static_cast<int>(view.ScrollX()), sy0 = static_cast<int>(view.ScrollY());
    // Computes the board mapping by hand. p.X = 50000 at zoom 0.002 with a horizontal scroll of 20
    // gives 100 - 20 = 80.
    const int x = RoundPixel(p.X * Zoom) - sx0;
    const int y = RoundPixel(-p.Y * Zoom) - sy0;
    if (Mode == 2)
        Start = PointToFloat(Origin);
    const int sx = RoundPixel(Start.X * Zoom) - sx0;
    const int sy = RoundPixel(-Start.Y * Zoom) - sy0;

    QPainter painter(&frame);
    QColor pen = QtColor(CurrentContrastColor);
    // Mode 2 draws a cyan ring, and the rest of the drawing then uses white.
    if (Mode == 2) {
        painter.setPen(QPen(QColor(0, 255, 255), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRect(QPoint(x - 6, y - 6), QPoint(x + 6, y + 6)));
        touch(QRect(x - 8, y - 8, 17, 17), bounds);
        pen = QColor(255, 255, 255);
    }
    if (Mode == 1) {
        painter.setPen(QPen(pen, 1, Qt::DotLine));
        painter.drawLine(sx, sy, x, sy);
        painter.drawLine(sx, sy, sx, y);
        painter.setPen(QPen(pen, 1));
        painter.drawLine(sx, sy, x, y);
        painter.drawLine(sx - 16, sy, sx + 16, sy);
        painter.drawLine(sx, sy - 16, sx, sy + 16);
        touch(QRect(QPoint(std::min(x, sx) - 2, sy - 2), QPoint(std::max(x, sx) + 2, sy + 2)), bounds);
        touch(QRect(QPoint(sx - 2, std::min(y, sy) - 2), QPoint(sx + 2, std::max(y, sy) + 2)), bounds);
        touch(QRect(sx - 18, sy - 18, 37, 37), bounds);
        touchSegment(sx, sy, x, y, 2, bounds);
    }
    painter.setPen(QPen(pen, 1));
    painter.drawLine(0, y, W, y);
    painter.drawLine(x, 0, x, H);
    touch(QRect(0, y - 2, W, 5), bounds);
    touch(QRect(x - 2, 0, 5, H), bounds);
    // The dotted diagonals appear only in mode 0.
    if (Mode == 0) {
        painter.setPen(QPen(pen, 1, Qt::DotLine));
        painter.drawLine(x + y, 0, x + y - H, H);
        painter.drawLine(x - y, 0, x - y + H, H);
        touchSegment(x + y, 0, x + y - H, H, 2, bounds);
        touchSegment(x - y, 0, x - y + H, H, 2, bounds);
    }
    if (Highlight)
        DrawFlankingLines(painter, x, y, W, H);
}

// ---------------------------------------------------------------------------

TMovePanel::TMovePanel(int width, int height) { Resize(width, height); }

void TMovePanel::Resize(int width, int height)
{
    // At least 1×1 pixels. Any saved background is discarded.
    SpriteImage = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    SpriteImage.fill(Qt::white);
    SavedBackground = QImage(SpriteImage.size(), QImage::Format_RGB32);
    SavedBackground.fill(Qt::black);
}

void TMovePanel::MovePanelHide(TBoardView& view)
{
    // Does nothing while hidden, so a second hide has no effect.
    if (!SpriteShown)
        return;
    QPainter p(&view.Surface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Writes the saved pixels back where they were taken; QPainter clips whatever lies outside the
    // surface.
    p.drawImage(savedAt_, SavedBackground);
    p.end();
    if (view.Calls.Show)
        view.Calls.Show(QRegion(QRect(savedAt_, SavedBackground.size())));
    SpriteShown = 0;
}

void TMovePanel::MovePanelShowAt(TBoardView& view, TPoint pos)
{
    // Hiding first puts the old spot back, so the background saved next cannot contain the old
    // sprite.
    if (SpriteShown)
        MovePanelHide(view);
    SpritePos = pos;
    // The position comes in paint-box pixels and becomes client pixels by subtracting the scroll
    // positions.
    savedAt_ = QPoint(static_cast<int>(pos.X - view.ScrollX()), static_cast<int>(pos.Y - view.ScrollY()));
    const QRect area(savedAt_, SavedBackground.size());
    // What lies outside the surface is kept as black and never written back
    // beyond the surface.
    SavedBackground.fill(Qt::black);
    {
        QPainter p(&SavedBackground);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Only the part of the area on the surface is copied; the rest stays black.
        p.drawImage(QPoint(0, 0), view.Surface, area);
    }
    {
        QPainter p(&view.Surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(savedAt_, SpriteImage);
    }
    if (view.Calls.Show)
        view.Calls.Show(QRegion(area));
    SpriteShown = 1;
}
