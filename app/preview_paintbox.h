#pragma once
// The preview box of the special-forms and step-and-repeat dialogs: a plain
// area in the board's background colour whose picture the main window draws
// when the box paints (OnPaint receives the picture to draw into).

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>

#include "app/color_schemes.h"
#include "model/common.h"

class TPreviewPaintBox : public QWidget {
public:
    explicit TPreviewPaintBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        setMinimumSize(220, 180);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void(QImage& picture)> OnPaint;
    // The picture of the last paint, kept for tests and screenshots.
    QImage& Picture() { return picture_; }

    // Draws the picture now, without showing it (tests).
    void Render()
    {
        picture_ = QImage(size(), QImage::Format_RGB32);
        const TColor bk = CurrentColorScheme[SlotBackground];
        picture_.fill(SchemeQColor(bk));
        if (OnPaint)
            OnPaint(picture_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        Render();
        QPainter p(this);
        p.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};
