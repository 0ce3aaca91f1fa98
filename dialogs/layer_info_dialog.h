#pragma once
// The layer information window: for the four ways of fitting a component
// (through-hole from the top or the bottom, SMD on the top or the bottom) a
// side view naming the layers in use and a view from above in the colours of
// the current scheme, the name mirrored for the bottom side; below them the
// stack of the six copper and silkscreen layers. The colours are read once,
// when the window is made.

#include <QColor>
#include <QDialog>
#include <QImage>

class QLabel;

// A filled or outlined figure of the window (ring, frame, pad or legend bar).
class TLayerShape : public QWidget {
public:
    enum class Form { Circle, Rectangle };
    TLayerShape(QWidget* parent, const char* name, Form form, QRect geometry, int penWidth);
    Form form;
    int penWidth;
    QColor pen = Qt::black;
    QColor brush;  // invalid: not filled

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TLayerInfo : public QDialog {
public:
    explicit TLayerInfo(QWidget* owner);
    ~TLayerInfo() override;

    void FormCreate();
    void SetCaptions();
    // Paints one name box (PaintBox1 .. PaintBox4; Tag 0 .. 3).
    void PaintBox1Paint(QWidget* sender);
    // The title-bar help button: help topic 8.
    void ContextHelp();

    // The name sample "R1" (21 x 15 pixels, black on white).
    static QImage NameSample();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildRows();
    void BuildLegend();
};
