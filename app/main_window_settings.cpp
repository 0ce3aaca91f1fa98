// The main window's sections of the settings file: read at start-up, written
// when the window closes.

#include "app/main_window.h"

#include <QScreen>
#include "app/settings.h"
#include "model/common.h"
#include "model/document.h"
#include "model/stroketext.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "edit/gridcode.h"
#include "app/tool_parameter_bar.h"
#include "ui/layout_spin_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Used both when AutoSaveTime is missing and when it is zero or negative. QTimer intervals are in
// milliseconds, so 300000 is five minutes.
constexpr int kDefaultAutoSaveTime = 300000;
constexpr int kDefaultUndoDepth = 49;  // the options dialog shows it plus one, at most 50

// Every read and write in this file goes through the global SettingsIni and dereferences it
// without a check, so these methods may only run while it is set. FormClose calls WriteSettings
// only when SettingsIni is non-null, and clears it after the final file update.
IniFile& ini()
{
    return *SettingsIni;
}

// Width and height of side panels are fixed sizes the splitters change.
int panelWidth(const QWidget* w) { return w->minimumWidth(); }
int panelHeight(const QWidget* w) { return w->minimumHeight(); }

// Converts a spin edit's value to the integers stored under "Settings" by multiplying by 10000 and
// rounding. For example, 0.8 becomes 8000, which is the Track default that ReadToolSettings reads
// back.
int32_t toUnits(REzuDuroVave* mm)
{
    return RoundHalfEven(double(mm->GetValue()) * 10000.0);
}

}  // namespace

// Runs each section reader once at start-up. LoadPresets comes last; besides reading the four
// preset lists, it registers the writers that store them again when the window closes.
void TForm1::ReadSettings()
{
    ReadWindowSettings();
    ReadOptionSettings();
    ReadToolSettings();
    ReadFolderSettings();
    ReadRecentFiles();
    ReadGridHotkeys();
    LoadPresets();
}

void TForm1::ReadWindowSettings()
{
    // WindowMax defaults to true, so a missing or new settings file starts maximised. In that case
    // the stored position and size are neither read nor applied.
    if (ini().ReadBool("Window", "WindowMax", true)) {
        // The normal size fills the screen too, so the window is large also
        // where no window manager carries out the maximising.
        if (const QScreen* s = screen())
            setGeometry(s->availableGeometry());
        setWindowState(Qt::WindowMaximized);
        return;
    }
    // The state is cleared first so that the following move and resize set the normal geometry of
    // a window that is not maximised.
    setWindowState(Qt::WindowNoState);
    // A damaged or foreign size or position must neither hide the window nor
    // ask the board view for an image beyond all memory.
    const QScreen* s = screen();
    // The defaults are 10, 10, 600 and 400. When the window has no screen, a 1024 by 768 area at
    // the origin is passed as the bounds instead of a screen's available area.
    const QRect place = ClampWindowGeometry(
        ini().ReadInteger("Window", "WindowX", 10), ini().ReadInteger("Window", "WindowY", 10),
        ini().ReadInteger("Window", "WindowW", 600), ini().ReadInteger("Window", "WindowH", 400),
        s ? s->availableGeometry() : QRect(0, 0, 1024, 768));
    move(place.topLeft());
    resize(place.size());
    // Called after move and resize, so it runs with the window's final size.
    PageScroller1Resize();
}

void TForm1::ReadOptionSettings()
{
    const char* S = "Optionen";
    // The timer is stopped first, so that after reading it runs only when AutoSave is true, and
    // then with the interval just read.
    AutoSaveTimer->stop();
    int autoSaveTime = ini().ReadInteger(S, "AutoSaveTime", kDefaultAutoSaveTime);
    if (autoSaveTime <= 0)
        autoSaveTime = kDefaultAutoSaveTime;  // a zero interval would save without pause
    AutoSaveTimer->setInterval(autoSaveTime);
    if (ini().ReadBool(S, "AutoSave", false))
        AutoSaveTimer->start();

    int scheme = ini().ReadInteger(S, "Farbschema", 0);
    // An index that is negative or not below the number of schemes (for example 5 with three
    // schemes) falls back to 0 before it is used to index ColorSchemes.
    if (scheme < 0 || scheme >= int(ColorSchemes.size()))
        scheme = 0;
    // PendingColorScheme is the index that WriteSettings stores under "Farbschema".
    // CurrentColorScheme holds the scheme itself, copied from the list.
    PendingColorScheme = scheme;
    CurrentColorScheme = ColorSchemes[scheme];

    PlatinenZoomShown = ini().ReadBool(S, "PlatinenZoom", false);
    // Only a negative stored depth falls back to the default of 49; no upper bound is applied
    // here.
    UndoDepth = ini().ReadInteger(S, "Undo", kDefaultUndoDepth);
    if (UndoDepth < 0)
        UndoDepth = kDefaultUndoDepth;
    ImaxCopperThickness = ini().ReadInteger(S, "Imax_CU", 35);
    ImaxTemperatureRise = ini().ReadInteger(S, "Imax_DT", 20);
    CB_Bauteil->setChecked(ini().ReadBool(S, "Bauteil", true));
    NameLabelVisibleDefault = ini().ReadBool(S, "BezSichtbarDefault", true);
    ValueLabelVisibleDefault = ini().ReadBool(S, "WertSichtbarDefault", true);
    DrillHoleColor = ini().ReadInteger(S, "BohrlochFarbe", 0);
    BlinkTest = ini().ReadBool(S, "BlinkTest", true);
    TestFollowsConnections = ini().ReadBool(S, "TestLuftlinien", false);
    LimitTextHeight = ini().ReadBool(S, "SchrifthoeheBegrenzen", false);
    FlipLabels = ini().ReadBool(S, "BezWertFlip", true);
    OptimizeTracks = ini().ReadBool(S, "TracksOptimieren", true);
    OriginAtTop = ini().ReadBool(S, "NullpunktOben", false);
    CtrlToCapture = ini().ReadBool(S, "StrgZumFangen", true);
    DarkenGroundPlane = ini().ReadBool(S, "AutoMasseDunkel", true);
    AllGroundPlanes = ini().ReadBool(S, "AlleAutoMassen", true);
    CamOrigin = ini().ReadBool(S, "CAM_Nullpunkt", true);
    Crosshair.diagonal = ini().ReadBool(S, "FK_Diagonal", true);
    Crosshair.textBox = ini().ReadBool(S, "FK_TextBox", true);
    Crosshair.bigText = ini().ReadBool(S, "FK_TextBig", false);
    Crosshair.transparent = ini().ReadBool(S, "FK_Transparent", true);
    Crosshair.blackBox = ini().ReadBool(S, "FK_TextBlack", true);
    AutoUpdate = ini().ReadBool(S, "AutoUpdate", false);
    const std::string defaultKeys = DefaultToolHotkeys(LanguageState);
    // The stored string and the language's default keys both go through NormalizeToolHotkeys.
    // WriteSettings writes the result back through ToolHotkeysForFile.
    ToolHotkeys = NormalizeToolHotkeys(ini().ReadString(S, "Hotkeys", defaultKeys), defaultKeys);
    TransparentLayers = ini().ReadBool(S, "Transparent", false);
    TB_Transparent->setChecked(TransparentLayers);
    CaptureOn = ini().ReadBool(S, "Fang", true);
    // Called after CaptureOn is set, so the glyph shows the value just read.
    UpdateCaptureGlyph();
    RubberBandMode = ini().ReadInteger(S, "Gummiband", 0);
    // Only modes 0, 1 and 2 are kept; any other stored value, such as 3 or -1, becomes 0 before
    // the glyph is updated.
    if (RubberBandMode < 0 || RubberBandMode > 2)
        RubberBandMode = 0;
    UpdateRubberBandGlyph();
    // The macro panel always starts on the top side; the side is not stored.
    SB_MakroLayerChange->setChecked(false);
    SB_MakroLayerChange->setText(QStringLiteral("Top"));
    // CheckGridMarking checks the menu item whose value equals GridMarking, out of 0, 2, 4, 5 and
    // 10. A stored value such as 3 leaves every item unchecked.
    GridMarking = ini().ReadInteger(S, "RasterMarkierung", 4);
    CheckGridMarking();
    DotGrid = ini().ReadBool(S, "Punktraster", false);
    R_Punkte->setChecked(DotGrid);
    R_Linien->setChecked(!DotGrid);
    Rastersichtbar1->setChecked(ini().ReadBool(S, "RasterSichtbar", true));
    // The angles are stored as ten times their value: 450 reads as 45.0 and 225 as 22.5.
    // WriteSettings multiplies by 10 and rounds to store them again.
    RotationAngle = ini().ReadInteger(S, "RotWinkel", 450) / 10.0;
    UserRotationAngle = ini().ReadInteger(S, "UserRotWinkel", 225) / 10.0;
    // Only a true flag sets ShowMil. A false or missing flag leaves ShowMil at whatever value it
    // had before this call.
    if (ini().ReadBool(S, "MIL", false))
        ShowMil = 1;
}

void TForm1::ReadToolSettings()
{
    const char* S = "Settings";
    // The defaults are in stored units (Track 8000, Circle2 6000, Circle1 18000, SMDX 9000, SMDY
    // 18000). SetTrackWidth and the SMD setters round the value before passing it to the bar; the
    // pad setters pass it unrounded.
    SetTrackWidth(ini().ReadInteger(S, "Track", 8000));
    SetPadDrill(ini().ReadInteger(S, "Circle2", 6000));
    SetPadDiameter(ini().ReadInteger(S, "Circle1", 18000));
    SetSmdSizeX(ini().ReadInteger(S, "SMDX", 9000));
    SetSmdSizeY(ini().ReadInteger(S, "SMDY", 18000));
    // Runs after all five setters, so the bar takes its tool values from inputs that already hold
    // the stored sizes.
    Bar->TakeToolValuesFromInputs();
}

void TForm1::ReadFolderSettings()
{
    const char* S = "Ordner";
    // The first pass sets every folder kind's fixed folder from its key, and starts its last
    // folder equal to it. Index k serves both as a FolderKind and, in WriteSettings, as the index
    // into DialogFolders.
    for (size_t k = 0; k < DialogFolders.size(); ++k) {
        auto kind = static_cast<FolderKind>(k);
        RememberedFolder& folder = DialogFolder(kind);
        folder.fixed = AbsolutePath(ini().ReadString(S, FolderKey(kind), ""));
        folder.last = folder.fixed;
    }
    // The "_Last" entry is read only for kinds with an empty fixed folder, defaulting to
    // DocumentsFolder. A kind with a fixed folder therefore always starts there, whatever was last
    // used.
    for (size_t k = 0; k < DialogFolders.size(); ++k) {
        auto kind = static_cast<FolderKind>(k);
        RememberedFolder& folder = DialogFolder(kind);
        if (folder.fixed.empty())
            folder.last = AbsolutePath(ini().ReadString(S, std::string(FolderKey(kind)) + "_Last", DocumentsFolder));
    }
    // The open and save dialogs of layouts start in the document's folder.
    LayoutFolder = DialogFolder(FolderKind::Layout).last;
    // Defaults to true when the key is missing.
    EqualDirMode = ini().ReadBool(S, "EqualDir", true);
    MacroFolder = AbsolutePath(ini().ReadString(S, "Makro", DefaultMacroFolder()));
    // A stored macro folder that no longer exists is replaced by the default folder, which is
    // created if needed.
    if (!FolderExists(MacroFolder)) {
        // The library's folder is made at the first start, so that saving a
        // macro starts there and the panel shows what is saved in it.
        MacroFolder = DefaultMacroFolder();
        EnsureFolder(MacroFolder);
    }
}

void TForm1::ReadRecentFiles()
{
    // Reads from the highest index down to MRU0, and AddRecentFile puts each entry at the front,
    // so the stored order is kept with MRU0 first. Missing keys are skipped, and AddRecentFile
    // also drops duplicates and empty paths.
    for (int i = MaxRecentFiles - 1; i >= 0; --i) {
        const std::string key = "MRU" + std::to_string(i);
        if (ini().ValueExists("MRU", key))
            AddRecentFile(ini().ReadString("MRU", key, ""));
    }
}

void TForm1::ReadGridHotkeys()
{
    // The nine hotkeys are stored under keys "1" to "9"; array index i holds key i + 1.
    for (int i = 0; i < 9; ++i) {
        // The default passed to ReadInteger covers a missing key. The check below covers a key
        // that is present but holds an invalid code.
        GridHotkeys[i] = ini().ReadInteger("RasterHotkeys", std::to_string(i + 1), DefaultGridHotkeys[i]);
        // A code that is no grid is never used: the key keeps its default.
        if (!IsValidGridCode(GridHotkeys[i]))
            GridHotkeys[i] = DefaultGridHotkeys[i];
    }
}

void TForm1::WriteSettings()
{
    const Qt::WindowStates state = windowState();
    const bool minimised = state & Qt::WindowMinimized;
    // A window counts as normal only when it is none of maximised, minimised or full screen.
    // Otherwise the last stored normal geometry stays in the file unchanged.
    const bool normal = !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (normal) {
        ini().WriteInteger("Window", "WindowX", x());
        ini().WriteInteger("Window", "WindowY", y());
        ini().WriteInteger("Window", "WindowW", width());
        ini().WriteInteger("Window", "WindowH", height());
    }
    // A maximised window that is minimised keeps its maximised flag in Qt;
    // only a window shown maximised counts.
    ini().WriteBool("Window", "WindowMax", !minimised && (state & Qt::WindowMaximized));

    const char* S = "Optionen";
    ini().WriteBool(S, "AutoUpdate", AutoUpdate);
    ini().WriteBool(S, "Bauteil", CB_Bauteil->isChecked());
    ini().WriteBool(S, "BezSichtbarDefault", NameLabelVisibleDefault);
    ini().WriteBool(S, "WertSichtbarDefault", ValueLabelVisibleDefault);
    ini().WriteBool(S, "Makro", !P_Makro->isHidden());
    ini().WriteInteger(S, "MakroBreite", panelWidth(P_Makro));
    ini().WriteInteger(S, "MakroHoehe", panelHeight(P_MakroPanel));
    ini().WriteBool(S, "DRC", !P_DRC->isHidden());
    ini().WriteBool(S, "Eigenschaften", !P_Eigenschaften->isHidden());
    ini().WriteBool(S, "Bauteile", !P_Bauteile->isHidden());
    ini().WriteInteger(S, "BauteileBreite", panelWidth(P_Bauteile));
    ini().WriteBool(S, "Selector", !P_Selector->isHidden());
    // AutoSave is stored as whether the timer is running, not as a separate flag.
    ini().WriteBool(S, "AutoSave", AutoSaveTimer->isActive());
    ini().WriteInteger(S, "AutoSaveTime", AutoSaveTimer->interval());
    ini().WriteBool(S, "Punktraster", DotGrid);
    ini().WriteInteger(S, "RasterMarkierung", GridMarking);
    ini().WriteBool(S, "RasterSichtbar", Rastersichtbar1->isChecked());
    ini().WriteInteger(S, "Farbschema", PendingColorScheme);
    ini().WriteBool(S, "PlatinenZoom", PlatinenZoomShown);
    ini().WriteInteger(S, "Undo", UndoDepth);
    ini().WriteBool(S, "MIL", ShowMil);
    // Rounds ten times the angle, so 22.5 is stored as 225, which ReadOptionSettings divides back
    // to 22.5.
    ini().WriteInteger(S, "RotWinkel", RoundHalfEven(RotationAngle * 10.0));
    ini().WriteInteger(S, "UserRotWinkel", RoundHalfEven(UserRotationAngle * 10.0));
    ini().WriteInteger(S, "Imax_CU", ImaxCopperThickness);
    ini().WriteInteger(S, "Imax_DT", ImaxTemperatureRise);
    ini().WriteBool(S, "FK_Diagonal", Crosshair.diagonal);
    ini().WriteBool(S, "FK_TextBox", Crosshair.textBox);
    ini().WriteBool(S, "FK_TextBig", Crosshair.bigText);
    ini().WriteBool(S, "FK_Transparent", Crosshair.transparent);
    ini().WriteBool(S, "FK_TextBlack", Crosshair.blackBox);
    ini().WriteInteger(S, "BohrlochFarbe", DrillHoleColor);
    ini().WriteBool(S, "BlinkTest", BlinkTest);
    ini().WriteBool(S, "TestLuftlinien", TestFollowsConnections);
    ini().WriteBool(S, "SchrifthoeheBegrenzen", LimitTextHeight);
    ini().WriteBool(S, "BezWertFlip", FlipLabels);
    ini().WriteBool(S, "TracksOptimieren", OptimizeTracks);
    ini().WriteBool(S, "NullpunktOben", OriginAtTop);
    ini().WriteBool(S, "StrgZumFangen", CtrlToCapture);
    ini().WriteBool(S, "AutoMasseDunkel", DarkenGroundPlane);
    ini().WriteBool(S, "AlleAutoMassen", AllGroundPlanes);
    ini().WriteBool(S, "CAM_Nullpunkt", CamOrigin);
    ini().WriteBool(S, "Transparent", TransparentLayers);
    ini().WriteBool(S, "Fang", CaptureOn);
    ini().WriteInteger(S, "Gummiband", RubberBandMode);

    // Tool values in the order Track, Circle1, Circle2, SMDX, SMDY.
    ini().WriteInteger("Settings", "Track", toUnits(SE_Breite));
    // Uses the same times-10000 conversion that ReadToolSettings expects, so 1.8 is stored as
    // 18000.
    ini().WriteInteger("Settings", "Circle1", toUnits(SE_Aussen));
    ini().WriteInteger("Settings", "Circle2", toUnits(SE_Innen));
    ini().WriteInteger("Settings", "SMDX", toUnits(SE_SMDPad_X));
    ini().WriteInteger("Settings", "SMDY", toUnits(SE_SMDPad_Y));

    // LayoutFolder is copied back into the layout kind's last folder first, mirroring the copy
    // made in ReadFolderSettings.
    DialogFolder(FolderKind::Layout).last = LayoutFolder;
    // Fixed folders are written for every kind, empty ones included, so that clearing a fixed
    // folder is kept in the file.
    for (size_t k = 0; k < DialogFolders.size(); ++k)
        ini().WriteString("Ordner", FolderKey(FolderKind(k)), DialogFolders[k].fixed);
    for (size_t k = 0; k < DialogFolders.size(); ++k)
        ini().WriteString("Ordner", std::string(FolderKey(FolderKind(k))) + "_Last", DialogFolders[k].last);
    ini().WriteBool("Ordner", "EqualDir", EqualDirMode);
    ini().WriteString("Ordner", "Makro", MacroFolder);
    ini().WriteString("Ordner", "MakroOrdner", PendingMacroNode);

    // The section is erased first, so keys from an earlier, longer list cannot remain. The list is
    // then written from MRU0 upward, newest first.
    ini().EraseSection("MRU");
    for (size_t i = 0; i < RecentFiles.size(); ++i)
        ini().WriteString("MRU", "MRU" + std::to_string(i), RecentFiles[i]);

    ini().WriteString("Optionen", "Hotkeys", ToolHotkeysForFile(ToolHotkeys));
    // Writes the nine grid hotkeys under the same "1" to "9" keys that ReadGridHotkeys reads.
    for (int i = 0; i < 9; ++i)
        ini().WriteInteger("RasterHotkeys", std::to_string(i + 1), GridHotkeys[i]);

    // Then the dialogs that keep settings write their sections, in the order
    // component list, selector, DRC, drill file, milling, Gerber, photo view,
    // autorouter; then the four value-preset lists; then a changed macro.
}

// Empty paths are ignored. The path is made absolute, any equal string is removed, the path is put
// at the front, and the list is cut to MaxRecentFiles. For example, adding b to [a, b, c] gives
// [b, a, c].
void TForm1::AddRecentFile(const std::string& given)
{
    if (given.empty())
        return;
    const std::string path = AbsolutePath(given);
    // Linux file names differ by case: only the same spelling is the same file.
    std::erase(RecentFiles, path);
    RecentFiles.insert(RecentFiles.begin(), path);
    if (RecentFiles.size() > size_t(MaxRecentFiles))
        RecentFiles.resize(MaxRecentFiles);
    // The menu is rebuilt after every change, including during start-up reading.
    RebuildRecentMenu();
}

// Exactly one item is checked when GridMarking is 0, 2, 4, 5 or 10; any other value leaves none
// checked.
void TForm1::CheckGridMarking()
{
    RM_Aus->setChecked(GridMarking == 0);
    RM_2->setChecked(GridMarking == 2);
    RM_4->setChecked(GridMarking == 4);
    RM_5->setChecked(GridMarking == 5);
    RM_10->setChecked(GridMarking == 10);
}

// Track width and SMD sizes are rounded to whole units before reaching the bar; pad drill and
// diameter are passed on as doubles.
void TForm1::SetTrackWidth(double width) { Bar->SetTrackWidth(RoundHalfEven(width)); }
void TForm1::SetPadDrill(double diameter) { Bar->SetPadDrill(diameter); }
void TForm1::SetPadDiameter(double diameter) { Bar->SetPadDiameter(diameter); }
void TForm1::SetSmdSizeX(double size) { Bar->SetSmdSizeX(RoundHalfEven(size)); }
void TForm1::SetSmdSizeY(double size) { Bar->SetSmdSizeY(RoundHalfEven(size)); }
