#pragma once
// Recording of an enhanced metafile (EMF): a GdiCanvas with a recorder set
// writes every call as a metafile record in logical units instead of
// painting it, with the canvas's mapping, pen, brush, font and pen mode
// written as records whenever they changed before a figure. The finished
// file has the header with the bounds (device units of the reference
// device) and the picture frame (0.01 mm), the records and the end record.
//
// Objects live in three fixed table slots (pen 1, brush 2, font 3): a new
// pen replaces the one before in its slot; a clear pen or brush is the
// stock null object.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/binstream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GdiCanvas;

// The device the picture is recorded for: its size in pixels and in
// millimetres, which fix the frame of the picture.
struct EmfReferenceDevice {
    int WidthPixels = 1920;
    int HeightPixels = 1080;
    int WidthMillimetres = 508;  // 96 dots per inch
    int HeightMillimetres = 286;
};

class EmfRecorder {
public:
    explicit EmfRecorder(EmfReferenceDevice device = {});

    // ---- called by GdiCanvas (logical units; bounds in device pixels) ----
    void MoveTo(const GdiCanvas& canvas, QPoint p);
    void LineTo(const GdiCanvas& canvas, QPoint from, QPoint to, const QRect& bounds);
    void Polyline(const GdiCanvas& canvas, const QPoint* points, int count, const QRect& bounds);
    void Polygon(const GdiCanvas& canvas, const QPoint* points, int count, const QRect& bounds);
    void Rectangle(const GdiCanvas& canvas, QRect box, const QRect& bounds);
    // Brush only, whatever the pen.
    void FillRect(const GdiCanvas& canvas, QRect box, const QRect& bounds);
    void Ellipse(const GdiCanvas& canvas, QRect box, const QRect& bounds);
    void Arc(const GdiCanvas& canvas, QRect box, QPoint start, QPoint end, bool chord, const QRect& bounds);
    // Text at a logical point with the advance of every character (logical
    // units) and the angle in degrees.
    void Text(const GdiCanvas& canvas, QPoint at, const std::u16string& text, const std::vector<std::int32_t>& dx,
              double angleDegrees, const QRect& bounds);
    // A picture stretched into a device rectangle.
    void Image(const GdiCanvas& canvas, const QRect& deviceRect, const QImage& image);
    void ClipRect(const QRect& deviceRect);
    void ClearClip();

    // The whole file; recording may go on afterwards.
    QByteArray Finish() const;
    int RecordCount() const { return records_ + 2; }
    // Device bounds of everything recorded, empty when nothing was drawn.
    QRect Bounds() const { return bounds_; }

private:
    struct PenKey {
        std::uint32_t color = 0;
        int width = 0;
        int style = 0;
        std::uint32_t extStyle = 0;
        bool geometric = false;
        friend bool operator==(const PenKey&, const PenKey&) = default;
    };
    struct BrushKey {
        std::uint32_t color = 0;
        int style = 0;
        int hatch = 0;
        friend bool operator==(const BrushKey&, const BrushKey&) = default;
    };
    struct FontKey {
        std::string name;
        int height = 0;
        bool bold = false;
        int escapement = 0;
        friend bool operator==(const FontKey&, const FontKey&) = default;
    };
    struct MapKey {
        int mode = 1;
        QSize windowExt{1, 1}, viewportExt{1, 1};
        QPoint windowOrg, viewportOrg;
        friend bool operator==(const MapKey&, const MapKey&) = default;
    };

    void begin(std::uint32_t type);
    void put32(std::uint32_t v);
    void putPoint(QPoint p);
    void putRect(const QRect& r);  // left, top, right, bottom
    void end();
    void simple(std::uint32_t type, std::uint32_t value);

    void syncMapping(const GdiCanvas& canvas);
    void syncRop(const GdiCanvas& canvas);
    void syncPen(const GdiCanvas& canvas, bool nullPen = false);
    void syncBrush(const GdiCanvas& canvas, bool nullBrush = false);
    void syncFont(const GdiCanvas& canvas, int escapement);
    void syncTextColors(const GdiCanvas& canvas);
    void prepareFigure(const GdiCanvas& canvas, bool fill, bool outline);
    void addBounds(const QRect& r);
    void points(std::uint32_t type, const QPoint* pts, int count);
    void boxFigure(std::uint32_t type, const GdiCanvas& canvas, QRect box, const QRect& bounds);

    EmfReferenceDevice device_;
    BinaryWriter body_;
    std::size_t recordStart_ = 0;
    int records_ = 0;
    QRect bounds_;
    std::optional<MapKey> map_;
    std::optional<PenKey> pen_;
    std::optional<BrushKey> brush_;
    std::optional<FontKey> font_;
    std::optional<int> rop_;
    std::optional<std::uint32_t> textColor_, bkColor_;
    std::optional<int> bkMode_;
    std::optional<QPoint> position_;
};
