#include "ui/cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <optional>

namespace {

constexpr std::array<const char*, 8> kNames = {
    "", "LUPE", "TEST", "CHANGER", "CONNECT", "AUTOROUTE", "RING", "TRENNEN"};

std::array<std::optional<QCursor>, 8>& table()
{
    static std::array<std::optional<QCursor>, 8> cursors;
    return cursors;
}

// Every cursor is a small black-on-white drawing on a 32 x 32 pixmap: a
// white halo under a black line keeps it visible on any background.
void strokeBoth(QPainter& p, const QPainterPath& path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QPainterPath crossAt(QPointF c, double r)
{
    QPainterPath path;
    path.moveTo(c.x() - r, c.y());
    path.lineTo(c.x() + r, c.y());
    path.moveTo(c.x(), c.y() - r);
    path.lineTo(c.x(), c.y() + r);
    return path;
}

QCursor drawCursor(int index)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    QPoint hot(0, 0);
    switch (index) {
    case crLupe: {  // magnifier, hot spot in the lens centre
        path.addEllipse(QPointF(11, 11), 8, 8);
        path.moveTo(17, 17);
        path.lineTo(27, 27);
        path.moveTo(18, 18);
        path.lineTo(28, 28);
        hot = QPoint(11, 11);
        break;
    }
    case crTest: {  // probe: a cross with a small test tip
        path = crossAt(QPointF(8, 8), 7);
        path.moveTo(12, 12);
        path.lineTo(26, 26);
        path.addRect(24, 24, 5, 5);
        hot = QPoint(8, 8);
        break;
    }
    case crChanger: {  // two arrows turning round: change side
        path = crossAt(QPointF(8, 8), 7);
        path.moveTo(16, 20);
        path.arcTo(QRectF(16, 14, 12, 12), 180, -270);
        path.moveTo(16, 20);
        path.lineTo(14, 17);
        path.moveTo(16, 20);
        path.lineTo(19, 18);
        hot = QPoint(8, 8);
        break;
    }
    case crConnect: {  // cross with a short rubber-band line between two dots
        path = crossAt(QPointF(8, 8), 7);
        path.addEllipse(QPointF(17, 27), 2, 2);
        path.moveTo(19, 25);
        path.lineTo(26, 18);
        path.addEllipse(QPointF(28, 16), 2, 2);
        hot = QPoint(8, 8);
        break;
    }
    case crAutoroute: {  // cross with a routed track bent at 45 degrees
        path = crossAt(QPointF(8, 8), 7);
        path.moveTo(15, 28);
        path.lineTo(21, 28);
        path.lineTo(28, 21);
        path.lineTo(28, 15);
        hot = QPoint(8, 8);
        break;
    }
    case crRing: {  // cross in a circle
        path = crossAt(QPointF(15, 15), 13);
        path.addEllipse(QPointF(15, 15), 7, 7);
        hot = QPoint(15, 15);
        break;
    }
    case crTrennen: {  // scissors: cut a connection
        path = crossAt(QPointF(8, 8), 7);
        path.addEllipse(QPointF(16, 26), 3, 3);
        path.addEllipse(QPointF(26, 26), 3, 3);
        path.moveTo(18, 23);
        path.lineTo(27, 13);
        path.moveTo(24, 23);
        path.lineTo(15, 13);
        hot = QPoint(8, 8);
        break;
    }
    default:
        return QCursor(Qt::ArrowCursor);
    }
    strokeBoth(p, path);
    p.end();
    return QCursor(pixmap, hot.x(), hot.y());
}

}  // namespace

void LoadProgramCursors()
{
    auto& cursors = table();
    for (int i = 1; i <= 7; ++i)
        if (!cursors[i])
            cursors[i] = drawCursor(i);
}

QCursor ScreenCursor(int index)
{
    if (index < 1 || index > 7 || !table()[index])
        return QCursor(Qt::ArrowCursor);
    return *table()[index];
}

const char* ScreenCursorName(int index)
{
    return index >= 1 && index <= 7 ? kNames[index] : "";
}
