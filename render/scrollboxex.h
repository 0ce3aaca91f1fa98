#pragma once
// The scroll box of the board view. Its viewport shows the view's screen
// surface; the paint box (PaintBox1) is a see-through child over the part
// of the viewport the board covers and turns Qt's mouse events into calls
// of the board's mouse handlers with button, shift state and paint-box
// pixel. With WillsteZoom set, scroll-bar commands that arrive while the
// left mouse button is up become zoom events: a vertical one at once, a
// horizontal one with the end-of-scroll command that follows it.

#include <QAbstractScrollArea>

#include <functional>
#include <optional>

#include "render/boardview.h"

class TScrollBoxEx : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TScrollBoxEx(TBoardView* view, QWidget* parent = nullptr);

    bool SmoothScrolling = true;
    bool WillsteZoom = false;
    std::function<void(int code, bool horizontal)> OnScroll;
    std::function<void()> OnZoomUp;
    std::function<void()> OnZoomDown;
    std::function<void()> OnResize;
    std::function<void(int charCode, bool& wanted)> OnWantSpecialKey;
    std::function<void(int key, TShiftState shift)> OnKeyDown;
    std::function<void(int key, TShiftState shift)> OnKeyUp;

    // The board's mouse handlers, positions in paint-box pixels.
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
    // Wheel over the view, position in client pixels; returns whether it
    // was taken.
    std::function<bool(bool up, TPoint client)> OnMouseWheel;

    // A command of one scroll bar; returns whether the bar may scroll.
    bool ScrollMessage(bool horizontal, int code, bool leftButtonDown);
    int ArmedZoom() const { return armedZoom_; }

    TBoardView* View() const { return view_; }
    QWidget* PaintBox() const { return paintBox_; }
    QWidget* OuterArea() const { return outerArea_; }
    // Scroll bars and paint box follow the view's numbers.
    void SyncWithView();

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void barAction(bool horizontal, int action);
    void barMoved(bool horizontal, int value);
    void mouseEvent(QEvent* event);
    void updateClientSize();
    QPoint confine(QPoint client) const;

    TBoardView* view_;
    QWidget* paintBox_ = nullptr;
    QWidget* outerArea_ = nullptr;
    int armedZoom_ = 0;
    int pendingCode_[2] = {ScrollThumbTrack, ScrollThumbTrack};
    bool syncing_ = false;
    std::optional<QRect> confined_;
};

// The board view's button for a Qt mouse button (any other counts as the left).
TMouseButton ButtonOf(Qt::MouseButton b);

// Shift state of Qt modifiers and buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
