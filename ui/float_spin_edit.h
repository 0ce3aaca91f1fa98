#pragma once
// TMySpinEdit: an edit field for a decimal number with a small up/down button
// pair at its right edge (TMySpinButton) whose buttons repeat while held.
//
// How callers use it:
//  - GetValue() reads the field (commas become points first; no limits).
//    SetValue() limits the value to MinValue..MaxValue and writes it with
//    exactly NachkommaStellen decimals. MinValue == MaxValue means no limit.
//  - The Up and Down keys and the buttons add or take away Increment; a
//    read-only field beeps instead and keeps its value.
//  - Only digits, "+", "-", "." and "," can be typed; a typed comma becomes a
//    point. With EditorEnabled off nothing can be typed, cut or pasted.
//  - Events are Qt signals: OnChange (the text changed) besides the usual
//    signals of QLineEdit.

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

#include <functional>

// Called instead of the system beep when set (tests count the beeps).
extern std::function<void()> SpinBeepHook;
void SpinBeep();

// A speed button that clicks again and again while held: the first repeat
// after 400 ms, then every 100 ms until the button is released.
class TTimerSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TTimerSpeedButton(bool up, QWidget* parent);

    bool AllowTimer = false;  // repeat while held
    bool FocusFrame = false;  // draw the focus frame
    // The repeat timer; made on first use.
    QTimer* RepeatTimer() const { return FRepeatTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TimerExpired();

    bool FUp;
    QTimer* FRepeatTimer = nullptr;
};

class TMySpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TMySpinButton(QWidget* parent = nullptr);

    QWidget* FocusControl = nullptr;
    TTimerSpeedButton* UpButton() const { return FUpButton; }
    TTimerSpeedButton* DownButton() const { return FDownButton; }
    TTimerSpeedButton* FocusedButton() const { return FFocusedButton; }

    // Width at least 15; the two buttons share the height.
    void AdjustSize();

signals:
    void OnUpClick();
    void OnDownClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ButtonPressed(TTimerSpeedButton* button);
    void SetFocusBtn(TTimerSpeedButton* button);

    TTimerSpeedButton* FUpButton;
    TTimerSpeedButton* FDownButton;
    TTimerSpeedButton* FFocusedButton;
};

class TMySpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMySpinEdit(QWidget* parent = nullptr);

    float GetValue();
    void SetValue(float v);
    float CheckValue(float v) const;

    float MinValue() const { return FMinValue; }
    void SetMinValue(float v) { FMinValue = v; }
    float MaxValue() const { return FMaxValue; }
    void SetMaxValue(float v) { FMaxValue = v; }
    float Increment() const { return FIncrement; }
    void SetIncrement(float v) { FIncrement = v; }
    int NachkommaStellen() const { return FNachkommaStellen; }
    void SetNachkommaStellen(int v) { FNachkommaStellen = v; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool on) { FEditorEnabled = on; }
    bool AutoSelect = true;

    TMySpinButton* Button() const { return FButton; }

    void UpClick();
    void DownClick();
    bool IsValidChar(QChar c) const;

    QSize sizeHint() const override;
    int MinHeight() const;

signals:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetEditRect();

    TMySpinButton* FButton;
    float FMinValue = 0;
    float FMaxValue = 0;
    float FIncrement = 0.1f;
    int FNachkommaStellen = 0;
    bool FEditorEnabled = true;
};
