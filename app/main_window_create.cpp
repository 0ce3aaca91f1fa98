// Creation of the main window and the rest of the start-up: the show and
// activate handlers and the single tick of the splash timer.

#include "app/main_window.h"
#include "render/boardpaint.h"
#include "model/closesave.h"
#include "app/settings.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "edit/limitguard.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "ui/menu_button.h"
#include "ui/cursors.h"
#include "ui/layout_spin_edit.h"
#include "ui/panel_splitter.h"
#include "app/tool_parameter_bar.h"
#include "dialogs/control_texts.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>

TForm1* MainWindow = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    CommandLine = ProgramArguments;
    BuildMenus();
    BuildCamMenus();
    BuildMillingMenu();
    BuildImageMenus();
    BuildPrintMenu();
    BuildToolBars();
    BuildBoardArea();
    BuildSidePanels();
    BuildStatusLine();
    BuildBoardView();
    BuildLayerControls();
    BuildEditing();
    BuildRulers();
    BuildNodeEditing();
    BuildParameterBar();
    FormCreate();
    // The DRC panel reads its rules and captions from the settings and
    // language that FormCreate has just opened.
    CreateDrcPanel();
    BuildMacroPanel();
    AttachRulerHooks();
    CreateCamDialogs();
    CreateMillingDialogs();
    CreatePrintDialogs();
    BuildConnectionCommands();
    BuildDesignWizards();
    BuildBoardCommands();
    BuildRealView();
    BuildScannedCopies();
    BuildEditCommands();
    BuildTransformCommands();
    BuildAutorouter();
    BuildTextCommands();
    BuildContextMenuPreparation();
    BuildDesignForms();
    AttachDrcHooks();
    CreateComponentTools();
    LoadToolbarGlyphs();
    BuildKeyboard();
    // Every button with a drop-down is drawn at rest after a command of it.
    for (QToolButton* b : findChildren<QToolButton*>())
        RestAfterMenu(b);
    // Whatever an event did to the board, from a menu, a key, the mouse or a
    // panel, is checked once the event has been handled.
    settleHook_ = AddEventHandledHook([this] {
        if (Controller)
            SettleCommand(*Controller);
    });
}

TForm1::~TForm1()
{
    RemoveEventHandledHook(settleHook_);
    if (MainWindow == this) {
        ResetDocumentState();  // the document and the hooks into this window go with it
        ResetCloseSaves();     // the settings writers belong to this window's dialogs
        // The paint hooks that call into this window; a window made later
        // paints its first board before it sets its own.
        PaintHooks.DrawDrcMarkers = nullptr;
        PaintHooks.DrawScannedCopy = nullptr;
        PaintHooks.TakeRealViewColors = nullptr;
        PaintHooks.DrawRealViewLayers = nullptr;
    }
    if (SettingsIni == settingsFile_.get())
        SettingsIni = nullptr;
    if (MainWindow == this)
        MainWindow = nullptr;
    if (ActiveBoardView == &View)
        ActiveBoardView = nullptr;
    if (MainWindow == nullptr)
        LayoutHooks = LayoutFileHooks{};  // every file hook points into this window
}

void TForm1::FormCreate()
{
    // Language, folders and the settings file.
    LanguageState = ReadLanguageSetting();
    LoadQtTranslations(LanguageState);
    SettingsFolder = SettingsFolderPath();  // created when the file is first stored
    DocumentsFolder = DocumentsFolderPath();
    settingsFile_ = std::make_unique<IniFile>(SettingsFolder + kSettingsFileName);
    settingsFile_->SetAutoSave(true);
    SettingsIni = settingsFile_.get();

    ApplyLanguageCaptions();

    Antialias = 1;
    const QList<QAction*> gridItems = RasterPopup->actions();
    for (int i = 0; i < gridItems.size(); ++i)
        if (gridItems[i]->objectName() == QLatin1String("USER"))
            UserGridMenuStart = i + 1;

    // The off-screen bitmaps and the rasteriser, the shared drawing
    // references, the toolbar glyphs, the crosshair, the layer colour
    // buttons and the vertical ruler font are set up here by the view.
    DrawTarget = DrawTargetBoard;
    UnitCaption = "mm";

    ProgramFolder = ProgramFolderPath();
    ShowSplash();
    UpdateCaption();

    // A new, empty document; the colour schemes are loaded here by the
    // scheme loader and scheme 0 becomes current.
    ResetDocumentState();
    ColorSchemes[0] = DefaultColorScheme;  // scheme 0 is always the built-in one
    LoadColorSchemesAtStart();
    CurrentColorScheme = ColorSchemes[0];
    UndoDepth = 49;
    PaintingSuspended = 0;
    MainWindow = this;
    AttachDocumentHooks();

    AddFirstBoard();
    SelectBoardTab(0);

    ActiveLayer = LayerC2;
    Tool = 0;
    View.SizePaintBox();

    SetGrid(12700);
    Zoom = 0.001;

    LoadProgramCursors();

    AutoSaveTimer->stop();
    AutoSaveTimer->setInterval(300000);
    ShowMil = 0;
    SB_Einheit->setText(QStringLiteral("mm"));
    InnerLayersEnabled = 0;
    CaptureOn = 1;

    // The properties panel is created here and gets the tab set, the three
    // drop-down menus and its four callbacks.
    CreatePropertiesPanel();

    ReadSettings();
    ApplyCrosshairOptions();

    Origin = OriginAtTop ? TPoint{0, 0} : TPoint{0, -BoardHeight};
    CurrentContrastColor = InvertColor(CurrentColorScheme[SlotBackground]);
    CurrentHighlightColor = HighlightColor();
    ApplyDisplayUnit();
    AttachOptionsDialog();
    AttachPanelCommands();

    SE_FreistanzOffset->SetValue(float(Bar->ToolClearance / 10000.0));
    AutoGroundPlane.fill(0);
    CurrentClearance = DefaultClearance;
    SyncLayerControls();

    RealView = 0;
    ForceColor = 0;
    RealSilkColor = 0xDCDCDC;
    RealBoardColor = 0x167516;
    RealFarSideColor = 0x006400;
    RealMaskedCopperColor = 0x00BE00;
    UpdateCommandStates();
    HintColor = 0xE1FFFF;
    L_Hilfetext->clear();

    SplashTimer->start();
}

std::vector<std::string> TForm1::ProgramArguments;

std::string TForm1::JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            joined += ' ';
        joined += arguments[i];
    }
    return joined;
}

void TForm1::FormShow()
{
    SetZoom(-1, -1, 0.001);
    // The panels take their stored sizes only on the first tick of the splash
    // timer: a document given here is drawn once, at the view's final size,
    // rather than now and again a moment later.
    const std::string given = JoinCommandLine(CommandLine);
    if (!splashDone_ && !given.empty())
        View.HoldDrawing(true);
    OpenCommandLineDocument(given);
}

void TForm1::OpenCommandLineDocument(const std::string& given)
{
    // Taken in absolute: the document and the folders derived from it must
    // not depend on the working folder the program was started from.
    const std::string path = AbsolutePath(given);
    // A missing name starts with an empty board. Anything else goes to the
    // reader as the name is, bytes and all, which says why a folder, a file
    // it may not read, a pipe or a device can not be opened.
    std::error_code ec;
    if (path.empty() || (!std::filesystem::exists(path, ec) && !ec))
        return;
    if (RefuseSpecialFile(path))
        return;
    // The header check, the save prompt and the reading itself.
    if (OpenDocument && !OpenDocument(path))
        return;
    DocumentFileName = path;
    AddRecentFile(path);
    UpdateCaption();
}

void TForm1::FormActivate()
{
    Activated = true;
}

void TForm1::SplashTimerTimer()
{
    SplashTimer->stop();
    if (splashDone_)
        return;
    splashDone_ = true;
    Panel4->setFocus();

    const char* S = "Optionen";
    // Stored panel sizes stay between a usable least size and half the
    // screen's width or its height.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    constexpr int kLeastPanel = 40;
    // No panel is narrower than its controls with their captions need.
    const auto fit = [](QWidget* panel, int width) {
        panel->setFixedWidth(std::max(width, panel->minimumSizeHint().width()));
    };
    fit(P_Makro, ClampPanelSize(SettingsIni->ReadInteger(S, "MakroBreite", 176), kLeastPanel, area.width() / 2));
    P_MakroPanel->setFixedHeight(
        ClampPanelSize(SettingsIni->ReadInteger(S, "MakroHoehe", 350), kLeastPanel, area.height()));
    fit(P_DRC, DrcPanelWidth);
    fit(P_Eigenschaften, PropertiesPanelWidth);
    fit(P_Selector, SelectorPanelWidth);
    fit(P_Bauteile, ClampPanelSize(SettingsIni->ReadInteger(S, "BauteileBreite", 124), kLeastPanel, area.width() / 2));
    Splitter1->setMinimumPanelWidth(std::max(150, P_Makro->minimumSizeHint().width()));
    Splitter2->setMinimumPanelWidth(std::max(120, P_Bauteile->minimumSizeHint().width()));

    // The selector gets its zoom callback here.
    StartSelector();

    if (SettingsIni->ReadBool(S, "Makro", true))
        SB_MakrofensterClick();
    if (SettingsIni->ReadBool(S, "DRC", false))
        TB_DRCClick();
    if (SettingsIni->ReadBool(S, "Eigenschaften", false))
        TB_EigenschaftenClick();
    if (SettingsIni->ReadBool(S, "Bauteile", false))
        TB_BauteileClick();
    if (SettingsIni->ReadBool(S, "Selector", false))
        TB_SelectorClick();

    // The component list and the selector read their settings here; the
    // options dialog's scheme box selects PendingColorScheme.
    update();

    PendingMacroNode = AbsolutePath(SettingsIni->ReadString("Ordner", "MakroOrdner", ""));
    FillMacroTree();
    SelectMacroFolderNode(PendingMacroNode);
    // The overview map follows here.
    FreeSplash();
    // The panels have their sizes: the board is drawn (see FormShow).
    View.HoldDrawing(false);
    // The callbacks of the photo view, autorouter and component list
    // follow here.
    if (AutoUpdate)
        AutoCheckForUpdate();

    UpdateHelpLine();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !Activated)
        FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PageScroller1Resize();
    FormResize();
}

void TForm1::UpdateCaption()
{
    setWindowTitle(QString::fromStdString(DocumentCaption()));
}

void TForm1::AddFirstBoard()
{
    AddBoard(LanguageState == 2 ? "Carte 1" : "Board 1", 1600000, 1000000);
}

void TForm1::AttachDocumentHooks()
{
    Shell.UpdateCommandStates = [this] { UpdateCommandStates(); };
    AttachPasteMode();
    BoardView.TabsChanged = [this] { ShowBoardTabs(); };
    BoardView.ResizeBoardView = [this] { ResizeBoardView(); };
    BoardView.SetGrid = [this](double grid) { SetGrid(grid); };
    BoardView.SetZoom = [this](double zoom) { SetZoom(-1, -1, zoom); };
    BoardView.RedrawBoard = [this] { RedrawBoard(); };
    BoardView.ApplyScrollPosition = [this] {
        View.SetScrollX(static_cast<std::int64_t>(ViewScrollX));
        View.SetScrollY(static_cast<std::int64_t>(ViewScrollY));
    };
    BoardView.ZoomToBoard = [this] { ZoomToBoard(); };
    AttachViewHooks();
    AttachFileHooks();
    AttachImportCommands();
    AttachRecentFiles();
    AttachHelp();
    AttachUpdate();
    AttachLayerHooks();
}

void TForm1::ShowBoardTabs()
{
    // The tab set shows the document's tab texts; only a click of the user
    // comes back as a tab change.
    const QSignalBlocker block(TabSet);
    while (TabSet->count() > int(BoardTabs.size()))
        TabSet->removeTab(TabSet->count() - 1);
    for (int i = 0; i < int(BoardTabs.size()); ++i) {
        const QString text = QString::fromStdString(BoardTabs[size_t(i)]);
        if (i < TabSet->count())
            TabSet->setTabText(i, text);
        else
            TabSet->addTab(text);
    }
    TabSet->setCurrentIndex(BoardTabIndex);
}


void TForm1::ApplyLanguageCaptions()
{
    ApplyDesignHints(this);
    ApplyControlTexts(this, LanguageState);
}
