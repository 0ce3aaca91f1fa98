// The tool buttons of the board, the switch between tools, the help line
// with its key hints, and the hooks through which the editing engine asks
// the window for cursors, buttons, labels and menus.

#include "app/main_window.h"
#include "edit/boardcontroller.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "render/scrollboxex.h"
#include "ui/cursors.h"
#include "ui/hints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// Finds the tool's button by the name that ToolButtonOf gives for the mode, searching all
// descendants of the panel. It returns null when the mode has no entry, when the panel is null or
// when no child has that name, so every caller must check the result.
QAbstractButton* toolButton(QWidget* panel, std::uint8_t mode)
{
    const ToolButtonInfo* info = ToolButtonOf(mode);
    return info && panel ? panel->findChild<QAbstractButton*>(QLatin1String(info->Name)) : nullptr;
}

// Three cursor codes map to Qt's built-in shapes; every other code is passed on to ScreenCursor
// unchanged.
QCursor boardCursor(int code)
{
    switch (code) {
    case CursorHandPoint: return QCursor(Qt::PointingHandCursor);
    case CursorSizeAll: return QCursor(Qt::SizeAllCursor);
    case CursorNone: return QCursor(Qt::BlankCursor);
    default: return ScreenCursor(code);
    }
}

}  // namespace

// Creates the controller on View before anything else, because every hook assigned below is stored
// in the controller and the tool-button lambdas reach it through SetTool.
void TForm1::BuildEditing()
{
    Controller = std::make_unique<TBoardController>(View);
    TBoardController& c = *Controller;
    c.AttachToView();
    AttachBoardMouse();
    BuildDrawingTools();
    BuildPlacementTools();

    // One group of tool buttons, exactly one pressed.
    ToolButtonGroup = new QButtonGroup(this);
    ToolButtonGroup->setObjectName(QStringLiteral("ToolButtonGroup"));
    ToolButtonGroup->setExclusive(true);
    using Handler = void (TForm1::*)();
    // The table is indexed by tool mode. SB_VieleckClick and SB_LineTextClick do not switch tools
    // themselves; they start ModusTimer instead.
    const std::array<Handler, ToolModeCount> handlers = [] {
        std::array<Handler, ToolModeCount> h{};
        h[ToolEdit] = &TForm1::SB_StandardClick;
        h[ToolZoom] = &TForm1::SB_ZoomClick;
        h[ToolTrack] = &TForm1::SB_LineClick;
        h[ToolPad] = &TForm1::SB_CircleClick;
        h[ToolSmdPad] = &TForm1::SB_SMDPadClick;
        h[ToolCircle] = &TForm1::SB_RingClick;
        h[ToolRectangle] = &TForm1::SB_RechteckClick;
        h[ToolZone] = &TForm1::SB_POLYGONClick;
        h[ToolSpecialForm] = &TForm1::SB_VieleckClick;
        h[ToolText] = &TForm1::SB_LineTextClick;
        h[ToolSolderMask] = &TForm1::SB_LoetstoppClick;
        h[ToolConnection] = &TForm1::SB_ConnectClick;
        h[ToolAutoroute] = &TForm1::SB_AutoRouteClick;
        h[ToolTest] = &TForm1::SB_TestClick;
        h[ToolDistance] = &TForm1::SB_MessenClick;
        h[ToolPhotoView] = &TForm1::SB_RealAnsichtClick;
        return h;
    }();
    // When FlowPanel1 is missing, toolButton returns null for every mode, so no button is grouped
    // or connected and no button starts out checked.
    FlowPanel1 = findChild<QWidget*>(QStringLiteral("FlowPanel1"));
    for (const ToolButtonInfo& info : ToolButtons()) {
        QAbstractButton* b = toolButton(FlowPanel1, info.Mode);
        if (!b)
            continue;
        // The button's id in the group is its mode, so the group's checked id is the active tool's
        // mode.
        b->setCheckable(true);
        ToolButtonGroup->addButton(b, info.Mode);
        const Handler h = handlers[info.Mode];
        // The member-function pointer is captured by value, so each button calls its own handler
        // on this window.
        connect(b, &QAbstractButton::clicked, this, [this, h] { (this->*h)(); });
    }
    if (QAbstractButton* b = toolButton(FlowPanel1, ToolEdit))
        b->setChecked(true);

    // A 10 ms single-shot timer lets the special-form and text buttons finish their click before
    // ModusTimerTimer reads which of them is checked.
    ModusTimer = new QTimer(this);
    ModusTimer->setObjectName(QStringLiteral("ModusTimer"));
    ModusTimer->setInterval(10);
    ModusTimer->setSingleShot(true);
    connect(ModusTimer, &QTimer::timeout, this, &TForm1::ModusTimerTimer);

    // The bend-mode number beside the Space hint, and the measurement
    // read-out of the status line.
    if (auto* keys = qobject_cast<QHBoxLayout*>(KeyPanel->layout())) {
        // The label is added only when KeyPanel has a horizontal layout. Its text matches what
        // UpdateHelpLine writes for BendMode 0, which is "[0+1/5]".
        L_Key_Leer3 = new QLabel(QStringLiteral("[1/5]"), KeyPanel);
        L_Key_Leer3->setObjectName(QStringLiteral("L_Key_Leer3"));
        keys->addWidget(L_Key_Leer3);
    }
    // The measurement row goes into the same horizontal layout as L_YPos, directly after it. For
    // example, if L_YPos sits at index 3, the row is inserted at index 4. It stays hidden until
    // ShowStatusReadout first fills it.
    if (QLabel* yPos = findChild<QLabel*>(QStringLiteral("L_YPos"))) {
        if (auto* line = qobject_cast<QHBoxLayout*>(yPos->parentWidget()->layout())) {
            P_ExtraKoordinaten = new QWidget(yPos->parentWidget());
            P_ExtraKoordinaten->setObjectName(QStringLiteral("P_ExtraKoordinaten"));
            auto* row = new QHBoxLayout(P_ExtraKoordinaten);
            row->setContentsMargins(0, 0, 0, 0);
            // The labels come in unit/value pairs for DX, DY and distance. ShowStatusReadout and
            // UpdateHelpLine find them by these names.
            for (const char* name : {"L_uDX", "L_XDX", "L_uDY", "L_XDY", "L_uDistance", "L_XDistance"}) {
                auto* label = new QLabel(P_ExtraKoordinaten);
                label->setObjectName(QLatin1String(name));
                row->addWidget(label);
            }
            P_ExtraKoordinaten->setVisible(false);
            line->insertWidget(line->indexOf(yPos) + 1, P_ExtraKoordinaten);
        }
    }

    EditHooks& h = c.Hooks;
    h.SetBoardCursor = [this](int code) { PaintBox1->setCursor(boardCursor(code)); };
    h.ShowToolButton = [this](std::uint8_t mode) { ShowToolButton(mode); };
    h.UpdateHelpLine = [this] { UpdateHelpLine(); };
    h.UpdateCommandStates = [this] { UpdateCommandStates(); };
    // The design hooks are reached through the global DesignHooks, so these lambdas capture
    // nothing.
    h.RefreshPropertiesPanel = [] { CallHook(DesignHooks.RefreshPropertiesPanel); };
    h.RefreshComponentList = [] { CallHook(DesignHooks.RefreshComponentList); };
    h.RepaintRulers = [this] {
        RepaintRulers(true);
        RepaintRulers(false);
    };
    // name[2] is 'X' for "L_XPos" and 'Y' for "L_YPos", which picks both the prefix and the value.
    // The board point is ignored. repaint draws the label at once instead of queuing the update.
    h.ShowCursorPosition = [this](const std::string& x, const std::string& y, TPoint) {
        for (const char* name : {"L_XPos", "L_YPos"}) {
            if (QLabel* label = findChild<QLabel*>(QLatin1String(name))) {
                label->setText(QString::fromLatin1(name[2] == 'X' ? "X: " : "Y: ") +
                               QString::fromStdString(name[2] == 'X' ? x : y));
                label->repaint();
            }
        }
    };
    h.HideMeasurePanel = [this] {
        if (P_ExtraKoordinaten && P_ExtraKoordinaten->isVisible())
            P_ExtraKoordinaten->setVisible(false);
    };
    // Entry i of labels goes to units[i] and entry i of values goes to texts[i]. For example,
    // labels[1] fills L_uDY and values[2] fills L_XDistance. The row is shown on the first call
    // and stays visible until HideMeasurePanel hides it.
    c.Crosshair.ShowStatusReadout = [this](const std::array<std::string, 3>& labels,
                                           const std::array<std::string, 3>& values) {
        if (!P_ExtraKoordinaten)
            return;
        const char* units[3] = {"L_uDX", "L_uDY", "L_uDistance"};
        const char* texts[3] = {"L_XDX", "L_XDY", "L_XDistance"};
        for (int i = 0; i < 3; ++i) {
            if (auto* l = P_ExtraKoordinaten->findChild<QLabel*>(QLatin1String(units[i])))
                l->setText(QString::fromStdString(labels[size_t(i)]));
            if (auto* l = P_ExtraKoordinaten->findChild<QLabel*>(QLatin1String(texts[i])))
                l->setText(QString::fromStdString(values[size_t(i)]));
        }
        if (!P_ExtraKoordinaten->isVisible())
            P_ExtraKoordinaten->setVisible(true);
        P_ExtraKoordinaten->repaint();
    };
    // Focus moves to Panel4 only while this window is active, so the hook never takes focus from
    // another window, and only when Panel4 does not already have it.
    h.FocusBoard = [this] {
        if (focusWidget() != Panel4 && isActiveWindow())
            Panel4->setFocus();
    };
    // The board point is shifted by the view's scroll offsets into viewport coordinates and then
    // mapped to global coordinates. For example, with p.X = 500 and ScrollX = 200, the viewport x
    // is 300 before mapping.
    h.ToScreen = [this](TPoint p) {
        const QPoint g = ScrollBoxEx1->viewport()->mapToGlobal(
            QPoint(static_cast<int>(p.X - View.ScrollX()), static_cast<int>(p.Y - View.ScrollY())));
        return TPoint{g.x(), g.y()};
    };
    // The point is taken as global screen coordinates. An empty menu is not opened.
    h.OpenContextMenu = [this](TPoint s) {
        if (PopupMenu && !PopupMenu->actions().isEmpty())
            PopupMenu->popup(QPoint(s.X, s.Y));
    };
    // Each cut-out button stays checked only for its own tool: the polygon button for ToolZone and
    // the rectangle button for ToolRectangle.
    h.ReleaseCutoutButtons = [this](std::uint8_t mode) {
        for (auto [name, keep] : {std::pair{"SB_Sperrflaeche_Polygon", ToolZone},
                                  std::pair{"SB_Sperrflaeche_Rect", ToolRectangle}})
            if (mode != keep)
                if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)))
                    b->setChecked(false);
    };
    // The cut-out buttons choose the zone or rectangle tool; SetTool lets
    // them go for every other tool.
    for (auto [name, mode] : {std::pair{"SB_Sperrflaeche_Polygon", ToolZone},
                              std::pair{"SB_Sperrflaeche_Rect", ToolRectangle}}) {
        // ShowToolButton checks the matching tool in FlowPanel1 as well, so the exclusive group
        // shows the zone or rectangle tool while a cut-out button is pressed.
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(name))) {
            connect(b, &QAbstractButton::clicked, this, [this, m = mode] {
                SetTool(m);
                ShowToolButton(m);
                EraseXorOverlays();
            });
        }
    }
    // Both panels are looked up by name on every call, and a missing one is skipped.
    h.EnableLayerPanels = [this](bool enabled) {
        for (const char* name : {"P_AutoMasse", "GP_Layer"})
            if (auto* w = findChild<QWidget*>(QLatin1String(name)))
                w->setEnabled(enabled);
    };
}

// Controller must already exist, so BuildEditing has to run before this. Each option is copied as
// 1 or 0.
void TForm1::ApplyCrosshairOptions()
{
    TCrosshair& x = Controller->Crosshair;
    x.Diagonals = Crosshair.diagonal ? 1 : 0;
    x.TextBox = Crosshair.textBox ? 1 : 0;
    x.BigText = Crosshair.bigText ? 1 : 0;
    x.TranslucentBox = Crosshair.transparent ? 1 : 0;
    x.DarkBox = Crosshair.blackBox ? 1 : 0;
}

// setChecked emits toggled but not clicked, so checking the button here does not call its handler
// again. The exclusive group unchecks the other buttons.
void TForm1::ShowToolButton(std::uint8_t mode)
{
    if (QAbstractButton* b = toolButton(FlowPanel1, mode))
        b->setChecked(true);
}

// Controller must exist. Unlike the hooks and transform commands, this has no null check.
void TForm1::SetTool(std::uint8_t mode) { Controller->SetTool(mode); }

void TForm1::SB_StandardClick() { SetTool(ToolEdit); }
void TForm1::SB_ZoomClick() { SetTool(ToolZoom); }
void TForm1::SB_LineClick() { SetTool(ToolTrack); }
void TForm1::SB_CircleClick() { SetTool(ToolPad); }
void TForm1::SB_SMDPadClick() { SetTool(ToolSmdPad); }
void TForm1::SB_RingClick() { SetTool(ToolCircle); }
void TForm1::SB_RechteckClick() { SetTool(ToolRectangle); }
void TForm1::SB_POLYGONClick() { SetTool(ToolZone); }
// Switching is deferred to ModusTimerTimer.
void TForm1::SB_VieleckClick() { ModusTimer->start(); }
void TForm1::SB_LineTextClick() { ModusTimer->start(); }
void TForm1::SB_LoetstoppClick() { SetTool(ToolSolderMask); }
void TForm1::SB_ConnectClick() { SetTool(ToolConnection); }
void TForm1::SB_AutoRouteClick() { SetTool(ToolAutoroute); }
void TForm1::SB_TestClick() { SetTool(ToolTest); }

void TForm1::SB_MessenClick()
{
    SetTool(ToolDistance);
    // The board bitmap is grabbed after the distance tool is set.
    View.GrabBoardBitmap();
}

void TForm1::SB_RealAnsichtClick() { SetTool(ToolPhotoView); }

// A tool is set only if its button is still checked when the timer fires. If neither button is
// checked, the tool does not change.
void TForm1::ModusTimerTimer()
{
    ModusTimer->stop();
    if (QAbstractButton* b = toolButton(FlowPanel1, ToolText); b && b->isChecked())
        SetTool(ToolText);
    if (QAbstractButton* b = toolButton(FlowPanel1, ToolSpecialForm); b && b->isChecked())
        SetTool(ToolSpecialForm);
}

void TForm1::EraseXorOverlays()
{
    // Calling this before BuildEditing, while Controller is null, does nothing.
    if (Controller)
        Controller->EraseXorOverlays();
}

void TForm1::UpdateHelpLine()
{
    if (!Controller)
        return;
    // The controller builds the whole help line from the knob drag state and the current
    // application hint. The label text is replaced only when SetText is set.
    const HelpLineView v = Controller->HelpLine(KnobDragging, KnobCoarse, ApplicationHint.toStdString());
    if (v.SetText)
        L_Hilfetext->setText(QString::fromStdString(v.Text));
    KeyPanel->setVisible(v.KeyPanelVisible);
    // The key labels are touched only when the controller reports a change. Visibility of the key
    // panel itself is set every time.
    if (!v.KeyPanelChanged)
        return;
    if (auto* ctrl = KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg2")))
        ctrl->setText(QString::fromStdString(v.CtrlText));
    for (const char* name : {"L_Key_Shift", "L_Key_Shift2"})
        if (auto* l = KeyPanel->findChild<QLabel*>(QLatin1String(name)))
            l->setVisible(v.ShiftVisible);
    for (const char* name : {"L_Key_Leer", "L_Key_Leer2", "L_Key_Leer3"})
        if (auto* l = KeyPanel->findChild<QLabel*>(QLatin1String(name)))
            l->setVisible(v.SpaceVisible);
    // BendMode is counted from 0 but shown from 1. For example, BendMode 2 gives "[3/5]".
    if (L_Key_Leer3)
        L_Key_Leer3->setText(QStringLiteral("[%1/5]").arg(DragState.BendMode + 1));
}
