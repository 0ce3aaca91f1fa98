/*
 * Works out and paints the board view's rulers. GetRulerScale turns a zoom into a pixel density,
 * and from it a label step and a tick step. valueRange converts the visible span into ruler
 * values, marksBetween steps through them, placing each at a pixel, and RulerTickAt chooses each
 * mark. The Paint functions draw the marks with QPainter and label the long ticks with RulerLabel.
 */
#include "render/rulers.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "model/common.h"

namespace {

// One row per density band: the first row whose limit exceeds the density gives the label step,
// and a density of 50000 or more falls through to step 1.
struct StepRow {
    int below;  // density limit (exclusive)
    int step;
};

// Label steps by pixel density; the last row takes everything above.
constexpr StepRow kLabelSteps[] = {
    {5, 50000}, {20, 10000}, {50, 5000}, {200, 1000}, {500, 500}, {2000, 100}, {5000, 50}, {20000, 10}, {50000, 5},
};

std::int64_t RoundTo(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

// Marks for values a..b (ruler values, a < b) at pixel Round(v * z * k - o).
std::vector<RulerMark> marksBetween(std::int64_t a, std::int64_t b, const RulerScale& scale, double zoom, double o)
{
    std::vector<RulerMark> marks;
    const int r = scale.TickStep;
    // The range is widened to whole tick steps, plus one step past b, so ticks reach both edges:
    // with r = 1000, a = 2400 and b = 7600 the marks run 2000, 3000, ..., 8000.
    const std::int64_t first = RoundTo(double(a) / r) * r;
    const std::int64_t end = RoundTo(double(b) / r) * r + r;
    for (std::int64_t v = first; v < end; v += r) {
        RulerMark m;
        m.Value = v;
        m.Pos = RoundHalfEven(double(v) * zoom * scale.Unit - o);
        m.Kind = RulerTickAt(v, scale.LabelStep);
        marks.push_back(m);
    }
    return marks;
}

// The value range of a ruler: start in length units relative to the origin
// and the length of the view, both in mil when asked, then in ruler values.
std::pair<std::int64_t, std::int64_t> valueRange(double start, double length, bool mil)
{
    // Length units are divided by 2.54 for mils and then by 10, giving micrometres or tenths of a
    // mil; b is built from the rounded a, so the span keeps its own rounded length.
    const double div = mil ? 2.54 : 1.0;
    std::int64_t a = RoundTo(start / div);
    std::int64_t b = a + RoundTo(length / div);
    return {RoundTo(double(a) / 10), RoundTo(double(b) / 10)};
}

}  // namespace

RulerScale GetRulerScale(double zoom, bool mil)
{
    RulerScale s;
    s.Unit = mil ? 25.4 : 10.0;
    // Density is pixels per mm (10000 length units) or per 100 mil (25400 units). At zoom 0.001 in
    // mm it is 10, which gives a label step of 10000 (10 mm) and a tick step of 1000 (1 mm).
    s.Density = RoundHalfEven(mil ? zoom * 10000 * 2.54 : zoom * 10000);
    s.LabelStep = 1;
    for (const StepRow& row : kLabelSteps)
        if (s.Density < row.below) {
            s.LabelStep = row.step;
            break;
        }
    const int e = s.LabelStep;
    s.TickStep = e > 10000 ? 10000 : e > 1000 ? 1000 : e > 100 ? 100 : e > 10 ? 10 : 1;
    return s;
}

RulerTick RulerTickAt(std::int64_t v, int e)
{
    // Steps starting with 5 are split into fifths with Short marks and get no Middle mark; other
    // steps are split into halves (Middle) and tenths (Short). For e = 10000: 20000 is Long, 5000
    // Middle, 3000 Short and 3500 None.
    if (v % e == 0)
        return RulerTick::Long;
    if (e == 50 || e == 500 || e == 5000 || e == 50000)
        return (5 * v) % e == 0 ? RulerTick::Short : RulerTick::None;
    if ((2 * v) % e == 0)
        return RulerTick::Middle;
    return (10 * v) % e == 0 ? RulerTick::Short : RulerTick::None;
}

std::string RulerLabel(std::int64_t v, bool mil)
{
    // mm values are micrometres and mil values tenths of a mil, so 12500 reads 12.5 in mm and 1250
    // in mil.
    const double value = mil ? double(v) / 10 : double(v) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.7G", value);
    return text;
}

std::vector<RulerMark> HorizontalRulerMarks(const RulerView& view)
{
    const double z = view.Zoom;
    // ScrollX is in pixels, so dividing by the zoom gives length units, from which the origin is
    // taken.
    const auto [a, b] = valueRange(view.ScrollX / z - view.Origin.X, view.ClientWidth / z, view.Mil);
    // This o makes Pos = (v * Unit + Origin.X) * z - ScrollX + OffsetX, the value's pixel in the
    // view moved by the view's offset against the ruler.
    const double o = double(view.ScrollX - view.OffsetX) - view.Origin.X * z;
    return marksBetween(a, b, GetRulerScale(z, view.Mil), z, o);
}

std::vector<RulerMark> VerticalRulerMarks(const RulerView& view)
{
    const double z = view.Zoom;
    const auto [a, b] = valueRange(view.ScrollY / z + view.Origin.Y, view.ClientHeight / z, view.Mil);
    const double o = view.Origin.Y * z + double(view.ScrollY) - view.OffsetY;
    return marksBetween(a, b, GetRulerScale(z, view.Mil), z, o);
}

void PaintHorizontalRuler(QImage& image, const RulerView& view)
{
    if (view.Zoom <= 0)
        return;
    const int H = HorizontalRulerHeight;
    QPainter p(&image);
    // The clip keeps all drawing off the part hidden under the unit button.
    p.setClipRect(QRect(HorizontalRulerHidden, 0, image.width() - HorizontalRulerHidden, image.height()));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);  // a 13-pixel cell
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    const int textHeight = fm.height();
    for (const RulerMark& m : HorizontalRulerMarks(view)) {
        const int x = m.Pos;
        switch (m.Kind) {
        case RulerTick::Long:
            // Long ticks are 13 pixels, Middle 7 and Short 3, all from the bottom edge; the label
            // starts 4 pixels right of the tick and its cell ends 3 pixels above the bottom.
            if (x > 22) {
                p.drawLine(x, H - 1, x, H - 14);
                p.drawText(x + 4, H - textHeight - 3 + fm.ascent(), QString::fromStdString(RulerLabel(m.Value, view.Mil)));
            }
            break;
        case RulerTick::Middle: p.drawLine(x, H - 1, x, H - 8); break;
        case RulerTick::Short: p.drawLine(x, H - 1, x, H - 4); break;
        case RulerTick::None: break;
        }
    }
}

void PaintVerticalRuler(QImage& image, const RulerView& view)
{
    if (view.Zoom <= 0)
        return;
    const int W = VerticalRulerWidth;
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);  // an 11-pixel cell
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    for (const RulerMark& m : VerticalRulerMarks(view)) {
        const int y = m.Pos;
        switch (m.Kind) {
        case RulerTick::Long: {
            // Long ticks above the top are skipped along with their labels; Middle and Short ones
            // are still drawn and clipped by the picture.
            if (y < 0)
                break;
            p.drawLine(W, y, W - 16, y);
            // Labels show the magnitude, since vertical values are negated board y.
            const QString label = QString::fromStdString(RulerLabel(std::llabs(m.Value), view.Mil));
            const int textWidth = fm.horizontalAdvance(label);
            // Text running upwards, ending 4 pixels below the tick.
            p.save();
            p.translate(3, y + textWidth + 4);
            p.rotate(-90);
            p.drawText(0, fm.ascent(), label);
            p.restore();
            break;
        }
        case RulerTick::Middle: p.drawLine(W, y, W - 8, y); break;
        case RulerTick::Short: p.drawLine(W, y, W - 4, y); break;
        case RulerTick::None: break;
        }
    }
}
