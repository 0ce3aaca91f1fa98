#pragma once
// Scanned copies: a bitmap under each board side (side 1 under C1/S1, side
// 2 under C2/S2) to trace an existing board from. Loading reads BMP and
// JPEG files with the resolution they carry; the painter stretches the
// visible part onto the board view.

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <string>

#include "model/types.h"

class GdiCanvas;

struct TScannedCopy {
    QImage Bitmap;          // null when none is loaded
    std::string FileName;   // empty when none is loaded
    int Dpi = 600;
    int OffsetX = 0;        // 0.1 mm
    int OffsetY = 0;        // 0.1 mm
    TColor Color = 0x00FF00;  // black pixels of a 1-bit copy
    bool Shown = false;
    bool Loaded() const { return !FileName.empty() && !Bitmap.isNull(); }
    bool Monochrome() const { return Bitmap.depth() == 1; }
};
// Index 0 is side 1 (top), index 1 side 2 (bottom).
extern std::array<TScannedCopy, 2> ScannedCopy;

// Resolution in dpi from a BMP file's first 54 bytes (pixels per metre at
// offset 38), 0 when too short.
int BmpResolution(const QByteArray& head);
// Resolution in dpi from a JPEG file's first 50 bytes (JFIF density with its
// unit: dots per cm are converted, an aspect ratio only gives 0); 0 without
// a JFIF header.
int JpegResolution(const QByteArray& head);

// Files larger than this, or bitmaps with more pixels, are refused.
inline constexpr std::int64_t kMaxScanFileBytes = 256LL * 1024 * 1024;
inline constexpr std::int64_t kMaxScanPixels = 200LL * 1000 * 1000;

struct TScanLoadResult {
    QImage Bitmap;
    std::string Path;   // the file actually read
    int Dpi = 0;        // as the file gives it, 0..6000
    std::string Error;  // message for the user; empty on success
};
// Loads a BMP (by its extension) or JPEG file. A missing file is looked
// for once more in the folder of the document; only regular files are read.
TScanLoadResult LoadScannedCopyFile(const std::string& path, const std::string& documentFile);

// A 1-bit copy with its black pixels in ink and its white ones in paper.
void ColorMonochrome(QImage& image, TColor ink, TColor paper);

// The side shown for the active layer (0 or 1), -1 for none: inner and
// outline layers, the photo view, a hidden or empty copy.
int ShownScanSide(int activeLayer);

// Source rectangle of the bitmap and its destination in view pixels for
// the scroll position, client size, resolution, offsets and zoom.
struct TScanPlacement {
    QRect Source;
    QRect Dest;
};
TScanPlacement PlaceScannedCopy(const TScannedCopy& copy, std::int64_t scrollX, std::int64_t scrollY, int width,
                                int height, double zoom);

// The copy of the side for the active layer under the board view, on the
// frame (anti-aliased) or the canvas (plain).
void DrawScannedCopy(GdiCanvas& canvas, std::int64_t scrollX, std::int64_t scrollY, int width, int height);
