#pragma once
// Picture of one copper layer's automatic ground plane for the
// connected-copper search: the board at most 5000 pixels on its longer side,
// one bit per pixel, white (1) where copper conducts: the plane minus the
// elements' clearances, plus the elements and their thermal spokes.
//
// The picture is drawn with the board painters in monochrome mode and then
// packed into bits; two elements are joined when a fill from the first
// one's reference point over the white area reaches the second one's.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/connectedcopper.h"
#include "model/types.h"

class QImage;

class ConnectivityBitmap : public TConnectivityBitmap {
public:
    ConnectivityBitmap(int width, int height, std::int32_t boardWidth, std::int32_t boardHeight);
    ~ConnectivityBitmap() override;
    ConnectivityBitmap(const ConnectivityBitmap&) = delete;
    ConnectivityBitmap& operator=(const ConnectivityBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixel of a board point (board y runs from 0 down to -BoardHeight).
    TPoint PixelOf(TPoint board) const;
    bool IsWhite(int x, int y) const;
    void SetPixel(int x, int y, bool white);
    // Fills the white area around (x, y) black; the number of pixels filled.
    std::int64_t FloodFill(int x, int y);
    // Copies a drawn picture: pixels brighter than mid-grey are white.
    void TakeImage(const QImage& image);

    bool FillFrom(const TObjekt& a) override;
    bool IsFilled(const TObjekt& b) const override;

private:
    int width_ = 0;
    int height_ = 0;
    int words_ = 0;  // 64-bit words per row
    std::int32_t boardWidth_ = 0;
    std::int32_t boardHeight_ = 0;
    std::vector<std::uint64_t> bits_;
};

// Size of the picture for a board: the longer side 5000 pixels.
TPoint ConnectivityBitmapSize(std::int32_t boardWidth, std::int32_t boardHeight);

// The picture of a copper layer of the current board (BoardWidth,
// BoardHeight, ObjectList). The caller owns it.
std::unique_ptr<ConnectivityBitmap> BuildConnectivityBitmap(std::uint8_t layer);

// Whether B lies in the conductive region of A; the region stays filled.
bool BitmapConnected(ConnectivityBitmap& bitmap, const TObjekt& a, const TObjekt& b);

// Hands BuildConnectivityBitmap to the connected-copper search.
void InstallConnectivityBitmaps();
