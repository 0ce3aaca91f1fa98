#pragma once
// Pieces shared by the dialogs with a preview drawn by the main window (the
// footprint wizard, special forms, step-and-repeat): the preview paint box,
// a plain area in the board's background colour whose picture is made anew
// on every paint by the owner's handler (which draws into Image) and then
// shown; and the named length inputs of the design-form dialogs.

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>

#include "platform/canvas.h"
#include "dialogs/color_schemes.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "ui/layout_spin_edit.h"

class TPreviewPaintBox : public QWidget {
public:
    explicit TPreviewPaintBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PB_Vorschau"));
        setMinimumSize(200, 150);
    }

    QImage Image;
    std::function<void()> OnPaint;

    // Makes the picture without showing it (tests, screenshots).
    void Render()
    {
        Image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        Image.fill(QtColor(CurrentColorScheme[SlotBackground]));
        if (OnPaint)
            OnPaint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        Render();
        QPainter p(this);
        p.drawImage(0, 0, Image);
    }
};

inline REzuDuroVave* FormSpin(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                              double value, bool unit)
{
    REzuDuroVave* spin = NamedSpin(parent, name, min, max, step, decimals, unit);
    spin->SetValue(static_cast<float>(value));
    spin->setMinimumWidth(unit ? 110 : 80);
    return spin;
}
