#pragma once
// A small vector canvas over the anti-aliasing rasteriser for overlays (the
// crosshair, the origin marker): a line style (width, colour or a radial
// gradient), a fill colour, and lines, rectangles, ellipses and arcs in
// frame pixels (x right, y down). It renders into the attached 32-bit
// picture with ordinary alpha blending, independently of the frame's
// blender and batch. Colours are $AARRGGBB values (see AggRgba).

#include <QImage>
#include <cstdint>

class AggCanvas2D {
 public:
  void attach(QImage* image) { image_ = image; }
  QImage* image() const { return image_; }

  void lineWidth(double w) { lineWidth_ = w; }
  double lineWidth() const { return lineWidth_; }
  void lineColor(std::uint32_t argb);
  void noLine();
  void fillColor(std::uint32_t argb);
  void noFill();
  // Lines blend from the inner colour at (x, y) to the outer colour at
  // distance r; profile 1 spreads the blend over the whole radius.
  void lineRadialGradient(double x, double y, double r, std::uint32_t inner, std::uint32_t outer,
                          double profile);

  void line(double x1, double y1, double x2, double y2);
  void rectangle(double x1, double y1, double x2, double y2);  // filled, then outlined
  void ellipse(double cx, double cy, double rx, double ry);    // filled, then outlined
  // Outline of the arc from angle a1 to a2 (radians, clockwise from +x on
  // the frame, a1 <= a2).
  void arc(double cx, double cy, double rx, double ry, double a1, double a2);

 private:
  template <class VertexSource> void render(VertexSource& shape, bool fill);

  QImage* image_ = nullptr;
  double lineWidth_ = 1.0;
  std::uint32_t line_ = 0xFF000000u;
  std::uint32_t fill_ = 0xFFFFFFFFu;
  bool hasLine_ = true;
  bool hasFill_ = true;
  bool gradient_ = false;
  double gx_ = 0, gy_ = 0, gr_ = 1, gprofile_ = 1;
  std::uint32_t ginner_ = 0, gouter_ = 0;
};

// The one overlay canvas; every frame begin attaches it to FrameBitmap.
extern AggCanvas2D AggCanvas;
