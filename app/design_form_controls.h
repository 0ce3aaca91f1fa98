#pragma once
// Pieces shared by the special-forms and step-and-repeat dialogs: the
// preview box, a plain area in the board's background colour whose picture
// the main window draws when the box paints (OnPaint receives the picture to
// draw into), and their named inputs with a first value.

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>

#include "app/color_schemes.h"
#include "cam/dialog_captions.h"
#include "model/common.h"
#include "ui/ziz_spinedit.h"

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

inline REzuDuroVave* FormSpin(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                              double value, bool unit)
{
    REzuDuroVave* spin = NamedSpin(parent, name, min, max, step, decimals, unit);
    spin->SetValue(static_cast<float>(value));
    spin->setMinimumWidth(unit ? 110 : 80);
    return spin;
}
