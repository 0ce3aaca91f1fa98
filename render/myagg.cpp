#include "render/myagg.h"

#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <memory>
#include <cmath>
#include <utility>
#include <vector>

#include "model/common.h"
#include "render/aggcanvas.h"

namespace {

AggBlenderKind normalKind{AggComposition::Normal};
AggBlenderKind transparentKind{AggComposition::Minus};
AggBlenderKind minusKind{AggComposition::Minus};
AggBlenderKind plusKind{AggComposition::Plus};

// Each thread that draws into the frame keeps its own blender and frame
// state (the worker threads of a band pass record their elements).
thread_local TAggBlender selectedBlender = &normalKind;

// Adds the source to the frame (plus) or takes it away (minus), channel by
// channel, weighted by alpha and coverage and kept within 0..255; the
// frame's alpha grows as with ordinary blending. A custom-blend blender:
// the composition code passed by the pixel format is not used.
template <class ColorT, class Order, bool Subtract>
struct AddSubtractBlender {
  typedef ColorT color_type;
  typedef Order order_type;
  typedef typename color_type::value_type value_type;
  typedef typename color_type::calc_type calc_type;

  static AGG_INLINE void blend_pix(unsigned, value_type* p, value_type r, value_type g, value_type b,
                                   value_type a, agg::cover_type cover) {
    const value_type alpha = color_type::mult_cover(a, cover);
    if (alpha == 0) return;
    apply(p[Order::R], color_type::multiply(r, alpha));
    apply(p[Order::G], color_type::multiply(g, alpha));
    apply(p[Order::B], color_type::multiply(b, alpha));
    p[Order::A] = color_type::prelerp(p[Order::A], alpha, alpha);
  }

  static AGG_INLINE void apply(value_type& d, value_type s) {
    if (Subtract)
      d = d > s ? value_type(d - s) : value_type(0);
    else
      d = value_type(std::min<calc_type>(calc_type(d) + s, color_type::base_mask));
  }

  static AGG_INLINE void set_plain_color(value_type* p, color_type c) {
    p[Order::R] = c.r;
    p[Order::G] = c.g;
    p[Order::B] = c.b;
    p[Order::A] = c.a;
  }

  static AGG_INLINE color_type get_plain_color(const value_type* p) {
    return color_type(p[Order::R], p[Order::G], p[Order::B], p[Order::A]);
  }
};

using PixfmtNormal = agg::pixfmt_bgra32;
using PixfmtPlus =
    agg::pixfmt_custom_blend_rgba<AddSubtractBlender<agg::rgba8, agg::order_bgra, false>, agg::rendering_buffer>;
using PixfmtMinus =
    agg::pixfmt_custom_blend_rgba<AddSubtractBlender<agg::rgba8, agg::order_bgra, true>, agg::rendering_buffer>;

// The rasteriser, scanline and stroker of the open frame. They are kept
// from frame to frame, so their memory is allocated once.
struct FrameState {
  agg::rendering_buffer rows;
  // Clipping in doubles: coordinates far outside the frame (an element at
  // the edge of the document's range at the largest zoom) would overflow
  // the 24.8 fixed-point numbers of the integer clipper.
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;
  agg::scanline_u8 sl;
  AggPath none;
  agg::conv_stroke<AggPath> stroke{none};
  const unsigned char* attached = nullptr;
  // Set while the thread records its renderings instead of blending them.
  AggCoverageRecord* record = nullptr;
  int width = 0, height = 0;  // of the frame: the rasteriser's clip box
  bool pending = false;       // the rasteriser holds shapes not yet rendered

  template <class VertexSource>
  void add(VertexSource& shape) {
    ras.add_path(shape);
    pending = true;
  }
  void clear() {
    ras.reset();
    pending = false;
  }
  // Empties the rasteriser and clips it to a frame of the given size, with
  // the non-zero filling rule.
  void start(int frameWidth, int frameHeight) {
    clear();
    ras.reset_clipping();
    ras.clip_box(0, 0, frameWidth, frameHeight);
    width = frameWidth;
    height = frameHeight;
    ras.filling_rule(agg::fill_non_zero);
  }
};

thread_local FrameState* frame = nullptr;  // set while a frame is open or recorded

FrameState& frameStorage() {
  static FrameState state;
  return state;
}

// Points the rendering buffer at the frame's pixels; done before every
// sweep, since the picture may have been reallocated in between.
bool attachRows() {
  if (frame && frame->record) return true;
  if (!frame || FrameBitmap.isNull()) return false;
  unsigned char* bits = FrameBitmap.bits();
  if (bits != frame->attached) {
    frame->rows.attach(bits, unsigned(FrameBitmap.width()), unsigned(FrameBitmap.height()),
                       int(FrameBitmap.bytesPerLine()));
    frame->attached = bits;
  }
  return true;
}

template <class PixFmt>
void sweep(FrameState& f, const agg::rgba8& color) {
  PixFmt pf(f.rows);
  agg::renderer_base<PixFmt> base(pf);
  agg::renderer_scanline_aa_solid<agg::renderer_base<PixFmt>> solid(base);
  solid.color(color);
  agg::render_scanlines(f.ras, f.sl, solid);
}

// Renders the rasteriser's content in one colour with the selected blender
// and empties it.
void renderRaw(const AggRgba8& c) {
  if (!frame) return;
  if (attachRows()) {
    const agg::rgba8 color(c.r, c.g, c.b, c.a);
    if (frame->record) {
      frame->record->add(frame->ras, frame->sl, selectedBlender->composition, color);
      frame->clear();
      return;
    }
    switch (selectedBlender->composition) {
      case AggComposition::Normal: sweep<PixfmtNormal>(*frame, color); break;
      case AggComposition::Plus: sweep<PixfmtPlus>(*frame, color); break;
      case AggComposition::Minus: sweep<PixfmtMinus>(*frame, color); break;
    }
  }
  frame->clear();
}

template <class PixFmt>
void blendPixel(FrameState& f, const agg::rgba8& color, int x, int y, agg::int8u cover) {
  PixFmt pf(f.rows);
  agg::renderer_base<PixFmt> base(pf);
  base.blend_solid_hspan(x, y, 1, color, &cover);
}

// A filled shape whose vertices all lie within one pixel of the frame
// covers that pixel alone. Its coverage is worked out here as the
// rasteriser would work it out, from the same vertices in 1/256 pixel:
// twice the signed area of the closed outlines within the cell, turned
// into a cover by the rasteriser's own rule. The pixel is then blended as
// a rendering of one pixel, without the rasteriser's cells, sorting and
// sweep. Gives false, having drawn nothing, for any other shape or while
// the rasteriser holds shapes.
template <class VertexSource>
bool fillWithinOnePixel(VertexSource& shape, const AggRgba8& c) {
  FrameState& f = *frame;
  if (f.pending) return false;
  enum { None, Moved, Lined } status = None;
  int cellX = 0, cellY = 0, startX = 0, startY = 0, lastX = 0, lastY = 0;
  bool first = true;
  int area = 0;
  auto toCell = [&](double x, double y, int& ix, int& iy) {
    // Range first, in floating point: a vertex far outside the frame (or
    // not a number) has no int of its own.
    const double sx = x * double(agg::poly_subpixel_scale), sy = y * double(agg::poly_subpixel_scale);
    if (!(sx > -0.5 && sy > -0.5 && sx < f.width * double(agg::poly_subpixel_scale) &&
          sy < f.height * double(agg::poly_subpixel_scale)))
      return false;
    ix = agg::iround(sx);
    iy = agg::iround(sy);
    if (!(ix >= 0 && iy >= 0 && ix < f.width * agg::poly_subpixel_scale && iy < f.height * agg::poly_subpixel_scale))
      return false;
    const int cx = ix >> agg::poly_subpixel_shift, cy = iy >> agg::poly_subpixel_shift;
    if (first) {
      first = false;
      cellX = cx;
      cellY = cy;
    }
    return cx == cellX && cy == cellY;
  };
  auto edgeTo = [&](int x, int y) {
    area += ((lastX & agg::poly_subpixel_mask) + (x & agg::poly_subpixel_mask)) * (y - lastY);
    lastX = x;
    lastY = y;
  };
  auto close = [&] {
    if (status == Lined) edgeTo(startX, startY);
    if (status != None) status = Moved;
  };
  shape.rewind(0);
  double x = 0, y = 0;
  for (unsigned cmd; !agg::is_stop(cmd = shape.vertex(&x, &y));) {
    int ix = 0, iy = 0;
    if (agg::is_move_to(cmd)) {
      close();
      if (!toCell(x, y, ix, iy)) return false;
      startX = lastX = ix;
      startY = lastY = iy;
      status = Moved;
    } else if (agg::is_vertex(cmd)) {
      if (status == None || !toCell(x, y, ix, iy)) return false;
      edgeTo(ix, iy);
      status = Lined;
    } else if (agg::is_close(cmd)) {
      close();
    }
  }
  close();
  // The outlines are closed: the cell's cover adds up to nothing.
  const unsigned alpha = area ? f.ras.calculate_alpha(-area) : 0;
  if (alpha == 0) return true;
  const agg::rgba8 color(c.r, c.g, c.b, c.a);
  const AggComposition composition = selectedBlender->composition;
  if (f.record) {
    f.record->addPixel(composition, color, cellX, cellY, agg::int8u(alpha));
    return true;
  }
  if (!attachRows()) return true;
  switch (composition) {
    case AggComposition::Normal: blendPixel<PixfmtNormal>(f, color, cellX, cellY, agg::int8u(alpha)); break;
    case AggComposition::Plus: blendPixel<PixfmtPlus>(f, color, cellX, cellY, agg::int8u(alpha)); break;
    case AggComposition::Minus: blendPixel<PixfmtMinus>(f, color, cellX, cellY, agg::int8u(alpha)); break;
  }
  return true;
}

void renderIfImmediate(TColor color) {
  if (AggImmediate) renderRaw(AggColor(color, 255));
}

using UnitCircleTable = std::vector<std::pair<double, double>>;
constexpr unsigned kMaxTableVertices = 4096;

// Cosine and sine of the n angles k / n * 2 pi of a circle of n vertices
// (n <= kMaxTableVertices), worked out once for every n that occurs. Band
// threads look tables up at the same time; a table is published whole, and
// of two threads making the same one at once the second drops its own.
const UnitCircleTable& unitCircle(unsigned n) {
  static std::array<std::atomic<const UnitCircleTable*>, kMaxTableVertices + 1> tables{};
  std::atomic<const UnitCircleTable*>& slot = tables[n];
  if (const UnitCircleTable* t = slot.load(std::memory_order_acquire)) return *t;
  auto made = std::make_unique<UnitCircleTable>();
  made->reserve(n);
  for (unsigned k = 0; k < n; ++k) {
    const double angle = double(k) / double(n) * 2.0 * agg::pi;
    made->emplace_back(std::cos(angle), std::sin(angle));
  }
  const UnitCircleTable* expected = nullptr;
  if (slot.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return *made.release();
  return *expected;
}

// A circle as AGG's ellipse makes it (vertex count, vertices, closing
// command), the angles' cosines and sines taken from a table. Circles get
// four times AGG's default number of vertices: small pads and handles then
// keep their area to within about one per cent.
class Circle {
 public:
  Circle(double cx, double cy, double r) : cx_(cx), cy_(cy), r_(r) {
    const double ra = std::fabs(r);
    const double da = std::acos(ra / (ra + 0.125 / 4.0)) * 2;
    const double steps = 2 * agg::pi / da;
    // Past a few thousand vertices the table would cost more than it saves
    // (the count is checked before it becomes an integer: a huge or
    // undefined radius has none).
    if (steps < kMaxTableVertices + 0.5) {
      const unsigned n = agg::uround(steps);
      table_ = &unitCircle(n);
      n_ = n;
    } else {
      ellipse_.init(cx, cy, r, r);
      ellipse_.approximation_scale(4.0);
    }
  }
  void rewind(unsigned) {
    step_ = 0;
    ellipse_.rewind(0);
  }
  unsigned vertex(double* x, double* y) {
    if (!table_) return ellipse_.vertex(x, y);
    if (step_ == n_) {
      ++step_;
      return unsigned(agg::path_cmd_end_poly) | agg::path_flags_close | agg::path_flags_ccw;
    }
    if (step_ > n_) return agg::path_cmd_stop;
    const auto& [c, s] = (*table_)[step_];
    *x = cx_ + c * r_;
    *y = cy_ + s * r_;
    ++step_;
    return step_ == 1 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
  }

 private:
  double cx_, cy_, r_;
  const UnitCircleTable* table_ = nullptr;
  unsigned n_ = 0, step_ = 0;
  agg::ellipse ellipse_;
};

void addDisc(double cx, double cy, double r) {
  Circle c(cx, cy, r);
  frame->add(c);
}

void strokeCircle(double cx, double cy, double r, TColor color, double width) {
  AggPath path;
  Circle c(cx, cy, r);
  path.concat_path(c);
  AggStrokePath(path, color, width);
}

}  // namespace

const TAggBlender AggBlenderNormal = &normalKind;
const TAggBlender AggBlenderTransparent = &transparentKind;
const TAggBlender AggBlenderMinus = &minusKind;
const TAggBlender AggBlenderPlus = &plusKind;

QImage FrameBitmap;
QImage LayerBitmap;
thread_local std::uint8_t AggImmediate = 1;
thread_local std::uint8_t AggInvertColors = 0;
std::uint8_t AggFrameOpen = 0;
std::function<QSize(std::uint8_t)> AggTargetSize;

void ResetAggState() {
  frame = nullptr;
  FrameBitmap = QImage();
  LayerBitmap = QImage();
  AggImmediate = 1;
  AggInvertColors = 0;
  AggFrameOpen = 0;
  selectedBlender = &normalKind;
  transparentKind.composition = AggComposition::Minus;
  AggTargetSize = nullptr;
}

void AggBeginFrame() {
  QSize size = AggTargetSize ? AggTargetSize(DrawTarget) : FrameBitmap.size();
  size = size.expandedTo(QSize(0, 0));
  if (FrameBitmap.size() != size || FrameBitmap.format() != QImage::Format_RGB32)
    FrameBitmap = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
  const TColor bg = CurrentColorScheme[0];
  if (!FrameBitmap.isNull()) FrameBitmap.fill(qRgb(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)));

  transparentKind.composition = IsDarkBackground() ? AggComposition::Plus : AggComposition::Minus;
  frame = &frameStorage();
  frame->attached = nullptr;
  attachRows();
  frame->start(FrameBitmap.width(), FrameBitmap.height());
  AggCanvas.attach(&FrameBitmap);
  AggFrameOpen = 1;
}

void AggEndFrame() {
  if (frame) frame->clear();
  frame = nullptr;
  AggFrameOpen = 0;
}

void AggSelectBlender(TAggBlender blender) {
  selectedBlender = blender ? blender : AggBlenderNormal;
  AggInvertColors = (selectedBlender == AggBlenderTransparent && TransparentLayers && !IsDarkBackground()) ? 1 : 0;
}

TAggBlender AggSelectedBlender() { return selectedBlender; }

AggRgba8 AggColor(TColor color, std::uint8_t alpha) {
  if (DragGhost) alpha = IsDarkBackground() ? 230 : 170;
  AggRgba8 c{std::uint8_t(color & 0xFF), std::uint8_t((color >> 8) & 0xFF), std::uint8_t((color >> 16) & 0xFF),
             alpha};
  if (AggInvertColors) {
    c.r = std::uint8_t(255 - c.r);
    c.g = std::uint8_t(255 - c.g);
    c.b = std::uint8_t(255 - c.b);
  }
  return c;
}

std::uint32_t AggRgba(TColor color, std::uint8_t alpha) {
  const std::uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return (std::uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b;
}

TColor DarkenColor(TColor color, double k) {
  const AggRgba8 c = AggColor(color, 255);
  const int n = int(std::trunc(k * 256));
  auto darken = [n](int v) {
    // v + floor((0 - v) * n / 256), kept in a byte.
    const int d = -v * n;
    const int q = d >= 0 ? d / 256 : -((-d + 255) / 256);
    return TColor(std::clamp(v + q, 0, 255));
  };
  return darken(c.r) | (darken(c.g) << 8) | (darken(c.b) << 16);
}

TColor GroundPlaneColor(std::uint8_t layer) {
  const TColor c = GetLayerColor(layer);
  return DarkenGroundPlane ? DarkenColor(c, 0.4) : c;
}

void AggStrokePath(AggPath& path, TColor color, double width) {
  if (!frame) return;
  agg::conv_stroke<AggPath>& stroke = frame->stroke;
  stroke.attach(path);
  stroke.width(width);
  stroke.line_cap(agg::round_cap);
  stroke.line_join(agg::round_join);
  frame->add(stroke);
  stroke.attach(frame->none);
  renderIfImmediate(color);
}

void AggFillPath(AggPath& path, TColor color) {
  if (!frame) return;
  if (AggImmediate && fillWithinOnePixel(path, AggColor(color, 255))) return;
  frame->add(path);
  renderIfImmediate(color);
}

void AggRenderBatch(TColor color) { renderRaw(AggColor(color, 255)); }

void AggAddDisc(double cx, double cy, double r) {
  if (frame) addDisc(cx, cy, r);
}

void AggFillDisc(double cx, double cy, double r, TColor color) {
  if (!frame) return;
  Circle c(cx, cy, r);
  if (AggImmediate && fillWithinOnePixel(c, AggColor(color, 255))) return;
  frame->add(c);
  renderIfImmediate(color);
}

void AggSetEvenOdd(bool evenOdd) {
  if (frame) frame->ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
}

void AggDrawHandle(TFloatPoint centre, bool blueRing, bool whiteRing, double r) {
  if (!frame) return;
  if (blueRing) {
    strokeCircle(centre.X, centre.Y, r, 0xFF0000, 1.0);
  } else if (whiteRing) {
    strokeCircle(centre.X, centre.Y, r, 0xFFFFFF, 2.0);
  } else {
    // Fixed colours: no ghost alpha, no inversion, whatever the batch says.
    frame->clear();
    addDisc(centre.X, centre.Y, r);
    renderRaw(AggRgba8{255, 255, 255, 255});
    addDisc(centre.X, centre.Y, r >= 3 ? r - 1.5 : r - 1.4);
    renderRaw(AggRgba8{0, 0, 255, 255});
  }
}

void AggDrawPadDisc(TFloatPoint centre, bool outer, TColor outerColor, TColor innerColor, double r) {
  if (!frame) return;
  const double x = BoardToScreenX(centre.X);
  const double y = BoardToScreenY(centre.Y);
  if (outer && r > 1) {
    frame->clear();
    addDisc(x, y, r);
    AggRenderBatch(outerColor);
    r = r > 3 ? r - 1.5 : r - 1;
  }
  if (r > 0.3) {
    frame->clear();
    Circle c(x, y, r);
    if (fillWithinOnePixel(c, AggColor(innerColor, 255))) return;
    frame->add(c);
    AggRenderBatch(innerColor);
  }
}

void AggDrawDrillMark(TFloatPoint centre, TColor ringColor, TColor fillColor, TColor crossColor, double r) {
  if (!frame) return;
  const double sx = BoardToScreenX(centre.X);
  const double sy = BoardToScreenY(centre.Y);
  if (DragGhost)
    strokeCircle(sx, sy, r, CurrentHighlightColor, 2.0);
  else
    AggDrawPadDisc(centre, true, ringColor, fillColor, r);
  const double h = r / 1.6 - 2;
  AggPath cross;
  cross.move_to(sx - h, sy + h);
  cross.line_to(sx + h, sy - h);
  cross.move_to(sx + h, sy + h);
  cross.line_to(sx - h, sy - h);
  AggStrokePath(cross, crossColor, h > 3 ? 2.0 : 1.0);
}

void AggDrawLine(TFloatPoint a, TFloatPoint b, TColor color, bool boardPoints, double width) {
  if (boardPoints) {
    a = BoardToScreen(a);
    b = BoardToScreen(b);
  }
  AggPath path;
  path.move_to(a.X, a.Y);
  path.line_to(b.X, b.Y);
  AggStrokePath(path, color, width);
}

struct AggBandState {
  FrameState state;
};

AggBandMemory::AggBandMemory() : state_(std::make_unique<AggBandState>()) {}
AggBandMemory::~AggBandMemory() = default;

AggFrameSettings AggCurrentFrameSettings() {
  AggFrameSettings s;
  if (frame && !FrameBitmap.isNull()) {
    s.bits = FrameBitmap.bits();
    s.width = FrameBitmap.width();
    s.height = FrameBitmap.height();
    s.stride = int(FrameBitmap.bytesPerLine());
  }
  s.blender = selectedBlender;
  s.invertColors = AggInvertColors;
  s.immediate = AggImmediate;
  return s;
}

void AggCoverageRecord::AddRows(std::vector<std::pair<int, int>>& rows) const {
  for (const Render& r : renders_) rows.emplace_back(r.top, r.bottom - 1);
}

void AggCoverageRecord::Clear() {
  renders_.clear();
  spans_.clear();
  covers_.clear();
}

// Takes the rasteriser's coverage scanline by scanline as the solid renderer
// would blend it: every span with its own covers.
template <class Rasterizer, class Scanline>
void AggCoverageRecord::add(Rasterizer& ras, Scanline& sl, AggComposition composition, const agg::rgba8& color) {
  if (!ras.rewind_scanlines()) return;
  sl.reset(ras.min_x(), ras.max_x());
  Render r;
  r.composition = composition;
  r.color = {color.r, color.g, color.b, color.a};
  r.firstSpan = spans_.size();
  while (ras.sweep_scanline(sl)) {
    const int y = sl.y();
    unsigned n = sl.num_spans();
    for (auto span = sl.begin(); n; --n, ++span) {
      spans_.push_back(Span{y, span->x, span->len, std::uint32_t(covers_.size())});
      covers_.insert(covers_.end(), span->covers, span->covers + span->len);
    }
  }
  r.endSpan = spans_.size();
  if (r.endSpan == r.firstSpan) return;
  r.top = spans_[r.firstSpan].y;
  r.bottom = spans_[r.endSpan - 1].y + 1;
  renders_.push_back(r);
}

void AggCoverageRecord::addPixel(AggComposition composition, const agg::rgba8& color, int x, int y,
                                 std::uint8_t cover) {
  Render r;
  r.composition = composition;
  r.color = {color.r, color.g, color.b, color.a};
  r.firstSpan = spans_.size();
  spans_.push_back(Span{y, x, 1, std::uint32_t(covers_.size())});
  covers_.push_back(cover);
  r.endSpan = spans_.size();
  r.top = y;
  r.bottom = y + 1;
  renders_.push_back(r);
}

template <class PixFmt>
void AggCoverageRecord::replay(agg::rendering_buffer& rows, const Render& r, int top, int bottom) const {
  PixFmt pf(rows);
  agg::renderer_base<PixFmt> base(pf);
  const agg::rgba8 color(r.color.r, r.color.g, r.color.b, r.color.a);
  // Spans come row by row, top row first.
  auto span = std::lower_bound(spans_.begin() + std::ptrdiff_t(r.firstSpan), spans_.begin() + std::ptrdiff_t(r.endSpan),
                               top, [](const Span& s, int y) { return s.y < y; });
  for (const auto end = spans_.begin() + std::ptrdiff_t(r.endSpan); span != end && span->y < bottom; ++span)
    base.blend_solid_hspan(span->x, span->y, unsigned(span->len), color, covers_.data() + span->cover);
}

void AggCoverageRecord::Replay(const AggFrameSettings& frame, int top, int bottom) const {
  if (!frame.bits) return;
  agg::rendering_buffer rows(frame.bits, unsigned(frame.width), unsigned(frame.height), frame.stride);
  for (const Render& r : renders_) {
    if (r.bottom <= top || r.top >= bottom) continue;
    switch (r.composition) {
      case AggComposition::Normal: replay<PixfmtNormal>(rows, r, top, bottom); break;
      case AggComposition::Plus: replay<PixfmtPlus>(rows, r, top, bottom); break;
      case AggComposition::Minus: replay<PixfmtMinus>(rows, r, top, bottom); break;
    }
  }
}

AggRecordScope::AggRecordScope(AggBandMemory& memory, AggCoverageRecord& record, const AggFrameSettings& settings)
    : saved_{frame, selectedBlender, AggInvertColors, AggImmediate}, memory_(memory) {
  FrameState& f = memory_.state_->state;
  f.record = &record;
  f.start(settings.width, settings.height);
  frame = settings.bits ? &f : nullptr;
  selectedBlender = settings.blender ? settings.blender : AggBlenderNormal;
  AggInvertColors = settings.invertColors;
  AggImmediate = settings.immediate;
}

AggRecordScope::~AggRecordScope() {
  FrameState& f = memory_.state_->state;
  f.clear();
  f.record = nullptr;
  frame = static_cast<FrameState*>(saved_.frame);
  selectedBlender = saved_.blender;
  AggInvertColors = saved_.invertColors;
  AggImmediate = saved_.immediate;
}
