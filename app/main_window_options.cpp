// The options dialog, the colour schemes and the grid dialogs as the main
// window uses them.

#include "dialogs/color_schemes.h"
#include "platform/canvas.h"
#include "platform/folders.h"
#include "dialogs/grid_dialogs.h"
#include "app/main_window.h"
#include "dialogs/options_dialog.h"
#include "app/settings.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Each entry is an action's object name followed by its caption in the three languages.
// AttachOptionsDialog picks the entries by position, so the order must stay: 0 general settings, 1
// directories, 2 hotkeys.
const TLanguageText kOptionItems[] = {
    {"Grundeinstellungen1", "Grundeinstellungen...", "General settings...", "Réglages généraux..."},
    {"Arbeitsverzeichnisse1", "Arbeitsverzeichnisse...", "Directories...", "Répertoires..."},
    {"Hotkeys1", "Hotkeys...", "Hotkeys...", "Touches raccourci..."},
};

QString MenuText(const TLanguageText& t) { return LanguageTextOf(t); }

}  // namespace

void TForm1::LoadColorSchemesAtStart()
{
    const QString warning = ::LoadColorSchemes();
    // An empty string means the schemes loaded without complaint, and then no box appears.
    if (warning.isEmpty())
        return;
    // The start-up goes on with the defaults; the warning waits for the user.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Brenvale"), warning, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SchemeWarning"));
    // open() does not block and nothing else keeps the pointer, so the box frees itself once it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::AttachOptionsDialog()
{
    OptionsDlg = new TOptionsDlg(this);
    // The combo starts at the pending index, so the oldSchemeIndex that ShowOptionsDialog saves is
    // the last confirmed scheme.
    OptionsDlg->CB_Farben->setCurrentIndex(PendingColorScheme);
    OptionsDlg->OnColorsChanged = [this] { ColorsChanged(); };
    OptionsDlg->OnSchemeChanged = [this] { ColorSchemeChanged(); };
    // Only the dialog's working copy changes here. The board takes these colours when EditColors
    // is copied into CurrentColorScheme.
    OptionsDlg->OnDefaultColors = [this] { OptionsDlg->EditColors = DefaultColorScheme; };

    Optionen1->addSeparator();
    Grundeinstellungen1 = Optionen1->addAction(MenuText(kOptionItems[0]));
    Grundeinstellungen1->setObjectName(QLatin1String(kOptionItems[0].Name));
    connect(Grundeinstellungen1, &QAction::triggered, this, [this] { ShowOptionsDialog(0); });
    Arbeitsverzeichnisse1 = Optionen1->addAction(MenuText(kOptionItems[1]));
    Arbeitsverzeichnisse1->setObjectName(QLatin1String(kOptionItems[1].Name));
    // The directories item opens page 2, so the menu position and the page index differ.
    connect(Arbeitsverzeichnisse1, &QAction::triggered, this, [this] { ShowOptionsDialog(2); });
    // Other code can open the dialog on any page by its index through this callback.
    OpenOptionsPage = [this](int page) { ShowOptionsDialog(page); };
    if (Autospeichern1)
        Autospeichern1->setEnabled(true);

    RasterDlg = new TRasterDlg(this);
    RasterHotkeysDlg = new TRasterHotkeysDlg(RasterDlg, this);
    // A cancelled grid dialog gives nullopt, so the caller can tell it apart from a real grid
    // code.
    RunRasterDialog = [this]() -> std::optional<TGridCode> {
        if (RasterDlg->exec() != QDialog::Accepted)
            return std::nullopt;
        return RasterDlg->EncodeGridCode();
    };
    Hotkeys1 = new QAction(MenuText(kOptionItems[2]), this);
    Hotkeys1->setObjectName(QLatin1String(kOptionItems[2].Name));
    // The hotkeys item goes just before the grid-type submenu, not at the end of the popup.
    RasterPopup->insertAction(Rastertyp1->menuAction(), Hotkeys1);
    connect(Hotkeys1, &QAction::triggered, this, &TForm1::Hotkeys1Click);
}

void TForm1::Hotkeys1Click()
{
    // The rows are reloaded before each run, so the dialog always shows the current hotkeys.
    RasterHotkeysDlg->LoadRows();
    RasterHotkeysDlg->exec();
}

void TForm1::ApplyDerivedColors()
{
    // The derived colours are set before the redraw, so the board and the overview paint with
    // them. The contrast colour is the inverse of the background slot.
    CurrentContrastColor = InvertColor(CurrentColorScheme[SlotBackground]);
    CurrentHighlightColor = HighlightColor();
    RedrawBoard();
    if (PaintBox2)
        PaintBox2->update();
    ColorLayerButtons();
}

void TForm1::ColorsChanged()
{
    // This is a live preview while colours are being edited. ShowOptionsDialog restores the old
    // scheme if the dialog is cancelled.
    CurrentColorScheme = OptionsDlg->EditColors;
    ApplyDerivedColors();
}

void TForm1::ColorSchemeChanged()
{
    // The schemes are reloaded before one is picked, so the chosen scheme comes from a fresh load.
    // Any warning goes to the dialog.
    const QString warning = ::LoadColorSchemes();
    if (!warning.isEmpty())
        OptionsDlg->ShowMessage(warning);
    // Only indices 0 to 3 are used: a combo with no selection (-1) falls back to scheme 0, and any
    // index above 3 becomes 3.
    const int index = std::clamp(OptionsDlg->CB_Farben->currentIndex(), 0, 3);
    CurrentColorScheme = ColorSchemes[std::size_t(index)];
    OptionsDlg->EditColors = CurrentColorScheme;
    OptionsDlg->ShowColors();
    ApplyDerivedColors();
}

void TForm1::ColorLayerButtons()
{
    // Entry 0 is never read. Layer n uses button buttons[n] and colour slot n of the scheme, for n
    // from 1 to 7. A button that findChild cannot find is skipped.
    static const char* const buttons[8] = {nullptr, "SB_K1", "SB_B1", "SB_K2", "SB_B2", "SB_I1", "SB_I2", "SB_U"};
    for (int layer = 1; layer <= 7; ++layer)
        if (auto* b = findChild<QWidget*>(QLatin1String(buttons[layer]))) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::ButtonText, QtColor(CurrentColorScheme[std::size_t(layer)]));
            b->setPalette(pal);
        }
    for (int layer = 1; layer <= 7; ++layer)
        SetViewLayer(layer);
}

void TForm1::ShowOptionsDialog(int page)
{
    TOptionsDlg& d = *OptionsDlg;
    if (Tool != ToolEdit)
        SB_StandardClick();
    d.SelectPage(page);

    d.CB_Einheit->setCurrentIndex(ShowMil ? 1 : 0);
    d.CB_Bohrung->setCurrentIndex(std::clamp(int(DrillHoleColor), 0, 2));
    d.CB_Zoomfenster->setChecked(PlatinenZoomShown);
    // One table pairs each checkbox with its byte flag. The same table fills the boxes before the
    // run and stores them after it, so both directions stay in step, and a new switch needs only
    // one entry.
    const std::pair<QCheckBox*, std::uint8_t*> switches[] = {
        {d.CB_SchrifthoeheBegrenzen, &LimitTextHeight}, {d.CB_BezWertFlip, &FlipLabels},
        {d.CB_TracksOptimieren, &OptimizeTracks},       {d.CB_StrgZumFangen, &CtrlToCapture},
        {d.CB_AutoMasseDunkel, &DarkenGroundPlane},     {d.CB_DrawAlleAutoMassen, &AllGroundPlanes},
        {d.CB_TestLuftlinien, &TestFollowsConnections}, {d.CB_BlinkTest, &BlinkTest},
        {d.CB_NullpunktOben, &OriginAtTop},             {d.CB_CAM_Nullpunkt, &CamOrigin},
    };
    for (const auto& [box, value] : switches)
        box->setChecked(*value);
    // The spin box shows the depth plus one. For example, UndoDepth 9 shows 10, and on acceptance
    // 10 gives 9 again.
    d.SE_Undo->setValue(UndoDepth + 1);
    // Edit k belongs to DialogFolders[k], for all five folders.
    for (std::size_t k = 0; k < 5; ++k)
        d.FolderEdits[k]->setText(QString::fromStdString(DialogFolders[k].fixed));
    d.CB_EqualDir->setChecked(EqualDirMode);
    d.UpdateFolderControls();
    // The old folder is kept so that the macro tree is refilled only when the folder really
    // changed.
    const QString oldMacroFolder = QString::fromStdString(MacroFolder);
    d.L_MakroDir->setText(oldMacroFolder);

    // The scheme is saved because ColorsChanged may alter CurrentColorScheme while the dialog is
    // open. A cancel restores this copy.
    const TColorScheme oldScheme = CurrentColorScheme;
    const int oldSchemeIndex = d.CB_Farben->currentIndex();
    d.EditColors = CurrentColorScheme;
    d.ShowColors();
    // For scheme 0 the colour controls stay disabled.
    d.EnableColorControls(oldSchemeIndex > 0);
    d.ColorsModified = false;

    d.SE_CUWidth->setValue(ImaxCopperThickness);
    d.SE_DeltaTemp->setValue(ImaxTemperatureRise);
    d.LoadHotkeys(ToolHotkeys);
    d.CB_FK_Diagonal->setChecked(Crosshair.diagonal);
    d.CB_FK_Koordinaten->setChecked(Crosshair.textBox);
    d.CB_FK_TextBig->setChecked(Crosshair.bigText);
    d.CB_FK_Transparent->setChecked(Crosshair.transparent);
    (Crosshair.blackBox ? d.RB_FK_Black : d.RB_FK_White)->setChecked(true);
    d.CB_FK_KoordinatenClick();
    d.CB_AutoSave->setChecked(AutoSaveTimer->isActive());
    // The timer runs in milliseconds and the spin box in minutes. Integer division truncates, so
    // 300000 ms shows 5, and 90000 ms shows 1.
    d.SE_AutoSaveMinuten->setValue(AutoSaveTimer->interval() / 60000);
    d.CB_AutoSaveClick();

    if (d.exec() == QDialog::Accepted) {
        // Combo index 1 means mil. The display unit is applied again only when it actually
        // changed.
        const std::uint8_t mil = d.CB_Einheit->currentIndex() == 1;
        if (mil != ShowMil) {
            ShowMil = mil;
            ApplyDisplayUnit();
        }
        DrillHoleColor = d.CB_Bohrung->currentIndex();
        for (const auto& [box, value] : switches)
            *value = box->isChecked();
        ShowOverviewMap(d.CB_Zoomfenster->isChecked());
        UndoDepth = d.SE_Undo->value() - 1;
        for (std::size_t k = 0; k < 5; ++k) {
            // Each fixed folder is made absolute. A non-empty one also becomes the last-used
            // folder, so the next file dialog starts there; an empty one leaves the last-used
            // folder as it was.
            DialogFolders[k].fixed = AbsolutePath(d.FolderEdits[k]->text().toStdString());
            if (!DialogFolders[k].fixed.empty())
                DialogFolders[k].last = DialogFolders[k].fixed;
        }
        if (!DialogFolder(FolderKind::Layout).fixed.empty())
            LayoutFolder = DialogFolder(FolderKind::Layout).fixed;
        EqualDirMode = d.CB_EqualDir->isChecked();
        MacroFolder = AbsolutePath(d.L_MakroDir->text().toStdString());
        if (QString::fromStdString(MacroFolder) != oldMacroFolder)
            FillMacroTree();
        CurrentColorScheme = d.EditColors;
        d.EditedScheme = d.CB_Farben->currentIndex();
        d.SaveUserScheme();
        ImaxCopperThickness = d.SE_CUWidth->value();
        ImaxTemperatureRise = d.SE_DeltaTemp->value();
        d.StoreHotkeys(ToolHotkeys);
        Crosshair.diagonal = d.CB_FK_Diagonal->isChecked();
        Crosshair.textBox = d.CB_FK_Koordinaten->isChecked();
        Crosshair.bigText = d.CB_FK_TextBig->isChecked();
        Crosshair.transparent = d.CB_FK_Transparent->isChecked();
        Crosshair.blackBox = d.RB_FK_Black->isChecked();
        ApplyCrosshairOptions();
        // The interval is set even when auto-save is switched off, so it keeps the chosen minutes
        // for later. For example, 5 minutes becomes 300000 ms.
        AutoSaveTimer->setInterval(d.SE_AutoSaveMinuten->value() * 60000);
        if (d.CB_AutoSave->isChecked())
            AutoSaveTimer->start();
        else
            AutoSaveTimer->stop();
        CallHook(DesignHooks.RefreshPropertiesPanel);
    } else {
        // A cancel undoes the live colour preview and the scheme combo changes made during the
        // run.
        CurrentColorScheme = oldScheme;
        d.CB_Farben->setCurrentIndex(oldSchemeIndex);
    }
    // The pending index and the derived colours are updated after both outcomes, so the screen
    // always matches the scheme that was kept.
    PendingColorScheme = d.CB_Farben->currentIndex();
    ApplyDerivedColors();
    UpdateScannedCopyButtons();
}
