/*
 * Estimates, renders and writes the image export of the active board. RenderBoardBitmap holds
 * every shared drawing value it touches in ScopedValue guards, so each return restores them. It
 * switches black and white to a white background with anti-aliasing off, sets the pixel scale and
 * calls PaintBoard. With anti-aliasing it paints through frame bitmaps swapped in for the run;
 * without it, through the canvas's own mapping. WriteBoardBitmap then writes the image in the
 * chosen format and, for BMP and JPEG, stamps the resolution.
 */
#include "cam/bitmap_export.h"

#include <QByteArray>

#include <cmath>
#include <limits>
#include <utility>

#include "cam/export_scopes.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/binstream.h"
#include "platform/canvas.h"
#include "platform/imagecodecs.h"
#include "render/boardpaint.h"
#include "render/myagg.h"

namespace {

TColor white() { return 0xFFFFFF; }


// The frame bitmaps of the anti-aliased renderer take the export's size for
// the run and get their old pictures back afterwards.
class FrameBitmapScope {
public:
    // Both old images are moved out, but only FrameBitmap gets a new one; LayerBitmap stays null
    // for the run. The destructor puts both back, also after an early return.
    explicit FrameBitmapScope(QSize size)
        : frame_(std::exchange(FrameBitmap, QImage())), layer_(std::exchange(LayerBitmap, QImage()))
    {
        FrameBitmap = QImage(size, QImage::Format_RGB32);
    }
    ~FrameBitmapScope()
    {
        FrameBitmap = std::move(frame_);
        LayerBitmap = std::move(layer_);
    }
    FrameBitmapScope(const FrameBitmapScope&) = delete;
    FrameBitmapScope& operator=(const FrameBitmapScope&) = delete;
    // False when the QImage of the export size could not be allocated.
    bool ok() const { return !FrameBitmap.isNull(); }

private:
    QImage frame_;
    QImage layer_;
};

void setBoardMapping(GdiCanvas& canvas, int pixelWidth, int pixelHeight)
{
    canvas.setMapMode(MapMode::Isotropic);
    // Isotropic mapping keeps one scale on both axes. The negative y extent turns the board's
    // downward coordinates into rows from the top. In the mirrored real view the negative x extent
    // with origin BoardWidth flips the picture, putting x = BoardWidth at pixel 0.
    if (RealView && MirrorView) {
        canvas.setWindowExt(-BoardWidth, -BoardHeight);
        canvas.setWindowOrg(BoardWidth, 0);
    } else {
        canvas.setWindowExt(BoardWidth, -BoardHeight);
        canvas.setWindowOrg(0, 0);
    }
    canvas.setViewportExt(pixelWidth, pixelHeight);
    canvas.setViewportOrg(0, 0);
}

}  // namespace

TBitmapEstimate EstimateBitmap(double widthMM, double heightMM, int dpi, bool blackWhite)
{
    TBitmapEstimate e;
    // 100 mm at 600 dpi gives 600 × 100 / 25.4 = 2362.2, which rounds to 2362 pixels.
    e.PixelWidth = std::int64_t(std::nearbyint(dpi * (widthMM / 25.4)));
    e.PixelHeight = std::int64_t(std::nearbyint(dpi * (heightMM / 25.4)));
    const std::int64_t n = e.PixelWidth * e.PixelHeight;
    // Both sides can fit in 32 bits while their product does not, so all three are checked.
    e.Oversize = n > std::numeric_limits<std::int32_t>::max() || e.PixelWidth > std::numeric_limits<std::int32_t>::max() ||
                 e.PixelHeight > std::numeric_limits<std::int32_t>::max();
    // 2362 × 2362 = 5 579 044 pixels gives 5448 KB, which is 16 344 KB in colour and 681 KB in
    // black and white, both below the 25 000 KB warning.
    const auto kb = std::int64_t(std::nearbyint(double(n) / 1024.0));
    e.MemoryKB = blackWhite ? kb / 8 : kb * 3;
    return e;
}

bool NeedsLargeBitmapWarning(const TBitmapEstimate& estimate) { return estimate.MemoryKB > LargeBitmapKB; }

QImage RenderBoardBitmap(int pixelWidth, int pixelHeight, bool blackWhite)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || BoardWidth <= 0 || BoardHeight <= 0 || !ObjectList)
        return {};
    QImage image(pixelWidth, pixelHeight, QImage::Format_RGB32);
    if (image.isNull())
        return {};

    ScopedValue<std::uint8_t> keepAntialias(Antialias);
    ScopedValue<double> keepZoom(Zoom);
    ScopedValue<std::uint8_t> keepTarget(DrawTarget);
    ScopedValue<std::int32_t> keepHoleColor(DrillHoleColor);
    ScopedValue<TColor> keepBackground(CurrentColorScheme[SlotBackground]);
    ScopedValue<std::uint8_t> keepBlackWhite(BlackWhiteExport, blackWhite ? 1 : 0);
    if (blackWhite)
        Antialias = 0;
    GdiCanvas canvas(&image);
    if (!Antialias)
        setBoardMapping(canvas, pixelWidth, pixelHeight);
    ExportSelectionScope unselected(*ObjectList);
    // Pixels per board unit, taken from the width alone.
    Zoom = double(pixelWidth) / BoardWidth;
    if (blackWhite) {
        DrillHoleColor = 1;
        CurrentColorScheme[SlotBackground] = white();
    }
    // Filled after the background slot may have been set to white, so black and white gets a white
    // ground.
    image.fill(QtColor(CurrentColorScheme[SlotBackground]));
    DrawTarget = DrawTargetExport;

    BoardPaintContext context;
    context.GridVisible = false;
    if (Antialias) {
        FrameBitmapScope frames(image.size());
        if (!frames.ok())
            return {};
        PaintBoard(canvas, context);
    } else {
        PaintBoard(canvas, context);
    }
    return image;
}

TBitmapWriteResult WriteBoardBitmap(const QImage& image, const std::string& path, TBitmapFormat format, int dpi,
                                    bool blackWhite, const TJpegEncoder& encoder)
{
    TBitmapWriteResult r;
    auto fail = [&r](std::string message) {
        r.Status = TBitmapWriteResult::Kind::WriteFailed;
        r.Message = std::move(message);
        return r;
    };
    switch (format) {
    case TBitmapFormat::Bmp:
        if (std::string e = WriteBmpFile(path, image, blackWhite); !e.empty())
            return fail(e);
        if (std::string e = WriteBmpResolution(path, dpi); !e.empty())
            return fail(e);
        return r;
    case TBitmapFormat::Gif:
        if (std::string e = WriteGifFile(path, image); !e.empty())
            return fail(e);
        return r;
    case TBitmapFormat::Jpeg:
        break;
    }
    // An encoder failure moves on to the next lower quality and leaves its message in r.Message,
    // so a JpegFailed result carries the last error. A failed file write ends the export at once.
    for (int quality : {100, 90, 80}) {
        std::string error;
        const QByteArray data = encoder ? encoder(image, quality, error) : EncodeJpeg(image, quality, error);
        if (!error.empty() || data.isEmpty()) {
            r.Message = error;
            continue;
        }
        if (!writeFileAtomically(path, data.constData(), std::size_t(data.size())))
            return fail("The file " + path + " could not be written.");
        if (std::string e = WriteJpegResolution(path, dpi); !e.empty())
            return fail(e);
        r.Message.clear();
        r.JpegQuality = quality;
        return r;
    }
    r.Status = TBitmapWriteResult::Kind::JpegFailed;
    return r;
}
