#pragma once
// Export of the active board as an image file (BMP, GIF or JPEG): the size
// and memory estimate the export dialog shows, the rendering of all visible
// layers by the board painter into an off-screen bitmap, and the writing of
// the file with its resolution stamp.
//
// Everything the rendering changes on the shared drawing state (anti-
// aliasing, zoom, draw target, background and drill-hole colour, the black-
// and-white switch, the selection, the frame bitmaps) is restored when it
// ends, also when a painter fails.

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

class QByteArray;

enum class TBitmapFormat : int { Bmp = 0, Gif = 1, Jpeg = 2 };

// Resolution steps of the dialog: step x 100 dots per inch.
constexpr int MinBitmapStep = 1;
constexpr int MaxBitmapStep = 12;
constexpr int DefaultBitmapStep = 6;
// Above this estimate the user confirms the export.
constexpr std::int32_t LargeBitmapKB = 25000;

struct TBitmapEstimate {
    std::int64_t PixelWidth = 0;
    std::int64_t PixelHeight = 0;
    std::int64_t MemoryKB = 0;
    // More pixels than a 32-bit signed count holds: refused.
    bool Oversize = false;
};

// Pixel size and memory of the image of a board (millimetres) at a
// resolution: colour three bytes a pixel, black and white one bit.
TBitmapEstimate EstimateBitmap(double widthMM, double heightMM, int dpi, bool blackWhite);
bool NeedsLargeBitmapWarning(const TBitmapEstimate& estimate);

// Renders the active board (all visible layers, no grid, unselected) into
// a new bitmap of the given size: 24-bit colour, or black elements on white
// for black and white. A null image when the bitmap cannot be created.
QImage RenderBoardBitmap(int pixelWidth, int pixelHeight, bool blackWhite);

// The JPEG encoder the writer calls for each attempt; tests put in one that
// fails.
using TJpegEncoder = std::function<QByteArray(const QImage& image, int quality, std::string& error)>;

struct TBitmapWriteResult {
    enum class Kind { Ok, JpegFailed, WriteFailed } Status = Kind::Ok;
    std::string Message;   // what failed
    int JpegQuality = 0;   // the quality a JPEG was saved with
};

// Writes the bitmap to the file in the format and stamps the resolution
// (BMP and JPEG). A JPEG is tried at quality 100, 90 and 80; when all three
// fail nothing is written. An empty encoder means libjpeg.
TBitmapWriteResult WriteBoardBitmap(const QImage& image, const std::string& path, TBitmapFormat format, int dpi,
                                    bool blackWhite, const TJpegEncoder& encoder = {});
