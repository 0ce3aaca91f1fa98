#pragma once
// The crosshair of the board view and its measuring overlay, and the small
// screen sprite of the name hint.
//
// Neither draws into the board picture. The crosshair draws over the view's
// screen surface after making sure a snapshot of the view exists
// (ScreenSnapshot) and erases itself by copying the snapshot back over the
// pixels it touched, so erasing restores the surface byte for byte. The
// sprite saves the pixels under its picture and puts them back when it
// moves or hides.

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/types.h"

class TBoardView;

class TCrosshair {
public:
    TCrosshair() { CrosshairInit(); }

    std::int32_t BoxLeft = 0;   // coordinate box, frame pixels (computed)
    std::int32_t BoxTop = 0;
    std::int32_t BoxWidth = 0;
    std::int32_t LineHeight = 12;
    TFloatPoint Last;           // board point of the last drawing
    TFloatPoint Start;          // start of the current measurement
    std::uint8_t Shown = 0;
    std::uint8_t Highlight = 0;   // red flanking lines: the cursor is captured
    std::uint8_t Mode = 0;        // 0 plain, 1 distance measurement, 2 origin drag
    std::uint8_t ShowMeasure = 0;
    std::uint8_t ShowStartTick = 0;
    std::uint8_t ArcValues = 0;
    double StartAngle = 0.0;      // degrees, shown with ArcValues
    double StopAngle = 0.0;
    double Diameter = 0.0;        // length units
    // Options.
    std::uint8_t TextBox = 1;
    std::uint8_t Diagonals = 0;
    std::uint8_t BigText = 0;
    std::uint8_t TranslucentBox = 1;
    std::uint8_t DarkBox = 1;

    // Whether a track or zone segment is being drawn (the box then avoids
    // the segment); the editing engine answers it.
    std::function<bool()> SegmentBeingDrawn;
    // The measurement values in the status bar when no box is drawn:
    // labels and values of dX, dY and length (or the arc values).
    std::function<void(const std::array<std::string, 3>& labels, const std::array<std::string, 3>& values)>
        ShowStatusReadout;

    void CrosshairInit();
    // Draws at p, or erases when shown.
    void CrosshairDraw(TBoardView& view, TFloatPoint p);
    void CrosshairMove(TBoardView& view, TFloatPoint p);
    void CrosshairErase(TBoardView& view);
    void CrosshairSetHighlight(TBoardView& view, std::uint8_t h);
    static void EnsureScreenSnapshot(TBoardView& view);
    // Copies the whole snapshot back onto the view; the crosshair is then off.
    void RestoreScreenSnapshot(TBoardView& view);

    // The screen was drawn over as a whole (repaint, a preview restored the
    // snapshot): the crosshair is no longer on it and erases nothing.
    void Forget()
    {
        Shown = 0;
        touched_.clear();
    }
    // The client rectangles the last drawing touched.
    const std::vector<QRect>& TouchedRects() const { return touched_; }
    // The angle the distance measurement shows, degrees 0..90, between the
    // horizontal through start and the line from start to p.
    static double MeasuredAngle(TFloatPoint start, TFloatPoint p);

private:
    void draw(TBoardView& view, TFloatPoint p);
    void erase(TBoardView& view);
    void drawAntialiased(QImage& frame, TFloatPoint p);
    void drawPlain(TBoardView& view, QImage& frame, TFloatPoint p);
    void drawBox(QImage& frame, TFloatPoint p, int x, int y, double angle);
    void touchSegment(double x1, double y1, double x2, double y2, int margin, const QRect& frame);
    void touch(const QRect& r, const QRect& frame);

    std::vector<QRect> touched_;
};

// Labels of the coordinate box.
std::string CrosshairLengthLabel();
std::string CrosshairAngleLabel(std::uint8_t language);

class TMovePanel {
public:
    TMovePanel(int width = 100, int height = 16);

    TPoint SpritePos;           // paint-box pixels
    std::uint8_t SpriteShown = 0;
    QImage SpriteImage;         // the picture
    QImage SavedBackground;     // the screen under it

    // Both resize the two bitmaps.
    void Resize(int width, int height);
    void MovePanelHide(TBoardView& view);
    void MovePanelShowAt(TBoardView& view, TPoint p);

private:
    QPoint savedAt_;            // client pixel where the background was saved
};
