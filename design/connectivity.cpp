#include "design/connectivity.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "render/paint_pads.h"
#include "render/painters.h"

namespace {

constexpr int kLongSide = 5000;

// The mapping of board points onto the picture: anisotropic, window extent
// (BoardWidth, -BoardHeight), viewport extent (width, height), origins 0.
void ApplyPictureMapping(GdiCanvas& canvas, int width, int height, std::int32_t boardWidth,
                         std::int32_t boardHeight)
{
    canvas.setMapMode(MapMode::Anisotropic);
    canvas.setWindowExt(std::max(1, boardWidth), -std::max(1, boardHeight));
    canvas.setViewportExt(width, height);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
}

// The grey drawing buffer is kept while pictures are alive, so that the
// pictures of further layers in the same search draw into memory that is
// already there; it goes with the last picture.
int g_pictures = 0;
QImage& DrawingBuffer()
{
    static QImage buffer;
    return buffer;
}

}  // namespace

TPoint ConnectivityBitmapSize(std::int32_t boardWidth, std::int32_t boardHeight)
{
    const double s = std::max(1.0, double(std::max(boardWidth, boardHeight))) / kLongSide;
    return {std::max(1, RoundHalfEven(boardWidth / s)), std::max(1, RoundHalfEven(boardHeight / s))};
}

ConnectivityBitmap::ConnectivityBitmap(int width, int height, std::int32_t boardWidth, std::int32_t boardHeight)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      words_((width_ + 63) / 64),
      boardWidth_(boardWidth),
      boardHeight_(boardHeight),
      bits_(static_cast<std::size_t>(words_) * height_, 0)
{
    ++g_pictures;
}

ConnectivityBitmap::~ConnectivityBitmap()
{
    if (--g_pictures == 0)
        DrawingBuffer() = QImage();
}

TPoint ConnectivityBitmap::PixelOf(TPoint board) const
{
    // The canvas mapping's arithmetic: round(v x viewport / window), halves
    // towards +infinity.
    auto scale = [](std::int64_t v, std::int64_t num, std::int64_t den) {
        std::int64_t n = 2 * v * num + den, d = 2 * den;
        if (d < 0) {
            n = -n;
            d = -d;
        }
        std::int64_t q = n / d;
        if (n % d != 0 && n < 0)
            --q;
        return static_cast<std::int32_t>(q);
    };
    return {scale(board.X, width_, std::max(1, boardWidth_)), scale(board.Y, height_, -std::max(1, boardHeight_))};
}

bool ConnectivityBitmap::IsWhite(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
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
    if (source.format() == QImage::Format_MonoLSB && source.width() == width_ && source.height() == height_) {
        // Same bit order: copy the rows, white where the pixel's colour is.
        const bool oneIsWhite = source.colorCount() < 2 || qGray(source.color(1)) >= 128;
        const std::size_t rowBytes = static_cast<std::size_t>((width_ + 7) / 8);
        for (int y = 0; y < height_; ++y) {
            std::uint64_t* out = &bits_[static_cast<std::size_t>(y) * words_];
            std::memcpy(out, source.constScanLine(y), rowBytes);
            auto* bytes = reinterpret_cast<std::uint8_t*>(out);
            if (!oneIsWhite)
                for (std::size_t i = 0; i < rowBytes; ++i)
                    bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
            if (width_ & 7)  // nothing beyond the width is white
                bytes[rowBytes - 1] &= static_cast<std::uint8_t>((1u << (width_ & 7)) - 1);
        }
        return;
    }
    const QImage image = source.format() == QImage::Format_Grayscale8
                             ? source
                             : source.convertToFormat(QImage::Format_Grayscale8);
    const int w = std::min(width_, image.width()), h = std::min(height_, image.height());
    std::fill(bits_.begin(), bits_.end(), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        auto* out = reinterpret_cast<std::uint8_t*>(&bits_[static_cast<std::size_t>(y) * words_]);
        int x = 0;
        // Eight pixels at a time: the top bit of each grey byte, gathered
        // into one byte (pixel k into bit k).
        for (; x + 8 <= w; x += 8) {
            std::uint64_t v;
            std::memcpy(&v, row + x, 8);
            v &= 0x8080808080808080ull;
            out[x >> 3] = static_cast<std::uint8_t>((v * 0x0002040810204081ull) >> 56);
        }
        for (; x < w; ++x)
            if (row[x] >= 128)
                SetPixel(x, y, true);
    }
}

namespace {

int Ctz(std::uint64_t v) { return std::countr_zero(v); }
int TopBit(std::uint64_t v) { return 63 - std::countl_zero(v); }

// Bits lo..hi (inclusive, 0..63) of a word.
std::uint64_t BitRange(int lo, int hi)
{
    const std::uint64_t upTo = hi == 63 ? ~0ull : (std::uint64_t(1) << (hi + 1)) - 1;
    return upTo & (~0ull << lo);
}

}  // namespace

std::int64_t ConnectivityBitmap::FloodFill(int x, int y)
{
    // Scan-line fill with its own stack of seeds, a word of 64 pixels at a
    // time: each seed fills its whole run and leaves one seed per white run
    // that touches it in the rows above and below.
    if (!IsWhite(x, y))
        return 0;
    std::int64_t filled = 0;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!IsWhite(sx, sy))
            continue;
        std::uint64_t* row = &bits_[static_cast<std::size_t>(sy) * words_];

        // The run's ends: the nearest black pixel on either side (pixels
        // beyond the width are never white).
        int w = sx >> 6;
        std::uint64_t black = ~row[w] & BitRange(0, sx & 63);
        while (!black && w > 0)
            black = ~row[--w];
        const int left = black ? w * 64 + TopBit(black) + 1 : 0;
        w = sx >> 6;
        black = ~row[w] & BitRange(sx & 63, 63);
        while (!black && w + 1 < words_)
            black = ~row[++w];
        const int right = std::min(width_ - 1, black ? w * 64 + Ctz(black) - 1 : words_ * 64 - 1);

        const int w1 = left >> 6, w2 = right >> 6;
        auto rangeMask = [&](int word) {
            return BitRange(word == w1 ? left & 63 : 0, word == w2 ? right & 63 : 63);
        };
        for (int k = w1; k <= w2; ++k)
            row[k] &= ~rangeMask(k);
        filled += right - left + 1;

        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height_)
                continue;
            const std::uint64_t* next = &bits_[static_cast<std::size_t>(ny) * words_];
            std::uint64_t carry = 0;
            for (int k = w1; k <= w2; ++k) {
                const std::uint64_t m = next[k] & rangeMask(k);
                std::uint64_t starts = m & ~((m << 1) | carry);
                carry = m >> 63;
                while (starts) {
                    seeds.emplace_back(k * 64 + Ctz(starts), ny);
                    starts &= starts - 1;
                }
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
    if (px.X < 0 || px.Y < 0 || px.X >= width_ || px.Y >= height_)
        return false;
    return !IsWhite(px.X, px.Y);
}

std::unique_ptr<ConnectivityBitmap> BuildConnectivityBitmap(std::uint8_t layer)
{
    ScopedValue<std::uint8_t> plain(Antialias, 0);
    const TPoint size = ConnectivityBitmapSize(BoardWidth, BoardHeight);
    auto bitmap = std::make_unique<ConnectivityBitmap>(size.X, size.Y, BoardWidth, BoardHeight);

    // Drawn in grey levels (black 0, white 255), which the painter fills
    // much faster than single bits, and packed into bits after.
    QImage& image = DrawingBuffer();
    if (image.width() != bitmap->Width() || image.height() != bitmap->Height())
        image = QImage(bitmap->Width(), bitmap->Height(), QImage::Format_Grayscale8);
    {
        GdiCanvas canvas(&image);
        canvas.begin();
        ApplyPictureMapping(canvas, bitmap->Width(), bitmap->Height(), BoardWidth, BoardHeight);
        ScopedValue<std::uint8_t> mono(MonochromeMask, 1);

        // The whole board is ground plane: the rectangle (0, 0) to
        // (BoardWidth + 1, -BoardHeight - 1) covers every pixel, so the
        // picture starts white.
        image.fill(255);

        TObjectList& list = *ObjectList;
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
    bitmap->TakeImage(image);
    return bitmap;
}

bool BitmapConnected(ConnectivityBitmap& bitmap, const TObjekt& a, const TObjekt& b)
{
    return bitmap.Connected(a, b);
}

void InstallConnectivityBitmaps()
{
    MakeConnectivityBitmap = [](std::uint8_t layer) -> std::unique_ptr<TConnectivityBitmap> {
        return BuildConnectivityBitmap(layer);
    };
}
