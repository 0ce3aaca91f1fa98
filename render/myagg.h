#pragma once
// The anti-aliased drawing back end: a 32-bit off-screen frame of the target
// that the painters fill and stroke through AGG, with four ways of blending
// new pixels into it (normal, plus, minus, and "transparent", which is plus
// on a dark background and minus on a light one), the translucency of drag
// previews, colour inversion for the subtractive transparent mode, immediate
// and batch rendering, and a few ready-made shapes.
//
// Everything is given in frame pixels (x right, y down, origin at the top
// left pixel) unless an operation says it takes board points.
//
// Order of calls: AggBeginFrame, AggSelectBlender, drawing, copy
// FrameBitmap out, AggEndFrame.

#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <agg_color_rgba.h>
#include <agg_path_storage.h>
#include <agg_rendering_buffer.h>

#include "model/types.h"

// Vertex list of a path: the first vertices live in the object itself, so
// the small paths of single elements need no heap memory.
class AggVertexList {
 public:
  using value_type = agg::vertex_d;

  void push_back(const value_type& v) {
    if (heap_.empty() && size_ < kInline) {
      inline_[size_++] = v;
      return;
    }
    if (heap_.empty()) {
      heap_.reserve(8 * kInline);
      heap_.assign(inline_.begin(), inline_.begin() + size_);
    }
    heap_.push_back(v);
    size_ = unsigned(heap_.size());
  }
  void clear() {
    size_ = 0;
    heap_.clear();
  }
  unsigned size() const { return size_; }
  value_type& operator[](unsigned i) { return heap_.empty() ? inline_[i] : heap_[i]; }
  const value_type& operator[](unsigned i) const { return heap_.empty() ? inline_[i] : heap_[i]; }

 private:
  static constexpr unsigned kInline = 40;
  std::array<value_type, kInline> inline_;
  std::vector<value_type> heap_;
  unsigned size_ = 0;
};

// A path in frame pixels: move_to / line_to / close_polygon, several
// sub-paths allowed.
using AggPath = agg::path_base<agg::vertex_stl_storage<AggVertexList>>;

// A rasteriser colour: red, green, blue and alpha (255 = opaque).
struct AggRgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const AggRgba8&, const AggRgba8&) = default;
};

enum class AggComposition : std::uint8_t { Normal, Plus, Minus };

// One of the four blenders. The transparent one takes plus or minus at
// each frame begin; the others never change.
struct AggBlenderKind {
  AggComposition composition;
};
using TAggBlender = const AggBlenderKind*;

extern const TAggBlender AggBlenderNormal;
extern const TAggBlender AggBlenderTransparent;
extern const TAggBlender AggBlenderMinus;
extern const TAggBlender AggBlenderPlus;

// The frame (the picture the screen surface shows, 32 bits, opaque) and the
// second frame-sized picture the ground-plane painter merges planes in.
extern QImage FrameBitmap;
extern QImage LayerBitmap;

// Both belong to the drawing thread (see AggRecordScope).
extern thread_local std::uint8_t AggImmediate;     // 1: render every shape at once; 0: batch
extern thread_local std::uint8_t AggInvertColors;  // set by AggSelectBlender
extern std::uint8_t AggFrameOpen;     // 1 between AggBeginFrame and AggEndFrame

// Size of the frame for a draw target (0 board view: its visible part,
// 1 macro preview, 2 export bitmap, 3 dialog preview). The view layer fills
// it; left empty, the frame keeps its present size.
extern std::function<QSize(std::uint8_t drawTarget)> AggTargetSize;

// Back to the start-up state (frame closed, immediate mode, normal blender,
// empty bitmaps); for tests.
void ResetAggState();

void AggBeginFrame();
void AggEndFrame();
void AggSelectBlender(TAggBlender blender);
TAggBlender AggSelectedBlender();

// Program colour to rasteriser colour: ghost alpha during a drag preview
// (230 on a dark background, 170 on a light one) and inversion when the
// selected blender asks for it.
AggRgba8 AggColor(TColor color, std::uint8_t alpha);
// Plain conversion for AggCanvas calls: the value $AARRGGBB.
std::uint32_t AggRgba(TColor color, std::uint8_t alpha);

// The colour moved the fraction k (0..1) of the way to black.
TColor DarkenColor(TColor color, double k);
// Colour of a layer's automatic ground plane.
TColor GroundPlaneColor(std::uint8_t layer);

void AggStrokePath(AggPath& path, TColor color, double width);
void AggFillPath(AggPath& path, TColor color);
void AggRenderBatch(TColor color);
// Adds a disc to the rasteriser without rendering it.
void AggAddDisc(double cx, double cy, double r);
// Fills a disc: AggAddDisc, then rendered in the colour unless in batch mode.
void AggFillDisc(double cx, double cy, double r, TColor color);
// Switches the rasteriser between the even-odd and the non-zero rule.
void AggSetEvenOdd(bool evenOdd);

void AggDrawHandle(TFloatPoint centre, bool blueRing, bool whiteRing, double r);
void AggDrawPadDisc(TFloatPoint centre, bool outer, TColor outerColor, TColor innerColor, double r);
void AggDrawDrillMark(TFloatPoint centre, TColor ringColor, TColor fillColor, TColor crossColor, double r);
void AggDrawLine(TFloatPoint a, TFloatPoint b, TColor color, bool boardPoints, double width);

// ---- band passes ----
// The board view's band pass works in two steps: worker threads record
// what rendering their share of the elements would blend into the frame
// (each rendering's coverage, composition and colour), then they replay
// all records in order, each thread into its own horizontal band of rows.
// A coverage is worked out once, whole, as on the frame, and replaying it
// blends exactly what rendering it would have blended.
struct AggFrameSettings {
  unsigned char* bits = nullptr;
  int width = 0, height = 0, stride = 0;
  TAggBlender blender = nullptr;
  std::uint8_t invertColors = 0;
  std::uint8_t immediate = 1;
};
// The open frame and the calling thread's blender and batch switch.
AggFrameSettings AggCurrentFrameSettings();

// The renderings of a run of drawing operations. Aligned to a cache line:
// neighbouring records are filled by different threads.
class alignas(64) AggCoverageRecord {
 public:
  void Clear();
  // Appends the first and last row of each rendering.
  void AddRows(std::vector<std::pair<int, int>>& rows) const;
  // Blends the renderings, in order, into rows top .. bottom - 1 of the frame.
  void Replay(const AggFrameSettings& frame, int top, int bottom) const;

  // Filled by the drawing operations: the coverage in the rasteriser, or a
  // rendering of a single pixel.
  template <class Rasterizer, class Scanline>
  void add(Rasterizer& ras, Scanline& sl, AggComposition composition, const agg::rgba8& color);
  void addPixel(AggComposition composition, const agg::rgba8& color, int x, int y, std::uint8_t cover);

 private:
  struct Render {
    AggComposition composition;
    AggRgba8 color;
    std::size_t firstSpan, endSpan;
    int top, bottom;  // rows top .. bottom - 1
  };
  struct Span {
    std::int32_t y, x, len;
    std::uint32_t cover;  // first cover in covers_
  };
  template <class PixFmt>
  void replay(agg::rendering_buffer& rows, const Render& r, int top, int bottom) const;

  std::vector<Render> renders_;
  std::vector<Span> spans_;
  std::vector<std::uint8_t> covers_;
};

// The drawing memory of one thread of band passes, kept from pass to pass.
class AggBandMemory {
 public:
  AggBandMemory();
  ~AggBandMemory();
  AggBandMemory(const AggBandMemory&) = delete;
  AggBandMemory& operator=(const AggBandMemory&) = delete;

 private:
  friend class AggRecordScope;
  std::unique_ptr<struct AggBandState> state_;
};

// While it lives, the calling thread draws with its own rasteriser memory
// and the frame's blender and batch switch, and records every rendering
// instead of blending it; afterwards its earlier drawing state is back.
class AggRecordScope {
 public:
  AggRecordScope(AggBandMemory& memory, AggCoverageRecord& record, const AggFrameSettings& frame);
  ~AggRecordScope();
  AggRecordScope(const AggRecordScope&) = delete;
  AggRecordScope& operator=(const AggRecordScope&) = delete;

 private:
  struct Saved {
    void* frame;
    TAggBlender blender;
    std::uint8_t invertColors, immediate;
  } saved_;
  AggBandMemory& memory_;
};
