/*
 * Exercises the raster canvas as it draws into a QImage. The areas covered are thin lines that
 * leave out their end pixel, lines reaching far past the picture, self-undoing XOR modes, exact
 * pen-mode arithmetic, logical-to-device mapping, arcs and chords, turned text and stretched
 * copies. Each test paints through a GdiCanvas on a fresh white or noisy image. It then compares
 * the pixels that changed, as gathered by changedPixels, with an expected set or with a reference
 * drawing. Every test that paints calls EnsureTestApplication first; the mapping test only
 * converts coordinates and does without it.
 */
#include "tests/support/qt_app.h"
#include "platform/canvas.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Every test compares against this opaque white (0xFFFFFFFF in Format_RGB32), so any drawn colour
// other than white shows up as changed.
QImage whiteImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  return img;
}

// Walks all pixels row by row and keeps the coordinates of those differing from background; an
// ordered set of (x, y) pairs lets whole pixel sets be compared with one EXPECT_EQ.
std::set<std::pair<int, int>> changedPixels(const QImage& img, QRgb background) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != background) out.insert({x, y});
  return out;
}

// A one-pixel pen draws from each start point up to but not including the end point. For (0,0) to
// (3,0) that is x = 0, 1, 2. In the bend, the corner (3,0) is drawn once, as the start of the
// second segment, and (3,3) is left out. A zero-length line therefore draws nothing.
TEST(GdiCanvas, ThinLinesLeaveOutTheirLastPixel) {
  EnsureTestApplication();
  struct Case {
    const char* name;
    std::vector<QPoint> points;
    std::set<std::pair<int, int>> expected;
  } cases[] = {
      {"horizontal", {{0, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
      {"vertical upwards", {{1, 4}, {1, 1}}, {{1, 4}, {1, 3}, {1, 2}}},
      {"bend", {{0, 0}, {3, 0}, {3, 3}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}},
      {"zero length", {{2, 2}, {2, 2}}, {}},
  };
  for (const auto& c : cases) {
    QImage img = whiteImage(8, 8);
    GdiCanvas cv(&img);
    // Width 0 selects the thin pen whose end-pixel rule the cases spell out.
    cv.pen.width = 0;
    cv.polyline(c.points);
    EXPECT_EQ(changedPixels(img, 0xFFFFFFFFu), c.expected) << c.name;
  }
  // moveTo / lineTo with a one-unit pen behave alike.
  QImage img = whiteImage(8, 8);
  // The pen width is left at the canvas default here, and the test expects the same three pixels
  // as the width 0 polyline.
  GdiCanvas cv(&img);
  cv.moveTo(0, 0);
  cv.lineTo(3, 0);
  EXPECT_EQ(changedPixels(img, 0xFFFFFFFFu).size(), 3u);
  // The pen ends at the undrawn end point, so a following lineTo starts exactly where this one
  // stopped.
  EXPECT_EQ(cv.penPosition(), QPoint(3, 0));
}

// A one-pixel line that reaches far beyond the picture (an element far away
// at a large zoom) draws the same pixels inside it, dash phase included, as
// the same line drawn whole, and costs no more than the picture.
TEST(GdiCanvas, ThinLinesFarBeyondThePictureDrawOnlyWhatShows) {
  EnsureTestApplication();
  struct Case {
    const char* name;
    PenStyle style;
    QPoint from, to;
  } cases[] = {
      {"solid from the left", PenStyle::Solid, {-300, 3}, {7, 3}},
      {"dashed from the left", PenStyle::DashDot, {-297, 3}, {7, 3}},
      {"dotted right to left", PenStyle::Dot, {20, 5}, {-290, 5}},
      {"dashed diagonal", PenStyle::Dash, {-250, -250}, {6, 6}},
      {"dashed steep", PenStyle::Dash, {-17, -299}, {5, 7}},
  };
  // The reference picture is 608 by 608 with its viewport origin at (300, 300). Logical (0,0) of
  // the small picture is therefore pixel (300,300) of whole, and every far end in the cases (at
  // least -300, at most 20) still lands inside whole.
  constexpr int kShift = 300;
  for (const auto& c : cases) {
    QImage whole = whiteImage(8 + 2 * kShift, 8 + 2 * kShift);
    GdiCanvas big(&whole);
    big.setViewportOrg(kShift, kShift);
    big.pen.width = 0;
    big.pen.style = c.style;
    big.polyline(std::vector<QPoint>{c.from, c.to});
    QImage img = whiteImage(8, 8);
    GdiCanvas cv(&img);
    cv.pen.width = 0;
    cv.pen.style = c.style;
    cv.polyline(std::vector<QPoint>{c.from, c.to});
    // The 8 by 8 window of the whole drawing must equal the small one pixel for pixel, so the
    // visible part must keep the same stepping and dash phase it has in the full line.
    EXPECT_EQ(img, whole.copy(kShift, kShift, 8, 8)) << c.name;
  }
  QImage img = whiteImage(8, 8);
  GdiCanvas cv(&img);
  cv.pen.width = 0;
  // The end points lie near the int limits, and their differences exceed the int range. Only the
  // visible part is expected: the diagonal (0,0) to (4,4), stopping short of the vertex (5,5),
  // then the horizontal from (5,5) to (7,5).
  cv.polyline(std::vector<QPoint>{{-2000000000, -2000000000}, {5, 5}, {2000000000, 5}});
  std::set<std::pair<int, int>> expected;
  for (int i = 0; i < 5; ++i) expected.insert({i, i});
  for (int x = 5; x < 8; ++x) expected.insert({x, 5});
  EXPECT_EQ(changedPixels(img, 0xFFFFFFFFu), expected);
}

// Gives every pixel a different-looking opaque colour computed from x and y, so an XOR pass
// visibly changes the picture and a pixel combined the wrong number of times shows up; alpha is
// forced to 0xFF.
QImage noisyImage() {
  QImage img(40, 40, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, 0xFF000000u | ((x * 37 + y * 101) * 2654435761u >> 8 & 0xFFFFFFu));
  return img;
}

// Xor and NotXor each undo themselves, so drawing the same figure twice must give back the exact
// original. The figures cover a self-crossing star, a wide outline, a hatch, dots, a chord and
// glyphs.
TEST(GdiCanvas, XorModesDrawnTwiceRestoreThePicture) {
  EnsureTestApplication();
  const std::vector<QPoint> star = {{5, 5}, {35, 20}, {5, 35}, {30, 2}, {30, 38}};
  struct Fig {
    const char* name;
    std::function<void(GdiCanvas&)> draw;
  } figures[] = {
      {"polygon", [&](GdiCanvas& c) { c.polygon(star); }},
      {"thick ellipse", [](GdiCanvas& c) { c.pen.width = 5; c.ellipse(3, 3, 30, 25); }},
      {"hatched rectangle", [](GdiCanvas& c) { c.brush.style = BrushStyle::DiagCross; c.rectangle(2, 2, 38, 30); }},
      {"dotted polyline", [](GdiCanvas& c) {
         c.pen.style = PenStyle::Dot;
         c.polyline(std::vector<QPoint>{{0, 0}, {39, 39}, {0, 39}});
       }},
      {"chord", [](GdiCanvas& c) { c.chord(0, 0, 40, 40, 40, 20, 0, 20); }},
      {"text", [](GdiCanvas& c) { c.brush.style = BrushStyle::Clear; c.font.height = -14; c.textOut(2, 2, "Ab8"); }},
  };
  for (PenMode mode : {PenMode::Xor, PenMode::NotXor}) {
    for (const auto& f : figures) {
      QImage img = noisyImage();
      const QImage before = img;
      GdiCanvas cv(&img);
      cv.pen.mode = mode;
      // Pen, brush and font get different colours so each part of a figure contributes its own
      // change.
      cv.pen.color = 0x33CC77;
      cv.brush.color = 0x1155AA;
      cv.font.color = 0x7733CC;
      f.draw(cv);
      // The first pass must change something; otherwise a figure that drew nothing would pass the
      // restore check trivially.
      EXPECT_NE(img, before) << f.name;
      // NotXor must leave the alpha byte at 255. Inverting it as well would make the image differ
      // even where the RGB bits are restored.
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 255) << f.name;
      f.draw(cv);
      EXPECT_EQ(img, before) << f.name << " mode " << int(mode);
    }
  }
}

// Colours are given with red in the low byte, so Copy with 0x0000FF gives 0xFFFF0000. Xor gives
// 0x808080 ^ 0xFFFFFF = 0x7F7F7F, and NotXor gives ~(0x808080 ^ 0) = 0x7F7F7F. Merge ORs, 0x000080
// | 0x00FF00 = 0x00FF80, and Mask ANDs, 0xFFFF00 & 0x00FF00 = 0x00FF00.
TEST(GdiCanvas, PenModesCombineEveryPixelOnce) {
  EnsureTestApplication();
  // A filled rectangle whose pen and brush share one colour: in XOR mode
  // every pixel of it is changed exactly once, the border included.
  struct Case {
    PenMode mode;
    QRgb background;
    std::uint32_t color;
    QRgb expected;
  } cases[] = {
      {PenMode::Copy, 0xFFFFFFFF, 0x0000FF, 0xFFFF0000},
      {PenMode::Xor, 0xFF808080, 0xFFFFFF, 0xFF7F7F7F},
      {PenMode::NotXor, 0xFF808080, 0x000000, 0xFF7F7F7F},
      {PenMode::Merge, 0xFF000080, 0x00FF00, 0xFF00FF80},
      {PenMode::Mask, 0xFFFFFF00, 0x00FF00, 0xFF00FF00},
  };
  for (const auto& c : cases) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(c.background);
    GdiCanvas cv(&img);
    cv.pen.mode = c.mode;
    cv.pen.color = cv.brush.color = c.color;
    // The rectangle covers 2 through 7 on both axes, its right and bottom being exclusive, which
    // is the inside test at the next check.
    cv.rectangle(2, 2, 8, 8);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
        ASSERT_EQ(img.pixel(x, y), inside ? c.expected : c.background)
            << "mode " << int(c.mode) << " at " << x << "," << y;
      }
  }
}

// Device coordinates round halves towards plus infinity. With 1000 units per pixel and y flipped,
// (500, 500) maps to (0.5, -0.5) and then to (1, 0). (-1501, 1499) maps to (-1.501, -1.499) and
// then to (-2, -1).
TEST(GdiCanvas, MappingRoundsHalvesUpLikeTheClassicMapping) {
  struct Case {
    MapMode mode;
    QSize window, viewport;
    QPoint windowOrg, viewportOrg;
    QPoint logical, device;
  } cases[] = {
      // Board mapping at zoom 0.001: 1000 units per pixel, y upwards.
      {MapMode::Isotropic, {100000, -100000}, {100, 100}, {}, {}, {500, 500}, {1, 0}},
      {MapMode::Isotropic, {100000, -100000}, {100, 100}, {}, {}, {1500, -1500}, {2, 2}},
      {MapMode::Isotropic, {100000, -100000}, {100, 100}, {}, {}, {2500, -2500}, {3, 3}},
      {MapMode::Isotropic, {100000, -100000}, {100, 100}, {}, {}, {-500, -499}, {0, 0}},
      {MapMode::Isotropic, {100000, -100000}, {100, 100}, {}, {}, {-1501, 1499}, {-2, -1}},
      // Scroll offset in the viewport origin, mirrored window.
      {MapMode::Isotropic, {-100000, -100000}, {250, 250}, {1000000, 0}, {-40, -7}, {0, -10000}, {2460, 18}},
      // Isotropic mapping shrinks the larger scale; anisotropic keeps both.
      {MapMode::Isotropic, {100, 100}, {200, 50}, {}, {}, {10, 10}, {5, 5}},
      {MapMode::Anisotropic, {100, 100}, {200, 50}, {}, {}, {10, 10}, {20, 5}},
      {MapMode::Isotropic, {100, -100}, {-30, 90}, {}, {}, {10, 10}, {-3, -3}},
      // Pixel mapping ignores extents but not origins.
      {MapMode::Text, {100, 100}, {300, 300}, {5, 6}, {1, 1}, {10, 10}, {6, 5}},
  };
  // Scroll case: x is (0 - 1000000) * 250 / -100000 - 40 = 2460, and y is (-10000 - 0) * 250 /
  // -100000 - 7 = 18.
  for (const auto& c : cases) {
    // No device is attached; toDevice needs only the mapping state.
    GdiCanvas cv;
    cv.setMapMode(c.mode);
    cv.setWindowExt(c.window.width(), c.window.height());
    cv.setViewportExt(c.viewport.width(), c.viewport.height());
    cv.setWindowOrg(c.windowOrg.x(), c.windowOrg.y());
    cv.setViewportOrg(c.viewportOrg.x(), c.viewportOrg.y());
    // Isotropic with scales 2 and 0.5 uses 0.5 on both axes, giving (5, 5). With -0.3 and -0.9 it
    // uses magnitude 0.3 and keeps each sign, giving (-3, -3). Text mode gives 10 - 5 + 1 = 6 and
    // 10 - 6 + 1 = 5.
    EXPECT_EQ(cv.toDevice(c.logical), c.device)
        << "mode " << int(c.mode) << " logical " << c.logical.x() << "," << c.logical.y();
  }
}

TEST(GdiCanvas, BoardMappingDrawsInBoardUnits) {
  EnsureTestApplication();
  QImage img = whiteImage(20, 20);
  GdiCanvas cv(&img);
  cv.setMapMode(MapMode::Isotropic);
  cv.setWindowExt(100000, -100000);
  cv.setViewportExt(100, 100);  // 1000 units per pixel
  cv.pen.width = 0;
  cv.moveTo(2000, -5000);
  cv.lineTo(6000, -5000);
  // At 1000 units per pixel the line runs from pixel (2,5) to (6,5), and the end pixel is left
  // out.
  EXPECT_EQ(changedPixels(img, 0xFFFFFFFFu), (std::set<std::pair<int, int>>{{2, 5}, {3, 5}, {4, 5}, {5, 5}}));
  // A wide pen is scaled: 3000 units are 3 pixels.
  img.fill(0xFFFFFFFFu);
  // The width is in logical units and is scaled like coordinates. The flat cap keeps the ends from
  // adding pixels, and column 7 lies well inside the line.
  cv.pen.width = 3000;
  cv.pen.cap = PenCap::Flat;
  cv.moveTo(2000, -10000);
  cv.lineTo(12000, -10000);
  int rows = 0;
  for (int y = 0; y < 20; ++y) rows += img.pixel(7, y) != 0xFFFFFFFFu;
  EXPECT_EQ(rows, 3);
  // The clip box comes back in board units.
  EXPECT_EQ(cv.clipBox(), QRect(QPoint(0, -20000), QPoint(19999, -1)));
  // The clip rectangle is given in device pixels, 5 to 15. clipBox maps it back to 5000..14999 on
  // x, and to -15000..-5001 on y once the flipped axis is normalised.
  cv.setClipRect(QRect(5, 5, 10, 10));
  EXPECT_EQ(cv.clipBox(), QRect(QPoint(5000, -15000), QPoint(14999, -5001)));
}

// Rays point from the centre (20,20) through the given points: (40,20) points right and (20,0)
// points up. The arc runs counter-clockwise on screen from the first ray to the second.
TEST(GdiCanvas, ArcsRunCounterClockwiseBetweenTheirRays) {
  EnsureTestApplication();
  auto quadrantCounts = [](const QImage& img) {
    int q[4] = {0, 0, 0, 0};  // upper right, upper left, lower left, lower right
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != 0xFFFFFFFFu) {
          const bool right = x > 20, up = y < 20;
          // Pixels on the centre row or column belong to two quarters, so they are left out of the
          // counts.
          if (x == 20 || y == 20) continue;
          ++q[up ? (right ? 0 : 1) : (right ? 3 : 2)];
        }
    return std::vector<int>(q, q + 4);
  };
  QImage img = whiteImage(41, 41);
  GdiCanvas cv(&img);
  cv.pen.width = 0;
  // From the ray to the right to the ray upwards: the upper right quarter.
  cv.arc(0, 0, 41, 41, 40, 20, 20, 0);
  auto q = quadrantCounts(img);
  EXPECT_GT(q[0], 10);
  EXPECT_EQ(q[1] + q[2] + q[3], 0);
  // Swapped rays: the other three quarters.
  img.fill(0xFFFFFFFFu);
  cv.arc(0, 0, 41, 41, 20, 0, 40, 20);
  q = quadrantCounts(img);
  EXPECT_EQ(q[0], 0);
  EXPECT_GT(q[1], 10);
  EXPECT_GT(q[2], 10);
  EXPECT_GT(q[3], 10);
  // Equal rays: the whole ellipse, as ellipse() outlines it.
  img.fill(0xFFFFFFFFu);
  // Equal rays close the full ellipse, which must match ellipse() drawn with a clear brush pixel
  // for pixel.
  cv.arc(0, 0, 41, 41, 40, 20, 40, 20);
  QImage ref = whiteImage(41, 41);
  GdiCanvas rc(&ref);
  rc.pen.width = 0;
  rc.brush.style = BrushStyle::Clear;
  rc.ellipse(0, 0, 41, 41);
  EXPECT_EQ(changedPixels(img, 0xFFFFFFFFu), changedPixels(ref, 0xFFFFFFFFu));
  // A chord from the right ray to the left ray is the filled upper half.
  img.fill(0xFFFFFFFFu);
  // A black brush makes the chord's fill distinguishable from the white background.
  cv.brush.color = 0;
  // Counter-clockwise from the right ray to the left ray passes over the top, so the fill lies
  // above the centre row.
  cv.chord(0, 0, 41, 41, 40, 20, 0, 20);
  EXPECT_NE(img.pixel(20, 10), 0xFFFFFFFFu);
  EXPECT_EQ(img.pixel(20, 30), 0xFFFFFFFFu);
}

TEST(GdiCanvas, TextTurnsAboutItsTopLeftCorner) {
  EnsureTestApplication();
  for (double angle : {0.0, 90.0}) {
    QImage img = whiteImage(80, 80);
    GdiCanvas cv(&img);
    cv.font.name = "Arial";
    cv.font.height = -16;
    // A clear brush keeps a text background from being counted among the changed pixels.
    cv.brush.style = BrushStyle::Clear;
    cv.textOut(40, 40, "HHHH", angle);
    const auto px = changedPixels(img, 0xFFFFFFFFu);
    ASSERT_FALSE(px.empty());
    for (auto [x, y] : px) {
      if (angle == 0.0) {
        EXPECT_GE(x, 40);
        EXPECT_GE(y, 40);
      } else {  // reads upwards, the glyphs lying right of the anchor
        EXPECT_LE(y, 40);
        EXPECT_GE(x, 40);
      }
    }
  }
  // The canvas is built without a device and given one later; textWidth measures with the current
  // font.
  GdiCanvas cv;
  QImage img = whiteImage(10, 10);
  cv.setDevice(&img);
  cv.font.height = -12;
  EXPECT_GT(cv.textWidth("WWWW"), cv.textWidth("W"));
}

TEST(GdiCanvas, StretchCopyScalesBlocks) {
  EnsureTestApplication();
  QImage src(2, 2, QImage::Format_RGB32);
  src.setPixel(0, 0, 0xFFFF0000);
  src.setPixel(1, 0, 0xFF00FF00);
  src.setPixel(0, 1, 0xFF0000FF);
  src.setPixel(1, 1, 0xFF000000);
  QImage img = whiteImage(6, 6);
  GdiCanvas cv(&img);
  // The 2 by 2 source is stretched into a 4 by 4 target at (1,1), so each source pixel becomes a 2
  // by 2 block. (x - 1) / 2 picks the source pixel for each target pixel.
  cv.copyRect(QRect(1, 1, 4, 4), src, src.rect());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
      const QRgb want = inside ? src.pixel((x - 1) / 2, (y - 1) / 2) : 0xFFFFFFFFu;
      EXPECT_EQ(img.pixel(x, y), want) << x << "," << y;
    }
  // draw copies unscaled at its top-left corner, so src fills exactly pixels 4 and 5 of the 6 by 6
  // picture.
  cv.draw(4, 4, src);
  EXPECT_EQ(img.pixel(5, 5), src.pixel(1, 1));
  EXPECT_EQ(img.pixel(4, 4), src.pixel(0, 0));
}

}  // namespace
