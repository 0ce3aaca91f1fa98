/*
 * Rasterises one board layer into a one-bit-per-pixel bitmap and answers reachability questions on
 * it with a flood fill. BuildConnectivityBitmap paints the layer into an 8-bit grey image using
 * the shared object painters. TakeImage then packs every pixel of level 128 or more into a set
 * bit. FillFrom clears the white region under one object's reference point, and IsFilled reports
 * whether another object's point lies on a pixel that is not white. A fill changes the bitmap, so
 * a test must come after the fill it depends on.
 */
#include "tools/connectivity.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "model/common.h"
#include "model/document.h"
#include "model/objekt.h"
#include "platform/canvas.h"
#include "render/paint_pads.h"
#include "render/painters.h"

namespace {

// The longer board side is scaled to this many pixels; the shorter side keeps the board's
// proportions.
constexpr int kLongSide = 5000;
constexpr TColor kWhite = 0xFFFFFF;

// The mapping of board points onto the picture: anisotropic, window extent
// (BoardWidth, -BoardHeight), viewport extent (width, height), origins 0.
void ApplyPictureMapping(GdiCanvas& canvas, int width, int height, std::int32_t boardWidth,
                         std::int32_t boardHeight)
{
    canvas.setMapMode(MapMode::Anisotropic);
    // With both origins at 0 and a negative window height, board y from 0 down to -boardHeight
    // lands on rows 0 to height. The max(1, …) keeps both extents non-zero.
    canvas.setWindowExt(std::max(1, boardWidth), -std::max(1, boardHeight));
    canvas.setViewportExt(width, height);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
}

}  // namespace

TPoint ConnectivityBitmapSize(std::int32_t boardWidth, std::int32_t boardHeight)
{
    // s is board units per pixel. A 10000 x 4000 board gives s = 2 and a 5000 x 2000 picture. A
    // 100 x 50 board gives s = 0.02, so it is scaled up to 5000 x 2500.
    const double s = std::max(1.0, double(std::max(boardWidth, boardHeight))) / kLongSide;
    return {std::max(1, RoundHalfEven(boardWidth / s)), std::max(1, RoundHalfEven(boardHeight / s))};
}

// Each row is padded to whole 64-bit words: a width of 100 takes 2 words, and bits 100 to 127 stay
// unused.
ConnectivityBitmap::ConnectivityBitmap(int width, int height, std::int32_t boardWidth, std::int32_t boardHeight)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      words_((width_ + 63) / 64),
      boardWidth_(boardWidth),
      boardHeight_(boardHeight),
      bits_(static_cast<std::size_t>(words_) * height_, 0)
{
}

TPoint ConnectivityBitmap::PixelOf(TPoint board) const
{
    // Uses the same mapping as the drawing, so a board point lands on the pixel where the painters
    // put it.
    GdiCanvas mapping;
    ApplyPictureMapping(mapping, width_, height_, boardWidth_, boardHeight_);
    const QPoint d = mapping.toDevice(QPoint(board.X, board.Y));
    return {d.x(), d.y()};
}

bool ConnectivityBitmap::IsWhite(int x, int y) const
{
    // Points outside the picture count as black, which stops the fill at the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    // Pixel x is bit x & 63 of word x >> 6 in its row; for example, x = 70 is bit 6 of word 1.
    return (bits_[static_cast<std::size_t>(y) * words_ + (x >> 6)] >> (x & 63)) & 1u;
}

void ConnectivityBitmap::SetPixel(int x, int y, bool white)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint64_t& w = bits_[static_cast<std::size_t>(y) * words_ + (x >> 6)];
    const std::uint64_t bit = std::uint64_t(1) << (x & 63);
    w = white ? (w | bit) : (w & ~bit);
}

void ConnectivityBitmap::TakeImage(const QImage& source)
{
    const QImage image = source.format() == QImage::Format_Grayscale8
                             ? source
                             : source.convertToFormat(QImage::Format_Grayscale8);
    // An image smaller than the bitmap leaves the remaining rows and columns black.
    const int w = std::min(width_, image.width()), h = std::min(height_, image.height());
    std::fill(bits_.begin(), bits_.end(), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        std::uint64_t* out = &bits_[static_cast<std::size_t>(y) * words_];
        for (int x = 0; x < w; ++x)
            if (row[x] >= 128)
                out[x >> 6] |= std::uint64_t(1) << (x & 63);
    }
}

std::int64_t ConnectivityBitmap::FloodFill(int x, int y)
{
    // Scan-line fill with its own stack of seeds: each seed fills its run
    // and looks for new runs in the rows above and below.
    if (!IsWhite(x, y))
        return 0;
    std::int64_t filled = 0;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // A seed may already have been cleared by a run that was filled after the seed was pushed.
        if (!IsWhite(sx, sy))
            continue;
        int left = sx, right = sx;
        while (left > 0 && IsWhite(left - 1, sy))
            --left;
        while (right + 1 < width_ && IsWhite(right + 1, sy))
            ++right;
        // Clearing the run marks it as visited, and this is how the fill changes the bitmap.
        for (int i = left; i <= right; ++i)
            SetPixel(i, sy, false);
        filled += right - left + 1;
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height_)
                continue;
            // Only the first pixel of each white run in the neighbour row between left and right
            // becomes a seed. That seed's own scan later extends the run beyond this range.
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool white = IsWhite(i, ny);
                if (white && !inRun)
                    seeds.emplace_back(i, ny);
                inRun = white;
            }
        }
    }
    return filled;
}

bool ConnectivityBitmap::FillFrom(const TObjekt& a)
{
    TPoint p;
    if (!a.ReferencePoint(p))
        return false;
    const TPoint px = PixelOf(p);
    return FloodFill(px.X, px.Y) > 0;
}

bool ConnectivityBitmap::IsFilled(const TObjekt& b) const
{
    TPoint p;
    if (!b.ReferencePoint(p))
        return false;
    const TPoint px = PixelOf(p);
    // Checked here because IsWhite returns false outside the picture, which would otherwise read
    // as filled.
    if (px.X < 0 || px.Y < 0 || px.X >= width_ || px.Y >= height_)
        return false;
    // This is true for a pixel cleared by a fill, and equally for one that was black when drawn.
    return !IsWhite(px.X, px.Y);
}

std::unique_ptr<ConnectivityBitmap> BuildConnectivityBitmap(std::uint8_t layer)
{
    // Antialiasing is off so edges come out hard black or white, leaving no grey levels for the
    // 128 threshold in TakeImage to split.
    ScopedValue<std::uint8_t> plain(Antialias, 0);
    const TPoint size = ConnectivityBitmapSize(BoardWidth, BoardHeight);
    auto bitmap = std::make_unique<ConnectivityBitmap>(size.X, size.Y, BoardWidth, BoardHeight);

    // Drawn in grey levels (black 0, white 255) and packed into bits after.
    QImage image(bitmap->Width(), bitmap->Height(), QImage::Format_Grayscale8);
    // Anything outside the board rectangle stays black.
    image.fill(0);
    {
        GdiCanvas canvas(&image);
        canvas.begin();
        ApplyPictureMapping(canvas, bitmap->Width(), bitmap->Height(), BoardWidth, BoardHeight);
        ScopedValue<std::uint8_t> mono(MonochromeMask, 1);

        // The whole board is ground plane.
        canvas.brush.style = BrushStyle::Solid;
        canvas.brush.color = kWhite;
        // The negative height follows the flipped window, and the extra 1 in each direction covers
        // the last row and column.
        canvas.fillRect(0, 0, BoardWidth + 1, -BoardHeight - 1);

        TObjectList& list = *ObjectList;
        // The passes run in order, each painting over the previous one: cutouts and clearances
        // first, then thermals, then the remaining objects.
        for (TObjekt* e : list) {
            if (!LiesOnLayer(e, layer))
                continue;
            if (e->Cutout)
                DrawObject(*e, canvas);
            DrawObjectClearance(*e, canvas);
        }
        for (TObjekt* e : list) {
            if (!LiesOnLayer(e, layer) || !e->Thermal)
                continue;
            if (e->Kind == KindPad)
                DrawPadThermals(*e, canvas, layer);
            else if (e->Kind == KindSmdPad)
                DrawSmdThermals(*e, canvas);
        }
        for (TObjekt* e : list)
            if (LiesOnLayer(e, layer) && !e->Cutout)
                DrawObject(*e, canvas);
        canvas.end();
    }
    // Packed only after the canvas has finished drawing on the image.
    bitmap->TakeImage(image);
    return bitmap;
}

bool BitmapConnected(ConnectivityBitmap& bitmap, const TObjekt& a, const TObjekt& b)
{
    return bitmap.Connected(a, b);
}

void InstallConnectivityBitmaps()
{
    // The returned pointer converts to the TConnectivityBitmap base type that the hook declares.
    MakeConnectivityBitmap = [](std::uint8_t layer) -> std::unique_ptr<TConnectivityBitmap> {
        return BuildConnectivityBitmap(layer);
    };
}
