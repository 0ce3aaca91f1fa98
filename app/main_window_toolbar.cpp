// The tool parameter bar in the window: its hooks, the pad-form menu, the
// unit switch, the grid button with its owner-drawn menu, the three preset
// menus and the solder-mask reset.

#include "app/main_window.h"
#include "dialogs/properties_panel.h"
#include "dialogs/autorouter_panel.h"
#include "dialogs/drc_panel.h"
#include "app/main_window_gridmenu.h"
#include "dialogs/control_texts.h"
#include "edit/gridcode.h"
#include "edit/limitguard.h"
#include "edit/presets.h"
#include "app/tool_parameter_bar.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "ui/hints.h"
#include "ui/padform_images.h"
#include "ui/layout_spin_edit.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The menu item for entry i carries i + 1 as its form number, 1 to 9. Its image is
// PadFormImage(form - 1), or PadFormImage(form - 1 + 9) when plating is on.
constexpr int kPadFormCount = 9;
const char* const kPadFormItems[kPadFormCount] = {"rund1",         "Octagon1",        "Quadrat1",
                                                  "Abegrundetquer1", "Octagonquer1",  "Rechteckquer1",
                                                  "Abgerundethoch1", "Octagonhoch1",  "Rechteckhoch1"};

QAction* addNamed(QMenu* menu, const char* name)
{
    // The objectName is what ApplyControlTexts matches when it replaces the design text with
    // another language.
    QAction* action = menu->addAction(DesignText(name));
    action->setObjectName(QLatin1String(name));
    return action;
}

QMenu* namedMenu(QWidget* parent, const char* name)
{
    auto* menu = new QMenu(DesignText(name), parent);
    menu->setObjectName(QLatin1String(name));
    // Both the menu and its menu action get the name, so a lookup by either object finds it.
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// Opens a preset menu again after one of its commands, as if its button was
// pressed once more.
void reopen(QToolButton* button)
{
    // With a zero-delay timer, the menu is shown again from the event loop, after the menu whose
    // item was clicked has closed.
    if (button)
        QTimer::singleShot(0, button, [button] { button->showMenu(); });
}

std::int32_t inputUnits(REzuDuroVave* input)
{
    // This is the same times-10000 rounding as in the settings code: an input of 0.6 gives 6000.
    return RoundHalfEven(double(input->GetValue()) * 10000.0);
}

// Hovering a tool button lights the inputs that tool uses; leaving it gives
// the bar back to the selection.
class ToolButtonHover : public QObject {
public:
    // The filter is parented to the form, so it is deleted with the form.
    ToolButtonHover(TForm1* form, int tool) : QObject(form), form_(form), tool_(tool) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is never consumed: the base eventFilter result is returned, so the button
        // still handles Enter and Leave itself.
        if (event->type() == QEvent::Enter)
            form_->Bar->HighlightToolInputs(tool_);
        else if (event->type() == QEvent::Leave)
            form_->ToolbarFromSelection();
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* form_;
    int tool_;
};

std::string resetQuestion()
{
    // LanguageState 2 selects the French text; every other value gets the English text.
    if (LanguageState == 2)
        return "Cette fonction vous permettra d\xC2\xB4" "annuler tous les changements manuels\r"
               "effectu\xC3\xA9s sur le masque soudure en r\xC3\xA9" "cup\xC3\xA9rant le masque soudure\r"
               "par d\xC3\xA9" "faut (toutes les pastilles et pastilles \xC2\xAB CMS \xC2\xBB).\r\rContinuer?";
    return "This function will undo all manual changes to the solder mask,\r"
           "and reset the solder mask to default (all Pads and SMD-Pads).\r\rContinue?";
}

std::string resetReport()
{
    if (LanguageState == 2)
        return "Le masque soudure a \xC3\xA9t\xC3\xA9 r\xC3\xA9initialis\xC3\xA9.";
    return "The soldermask is resetted.";
}

// The arrow of a preset drop-down button turns red while the mouse is on
// the button and blue again when it leaves.
class PresetArrowColour : public QObject {
public:
    using QObject::QObject;
    // This is static so that BuildParameterBar can paint the initial blue before any hover event
    // arrives.
    static void Paint(QToolButton* b, bool entered)
    {
        QPalette pal = b->palette();
        // The style draws the arrow in one of the two text colours.
        const QColor arrow = entered ? QColor(255, 0, 0) : QColor(0, 0, 255);
        pal.setColor(QPalette::ButtonText, arrow);
        pal.setColor(QPalette::WindowText, arrow);
        b->setPalette(pal);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One filter instance serves all three preset buttons; the watched object identifies which
        // button to repaint.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            if (auto* b = qobject_cast<QToolButton*>(watched))
                Paint(b, event->type() == QEvent::Enter);
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Building

void TForm1::BuildParameterBar()
{
    // The editing engine's selection changes and tool switches reach the
    // bar; its undo snapshot is the engine's.
    Bar->Hooks.BeforeChange = [this] {
        // The undo snapshot comes from the controller when one exists; otherwise PushUndo is used.
        if (Controller)
            Controller->BeforeChange();
        else
            PushUndo();
    };
    if (Controller) {
        Controller->Hooks.ToolbarFromSelection = [this] { ToolbarFromSelection(); };
        Controller->Hooks.RestoreToolValues = [this](std::uint8_t tool) { Bar->RestoreToolValues(tool); };
    }
    // When the bar took its own snapshot, one command is taken back on the controller before the
    // refusal is shown, so the refused change leaves no undo step.
    Bar->Hooks.RefuseBeyondLimits = [this](bool ownSnapshot) {
        if (ownSnapshot && Controller)
            TakeBackCommand(*Controller, 1);
        ShowLimitRefusal();
    };
    Bar->Hooks.PaintInvalidAreas = [this] { View.Update(); };
    Bar->Hooks.RefreshPropertiesPanel = [] { CallHook(DesignHooks.RefreshPropertiesPanel); };
    Bar->Hooks.CtrlHeld = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); };
    Bar->Hooks.UpdatePadFormMenuImages = [this] { UpdatePadFormMenuImages(); };
    // Glyph numbers start at 1, so glyph 3 shows image 2. Each of the two buttons is updated only
    // if it is found.
    Bar->Hooks.ShowPadFormGlyph = [this](int glyph) {
        const QIcon icon(PadFormImage(glyph - 1));
        for (const char* name : {"SB_Circle", "SB_LAForm"})
            if (auto* b = findChild<QToolButton*>(QLatin1String(name)))
                b->setIcon(icon);
    };
    ZizSpinHintHandler = [this](QObject*) { UpdateHelpLine(); };

    // The pad-form menu of the pad tool button (and of the form button of
    // the bar).
    for (int i = 0; i < kPadFormCount; ++i) {
        // The item's data is the pad form number; UpdatePadFormMenuImages acts only on tags 1 to
        // 9.
        QAction* item = addNamed(LAForm_Popup, kPadFormItems[i]);
        item->setData(i + 1);
        // The captured index i is passed on as the 1-based form, i + 1.
        connect(item, &QAction::triggered, this, [this, i] {
            Bar->LAForm_PopupClick(i + 1);
            UpdateCommandStates();
        });
    }
    LAForm_Popup->addSeparator();
    Durchkontaktierung1 = addNamed(LAForm_Popup, "Durchkontaktierung1");
    Durchkontaktierung1->setCheckable(true);
    Durchkontaktierung1->setShortcut(QKeySequence(Qt::Key_F12));
    Durchkontaktierung1->setShortcutContext(Qt::WidgetShortcut);
    connect(Durchkontaktierung1, &QAction::triggered, this, &TForm1::Durchkontaktierung1Click);
    connect(LAForm_Popup, &QMenu::aboutToShow, this, &TForm1::LAForm_PopupPopup);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("SB_Circle"))) {
        b->setMenu(LAForm_Popup);
        // With MenuButtonPopup, a click on SB_Circle activates the button and only its arrow opens
        // the menu. SB_LAForm below uses InstantPopup, so any click opens the same menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    if (auto* b = findChild<QToolButton*>(QStringLiteral("SB_LAForm"))) {
        b->setMenu(LAForm_Popup);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    Bar->SetPadForm(Bar->CurrentPadForm);
    UpdatePadFormMenuImages();

    // Hover highlights of the tool buttons.
    const std::pair<const char*, int> hover[] = {{"SB_Line", 1},  {"SB_Ring", 6},   {"SB_Rechteck", 17},
                                                 {"SB_Polygon", 5}, {"SB_Circle", 2}, {"SB_SMDPad", 14}};
    // Buttons that are not found are skipped. SB_Circle is also the pad-form menu button, so it
    // gets both the menu and this hover filter.
    for (auto [name, tool] : hover)
        if (auto* b = findChild<QToolButton*>(QLatin1String(name)))
            b->installEventFilter(new ToolButtonHover(this, tool));

    // Unit switch and the SMD flip button.
    connect(SB_Einheit, &QToolButton::clicked, this, &TForm1::SB_EinheitClick);
    SE_FlipSMD->setText(QStringLiteral("\u21C5"));
    connect(SE_FlipSMD, &QToolButton::clicked, this, [this] {
        Bar->SE_FlipSMDClick();
        UpdateCommandStates();
    });

    // The three preset menus on their drop-down buttons.
    L_Entfernen = namedMenu(LinienPopup, "L_Entfernen");
    LA_Entfernen = namedMenu(LA_Popup, "LA_Entfernen");
    SMD_Entfernen = namedMenu(SMD_Popup, "SMD_Entfernen");
    const std::pair<const char*, QMenu*> presetMenus[] = {
        {"SB_LineContainer", LinienPopup}, {"SB_LoetaugenContainer", LA_Popup}, {"SB_SMDContainer", SMD_Popup}};
    auto* arrowColour = new PresetArrowColour(this);
    // Each found drop-down button gets its menu, is painted blue, and shares the one arrowColour
    // filter.
    for (auto [name, menu] : presetMenus)
        if (auto* b = findChild<QToolButton*>(QLatin1String(name))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::InstantPopup);
            PresetArrowColour::Paint(b, false);
            b->installEventFilter(arrowColour);
        }
    connect(LinienPopup, &QMenu::aboutToShow, this, &TForm1::LinienPopupPopup);
    connect(LA_Popup, &QMenu::aboutToShow, this, &TForm1::LA_PopupPopup);
    connect(SMD_Popup, &QMenu::aboutToShow, this, &TForm1::SMD_PopupPopup);

    // The grid menu: the fixed grids, the heads of the groups, the user
    // grids' fixed items.
    auto* gridStyle = new TGridMenuStyle(this);
    R_Entfernen = namedMenu(USER, "R_Entfernen");
    for (QMenu* menu : {RasterPopup, M_METRISCH, USER, R_Entfernen})
        menu->setStyle(gridStyle);
    // The standard grids go right after the STANDARD head, in front of the action that follows it.
    // If the head is missing or is the last action, before is null and insertAction appends them
    // at the end.
    QAction* standardHead = RasterPopup->findChild<QAction*>(QStringLiteral("STANDARD"));
    const QList<QAction*> items = RasterPopup->actions();
    const int headIndex = int(items.indexOf(standardHead));
    QAction* before = headIndex >= 0 && headIndex + 1 < items.size() ? items[headIndex + 1] : nullptr;
    // Each grid action carries its code as data, is captioned in the current unit, and selects its
    // grid through UserGridClick.
    auto gridItem = [this](TGridCode code) {
        auto* action = new QAction(QString::fromStdString(GridCodeMenuCaption(code, ShowMil)), this);
        action->setData(code);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, code] { UserGridClick(code); });
        return action;
    };
    for (TGridCode code : StandardGridCodes)
        RasterPopup->insertAction(before, gridItem(code));
    for (TGridCode code : MetricGridCodes)
        M_METRISCH->addAction(gridItem(code));
    for (QMenu* head : {M_METRISCH, USER})
        head->menuAction()->setProperty("gridHead", true);
    // Both menus rebuild the user grids and the check marks each time they open.
    connect(RasterPopup, &QMenu::aboutToShow, this, &TForm1::RasterPopupPopup);
    connect(USER, &QMenu::aboutToShow, this, &TForm1::RasterPopupPopup);

    // The solder-mask reset in the functions menu.
    LS_Reset = addNamed(Funktionen1, "LS_Reset");
    connect(LS_Reset, &QAction::triggered, this, &TForm1::LS_ResetClick);
}

// ---------------------------------------------------------------------------
// Values

void TForm1::ToolbarFromSelection()
{
    Bar->ToolbarFromSelection();
    // The menu check mark follows the bar's plating flag after each selection change.
    Durchkontaktierung1->setChecked(Bar->Plating);
}

void TForm1::UpdatePadFormMenuImages()
{
    for (QAction* item : LAForm_Popup->actions()) {
        // Plating shifts the image index by 9: form 3 uses image 2 when unplated and image 11 when
        // plated.
        const int form = GridMenuTag(item);
        if (form >= 1 && form <= kPadFormCount)
            item->setIcon(QIcon(PadFormImage(form - 1 + (Bar->Plating ? kPadFormCount : 0))));
    }
    Durchkontaktierung1->setChecked(Bar->Plating);
}

void TForm1::Durchkontaktierung1Click()
{
    Bar->Durchkontaktierung1Click();
    Durchkontaktierung1->setChecked(Bar->Plating);
}

void TForm1::LAForm_PopupPopup()
{
    // The plating entry is enabled only when the bar says the selection allows plating.
    Durchkontaktierung1->setEnabled(Bar->SelectionAllowsPlating());
    Durchkontaktierung1->setChecked(Bar->Plating);
}

void TForm1::SetGrid(double grid)
{
    Grid = grid;
    SB_Raster->setText(QString::fromStdString(GridButtonCaption(ShowMil, grid)));
    // Repainted at once so the new caption shows before the board redraw.
    SB_Raster->repaint();
    RedrawBoard();
    // The macro preview is repainted only while it is visible.
    if (PB_Makro && PB_Makro->isVisible())
        PB_Makro->update();
    if (AutoRouter)
        AutoRouter->ShowRouterGrid();
}

void TForm1::UserGridClick(TGridCode code)
{
    // A code that does not decode changes nothing. A decoded value is scaled by 10000 into grid
    // units, so 0.5 becomes 5000.
    if (const auto mm = DecodeGridCode(code))
        SetGrid(*mm * 10000.0);
}

void TForm1::SB_EinheitClick()
{
    // Toggles between 0 and 1.
    ShowMil = ShowMil ? 0 : 1;
    ApplyDisplayUnit();
}

void TForm1::ApplyDisplayUnit()
{
    UnitCaption = ShowMil ? "mil" : "mm";
    SB_Einheit->setText(QString::fromStdString(UnitCaption));
    Bar->SetMil(ShowMil);
    if (DRC_Dlg)
        DRC_Dlg->ApplyUnits();
    if (EigenschaftenDlg)
        EigenschaftenDlg->ApplyUnits();
    if (AutoRouter)
        AutoRouter->ApplyUnits();
    // Only items whose tag is above GridCodeTagLimit carry grid codes; these are recaptioned in
    // the new unit.
    for (QMenu* menu : {RasterPopup, M_METRISCH, USER})
        for (QAction* item : menu->actions())
            if (GridMenuTag(item) > GridCodeTagLimit)
                item->setText(QString::fromStdString(GridCodeMenuCaption(GridMenuTag(item), ShowMil)));
    // Calling SetGrid with the unchanged Grid recaptions the grid button in the new unit and
    // redraws.
    SetGrid(Grid);
    // The preset menus are captioned in the display unit each time they open.
    if (Controller)
        Controller->ShowCursorPosition(TFloatPoint{0, 0});
    RepaintRulers(true);
    RepaintRulers(false);
    RebuildSelector();
}

// ---------------------------------------------------------------------------
// Preset menus

void TForm1::LoadPresets()
{
    // The lists are read straight from *SettingsIni, so SettingsIni must be set by the time this
    // runs.
    Presets.TrackWidths = LoadTrackWidthPresets(*SettingsIni);
    Presets.PadHints = LoadPadPresets(*SettingsIni);
    Presets.SmdHints = LoadSmdPresets(*SettingsIni);
    Presets.UserGrids = LoadGridPresets(*SettingsIni);
    // The close writes the four lists back, each at its place.
    RegisterCloseSave(CloseSavePlace::TrackWidthPresets,
                      [this] { SaveTrackWidthPresets(*SettingsIni, Presets.TrackWidths); });
    // Track widths and user grids are saved only at close. Pad and SMD presets are also saved at
    // once whenever one is added or removed.
    RegisterCloseSave(CloseSavePlace::GridPresets, [this] { SaveGridPresets(*SettingsIni, Presets.UserGrids); });
    RegisterCloseSave(CloseSavePlace::PadPresets, [this] { SavePadPresets(*SettingsIni, Presets.PadHints); });
    RegisterCloseSave(CloseSavePlace::SmdPresets, [this] { SaveSmdPresets(*SettingsIni, Presets.SmdHints); });
}

namespace {

// Fills a preset menu: the presets (duplicates in the display unit shown
// once, matches checked), the separator, the add item and the remove
// submenu. `matches` and `clicked` get the preset's index.
struct PresetMenuParts {
    QMenu* menu;
    QMenu* remove;
    const char* separatorName;
    const char* addName;
    QString addCaption;
    std::vector<QString> captions;
    std::vector<std::string> hints;  // empty for track widths
    std::function<bool(size_t)> matches;
    std::function<void(size_t)> clicked;
    std::function<void()> add;
    std::function<void(size_t)> removeAt;
};

// Rebuilds the whole menu on each call. A preset whose caption equals the one just before it is
// hidden, so only neighbouring duplicates collapse. The remove submenu still lists every preset,
// so each can be deleted.
void fillPresetMenu(TForm1* form, const PresetMenuParts& parts)
{
    QMenu* menu = parts.menu;
    menu->clear();
    parts.remove->clear();
    bool anyChecked = false;
    QString previous;
    for (size_t i = 0; i < parts.captions.size(); ++i) {
        QAction* item = menu->addAction(parts.captions[i]);
        item->setCheckable(true);
        const bool checked = parts.matches(i);
        item->setChecked(checked);
        anyChecked = anyChecked || checked;
        // For example, with captions A, A, B only the first A and B are visible, while the remove
        // submenu shows all three.
        item->setVisible(i == 0 || parts.captions[i] != previous);
        previous = parts.captions[i];
        if (!parts.hints.empty())
            SetHint(item, QString::fromStdString(parts.hints[i]));
        // The function and the index are captured by value, since parts is gone when the item is
        // clicked.
        QObject::connect(item, &QAction::triggered, form, [clicked = parts.clicked, i] { clicked(i); });

        QAction* entry = parts.remove->addAction(QIcon(ContainerImage(1)), parts.captions[i]);
        entry->setData(int(i));
        QObject::connect(entry, &QAction::triggered, form, [removeAt = parts.removeAt, i] { removeAt(i); });
    }
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(parts.separatorName));
    // The separator is hidden when there are no presets, so the add item sits at the top.
    separator->setVisible(!parts.captions.empty());
    QAction* add = menu->addAction(QIcon(ContainerImage(0)), parts.addCaption);
    add->setObjectName(QLatin1String(parts.addName));
    // The add item is disabled when any preset matches the current value, so that value cannot be
    // added twice.
    add->setEnabled(!anyChecked);
    QObject::connect(add, &QAction::triggered, form, [addFn = parts.add] { addFn(); });
    menu->addSeparator();
    menu->addMenu(parts.remove);
    // The remove submenu is disabled when the list is empty.
    parts.remove->menuAction()->setEnabled(!parts.captions.empty());
}

}  // namespace

void TForm1::LinienPopupPopup()
{
    auto* button = findChild<QToolButton*>(QStringLiteral("SB_LineContainer"));
    // The add item's caption shows the current track width in the display unit.
    PresetMenuParts parts{LinienPopup, L_Entfernen, "L_Trenner", "L_Hinzufuegen",
                          QString::fromStdString(TrackWidthCaption(CurrentTrackWidth, ShowMil)),
                          {}, {}, {}, {}, {}, {}};
    for (std::int32_t w : Presets.TrackWidths)
        parts.captions.push_back(QString::fromStdString(TrackWidthCaption(w, ShowMil)));
    parts.matches = [this](size_t i) { return TrackPresetMatches(Presets.TrackWidths[i], CurrentTrackWidth, ShowMil); };
    parts.clicked = [this](size_t i) {
        Bar->TrackWidthPresetClick(Presets.TrackWidths[i]);
        UpdateCommandStates();
    };
    parts.add = [this, button] {
        L_HinzufuegenClick();
        reopen(button);
    };
    parts.removeAt = [this, button](size_t i) {
        // The index is valid because the menu is rebuilt from Presets.TrackWidths each time it
        // opens. Unlike pad and SMD presets, this removal is not saved until close.
        Presets.TrackWidths.erase(Presets.TrackWidths.begin() + long(i));
        reopen(button);
    };
    fillPresetMenu(this, parts);
}

namespace {

// The parts of the pad and SMD preset menus: the presets are pairs kept as
// hints, the current pair comes from two inputs, and a removal is saved at
// once, like an add, so that it is kept whatever happens before the end.
struct PairMenu {
    QMenu* menu;
    QMenu* remove;
    const char* separatorName;
    const char* addName;
    QToolButton* button;
    std::vector<std::string>* hints;
    std::int32_t a, b;
    std::function<void(const std::string&)> click;
    std::function<void()> add;
    std::function<void()> save;
};

// The hints pointer refers to the Presets member, so the copies of m held by the lambdas keep
// reaching the live list.
void fillPairMenu(TForm1* form, const PairMenu& m)
{
    PresetMenuParts parts{m.menu, m.remove, m.separatorName, m.addName,
                          QString::fromStdString(PresetPairCaption(MakePresetHint(m.a, m.b), ShowMil)),
                          {}, *m.hints, {}, {}, {}, {}};
    for (const std::string& hint : *m.hints)
        parts.captions.push_back(QString::fromStdString(PresetPairCaption(hint, ShowMil)));
    // a and b are the input values read when the menu was opened, not when the item is clicked.
    parts.matches = [m](size_t i) { return PairPresetMatches((*m.hints)[i], m.a, m.b, ShowMil); };
    parts.clicked = [m, form](size_t i) {
        m.click((*m.hints)[i]);
        form->UpdateCommandStates();
    };
    parts.add = [m] {
        m.add();
        reopen(m.button);
    };
    // The preset is erased by index, saved at once, and the menu is reopened.
    parts.removeAt = [m](size_t i) {
        m.hints->erase(m.hints->begin() + long(i));
        m.save();
        reopen(m.button);
    };
    fillPresetMenu(form, parts);
}

}  // namespace

void TForm1::LA_PopupPopup()
{
    // The pair is the value of SE_Aussen first, then SE_Innen, matching the order that
    // LA_HinzufuegenClick inserts.
    fillPairMenu(this, {LA_Popup, LA_Entfernen, "LA_Trenner", "LA_Hinzufuegen",
                        findChild<QToolButton*>(QStringLiteral("SB_LoetaugenContainer")), &Presets.PadHints,
                        inputUnits(SE_Aussen), inputUnits(SE_Innen),
                        [this](const std::string& hint) { Bar->PadPresetClick(hint); },
                        [this] { LA_HinzufuegenClick(); },
                        [this] { SavePadPresets(*SettingsIni, Presets.PadHints); }});
}

void TForm1::SMD_PopupPopup()
{
    // The pair is the value of SE_SMDPad_X first, then SE_SMDPad_Y.
    fillPairMenu(this, {SMD_Popup, SMD_Entfernen, "SMD_Trenner", "SMD_Hinzufuegen",
                        findChild<QToolButton*>(QStringLiteral("SB_SMDContainer")), &Presets.SmdHints,
                        inputUnits(SE_SMDPad_X), inputUnits(SE_SMDPad_Y),
                        [this](const std::string& hint) { Bar->SmdPresetClick(hint); },
                        [this] { SMD_HinzufuegenClick(); },
                        [this] { SaveSmdPresets(*SettingsIni, Presets.SmdHints); }});
}

void TForm1::L_HinzufuegenClick()
{
    // This only inserts into the list; saving is left to the close-save registered in LoadPresets.
    InsertTrackWidthPreset(Presets.TrackWidths, CurrentTrackWidth);
}

void TForm1::LA_HinzufuegenClick()
{
    InsertPairPreset(Presets.PadHints, inputUnits(SE_Aussen), inputUnits(SE_Innen));
    // Saved right after inserting, like a removal.
    SavePadPresets(*SettingsIni, Presets.PadHints);
}

void TForm1::SMD_HinzufuegenClick()
{
    InsertPairPreset(Presets.SmdHints, inputUnits(SE_SMDPad_X), inputUnits(SE_SMDPad_Y));
    SaveSmdPresets(*SettingsIni, Presets.SmdHints);
}

void TForm1::RasterPopupPopup()
{
    // The user grids, then their fixed items.
    USER->clear();
    // Both user menus are cleared, so the fixed items added below are recreated on every opening.
    R_Entfernen->clear();
    for (TGridCode code : Presets.UserGrids) {
        const QString caption = QString::fromStdString(GridCodeMenuCaption(code, ShowMil));
        auto* item = USER->addAction(caption);
        item->setData(code);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, code] { UserGridClick(code); });
        auto* entry = R_Entfernen->addAction(caption);
        entry->setData(code);
        // This removes by code, not by index, and only the first equal code. The change is saved
        // only at close.
        connect(entry, &QAction::triggered, this, [this, code] {
            const auto it = std::find(Presets.UserGrids.begin(), Presets.UserGrids.end(), code);
            if (it != Presets.UserGrids.end())
                Presets.UserGrids.erase(it);
            reopen(SB_Raster);
        });
    }
    USER->addSeparator()->setObjectName(QStringLiteral("N57"));
    QAction* add = USER->addAction(QIcon(ContainerImage(0)), DesignText("R_Hinzufuegen"));
    add->setObjectName(QStringLiteral("R_Hinzufuegen"));
    // The add item is recreated with its design text, so the language texts are applied to it each
    // time.
    ApplyControlTexts(add, LanguageState);
    // The add item is disabled when no raster dialog is installed.
    add->setEnabled(bool(RunRasterDialog));
    connect(add, &QAction::triggered, this, &TForm1::R_HinzufuegenClick);
    USER->addMenu(R_Entfernen);
    // The remove submenu is hidden when there are no user grids.
    R_Entfernen->menuAction()->setVisible(!Presets.UserGrids.empty());

    // Every grid-code item in the three menus is checked when its code matches the current Grid.
    for (QMenu* menu : {RasterPopup, M_METRISCH, USER})
        for (QAction* item : menu->actions())
            if (GridMenuTag(item) > GridCodeTagLimit)
                item->setChecked(GridCodeMatches(GridMenuTag(item), Grid));
}

void TForm1::R_HinzufuegenClick()
{
    if (!RunRasterDialog)
        return;
    const std::optional<TGridCode> code = RunRasterDialog();
    if (!code)
        return;
    // A negative index means nothing was added, and the grid stays as it is. Otherwise the new
    // entry becomes the current grid.
    const int index = AddUserGrid(Presets.UserGrids, *code);
    if (index >= 0)
        UserGridClick(Presets.UserGrids[size_t(index)]);
}

// ---------------------------------------------------------------------------

void TForm1::LS_ResetClick()
{
    MessageBoxRequest ask;
    ask.caption = "Brenvale";
    ask.text = resetQuestion();
    ask.icon = MsgIcon::Question;
    ask.buttons = MsgButtons::OkCancel;
    ask.topmost = true;
    ask.owner = this;
    // Any answer other than OK leaves the solder mask unchanged.
    if (ShowMessageBox(ask) != IDOK)
        return;
    ResetSolderMask();
    // The board is redrawn only when SolderMaskView is set. The caption, the command states and
    // the report run in every case.
    if (SolderMaskView)
        RedrawBoard();
    UpdateCaption();
    UpdateCommandStates();
    ShowMessageBox(resetReport(), "Brenvale", MsgIcon::Information, MsgButtons::Ok, 0, true, this);
}
