#pragma once
// A small board picture for painter tests, on either drawing path: a plain
// canvas over a QImage with the board mapping, or the anti-aliased frame.
// Zoom 0.001 (one pixel per 1000 units) and draw target 2 (no scroll
// offset), so board point (x, y) lies at pixel (x / 1000, -y / 1000).

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <functional>
#include <vector>

#include "model/common.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "render/myagg.h"

namespace painttest {

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kGrey = 0x202020;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;

class PaintFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 100;

    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetAggState();
        DrawTarget = DrawTargetExport;
        Zoom = 0.001;
    }
    void TearDown() override
    {
        ResetAggState();
        ResetCommonState();
    }

    // Starts a picture on the background colour on the chosen path.
    void Begin(bool antialias, int size = kSize)
    {
        Antialias = antialias ? 1 : 0;
        size_ = size;
        if (antialias) {
            AggTargetSize = [size](std::uint8_t) { return QSize(size, size); };
            AggBeginFrame();
            AggSelectBlender(AggBlenderNormal);
        } else {
            const TColor bg = CurrentColorScheme[0];
            image_ = QImage(size, size, QImage::Format_RGB32);
            image_.fill(qRgb(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)));
            canvas.setDevice(&image_);
            canvas.setMapMode(MapMode::Isotropic);
            canvas.setWindowExt(100000, -100000);
            const int vp = RoundHalfEven(Zoom * 100000);
            canvas.setViewportExt(vp, vp);
            canvas.setWindowOrg(0, 0);
            canvas.setViewportOrg(0, 0);
        }
    }

    // White over the whole picture, as a ground plane would lie under the
    // clearances cut into it.
    void Plate()
    {
        if (Antialias) {
            AggPath p;
            p.move_to(0, 0);
            p.line_to(size_, 0);
            p.line_to(size_, size_);
            p.line_to(0, size_);
            p.close_polygon();
            AggFillPath(p, kWhite);
        } else {
            canvas.brush.color = kWhite;
            canvas.brush.style = BrushStyle::Solid;
            canvas.fillRect(0, 0, RoundHalfEven(size_ / Zoom), -RoundHalfEven(size_ / Zoom));
        }
    }

    const QImage& Picture() const { return Antialias ? FrameBitmap : image_; }
    TColor Px(int x, int y) const { return ToColor(Picture().pixel(x, y)); }
    bool Lit(int x, int y, int threshold = 8) const
    {
        const QRgb p = Picture().pixel(x, y);
        const TColor bg = CurrentColorScheme[0];
        return std::abs(qRed(p) - int(bg & 0xFF)) > threshold ||
               std::abs(qGreen(p) - int((bg >> 8) & 0xFF)) > threshold ||
               std::abs(qBlue(p) - int((bg >> 16) & 0xFF)) > threshold;
    }
    int LitCount() const
    {
        int n = 0;
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x)
                n += Lit(x, y) ? 1 : 0;
        return n;
    }
    // Board point at the centre of pixel (x, y).
    static TFloatPoint At(double x, double y) { return FloatPoint((x + 0.5) / Zoom, -(y + 0.5) / Zoom); }

    // Connected groups of lit pixels (8-neighbourhood); each is a list of pixels.
    std::vector<std::vector<QPoint>> Blobs() const
    {
        std::vector<std::vector<QPoint>> out;
        std::vector<char> seen(std::size_t(size_) * size_, 0);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                if (seen[std::size_t(y) * size_ + x] || !Lit(x, y))
                    continue;
                std::vector<QPoint> blob, stack{QPoint(x, y)};
                seen[std::size_t(y) * size_ + x] = 1;
                while (!stack.empty()) {
                    const QPoint p = stack.back();
                    stack.pop_back();
                    blob.push_back(p);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = p.x() + dx, ny = p.y() + dy;
                            if (nx < 0 || ny < 0 || nx >= size_ || ny >= size_)
                                continue;
                            char& s = seen[std::size_t(ny) * size_ + nx];
                            if (!s && Lit(nx, ny)) {
                                s = 1;
                                stack.push_back(QPoint(nx, ny));
                            }
                        }
                }
                out.push_back(std::move(blob));
            }
        return out;
    }

    GdiCanvas canvas;

private:
    QImage image_;
    int size_ = kSize;
};

}  // namespace painttest
