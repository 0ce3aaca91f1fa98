/*
 * Draws overlay shapes into the attached picture. Each shape method builds an agg path and hands
 * it to render, which first fills it in the fill colour when asked and then strokes it with round
 * caps and joins, either in the line colour or through a radial colour ramp. The style setters
 * only change members that the next render call reads, so a style stays in force until it is
 * changed.
 */
#include "render/aggcanvas.h"

#include <agg_arc.h>
#include <agg_array.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>

// Its style carries over from one draw to the next, so each caller sets what it needs before
// drawing.
AggCanvas2D AggCanvas;

namespace {

// Splits $AARRGGBB into its bytes; for example 0x80FF0000 gives red 255, green 0, blue 0 and alpha
// 128.
agg::rgba8 fromArgb(std::uint32_t v) {
  return agg::rgba8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
}

using Pixfmt = agg::pixfmt_bgra32;
using Base = agg::renderer_base<Pixfmt>;
using GradientColors = agg::pod_auto_array<agg::rgba8, 256>;

}  // namespace

void AggCanvas2D::lineColor(std::uint32_t argb) {
  line_ = argb;
  hasLine_ = true;
  // Choosing a solid line colour turns off any gradient set earlier; fillColor leaves the gradient
  // alone.
  gradient_ = false;
}

void AggCanvas2D::noLine() { hasLine_ = false; }

void AggCanvas2D::fillColor(std::uint32_t argb) {
  fill_ = argb;
  hasFill_ = true;
}

void AggCanvas2D::noFill() { hasFill_ = false; }

void AggCanvas2D::lineRadialGradient(double x, double y, double r, std::uint32_t inner, std::uint32_t outer,
                                     double profile) {
  gx_ = x;
  gy_ = y;
  // A positive radius keeps the gradient's distance range from 0 to gr_ from being empty or
  // reversed.
  gr_ = std::max(r, 1e-6);
  ginner_ = inner;
  gouter_ = outer;
  gprofile_ = profile;
  gradient_ = true;
  hasLine_ = true;
}

template <class VertexSource>
void AggCanvas2D::render(VertexSource& shape, bool fill) {
  // Nothing is drawn without a picture whose pixels are 32 bits in the byte order the BGRA pixel
  // format expects.
  if (!image_ || image_->isNull()) return;
  if (image_->format() != QImage::Format_RGB32 && image_->format() != QImage::Format_ARGB32 &&
      image_->format() != QImage::Format_ARGB32_Premultiplied)
    return;
  agg::rendering_buffer rows(image_->bits(), unsigned(image_->width()), unsigned(image_->height()),
                             int(image_->bytesPerLine()));
  Pixfmt pf(rows);
  Base base(pf);
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;  // see myagg.cpp
  agg::scanline_u8 sl;
  // Clipping to the picture keeps shapes past its edges from writing outside the buffer.
  ras.clip_box(0, 0, image_->width(), image_->height());
  agg::renderer_scanline_aa_solid<Base> solid(base);

  if (fill && hasFill_) {
    ras.add_path(shape);
    solid.color(fromArgb(fill_));
    agg::render_scanlines(ras, sl, solid);
    // Resetting drops the filled path so that the stroke is rasterised on its own.
    ras.reset();
  }
  if (!hasLine_) return;
  agg::conv_stroke<VertexSource> stroke(shape);
  stroke.width(lineWidth_);
  stroke.line_cap(agg::round_cap);
  stroke.line_join(agg::round_join);
  ras.add_path(stroke);
  if (!gradient_) {
    solid.color(fromArgb(line_));
    agg::render_scanlines(ras, sl, solid);
    return;
  }
  // Colour ramp: inner colour up to the start, outer colour from the end,
  // a linear blend in between; profile 1 starts at the centre and ends at r.
  GradientColors colors;
  // Ramp indices 0 to 255 span distances 0 to gr_. With profile 0.5 the start is 128 - 63 = 65 and
  // the end is 191. With profile 0 both are 128, giving a hard step between the two colours.
  const int start = std::clamp(128 - int(gprofile_ * 127), 0, 255);
  const int end = std::clamp(128 + int(gprofile_ * 127), 0, 255);
  const agg::rgba8 c1 = fromArgb(ginner_), c2 = fromArgb(gouter_);
  for (int i = 0; i < 256; ++i) {
    if (i <= start) {
      colors[i] = c1;
    } else if (i >= end) {
      colors[i] = c2;
    } else {
      colors[i] = c1.gradient(c2, double(i - start) / double(end - start));
    }
  }
  agg::trans_affine mtx = agg::trans_affine_translation(gx_, gy_);
  // The inverse maps each pixel back to its offset from the centre, and the length of that offset
  // picks the ramp entry.
  mtx.invert();
  agg::span_interpolator_linear<> interp(mtx);
  agg::gradient_circle shapeFn;
  agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_circle, GradientColors> spans(
      interp, shapeFn, colors, 0.0, gr_);
  agg::span_allocator<agg::rgba8> alloc;
  agg::render_scanlines_aa(ras, sl, base, alloc, spans);
}

void AggCanvas2D::line(double x1, double y1, double x2, double y2) {
  agg::path_storage path;
  path.move_to(x1, y1);
  path.line_to(x2, y2);
  render(path, false);
}

void AggCanvas2D::rectangle(double x1, double y1, double x2, double y2) {
  agg::path_storage path;
  path.move_to(x1, y1);
  path.line_to(x2, y1);
  path.line_to(x2, y2);
  path.line_to(x1, y2);
  path.close_polygon();
  render(path, true);
}

void AggCanvas2D::ellipse(double cx, double cy, double rx, double ry) {
  agg::ellipse e(cx, cy, rx, ry);
  // A larger approximation scale adds vertices, so small ellipses stay round.
  e.approximation_scale(4.0);
  agg::path_storage path;
  path.concat_path(e);
  render(path, true);
}

void AggCanvas2D::arc(double cx, double cy, double rx, double ry, double a1, double a2) {
  agg::arc a(cx, cy, rx, ry, a1, a2, true);
  a.approximation_scale(4.0);
  agg::path_storage path;
  path.concat_path(a);
  // Arcs, like lines, are only stroked and never filled.
  render(path, false);
}
