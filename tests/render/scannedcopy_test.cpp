// Scanned copies: the resolution a file carries, loading and its refusals,
// where the copy lands on the view, and the colours of a 1-bit copy.

#include "render/scannedcopy.h"

#include "model/common.h"
#include "platform/canvas.h"
#include "platform/imagecodecs.h"
#include "render/myagg.h"
#include "tests/support/qt_app.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

namespace {

QByteArray BmpHead(std::int32_t perMetre)
{
    QByteArray b(54, '\0');
    for (int i = 0; i < 4; ++i)
        b[38 + i] = char((std::uint32_t(perMetre) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray JfifHead(int units, int density)
{
    QByteArray b("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01", 13);
    b.append(char(units));
    b.append(char(density >> 8)).append(char(density & 0xFF));
    b.append(char(density >> 8)).append(char(density & 0xFF));
    b.append(QByteArray(20, '\0'));
    return b;
}

TEST(ScannedCopyResolution, FromBmpAndJfifHeaders)
{
    EXPECT_EQ(BmpResolution(BmpHead(23622)), 600);
    EXPECT_EQ(BmpResolution(BmpHead(0)), 0);
    EXPECT_EQ(BmpResolution(BmpHead(23622).left(40)), 0);
    struct Case {
        int units, density, dpi;
    } cases[] = {{1, 72, 72}, {0, 1, 0}, {2, 118, 300}};
    for (const Case& c : cases)
        EXPECT_EQ(JpegResolution(JfifHead(c.units, c.density)), c.dpi) << c.units;
    EXPECT_EQ(JpegResolution(QByteArray(60, 'x')), 0);
}

class ScannedCopyFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(dir_.isValid());
        LanguageState = 1;
    }
    std::string Path(const char* name) { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }
    // A 1-bit BMP, black left half and white right half, stamped with a resolution.
    std::string WriteMonoBmp(const char* name, int dpi)
    {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        const std::string p = Path(name);
        EXPECT_EQ(WriteBmpFile(p, image, true), "");
        if (dpi)
            EXPECT_EQ(WriteBmpResolution(p, dpi), "");
        return p;
    }
    QTemporaryDir dir_;
};

TEST_F(ScannedCopyFiles, LoadsWithResolutionAndRefusesWhatItMustNotRead)
{
    const TScanLoadResult bmp = LoadScannedCopyFile(WriteMonoBmp("a.bmp", 600), "");
    ASSERT_EQ(bmp.Error, "");
    EXPECT_EQ(bmp.Dpi, 600);
    EXPECT_EQ(bmp.Bitmap.size(), QSize(8, 4));
    EXPECT_EQ(bmp.Bitmap.depth(), 1);

    // A missing file is found beside the document.
    QDir(dir_.path()).mkdir(QStringLiteral("doc"));
    const std::string beside = Path("doc/b.bmp");
    QFile::copy(QString::fromStdString(Path("a.bmp")), QString::fromStdString(beside));
    const TScanLoadResult found = LoadScannedCopyFile("/nowhere/b.bmp", Path("doc/board.bvl6"));
    EXPECT_EQ(found.Error, "");
    EXPECT_EQ(found.Path, beside);

    const TScanLoadResult missing = LoadScannedCopyFile("/nowhere/c.bmp", Path("doc/board.bvl6"));
    EXPECT_EQ(missing.Error, "Can not find the scanned-copy-bitmap: /nowhere/c.bmp");

    // A device or a pipe is never opened; the message says what it is.
    const std::string fifo = Path("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& special : {std::string("/dev/zero"), fifo})
        EXPECT_EQ(LoadScannedCopyFile(special, "").Error,
                  "Error loading scanned-copy-bitmap: " + special +
                      "\n\nIt is not a regular file but a pipe, a device or a socket.");

    QFile junk(QString::fromStdString(Path("junk.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(JfifHead(1, 72));
    junk.close();
    EXPECT_EQ(LoadScannedCopyFile(Path("junk.jpg"), "").Error, "Error loading scanned-copy-bitmap: " + Path("junk.jpg"));
}

// Pixel (0, 0) lies at (ox*1000, -oy*1000) and one bitmap pixel covers
// 254000 / r length units, at two zooms.
TEST(ScannedCopyPlacement, OriginAndPitch)
{
    TScannedCopy copy;
    copy.Bitmap = QImage(4000, 4000, QImage::Format_RGB32);
    copy.Dpi = 254;  // 1000 length units per bitmap pixel
    copy.OffsetX = 50;
    copy.OffsetY = 20;
    for (double zoom : {0.001, 0.004}) {
        const TScanPlacement p = PlaceScannedCopy(copy, 0, 0, 800, 600, zoom);
        ASSERT_FALSE(p.Source.isEmpty());
        // The board point of a destination pixel: view pixels / zoom.
        const double e = double(p.Source.width()) / p.Dest.width();
        EXPECT_NEAR(p.Dest.x() / zoom - p.Source.x() / e / zoom, 50000, 1.0 / zoom) << zoom;
        EXPECT_NEAR(p.Dest.y() / zoom - p.Source.y() / e / zoom, 20000, 1.0 / zoom) << zoom;
        EXPECT_NEAR(p.Dest.width() / zoom / p.Source.width(), 1000, 2.0 / zoom / p.Source.width() + 1) << zoom;
    }
    // Scrolled into the bitmap, the source starts inside it.
    const TScanPlacement scrolled = PlaceScannedCopy(copy, 2000, 1000, 800, 600, 0.001);
    EXPECT_EQ(scrolled.Source.x(), int(std::lround((2000 - 50) * 1.0)) - 1);
}

TEST_F(ScannedCopyFiles, MonochromeBlackTakesTheSideColourAndWhiteTheBackground)
{
    const TScanLoadResult bmp = LoadScannedCopyFile(WriteMonoBmp("m.bmp", 0), "");
    ASSERT_EQ(bmp.Error, "");
    EXPECT_EQ(bmp.Dpi, 0);
    ScannedCopy[0] = TScannedCopy{};
    ScannedCopy[0].Bitmap = bmp.Bitmap;
    ScannedCopy[0].FileName = "m.bmp";
    ScannedCopy[0].Dpi = 254;
    ScannedCopy[0].Shown = true;
    ScannedCopy[0].Color = 0x00FF00;
    CurrentColorScheme[SlotBackground] = 0x402010;
    ActiveLayer = 1;
    Antialias = 0;
    RealView = 0;
    Zoom = 0.01;  // a bitmap pixel 10 view pixels wide
    QImage target(100, 60, QImage::Format_RGB32);
    target.fill(Qt::gray);
    GdiCanvas canvas(&target);
    DrawScannedCopy(canvas, 0, 0, 100, 60);
    EXPECT_EQ(target.pixel(15, 15), qRgb(0, 0xFF, 0));
    EXPECT_EQ(target.pixel(65, 15), qRgb(0x10, 0x20, 0x40));
    // Not on the inner layers, nor in the photo view.
    for (auto [layer, photo] : {std::pair{5, 0}, std::pair{1, 1}}) {
        ActiveLayer = std::uint8_t(layer);
        RealView = std::uint8_t(photo);
        EXPECT_EQ(ShownScanSide(ActiveLayer), -1) << layer;
    }
    RealView = 0;
    ScannedCopy[0] = TScannedCopy{};
}

}  // namespace
