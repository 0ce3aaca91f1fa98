// The grid menu draws its grid items itself: a coloured stripe per group
// (standard red, metric blue, user green), the value in the display unit
// right-aligned in one column and the other unit in grey behind it, and a
// white triangle at the checked grid. The heads of the metric and user
// groups are bold with their group's stripe.

#include "app/main_window_gridmenu.h"

#include "edit/gridcode.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

// Colours of the 10-pixel stripe at the left of each row: red, blue and green for the standard,
// metric and user groups.
const QColor kStandardStripe(255, 40, 40);
const QColor kMetricStripe(40, 40, 255);
const QColor kUserStripe(10, 140, 10);
// Background of the checked grid row while it is not highlighted.
const QColor kCheckedFill(220, 220, 240);
const QColor kGrey(128, 128, 128);

// Picks the stripe from the menu's object name. M_METRISCH gives blue, USER or R_Entfernen gives
// green, and any other name, or no menu at all, gives red.
QColor stripeOf(const QWidget* menu)
{
    const QString name = menu ? menu->objectName() : QString();
    if (name == QLatin1String("M_METRISCH"))
        return kMetricStripe;
    if (name == QLatin1String("USER") || name == QLatin1String("R_Entfernen"))
        return kUserStripe;
    return kStandardStripe;
}

// A head named USER gets the green stripe; every other head gets blue.
QColor headStripeOf(const QAction* head)
{
    return head->objectName() == QLatin1String("USER") ? kUserStripe : kMetricStripe;
}

}  // namespace

// Data that cannot be read as a whole number gives 0, the same as no data.
int GridMenuTag(const QAction* action)
{
    bool ok = false;
    const int tag = action->data().toInt(&ok);
    return ok ? tag : 0;
}

TGridMenuStyle::TGridMenuStyle(QObject* owner) : QProxyStyle()
{
    // Parenting the style to its owner ties the style's lifetime to the owner as a QObject.
    setParent(owner);
}

// Finds the action under the centre of the row being drawn. It returns null when the widget is not
// a QMenu.
QAction* TGridMenuStyle::actionFor(const QStyleOption* option, const QWidget* widget)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    return menu ? menu->actionAt(option->rect.center()) : nullptr;
}

void TGridMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Only menu items are looked up. Other elements, and rows with no action, go to the base
    // style, so item is never null below.
    QAction* action = element == CE_MenuItem && item ? actionFor(option, widget) : nullptr;
    if (!action || item->menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
    painter->save();
    // Head row: window background, bold text centred and moved down 2 pixels, the group stripe,
    // and a 10x10 right arrow 14 pixels from the right edge when the head opens a submenu.
    if (action->property("gridHead").toBool()) {
        painter->fillRect(r, item->palette.color(QPalette::Window));
        QFont bold = item->font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(item->palette.color(QPalette::WindowText));
        painter->drawText(r.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter, action->text());
        painter->fillRect(QRect(r.left(), r.top(), 10, r.height()), headStripeOf(action));
        if (action->menu()) {
            QStyleOption arrow;
            arrow.rect = QRect(r.right() - 14, r.top() + (r.height() - 10) / 2, 10, 10);
            arrow.palette = item->palette;
            QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
        }
        painter->restore();
        return;
    }
    // Items whose tag does not go above GridCodeTagLimit are left to the base style. The painter
    // is restored first because it was saved above.
    if (GridMenuTag(action) <= GridCodeTagLimit) {
        painter->restore();
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A grid row.
    const bool checked = action->isChecked();
    // The highlight leaves the first 10 pixels alone, so no stripe is painted on a highlighted
    // row.
    if (selected) {
        painter->fillRect(r.adjusted(10, 0, 0, 0), item->palette.color(QPalette::Highlight));
    } else {
        painter->fillRect(r, checked ? kCheckedFill : item->palette.color(QPalette::Window));
        painter->fillRect(QRect(r.left(), r.top(), 10, r.height()), stripeOf(widget));
    }
    const QFontMetrics fm(item->font);
    // x0 is the right edge of the value column. It is the width of the widest expected value plus
    // 12, so every row's value ends on the same edge.
    const int x0 = r.left() + fm.horizontalAdvance(QStringLiteral("9,99999 mm")) + 12;
    const QString text = action->text();
    // The text splits at its first '('. For example, "0,5 mm (19,7 mil)" gives the value "0,5 mm"
    // and the other part "(19,7 mil)". Text without '(' is all value.
    const int bracket = text.indexOf(QLatin1Char('('));
    const QString value = (bracket < 0 ? text : text.left(bracket)).trimmed();
    const QString other = bracket < 0 ? QString() : text.mid(bracket).trimmed();
    const QColor textColour = selected ? item->palette.color(QPalette::HighlightedText)
                                       : item->palette.color(QPalette::Text);
    painter->setFont(item->font);
    painter->setPen(textColour);
    painter->drawText(QRect(r.left(), r.top(), x0 - r.left(), r.height()), Qt::AlignRight | Qt::AlignVCenter,
                      value);
    if (!other.isEmpty()) {
        // The other unit is grey, except on a highlighted row, where it takes the highlight text
        // colour.
        painter->setPen(selected ? textColour : kGrey);
        painter->drawText(QRect(x0 + 10, r.top(), r.right() - x0 - 10, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          other);
    }
    if (checked) {
        // For a row 20 pixels high, h is 10 and c is 6. The points are (left+2, top+4), (left+8,
        // top+10) and (left+2, top+16), a right-pointing triangle centred on the row inside the
        // stripe.
        const int h = r.height() / 2;
        const int c = h - 4;
        QPolygon tri;
        tri << QPoint(r.left() + 2, r.top() + 4) << QPoint(r.left() + 2 + c, r.top() + h)
            << QPoint(r.left() + 2, r.top() + h + c);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawPolygon(tri);
    }
    painter->restore();
}

QSize TGridMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const
{
    // The width is never less than the base style's. It is at least the text width plus 24, and
    // rows with '(' are at least as wide as the two-unit sample plus 12.
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
        return s;
    const QFontMetrics fm(item->font);
    int width = fm.horizontalAdvance(item->text) + 24;
    // Grid rows: both units side by side.
    if (item->text.contains(QLatin1Char('(')))
        width = std::max(width, fm.horizontalAdvance(QStringLiteral("9,99999 mm  (9,99999 mm)")) + 12);
    s.setWidth(std::max(s.width(), width));
    return s;
}
