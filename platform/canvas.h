#pragma once
// GDI-style drawing canvas over QPainter with antialiasing off.
//
// The painters of the plain drawing path think in logical units with a
// mapping mode (pixels, isotropic or anisotropic), a pen, a brush, a pen
// mode (copy, OR, AND, XOR, not-XOR) and a font. This class keeps that state
// and turns every call into device pixels with the integer rounding of the
// classic mapping: device = round((logical - window origin) * viewport
// extent / window extent) + viewport origin, halves rounded up.
//
// The target is any QPaintDevice: a QImage (screen surface, frame and export
// bitmaps), later a printer; or, with a recorder set, an enhanced metafile
// that takes every call as a record in logical units (platform/emf.h). On a QImage the non-copy pen modes
// are applied pixel by pixel: each call first renders its figure in copy
// mode into a scratch layer and then combines that layer with the target, so
// a figure's fill and outline touch every pixel once, drawing twice in XOR or
// not-XOR mode restores the picture byte for byte, and alpha stays as it was.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

// A colour of the program (0x00BBGGRR, the low byte red) as Qt takes it.
inline QColor QtColor(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline QRgb QtRgb(std::uint32_t c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

class EmfRecorder;
class QPaintDevice;
class QPainter;
class QPainterPath;
class QPolygonF;

enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };
enum class PenMode : std::uint8_t { Copy, Merge, Mask, Xor, NotXor };
enum class PenCap : std::uint8_t { Round, Square, Flat };
enum class PenJoin : std::uint8_t { Round, Bevel, Miter };
enum class BrushStyle : std::uint8_t {
  Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross, Pattern
};
enum class MapMode : std::uint8_t { Text, Isotropic, Anisotropic };

// Colours are $00BBGGRR values (red in the lowest byte).
struct CanvasPen {
  std::uint32_t color = 0;
  int width = 1;             // logical units; 0 = one device pixel
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
  PenCap cap = PenCap::Round;  // wide pens only
  PenJoin join = PenJoin::Round;
};

struct CanvasBrush {
  std::uint32_t color = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
  QImage pattern;            // used with BrushStyle::Pattern, tiled from the brush origin
};

struct CanvasFont {
  std::string name = "Tahoma";
  int height = -11;          // logical units; negative = character height, positive = cell height
  bool bold = false;
  std::uint32_t color = 0;
};

class GdiCanvas {
 public:
  explicit GdiCanvas(QPaintDevice* device = nullptr);
  ~GdiCanvas();
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // The target. Changing it ends a running session.
  void setDevice(QPaintDevice* device);
  QPaintDevice* device() const { return device_; }

  // While a recorder is set, the calls are recorded instead of painted and
  // the clip box is unlimited.
  void setRecorder(EmfRecorder* recorder) { recorder_ = recorder; }
  EmfRecorder* recorder() const { return recorder_; }

  // Without a session every call opens and closes its own QPainter, so the
  // target image may be resized or written directly between calls. A printer
  // needs one painter for the whole document: begin() ... end().
  void begin();
  void end();
  bool isActive() const { return session_ != nullptr; }
  // Whether the session's painter took its target (a printer writing a file
  // it cannot open refuses).
  bool sessionPaints() const;

  CanvasPen pen;
  CanvasBrush brush;
  CanvasFont font;
  QPoint brushOrigin;        // device pixels

  // Mapping.
  void setMapMode(MapMode mode);
  MapMode mapMode() const { return mapMode_; }
  void setWindowExt(int cx, int cy);
  void setViewportExt(int cx, int cy);
  void setWindowOrg(int x, int y);
  void setViewportOrg(int x, int y);
  QSize windowExt() const { return windowExt_; }
  QSize viewportExt() const { return viewportExt_; }
  QPoint windowOrg() const { return windowOrg_; }
  QPoint viewportOrg() const { return viewportOrg_; }
  QPoint toDevice(QPoint logical) const;
  QPoint toLogical(QPoint device) const;
  // Length of a logical distance along x (and y) in device pixels, unrounded.
  double deviceScaleX() const;
  double deviceScaleY() const;

  // Clipping, in device pixels; the clip box is returned in logical units.
  void setClipRect(const QRect& deviceRect);
  void clearClip();
  QRect clipBox() const;

  // Figures. Rectangles are (left, top, right, bottom) with the right and
  // bottom edge excluded, as in the classic calls.
  void moveTo(int x, int y);
  void lineTo(int x, int y);
  QPoint penPosition() const { return penPos_; }
  void polyline(const QPoint* points, int count);
  void polyline(const std::vector<QPoint>& points) { polyline(points.data(), int(points.size())); }
  void polygon(const QPoint* points, int count);   // alternate (even-odd) fill
  void polygon(const std::vector<QPoint>& points) { polygon(points.data(), int(points.size())); }
  void rectangle(int x1, int y1, int x2, int y2);
  void fillRect(int x1, int y1, int x2, int y2);  // brush only, whatever the pen mode
  void ellipse(int x1, int y1, int x2, int y2);
  // Arc and chord of the ellipse in the box, counter-clockwise on the device
  // from the ray through (x3, y3) to the ray through (x4, y4); equal rays
  // give the whole ellipse.
  void arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

  // Text, top-left aligned at (x, y), turned counter-clockwise by the angle
  // (degrees) about that point; an opaque cell in the brush colour unless the
  // brush is clear. The current position does not move.
  void textOut(int x, int y, const std::string& utf8, double angleDegrees = 0.0);
  int textWidth(const std::string& utf8) const;   // logical units
  int textHeight(const std::string& utf8) const;

  // Block copies (source copy) of a whole image or of a part of it,
  // stretched to the destination (logical x, y, width, height).
  void draw(int x, int y, const QImage& image);
  void copyRect(const QRect& dest, const QImage& source, const QRect& sourceRect);

 private:
  struct Figure;
  void paintFigure(const Figure& f);
  void renderFigure(QPainter& p, const Figure& f, QPointF shift) const;
  void renderText(QPainter& p, const Figure& f, QPointF shift) const;
  QRect figureBounds(const Figure& f) const;
  QRect recordBounds(const Figure& f) const;
  double penDeviceWidth() const;
  bool cosmeticPen() const;
  QRectF boxForShape(int x1, int y1, int x2, int y2) const;
  void arcFigure(Figure& f, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                 bool chord) const;
  void fixIsotropic();
  template <class Fn> void withPainter(Fn&& fn);

  QPaintDevice* device_ = nullptr;
  EmfRecorder* recorder_ = nullptr;
  QPainter* session_ = nullptr;
  MapMode mapMode_ = MapMode::Text;
  QSize windowExt_{1, 1};
  QSize viewportExt_{1, 1};
  QPoint windowOrg_;
  QPoint viewportOrg_;
  QPoint penPos_;
  bool clipped_ = false;
  QRect clip_;
};
