#pragma once
// REzuDuroVave: the compact length input of the dialogs and of the tool
// parameter bar. A narrow edit field, a round knob beside it and, when asked
// for, a unit label ("mm" or "mil").
//
// How callers use it:
//  - The value goes in and out in millimetres (or as a plain number where the
//    input has no unit): GetValue() / SetValue(). In mil mode (SetMIL(true))
//    the field shows mils, and Min, Max and Step are in mils too.
//  - GetValue() reads the field as it stands: "1,5" and "1.5" both read 1.5,
//    the result is clamped to Min..Max. A value written with SetValue() and
//    not touched since reads back exactly as it was written, so a round trip
//    through the mil display never shifts a stored length.
//  - The knob: a left click steps up, a right click steps down, dragging with
//    the left button held changes the value continuously (8 pixels per step,
//    faster the further one moves in one go). Inputs with fine resolution
//    work in coarse steps unless Ctrl is held.
//  - Events are Qt signals: OnEditChange (the user changed the value: typing
//    finished, knob click, drag step), OnBackup (the value is about to change
//    by the user; once per visit of the field, once per knob press: take an
//    undo snapshot here), OnEditEnter / OnEditExit (focus), OnRadMouseDown /
//    OnRadMouseUp (left button on the knob). SetValue() fires none of them.
//  - Mixed is a plain flag the owner keeps (the selection holds different
//    values); the control only stores it.

#include "platform/decimal_text.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <functional>

// True while the left button is held on the knob of some spin edit.
extern bool KnobDragging;
// The knob being dragged works in coarse steps (Ctrl gives fine ones).
extern bool KnobCoarse;
// Called with the spin edit as sender when a knob press starts and ends, so
// that the main window can refresh its help line. Empty: nobody listens.
extern std::function<void(QObject* sender)> ZizSpinHintHandler;

// The knob pictures: "RAD1" at rest, "RAD3" with the mouse over it.
QPixmap ZizKnobPicture(bool hot);
// The cursor over the knob ("SPIN_CURSOR").
QCursor ZizSpinCursor();


class REzuDuroVave;

// The edit field: keeps Enter for itself instead of pressing a dialog's
// default button.
class TMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMyEdit(REzuDuroVave* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    REzuDuroVave* Owner;
};

// The knob picture; reports mouse enter and leave to its owner.
class TMyImage : public QLabel {
    Q_OBJECT
public:
    explicit TMyImage(REzuDuroVave* owner);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    REzuDuroVave* Owner;
};

class REzuDuroVave : public QFrame {
    Q_OBJECT
public:
    explicit REzuDuroVave(QWidget* parent = nullptr);

    // Value in millimetres (see the notes at the top).
    float GetValue();
    void SetValue(float mm);

    // Limits and step in the unit shown.
    float Min() const { return FMin; }
    void SetMin(float v) { FMin = v; }
    float Max() const { return FMax; }
    void SetMax(float v) { FMax = v; }
    float Step() const { return FStep; }
    void SetStep(float v) { FStep = v; }
    int NachkommaStellen() const { return FNachkommaStellen; }
    void SetNachkommaStellen(int v) { FNachkommaStellen = v; }

    // Sets Min, Max, Step and decimals in millimetres in one go (a dialog's
    // usual set-up; call before switching to mil).
    void SetRange(float min, float max, float step, int decimals);

    // The user typed or stepped since the program last wrote a value (a
    // visit of the field without typing leaves it false).
    bool ChangedByUser() const { return FUserChanged; }

    QString Text() const;
    void SetText(const QString& text);  // repaints the field at once

    bool MIL() const { return FMIL; }
    void SetMIL(bool mil);
    bool MitEinheit() const { return FMitEinheit; }
    void SetMitEinheit(bool on);
    bool BigFont() const { return FBigFont; }
    void SetBigFont(bool on);

    QColor EditTextColor() const { return FEditTextColor; }
    void SetEditTextColor(const QColor& c);
    QColor EditBKColor() const { return FEditBKColor; }
    void SetEditBKColor(const QColor& c);

    // Same as setEnabled(); a disabled field is grey with silver text,
    // enabling brings back EditBKColor and EditTextColor.
    void SetEnabled(bool on) { setEnabled(on); }

    // Coarse knob steps: all but inputs with no decimals, one decimal below
    // 100, or a step of 0.25 and more.
    bool IsCoarse() const;

    // The knob, driven by its picture's mouse events; public so that tests
    // and owners can drive it with given buttons, positions and modifiers.
    void KnobMouseDown(Qt::MouseButton button, int y);
    void KnobDrag(int y, Qt::KeyboardModifiers modifiers);
    void KnobMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void StepUp(bool ctrl);
    void StepDown(bool ctrl);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TMyEdit* Edit() const { return FEdit; }
    TMyImage* Knob() const { return FKnob; }
    QLabel* UnitLabel() const { return FUnit; }

    // The owner's mark: the selection holds different values here.
    bool Mixed = false;

signals:
    void OnEditChange();
    void OnEditEnter();
    void OnEditExit();
    void OnBackup();
    void OnRadMouseDown();
    void OnRadMouseUp();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TMyEdit;
    friend class TMyImage;

    void EditEnter();
    void EditChange();
    void EditExit();
    void KnobEnter();
    void KnobLeave();
    void DoStep(int n, double coarseFactor, bool ctrl);
    void ShowStepped(double v);
    void ShowText(const QString& text);
    void ApplyFieldColors(const QColor& text, const QColor& bk);
    void LayoutChildren();
    void ApplyFont();

    QFrame* FPanel;
    TMyEdit* FEdit;
    TMyImage* FKnob;
    QLabel* FUnit;

    float FMin = 0, FMax = 99.9f, FStep = 0.1f;
    int FNachkommaStellen = 1;
    // Millimetre limits kept while the mil display is on.
    float FMmMin = 0, FMmMax = 99.9f, FMmStep = 0.1f;
    int FMmNachkommaStellen = 1;
    bool FMIL = false;
    bool FMitEinheit = false;
    bool FBigFont = false;
    QColor FEditTextColor{255, 255, 0};
    QColor FEditBKColor{0, 0, 0};
    QColor FRestoreText{255, 255, 0};
    QColor FRestoreBK{0, 0, 0};

    int FDragY = 0;
    bool FDragged = false;
    bool FTypingArmed = false;
    bool FFocused = false;

    // The last value written with SetValue and the text it gave: while the
    // field still shows that text, GetValue hands back the value itself.
    float FWrittenMm = 0;
    QString FWrittenText;
    bool FHasWritten = false;
    bool FUserChanged = false;
};
