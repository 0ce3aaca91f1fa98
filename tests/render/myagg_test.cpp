#include "render/myagg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "model/common.h"
#include "render/aggcanvas.h"

namespace {

constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr int kSize = 40;
constexpr double kPi = 3.14159265358979323846;

// A 40 x 40 export frame (draw target 2, zoom 1: board (x, -y) is frame
// pixel (x, y)) on the given background.
class AggFrame : public ::testing::Test {
 protected:
  void SetUp() override { open(kBlack); }
  void TearDown() override {
    ResetAggState();
    ResetCommonState();
  }

  void open(TColor background) {
    ResetAggState();
    ResetCommonState();
    DrawTarget = 2;
    Zoom = 1.0;
    CurrentColorScheme[0] = background;
    AggTargetSize = [](std::uint8_t) { return QSize(kSize, kSize); };
    AggBeginFrame();
    AggSelectBlender(AggBlenderNormal);
  }

  static QRgb px(int x, int y) { return FrameBitmap.pixel(x, y); }

  // Sum of a channel over the frame in units of full pixels.
  static double area(int (*channel)(QRgb)) {
    double sum = 0;
    for (int y = 0; y < FrameBitmap.height(); ++y)
      for (int x = 0; x < FrameBitmap.width(); ++x) sum += channel(FrameBitmap.pixel(x, y));
    return sum / 255.0;
  }

  static void fillSquare(double x1, double y1, double x2, double y2, TColor c) {
    AggPath p;
    p.move_to(x1, y1);
    p.line_to(x2, y1);
    p.line_to(x2, y2);
    p.line_to(x1, y2);
    p.close_polygon();
    AggFillPath(p, c);
  }
};

TEST_F(AggFrame, FrameIsSizedByTargetAndFilledWithBackground) {
  EXPECT_EQ(AggFrameOpen, 1);
  EXPECT_EQ(FrameBitmap.size(), QSize(kSize, kSize));
  EXPECT_EQ(FrameBitmap.format(), QImage::Format_RGB32);
  open(0x336699);
  EXPECT_EQ(px(0, 0), qRgb(0x99, 0x66, 0x33));
  EXPECT_EQ(px(kSize - 1, kSize - 1), qRgb(0x99, 0x66, 0x33));
  AggEndFrame();
  EXPECT_EQ(AggFrameOpen, 0);
  // Closed: drawing does nothing and the picture stays.
  fillSquare(0, 0, 10, 10, kWhite);
  EXPECT_EQ(px(5, 5), qRgb(0x99, 0x66, 0x33));
}

TEST(AggColours, DarkenMovesTowardsBlack) {
  ResetAggState();
  ResetCommonState();
  const struct {
    int in, out;
  } cases[] = {{255, 153}, {200, 120}, {100, 60}, {3, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    const TColor grey = TColor(c.in) * 0x010101u;
    EXPECT_EQ(DarkenColor(grey, 0.4), TColor(c.out) * 0x010101u) << c.in;
  }
  EXPECT_EQ(DarkenColor(0x123456, 0.0), 0x123456u);
  EXPECT_EQ(DarkenColor(0x123456, 1.0), 0u);

  CurrentColorScheme[1] = 0x1E6AF9;
  DarkenGroundPlane = 1;
  EXPECT_EQ(GroundPlaneColor(1), 0x123F95u);
  DarkenGroundPlane = 0;
  EXPECT_EQ(GroundPlaneColor(1), 0x1E6AF9u);
  EXPECT_EQ(AggRgba(0x0000FF, 0x80), 0x80FF0000u);
  EXPECT_EQ(AggRgba(0xFF0000, 0xFF), 0xFF0000FFu);
}

TEST_F(AggFrame, DragPreviewIsTranslucent) {
  const struct {
    TColor background, stroke;
    std::uint8_t alpha;
    int channel;  // red channel of a fully covered pixel
  } cases[] = {
      {kBlack, kWhite, 230, 230},
      {kWhite, kBlack, 170, 255 - 170},
  };
  for (const auto& c : cases) {
    open(c.background);
    DragGhost = 1;
    EXPECT_EQ(AggColor(c.stroke, 255).a, c.alpha);
    AggDrawLine(TFloatPoint{5, 20.5f}, TFloatPoint{35, 20.5f}, c.stroke, false, 5.0);
    EXPECT_EQ(qRed(px(20, 20)), c.channel);
    EXPECT_EQ(qAlpha(px(20, 20)), 255);
    DragGhost = 0;
    EXPECT_EQ(AggColor(c.stroke, 255).a, 255);
  }
}

TEST_F(AggFrame, TransparentLayersAddOrSubtract) {
  const struct {
    const char* name;
    TColor background;
    std::uint8_t transparentLayers;
    QRgb first, overlap;
  } cases[] = {
      // Light background: inverted colours are taken away from white.
      {"light", kWhite, 1, qRgb(255, 0, 0), qRgb(0, 0, 0)},
      // Dark background: colours add up.
      {"dark", kBlack, 1, qRgb(255, 0, 0), qRgb(255, 255, 0)},
      // Light background without the option: plain subtraction.
      {"light, option off", kWhite, 0, qRgb(0, 255, 255), qRgb(0, 0, 255)},
  };
  for (const auto& c : cases) {
    open(c.background);
    TransparentLayers = c.transparentLayers;
    AggSelectBlender(AggBlenderTransparent);
    fillSquare(5, 5, 25, 25, kRed);
    fillSquare(15, 15, 35, 35, kGreen);
    EXPECT_EQ(px(8, 8), c.first) << c.name;
    EXPECT_EQ(px(20, 20), c.overlap) << c.name;
  }
  // Minus and plus chosen directly never invert.
  open(kWhite);
  TransparentLayers = 1;
  AggSelectBlender(AggBlenderMinus);
  EXPECT_EQ(AggInvertColors, 0);
  fillSquare(5, 5, 25, 25, kRed);
  EXPECT_EQ(px(8, 8), qRgb(0, 255, 255));
  open(0x404040);
  AggSelectBlender(AggBlenderPlus);
  fillSquare(5, 5, 25, 25, 0x0000F0);
  EXPECT_EQ(px(8, 8), qRgb(255, 0x40, 0x40));
}

TEST_F(AggFrame, PadDiscRimAndInnerDisc) {
  // Inner disc red, rim green on black: the red channel measures the inner
  // disc's area, the green one the rim's.
  const struct {
    double r;
    bool outer;
    double inner, rim;  // radii: inner disc, rim from inner to rim
  } cases[] = {
      {4, true, 2.5, 4},  {2, true, 1, 2},      {3, true, 2, 3}, {0.8, true, 0.8, 0.8},
      {0.3, true, 0, 0},  {4, false, 4, 4},     {1.2, true, 0.2, 1.2},
  };
  for (const auto& c : cases) {
    open(kBlack);
    AggDrawPadDisc(TFloatPoint{20.5f, -20.5f}, c.outer, kGreen, kRed, c.r);
    const double inner = c.inner > 0.3 ? kPi * c.inner * c.inner : 0.0;
    const double rim = kPi * (c.rim * c.rim - c.inner * c.inner);
    EXPECT_NEAR(area(qRed), inner, 0.03 * inner + 0.05) << "r " << c.r;
    EXPECT_NEAR(area(qGreen), rim, 0.03 * rim + 0.05) << "r " << c.r;
    if (c.inner >= 0.8) {
      EXPECT_EQ(px(20, 20), qRgb(255, 0, 0)) << "r " << c.r;
    }
  }
}

TEST_F(AggFrame, HandlesAndDrillMarks) {
  // A filled handle: white rim of 1.5 (r >= 3) or 1.4 pixels around blue.
  const struct {
    double r, inner;
  } handles[] = {{3, 1.5}, {2.9, 1.5}, {5, 3.5}, {2, 0.6}};
  for (const auto& h : handles) {
    open(kBlack);
    AggDrawHandle(TFloatPoint{20.5f, 20.5f}, false, false, h.r);
    const double white = area(qRed);
    const double blue = area([](QRgb p) { return qBlue(p) - qRed(p); });
    const double wantWhite = kPi * (h.r * h.r - h.inner * h.inner), wantBlue = kPi * h.inner * h.inner;
    EXPECT_NEAR(white, wantWhite, 0.025 * wantWhite + 0.1) << h.r;
    EXPECT_NEAR(blue, wantBlue, 0.025 * wantBlue + 0.1) << h.r;
  }
  // A drill mark's cross: half-size r / 1.6 - 2, two pixels wide above 3.
  const struct {
    double r, half, width;
  } marks[] = {{8, 3, 1}, {9.6, 4, 2}};
  for (const auto& m : marks) {
    open(kBlack);
    AggDrawDrillMark(TFloatPoint{20.5f, -20.5f}, kBlack, kBlack, kWhite, m.r);
    const double arm = 2 * m.half * std::sqrt(2.0) * m.width + kPi * m.width * m.width / 4;
    EXPECT_NEAR(area(qRed), 2 * arm - m.width * m.width, 1.0) << m.r;
    int reach = 0;
    for (int x = 20; x < kSize; ++x)
      if (qRed(px(x, x)) > 128) reach = x - 20;
    EXPECT_EQ(reach, int(m.half)) << m.r;
  }
}

TEST_F(AggFrame, BatchIsOneCoverageRenderedAtTheEnd) {
  DragGhost = 1;  // alpha 230 on black
  AggImmediate = 0;
  fillSquare(5, 5, 25, 25, kWhite);
  fillSquare(15, 15, 35, 35, kWhite);
  AggDrawLine(TFloatPoint{0, 38.5f}, TFloatPoint{40, 38.5f}, kWhite, false, 1.0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(px(x, y), qRgb(0, 0, 0));
  AggRenderBatch(kRed);
  AggImmediate = 1;
  EXPECT_EQ(px(8, 8), qRgb(230, 0, 0));
  EXPECT_EQ(px(20, 20), qRgb(230, 0, 0));  // the overlap is blended once
  EXPECT_EQ(qRed(px(20, 38)), 230);        // the stroke took the batch colour
  EXPECT_EQ(qGreen(px(20, 38)), 0);

  // Immediately rendered, the same two shapes build up where they overlap.
  open(kBlack);
  DragGhost = 1;
  fillSquare(5, 5, 25, 25, kRed);
  fillSquare(15, 15, 35, 35, kRed);
  EXPECT_EQ(px(8, 8), qRgb(230, 0, 0));
  EXPECT_GT(qRed(px(20, 20)), 250);

  // The even-odd rule leaves the inner square of two nested ones empty.
  open(kBlack);
  AggPath p;
  for (double s : {5.0, 15.0}) {
    p.move_to(s, s);
    p.line_to(40 - s, s);
    p.line_to(40 - s, 40 - s);
    p.line_to(s, 40 - s);
    p.close_polygon();
  }
  AggSetEvenOdd(true);
  AggFillPath(p, kWhite);
  AggSetEvenOdd(false);
  EXPECT_EQ(px(10, 20), qRgb(255, 255, 255));
  EXPECT_EQ(px(20, 20), qRgb(0, 0, 0));
}

TEST_F(AggFrame, OverlayCanvasGradientFadesAlongTheLine) {
  AggCanvas.lineWidth(3.0);
  AggCanvas.lineRadialGradient(2, 20.5, 36, AggRgba(kWhite, 255), AggRgba(kWhite, 0), 1.0);
  AggCanvas.line(2, 20.5, 38, 20.5);
  EXPECT_GT(qRed(px(3, 20)), 240);
  EXPECT_GT(qRed(px(3, 20)), qRed(px(20, 20)));
  EXPECT_GT(qRed(px(20, 20)), qRed(px(36, 20)));
  EXPECT_LT(qRed(px(37, 20)), 20);
  // Filled and outlined rectangle; an arc outline only.
  AggCanvas.lineWidth(1.0);
  AggCanvas.lineColor(AggRgba(kGreen, 255));
  AggCanvas.fillColor(AggRgba(kRed, 255));
  AggCanvas.rectangle(4.5, 4.5, 14.5, 14.5);
  EXPECT_EQ(px(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(px(4, 9), qRgb(0, 255, 0));
  open(kBlack);
  AggCanvas.lineWidth(3.0);
  AggCanvas.arc(20.5, 20.5, 10, 10, 0, kPi / 2);  // clockwise on the frame: the lower right quarter
  EXPECT_GT(qGreen(px(27, 27)), 200);
  EXPECT_EQ(px(13, 13), qRgb(0, 0, 0));
  EXPECT_EQ(px(27, 13), qRgb(0, 0, 0));
  EXPECT_EQ(px(13, 27), qRgb(0, 0, 0));
  EXPECT_EQ(px(20, 20), qRgb(0, 0, 0));
}

}  // namespace

namespace {

// Shapes within a single pixel are blended without the rasteriser; they
// must give exactly the rasteriser's pixels. Every shape is drawn once at
// once (where the short way applies) and once as a batch of one rendered
// afterwards (always through the rasteriser), over a frame already
// coloured, with each blender and filling rule. The shapes are tiny
// polygons and discs, many inside one pixel, some across pixel borders,
// some touching the frame's edges.
TEST_F(AggFrame, ShapesWithinOnePixelGetTheRasterisersPixels) {
  struct Tiny {
    std::vector<std::pair<double, double>> outline;  // empty: a disc
    double cx, cy, r;
    TColor colour;
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> where(-0.6, kSize + 0.6), size(0.02, 1.3), unit(0, 1);
  std::vector<Tiny> shapes;
  for (int i = 0; i < 3000; ++i) {
    Tiny t{{}, where(rng), where(rng), size(rng) / 2, TColor(rng() & 0xFFFFFF)};
    if (i % 3) {
      const int n = 3 + int(rng() % 6);
      const double s = size(rng);
      for (int k = 0; k < n; ++k) t.outline.emplace_back(t.cx + s * unit(rng), t.cy + s * unit(rng));
    }
    shapes.push_back(t);
  }
  auto draw = [&](const Tiny& t, bool batch) {
    if (batch) AggImmediate = 0;
    if (t.outline.empty()) {
      if (batch)
        AggAddDisc(t.cx, t.cy, t.r);
      else
        AggFillDisc(t.cx, t.cy, t.r, t.colour);
    } else {
      AggPath p;
      p.move_to(t.outline[0].first, t.outline[0].second);
      for (std::size_t k = 1; k < t.outline.size(); ++k) p.line_to(t.outline[k].first, t.outline[k].second);
      AggFillPath(p, t.colour);
    }
    if (batch) {
      AggImmediate = 1;
      AggRenderBatch(t.colour);
    }
  };
  for (TAggBlender blender : {AggBlenderNormal, AggBlenderPlus, AggBlenderMinus})
    for (bool evenOdd : {false, true}) {
      QImage frames[2];
      for (bool batch : {false, true}) {
        open(0x406080);
        AggSelectBlender(blender);
        AggSetEvenOdd(evenOdd);
        for (const Tiny& t : shapes) draw(t, batch);
        frames[batch] = FrameBitmap.copy();
      }
      EXPECT_TRUE(frames[0] == frames[1]) << "blender " << int(blender->composition) << " even-odd " << evenOdd;
    }
  // The pad disc of a drill hole takes the short way as well.
  QImage discs[2];
  for (bool batch : {false, true}) {
    open(0x406080);
    for (const Tiny& t : shapes) {
      if (!batch) {
        AggDrawPadDisc(FloatPoint(t.cx, -t.cy), false, 0, t.colour, t.r + 0.3);
      } else {
        AggImmediate = 0;
        AggAddDisc(t.cx, t.cy, t.r + 0.3);
        AggImmediate = 1;
        AggRenderBatch(t.colour);
      }
    }
    discs[batch] = FrameBitmap.copy();
  }
  EXPECT_TRUE(discs[0] == discs[1]);
}

}  // namespace
