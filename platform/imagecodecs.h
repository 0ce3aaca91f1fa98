#pragma once
// Image files the program writes itself: Windows bitmaps (1 or 24 bits per
// pixel), GIF through giflib and JPEG through libjpeg, and the resolution
// stamps of BMP and JPEG files (pixels per metre in the bitmap header, dots
// per inch in the JFIF header), which are patched into a file already
// written.
//
// Every writer returns "" on success or a message saying what failed; a
// failed write leaves no partial file behind.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

// Pixels per metre of a resolution in dots per inch: round(dpi x 100 / 2.54).
std::int64_t PixelsPerMetre(int dpi);

// A BMP file of the image: 1 bit per pixel (white where the pixel is white,
// black elsewhere) or 24 bits; the resolution fields stay 0.
std::string WriteBmpFile(const std::string& path, const QImage& image, bool monochrome);

// A GIF file of the image; up to 256 colours are kept exactly, more are
// reduced to a 256-colour palette.
std::string WriteGifFile(const std::string& path, const QImage& image);

// The JPEG data of the image at a quality (1..100), "" in error when the
// encoder reported a failure.
QByteArray EncodeJpeg(const QImage& image, int quality, std::string& error);

// The resolution written into a BMP file's header (both pixels-per-metre
// fields, 32 bits each). A resolution the field cannot hold is refused.
std::string WriteBmpResolution(const std::string& path, int dpi);

// The resolution written into a JPEG file's JFIF header (units dots per
// inch, 16-bit densities); a file without a JFIF header is left as it is.
// A resolution outside 1..65535 is refused.
std::string WriteJpegResolution(const std::string& path, int dpi);
