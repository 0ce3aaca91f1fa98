#pragma once
// The main window of the editor: menus, tool bars, the board area with its
// tab set, the side panels and the status line, plus the start-up and the
// settings it reads and writes. Member functions are spread over
// main_window_*.cpp by topic.

#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/presets.h"
#include "ui/layout_spin_edit.h"
#include "edit/boardcontroller.h"
#include "model/document.h"
#include "render/boardview.h"
#include "design/connections.h"

class QAbstractScrollArea;
class TOptionsDlg;
class TLinienText_Dlg;
class TTXT_Dlg;
class TProjektInfoDlg;
// The view's fill in percent for the selector's zoom track bar (1..10).
int SelectorZoomPercent(int position);
class TRasterDlg;
class TRasterHotkeysDlg;
class QPainter;
class TScrollBoxEx;
class QButtonGroup;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class TEigenschaftenDlg;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class PanelSplitter;
class IniFile;
class TToolParameterBar;
class QImage;
class TFortschrittDlg;
class QPrinter;
class TPrint_Dlg;
class TKorrekturDlg;
class TKachel_Dlg;
class TKachel2Dlg;
class TVielEckDlg;
class TGerberImport_Dlg;
class TBohrInfoDlg;
class TGerberDateinamenDlg;
class TGerberDlg;
class TLochDlg;
class TDRC_Dlg;
class TUmrissDlg;
class TF_VAnzeige;
class TRealAnsichtDlg;
class TVorlageDlg;
class QPixmap;
class QUrl;
class TInfoDlg;
class TObjectList;
class TAutoRouter;
class TSelector;
class TNeuDlg;
class TBTWizardDlg;
class TWertEingabeDlg;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the controls and runs FormCreate, like a form loaded from its
    // description.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- event handlers of the start-up and close ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    void SplashTimerTimer();
    // Returns whether the close may go on (asks to save a changed document).
    bool FormCloseQuery();
    void FormClose();

    // ---- settings ----
    void ReadSettings();        // [Window] .. [RasterHotkeys], in start-up order
    void ReadWindowSettings();
    void ReadOptionSettings();
    void ReadToolSettings();
    void ReadFolderSettings();
    void ReadRecentFiles();
    void ReadGridHotkeys();
    void WriteSettings();       // the main window's sections, in close order

    // ---- document opening from the command line ----
    // The program's arguments after its name, as the system gave them (a
    // file name need not be UTF-8); main() fills them in before the window
    // is made.
    static std::vector<std::string> ProgramArguments;
    // All arguments (without the program name) joined by single blanks.
    static std::string JoinCommandLine(const std::vector<std::string>& arguments);
    // Opens the document named on the command line. A name that does not
    // exist starts with the empty board; any other that can not be opened
    // gets the message the open command gives.
    void OpenCommandLineDocument(const std::string& path);
    // Reads a document into the window. Until the layout reader exists the
    // default only takes over the name; tests replace it.
    std::function<bool(const std::string& path)> OpenDocument;
    void AddRecentFile(const std::string& path);
    void UpdateCaption();

    // ---- board view (main_window_view.cpp) ----
    // The view's numbers, surface, zoom and scrolling.
    TBoardView View;
    static double MaxZoom() { return ::MaxZoom; }
    void SetZoom(double centreX, double centreY, double zoom);
    void CenterViewOn(double x, double y);
    TFloatPoint ScreenToBoard(TPoint paintBoxPixel, bool snap);
    void ZoomOutStep(double factor);
    void ZoomInAtCursor(double factor);
    void ZoomToBoard();
    void ZoomToObjects();
    void ZoomToSelection(int percent);
    void PushZoomHistory();
    void PopZoomHistory();
    void AutoScrollAtEdge(int x, int y);
    void ConfineCursorToView();
    void ResizeBoardView();
    // Redraws the whole board at once.
    void RedrawBoard();
    // The paint handlers of the board and of the area beside it.
    void PaintBox1Paint(const QRegion& region);
    void PaintBox2Paint();
    void ScrollBoxEx1Scroll(int code, bool horizontal);
    void ScrollBoxEx1ZoomUp();
    void ScrollBoxEx1ZoomDown();
    void ScrollBoxEx1Resize();
    void FormResize();
    // Wheel at a global screen position; returns whether it was taken.
    bool FormMouseWheelDown(QPoint globalPos);
    bool FormMouseWheelUp(QPoint globalPos);
    void Zoomalles1Click();
    void ZoomalleObjekte1Click();
    void ZoomaufMarkierung1Click();
    void Zoomvorher2Click();
    void Rastermarkierung1Click(QAction* item);
    void Rastersichtbar1Click();
    void R_PunkteClick(QAction* item);
    // EraseXorOverlays takes the editing engine's overlays (frame,
    // crosshair, name hint) off the screen.
    void EraseXorOverlays();
    void SetGrid(double grid);
    void AddFirstBoard();
    void AttachDocumentHooks();
    void AttachFileHooks();
    void RunFileCommand(void (*command)());
    // Board menu and board-tab menu (main_window_boards.cpp).
    void BuildBoardCommands();
    void ShowBoardTabs();

    // ---- rulers, origin and overview map (main_window_rulers.cpp) ----
    void BuildRulers();
    void AttachRulerHooks();
    void RepaintRulers(bool horizontal);
    void HScalePaintBoxPaint(QPainter& painter);
    void VScalePaintboxPaint(QPainter& painter);
    void Nullpunktsetzen1Click();
    void RcksetzenObenLinks1Click();
    void SetzenachUntenLinks1Click();
    bool HitOriginMarker(int x, int y) const;
    void LayoutOverviewMap();
    void UpdateOverviewViewport();
    void ShowOverviewMap(bool visible);
    void SH_ZoomMouseDown(TMouseButton button, int x, int y);
    void SH_ZoomMouseMove(bool leftHeld, int x, int y);
    void SH_ZoomMouseUp(TMouseButton button, int x, int y);
    // Whether Ctrl is held for the origin at the click position; tests set
    // their own.
    std::function<bool()> CtrlHeld;
    QWidget* HScalePaintBox = nullptr;
    QWidget* VScalePaintbox = nullptr;
    QWidget* HMarker = nullptr;
    QWidget* VMarker = nullptr;
    QWidget* SH_Platine = nullptr;
    QWidget* SH_Zoom = nullptr;
    QFrame* BV_Platine = nullptr;
    QFrame* BV_PlatinenZoom = nullptr;
    QMenu* Nullpunktsetzen1 = nullptr;
    QAction* SetzeaufKlickposition1 = nullptr;
    QAction* RcksetzenObenLinks1 = nullptr;
    QAction* SetzenachUntenLinks1 = nullptr;
    QPoint OverviewDragStart;
    std::uint8_t OverviewDragged = 0;

    // ---- Gerber and Excellon import (main_window_import.cpp) ----
    void AttachImportCommands();
    void GerberImportieren1Click();
    void ImportGerber();
    // The import dialog's preview callback: the combined preview fitted into the image.
    void ShowImportPreview(TGerberImport_Dlg& dialog, QImage& image);
    TGerberImport_Dlg* GerberImport_Dlg = nullptr;  // created on first use, kept for the run
    TFortschrittDlg* FortschrittDlg = nullptr;
    // Runs the import dialog and gives its result; tests answer it here
    // (unset: the dialog is shown modally).
    std::function<int(TGerberImport_Dlg&)> RunImportDialog;
    QAction* GerberImportieren1 = nullptr;

    // ---- tool windows ----
    void SB_MakrofensterClick();
    void TB_DRCClick();
    // Design-rule check panel (app/main_window_drc.cpp).
    void CreateDrcPanel();
    void AttachDrcHooks();
    void AttachDrcDialog();
    void ZoomToDrcError();
    TDRC_Dlg* DRC_Dlg = nullptr;
    void TB_EigenschaftenClick();
    void TB_BauteileClick();
    void TB_SelectorClick();
    // Component dialog and component list (app/main_window_components.cpp).
    void CreateComponentTools();
    void EditListedComponent();
    void FitComponentListWidth();
    void SyncComponentListRow();

    // ---- tool values ----
    void SetTrackWidth(double width);
    void SetPadDrill(double diameter);
    void SetPadDiameter(double diameter);
    void SetSmdSizeX(double size);
    void SetSmdSizeY(double size);
    void ApplyDisplayUnit();

    // ---- tool parameter bar and value presets (main_window_toolbar.cpp) ----
    // The bar's inputs and logic; the window places the inputs.
    TToolParameterBar* Bar = nullptr;
    TPresetLists Presets;
    QMenu* M_METRISCH = nullptr;
    QMenu* USER = nullptr;
    QMenu* L_Entfernen = nullptr;
    QMenu* LA_Entfernen = nullptr;
    QMenu* SMD_Entfernen = nullptr;
    QMenu* R_Entfernen = nullptr;
    QAction* Durchkontaktierung1 = nullptr;
    QAction* LS_Reset = nullptr;
    QToolButton* SE_FlipSMD = nullptr;
    // The grid dialog asked by "Add..." of the user grids: the new grid's
    // code, nothing on Cancel. Empty while there is no such dialog; the add
    // item is then disabled.
    std::function<std::optional<TGridCode>()> RunRasterDialog;
    void BuildParameterBar();
    // Reads the four preset lists and registers their writers for the close.
    void LoadPresets();
    void ToolbarFromSelection();
    void SB_EinheitClick();
    void LS_ResetClick();
    void LinienPopupPopup();
    void LA_PopupPopup();
    void SMD_PopupPopup();
    void RasterPopupPopup();
    void LAForm_PopupPopup();
    void L_HinzufuegenClick();
    void LA_HinzufuegenClick();
    void SMD_HinzufuegenClick();
    void R_HinzufuegenClick();
    void UserGridClick(TGridCode code);
    void UpdatePadFormMenuImages();
    // ---- manufacturing output (main_window_cam.cpp) ----
    void BuildCamMenus();
    void CreateCamDialogs();
    void SaveCamDialogSettings();
    void Gerber274Xerzeugen1Click();
    void Bohrdaten1Click();
    void BohrungenAuflisten1Click();
    void WarnSilkscreenDrillings();
    void FillDrillList(TBohrInfoDlg& dialog);
    // LayoutLastFolder with EqualDirMode, else GerberLastFolder.
    std::string CamLastFolder() const;
    void RememberCamFolder(const std::string& folder);
    // The save dialog of the drill file (start folder, proposed name); the
    // chosen path, nothing on Cancel. Tests replace it.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> AskDrillFileName;
    // ---- photo view and scanned copies (main_window_realview.cpp, main_window_scans.cpp) ----
    void BuildRealView();
    void RealViewChanged();
    TRealAnsichtDlg* RealAnsichtDlg = nullptr;
    void BuildScannedCopies();
    void Vorlage1Click();
    TVorlageDlg* VorlageDlg = nullptr;
    // ---- text dialogs and project information (main_window_textcmds.cpp) ----
    void BuildTextCommands();
    void TB_InfoClick();
    // The font-label dialog for a label (kind 3), written into it with an
    // undo step on OK; true when confirmed. From the double click on a label
    // and from the Properties command with a label selected alone.
    bool EditFontLabel(TObjekt& label);
    // The one selected element when it is a font label, else none.
    TObjekt* SelectedFontLabel() const;
    TLinienText_Dlg* LinienText_Dlg = nullptr;
    TTXT_Dlg* TXT_Dlg = nullptr;
    TProjektInfoDlg* ProjektInfoDlg = nullptr;
    // ---- board context menu preparation (main_window_contextmenu.cpp) ----
    void BuildContextMenuPreparation();
    void PopupMenuPopup();
    QAction* MarkiereNamen1 = nullptr;
    std::string ContextName;  // the name "Select: " offers
    // ---- element text and connections (main_window_connections.cpp) ----
    void BuildConnectionCommands();
    void Export_TextIOClick();
    void Import_TextIOClick();
    void TB_ClearConnectionsClick();
    // Hover test of the connection and autoroute tools at a paint-box pixel:
    // 0 nothing, 1 connection highlighted, 2 autorouted track selected.
    int HitTestConnection(int x, int y);
    void SetConnectionHighlight(TObjekt* a, TObjekt* b, bool on);
    void ClearConnectionHover();
    void ResolveAutoroute();
    ConnectionHover Hover;
    // The file dialogs of the element text commands (save or open, start
    // folder, proposed name); the chosen path, nothing on Cancel. Tests
    // replace it.
    std::function<std::optional<std::string>(bool save, const std::string& folder, const std::string& name)>
        AskTextFileName;
    // The autorouter window's status line; shown in the help line until that
    // window exists.
    std::function<void(const std::string& text)> ShowAutorouterStatus;
    // ---- autorouter (main_window_autoroute.cpp) ----
    void BuildAutorouter();
    // Routes the connection the autoroute tool highlights.
    void AutorouteConnection();
    // Shows or hides (XOR) the router's search box, board units.
    void XorSearchBox(const TIntRect& box);
    TAutoRouter* AutoRouter = nullptr;  // the tool window, kept for the run
    TGerberDateinamenDlg* GerberDateinamenDlg = nullptr;
    TGerberDlg* GerberDlg = nullptr;
    TLochDlg* LochDlg = nullptr;

    // ---- isolation milling (main_window_milling.cpp) ----
    void BuildMillingMenu();
    void CreateMillingDialogs();
    void UmrissHPGLplt1Click();
    void SB_UmrisseEntfernenClick();
    void SB_UmrissHaarlinieClick();
    void UpdateHairlineGlyph();
    // Frees the isolation overlay, hides its panel and repaints.
    void RemoveIsolationOverlay();
    // PltLastFolder, or LayoutLastFolder with EqualDirMode.
    std::string PltLastFolder() const;
    void RememberPltFolder(const std::string& folder);
    bool ConfirmMillingOverwrite(const std::string& path);
    // The HPGL save dialog (start folder, proposed name, overwrite question
    // on): the chosen path, nothing on Cancel. Tests replace it.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name, bool confirm)>
        AskHpglFileName;
    TUmrissDlg* UmrissDlg = nullptr;
    TF_VAnzeige* F_VAnzeige = nullptr;
    QWidget* P_Umriss = nullptr;
    QToolButton* SB_UmrissHaarlinie = nullptr;
    QToolButton* SB_UmrisseEntfernen = nullptr;
    // ---- image output (main_window_images.cpp) ----
    enum class TImageFileKind { Bmp = 0, Gif = 1, Jpeg = 2, Emf = 3 };
    void BuildImageMenus();
    void N1Click();           // BMP
    void GIFExport1Click();
    void JPGjpg1Click();
    void EMFExport1Click();   // enhanced metafile, file and clipboard
    // mode 0 BMP, 1 GIF, 2 JPEG.
    void ExportBitmap(int mode);
    // LayoutLastFolder with EqualDirMode, else BitmapLastFolder; "" when
    // that folder does not exist.
    std::string ImageLastFolder() const;
    void RememberImageFolder(const std::string& path);
    // The save dialog of the image files; nothing on Cancel. Tests replace it.
    std::function<std::optional<std::string>(const std::string& folder, TImageFileKind kind)> AskImageFileName;
    // The JPEG encoder of the export; empty means libjpeg. Tests replace it.
    std::function<QByteArray(const QImage& image, int quality, std::string& error)> ExportJpegEncoder;
    // ---- printing (main_window_print.cpp) ----
    void BuildPrintMenu();
    void CreatePrintDialogs();  // after the settings are read
    void SB_PrintClick();            // File > Print...: the print dialog
    void Druckereinrichten1Click();  // File > Printer setup...
    void PrintBoard();               // the print dialog's print button
    std::shared_ptr<QPrinter> PrintPrinter;
    TPrint_Dlg* Print_Dlg = nullptr;
    TKorrekturDlg* KorrekturDlg = nullptr;
    TKachel_Dlg* Kachel_Dlg = nullptr;
    // Where a print goes when no printer is installed: a PDF file, asked
    // for in a save dialog (start folder, proposed name); nothing on Cancel.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> AskPrintFileName;
    // Runs the print dialog modally; tests replace it.
    std::function<void(TPrint_Dlg&)> RunPrintDialog;
    // ---- help, about box and splash (main_window_help.cpp) ----
    void AttachHelp();
    // A dialog's help button or F1: the help at the dialog's topic.
    void WMHelpTopic(int topic);
    void Index1Click();   // help contents
    void Info2Click();    // about box
    // The update check: menu command, the check at start-up and its wiring.
    void AttachUpdate();
    void InternetUpdate1Click();
    void AutoCheckForUpdate();
    void ShowSplash();
    void FreeSplash();
    // Shows a help page; the default opens the help window, tests look on.
    std::function<void(const QUrl& page)> ShowHelpPage;
    // The title picture of the about box and the splash; a null picture
    // leaves them without one.
    std::function<QPixmap()> TitlePicture;
    TInfoDlg* Splash = nullptr;   // from FormCreate to the splash tick

    // ---- recent files and autosave (main_window_recent.cpp) ----
    void AttachRecentFiles();
    void Datei1Click();
    void MRUListClick(const std::string& path);
    void RebuildRecentMenu();
    void AutoSaveTimerTimer();
    void Autospeichern1Click();
    // The autosave copy of a document, "" when it gets none.
    static std::string AutoSaveFileName(const std::string& documentName);
    // The state of the document (and the copy's name) whose autosave failed
    // last, told once: the autosave says nothing more until the document
    // changes. Empty while the last autosave was written.
    std::vector<std::uint64_t> AutoSaveFailedState;
    // A recent-file entry as the menu shows it: at most 35 characters.
    static QString RecentMenuText(const std::string& path);
    // Opens the options dialog at a page (set by the options dialog).
    std::function<void(int page)> OpenOptionsPage;

    // ---- options dialog, colour schemes, grid dialogs (main_window_options.cpp) ----
    TOptionsDlg* OptionsDlg = nullptr;
    TRasterDlg* RasterDlg = nullptr;
    TRasterHotkeysDlg* RasterHotkeysDlg = nullptr;
    QAction* Grundeinstellungen1 = nullptr;
    QAction* Arbeitsverzeichnisse1 = nullptr;
    QAction* Hotkeys1 = nullptr;
    // Reads the user schemes; a damaged file is reported without stopping.
    void LoadColorSchemesAtStart();
    void AttachOptionsDialog();
    void ShowOptionsDialog(int page);
    void ColorsChanged();
    void ColorSchemeChanged();
    void ColorLayerButtons();
    void ApplyDerivedColors();
    void Hotkeys1Click();

    // ---- properties command, selector zoom (main_window_panels.cpp) ----
    QAction* Eigenschaften1 = nullptr;
    void AttachPanelCommands();
    // Opens the properties panel when hidden and flashes it; never closes it.
    void Eigenschaften1Click();
    void FlashPropertiesPanel();
    // The selector's zoom: its track bar position 1..10 gives the fill.
    void SelectorAutoZoom(int position);

    // ---- macro library panel (main_window_macros.cpp) ----
    void BuildMacroPanel();
    // Fills the tree below parent (none: the top level, which is sorted
    // once afterwards) from the folder; folder links are not followed.
    void ScanMacroFolder(QTreeWidget* tree, const std::string& folder, bool withFiles, QTreeWidgetItem* parent);
    // Clears the tree and scans MacroFolder with its macros.
    void FillMacroTree();
    // The real path of a node's folder or macro file.
    std::string MacroNodePath(QTreeWidgetItem* node) const;
    std::string SelectedMacroPath() const;
    void SelectMacroFolderNode(const std::string& path);
    void TV_MakrosChange();
    void TV_MakrosEdited(QTreeWidgetItem* node);
    void LoadMacroFile(const std::string& path);
    // Writes the macro shown to ShownMacroPath (labels made visible first
    // when asked); false when the write failed (already reported).
    bool WriteShownMacro(bool showLabels);
    void SetMacroTexts(const std::string& line1, const std::string& line2);
    void B_MakroLoeschenClick();
    void Makrospeichern1Click();
    void RenderMacroPreviewImage(QImage& image);
    void PB_MakroPaint(QPainter& painter);
    void PB_MakroDblClick();
    void ShowMacroSide();
    void SB_MakroLayerChangeClick();
    void SB_MakroDurchkontaktierenClick();
    void CB_BauteilClick();
    void SB_MakroRotierenClick();
    void StartMacroDrag();
    // A drag from the preview or the tree over the board at a paint-box
    // pixel; false when the board does not take it.
    bool MacroDragOver(int x, int y, TShiftState shift, bool fromPreview);
    void MacroDragDrop();
    // The drag ended without a drop: the board shows itself again.
    void MacroDragEnd();
    void Bauteil1Click();
    // The save dialog of a new macro (start folder): the chosen path,
    // nothing on Cancel. Tests replace it.
    std::function<std::optional<std::string>(const std::string& folder)> AskMacroFileName;
    bool MacroTopSide = true;
    bool MacroPreviewLocked = false;
    bool MacroDragSuppressed = false;
    bool MacroDragStarted = false;
    std::uint8_t MacroDragCaught = 0;
    TFloatPoint MacroDragPosition;
    PreviewMapping MacroMapping;
    QToolButton* SB_MakroSave = nullptr;
    QToolButton* SB_MakroDelete = nullptr;
    QToolButton* SB_MakroRotieren = nullptr;
    QToolButton* SB_MakroDurchkontaktieren = nullptr;
    QAction* Makrospeichern1 = nullptr;
    QAction* Bauteil1 = nullptr;

    // ---- element selector, new-board dialog, footprint wizard
    //      (main_window_wizards.cpp) ----
    TSelector* Selector = nullptr;
    TNeuDlg* NeuDlg = nullptr;
    TBTWizardDlg* BTWizardDlg = nullptr;
    QAction* BauteilAssistent1 = nullptr;
    QAction* NeuePlatine1 = nullptr;
    void BuildDesignWizards();
    // Reads the selector's settings and hands it its zoom (splash tick).
    void StartSelector();
    // Rebuilds the selector's tree (panel opened, display unit changed).
    void RebuildSelector();
    void BauteilAssistent1Click();
    // Regenerates the wizard's pads into PasteList and draws them fitted
    // into its preview box.
    void FootprintWizardPreview(TBTWizardDlg& wizard);

    // ---- properties panel (main_window_properties.cpp) ----
    TEigenschaftenDlg* EigenschaftenDlg = nullptr;
    void CreatePropertiesPanel();
    // The panel's callbacks: values changed, board page changed, before an
    // edit, current-estimate settings.
    void PanelUpdateToolbar();
    void PanelApplyBoardPage();
    void PanelObjectsChanged();
    void PanelShowOptions();

    // ---- close (main_window_shutdown.cpp) ----
    // Writes the macro shown in the macro panel back to its file when it was
    // changed; a failure is reported and the close goes on.
    void WriteBackChangedMacro();
    // File of the macro the macro panel shows ("" for none).
    std::string ShownMacroPath;
    // The macro writer of the close; tests put in their own.
    std::function<bool(const std::string& path, const std::string& line1, TObjectList& list,
                       const std::string& line2)>
        MacroWriter;

    void ApplyLanguageCaptions();
    void AdjustForDpi() {}
    // Enables the commands from the board's state (main_window_commandstates.cpp).
    void UpdateCommandStates();
    void RefreshPropertiesPanel();
    // The properties panel's refresh from the selection; set once that panel
    // exists, and skipped while it updates itself.
    std::function<void()> PropertiesRefresh;
    // Sets the glyphs of the command bar, the tool column and the drop-downs.
    void LoadToolbarGlyphs();
    // ---- keys of the board (main_window_keyboard.cpp) ----
    void BuildKeyboard();
    // A key pressed or released while the board has the focus; true when
    // the key was used.
    bool BoardKeyDown(int key, Qt::KeyboardModifiers modifiers, std::uint32_t scanCode, bool repeat);
    void BoardKeyUp(int key, Qt::KeyboardModifiers modifiers, bool repeat);
    // The board panel has the keyboard focus: the board's keys act.
    bool BoardHasFocus() const;
    // F12 and the pad-form menu's item: through-plating on or off.
    void Durchkontaktierung1Click();
    void ShiftHalfGrid(bool ctrlHeld, bool shiftHeld);
    // The key labels of the status line show what Ctrl and Shift do now.
    void UpdateKeyLabels(bool ctrlHeld, bool shiftHeld);
    void GridHotkey(double grid);
    bool HalfGridActive = false;
    bool SpaceZoomActive = false;
    std::uint8_t SpaceZoomSavedTool = 0;
    void UpdateHelpLine();
    void PageScroller1Resize() {}

    // ---- tools and the board's mouse (main_window_tools.cpp,
    //      main_window_mouse.cpp) ----
    std::unique_ptr<TBoardController> Controller;
    void BuildEditing();
    void ApplyCrosshairOptions();
    void SetTool(std::uint8_t mode);
    void SB_StandardClick();
    void SB_ZoomClick();
    void SB_LineClick();
    void SB_CircleClick();
    void SB_SMDPadClick();
    void SB_RingClick();
    void SB_RechteckClick();
    void SB_POLYGONClick();
    void SB_VieleckClick();
    void SB_LineTextClick();
    void SB_LoetstoppClick();
    void SB_ConnectClick();
    void SB_AutoRouteClick();
    void SB_TestClick();
    void SB_MessenClick();
    void SB_RealAnsichtClick();
    void ModusTimerTimer();
    // Shows a tool's button pressed.
    void ShowToolButton(std::uint8_t mode);
    void PaintBox1MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void PaintBox1MouseMove(TShiftState shift, int x, int y);
    void PaintBox1MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void PaintBox1DblClick(TShiftState shift, int x, int y);
    void PaintBox1MouseEnter();
    void PaintBox1MouseLeave();
    void VistaAltFix1YourOwnIdle();
    void AttachBoardMouse();
    // The track and zone tools and the keys they take on the board panel
    // (main_window_drawing.cpp).
    void BuildDrawingTools();
    bool WantsDrawingKey(int key) const;
    // The node drag and the node menu (main_window_nodes.cpp).
    void BuildNodeEditing();
    QMenu* KnotenPopup = nullptr;
    QAction* Knotenentfernen1 = nullptr;
    QAction* AmRasterausrichten2 = nullptr;
    QAction* AlleKnotenamRasterausrichten1 = nullptr;
    QAction* Trennen1 = nullptr;
    QAction* Verbinden1 = nullptr;
    // The placement and one-click tools, paste mode, and the undo, group
    // and select-all commands (main_window_editcmds.cpp).
    void BuildPlacementTools();
    void BuildEditCommands();
    void AttachPasteMode();
    // ---- special forms, step-and-repeat and naming (main_window_forms.cpp) ----
    void BuildDesignForms();
    // The special-form tool: the dialog, then the shape in the paste list
    // (true) or nothing (false, Cancel).
    bool StartSpecialForm();
    void SpecialFormPreview(TVielEckDlg& dialog);
    void StepAndRepeatPreview(TKachel2Dlg& dialog);
    void Kacheln1Click();        // Functions > Tile / Arrange circular, context menu
    void Benennen1Click();       // context menu: name the selection
    TVielEckDlg* VielEckDlg = nullptr;
    TKachel2Dlg* Kachel2Dlg = nullptr;
    // Rotate, mirror, align, side and layer; copy, cut, paste, duplicate
    // and delete (main_window_transforms.cpp).
    void BuildTransformCommands();
    void SB_RotateClick();
    void WinkelPopupClick(QAction* item);
    void WinkelPopupPopup();
    void SB_HSpiegelnClick();
    void SB_VSpiegelnClick();
    void SB_AusrichtenClick();
    void Ausrichten1Click(int mode);
    void Layerwechseln1Click();
    void SetzeAufLayerClick(int layer);
    // An arrow key moves the selection one grid step (a tenth with Ctrl);
    // false for any other key.
    bool MoveSelectionKey(int key, bool ctrl);
    void SB_CopyClick();
    void SB_CutClick();
    void SB_InsertClick();
    void Duplizieren1Click();
    void SB_DelClick();
    void StartPasteMode();
    void LscheElementeausserhalb1Click();
    void Extras1Click();
    TWertEingabeDlg* WertEingabeDlg = nullptr;
    QMenu* WinkelPopup = nullptr;
    QMenu* AusrichtenPopup = nullptr;
    QWidget* FlowPanel1 = nullptr;
    QButtonGroup* ToolButtonGroup = nullptr;
    QTimer* ModusTimer = nullptr;
    QLabel* L_Key_Leer3 = nullptr;
    QWidget* P_ExtraKoordinaten = nullptr;
    QString ApplicationHint;  // long hint of the control under the mouse
    // ---- layers and view switches (main_window_layers.cpp) ----
    // The layer strip, the ground-plane panel, the scanned-copy buttons, the
    // transparency and anti-aliasing switches and the blink timer.
    void BuildLayerControls();
    void AttachLayerHooks();
    // Brings the radio buttons, the visibility glyphs and the ground-plane
    // controls in line with the active board.
    void SyncLayerControls();
    void SB_K1Click(int layer);          // visibility button of a layer
    void RB_K1Click(int layer);          // radio button of a layer
    void SB_AutoMasseMouseDown();
    void UpdateGroundPlaneControls();
    bool HasAutoGroundPlane(int layer) const;
    void SetActiveLayer(int layer);
    void SetViewLayer(int layer);
    void DeselectCutouts();
    void TB_TransparentClick();
    void CB_AntialiasClick();
    void SB_HideVorlageMouseDown();
    void SB_HideVorlageMouseUp();
    void SB_NurVorlageMouseDown();
    void SB_NurVorlageMouseUp();
    void UpdateScannedCopyButtons();
    void BlinkTimerTimer();
    void CreateLayerButtonGlyphs();
    void CreateSplitterBrushes();
    void SB_LayerInfoClick();
    // The scanned-copy dialog's side of the view switches; set once that
    // dialog exists. Sides are 1 (top) and 2 (bottom).
    struct ScannedCopyAccess {
        std::function<bool(int side)> Loaded;                // a copy is loaded
        std::function<bool(int side)> Shown;                 // its show box
        std::function<void(int side, bool shown)> SetShown;  // sets the box, repaints nothing
    } ScannedCopies;
    // The element selector highlights its results; set once it exists.
    std::function<bool()> SelectorHighlightOn;
    std::uint8_t BlinkPhase = 0;
    QTimer* BlinkTimer = nullptr;
    QCheckBox* CB_Antialias = nullptr;
    QWidget* P_AutoMasse = nullptr;
    QToolButton* SB_AutoMasse = nullptr;
    QToolButton* SB_NurVorlage = nullptr;
    QToolButton* SB_HideVorlage = nullptr;
    QImage SplitterBrushV, SplitterBrushH;

    // ---- state owned by the main window ----
    int GridMarking = 4;              // every n-th grid line marked
    bool DotGrid = false;
    double UserRotationAngle = 22.5;  // degrees
    bool AutoUpdate = false;
    // The crosshair's five options; handed to the crosshair once it exists.
    struct CrosshairOptions {
        bool diagonal = true;
        bool textBox = true;
        bool bigText = false;
        bool transparent = true;
        bool blackBox = true;
    } Crosshair;
    // The command-line arguments after the program name, as bytes; FormShow
    // opens the document they name.
    std::vector<std::string> CommandLine;
    bool PlatinenZoomShown = false;   // overview map shown
    int UserGridMenuStart = 0;        // first item of the user grids in RasterPopup
    bool Activated = false;
    bool Shown = false;
    int PendingColorScheme = 0;       // entry of the options dialog's scheme box
    std::string PendingMacroNode;     // [Ordner] "MakroOrdner", selected at the splash tick
    std::vector<std::string> RecentFiles;   // index 0 the most recent
    static constexpr int MaxRecentFiles = 4;

    // ---- controls (objectName = member name) ----
    QMenu* Datei1 = nullptr;
    QMenu* Bearbeiten1 = nullptr;
    QMenu* Platine1 = nullptr;
    QMenu* Funktionen1 = nullptr;
    QMenu* Optionen1 = nullptr;
    QMenu* Extras1 = nullptr;
    QMenu* Info1 = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* PlatinenPopup = nullptr;
    QMenu* RasterPopup = nullptr;
    QMenu* Rastertyp1 = nullptr;
    QMenu* Rastermarkierung1 = nullptr;
    QMenu* Zoom_Popup = nullptr;
    QMenu* LinienPopup = nullptr;
    QMenu* LAForm_Popup = nullptr;
    QMenu* LA_Popup = nullptr;
    QMenu* SMD_Popup = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Autospeichern1 = nullptr;
    QAction* Index1 = nullptr;
    QAction* InternetUpdate1 = nullptr;
    QAction* Info2 = nullptr;
    QAction* Rastersichtbar1 = nullptr;
    QAction* R_Linien = nullptr;
    QAction* R_Punkte = nullptr;
    QAction* RM_Aus = nullptr;
    QAction* RM_2 = nullptr;
    QAction* RM_4 = nullptr;
    QAction* RM_5 = nullptr;
    QAction* RM_10 = nullptr;
    QAction* ZoomPlatine1 = nullptr;
    QAction* ZoomObjekte1 = nullptr;
    QAction* ZoomMarkierung1 = nullptr;
    QAction* Zoomvorher1 = nullptr;
    QAction* Zoomalles1 = nullptr;
    QAction* ZoomalleObjekte1 = nullptr;
    QAction* ZoomaufMarkierung1 = nullptr;
    QAction* Zoomvorher2 = nullptr;

    QWidget* PageScroller1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* ToolPanel = nullptr;
    // The tool panel's inputs and buttons of the drawing tools (track, pad
    // and SMD pad sizes with their presets); the grid button is not one.
    std::vector<QWidget*> DrawingParameters;
    QWidget* P_Separator = nullptr;
    QWidget* Panel4 = nullptr;                 // the board panel, keyboard focus target
    TScrollBoxEx* ScrollBoxEx1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QWidget* PaintBox2 = nullptr;
    QTabBar* TabSet = nullptr;
    QWidget* KeyPanel = nullptr;
    QLabel* L_Hilfetext = nullptr;
    QToolButton* SB_Einheit = nullptr;
    QToolButton* SB_Raster = nullptr;
    QToolButton* SB_Fang = nullptr;
    QToolButton* SB_Gummiband = nullptr;
    QToolButton* TB_Transparent = nullptr;
    QToolButton* SB_MakroLayerChange = nullptr;
    REzuDuroVave* SE_Breite = nullptr;
    REzuDuroVave* SE_Innen = nullptr;
    REzuDuroVave* SE_Aussen = nullptr;
    REzuDuroVave* SE_SMDPad_X = nullptr;
    REzuDuroVave* SE_SMDPad_Y = nullptr;
    REzuDuroVave* SE_FreistanzOffset = nullptr;

    QWidget* P_Makro = nullptr;
    QWidget* P_MakroPanel = nullptr;
    QWidget* P_DRC = nullptr;
    QWidget* P_Eigenschaften = nullptr;
    QWidget* P_Bauteile = nullptr;
    QWidget* P_Selector = nullptr;
    PanelSplitter* Splitter1 = nullptr;
    PanelSplitter* Splitter2 = nullptr;
    QTreeWidget* TV_Makros = nullptr;
    QWidget* PB_Makro = nullptr;
    QCheckBox* CB_Bauteil = nullptr;
    QLineEdit* E_Makrotext1 = nullptr;
    QLineEdit* E_Makrotext2 = nullptr;

    QTimer* SplashTimer = nullptr;
    QTimer* AutoSaveTimer = nullptr;

    // Widths the side panels take from the main panels of their dialogs
    // once those dialogs exist.
    int DrcPanelWidth = 200;
    int PropertiesPanelWidth = 200;
    int SelectorPanelWidth = 200;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBars();
    void BuildBoardArea();
    void BuildSidePanels();
    void BuildStatusLine();
    void PlacePaintBoxes();
    void BuildBoardView();
    void AttachViewHooks();
    void ShowSidePanel(QWidget* panel, bool visible);
    void PlaceSplitters();
    void UpdateRubberBandGlyph();
    void UpdateCaptureGlyph();
    void CheckGridMarking();

    QWidget* sideArea_ = nullptr;
    std::unique_ptr<IniFile> settingsFile_;
    int settleHook_ = 0;  // checks the board's command after each event (AddEventHandledHook)
    bool closed_ = false;
    bool renaming_ = false;
    bool splashDone_ = false;
};

// The main window of the running program (none before it is created).
extern TForm1* MainWindow;
