/*
 * Implements a decimal edit field with an attached pair of repeating up/down buttons. Each
 * TTimerSpeedButton emits clicked once on a real click and again on every timer tick while held.
 * TMySpinButton turns these clicks into its OnUpClick and OnDownClick signals. TMySpinEdit
 * connects those signals to UpClick and DownClick, which read the text, add or subtract the
 * increment, clamp the result and write it back. The buttons never take keyboard focus themselves:
 * a press moves the focus to FocusControl, which the edit sets to itself.
 */
#include "ui/float_spin_edit.h"

#include "ui/layout_spin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <exception>

// When empty, SpinBeep falls back to QApplication::beep.
std::function<void()> SpinBeepHook;

void SpinBeep()
{
    if (SpinBeepHook)
        SpinBeepHook();
    else
        QApplication::beep();
}

// --- repeating button --------------------------------------------------

TTimerSpeedButton::TTimerSpeedButton(bool up, QWidget* parent) : QAbstractButton(parent), FUp(up)
{
    // Without focus of its own, a click on a button leaves the keyboard focus where the pair sends
    // it.
    setFocusPolicy(Qt::NoFocus);
    setObjectName(up ? QStringLiteral("UpButton") : QStringLiteral("DownButton"));
}

void TTimerSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    // The glyphs "MySpinUp" and "MySpinDown": a small filled triangle.
    const QPointF c = QRectF(rect()).center() + (isDown() ? QPointF(1, 1) : QPointF(0, 0));
    // The triangle's half-width is a quarter of the smaller of width and twice the height, and at
    // least 2. For a 15 x 8 button this gives min(15, 16) / 4 = 3.75, with a height of 3.75 / 1.6
    // ≈ 2.3.
    const double w = std::max(2.0, std::min(width(), height() * 2) / 4.0);
    const double h = w / 1.6;
    QPolygonF tri;
    if (FUp)
        tri << QPointF(c.x() - w, c.y() + h / 2) << QPointF(c.x() + w, c.y() + h / 2) << QPointF(c.x(), c.y() - h);
    else
        tri << QPointF(c.x() - w, c.y() - h / 2) << QPointF(c.x() + w, c.y() - h / 2) << QPointF(c.x(), c.y() + h);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.drawPolygon(tri);
    // FocusFrame is switched by TMySpinButton and marks the button that Space will click; the
    // frame is dotted and drawn 3 pixels inside the button.
    if (FocusFrame) {
        QRect r = rect().adjusted(3, 3, -3, -3);
        if (isDown())
            r.translate(1, 1);
        QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first so that isDown() already holds when the timer starts.
    QAbstractButton::mousePressEvent(event);
    // Only the left button repeats. The timer is created on the first press, owned by this button,
    // and reused afterwards.
    if (AllowTimer && event->button() == Qt::LeftButton) {
        if (!FRepeatTimer) {
            FRepeatTimer = new QTimer(this);
            connect(FRepeatTimer, &QTimer::timeout, this, [this] { TimerExpired(); });
        }
        // Every press restarts with the 400 ms first delay; TimerExpired then shortens the
        // interval to 100 ms.
        FRepeatTimer->setInterval(400);
        FRepeatTimer->start();
    }
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Stopped before the base release handler so that no further tick can fire a repeat after the
    // release.
    if (FRepeatTimer)
        FRepeatTimer->stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void TTimerSpeedButton::TimerExpired()
{
    FRepeatTimer->setInterval(100);
    // Down means still pressed with the mouse over the button.
    if (isDown()) {
        // If a clicked handler throws, the timer is stopped so it cannot keep firing into the
        // failure, and the exception is passed on.
        try {
            emit clicked(false);
        } catch (...) {
            FRepeatTimer->stop();
            throw;
        }
    }
}

// --- the button pair ---------------------------------------------------

TMySpinButton::TMySpinButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);  // no tab stop unless asked for
    FUpButton = new TTimerSpeedButton(true, this);
    FDownButton = new TTimerSpeedButton(false, this);
    FUpButton->AllowTimer = true;
    FDownButton->AllowTimer = true;
    // The up button is the initial target for Space and the first to show the focus frame.
    FFocusedButton = FUpButton;
    // The pressed signal arrives before clicked, so focus moves before the value changes.
    connect(FUpButton, &QAbstractButton::pressed, this, [this] { ButtonPressed(FUpButton); });
    connect(FDownButton, &QAbstractButton::pressed, this, [this] { ButtonPressed(FDownButton); });
    // clicked comes both from real clicks and from timer repeats.
    connect(FUpButton, &QAbstractButton::clicked, this, [this] { emit OnUpClick(); });
    connect(FDownButton, &QAbstractButton::clicked, this, [this] { emit OnDownClick(); });
    resize(20, 25);
}

void TMySpinButton::AdjustSize()
{
    if (width() < 15) {
        resize(15, height());
        return;  // the resize comes back here
    }
    // Both buttons get height / 2: for a height of 17 each is 8 pixels high, and the down button
    // starts at y = 8.
    const int half = height() / 2;
    FUpButton->setGeometry(0, 0, width(), half);
    FDownButton->setGeometry(0, half, width(), half);
}

void TMySpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustSize();
}

void TMySpinButton::ButtonPressed(TTimerSpeedButton* button)
{
    // Only a pair that can take focus itself tracks which button Space will click.
    if (focusPolicy() != Qt::NoFocus)
        SetFocusBtn(button);
    // Focus goes to the partner control when that control accepts tab focus, is enabled and does
    // not already have focus. Otherwise the pair takes the focus itself, if its policy allows it.
    if (FocusControl && FocusControl->focusPolicy() & Qt::TabFocus && FocusControl->isEnabled() &&
        !FocusControl->hasFocus())
        FocusControl->setFocus(Qt::MouseFocusReason);
    else if (focusPolicy() & Qt::TabFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TMySpinButton::SetFocusBtn(TTimerSpeedButton* button)
{
    if (button == FFocusedButton)
        return;
    FFocusedButton->FocusFrame = false;
    FFocusedButton->update();
    FFocusedButton = button;
    // The new button shows the frame only while the pair has the focus.
    FFocusedButton->FocusFrame = hasFocus();
    FFocusedButton->update();
}

void TMySpinButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FFocusedButton->FocusFrame = true;
    FFocusedButton->update();
}

void TMySpinButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    FFocusedButton->FocusFrame = false;
    FFocusedButton->update();
}

void TMySpinButton::keyPressEvent(QKeyEvent* event)
{
    // Up and Down also make their button the Space target. Any other key goes to QWidget
    // unaccepted, so it can reach the parent.
    switch (event->key()) {
    case Qt::Key_Up:
        SetFocusBtn(FUpButton);
        FUpButton->click();
        break;
    case Qt::Key_Down:
        SetFocusBtn(FDownButton);
        FDownButton->click();
        break;
    case Qt::Key_Space:
        FFocusedButton->click();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// --- the spin edit -----------------------------------------------------

TMySpinEdit::TMySpinEdit(QWidget* parent) : QLineEdit(parent)
{
    // The pair is a child of the edit and sits inside it. Since FocusControl is the edit, pressing
    // a button focuses the field.
    FButton = new TMySpinButton(this);
    FButton->resize(15, 17);
    FButton->FocusControl = this;
    FButton->show();
    connect(FButton, &TMySpinButton::OnUpClick, this, &TMySpinEdit::UpClick);
    connect(FButton, &TMySpinButton::OnDownClick, this, &TMySpinEdit::DownClick);
    // OnChange fires for every text change, whether typed or set by code.
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(); });
    setText(QStringLiteral("0"));
    // Places the button and reserves its space before the first layout.
    SetEditRect();
}

float TMySpinEdit::GetValue()
{
    QString t = text();
    // The field itself is rewritten with points. The caret is saved and restored because setText
    // moves it to the end.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const int caret = cursorPosition();
    setText(t);
    setCursorPosition(caret);
    // ReadDecimal parses the text; the result is not clamped here.
    return static_cast<float>(ReadDecimal(t));
}

float TMySpinEdit::CheckValue(float v) const
{
    // Equal limits, including the default of 0 and 0, mean no limit. With min 0 and max 10, an
    // input of 12 returns 10.
    if (FMaxValue == FMinValue)
        return v;
    if (v < FMinValue)
        return FMinValue;
    if (v > FMaxValue)
        return FMaxValue;
    return v;
}

void TMySpinEdit::SetValue(float v)
{
    setText(FormatFixed(CheckValue(v), 15, FNachkommaStellen));
}

void TMySpinEdit::UpClick()
{
    // A read-only field beeps and keeps its text.
    if (isReadOnly())
        SpinBeep();
    else
        SetValue(GetValue() + FIncrement);
}

void TMySpinEdit::DownClick()
{
    if (isReadOnly())
        SpinBeep();
    else
        SetValue(GetValue() - FIncrement);
}

bool TMySpinEdit::IsValidChar(QChar c) const
{
    // Control characters count as valid except CR and LF, so Backspace and Tab pass.
    const bool control = c.unicode() < 32 || c.unicode() == 127;
    bool ok = c == u'+' || c == u',' || c == u'-' || c == u'.' || c.isDigit() ||
              (control && c != u'\r' && c != u'\n');
    // With the editor disabled, only control characters other than Backspace stay valid: '5' and
    // '\b' are refused, '\t' is accepted.
    if (!FEditorEnabled && (!control || c == u'\b'))
        ok = false;
    return ok;
}

void TMySpinEdit::keyPressEvent(QKeyEvent* event)
{
    // After stepping, the key still falls through to QLineEdit below.
    if (event->key() == Qt::Key_Up) {
        UpClick();
    } else if (event->key() == Qt::Key_Down) {
        DownClick();
    } else if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        // Paste and Cut are swallowed when the editor is disabled or the field is read-only.
        if (!FEditorEnabled || isReadOnly()) {
            event->accept();
            return;
        }
    } else if (event->key() == Qt::Key_Backspace) {
        // Backspace is checked separately so that a disabled editor refuses it with a beep.
        if (!IsValidChar(QChar(u'\b'))) {
            SpinBeep();
            event->accept();
            return;
        }
    } else if (!event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = event->text().at(0);
        if (!IsValidChar(c)) {
            SpinBeep();
            event->accept();
            return;
        }
        if (c == u',') {
            // A synthetic period key replaces the comma, so the field only ever holds points.
            QKeyEvent point(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."),
                            event->isAutoRepeat(), event->count());
            QLineEdit::keyPressEvent(&point);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TMySpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!FEditorEnabled) {
        event->accept();  // no menu: nothing may be cut or pasted
        return;
    }
    QLineEdit::contextMenuEvent(event);
}

void TMySpinEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // No select-all while the left button is held, that is, when the focus comes from a click into
    // the field.
    if (AutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TMySpinEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field normalises commas and rewrites the value only when it lies outside the
    // range; a typed 12 with a maximum of 10 becomes "10".
    const float v = GetValue();
    if (CheckValue(v) != v)
        SetValue(CheckValue(v));
}

int TMySpinEdit::MinHeight() const
{
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int fontH = fontMetrics().height();
    const int sysH = QFontMetrics(QApplication::font()).height();
    // For a frame width of 1 and both font heights 16, this gives 4 + 16 + 4 + 2 = 26 pixels.
    return 4 * std::max(border, 1) + fontH + std::min(fontH, sysH) / 4 + 2;
}

QSize TMySpinEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setHeight(std::max(s.height(), MinHeight()));
    return s;
}

void TMySpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (height() < MinHeight()) {
        // This resize re-enters resizeEvent, where SetEditRect then runs at the new height.
        resize(width(), MinHeight());
        return;
    }
    SetEditRect();
}

void TMySpinEdit::SetEditRect()
{
    const int bw = FButton->width();
    // The button sits 2 pixels inside the right edge and is at least 2 pixels high. The right text
    // margin keeps the text out from under it.
    FButton->setGeometry(width() - bw - 2, 2, bw, std::max(height() - 4, 2));
    setTextMargins(0, 0, bw + 2, 0);
}
