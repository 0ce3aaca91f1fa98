/*
 * Implements a compound numeric control: a sunken panel holding a borderless TMyEdit, a knob
 * picture TMyImage beside it, and an optional unit label. Callers pass values in millimetres
 * through GetValue and SetValue. The field shows millimetres or, with FMIL set, mils, with the
 * limits converted by SetMIL. Pressing the knob and dragging vertically steps the value, and a
 * click steps it once. The drag state sits in the globals KnobDragging and KnobCoarse, shared by
 * all instances. OnBackup is emitted before the first change of an edit or drag, and OnEditChange
 * after each step or exit.
 */
#include "ui/layout_spin_edit.h"

#include "ui/hints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

// Shared by every instance and reset by each constructor; only one knob can be dragged at a time.
bool KnobDragging = false;
bool KnobCoarse = false;
// Called with the control at knob press and at left release; the value of KnobDragging tells which
// of the two it is.
std::function<void(QObject* sender)> ZizSpinHintHandler;

namespace {

// Millimetres per mil, used in both directions.
constexpr double kMmPerMil = 0.0254;

// This is the knob pixmap size, which is also the knob widget's fixed size and its width in the
// layout.
constexpr int kKnobW = 12;
constexpr int kKnobH = 16;

const QColor kDisabledBK(128, 128, 128);
const QColor kDisabledText(192, 192, 192);

double clampTo(double v, double lo, double hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

QPixmap drawKnob(bool hot)
{
    QPixmap pm(kKnobW, kKnobH);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The disc is kKnobW wide and starts 2.5 pixels down, inside the taller pixmap.
    const QRectF disc(0.5, 2.5, kKnobW - 1.0, kKnobW - 1.0);
    QRadialGradient g(disc.center() - QPointF(2, 2), kKnobW * 0.75);
    g.setColorAt(0, hot ? QColor(255, 250, 220) : QColor(245, 245, 245));
    g.setColorAt(1, hot ? QColor(220, 160, 40) : QColor(130, 130, 130));
    p.setBrush(g);
    p.setPen(QPen(hot ? QColor(150, 90, 0) : QColor(70, 70, 70), 1));
    p.drawEllipse(disc);
    // The grip: a short notch from the centre towards the top.
    p.setPen(QPen(hot ? QColor(120, 60, 0) : QColor(40, 40, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(disc.center(), QPointF(disc.center().x(), disc.top() + 1.5));
    return pm;
}

QCursor drawSpinCursor()
{
    // A vertical double arrow with a white halo: move the mouse up or down.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QPainterPath path;
    path.moveTo(16, 3);
    path.lineTo(22, 10);
    path.lineTo(18, 10);
    path.lineTo(18, 22);
    path.lineTo(22, 22);
    path.lineTo(16, 29);
    path.lineTo(10, 22);
    path.lineTo(14, 22);
    path.lineTo(14, 10);
    path.lineTo(10, 10);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::black);
    p.drawPath(path);
    return QCursor(pm, 16, 16);
}

}  // namespace

QPixmap ZizKnobPicture(bool hot)
{
    // Both pictures are drawn once, on the first call, and shared afterwards.
    static const QPixmap rest = drawKnob(false);
    static const QPixmap lit = drawKnob(true);
    return hot ? lit : rest;
}

QCursor ZizSpinCursor()
{
    static const QCursor cursor = drawSpinCursor();
    return cursor;
}

// --- the field ---------------------------------------------------------

TMyEdit::TMyEdit(REzuDuroVave* owner) : QLineEdit(owner), Owner(owner)
{
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typing is limited to seven characters; ShowText widens the limit for values set by code.
    setMaxLength(7);
    setTextMargins(0, 0, 0, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TMyEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter ends the input: no control of the form keeps the focus.
        if (QWidget* w = window()->focusWidget())
            w->clearFocus();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The owner switches to editing colours and arms OnBackup.
    Owner->EditEnter();
}

void TMyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Owner->EditExit();
}

void TMyEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Each press selects all the text, so typing replaces the whole value.
    selectAll();
}

// --- the knob ----------------------------------------------------------

TMyImage::TMyImage(REzuDuroVave* owner) : QLabel(owner), Owner(owner)
{
    setPixmap(ZizKnobPicture(false));
    setFixedSize(kKnobW, kKnobH);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(ZizSpinCursor());
    // The hint starts with a bar, so it gives no tooltip, only status text.
    SetHint(this, QStringLiteral("|LAYSPINEDIT"));
}

void TMyImage::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    Owner->KnobEnter();
}

void TMyImage::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Owner->KnobLeave();
}

void TMyImage::mousePressEvent(QMouseEvent* event)
{
    // y is given in the knob's own coordinates, rounded; KnobDrag works only on differences from
    // it.
    Owner->KnobMouseDown(event->button(), qRound(event->position().y()));
    event->accept();
}

void TMyImage::mouseMoveEvent(QMouseEvent* event)
{
    // Moves act only after a left press has set KnobDragging.
    if (KnobDragging)
        Owner->KnobDrag(qRound(event->position().y()), event->modifiers());
    event->accept();
}

void TMyImage::mouseReleaseEvent(QMouseEvent* event)
{
    Owner->KnobMouseUp(event->button(), event->modifiers());
    event->accept();
}

// --- the spin edit -----------------------------------------------------

REzuDuroVave::REzuDuroVave(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Resets the drag state shared by all instances.
    KnobDragging = false;
    KnobCoarse = false;

    FPanel = new QFrame(this);
    FPanel->setFrameShape(QFrame::Panel);
    FPanel->setFrameShadow(QFrame::Sunken);
    FPanel->setLineWidth(1);
    FPanel->setAutoFillBackground(true);
    FEdit = new TMyEdit(this);
    // The edit is created with this control as its Owner, then moved into the panel so that it
    // sits inside the sunken frame.
    FEdit->setParent(FPanel);
    FKnob = new TMyImage(this);
    FUnit = new QLabel(QStringLiteral("mm"), this);
    FUnit->setVisible(false);
    {
        QPalette pal = FUnit->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        FUnit->setPalette(pal);
    }
    // Every text change, including changes from code, reaches EditChange. textEdited, which comes
    // only from typing, marks the value as changed by the user.
    connect(FEdit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    connect(FEdit, &QLineEdit::textEdited, this, [this] { FUserChanged = true; });

    ApplyFont();
    ApplyFieldColors(FEditTextColor, FEditBKColor);
    FEdit->setText(QStringLiteral("0.0"));
    // SetValue records the written text, so the first GetValue reads back exactly 0.
    SetValue(0);
    resize(sizeHint());
    LayoutChildren();
}

void REzuDuroVave::ApplyFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(FBigFont ? 9 : 8);
    FEdit->setFont(f);
    QFont u(QStringLiteral("Tahoma"));
    u.setPointSize(8);
    FUnit->setFont(u);
}

QSize REzuDuroVave::sizeHint() const
{
    // The height is at least the knob's height.
    const int h = std::max(kKnobH, FEdit->fontMetrics().height() + 4);
    return {std::max(40 + kKnobW + (FMitEinheit ? FUnit->sizeHint().width() + 4 : 0), minimumSizeHint().width()), h};
}

QSize REzuDuroVave::minimumSizeHint() const
{
    // The field holds the widest value of the range whole (the edit sits
    // 2 pixels inside the panel and keeps a small margin of its own).
    const QFontMetrics fm = FEdit->fontMetrics();
    int text = 0;
    // The widest of the minimum and maximum values decides the width: with 0 to 100 and 2
    // decimals, "100.00" is measured. Negative decimals count as 0.
    for (float v : {FMin, FMax})
        text = std::max(text, fm.horizontalAdvance(QString::number(double(v), 'f', std::max(FNachkommaStellen, 0))));
    return {text + 12 + kKnobW + (FMitEinheit ? FUnit->sizeHint().width() + 4 : 0),
            std::max(kKnobH, fm.height() + 2)};
}

void REzuDuroVave::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayoutChildren();
}

void REzuDuroVave::LayoutChildren()
{
    // The panel gets what remains after the knob and, if shown, the unit plus a 4-pixel gap, and
    // is at least 4 wide. For a width of 80 without a unit, the panel is 68 wide and the edit is
    // 64 wide at x = 2.
    int panelW = width() - kKnobW;
    if (FMitEinheit)
        panelW -= FUnit->sizeHint().width() + 4;
    panelW = std::max(panelW, 4);
    FPanel->setGeometry(0, 0, panelW, height());
    FEdit->setGeometry(2, 1, std::max(panelW - 4, 0), std::max(height() - 2, 0));
    FKnob->move(panelW, std::max(0, (height() - kKnobH) / 2));
    FUnit->adjustSize();
    FUnit->move(panelW + kKnobW + 4, std::max(0, (height() - FUnit->height()) / 2));
}

void REzuDuroVave::ApplyFieldColors(const QColor& text, const QColor& bk)
{
    QPalette pal = FEdit->palette();
    // The same colours are set for every group, so focus and enabled state change the look only
    // through the explicit calls in EditEnter, EditExit and changeEvent.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Base, bk);
        pal.setColor(group, QPalette::Window, bk);
    }
    FEdit->setPalette(pal);
    QPalette panelPal = FPanel->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        panelPal.setColor(group, QPalette::Window, bk);
    FPanel->setPalette(panelPal);
}

float REzuDuroVave::GetValue()
{
    QString text = FEdit->text();
    if (text.contains(QLatin1Char(','))) {
        const int caret = FEdit->cursorPosition();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        FEdit->setText(text);
        FEdit->setCursorPosition(caret);
    }
    // An untouched field that still shows exactly what SetValue wrote returns the stored
    // millimetre value. This avoids a reparse of rounded mil text, provided the value lies within
    // the limits.
    if (FHasWritten && text == FWrittenText) {
        // In mil mode FMin and FMax are in mils, so the saved millimetre limits apply instead.
        const float lo = FMIL ? FMmMin : FMin;
        const float hi = FMIL ? FMmMax : FMax;
        if (FWrittenMm >= lo && FWrittenMm <= hi)
            return FWrittenMm;
    }
    // Otherwise the text is parsed and clamped in shown units, then converted. A typed "39.4" mil
    // gives 39.4 × 0.0254 = 1.00076 mm.
    double v = clampTo(ReadDecimal(text), FMin, FMax);
    if (FMIL)
        v *= kMmPerMil;
    return static_cast<float>(v);
}

void REzuDuroVave::SetValue(float mm)
{
    // In mil mode 1 mm is shown as 1 / 0.0254 ≈ 39.37 before being clamped to the mil limits.
    double shown = FMIL ? double(mm) / kMmPerMil : double(mm);
    const double clamped = clampTo(shown, FMin, FMax);
    const QString text = FormatFixed(clamped, 6, FNachkommaStellen);
    // Remember what was written: an untouched field reads it back exactly.
    // In mil mode the limits are whole mils; the value itself keeps to the
    // millimetre limits so that switching back and forth loses nothing.
    FWrittenMm = FMIL ? static_cast<float>(clampTo(mm, FMmMin, FMmMax)) : static_cast<float>(clamped);
    FHasWritten = true;
    // A value written by code is not a user change.
    FUserChanged = false;
    // Skipping identical text avoids a textChanged signal and the OnBackup it could trigger.
    if (text != FEdit->text()) {
        ShowText(text);
    }
    // The text is recorded after writing, so GetValue can compare it with what the field shows.
    FWrittenText = FEdit->text();
}

void REzuDuroVave::ShowText(const QString& text)
{
    // Typing is limited to seven characters; a longer value the program
    // writes is shown whole.
    FEdit->setMaxLength(std::max(7, int(text.size())));
    FEdit->setText(text);
    // repaint draws at once, so steps during a knob drag show without waiting for the event loop.
    FEdit->repaint();
}

void REzuDuroVave::SetRange(float min, float max, float step, int decimals)
{
    const bool mil = FMIL;
    // Leaving mil mode first stores the new limits as millimetre limits; switching back converts
    // them and rewrites the value.
    if (mil)
        SetMIL(false);
    FMin = min;
    FMax = max;
    FStep = step;
    FNachkommaStellen = decimals;
    if (mil)
        SetMIL(true);
    // The minimum size depends on the range and the number of decimals.
    updateGeometry();
}

QString REzuDuroVave::Text() const
{
    return FEdit->text();
}

void REzuDuroVave::SetText(const QString& text)
{
    ShowText(text);
    // Text set this way differs from the recorded written text, so GetValue parses it.
    FUserChanged = true;
}

void REzuDuroVave::SetMIL(bool mil)
{
    if (mil == FMIL)
        return;
    // The value is read in the old units before the limits change.
    const float mm = GetValue();
    if (mil) {
        FMmMin = FMin;
        FMmMax = FMax;
        FMmStep = FStep;
        FMmNachkommaStellen = FNachkommaStellen;
        // Mil mode always uses 1 decimal and a step of 0.1.
        FNachkommaStellen = 1;
        FStep = 0.1f;
        const long long k = std::llround(1.0 / FStep);
        // The division is an integer division, so the limits become whole mils: 10 mm gives
        // 393.70… mil, × 10 = 3937.0, rounded to 3937, divided by 10 = 393.
        FMax = static_cast<float>(std::llround(double(FMmMax) / kMmPerMil * k) / k);
        FMin = static_cast<float>(std::llround(double(FMmMin) / kMmPerMil * k) / k);
        FUnit->setText(QStringLiteral("mil"));
    } else {
        FMin = FMmMin;
        FMax = FMmMax;
        FStep = FMmStep;
        FNachkommaStellen = FMmNachkommaStellen;
        FUnit->setText(QStringLiteral("mm"));
    }
    FMIL = mil;
    // Rewrites the same millimetre value in the new units.
    SetValue(mm);
    LayoutChildren();
    updateGeometry();
}

void REzuDuroVave::SetMitEinheit(bool on)
{
    FUnit->setVisible(on);
    FMitEinheit = on;
    LayoutChildren();
    updateGeometry();
}

void REzuDuroVave::SetBigFont(bool on)
{
    FBigFont = on;
    ApplyFont();
}

void REzuDuroVave::SetEditTextColor(const QColor& c)
{
    FEditTextColor = c;
    FRestoreText = c;
    // While the field has focus it shows black on white; the new colour is stored and applied on
    // exit.
    if (!FFocused && isEnabled())
        ApplyFieldColors(c, FEditBKColor);
}

void REzuDuroVave::SetEditBKColor(const QColor& c)
{
    FEditBKColor = c;
    FRestoreBK = c;
    if (!FFocused && isEnabled())
        ApplyFieldColors(FEditTextColor, c);
}

void REzuDuroVave::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // A disabled control shows grey text on grey, whatever colours were set.
    if (isEnabled())
        ApplyFieldColors(FEditTextColor, FEditBKColor);
    else
        ApplyFieldColors(kDisabledText, kDisabledBK);
    FUnit->setEnabled(isEnabled());
}

bool REzuDuroVave::IsCoarse() const
{
    // Coarse stepping needs decimals. With exactly 1 decimal it also needs a maximum of at least
    // 100, and the step must be below 0.25. With 2 decimals and step 0.01 stepping is coarse; with
    // 1 decimal and a maximum of 50 it is not.
    if (FNachkommaStellen == 0)
        return false;
    if (FNachkommaStellen == 1 && FMax < 100)
        return false;
    return FStep < 0.25f;
}

void REzuDuroVave::EditEnter()
{
    FFocused = true;
    FRestoreText = FEditTextColor;
    FRestoreBK = FEditBKColor;
    ApplyFieldColors(Qt::black, Qt::white);
    // Arms OnBackup for the first text change of this editing session.
    FTypingArmed = true;
    emit OnEditEnter();
}

void REzuDuroVave::EditChange()
{
    // Fires once per session, before the value changes, even when the change comes from code.
    if (FTypingArmed) {
        FTypingArmed = false;
        emit OnBackup();
    }
}

void REzuDuroVave::EditExit()
{
    FFocused = false;
    if (isEnabled())
        ApplyFieldColors(FRestoreText, FRestoreBK);
    // SetValue clears FUserChanged, so the flag is kept across the normalising rewrite.
    const bool changed = FUserChanged;
    // Clamps the typed value and rewrites it in the control's format.
    SetValue(GetValue());
    FUserChanged = changed;
    emit OnEditChange();
    emit OnEditExit();
    FTypingArmed = false;
}

void REzuDuroVave::KnobEnter()
{
    FKnob->setPixmap(ZizKnobPicture(true));
}

void REzuDuroVave::KnobLeave()
{
    // The lit picture stays while dragging, even after the mouse has left the knob.
    if (!KnobDragging)
        FKnob->setPixmap(ZizKnobPicture(false));
}

void REzuDuroVave::KnobMouseDown(Qt::MouseButton button, int y)
{
    // Any press on the knob ends the typing session's pending OnBackup.
    FTypingArmed = false;
    if (button != Qt::LeftButton)
        return;
    emit OnRadMouseDown();
    KnobDragging = true;
    // Coarse or fine is decided once, at the press.
    KnobCoarse = IsCoarse();
    if (ZizSpinHintHandler)
        ZizSpinHintHandler(this);
    FDragged = false;
    FDragY = y;
}

void REzuDuroVave::KnobDrag(int y, Qt::KeyboardModifiers modifiers)
{
    // One step per 8 pixels moved up, negative when moving down. With FDragY = 100, y = 75 gives
    // 25 / 8 = 3, and y = 95 gives 0, so no step. FDragY then stays put and the motion keeps
    // adding up.
    int n = (FDragY - y) / 8;
    if (n == 0)
        return;
    if (!FDragged) {
        FDragged = true;
        // OnBackup is emitted once per drag, before the first step.
        emit OnBackup();
    }
    // Faster moves step quadratically: n = 3 becomes 9 steps and n = -2 becomes -4.
    if (std::abs(n) > 1)
        n = n * std::abs(n);
    // The remainder is dropped: after 25 pixels, the 1 pixel beyond 24 does not count towards the
    // next step.
    FDragY = y;
    // Dragging uses 10 times the step when coarse; Ctrl forces fine steps.
    DoStep(n, 10, modifiers & Qt::ControlModifier);
    emit OnEditChange();
}

void REzuDuroVave::KnobMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    // A click without a drag steps by one: left steps up, right steps down, each with the coarse
    // factor 5.
    if (!FDragged && (button == Qt::LeftButton || button == Qt::RightButton)) {
        emit OnBackup();
        if (button == Qt::LeftButton)
            StepUp(ctrl);
        else
            StepDown(ctrl);
        emit OnEditChange();
    }
    // Only the left release ends a drag, matching the left press that started it.
    if (button == Qt::LeftButton) {
        KnobDragging = false;
        FDragged = false;
        if (ZizSpinHintHandler)
            ZizSpinHintHandler(this);
        emit OnRadMouseUp();
        // The resting picture comes back only if the mouse has left the knob during the drag.
        if (!FKnob->underMouse())
            FKnob->setPixmap(ZizKnobPicture(false));
    }
}

void REzuDuroVave::StepUp(bool ctrl)
{
    DoStep(1, 5, ctrl);
}

void REzuDuroVave::StepDown(bool ctrl)
{
    DoStep(-1, 5, ctrl);
}

void REzuDuroVave::DoStep(int n, double coarseFactor, bool ctrl)
{
    // Works in shown units, so in mil mode the steps are tenths of a mil.
    double v = ReadDecimal(FEdit->text());
    if (IsCoarse() && !ctrl && FStep > 0) {
        const double big = coarseFactor * double(FStep);
        v += n * big;
        // Coarse steps snap to multiples of the large step. With step 0.01 and factor 5, 1.23 +
        // 0.05 = 1.28, and 1.28 / 0.05 = 25.6 rounds to 26, giving 1.30.
        v = std::nearbyint(v / big) * big;
    } else {
        v += n * double(FStep);
    }
    v = clampTo(v, FMin, FMax);
    // Rounding to 4 decimals removes float noise such as 0.1 + 0.2 = 0.30000000000000004.
    v = std::nearbyint(v * 10000) / 10000;
    ShowStepped(v);
}

void REzuDuroVave::ShowStepped(double v)
{
    ShowText(FormatFixed(v, 10, FNachkommaStellen));
    // The new text no longer matches the recorded written text, so GetValue parses it.
    FUserChanged = true;
}
