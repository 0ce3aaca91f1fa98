/*
 * Encodes QImage pictures into BMP, GIF and JPEG bytes in memory and hands finished files to
 * writeFileAtomically through writeBytes. The resolution functions instead reopen a file already
 * written and overwrite a few header bytes in place. Each image is first converted to a fixed
 * pixel format, RGB32 or RGB888 for JPEG, so its rows can be read as plain arrays. GIF output goes
 * through buildPalette and the gifWrite sink. JPEG goes through libjpeg's memory destination, with
 * jpegFail turning library errors into a longjmp back to EncodeJpeg.
 */
#include "platform/imagecodecs.h"

#include <QByteArray>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "platform/binstream.h"

namespace {

// Alpha is ignored; only the three colour bytes must be 0xFF.
bool isWhite(QRgb p) { return (p & 0x00FFFFFFu) == 0x00FFFFFFu; }

std::string writeBytes(const std::string& path, const void* data, std::size_t size)
{
    if (!writeFileAtomically(path, data, size))
        return "The file " + path + " could not be written.";
    return {};
}

// ---------------------------------------------------------------- GIF

struct GifSink {
    std::vector<std::uint8_t> bytes;
};

// giflib's output callback: collects the encoded bytes so the file is written once, whole.
int gifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    auto* sink = static_cast<GifSink*>(gif->UserData);
    sink->bytes.insert(sink->bytes.end(), data, data + length);
    return length;
}

// Palette indices of the image: exact when it has at most 256 colours,
// otherwise giflib's reduction.
bool buildPalette(const QImage& rgb, std::vector<GifByteType>& indices, std::vector<GifColorType>& palette)
{
    const int w = rgb.width(), h = rgb.height();
    // One index byte per pixel, row after row without padding, as EGifPutLine reads them.
    indices.assign(std::size_t(w) * std::size_t(h), 0);
    std::unordered_map<QRgb, GifByteType> seen;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x] & 0x00FFFFFFu;
            auto it = seen.find(p);
            if (it == seen.end()) {
                // A 257th distinct colour ends the exact pass; the indices set so far are
                // overwritten by the quantizer.
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                it = seen.emplace(p, GifByteType(seen.size())).first;
                palette.push_back(GifColorType{GifByteType(qRed(p)), GifByteType(qGreen(p)), GifByteType(qBlue(p))});
            }
            indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = it->second;
        }
    }
    if (exact)
        return true;
    const std::size_t n = indices.size();
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            r[i] = GifByteType(qRed(row[x]));
            g[i] = GifByteType(qGreen(row[x]));
            b[i] = GifByteType(qBlue(row[x]));
        }
    }
    // size goes in as the wanted palette size and comes back as the number of entries the
    // quantizer used.
    int size = 256;
    palette.assign(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &size, r.data(), g.data(), b.data(), indices.data(),
                          palette.data()) == GIF_ERROR)
        return false;
    palette.resize(std::size_t(std::max(size, 1)));
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    // mgr must stay the first member: libjpeg only knows info->err, and jpegFail casts that
    // pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr info)
{
    // libjpeg expects error_exit never to return, so the message is formatted into err and control
    // jumps back to the setjmp in EncodeJpeg.
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// The file's first bytes, or "" with the reason.
std::string openForPatch(const std::string& path, std::fstream& file)
{
    // Opens for reading and writing without truncating, so a header can be patched in place;
    // returns "" on success and a message otherwise.
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return "The file " + path + " could not be opened.";
    return {};
}

}  // namespace

// Example: 300 dpi gives 30000 / 2.54 = 11811.02, stored as 11811.
std::int64_t PixelsPerMetre(int dpi) { return std::int64_t(std::nearbyint(dpi * 100.0 / 2.54)); }

std::string WriteBmpFile(const std::string& path, const QImage& image, bool monochrome)
{
    if (image.isNull())
        return "There is no image to write.";
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t w = std::uint32_t(rgb.width()), h = std::uint32_t(rgb.height());
    const std::uint32_t bits = monochrome ? 1 : 24;
    // Rows are padded to a multiple of 4 bytes. A 10-pixel row takes 32 bytes at 24 bits (240 bits
    // rounded up to 256) and 4 bytes at 1 bit.
    const std::uint64_t stride = ((std::uint64_t(w) * bits + 31) / 32) * 4;
    const std::uint32_t paletteBytes = monochrome ? 8 : 0;
    // A 14-byte file header and a 40-byte info header, then, for 1 bit, two 4-byte palette
    // entries.
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint64_t imageBytes = stride * h;
    // The file size field has 32 bits, so larger images are refused before anything is built.
    if (offset + imageBytes > std::numeric_limits<std::uint32_t>::max())
        return "The image is too large for a bitmap file.";

    BinaryWriter out;
    out.data().reserve(std::size_t(offset + imageBytes));
    out.raw("BM");
    out.u32(std::uint32_t(offset + imageBytes));
    out.u32(0);
    out.u32(offset);
    out.u32(40);
    out.u32(w);
    out.u32(h);  // bottom-up rows
    out.u16(1);
    out.u16(std::uint16_t(bits));
    out.u32(0);  // no compression
    out.u32(std::uint32_t(imageBytes));
    out.u32(0);  // resolution, written afterwards
    out.u32(0);
    // Colours used: 2 for the 1-bit palette, 0 for 24 bits, which has no palette.
    out.u32(monochrome ? 2 : 0);
    out.u32(0);
    if (monochrome) {
        out.u32(0x00000000);  // index 0 black
        out.u32(0x00FFFFFF);  // index 1 white
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    // A positive height means bottom-up rows, so the last image row is written first.
    for (std::uint32_t y = h; y-- > 0;) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(int(y)));
        // Clearing zeroes both the padding and every 1-bit pixel, so only white pixels need
        // setting.
        std::fill(row.begin(), row.end(), 0);
        if (monochrome) {
            for (std::uint32_t x = 0; x < w; ++x)
                if (isWhite(src[x]))
                    row[x / 8] |= std::uint8_t(0x80u >> (x % 8));
        } else {
            for (std::uint32_t x = 0; x < w; ++x) {
                row[3 * x] = std::uint8_t(qBlue(src[x]));
                row[3 * x + 1] = std::uint8_t(qGreen(src[x]));
                row[3 * x + 2] = std::uint8_t(qRed(src[x]));
            }
        }
        out.bytes(row.data(), row.size());
    }
    return writeBytes(path, out.data().data(), out.size());
}

std::string WriteGifFile(const std::string& path, const QImage& image)
{
    if (image.isNull())
        return "There is no image to write.";
    if (image.width() > 65535 || image.height() > 65535)
        return "The image is too large for a GIF file.";
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<GifByteType> indices;
    std::vector<GifColorType> palette;
    if (!buildPalette(rgb, indices, palette))
        return "The colours of the image could not be reduced for a GIF file.";
    // giflib wants a power of two entries.
    int entries = 2;
    // Example: 5 colours give 8 entries; a single colour still gets 2.
    while (entries < int(palette.size()))
        entries *= 2;
    palette.resize(std::size_t(entries), GifColorType{0, 0, 0});

    GifSink sink;
    int error = 0;
    GifFileType* gif = EGifOpen(&sink, gifWrite, &error);
    if (!gif)
        return std::string("GIF writer: ") + GifErrorString(error);
    ColorMapObject* map = GifMakeMapObject(entries, palette.data());
    // Eight bits of colour resolution, background index 0 and the palette as the global map. The
    // image covers the whole screen, is not interlaced and has no local map.
    bool ok = map && EGifPutScreenDesc(gif, rgb.width(), rgb.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < rgb.height(); ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * std::size_t(rgb.width()), rgb.width()) == GIF_OK;
    // Read before EGifCloseFile, which frees gif.
    const int lastError = gif->Error;
    if (map)
        GifFreeMapObject(map);
    int closeError = 0;
    // A close failure is reported only when every step before it succeeded; otherwise the earlier
    // step's error is shown.
    if (EGifCloseFile(gif, &closeError) == GIF_ERROR && ok) {
        ok = false;
        error = closeError;
    } else if (!ok) {
        error = lastError;
    }
    if (!ok)
        return std::string("GIF writer: ") + GifErrorString(error);
    return writeBytes(path, sink.bytes.data(), sink.bytes.size());
}

QByteArray EncodeJpeg(const QImage& image, int quality, std::string& error)
{
    error.clear();
    if (image.isNull()) {
        error = "There is no image to write.";
        return {};
    }
    // RGB888 rows hold 3 bytes a pixel in R, G, B order, matching input_components 3 with JCS_RGB.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // setjmp returns nonzero when jpegFail jumps back from a later libjpeg call. The buffer was
    // allocated by jpeg_mem_dest with malloc, hence free.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = std::string("JPEG encoder: ") + err.message;
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray data(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

std::string WriteBmpResolution(const std::string& path, int dpi)
{
    const std::int64_t v = PixelsPerMetre(dpi);
    // dpi of 0 or less is refused, as is a pixels-per-metre value beyond the signed 32-bit field.
    if (dpi <= 0 || v > std::numeric_limits<std::int32_t>::max())
        return "The resolution " + std::to_string(dpi) + " dpi does not fit into a bitmap file.";
    std::fstream file;
    if (std::string e = openForPatch(path, file); !e.empty())
        return e;
    char head[54] = {};
    // The 54 bytes are the file and info headers, and the file must start with 'BM'.
    if (!file.read(head, sizeof head) || head[0] != 'B' || head[1] != 'M')
        return "The file " + path + " is not a bitmap file.";
    char field[4];
    for (int i = 0; i < 4; ++i)
        field[i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    // 38 and 42 are the horizontal and vertical pixels-per-metre fields (the 14-byte file header
    // plus 24 and 28), written little-endian.
    for (std::streamoff at : {38, 42}) {
        file.seekp(at);
        if (!file.write(field, 4))
            return "The resolution could not be written into " + path + ".";
    }
    file.flush();
    return file ? std::string() : "The resolution could not be written into " + path + ".";
}

std::string WriteJpegResolution(const std::string& path, int dpi)
{
    if (dpi < 1 || dpi > 65535)
        return "The resolution " + std::to_string(dpi) + " dpi does not fit into a JPEG file.";
    std::fstream file;
    if (std::string e = openForPatch(path, file); !e.empty())
        return e;
    char head[50] = {};
    file.read(head, sizeof head);
    const std::streamsize got = file.gcount();
    // A file shorter than 50 bytes sets EOF on read; clearing it lets seekp and write still work.
    file.clear();
    static const char kJfif[5] = {'J', 'F', 'I', 'F', '\0'};
    // Looks for "JFIF" followed by its NUL anywhere in the bytes read.
    for (std::streamsize p = 0; p + 5 <= got; ++p) {
        if (std::memcmp(head + p, kJfif, 5) != 0)
            continue;
        const char stamp[5] = {1, char((dpi >> 8) & 0xFF), char(dpi & 0xFF), char((dpi >> 8) & 0xFF),
                               char(dpi & 0xFF)};
        // After the 5-byte identifier come 2 version bytes, then units (1 = dots per inch) and
        // big-endian X and Y densities. For 300 dpi the bytes are 01 01 2C 01 2C.
        file.seekp(p + 7);
        if (!file.write(stamp, 5) || !file.flush())
            return "The resolution could not be written into " + path + ".";
        return {};
    }
    // With no JFIF identifier found, the file stays unchanged and the result is not an error.
    return {};
}
