/*
 * Loads and shows the scanned copies behind the board's two sides. LoadScannedCopyFile finds,
 * checks and decodes a BMP or JPEG and reads its resolution from the header. DrawScannedCopy takes
 * the copy for the active layer's side from the global ScannedCopy pair. It has PlaceScannedCopy
 * map the view onto bitmap pixels, then copies that part onto the frame bitmap or the canvas.
 */
#include "render/scannedcopy.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/common.h"
#include "model/layoutfile.h"
#include "platform/canvas.h"
#include "platform/folders.h"
#include "render/boardview.h"
#include "render/myagg.h"

std::array<TScannedCopy, 2> ScannedCopy;

namespace {

namespace fs = std::filesystem;

// Builds the value from the highest byte down, so the byte at at is the least significant.
std::uint32_t LittleEndian32(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

int BigEndian16(const QByteArray& b, int at) { return (std::uint8_t(b[at]) << 8) | std::uint8_t(b[at + 1]); }

std::string Message(bool missing, const std::string& path)
{
    // The French text is the same whether the file is missing or unreadable.
    if (LanguageState == 2)
        return "Erreur de chargement de l´image de la copie scannée: " + path;
    return (missing ? "Can not find the scanned-copy-bitmap: " : "Error loading scanned-copy-bitmap: ") + path;
}

bool IsRegularFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

int BmpResolution(const QByteArray& head)
{
    // A 14-byte file header and a 40-byte info header must be present; offset 38 holds horizontal
    // pixels per metre, so 3780 gives 3780 * 2.54 / 100 = 96.01, which rounds to 96 dpi.
    if (head.size() < 54)
        return 0;
    const auto perMetre = std::int32_t(LittleEndian32(head, 38));
    return int(std::lround(double(perMetre) * 2.54 / 100.0));
}

int JpegResolution(const QByteArray& head)
{
    // The JFIF marker is searched for only in the first 50 bytes; after its 5 bytes come two
    // version bytes, the unit byte at p + 7 and the 16-bit horizontal density at p + 8. Unit 1
    // means dots per inch and unit 2 dots per centimetre, so 118 per centimetre becomes
    // lround(299.72) = 300.
    const QByteArray first = head.left(50);
    const int p = first.indexOf(QByteArray("JFIF\0", 5));
    if (p < 0 || p + 12 > head.size())
        return 0;
    const int units = std::uint8_t(head[p + 7]);
    const int density = BigEndian16(head, p + 8);
    switch (units) {
    case 1: return density;
    case 2: return int(std::lround(density * 2.54));
    default: return 0;
    }
}

TScanLoadResult LoadScannedCopyFile(const std::string& path, const std::string& documentFile)
{
    TScanLoadResult r;
    r.Path = path;
    fs::path file = fs::path(path);
    // A path that does not exist is tried again as the same file name in the document's folder;
    // the missing-file message still names the path as given.
    if (!Exists(file) && !documentFile.empty()) {
        const fs::path beside = fs::path(documentFile).parent_path() / file.filename();
        if (Exists(beside))
            file = beside;
    }
    if (!Exists(file)) {
        r.Error = Message(true, path);
        return r;
    }
    r.Path = AbsolutePath(file.string());
    // Only regular files of a sane size: a device or pipe named by a
    // document must never be read.
    if (isSpecialFile(r.Path)) {
        r.Error = Message(false, r.Path) + "\n\n" + NotRegularFileCause();
        return r;
    }
    std::error_code ec;
    // file_size is read with an error code, and a failure is refused through ec as well as through
    // the size test.
    if (!IsRegularFile(file) || fs::file_size(file, ec) > std::uintmax_t(kMaxScanFileBytes) || ec) {
        r.Error = Message(false, r.Path);
        return r;
    }
    QFile in(QString::fromStdString(r.Path));
    if (!in.open(QIODevice::ReadOnly)) {
        r.Error = Message(false, r.Path);
        return r;
    }
    const QByteArray data = in.readAll();
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // Any extension other than .BMP, in any letter case, is decoded as JPEG.
    const bool bmp = ext == ".BMP";
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, bmp ? "bmp" : "jpeg");
    // The pixel count is checked from the reported size before read() decodes the picture.
    const QSize size = reader.size();
    if (!size.isValid() || std::int64_t(size.width()) * size.height() > kMaxScanPixels) {
        r.Error = Message(false, r.Path);
        return r;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        r.Error = Message(false, r.Path);
        return r;
    }
    r.Bitmap = image;
    r.Dpi = bmp ? BmpResolution(data) : JpegResolution(data);
    // Resolutions outside 0 .. 6000, a negative BMP value among them, are stored as 0.
    if (r.Dpi < 0 || r.Dpi > 6000)
        r.Dpi = 0;
    return r;
}

int ShownScanSide(int activeLayer)
{
    if (RealView)
        return -1;
    // Layers 1 and 2 show side 0, and layers 3 and 4 show side 1; other layers, the photo view, a
    // hidden copy or an empty bitmap give -1.
    int side = -1;
    if (activeLayer == 1 || activeLayer == 2)
        side = 0;
    else if (activeLayer == 3 || activeLayer == 4)
        side = 1;
    if (side < 0 || !ScannedCopy[std::size_t(side)].Shown || ScannedCopy[std::size_t(side)].Bitmap.isNull())
        return -1;
    return side;
}

TScanPlacement PlaceScannedCopy(const TScannedCopy& copy, std::int64_t scrollX, std::int64_t scrollY, int width,
                                int height, double zoom)
{
    const double dx = std::round(copy.OffsetX * 1000.0 * zoom);
    const double dy = std::round(copy.OffsetY * 1000.0 * zoom);
    // e is bitmap pixels per view pixel: Dpi / 25.4 pixels per mm, per 10000 length units, over
    // the zoom. With Dpi 254 and zoom 0.001, e = 1; then scrollX 500, dx 100 and width 800 give x0
    // = 399, w0 = min(802, bw - 399), and Dest starting at x = -1.
    const double e = copy.Dpi / 25.4 / 10000.0 / zoom;
    const int bw = copy.Bitmap.width(), bh = copy.Bitmap.height();
    // The -1 here and the +2 in the width take one extra bitmap pixel on each side of the visible
    // span.
    int x0 = int(std::lround((double(scrollX) - dx) * e)) - 1;
    int y0 = int(std::lround((double(scrollY) - dy) * e)) - 1;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // The source stays within the bitmap.
    const int w0 = std::max(0, std::min<int>(int(std::lround(width * e)) + 2, bw - x0));
    const int h0 = std::max(0, std::min<int>(int(std::lround(height * e)) + 2, bh - y0));
    TScanPlacement p;
    p.Source = QRect(x0, y0, w0, h0);
    p.Dest = QRect(int(std::lround(x0 / e - double(scrollX) + dx)), int(std::lround(y0 / e - double(scrollY) + dy)),
                   int(std::lround(w0 / e)), int(std::lround(h0 / e)));
    return p;
}

void ColorMonochrome(QImage& image, TColor ink, TColor paper)
{
    QList<QRgb> table = image.colorTable();
    // Only the colour table changes, so this acts on indexed pictures: each entry darker than grey
    // 128 becomes ink and the rest become paper.
    for (QRgb& entry : table)
        entry = qGray(entry) < 128 ? QtRgb(ink) : QtRgb(paper);
    image.setColorTable(table);
}

void DrawScannedCopy(GdiCanvas& canvas, std::int64_t scrollX, std::int64_t scrollY, int width, int height)
{
    const int side = ShownScanSide(ActiveLayer);
    if (side < 0)
        return;
    const TScannedCopy& copy = ScannedCopy[std::size_t(side)];
    const TScanPlacement place = PlaceScannedCopy(copy, scrollX, scrollY, width, height, Zoom);
    if (place.Source.isEmpty() || place.Dest.isEmpty())
        return;
    QImage part = copy.Bitmap.copy(place.Source);
    if (copy.Monochrome()) {
        // Black pixels in the side's colour, white ones in the background.
        ColorMonochrome(part, copy.Color, CurrentColorScheme[SlotBackground]);
    }
    // With Antialias set, the part goes straight onto FrameBitmap through QPainter, and the canvas
    // mapping is left alone.
    if (Antialias) {
        QPainter p(&FrameBitmap);
        p.drawImage(place.Dest, part);
        return;
    }
    // The copy is made in pixel units, and the board mapping is set again afterwards for the
    // painters that follow.
    canvas.setMapMode(MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    canvas.copyRect(place.Dest, part, part.rect());
    SetBoardMapping(canvas);
}
