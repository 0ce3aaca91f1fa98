/*
 * GdiCanvas turns drawing calls given in logical units into device pixels, using the stored map
 * mode, extents and origins, and then paints them on a QPaintDevice through QPainter or hands them
 * to an EmfRecorder. Each figure call builds a Figure, which holds a fill path, an outline polygon
 * or path, and a text, all in device pixels. With a recorder set, the call's logical arguments and
 * the figure's device bounds go to the recorder, and nothing is painted. Otherwise paintFigure
 * renders the figure. On a 32-bit QImage without a session, a non-copy pen mode is drawn into a
 * transparent layer and combined pixel by pixel; in every other case a QPainter with a raster-op
 * composition mode draws it, either the begin() session's painter or one opened per call.
 */
#include "platform/canvas.h"

#include "platform/emf.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {


// floor(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates towards zero, so a negative quotient with a remainder is one too high:
  // -7 / 2 gives -3, corrected to -4 = floor(-3.5).
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// round(value * num / den) with halves rounded up (towards +infinity).
std::int64_t scaleRound(std::int64_t value, std::int64_t num, std::int64_t den) {
  // round(v*num/den) equals floor((2*v*num + den) / (2*den)). For v=3, num=1, den=2: floor(8/4) =
  // 2 = round(1.5). For v=-3: floor(-4/4) = -1, so the half goes up.
  std::int64_t n = 2 * value * num + den;
  std::int64_t d = 2 * den;
  // floorDiv needs a positive divisor; negating both sides keeps the quotient, and the +den term
  // then still adds one half.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return floorDiv(n, d);
}

// |a| * |b| / |c| rounded to the nearest, halves away from zero.
std::int64_t mulDivAbs(std::int64_t a, std::int64_t b, std::int64_t c) {
  a = std::llabs(a);
  b = std::llabs(b);
  c = std::llabs(c);
  // Integer division of non-negative values floors, so the +c adds one half: a=3, b=1, c=2 gives
  // (6+2)/4 = 2 = round(1.5). c must be non-zero.
  return (2 * a * b + c) / (2 * c);
}

// Only these formats have one 32-bit word per pixel, which paintFigure reads and writes directly.
bool isRasterImage(QPaintDevice* d) {
  if (!d || d->devType() != QInternal::Image) return false;
  // devType() == QInternal::Image means the device is a QImage.
  auto* img = static_cast<QImage*>(d);
  switch (img->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return true;
    default:
      return false;
  }
}

// Raster ops for the painter path, used with a session or a non-raster device; Copy draws normally
// with SourceOver.
QPainter::CompositionMode compositionFor(PenMode m) {
  switch (m) {
    case PenMode::Merge: return QPainter::RasterOp_SourceOrDestination;
    case PenMode::Mask: return QPainter::RasterOp_SourceAndDestination;
    case PenMode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case PenMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case PenMode::Copy: break;
  }
  return QPainter::CompositionMode_SourceOver;
}

// The pen-mode operation runs on the 24 colour bits only; the source's alpha is dropped and the
// destination keeps its own alpha.
std::uint32_t combinePixel(PenMode m, std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t alpha = dst & 0xFF000000u;
  const std::uint32_t s = src & 0x00FFFFFFu;
  const std::uint32_t d = dst & 0x00FFFFFFu;
  std::uint32_t r = d;
  switch (m) {
    case PenMode::Merge: r = s | d; break;
    case PenMode::Mask: r = s & d; break;
    case PenMode::Xor: r = s ^ d; break;
    // The inverted value is masked so that NOT does not spill into the alpha byte.
    case PenMode::NotXor: r = ~(s ^ d) & 0x00FFFFFFu; break;
    case PenMode::Copy: r = s; break;
  }
  return alpha | r;
}

// The smallest i in [lo, hi) for which holds(i) is true, hi for none;
// holds must be false up to some i and true from there on.
template <class Pred>
std::int64_t firstWhere(std::int64_t lo, std::int64_t hi, Pred holds) {
  // Binary search over a monotone predicate. For lo=0, hi=8 and holds(i) = i >= 5: mid 4 fails so
  // lo=5, mid 6 holds so hi=6, mid 5 holds so hi=5, and the result is 5.
  while (lo < hi) {
    // Written as lo + half the span so the sum cannot overflow.
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (holds(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The pixels of a one-pixel line through the points, each segment from its
// first pixel up to but not including its last, with the dash pattern (on,
// off, on, ... in pixels) carried on from segment to segment. Only the
// pixels inside keep are listed: a line far longer than the picture (an
// element far away at a large zoom) costs no more than the picture.
std::vector<QPoint> thinLinePixels(const QPolygonF& poly, bool closed, const std::vector<int>& dashes,
                                   const QRect& keep) {
  std::vector<QPoint> out;
  const int n = int(poly.size());
  // Fewer than two points make no segment and no pixels.
  if (n < 2) return out;
  std::size_t dash = 0;
  // left counts the pixels still due in the current dash entry; even entries are drawn, odd ones
  // are gaps.
  int left = dashes.empty() ? 0 : dashes[0];
  std::int64_t period = 0;
  for (int d : dashes) period += d;
  auto advance = [&] {
    if (--left == 0) {
      dash = (dash + 1) % dashes.size();
      left = dashes[dash];
    }
  };
  auto put = [&](int x, int y) {
    if (dashes.empty()) {
      out.emplace_back(x, y);
      return;
    }
    if (dash % 2 == 0) out.emplace_back(x, y);
    advance();
  };
  // Carries the dash pattern on over pixels that are not listed.
  auto skip = [&](std::int64_t k) {
    // The pattern state repeats every period pixels, so k mod period advances give the same state
    // as k advances. This keeps skipping a huge run cheap.
    if (dashes.empty() || period <= 0) return;
    for (k %= period; k > 0; --k) advance();
  };
  // Device points beyond any picture are held where the arithmetic below
  // stays inside 64 bits.
  constexpr double kFar = 1 << 30;
  auto pixel = [&](const QPointF& q) {
    return QPointF(std::clamp(q.x(), -kFar, kFar), std::clamp(q.y(), -kFar, kFar)).toPoint();
  };
  const int segments = closed ? n : n - 1;
  for (int s = 0; s < segments; ++s) {
    const QPoint a = pixel(poly[s]);
    const QPoint b = pixel(poly[(s + 1) % n]);
    const std::int64_t dx = b.x() - a.x(), dy = b.y() - a.y();
    // steps is the length along the major axis; the segment lists i = 0 .. steps-1, so its end
    // point is left for the next segment. For a == b, steps is 0 and nothing is listed;
    // firstWhere(0, 0, ...) returns 0 without evaluating x or y, so no division by zero happens.
    const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    // Each coordinate is a + round(i*d/steps), with halves rounded up. From (0,0) to (4,2):
    // steps=4, and y(i) = floor((4i+4)/8) gives 0, 1, 1, 2, so the pixels are (0,0), (1,1), (2,1),
    // (3,2).
    auto x = [&](std::int64_t i) { return a.x() + floorDiv(2 * i * dx + steps, 2 * steps); };
    auto y = [&](std::int64_t i) { return a.y() + floorDiv(2 * i * dy + steps, 2 * steps); };
    // x and y run monotonously with i, so the pixels inside keep are one
    // run of i.
    std::int64_t from = 0, to = steps;
    // For a rising coordinate, from is the first i at or above low and to is the first i above
    // high; for a falling one, the roles of low and high swap. Each call can only shrink [from,
    // to).
    auto narrow = [&](auto coord, std::int64_t delta, int low, int high) {
      if (delta >= 0) {
        from = std::max(from, firstWhere(0, steps, [&](std::int64_t i) { return coord(i) >= low; }));
        to = std::min(to, firstWhere(0, steps, [&](std::int64_t i) { return coord(i) > high; }));
      } else {
        from = std::max(from, firstWhere(0, steps, [&](std::int64_t i) { return coord(i) <= high; }));
        to = std::min(to, firstWhere(0, steps, [&](std::int64_t i) { return coord(i) < low; }));
      }
    };
    // QRect::right() and bottom() are inclusive, matching the >= / <= tests in narrow.
    narrow(x, dx, keep.left(), keep.right());
    narrow(y, dy, keep.top(), keep.bottom());
    // The segment misses keep, but its pixels still count towards the dash pattern.
    if (from >= to) {
      skip(steps);
      continue;
    }
    // The pattern is advanced over the cut-off pixels before and after the listed run, so dashes
    // line up as if the whole segment were drawn.
    skip(from);
    for (std::int64_t i = from; i < to; ++i) put(int(x(i)), int(y(i)));
    skip(steps - to);
  }
  return out;
}

// The result lies in (0, 360]: from 350 to 10 gives fmod(-340) = -340, plus 360 = 20. A zero sweep
// becomes a full turn.
double normalisedSweep(double from, double to) {
  double s = std::fmod(to - from, 360.0);
  if (s < 0) s += 360.0;
  if (s < 1e-9) s = 360.0;
  return s;
}

}  // namespace

// One call's output: a fill in the brush, an outline in the pen, or a text.
struct GdiCanvas::Figure {
  // fill draws fillPath with the brush; outline draws poly, or outlinePath when outlineIsPath is
  // set, with the pen. All coordinates are device pixels.
  bool fill = false;
  QPainterPath fillPath;
  bool outline = false;
  bool outlineIsPath = false;
  QPolygonF poly;
  // closed adds the segment from the last point back to the first, both for the pixel-set thin
  // line and for drawPolygon.
  bool closed = false;
  QPainterPath outlinePath;
  bool text = false;
  QString textString;
  QFont textFont;
  QPointF textOrigin;
  // Degrees counter-clockwise on the device; renderText turns this into a negative Qt rotation.
  double textAngle = 0.0;
};

GdiCanvas::GdiCanvas(QPaintDevice* device) : device_(device) {}

// Ending here deletes any session painter before the canvas goes away.
GdiCanvas::~GdiCanvas() { end(); }

void GdiCanvas::setDevice(QPaintDevice* device) {
  end();
  device_ = device;
}

// Does nothing while a session runs or without a device; the painter is owned by session_ until
// end().
void GdiCanvas::begin() {
  if (session_ || !device_) return;
  session_ = new QPainter(device_);
  session_->setRenderHint(QPainter::Antialiasing, false);
}

bool GdiCanvas::sessionPaints() const { return session_ && session_->isActive(); }

// Ending before deleting lets the device finish its output.
void GdiCanvas::end() {
  if (!session_) return;
  session_->end();
  delete session_;
  session_ = nullptr;
}

// With a session, save/restore keeps the clip and composition mode that fn sets from leaking into
// later calls. Without one, a painter is opened for this call only, and the call is dropped if it
// cannot start. The clip is set in device pixels on an untransformed painter.
template <class Fn>
void GdiCanvas::withPainter(Fn&& fn) {
  if (!device_) return;
  if (session_) {
    session_->save();
    if (clipped_) session_->setClipRect(clip_);
    fn(*session_);
    session_->restore();
    return;
  }
  QPainter p(device_);
  if (!p.isActive()) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  if (clipped_) p.setClipRect(clip_);
  fn(p);
}

// ---------------------------------------------------------------- mapping

void GdiCanvas::setMapMode(MapMode mode) {
  // Switching to Isotropic corrects the current extents at once.
  mapMode_ = mode;
  if (mode == MapMode::Isotropic) fixIsotropic();
}

void GdiCanvas::setWindowExt(int cx, int cy) {
  // Extents are ignored in Text mode, and zero is refused. This keeps the divisors in toDevice,
  // toLogical and deviceScaleX/Y non-zero, since both extents start at 1.
  if (mapMode_ == MapMode::Text || cx == 0 || cy == 0) return;
  windowExt_ = QSize(cx, cy);
  if (mapMode_ == MapMode::Isotropic) fixIsotropic();
}

void GdiCanvas::setViewportExt(int cx, int cy) {
  if (mapMode_ == MapMode::Text || cx == 0 || cy == 0) return;
  viewportExt_ = QSize(cx, cy);
  if (mapMode_ == MapMode::Isotropic) fixIsotropic();
}

// Origins apply in every mode, Text included.
void GdiCanvas::setWindowOrg(int x, int y) { windowOrg_ = QPoint(x, y); }
void GdiCanvas::setViewportOrg(int x, int y) { viewportOrg_ = QPoint(x, y); }

// Isotropic mapping keeps one unit size on both axes: the axis with the
// larger scale gets its viewport extent reduced, keeping its sign.
void GdiCanvas::fixIsotropic() {
  // The two scales |vx|/|wx| and |vy|/|wy| are compared by cross-multiplying. Window 100x100 with
  // viewport 200x-50: sx = 20000 and sy = 5000, so the width becomes round(100*50/100) = 50 and
  // the viewport is 50x-50.
  const std::int64_t vx = viewportExt_.width(), vy = viewportExt_.height();
  const std::int64_t wx = windowExt_.width(), wy = windowExt_.height();
  const std::int64_t sx = std::llabs(vx) * std::llabs(wy);
  const std::int64_t sy = std::llabs(vy) * std::llabs(wx);
  if (sx > sy) {
    // At least 1, so the extent never becomes zero.
    std::int64_t nx = std::max<std::int64_t>(1, mulDivAbs(wx, vy, wy));
    viewportExt_.setWidth(int(vx < 0 ? -nx : nx));
  } else if (sy > sx) {
    std::int64_t ny = std::max<std::int64_t>(1, mulDivAbs(wy, vx, wx));
    viewportExt_.setHeight(int(vy < 0 ? -ny : ny));
  }
}

// Text mode is a 1:1 shift by the origins. Other modes use 64-bit arithmetic so the product cannot
// overflow an int. Window origin 0 and extent 10, viewport extent 3 and origin 5: logical 5 gives
// round(15/10) = 2, and 2 + 5 = 7.
QPoint GdiCanvas::toDevice(QPoint l) const {
  if (mapMode_ == MapMode::Text)
    return QPoint(l.x() - windowOrg_.x() + viewportOrg_.x(), l.y() - windowOrg_.y() + viewportOrg_.y());
  const std::int64_t x =
      scaleRound(std::int64_t(l.x()) - windowOrg_.x(), viewportExt_.width(), windowExt_.width()) +
      viewportOrg_.x();
  const std::int64_t y =
      scaleRound(std::int64_t(l.y()) - windowOrg_.y(), viewportExt_.height(), windowExt_.height()) +
      viewportOrg_.y();
  return QPoint(int(x), int(y));
}

// Inverse formula with the extents swapped; rounding makes it no exact inverse. Device 7 in the
// toDevice example gives round(2*10/3) = 7, not 5.
QPoint GdiCanvas::toLogical(QPoint d) const {
  if (mapMode_ == MapMode::Text)
    return QPoint(d.x() - viewportOrg_.x() + windowOrg_.x(), d.y() - viewportOrg_.y() + windowOrg_.y());
  const std::int64_t x =
      scaleRound(std::int64_t(d.x()) - viewportOrg_.x(), windowExt_.width(), viewportExt_.width()) +
      windowOrg_.x();
  const std::int64_t y =
      scaleRound(std::int64_t(d.y()) - viewportOrg_.y(), windowExt_.height(), viewportExt_.height()) +
      windowOrg_.y();
  return QPoint(int(x), int(y));
}

// The sign of the extents is dropped; these scales size pens, fonts and text advances.
double GdiCanvas::deviceScaleX() const {
  if (mapMode_ == MapMode::Text) return 1.0;
  return std::fabs(double(viewportExt_.width()) / windowExt_.width());
}

double GdiCanvas::deviceScaleY() const {
  if (mapMode_ == MapMode::Text) return 1.0;
  return std::fabs(double(viewportExt_.height()) / windowExt_.height());
}

// ---------------------------------------------------------------- clipping

void GdiCanvas::setClipRect(const QRect& deviceRect) {
  // The new rectangle replaces any earlier clip instead of intersecting with it.
  clipped_ = true;
  clip_ = deviceRect.normalized();
  if (recorder_) recorder_->ClipRect(clip_);
}

void GdiCanvas::clearClip() {
  // The recorder is told only when a clip was actually set.
  if (recorder_ && clipped_) recorder_->ClearClip();
  clipped_ = false;
}

// While recording, the box covers ±2^29 in every direction.
QRect GdiCanvas::clipBox() const {
  if (recorder_) {
    constexpr int kFar = 1 << 29;
    return QRect(QPoint(-kFar, -kFar), QPoint(kFar, kFar));
  }
  // Without a device the box is empty.
  QRect r = device_ ? QRect(0, 0, device_->width(), device_->height()) : QRect();
  if (clipped_) r = r.intersected(clip_);
  const QPoint a = toLogical(r.topLeft());
  // The exclusive corner is mapped and then made inclusive with -1. min/max handle negative
  // extents that flip an axis.
  const QPoint b = toLogical(QPoint(r.left() + r.width(), r.top() + r.height()));
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

// ---------------------------------------------------------------- pen

double GdiCanvas::penDeviceWidth() const {
  // 0 means a cosmetic one-pixel pen, and so does any width of one device pixel or less: width 3
  // at scale 0.25 is 0.75, which gives 0.
  if (pen.width <= 0) return 0.0;
  const double w = pen.width * deviceScaleX();
  return w <= 1.0 ? 0.0 : w;
}

bool GdiCanvas::cosmeticPen() const { return penDeviceWidth() == 0.0; }

// The figure's box in device pixels, for the pen's centre line: a one-pixel
// pen runs on the outermost pixels of the box (right and bottom excluded),
// a wide inside-frame pen is moved in by half its width.
QRectF GdiCanvas::boxForShape(int x1, int y1, int x2, int y2) const {
  // Device corners in any order are sorted. With a thin pen, l=10 and r=20 give a width of 9, so
  // the outline runs on pixels 10 and 19.
  const QPoint a = toDevice(QPoint(x1, y1));
  const QPoint b = toDevice(QPoint(x2, y2));
  // In doubles: the corners may lie at the two ends of the int range.
  const double l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const double t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
  const double w = penDeviceWidth();
  // Inside-frame: l=10, r=20, w=4 gives a centre line at 11.5 with a width of 6, so it ends at
  // 17.5.
  if (w > 0 && pen.style == PenStyle::InsideFrame)
    return QRectF(l - 0.5 + w / 2, t - 0.5 + w / 2, std::max(0.0, (r - l) - w), std::max(0.0, (bo - t) - w));
  return QRectF(l, t, std::max(0.0, r - l - 1), std::max(0.0, bo - t - 1));
}

// Order is fill, then outline, then text. shift moves everything, including the brush origin, by
// the layer offset when drawing into a scratch layer.
void GdiCanvas::renderFigure(QPainter& p, const Figure& f, QPointF shift) const {
  const QTransform move = QTransform::fromTranslate(shift.x(), shift.y());
  if (f.fill && brush.style != BrushStyle::Clear) {
    QBrush b;
    const QColor c = QtColor(brush.color);
    switch (brush.style) {
      case BrushStyle::Solid: b = QBrush(c); break;
      case BrushStyle::Horizontal: b = QBrush(c, Qt::HorPattern); break;
      case BrushStyle::Vertical: b = QBrush(c, Qt::VerPattern); break;
      case BrushStyle::FDiagonal: b = QBrush(c, Qt::FDiagPattern); break;
      case BrushStyle::BDiagonal: b = QBrush(c, Qt::BDiagPattern); break;
      case BrushStyle::Cross: b = QBrush(c, Qt::CrossPattern); break;
      case BrushStyle::DiagCross: b = QBrush(c, Qt::DiagCrossPattern); break;
      // A pattern brush with no image falls back to a solid brush.
      case BrushStyle::Pattern: b = brush.pattern.isNull() ? QBrush(c) : QBrush(brush.pattern); break;
      case BrushStyle::Clear: break;
    }
    p.setBrushOrigin(QPointF(brushOrigin) + shift);
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    p.drawPath(move.map(f.fillPath));
  }
  if (f.outline && pen.style != PenStyle::Clear) {
    QPen qp;
    const QColor c = QtColor(pen.color);
    const double w = penDeviceWidth();
    // Cosmetic dash lengths are in device pixels, alternately on and off.
    if (w == 0.0) {
      std::vector<int> dashes;
      switch (pen.style) {
        case PenStyle::Dash: dashes = {18, 6}; break;
        case PenStyle::Dot: dashes = {3, 3}; break;
        case PenStyle::DashDot: dashes = {9, 6, 3, 6}; break;
        case PenStyle::DashDotDot: dashes = {9, 3, 3, 3, 3, 3}; break;
        default: break;
      }
      // Straight thin outlines are placed pixel by pixel. keep is the device area in unshifted
      // coordinates plus a one-pixel margin, or a 65536-pixel square when the painter has no
      // device.
      if (!f.outlineIsPath) {
        // Straight one-pixel lines are set pixel by pixel, so that every
        // segment leaves out its end point whatever its direction.
        const QPoint d = shift.toPoint();
        const QRect keep = p.device() ? QRect(-d.x() - 1, -d.y() - 1, p.device()->width() + 2, p.device()->height() + 2)
                                      : QRect(-d.x() - 1, -d.y() - 1, 1 << 16, 1 << 16);
        std::vector<QPoint> px = thinLinePixels(f.poly, f.closed, dashes, keep);
        for (QPoint& q : px) q += d;
        p.setPen(QPen(c, 0));
        p.setBrush(Qt::NoBrush);
        p.drawPoints(px.data(), int(px.size()));
        // The outline is finished here, but text still has to be drawn.
        return renderText(p, f, shift);
      }
      // Path outlines (ellipses, arcs) use a zero-width Qt pen with Qt's own dashing.
      qp = QPen(c, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      if (!dashes.empty()) qp.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    } else {
      // Wide pens map cap and join; any other value gives flat caps and miter joins.
      const Qt::PenCapStyle cap = pen.cap == PenCap::Round    ? Qt::RoundCap
                                  : pen.cap == PenCap::Square ? Qt::SquareCap
                                                              : Qt::FlatCap;
      const Qt::PenJoinStyle join = pen.join == PenJoin::Round   ? Qt::RoundJoin
                                    : pen.join == PenJoin::Bevel ? Qt::BevelJoin
                                                                 : Qt::MiterJoin;
      qp = QPen(c, w, Qt::SolidLine, cap, join);
    }
    p.setPen(qp);
    p.setBrush(Qt::NoBrush);
    if (f.outlineIsPath) {
      p.drawPath(move.map(f.outlinePath));
    } else if (f.closed) {
      p.drawPolygon(move.map(f.poly));
    } else {
      p.drawPolyline(move.map(f.poly));
    }
  }
  renderText(p, f, shift);
}

// The text frame is moved to the origin and rotated by the negated angle, because y runs down on
// the device, which turns it counter-clockwise as seen.
void GdiCanvas::renderText(QPainter& p, const Figure& f, QPointF shift) const {
  if (f.text) {
    p.save();
    // Antialiased text only in Copy mode; other pen modes get hard-edged glyphs.
    p.setRenderHint(QPainter::TextAntialiasing, pen.mode == PenMode::Copy);
    p.translate(f.textOrigin + shift);
    p.rotate(-f.textAngle);
    p.setFont(f.textFont);
    const QFontMetricsF fm(f.textFont, p.device());
    // The opaque cell is the advance width by the font height, in the rotated frame.
    if (brush.style != BrushStyle::Clear)
      p.fillRect(QRectF(0, 0, fm.horizontalAdvance(f.textString), fm.height()), QtColor(brush.color));
    p.setPen(QtColor(font.color));
    // Baseline at the ascent, so (0,0) is the text's top-left corner.
    p.drawText(QPointF(0, fm.ascent()), f.textString);
    p.restore();
  }
}

// Device coordinates of a figure far out (a huge element at a large zoom)
// are cut to a range whose sizes still fit an int, so that turning them
// into whole pixels cannot overflow.
namespace {
// A null rect passes through unchanged; others are cut to ±2^29.
QRectF withinDeviceRange(const QRectF& r) {
  constexpr double kFar = 1 << 29;
  return r.isNull() ? r : r.intersected(QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar));
}
}  // namespace

// A generous box for the scratch layer: the outline grows by half the pen width, at least 0.5,
// plus 2 (2.5 for a thin pen), and the whole box by 2 more.
QRect GdiCanvas::figureBounds(const Figure& f) const {
  QRectF r;
  if (f.fill) r = r.united(f.fillPath.boundingRect());
  if (f.outline) {
    QRectF o = f.outlineIsPath ? f.outlinePath.boundingRect() : f.poly.boundingRect();
    const double g = std::max(1.0, penDeviceWidth()) / 2 + 2;
    r = r.united(o.adjusted(-g, -g, g, g));
  }
  if (f.text) {
    const QFontMetricsF fm(f.textFont, device_);
    QTransform t;
    t.translate(f.textOrigin.x(), f.textOrigin.y());
    t.rotate(-f.textAngle);
    r = r.united(t.mapRect(QRectF(0, 0, fm.horizontalAdvance(f.textString), fm.height())));
  }
  return withinDeviceRange(r).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// The device pixels a recorded figure covers, for the metafile's bounds.
QRect GdiCanvas::recordBounds(const Figure& f) const {
  QRectF r;
  if (f.fill) r = r.united(f.fillPath.boundingRect());
  if (f.outline && pen.style != PenStyle::Clear) {
    const QRectF o = f.outlineIsPath ? f.outlinePath.boundingRect() : f.poly.boundingRect();
    const double w = penDeviceWidth();
    r = r.united(w == 0.0 ? QRectF(o.left(), o.top(), o.width() + 1, o.height() + 1)
                          : o.adjusted(-w / 2, -w / 2, w / 2, w / 2));
  }
  if (f.text) r = r.united(QRectF(figureBounds(Figure{.text = true, .textString = f.textString, .textFont = f.textFont,
                                                      .textOrigin = f.textOrigin, .textAngle = f.textAngle})
                                      .adjusted(2, 2, -2, -2)));
  const QRectF far = withinDeviceRange(r);
  // Rounded outwards to whole pixels.
  const QPoint a(int(std::floor(far.left())), int(std::floor(far.top())));
  const QPoint b(int(std::ceil(far.right())), int(std::ceil(far.bottom())));
  return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

// The layer path is taken only for a non-copy mode, no session and a 32-bit QImage.
void GdiCanvas::paintFigure(const Figure& f) {
  if (!device_) return;
  if (pen.mode != PenMode::Copy && !session_ && isRasterImage(device_)) {
    auto* img = static_cast<QImage*>(device_);
    // The area is cut to the image and the clip; nothing outside is touched.
    QRect area = figureBounds(f).intersected(img->rect());
    if (clipped_) area = area.intersected(clip_);
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      // The painter is scoped so it has finished before the layer's scanlines are read.
      QPainter lp(&layer);
      lp.setRenderHint(QPainter::Antialiasing, false);
      renderFigure(lp, f, -QPointF(area.topLeft()));
    }
    for (int y = 0; y < area.height(); ++y) {
      const auto* src = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y));
      auto* dst = reinterpret_cast<std::uint32_t*>(img->scanLine(area.top() + y)) + area.left();
      for (int x = 0; x < area.width(); ++x)
        if (src[x] >> 24) dst[x] = combinePixel(pen.mode, src[x], dst[x]);
    }
    return;
  }
  // All other cases draw directly with the mode's raster op.
  withPainter([&](QPainter& p) {
    p.setCompositionMode(compositionFor(pen.mode));
    renderFigure(p, f, QPointF());
  });
}

// ---------------------------------------------------------------- figures

void GdiCanvas::moveTo(int x, int y) { penPos_ = QPoint(x, y); }

namespace {
// The box of a figure with its right and bottom edge excluded (a corner at
// the lower end of the int range stays where it is).
int excluded(int v) { return v == std::numeric_limits<int>::min() ? v : v - 1; }
// Turns the exclusive right and bottom into an inclusive QRect for the recorder.
QRect logicalBox(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(excluded(x2), excluded(y2))); }
}  // namespace

// The device points are taken from the old position before penPos_ moves, so both recording and
// painting see the new position afterwards.
void GdiCanvas::lineTo(int x, int y) {
  Figure f;
  f.outline = true;
  f.poly << QPointF(toDevice(penPos_)) << QPointF(toDevice(QPoint(x, y)));
  const QPoint from = penPos_;
  penPos_ = QPoint(x, y);
  if (recorder_) return recorder_->LineTo(*this, from, penPos_, recordBounds(f));
  paintFigure(f);
}

// A null array or fewer than two points draws nothing.
void GdiCanvas::polyline(const QPoint* points, int count) {
  if (!points || count < 2) return;
  Figure f;
  f.outline = true;
  for (int i = 0; i < count; ++i) f.poly << QPointF(toDevice(points[i]));
  if (recorder_) return recorder_->Polyline(*this, points, count, recordBounds(f));
  paintFigure(f);
}

void GdiCanvas::polygon(const QPoint* points, int count) {
  if (!points || count < 2) return;
  Figure f;
  f.fill = f.outline = f.closed = true;
  for (int i = 0; i < count; ++i) f.poly << QPointF(toDevice(points[i]));
  // Even-odd fill; the same device polygon also serves as the closed outline.
  f.fillPath.setFillRule(Qt::OddEvenFill);
  f.fillPath.addPolygon(f.poly);
  f.fillPath.closeSubpath();
  if (recorder_) return recorder_->Polygon(*this, points, count, recordBounds(f));
  paintFigure(f);
}

void GdiCanvas::rectangle(int x1, int y1, int x2, int y2) {
  Figure f;
  const QRectF box = boxForShape(x1, y1, x2, y2);
  f.fill = f.outline = f.closed = true;
  // Fill and outline share the pen-centre box from boxForShape.
  f.fillPath.addRect(box);
  f.poly << box.topLeft() << box.topRight() << box.bottomRight() << box.bottomLeft();
  if (recorder_) return recorder_->Rectangle(*this, logicalBox(x1, y1, x2, y2), recordBounds(f));
  paintFigure(f);
}

void GdiCanvas::fillRect(int x1, int y1, int x2, int y2) {
  const QPoint a = toDevice(QPoint(x1, y1));
  const QPoint b = toDevice(QPoint(x2, y2));
  Figure f;
  f.fill = true;
  // The raw device corners are used here, not boxForShape, since no pen is drawn.
  f.fillPath.addRect(QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y()))));
  if (recorder_) return recorder_->FillRect(*this, logicalBox(x1, y1, x2, y2), recordBounds(f));
  // A block fill, not a figure: the pen mode does not apply.
  const PenMode keep = pen.mode;
  pen.mode = PenMode::Copy;
  paintFigure(f);
  pen.mode = keep;
}

void GdiCanvas::ellipse(int x1, int y1, int x2, int y2) {
  Figure f;
  const QRectF box = boxForShape(x1, y1, x2, y2);
  // The ellipse outline is a path, so Qt strokes it instead of thinLinePixels.
  f.fill = f.outline = f.outlineIsPath = true;
  f.fillPath.addEllipse(box);
  f.outlinePath = f.fillPath;
  if (recorder_) return recorder_->Ellipse(*this, logicalBox(x1, y1, x2, y2), recordBounds(f));
  paintFigure(f);
}

void GdiCanvas::arcFigure(Figure& f, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          bool chord) const {
  const QRectF box = boxForShape(x1, y1, x2, y2);
  const QPointF c = box.center();
  // The tiny minimum keeps both atan2 factors non-zero for a flat box.
  const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
  // Directions on the device, y upwards, turned into the ellipse's own
  // (parametric) angles that QPainterPath expects.
  auto param = [&](QPoint logical) {
    const QPointF d = QPointF(toDevice(logical)) - c;
    // Turns a device direction into the parametric angle t, where the point is (rx*cos t, -ry*sin
    // t): tan t = (-dy/ry)/(dx/rx).
    return std::atan2(-d.y() * rx, d.x() * ry) * 180.0 / M_PI;
  };
  const double a1 = param(QPoint(x3, y3));
  const double a2 = param(QPoint(x4, y4));
  // Rays through the same device point give a full ellipse; normalisedSweep also gives 360 when
  // the two angles coincide.
  const double sweep = (toDevice(QPoint(x3, y3)) == toDevice(QPoint(x4, y4))) ? 360.0
                                                                               : normalisedSweep(a1, a2);
  // The subpath starts at the arc's start, so no line is drawn from the path's origin.
  f.outlinePath.arcMoveTo(box, a1);
  f.outlinePath.arcTo(box, a1, sweep);
  // A chord is closed with a straight line and filled with that same path.
  if (chord) f.outlinePath.closeSubpath();
  f.outline = f.outlineIsPath = true;
  if (chord) {
    f.fill = true;
    f.fillPath = f.outlinePath;
  }
}

// The recorder gets the logical box and ray points with the chord flag off.
void GdiCanvas::arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Figure f;
  arcFigure(f, x1, y1, x2, y2, x3, y3, x4, y4, false);
  if (recorder_)
    return recorder_->Arc(*this, logicalBox(x1, y1, x2, y2), QPoint(x3, y3), QPoint(x4, y4), false, recordBounds(f));
  paintFigure(f);
}

void GdiCanvas::chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Figure f;
  arcFigure(f, x1, y1, x2, y2, x3, y3, x4, y4, true);
  if (recorder_)
    return recorder_->Arc(*this, logicalBox(x1, y1, x2, y2), QPoint(x3, y3), QPoint(x4, y4), true, recordBounds(f));
  paintFigure(f);
}

// ---------------------------------------------------------------- text

namespace {

// Height 0 becomes 13 pixels. A negative height is the character size, |height*scaleY|. A positive
// height is the cell: probing at 100 pixels with a font height of 120, height 20 gives 20*100/120
// = 16.67, so 17 pixels. The result is always at least 1.
QFont makeFont(const CanvasFont& cf, double scaleY, QPaintDevice* dev) {
  QFont f(QString::fromStdString(cf.name));
  f.setBold(cf.bold);
  f.setStyleStrategy(QFont::PreferDefault);
  double h = std::fabs(cf.height * scaleY);
  if (cf.height == 0) h = 13;
  if (cf.height > 0) {
    // A positive height is the whole cell; scale the character size to it.
    QFont probe = f;
    probe.setPixelSize(100);
    const QFontMetricsF fm(probe, dev);
    if (fm.height() > 0) h = h * 100.0 / fm.height();
  }
  f.setPixelSize(std::max(1, int(std::lround(h))));
  return f;
}

}  // namespace

// Empty text is ignored, so it neither paints nor records.
void GdiCanvas::textOut(int x, int y, const std::string& utf8, double angleDegrees) {
  if (utf8.empty()) return;
  Figure f;
  f.text = true;
  f.textString = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  f.textFont = makeFont(font, deviceScaleY(), device_);
  f.textOrigin = QPointF(toDevice(QPoint(x, y)));
  f.textAngle = angleDegrees;
  if (recorder_) {
    // The advance of every character, in logical units.
    const QFontMetricsF fm(f.textFont, device_);
    std::vector<std::int32_t> dx;
    double done = 0.0;
    // Each prefix's advance is rounded and the difference taken, so rounding never accumulates.
    // Advances 3.4, 6.8, 10.2 round to 3, 7, 10, giving steps 3, 4, 3 that sum to the rounded
    // total.
    for (qsizetype i = 0; i < f.textString.size(); ++i) {
      const double next = fm.horizontalAdvance(f.textString.left(i + 1)) / deviceScaleX();
      dx.push_back(std::int32_t(std::lround(next) - std::lround(done)));
      done = next;
    }
    // The recorder gets the logical point, UTF-16 text and logical steps.
    return recorder_->Text(*this, QPoint(x, y), f.textString.toStdU16String(), dx, angleDegrees, recordBounds(f));
  }
  paintFigure(f);
}

// Measured in device pixels, then divided back by the x scale into logical units.
int GdiCanvas::textWidth(const std::string& utf8) const {
  const QFontMetricsF fm(makeFont(font, deviceScaleY(), device_), device_);
  const double w = fm.horizontalAdvance(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  return int(std::lround(w / deviceScaleX()));
}

// The string is not used: the height is the font's line height in logical units.
int GdiCanvas::textHeight(const std::string&) const {
  const QFontMetricsF fm(makeFont(font, deviceScaleY(), device_), device_);
  return int(std::lround(fm.height() / deviceScaleY()));
}

// ---------------------------------------------------------------- blocks

void GdiCanvas::draw(int x, int y, const QImage& image) {
  // The image is copied at its own size in logical units.
  copyRect(QRect(x, y, image.width(), image.height()), image, image.rect());
}

void GdiCanvas::copyRect(const QRect& dest, const QImage& source, const QRect& sourceRect) {
  if (source.isNull()) return;
  // The exclusive corner is mapped; min and abs handle axes flipped by negative extents.
  const QPoint a = toDevice(QPoint(dest.left(), dest.top()));
  const QPoint b = toDevice(QPoint(dest.left() + dest.width(), dest.top() + dest.height()));
  const QRect d(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
  // An empty destination or source copies nothing.
  if (d.isEmpty() || sourceRect.isEmpty()) return;
  // The recorder gets only the selected part of the source.
  if (recorder_) return recorder_->Image(*this, d, source.copy(sourceRect));
  withPainter([&](QPainter& p) {
    // Source mode replaces the pixels, alpha included, whatever the pen mode.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // An equal size copies pixel for pixel; otherwise the image is stretched without smoothing.
    if (d.size() == sourceRect.size())
      p.drawImage(d.topLeft(), source, sourceRect);
    else
      p.drawImage(QRectF(d), source, QRectF(sourceRect));
  });
}
