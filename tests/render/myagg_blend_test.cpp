// The frame's own normal blending and circles, checked byte for byte
// against AGG's reference rgba8 renderer on a noisy background: partial
// coverage, translucent colours, overlaps, spans of every length and
// shapes crossing the frame's edges.

#include <gtest/gtest.h>

#include <agg_ellipse.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <random>

#include "model/common.h"
#include "render/myagg.h"

namespace {

// One disc in frame pixels; the same list is drawn by the frame and by the reference, in the same
// order.
struct Disc {
  double x, y, r;
  TColor color;
};

// Draws each disc in list order with AGG's stock solid renderer on the image's own bytes, so
// overlaps blend in the same sequence as on the frame.
void ReferenceDiscs(QImage& image, const std::vector<Disc>& discs) {
  agg::rendering_buffer rows(image.bits(), unsigned(image.width()), unsigned(image.height()),
                             int(image.bytesPerLine()));
  agg::pixfmt_bgra32 pf(rows);
  agg::renderer_base<agg::pixfmt_bgra32> base(pf);
  agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32>> solid(base);
  // The frame clips in doubles (far-away elements must not overflow the
  // fixed-point clipper), so the reference does the same.
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;
  agg::scanline_u8 sl;
  ras.clip_box(0, 0, image.width(), image.height());
  for (const Disc& d : discs) {
    agg::ellipse e(d.x, d.y, d.r, d.r);
    // The ellipse's vertex count depends on this scale, so a different value changes the outline
    // and the coverage bytes.
    e.approximation_scale(4.0);
    // Each disc is rasterised alone; without the reset earlier paths would be filled again in the
    // later disc's colour.
    ras.reset();
    ras.add_path(e);
    // AggColor applies the same alpha as the frame, so with DragGhost set the reference discs are
    // translucent too.
    const AggRgba8 c = AggColor(d.color, 255);
    solid.color(agg::rgba8(c.r, c.g, c.b, c.a));
    agg::render_scanlines(ras, sl, solid);
  }
}

TEST(AggBlend, NormalBlendingAndCirclesMatchAggByteForByte) {
  struct Case {
    TColor background;
    bool ghost;
  };
  const Case cases[] = {{0x000000, false}, {0xFFFFFF, false}, {0x000000, true}, {0xFFFFFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "background " << c.background << " ghost " << c.ghost);
    ResetAggState();
    ResetCommonState();
    DrawTarget = 2;
    CurrentColorScheme[0] = c.background;
    DragGhost = c.ghost ? 1 : 0;
    // Centres range from -8 to 105 and -8 to 69 over this 97 by 61 frame, so many discs cross its
    // edges.
    AggTargetSize = [](std::uint8_t) { return QSize(97, 61); };
    AggBeginFrame();
    AggSelectBlender(AggBlenderNormal);

    // A fixed seed gives the same noise and discs on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < FrameBitmap.height(); ++y)
      for (int x = 0; x < FrameBitmap.width(); ++x)
        FrameBitmap.setPixel(x, y, qRgba(byte(rng), byte(rng), byte(rng), byte(rng)));
    // Taken before any disc, so both pictures start from identical noisy pixels.
    QImage expected = FrameBitmap.copy();

    std::uniform_real_distribution<double> ux(-8, 105), uy(-8, 69), ur(0.2, 14);
    std::vector<Disc> discs;
    for (int i = 0; i < 120; ++i)
      discs.push_back({ux(rng), uy(rng), ur(rng), TColor(byte(rng) | byte(rng) << 8 | byte(rng) << 16)});
    for (const Disc& d : discs) {
      AggAddDisc(d.x, d.y, d.r);
      // One batch per disc, matching the reference's one path per disc.
      AggRenderBatch(d.color);
    }
    ReferenceDiscs(expected, discs);
    // Copied before AggEndFrame closes the frame.
    const QImage actual = FrameBitmap.copy();
    AggEndFrame();
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
      for (int x = 0; x < actual.width(); ++x) differing += actual.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  // Leaves no ghost or open frame for later tests.
  DragGhost = 0;
  ResetAggState();
  ResetCommonState();
}

}  // namespace
