// The image writers and the resolution stamps: the bytes of the BMP header,
// what an independent reader (ImageMagick's identify, where installed) sees
// in each format, and the refusal of a resolution a field cannot hold.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagecodecs.h"
#include "tests/support/identify.h"
#include "tests/support/qt_app.h"

namespace {

// Each test gets its own temporary folder, removed afterwards; File builds a path inside it.
class ImageCodecsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
    std::string File(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
    QTemporaryDir dir_;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<unsigned char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads an unsigned little-endian 32-bit value at a byte offset; callers check the length first,
// as in the size assertion below.
std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// A picture with a red block, a black line and white elsewhere.
QImage Picture(int w, int h)
{
    // The red block spans w / 2 by h / 2 from (2,2), and the black row at h - 3 is drawn after it.
    // For 13 by 7 the black row is y = 4 and overwrites the block's last row.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(2, 2, w / 2, h / 2, QColor(255, 0, 0));
    p.fillRect(0, h - 3, w, 1, Qt::black);
    return img;
}

// Width and height sit at 18 and 22, the bit count at 28 and the horizontal resolution at 38,
// which is zero until stamped. Rows are padded to four bytes: 13 * 3 = 39 bytes become 40, and 13
// bits become 4 bytes. So the size is the pixel-data offset at 10 plus seven rows.
TEST_F(ImageCodecsTest, BmpHeaderAndRowsForBothDepths)
{
    // 13 pixels wide: rows need padding in both depths.
    const QImage img = Picture(13, 7);
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "1 bit" : "24 bits");
        const std::string path = File(mono ? "mono.bmp" : "colour.bmp");
        ASSERT_EQ(WriteBmpFile(path, img, mono), "");
        const auto b = Bytes(path);
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 2), b.size());
        EXPECT_EQ(Le32(b, 18), 13u);
        EXPECT_EQ(Le32(b, 22), 7u);
        EXPECT_EQ(b[28], mono ? 1 : 24);
        EXPECT_EQ(Le32(b, 38), 0u);
        const std::uint32_t stride = mono ? 4 : 40;
        EXPECT_EQ(b.size(), Le32(b, 10) + stride * 7);
        // Qt reads back the same picture (black, white, red; mono loses red).
        QImage back(QString::fromStdString(path));
        ASSERT_FALSE(back.isNull());
        back = back.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back.pixel(0, 0), qRgb(255, 255, 255));
        // Pixel (5,4) lies on the black row, and (3,3) lies in the red block, which a one-bit file
        // stores as black.
        EXPECT_EQ(back.pixel(5, 6 - 2), qRgb(0, 0, 0));
        EXPECT_EQ(back.pixel(3, 3), mono ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
    }
}

TEST_F(ImageCodecsTest, ResolutionStampsAsIdentifySeesThem)
{
    // Without identify the test is skipped rather than failed.
    if (!HaveIdentify())
        GTEST_SKIP() << "ImageMagick identify is not installed";
    const QImage img = Picture(40, 30);
    const std::string bmp = File("a.bmp"), mono = File("m.bmp"), jpg = File("a.jpg"), gif = File("a.gif");
    ASSERT_EQ(WriteBmpFile(bmp, img, false), "");
    ASSERT_EQ(WriteBmpResolution(bmp, 600), "");
    ASSERT_EQ(WriteBmpFile(mono, img, true), "");
    ASSERT_EQ(WriteBmpResolution(mono, 300), "");
    std::string error;
    // EncodeJpeg reports failure through error, which stays empty on success.
    const QByteArray data = EncodeJpeg(img, 100, error);
    ASSERT_EQ(error, "");
    {
        std::ofstream(jpg, std::ios::binary).write(data.constData(), data.size());
    }
    ASSERT_EQ(WriteJpegResolution(jpg, 1200), "");
    ASSERT_EQ(WriteGifFile(gif, img), "");

    // identify reads the bitmap header as BMP3 and its pixels per centimetre
    // back as whole dots per inch.
    EXPECT_EQ(Identify(bmp, "%m %w %h %z %[fx:round(resolution.x)]"), "BMP3 40 30 8 600");
    EXPECT_EQ(Identify(mono, "%m %w %h %[type] %[fx:round(resolution.x)]"), "BMP3 40 30 Bilevel 300");
    EXPECT_EQ(Identify(jpg, "%m %w %h %z %x %y"), "JPEG 40 30 8 1200 1200");
    // The picture holds exactly white, red and black, hence three colours in the GIF.
    EXPECT_EQ(Identify(gif, "%m %w %h %k"), "GIF 40 30 3");
}

TEST_F(ImageCodecsTest, GifKeepsFewColoursExactlyAndReducesMany)
{
    const std::string few = File("few.gif"), many = File("many.gif");
    ASSERT_EQ(WriteGifFile(few, Picture(20, 10)), "");
    QImage back(QString::fromStdString(few));
    ASSERT_FALSE(back.isNull());
    // The alpha byte is masked off so only the colour written to the file is compared.
    EXPECT_EQ(back.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(back.pixel(19, 0) & 0xFFFFFF, 0xFFFFFFu);

    // Every pixel gets its own colour, 4096 in all, more than a GIF palette holds, so the writer
    // must reduce them.
    QImage gradient(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    ASSERT_EQ(WriteGifFile(many, gradient), "");
    QImage reduced(QString::fromStdString(many));
    ASSERT_FALSE(reduced.isNull());
    EXPECT_EQ(reduced.size(), QSize(64, 64));
    EXPECT_LE(reduced.colorCount(), 256);
}

// The stamp must hold the value the user chose or refuse it; a value cut to
// its low bits would give the file a wrong size on paper.
TEST_F(ImageCodecsTest, ResolutionStampsWriteWholeValuesOrRefuse)
{
    struct Case {
        const char* format;
        int dpi;
        bool refused;
    };
    // A bitmap refuses a resolution of zero or below. JFIF stores density in 16 bits, so 65535 is
    // the largest value a JPEG accepts.
    const Case cases[] = {
        {"bmp", 600, false}, {"bmp", 2000, false}, {"bmp", 0, true},       {"bmp", -300, true},
        {"jpg", 600, false}, {"jpg", 65535, false}, {"jpg", 65536, true}, {"jpg", 0, true},
    };
    const QImage img = Picture(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.dpi));
        const std::string path = File((std::string("r.") + c.format).c_str());
        const bool bmp = std::string(c.format) == "bmp";
        if (bmp) {
            ASSERT_EQ(WriteBmpFile(path, img, false), "");
        } else {
            std::string error;
            const QByteArray data = EncodeJpeg(img, 90, error);
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.constData(), data.size());
        }
        const auto before = Bytes(path);
        const std::string message = bmp ? WriteBmpResolution(path, c.dpi) : WriteJpegResolution(path, c.dpi);
        const auto after = Bytes(path);
        if (c.refused) {
            EXPECT_NE(message, "");
            EXPECT_NE(message.find("dpi"), std::string::npos) << message;
            // A refused stamp must leave the file byte for byte unchanged and name dpi in its
            // message.
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(message, "");
        if (bmp) {
            const auto ppm = std::uint32_t(PixelsPerMetre(c.dpi));
            EXPECT_EQ(Le32(after, 38), ppm);
            EXPECT_EQ(Le32(after, 42), ppm);
        } else {
            // JFIF at offset 6: units at 6 + 7, then X and Y density big-endian.
            ASSERT_EQ(std::string(after.begin() + 6, after.begin() + 10), "JFIF");
            // A units byte of 1 means the densities are dots per inch.
            EXPECT_EQ(after[13], 1);
            EXPECT_EQ(after[14] << 8 | after[15], c.dpi);
            EXPECT_EQ(after[16] << 8 | after[17], c.dpi);
        }
    }
    // 600 / 0.0254 is about 23622.05 and 2000 / 0.0254 is about 78740.16, giving 23622 and 78740.
    EXPECT_EQ(PixelsPerMetre(600), 23622);
    EXPECT_EQ(PixelsPerMetre(2000), 78740);
}

TEST_F(ImageCodecsTest, JpegStampLeavesAFileWithoutJfifAlone)
{
    const std::string path = File("plain.bin");
    std::ofstream(path, std::ios::binary) << std::string(80, 'x');
    // A file without a JFIF header is reported as success and left untouched, whereas the bitmap
    // stamp fails on a missing file or on one that is not a bitmap.
    EXPECT_EQ(WriteJpegResolution(path, 300), "");
    EXPECT_EQ(Bytes(path), std::vector<unsigned char>(80, 'x'));
    EXPECT_NE(WriteBmpResolution(File("missing.bmp"), 300), "");
    EXPECT_NE(WriteBmpResolution(path, 300), "");  // not a bitmap
}

}  // namespace
