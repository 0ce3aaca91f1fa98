// The keys of the board: tool letters, the stored grids on the digit keys,
// half grid while Shift is held, the temporary zoom on the space bar, the
// size steps of the pad tools, the grid steps of the selection on the
// arrow keys, Delete, the menu shortcuts and the status-line
// switches for capture and rubber bands. The keys of an open track or zone
// and Escape belong to the drawing tools (main_window_mouse.cpp).

#include "app/main_window.h"
#include "edit/gridcode.h"
#include "edit/keyboard.h"
#include "app/tool_parameter_bar.h"
#include "edit/toolmodes.h"
#include "model/common.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace {

// The tool buttons in the order of the tool letters.
constexpr const char* kHotkeyButtons[15] = {"SB_Zoom",      "SB_Line",    "SB_Circle",    "SB_SMDPad",
                                            "SB_Ring",      "SB_Rechteck", "SB_Polygon",  "SB_Vieleck",
                                            "SB_LineText",  "SB_Connect", "SB_AutoRoute", "SB_Test",
                                            "SB_Messen",    "SB_RealAnsicht", "SB_Loetstopp"};

class BoardKeys : public QObject {
public:
    explicit BoardKeys(TForm1* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (MainWindow != form_ || !form_->Controller)
            return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        // Only while the board panel itself has the focus: a key that an
        // input of the panel (or of a docked window) passes on is not ours.
        if (watched != form_->Panel4 || !form_->BoardHasFocus())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress)
            return form_->BoardKeyDown(key->key(), key->modifiers(), key->nativeScanCode(), key->isAutoRepeat());
        form_->BoardKeyUp(key->key(), key->modifiers(), key->isAutoRepeat());
        return false;
    }

private:
    TForm1* form_;
};

// The window sees Enter before its controls: the control takes it as its
// own (an input ends there), then the board gets the keyboard back.
class EnterGivesBoardTheKeys : public QObject {
public:
    explicit EnterGivesBoardTheKeys(TForm1* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (passing_ || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !widget || widget == form_->Panel4 ||
            widget->window() != form_ || MainWindow != form_)
            return false;
        passing_ = true;
        QCoreApplication::sendEvent(watched, event);
        passing_ = false;
        if (form_->Panel4 && form_->Panel4->isEnabled() && !form_->BoardHasFocus())
            form_->Panel4->setFocus(Qt::OtherFocusReason);
        event->accept();  // delivered once, not again to the parents
        return true;
    }

private:
    TForm1* form_;
    bool passing_ = false;
};

// A held key shows white on green, a free one red on white.
QString KeyLabelStyle(bool held)
{
    return held ? QStringLiteral("background-color:#008000;color:#ffffff;")
                : QStringLiteral("background-color:#ffffff;color:#ff0000;");
}

}  // namespace

void TForm1::BuildKeyboard()
{
    auto* keys = new BoardKeys(this);
    Panel4->installEventFilter(keys);
    new EnterGivesBoardTheKeys(this);

    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"ffnen1", QKeySequence(Qt::CTRL | Qt::Key_O)},        {"Speichern1", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Drucken1", QKeySequence(Qt::CTRL | Qt::Key_P)},      {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)},          {"Kopieren1", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Ausschneiden1", QKeySequence(Qt::CTRL | Qt::Key_X)}, {"Einfgen1", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Duplizieren1", QKeySequence(Qt::CTRL | Qt::Key_D)},  {"Allesmarkieren1", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Rotieren1", QKeySequence(Qt::CTRL | Qt::Key_R)},     {"Horizontalspiegeln2", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"Vertikalspiegeln2", QKeySequence(Qt::CTRL | Qt::Key_T)}, {"Gruppieren1", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"Gruppierungaufheben1", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"Layerwechseln1", QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    for (const auto& [name, sequence] : shortcuts)
        if (auto* item = findChild<QAction*>(QLatin1String(name)))
            item->setShortcut(sequence);

    for (const char* name : {"L_Key_Strg", "L_Key_Shift"})
        if (auto* l = KeyPanel->findChild<QLabel*>(QLatin1String(name)))
            l->setStyleSheet(KeyLabelStyle(false));

    connect(SB_Fang, &QToolButton::pressed, this, [this] {
        CaptureOn = !CaptureOn;
        UpdateCaptureGlyph();
    });
    // The switch keeps its own state; the press alone decides.
    SB_Fang->setCheckable(false);
    connect(SB_Gummiband, &QToolButton::pressed, this, [this] {
        RubberBandMode = (RubberBandMode + 1) % 3;
        UpdateRubberBandGlyph();
    });
}

bool TForm1::BoardKeyDown(int key, Qt::KeyboardModifiers modifiers, std::uint32_t scanCode, bool repeat)
{
    if (modifiers & Qt::AltModifier)
        return false;
    const bool ctrl = (modifiers & Qt::ControlModifier) || key == Qt::Key_Control;
    const bool shift = (modifiers & Qt::ShiftModifier) || key == Qt::Key_Shift;
    UpdateKeyLabels(ctrl, shift);
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        ShiftHalfGrid(ctrl, shift);
        return false;
    }
    // An open track or zone and Escape are the drawing tools' keys.
    if (key == Qt::Key_Escape || WantsDrawingKey(key))
        return false;

    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = (key == Qt::Key_Up || key == Qt::Key_Right) ? 100 : -100;
        const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
        if (Tool == ToolPad) {
            double outer = SE_Aussen->GetValue() * 10000.0, drill = SE_Innen->GetValue() * 10000.0;
            if (StepPadDiameters(outer, drill, vertical ? sign : 0, vertical ? 0 : sign, ctrl)) {
                const QSignalBlocker a(SE_Aussen), b(SE_Innen);
                Bar->SetPadDiameter(outer);
                Bar->SetPadDrill(drill);
                Bar->ToolPadOuter = outer;
                Bar->ToolPadDrill = drill;
                Controller->View.Update();
            }
            return true;
        }
        if (Tool == ToolSmdPad) {
            double x = SE_SMDPad_X->GetValue() * 10000.0, y = SE_SMDPad_Y->GetValue() * 10000.0;
            if (StepSmdSize(x, y, vertical ? 0 : sign, vertical ? sign : 0, ctrl)) {
                const QSignalBlocker a(SE_SMDPad_X), b(SE_SMDPad_Y);
                Bar->SetSmdSizeX(std::int32_t(x));
                Bar->SetSmdSizeY(std::int32_t(y));
                Bar->ToolSmdX = std::int32_t(x);
                Bar->ToolSmdY = std::int32_t(y);
                Controller->View.Update();
            }
            return true;
        }
        if (Tool == ToolTrack)
            return true;  // the width steps only while a track is open
        return MoveSelectionKey(key, ctrl);
    }
    case Qt::Key_Delete: {
        // An open track or zone takes Delete itself; those tools without
        // one ignore it. Elsewhere it deletes what the delete button may.
        const auto* button = findChild<QToolButton*>(QStringLiteral("TB_Delete"));
        if (Tool != ToolTrack && Tool != ToolZone && button && button->isEnabled())
            SB_DelClick();
        return true;
    }
    default: break;
    }

    if (!ctrl) {
        const int tool = ToolHotkeyIndex(ToolHotkeys, key);
        if (tool >= 0) {
            if (auto* button = findChild<QToolButton*>(QLatin1String(kHotkeyButtons[tool])))
                button->click();
            return true;
        }
    }
    if (key == Qt::Key_0) {
        // The origin goes under the mouse cursor (off the grid with Ctrl).
        const QPoint p = QCursor::pos();
        PopupPoint = TPoint{p.x(), p.y()};
        Nullpunktsetzen1Click();
        return true;
    }
    if (key == Qt::Key_F12) {
        if (Bar->SelectionAllowsPlating())
            Durchkontaktierung1Click();
        return true;
    }
    if (const int digit = GridHotkeyDigit(key, scanCode)) {
        if (const auto grid = DecodeGridCode(GridHotkeys[std::size_t(digit - 1)]))
            GridHotkey(*grid * 10000.0);
        return true;
    }
    if (key == Qt::Key_Space && !repeat && !SpaceZoomActive && Tool != ToolZoom && Tool != ToolSpecialForm &&
        Tool != ToolText && !(QApplication::mouseButtons() & Qt::LeftButton)) {
        EraseXorOverlays();
        SpaceZoomSavedTool = Tool;
        SB_ZoomClick();
        ShowToolButton(ToolZoom);
        SpaceZoomActive = true;
        return true;
    }
    return key == Qt::Key_Space && SpaceZoomActive;
}

void TForm1::BoardKeyUp(int key, Qt::KeyboardModifiers modifiers, bool repeat)
{
    if (modifiers & Qt::AltModifier)
        return;
    const bool ctrl = (modifiers & Qt::ControlModifier) && key != Qt::Key_Control;
    const bool shift = (modifiers & Qt::ShiftModifier) && key != Qt::Key_Shift;
    UpdateKeyLabels(ctrl, shift);
    if (key == Qt::Key_Shift || key == Qt::Key_Control)
        ShiftHalfGrid(ctrl, shift);
    if (key == Qt::Key_Space && !repeat && SpaceZoomActive) {
        const std::uint8_t saved = SpaceZoomSavedTool;
        if (saved == ToolPaste) {
            SB_StandardClick();
            ShowToolButton(ToolEdit);
            Tool = ToolPaste;  // the pending paste goes on
        } else {
            SetTool(saved);
            ShowToolButton(saved);
        }
        SpaceZoomActive = false;
        SpaceZoomSavedTool = 0;
    }
}

void TForm1::UpdateKeyLabels(bool ctrlHeld, bool shiftHeld)
{
    if (!KeyPanel)
        return;
    const auto label = [this](const char* name) { return KeyPanel->findChild<QLabel*>(QLatin1String(name)); };
    // The meaning beside a held key turns bold.
    const auto show = [&](const char* key, const char* meaning, bool held) {
        if (QLabel* l = label(key))
            l->setStyleSheet(KeyLabelStyle(held));
        if (QLabel* l = label(meaning)) {
            QFont f = l->font();
            f.setBold(held);
            l->setFont(f);
        }
    };
    show("L_Key_Shift", "L_Key_Shift2", shiftHeld);
    show("L_Key_Strg", "L_Key_Strg2", ctrlHeld);
    // Ctrl and Shift together switch capture off.
    if (QLabel* l = label("L_Key_Shift2")) {
        const bool french = LanguageState == 2;
        l->setText(ctrlHeld ? (french ? QStringLiteral(" = Non capture   ") : QStringLiteral(" = Capture off   "))
                            : (french ? QStringLiteral(" = 1/2 grille   ") : QStringLiteral(" = 1/2 grid   ")));
    }
}

void TForm1::ShiftHalfGrid(bool ctrlHeld, bool shiftHeld)
{
    const bool hintsShown = KeyPanel && KeyPanel->isVisible();
    if (shiftHeld && !ctrlHeld && !HalfGridActive && hintsShown) {
        SetGrid(Grid / 2);
        HalfGridActive = true;
    } else if ((!shiftHeld || ctrlHeld) && HalfGridActive) {
        SetGrid(Grid * 2);
        HalfGridActive = false;
    }
}

void TForm1::GridHotkey(double grid)
{
    // A grid chosen while Shift halves the grid is kept as it is when Shift
    // is let go.
    HalfGridActive = false;
    if (std::llround(Grid * 1e6) == std::llround(grid * 1e6))
        return;
    SetGrid(grid);
}

bool TForm1::BoardHasFocus() const { return Panel4 && QApplication::focusWidget() == Panel4; }
