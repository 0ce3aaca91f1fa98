/*
 * Draws the pad-form pictures and the add and remove pictures on first request and keeps each in a
 * function-local static array, so every index is painted at most once per run. drawForm turns a
 * picture index into a form number and a plating flag and takes the copper outline from formPath.
 * drawContainer paints a plus or a minus.
 */
#include "ui/padform_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace {

constexpr int kSize = 20;

// The copper outline of a form about the picture centre.
QPainterPath formPath(int form)
{
    const QPointF c(kSize / 2.0, kSize / 2.0);
    const double r = 5.5;
    // Forms 4..6 get twice the base half-width and forms 7..9 twice the base half-height; forms
    // 1..3 stay square boxes of 2r by 2r.
    const bool horizontal = form >= 4 && form <= 6;
    const bool vertical = form >= 7 && form <= 9;
    const double hx = horizontal ? 2 * r : r;  // half extents
    const double hy = vertical ? 2 * r : r;
    // For example, form 8 gives (8-4)%3+1 = 2, which is a tall octagon.
    const int kind = form <= 3 ? form : (form - 4) % 3 + 1;  // 1 round, 2 octagon, 3 square
    QPainterPath path;
    const QRectF box(c.x() - hx, c.y() - hy, 2 * hx, 2 * hy);
    if (kind == 1) {
        // The corner radius r is half the short side, so a base form becomes a circle and a long
        // form a stadium.
        path.addRoundedRect(box, r, r);
    } else if (kind == 3) {
        path.addRect(box);
    } else {
        const double k = r * 0.42;  // corner cut
        QPolygonF p;
        p << QPointF(box.left() + k, box.top()) << QPointF(box.right() - k, box.top())
          << QPointF(box.right(), box.top() + k) << QPointF(box.right(), box.bottom() - k)
          << QPointF(box.right() - k, box.bottom()) << QPointF(box.left() + k, box.bottom())
          << QPointF(box.left(), box.bottom() - k) << QPointF(box.left(), box.top() + k);
        // Repeating the first corner closes the eight-corner outline.
        p << p.first();
        path.addPolygon(p);
    }
    return path;
}

QPixmap drawForm(int index)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (index == 18) {
        // Mixed forms: a round and a square pad overlapping, crossed out.
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(200, 150, 60));
        p.drawRect(QRectF(2.5, 2.5, 9, 9));
        p.drawEllipse(QRectF(8.5, 8.5, 9, 9));
        p.setPen(QPen(QColor(200, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
        return pm;
    }
    // For example, index 11 is plated with form 11%9+1 = 3, a plated square.
    const bool plated = index >= 9;
    const int form = index % 9 + 1;
    const QColor copper = plated ? QColor(214, 160, 40) : QColor(190, 120, 60);
    p.setPen(QPen(copper.darker(170), 1));
    p.setBrush(copper);
    p.drawPath(formPath(form));
    const QPointF c(kSize / 2.0, kSize / 2.0);
    if (plated) {
        // A plated hole: a bright sleeve round the drill.
        p.setPen(QPen(QColor(250, 230, 140), 1.5));
        p.setBrush(Qt::white);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
    }
    // The white drill hole of radius 2.5 lies over the copper in both cases; only plated pictures
    // give it the bright sleeve pen.
    p.drawEllipse(c, 2.5, 2.5);
    return pm;
}

QPixmap drawContainer(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Index 0 is a green plus, with its vertical stroke added below; index 1 is a red minus.
    const QColor colour = index == 0 ? QColor(0, 140, 0) : QColor(200, 0, 0);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
    if (index == 0)
        p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    return pm;
}

}  // namespace

QPixmap PadFormImage(int index)
{
    static std::array<QPixmap, PadFormImageCount> cache;
    // An index out of range returns a null pixmap and never touches the cache.
    if (index < 0 || index >= PadFormImageCount)
        return {};
    // A null slot means the picture is not drawn yet.
    if (cache[size_t(index)].isNull())
        cache[size_t(index)] = drawForm(index);
    return cache[size_t(index)];
}

QPixmap ContainerImage(int index)
{
    static std::array<QPixmap, 2> cache;
    if (index < 0 || index > 1)
        return {};
    if (cache[size_t(index)].isNull())
        cache[size_t(index)] = drawContainer(index);
    return cache[size_t(index)];
}
