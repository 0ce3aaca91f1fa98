// The grid display: line or dot grid in the view's part of the board, with
// the marking of every n-th line.

#include "render/grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "platform/canvas.h"

namespace {

long long Round64(double v) { return static_cast<long long>(std::nearbyint(v)); }

int ToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min() / 2,
                                                  std::numeric_limits<int>::max() / 2));
}

long long Trunc64(double v) { return static_cast<long long>(std::trunc(v)); }

// The canvas's clip box in logical units, widened on every side.
TIntRect WidenedClip(const GdiCanvas& canvas, int by)
{
    const QRect c = canvas.clipBox();
    TIntRect r{c.left(), c.top(), c.right(), c.bottom()};
    NormalizeRect(r);
    r.Left -= by;
    r.Top -= by;
    r.Right += by;
    r.Bottom += by;
    return r;
}

// Keeps one QPainter open on the canvas's target while the many small lines
// of a grid are drawn, and closes it on every way out.
class CanvasSession {
public:
    explicit CanvasSession(GdiCanvas& canvas) : canvas_(canvas), own_(!canvas.isActive())
    {
        if (own_)
            canvas_.begin();
    }
    ~CanvasSession()
    {
        if (own_)
            canvas_.end();
    }
    CanvasSession(const CanvasSession&) = delete;
    CanvasSession& operator=(const CanvasSession&) = delete;

private:
    GdiCanvas& canvas_;
    bool own_;
};

}  // namespace

bool IsMarkedGridLine(long long index, long long originIndex, int interval)
{
    if (interval <= 0)
        return false;
    long long d = (index - originIndex) % interval;
    if (d < 0)
        d += interval;
    return d == 0;
}

void DrawGrid(GdiCanvas& canvas, TPoint origin, int width, int height, std::int64_t scrollX,
              std::int64_t scrollY, const TGridStyle& style)
{
    const double g = Grid, z = Zoom;
    if (!(g > 0) || !(z > 0) || canvas.device() == nullptr)
        return;
    // Pixel size in length units, never below one unit.
    const double p = std::max(1.0 / z, 1.0);
    if (6 * p >= g)
        return;  // the grid points would be 6 pixels or less apart

    const double ox = origin.X, oy = origin.Y;
    // The grid line through the origin: column originColumn, row -originRow.
    const long long originColumn = Trunc64(ox / g), originRow = Trunc64(oy / g);
    const double fx = ox - double(originColumn) * g, fy = oy - double(originRow) * g;

    const long long rp = Round64(p);
    const TIntRect clip = WidenedClip(canvas, ToInt(2 * rp + 1));
    const double sx = double(scrollX), sy = double(scrollY);
    const long long xl = Round64(sx / z) - rp, xr = Round64(width / z) + xl + 2 * rp;
    const long long yt = Round64(sy / z) - rp, yb = Round64(height / z) + yt + 2 * rp;
    // One pixel as a length; at the highest zoom that rounds to nothing, and
    // the dots would vanish, so it is at least one unit.
    const int q = std::max(1, ToInt(Round64(1 / z)));

    const long long firstRow = Trunc64((sy - 1) / z / g), lastRow = Trunc64((sy + height) / z / g);
    const long long firstColumn = Trunc64(sx / z / g);
    const int n = style.MarkInterval;

    CanvasSession session(canvas);
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.mode = PenMode::Copy;
    canvas.pen.width = 0;

    if (style.Dots) {
        const TColor color = CurrentColorScheme[SlotGridDots];
        canvas.pen.color = color;
        canvas.brush.style = BrushStyle::Solid;
        canvas.brush.color = color;
        const long long lastColumn = Trunc64((sx + width) / z / g);
        const int r2 = ToInt(Round64(2 * p)), r3 = ToInt(Round64(3 * p));
        for (long long j = firstRow; j <= lastRow; ++j) {
            const int yy = ToInt(Round64(double(Round64((double(j) * g - fy) / p)) * p));
            if (-yy < clip.Top || -yy > clip.Bottom)
                continue;
            const bool rowMarked = IsMarkedGridLine(j, -originRow, n);
            for (long long i = firstColumn; i <= lastColumn; ++i) {
                const int xx = ToInt(Round64(double(Round64((double(i) * g + fx) / p)) * p));
                if (xx < clip.Left || xx > clip.Right)
                    continue;
                if (rowMarked && IsMarkedGridLine(i, originColumn, n)) {
                    canvas.moveTo(xx - r2, -yy);
                    canvas.lineTo(xx + r3, -yy);
                    canvas.moveTo(xx, -yy - r2);
                    canvas.lineTo(xx, -yy + r3);
                } else {
                    canvas.moveTo(xx, -yy);
                    canvas.lineTo(xx + q, -yy);
                }
            }
        }
        return;
    }

    // Lines cross the whole view; there is no clip test.
    canvas.pen.color = CurrentColorScheme[SlotGridLines];
    const int markedWidth = ToInt(Round64(2 / z)) + 1;
    for (long long j = firstRow; j <= lastRow; ++j) {
        const int yy = ToInt(Round64(double(j) * g - fy));
        canvas.pen.width = IsMarkedGridLine(j, -originRow, n) ? markedWidth : 0;
        canvas.moveTo(ToInt(xl), -yy);
        canvas.lineTo(ToInt(xr), -yy);
    }
    const long long lastColumn = Trunc64((sx + width + 1) / z / g);
    for (long long i = firstColumn; i <= lastColumn; ++i) {
        const int xx = ToInt(Round64(double(i) * g + fx));
        canvas.pen.width = IsMarkedGridLine(i, originColumn, n) ? markedWidth : 0;
        canvas.moveTo(xx, -ToInt(yt));
        canvas.lineTo(xx, -ToInt(yb));
    }
    canvas.pen.width = 0;
}
