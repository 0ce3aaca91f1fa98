/*
 * Builds the options dialog. A tree of nine topics on the left drives a stack of nine pages, and a
 * heading label repeats the chosen topic. The pages are built in the same order as the tree items,
 * so an item's index is also its page index. Captions come from the text tables and reach controls
 * through their object names in the language set by LanguageState. Colour editing works on
 * EditColors through the ShowMessage, AskSaveColors and PickColor hooks set in the constructor and
 * the optional OnColorsChanged, OnSchemeChanged and OnDefaultColors callbacks. ColorsModified and
 * EditedScheme remember an unsaved user-scheme edit until the scheme combo changes. Hotkeys sit in
 * a 16-row table; row 0 shows ESC and rows 1–15 map to characters of a key string.
 */
#include "dialogs/options_dialog.h"
#include "platform/canvas.h"

#include "dialogs/color_schemes.h"
#include "dialogs/control_texts.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Passed to AddDialogButtons as the Help button's topic.
constexpr int kOptionsHelpTopic = 51;

using TText = TLanguageText;
// Returns the entry's text in the language chosen by LanguageState.
QString Pick(const TText& t) { return LanguageTextOf(t); }

// Tree item and page-heading texts, in page order. The names are empty because these texts are set
// by index, not by object name.
const TText kNodes[9] = {
    {"", "Allgemeine Einstellungen", "General settings", "Réglages généraux"},
    {"", "Farben", "Colors", "Couleurs"},
    {"", "Arbeitsverzeichnisse", "Working-Directories", "Répertoires"},
    {"", "Makro-Verzeichnis", "Macro-Directory", "Répertoire Macro"},
    {"", "Undo-Tiefe", "Undo-Depth", "Retour on arrière"},
    {"", "Imax", "Imax", "Imax"},
    {"", "Hotkeys", "Hotkeys", "Touche raccourci"},
    {"", "Fadenkreuz", "Crosshair", "Réticule"},
    {"", "AutoSave", "AutoSave", "Sauvegarde auto"},
};

// First-column texts of the 16 hotkey rows, in row order.
const TText kTools[16] = {
    {"", "Bearbeiten", "Edit", "Editer"},
    {"", "Zoom", "Zoom", "Zoom"},
    {"", "Leiterbahn", "Track", "Piste"},
    {"", "Lötauge", "Pad", "Pastille"},
    {"", "SMD-Pad", "SMD-Pad", "Pastille CMS"},
    {"", "Kreis", "Circle", "Cercle"},
    {"", "Rechteck", "Rectangle", "Rectangle"},
    {"", "Fläche", "Zone", "Zone"},
    {"", "Sonderform", "Special form", "Forme spéciale"},
    {"", "Text", "Text", "Texte"},
    {"", "Verbindungen", "Connections", "Connexions"},
    {"", "Autoroute", "Autoroute", "Autoroutage"},
    {"", "Test", "Test", "Test"},
    {"", "Messen", "Measure", "Mesurer"},
    {"", "Fotoansicht", "Photoview", "Vue photo"},
    {"", "Lötstopmaske", "Solder mask", "Masque de soudure"},
};

// Each name must match an object name given with NamedControl or NamedLabel, otherwise that
// control keeps no caption.
const TText kCaptions[] = {
    {"Button2", nullptr, "&OK", "&OK"},
    {"Button3", "&Abbrechen", "&Cancel", "&Annuler"},
    {"HelpBtn", "&Hilfe", "&Help", "&Aide"},
    {"L_Einheit", "Basis-Einheit:", "Base unit:", "Unité de base :"},
    {"L_Bohrung", "Bohrungen:", "Drillings:", "Perçages :"},
    {"CB_Zoomfenster", "Platinen-Zoom anzeigen", "Show Board-Zoom", "Afficher le zoom de la carte"},
    {"CB_SchrifthoeheBegrenzen", "Schrifthöhe begrenzen (Leiterbahnbreite min. 0,15 mm)", "Limit text height (track width min. 0.15 mm)",
     "Limiter la hauteur du texte (largeur de piste min. 0,15 mm)"},
    {"CB_BezWertFlip", "Bauteil-Bezeichnung und -Wert nach dem Drehen immer lesbar", "Component ID and value always readable after rotating",
     "Repère et valeur du composant toujours lisibles après rotation"},
    {"CB_TracksOptimieren", "Knoten einer Leiterbahn automatisch optimieren", "Optimize nodes of a track automatically",
     "Optimiser automatiquement les nœuds d'une piste"},
    {"CB_StrgZumFangen", "STRG-Taste zum Fangen von Werten bei Markierungen nötig", "CTRL-Key necessary to capture values during selections",
     "Touche CTRL nécessaire pour capturer les valeurs lors des sélections"},
    {"CB_AutoMasseDunkel", "AutoMasse dunkler darstellen", "Darken ground-plane", "Assombrir le plan de masse"},
    {"CB_DrawAlleAutoMassen", "AutoMasse aller Layer gleichzeitig anzeigen", "Show ground-plane of all layers simultaneous",
     "Afficher simultanément le plan de masse de toutes les couches"},
    {"CB_TestLuftlinien", "Luftlinien im TEST-Modus berücksichtigen", "Consider connections (rubberbands) in TEST mode",
     "Tenir compte des connexions (chevelu) en mode TEST"},
    {"CB_BlinkTest", "Blinkender TEST-Modus", "Blinking TEST mode", "Mode TEST clignotant"},
    {"CB_NullpunktOben", "Nullpunkt oben/links (statt unten/links)", "Origin top/left (instead of bottom/left)",
     "Origine en haut à gauche (au lieu d'en bas à gauche)"},
    {"CB_CAM_Nullpunkt", "Nullpunkt beim CAM-Export verwenden (Gerber/Excellon/HPGL)", "Use origin in CAM-export (Gerber/Excellon/HPGL)",
     "Utiliser l'origine dans l'export FAO (Gerber/Excellon/HPGL)"},
    {"L_Farbschema", "Farbschema:", "Color scheme:", "Jeu de couleurs :"},
    {"L_BK", "Hintergrund", "Background", "Fond"},
    {"L_K1", "K1 (Kupfer-Oben)", "C1 (Copper-Top)", "C1 (Cuivre-Dessus)"},
    {"L_B1", "B1 (Bestückung-Oben)", "S1 (Silkscreen-Top)", "S1 (Sérigraphie-Dessus)"},
    {"L_K2", "K2 (Kupfer-Unten)", "C2 (Copper-Bottom)", "C2 (Cuivre-Dessous)"},
    {"L_B2", "B2 (Bestückung-Unten)", "S2 (Silkscreen-Bottom)", "S2 (Sérigraphie-Dessous)"},
    {"L_I1", "I1 (Kupfer-Innen 1)", "I1 (Copper-Inner 1)", "I1 (Cuivre-Interne 1)"},
    {"L_I2", "I2 (Kupfer-Innen 2)", "I2 (Copper-Inner 2)", "I2 (Cuivre-Interne 2)"},
    {"L_Umriss", "U  (Umriss)", "O  (Outline)", "O  (Contour)"},
    {"L_Luftlinie", "Verbindungen", "Connections", "Connexions"},
    {"Label26", "Durchkontaktierung", "Through-plating", "Métallisation"},
    {"L_LinienRaster", "Linien-Raster", "Grid-lines", "Grille lignes"},
    {"L_PunktRaster", "Punkt-Raster", "Grid-dots", "Grille points"},
    {"B_Default", "Schema auf Standard zurücksetzen", "Reset scheme to default",
     "Réinitialiser le jeu par défaut"},
    {"L_Ordner1", "Layout-Dateien:", "Layout files:", "Fichiers de circuit :"},
    {"L_Ordner2", "Gerber-Export:", "Gerber export:", "Export Gerber :"},
    {"L_Ordner3", "Bitmap-Export:", "Bitmap export:", "Export bitmap :"},
    {"L_Ordner4", "Vorlagen:", "Scanned copies:", "Copies scannées :"},
    {"L_Ordner5", "HPGL-Export:", "HPGL export:", "Export HPGL :"},
    {"CB_EqualDir", "Gleiches Verzeichnis für alle Dateitypen", "Use the same folder for all file types",
     "Utiliser le même répertoire pour tous les types de fichier"},
    {"L_OrdnerHinweis",
     "Lassen Sie die Felder leer, wenn sich Brenvale\ndie zuletzt benutzten Verzeichnisse merken soll.",
     "Leave the fields empty, if you want Brenvale to remember\nthe last used directories.",
     "Laissez les champs vides si vous voulez que Brenvale se souvienne\ndes derniers répertoires utilisés."},
    {"L_MakroRoot", "Stammverzeichnis für Makros:", "Root-Directory for macros:",
     "Répertoire racine des macros :"},
    {"L_MakroHinweis1",
     "Ändern Sie diese Einstellung nur, wenn Sie Ihr Makro-Verzeichnis\nauf ein anderes Laufwerk oder in ein anderes Verzeichnis verschoben haben.",
     "Only change this setting, if you have moved\nyour Macro-Directory to another drive or directory.",
     "Ne modifiez ce réglage que si vous avez déplacé\nvotre répertoire macro vers un autre lecteur ou répertoire."},
    {"L_MakroHinweis2", "Setzt das Makro-Verzeichnis auf die Standardeinstellung zurück.", "This will reset the Macro-Directory to the default setting.",
     "Ceci rétablit le répertoire macro par défaut."},
    {"L_MakroHinweis3", "Öffnet das Makro-Verzeichnis im Dateimanager.", "Opens the Macro-Directory in the windows explorer.",
     "Ouvre le répertoire macro dans le gestionnaire de fichiers."},
    {"Button1", "Ändern...", "Change...", "Changer..."},
    {"Button4", "Zurücksetzen", "Reset", "Réinitialiser"},
    {"B_Explorer", "Explorer", "Explorer", "Explorateur"},
    {"L_UndoHinweis",
     "Hier legen Sie die größte Zahl der Rückgängig-Schritte fest.\nDas Maximum sind 50 Schritte.\nWenn Ihr System bei großen Layouts sehr langsam arbeitet,\nkönnen Sie diesen Wert bis auf 1 verringern.",
     "Here you can define the maximum number of UNDO operations.\nThe maximum is 50 operations\nIf your system "
     "runs very slowly while working with big layouts,\nyou can decrease this value down to 1.",
     "Vous pouvez définir ici le nombre maximal d'opérations d'annulation.\nLe maximum est de 50 opérations\nSi "
     "votre système est très lent avec de grands circuits,\nvous pouvez réduire cette valeur jusqu'à 1."},
    {"L_CUWidth", "Kupferstärke in µm:", "Copper-Thickness in µm:", "Épaisseur du cuivre en µm :"},
    {"L_DeltaTemp", "Temperaturerhöhung in °C:", "Temperature enhance in °C:", "Élévation de température en °C :"},
    {"L_ImaxHinweis",
     "Die Berechnung der max. Strombelastbarkeit einer Leiterbahn\nist nur ein grober Näherungswert.\nDer wirkliche Wert hängt von vielen weiteren Faktoren und der Umgebung ab.",
     "The calculation of the max. current-carrying capacity for a track,\nis only a coarse approximate "
     "value.\nThe real value is depending on many other factors and the environment.",
     "Le calcul du courant maximal admissible d'une piste\nn'est qu'une approximation grossière.\nLa valeur "
     "réelle dépend de nombreux autres facteurs et de l'environnement."},
    {"GroupBox1", "Hotkey ändern", "Change hotkey", "Changer la touche"},
    {"CB_FK_Diagonal", "45°-Linien anzeigen", "Show 45° lines", "Afficher les lignes à 45°"},
    {"CB_FK_Koordinaten", "Koordinaten am Fadenkreuz anzeigen", "Show coordinates on crosshair",
     "Afficher les coordonnées sur le réticule"},
    {"CB_FK_TextBig", "Große Schrift", "Big Text", "Grand texte"},
    {"CB_FK_Transparent", "Transparent", "Transparent", "Transparent"},
    {"RB_FK_Black", "Schwarzer Hintergrund", "Black Background", "Fond noir"},
    {"RB_FK_White", "Weißer Hintergrund", "White Background", "Fond blanc"},
    {"CB_AutoSave", "AutoSave aktivieren", "Activate AutoSave", "Activer la sauvegarde auto"},
    {"L_AutoSaveZyklus", "Intervall:", "Interval:", "Intervalle :"},
    {"L_AutoSaveHinweis", "Layout regelmäßig in einer getrennten\nSicherungsdatei (*.bak) speichern", "Save layout periodical\rto  a separate backup file (*.bak)",
     "Sauvegarder le circuit périodiquement\rdans un fichier de secours séparé (*.bak)"},
};

// Parallel tables: slot i names the colour panel, its label, and also indexes EditColors.
const char* const kPanelNames[12] = {"BK", "K1", "B1", "K2", "B2", "I1", "I2", "Umriss", "Luftlinie", "Via",
                                     "LinienRaster", "PunktRaster"};
const char* const kPanelLabels[12] = {"L_BK", "L_K1", "L_B1", "L_K2", "L_B2", "L_I1", "L_I2", "L_Umriss",
                                      "L_Luftlinie", "Label26", "L_LinienRaster", "L_PunktRaster"};

// The label is created without a parent; adding it to a layout reparents it.
QLabel* NamedLabel(const char* name) { return NamedControl(new QLabel, name); }

// The member is assigned through the reference, so a single call both stores the control and lays
// it out.
QCheckBox* AddCheck(QVBoxLayout* layout, QCheckBox*& member, const char* name)
{
    member = NamedControl(new QCheckBox, name);
    layout->addWidget(member);
    return member;
}

QSpinBox* Spin(const char* name, int lo, int hi)
{
    auto* s = NamedControl(new QSpinBox, name);
    s->setRange(lo, hi);
    return s;
}

// A colour panel: a frame that reports any mouse button.
class TColorPanel : public QFrame {
public:
    // May stay empty, in which case a click does nothing.
    std::function<void()> Clicked;
    using QFrame::QFrame;

protected:
    // Reacts to any mouse button. A disabled panel ignores clicks, which is how
    // EnableColorControls(false) blocks editing.
    void mousePressEvent(QMouseEvent*) override
    {
        if (isEnabled() && Clicked)
            Clicked();
    }
};

}  // namespace

TOptionsDlg::TOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    TV_Tabs = NamedControl(new QTreeWidget, "TV_Tabs");
    TV_Tabs->setHeaderHidden(true);
    TV_Tabs->setFixedWidth(190);
    // The nine items must exist before ApplyLanguageCaptions and SelectPage index them.
    for (int i = 0; i < 9; ++i)
        TV_Tabs->addTopLevelItem(new QTreeWidgetItem);
    body->addWidget(TV_Tabs);
    auto* right = new QVBoxLayout;
    Panel1 = NamedControl(new QLabel, "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px;"));
    right->addWidget(Panel1);
    PageControl1 = NamedControl(new QStackedWidget, "PageControl1");
    // Pages get the object names TabSheet1 to TabSheet9.
    int n = 1;
    for (QWidget* page : {BuildGeneralPage(), BuildColorPage(), BuildFolderPage(), BuildMacroPage(),
                          BuildUndoPage(), BuildImaxPage(), BuildHotkeyPage(), BuildCrosshairPage(),
                          BuildAutoSavePage()})
        PageControl1->addWidget(NamedControl(page, ("TabSheet" + std::to_string(n++)).c_str()));
    right->addWidget(PageControl1);
    body->addLayout(right);
    top->addLayout(body);
    AddDialogButtons(this, top, "HelpBtn", "Button2", "Button3", kOptionsHelpTopic);

    connect(TV_Tabs, &QTreeWidget::currentItemChanged, this, [this] {
        const int index = TV_Tabs->indexOfTopLevelItem(TV_Tabs->currentItem());
        // Happens when no item is current, for example while the tree is cleared.
        if (index < 0)
            return;
        PageControl1->setCurrentIndex(index);
        Panel1->setText(TV_Tabs->currentItem()->text(0));
        // Entering the colour page re-applies the rule that the Standard scheme (combo index 0)
        // cannot be edited.
        if (index == 1)
            EnableColorControls(CB_Farben->currentIndex() > 0);
        // Entering the crosshair page refreshes the enabled state of its controls and the preview
        // colours.
        if (index == 7)
            CB_FK_KoordinatenClick();
    });
    // The hooks are set here, so ChooseColor, Z1Click, SaveUserScheme and CB_FarbenChange can call
    // them without a check.
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, QStringLiteral("Brenvale"), text); };
    AskSaveColors = [this] {
        // The question is in French for LanguageState 2 and in English for any other value.
        const QString text = QString::fromUtf8(LanguageState == 2
                                                   ? "Vous avez changé les couleurs.\nSauvegarder les modifications ?"
                                                   : "You have changed the colors.\nSave changes?");
        // Only a Yes answer returns true; No and closing the box both return false.
        return QMessageBox::question(this, QStringLiteral("Brenvale"), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    PickColor = [this](TColor start) -> std::optional<TColor> {
        const QColor c = QColorDialog::getColor(QtColor(start), this);
        // The colour dialog returns an invalid colour when cancelled; that becomes nullopt.
        if (!c.isValid())
            return std::nullopt;
        return SchemeTColor(c);
    };
    // Captions are set before a row is selected, because LB_HotkeysSelect copies the row's mode
    // text into L_Hotkey.
    ApplyLanguageCaptions();
    // Row 1 is the first row that can be assigned; row 0 holds the fixed ESC.
    LB_Hotkeys->selectRow(1);
    LB_HotkeysSelect();
    SelectPage(0);
}

QWidget* TOptionsDlg::BuildGeneralPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    CB_Einheit = NamedControl(new QComboBox, "CB_Einheit");
    CB_Einheit->addItems({QStringLiteral("mm"), QStringLiteral("mil (1/1000 inch)")});
    CB_Bohrung = NamedControl(new QComboBox, "CB_Bohrung");
    // Three empty items whose texts ApplyLanguageCaptions fills from its three-entry drill table.
    // The counts must stay equal.
    CB_Bohrung->addItems({QString(), QString(), QString()});
    form->addRow(NamedLabel("L_Einheit"), CB_Einheit);
    form->addRow(NamedLabel("L_Bohrung"), CB_Bohrung);
    v->addLayout(form);
    AddCheck(v, CB_Zoomfenster, "CB_Zoomfenster");
    AddCheck(v, CB_SchrifthoeheBegrenzen, "CB_SchrifthoeheBegrenzen");
    AddCheck(v, CB_BezWertFlip, "CB_BezWertFlip");
    AddCheck(v, CB_TracksOptimieren, "CB_TracksOptimieren");
    AddCheck(v, CB_StrgZumFangen, "CB_StrgZumFangen");
    AddCheck(v, CB_AutoMasseDunkel, "CB_AutoMasseDunkel");
    AddCheck(v, CB_DrawAlleAutoMassen, "CB_DrawAlleAutoMassen");
    AddCheck(v, CB_TestLuftlinien, "CB_TestLuftlinien");
    AddCheck(v, CB_BlinkTest, "CB_BlinkTest");
    AddCheck(v, CB_NullpunktOben, "CB_NullpunktOben");
    AddCheck(v, CB_CAM_Nullpunkt, "CB_CAM_Nullpunkt");
    v->addStretch();
    return page;
}

QWidget* TOptionsDlg::BuildColorPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    head->addWidget(NamedLabel("L_Farbschema"));
    CB_Farben = NamedControl(new QComboBox, "CB_Farben");
    // Index 0 is the built-in scheme; indexes 1–3 are the user schemes that SaveUserScheme
    // accepts.
    CB_Farben->addItems({QStringLiteral("Standard"), QStringLiteral("User 1"), QStringLiteral("User 2"),
                         QStringLiteral("User 3")});
    head->addWidget(CB_Farben, 1);
    v->addLayout(head);
    auto* grid = new QGridLayout;
    // Twelve slots fill two columns of six, each panel followed by its label. For example, slot 7
    // goes to row 1, with its panel in grid column 2 and its label in column 3.
    for (int slot = 0; slot < 12; ++slot) {
        auto* panel = new TColorPanel;
        panel->setObjectName(QLatin1String(kPanelNames[slot]));
        panel->setFrameShape(QFrame::Box);
        panel->setFixedSize(48, 20);
        panel->setAutoFillBackground(true);
        panel->setCursor(Qt::PointingHandCursor);
        panel->Clicked = [this, slot] { ChooseColor(slot); };
        ColorPanels[std::size_t(slot)] = panel;
        ColorLabels[std::size_t(slot)] = NamedLabel(kPanelLabels[slot]);
        grid->addWidget(panel, slot % 6, (slot / 6) * 2);
        grid->addWidget(ColorLabels[std::size_t(slot)], slot % 6, (slot / 6) * 2 + 1);
    }
    v->addLayout(grid);
    B_Default = NamedControl(new QPushButton, "B_Default");
    v->addWidget(B_Default, 0, Qt::AlignLeft);
    v->addStretch();
    // activated fires only on a user choice, so setting the index from code does not trigger the
    // save question.
    connect(CB_Farben, &QComboBox::activated, this, &TOptionsDlg::CB_FarbenChange);
    connect(B_Default, &QPushButton::clicked, this, &TOptionsDlg::B_DefaultClick);
    return page;
}

QWidget* TOptionsDlg::BuildFolderPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    // Five folder rows. The button lambda passes i + 1, so tags run 1–5 like the object names, and
    // SpeedButton1Click subtracts 1 again.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        FolderLabels[std::size_t(i)] = NamedLabel(("L_Ordner" + n).c_str());
        FolderEdits[std::size_t(i)] = NamedControl(new QLineEdit, ("Edit" + n).c_str());
        FolderButtons[std::size_t(i)] = NamedControl(new QToolButton, ("SpeedButton" + n).c_str());
        FolderButtons[std::size_t(i)]->setText(QStringLiteral("..."));
        connect(FolderButtons[std::size_t(i)], &QToolButton::clicked, this, [this, i] { SpeedButton1Click(i + 1); });
        grid->addWidget(FolderLabels[std::size_t(i)], i, 0);
        grid->addWidget(FolderEdits[std::size_t(i)], i, 1);
        grid->addWidget(FolderButtons[std::size_t(i)], i, 2);
    }
    v->addLayout(grid);
    CB_EqualDir = NamedControl(new QCheckBox, "CB_EqualDir");
    // Any change of the check box re-enables or disables folder rows 2–5.
    connect(CB_EqualDir, &QCheckBox::toggled, this, &TOptionsDlg::UpdateFolderControls);
    v->addWidget(CB_EqualDir);
    v->addWidget(NamedLabel("L_OrdnerHinweis"));
    v->addStretch();
    return page;
}

QWidget* TOptionsDlg::BuildMacroPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(NamedLabel("L_MakroRoot"));
    L_MakroDir = NamedLabel("L_MakroDir");
    L_MakroDir->setFrameShape(QFrame::StyledPanel);
    L_MakroDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(L_MakroDir);
    auto row = [&](const char* button, const char* hint) {
        auto* h = new QHBoxLayout;
        auto* b = NamedControl(new QPushButton, button);
        b->setFixedWidth(110);
        h->addWidget(b);
        h->addWidget(NamedLabel(hint), 1);
        v->addLayout(h);
        return b;
    };
    connect(row("Button1", "L_MakroHinweis1"), &QPushButton::clicked, this, [this] {
        // The folder dialog has no room for the instruction: it follows the title.
        const QString title = LanguageText("MakroBrowseDlg", TextKind::FolderTitle) + QLatin1Char(' ')
                              + LanguageText("MakroBrowseDlg", TextKind::FolderText);
        // The chooser starts at the folder now shown. Cancelling returns an empty string and
        // leaves the label unchanged.
        const QString dir = QFileDialog::getExistingDirectory(this, title, L_MakroDir->text());
        if (!dir.isEmpty())
            L_MakroDir->setText(dir);
    });
    connect(row("Button4", "L_MakroHinweis2"), &QPushButton::clicked, this,
            [this] { L_MakroDir->setText(QString::fromStdString(DefaultMacroFolder())); });
    // Opens the folder shown in the label with the system file manager.
    connect(row("B_Explorer", "L_MakroHinweis3"), &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(L_MakroDir->text())); });
    v->addStretch();
    return page;
}

QWidget* TOptionsDlg::BuildUndoPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(NamedLabel("L_UndoHinweis"));
    // Undo depth is bounded to 1–50, as the hint text on the page states.
    SE_Undo = Spin("SE_Undo", 1, 50);
    v->addWidget(SE_Undo, 0, Qt::AlignLeft);
    v->addStretch();
    return page;
}

QWidget* TOptionsDlg::BuildImaxPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    SE_CUWidth = Spin("SE_CUWidth", 1, 299);
    SE_DeltaTemp = Spin("SE_DeltaTemp", 1, 299);
    form->addRow(NamedLabel("L_CUWidth"), SE_CUWidth);
    form->addRow(NamedLabel("L_DeltaTemp"), SE_DeltaTemp);
    v->addLayout(form);
    v->addWidget(NamedLabel("L_ImaxHinweis"));
    v->addStretch();
    return page;
}

QWidget* TOptionsDlg::BuildHotkeyPage()
{
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    // All 32 cells are created up front, so later item(r, c) calls always find an item.
    LB_Hotkeys = NamedControl(new QTableWidget(16, 2), "LB_Hotkeys");
    LB_Hotkeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    LB_Hotkeys->setSelectionMode(QAbstractItemView::SingleSelection);
    LB_Hotkeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LB_Hotkeys->verticalHeader()->hide();
    LB_Hotkeys->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 2; ++c)
            LB_Hotkeys->setItem(r, c, new QTableWidgetItem);
    // Row 0 shows ESC. LoadHotkeys and StoreHotkeys start at row 1, so this cell is never replaced
    // or stored.
    LB_Hotkeys->item(0, 1)->setText(QStringLiteral("ESC"));
    connect(LB_Hotkeys, &QTableWidget::itemSelectionChanged, this, &TOptionsDlg::LB_HotkeysSelect);
    h->addWidget(LB_Hotkeys, 1);
    auto* box = NamedControl(new QGroupBox, "GroupBox1");
    auto* bv = new QVBoxLayout(box);
    L_Hotkey = NamedLabel("L_Hotkey");
    SB_Hotkey = NamedControl(new QToolButton, "SB_Hotkey");
    SB_Hotkey->setPopupMode(QToolButton::InstantPopup);
    auto* menu = NamedControl(new QMenu(SB_Hotkey), "POPUP_AZ");
    for (char c = 'A'; c <= 'Z'; ++c) {
        QAction* a = menu->addAction(QString(QLatin1Char(c)));
        // The action text is a single letter; trimmed().at(0) yields it as the QChar that Z1Click
        // checks.
        connect(a, &QAction::triggered, this, [this, a] { Z1Click(a->text().trimmed().at(0)); });
    }
    SB_Hotkey->setMenu(menu);
    SB_Hotkey->setMinimumWidth(60);
    bv->addWidget(L_Hotkey);
    bv->addWidget(SB_Hotkey);
    bv->addStretch();
    h->addWidget(box);
    return page;
}

QWidget* TOptionsDlg::BuildCrosshairPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    AddCheck(v, CB_FK_Diagonal, "CB_FK_Diagonal");
    AddCheck(v, CB_FK_Koordinaten, "CB_FK_Koordinaten");
    AddCheck(v, CB_FK_TextBig, "CB_FK_TextBig");
    AddCheck(v, CB_FK_Transparent, "CB_FK_Transparent");
    GroupBox2 = NamedControl(new QGroupBox, "GroupBox2");
    auto* gv = new QVBoxLayout(GroupBox2);
    RB_FK_Black = NamedControl(new QRadioButton, "RB_FK_Black");
    RB_FK_White = NamedControl(new QRadioButton, "RB_FK_White");
    gv->addWidget(RB_FK_Black);
    gv->addWidget(RB_FK_White);
    v->addWidget(GroupBox2);
    // A sample coordinate text that previews the crosshair label's colours.
    L_FK_Text = NamedControl(new QLabel(QStringLiteral(" X: 12.70  Y: 25.40 ")), "L_FK_Text");
    L_FK_Text->setFrameShape(QFrame::Box);
    v->addWidget(L_FK_Text, 0, Qt::AlignLeft);
    v->addStretch();
    // Toggling the coordinates box or either background button refreshes both the enabled state
    // and the preview.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CB_FK_Koordinaten, RB_FK_Black, RB_FK_White})
        connect(b, &QAbstractButton::toggled, this, &TOptionsDlg::CB_FK_KoordinatenClick);
    return page;
}

QWidget* TOptionsDlg::BuildAutoSavePage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    CB_AutoSave = NamedControl(new QCheckBox, "CB_AutoSave");
    v->addWidget(CB_AutoSave);
    auto* h = new QHBoxLayout;
    L_AutoSaveZyklus = NamedLabel("L_AutoSaveZyklus");
    // The interval is bounded to 1–60 minutes and starts at 5.
    SE_AutoSaveMinuten = Spin("SE_AutoSaveMinuten", 1, 60);
    SE_AutoSaveMinuten->setValue(5);
    SE_AutoSaveMinuten->setSuffix(QStringLiteral(" min"));
    h->addWidget(L_AutoSaveZyklus);
    h->addWidget(SE_AutoSaveMinuten);
    h->addStretch();
    v->addLayout(h);
    v->addWidget(NamedLabel("L_AutoSaveHinweis"));
    v->addStretch();
    connect(CB_AutoSave, &QCheckBox::toggled, this, &TOptionsDlg::CB_AutoSaveClick);
    return page;
}

void TOptionsDlg::ApplyLanguageCaptions()
{
    setWindowTitle(Pick(kNodes[0]));
    for (int i = 0; i < 9; ++i)
        TV_Tabs->topLevelItem(i)->setText(0, Pick(kNodes[i]));
    for (const TText& t : kCaptions)
        SetControlCaption(this, t.Name, Pick(t));
    // Texts for the three drill-colour items, in combo order.
    static const TText drill[3] = {{"", "Hintergrundfarbe", "Background color", "Couleur de fond"},
                                   {"", "Weiß", "White", "Blanc"},
                                   {"", "Schwarz", "Black", "Noir"}};
    for (int i = 0; i < 3; ++i)
        CB_Bohrung->setItemText(i, Pick(drill[i]));
    LB_Hotkeys->setHorizontalHeaderLabels(
        {Pick({"", "Modus", "Mode", "Mode"}), Pick({"", "Taste", "Key", "Touche"})});
    // Only column 0 is set; the key column keeps its characters when the language changes.
    for (int r = 0; r < 16; ++r)
        LB_Hotkeys->item(r, 0)->setText(Pick(kTools[r]));
    // Keeps the heading in step with the renamed tree item.
    if (QTreeWidgetItem* item = TV_Tabs->currentItem())
        Panel1->setText(item->text(0));
}

void TOptionsDlg::SelectPage(int index)
{
    // Any out-of-range index falls back to the first page.
    if (index < 0 || index >= 9)
        index = 0;
    TV_Tabs->setCurrentItem(TV_Tabs->topLevelItem(index));
    // Set directly as well: when the item is already current, setCurrentItem emits no change
    // signal, so the lambda would not run.
    PageControl1->setCurrentIndex(index);
    Panel1->setText(TV_Tabs->topLevelItem(index)->text(0));
}

int TOptionsDlg::CurrentPage() const { return PageControl1->currentIndex(); }

void TOptionsDlg::LoadHotkeys(const std::string& keys)
{
    // Row r takes keys[r − 1]. A '_' or a missing character gives an empty cell. For example, keys
    // "AB" puts A in row 1 and B in row 2 and leaves rows 3–15 empty.
    for (int r = 1; r < 16; ++r) {
        const char c = std::size_t(r - 1) < keys.size() ? keys[std::size_t(r - 1)] : '_';
        LB_Hotkeys->item(r, 1)->setText(c == '_' ? QString() : QString(QLatin1Char(c)));
    }
    // Refreshes the side panel so it shows the loaded key of the selected row.
    LB_HotkeysSelect();
}

void TOptionsDlg::StoreHotkeys(std::string& keys) const
{
    // Only non-empty cells are written, and only at positions that keys already has. An empty cell
    // leaves the existing character, and keys never grows.
    for (int r = 1; r < 16; ++r) {
        const QString cell = LB_Hotkeys->item(r, 1)->text();
        if (!cell.isEmpty() && std::size_t(r - 1) < keys.size())
            keys[std::size_t(r - 1)] = char(cell.at(0).toLatin1());
    }
}

void TOptionsDlg::LB_HotkeysSelect()
{
    const int row = LB_Hotkeys->currentRow();
    // With no current row, the panel keeps its previous texts.
    if (row < 0)
        return;
    L_Hotkey->setText(LB_Hotkeys->item(row, 0)->text());
    SB_Hotkey->setText(LB_Hotkeys->item(row, 1)->text());
    // The ESC row cannot be changed, so its button is disabled.
    SB_Hotkey->setEnabled(row >= 1);
}

// Returns false with no current row or with the ESC row. It also returns false, after showing a
// message, when another row already holds the letter. The current row's own letter does not count
// as a clash.
bool TOptionsDlg::Z1Click(QChar letter)
{
    const int row = LB_Hotkeys->currentRow();
    if (row < 1)
        return false;
    for (int r = 0; r < 16; ++r) {
        const QString cell = LB_Hotkeys->item(r, 1)->text();
        if (r != row && !cell.isEmpty() && cell.at(0) == letter) {
            const bool french = LanguageState == 2;
            // French for LanguageState 2, English for any other value.
            ShowMessage(QString::fromUtf8(french ? "La touche de raccourci " : "The hotkey ") + QLatin1Char('"')
                        + letter + QLatin1Char('"')
                        + QString::fromUtf8(french ? " est déjà utilisée." : " is already in use."));
            return false;
        }
    }
    // Both the button and the table change only once the letter has passed the clash check.
    SB_Hotkey->setText(QString(letter));
    LB_Hotkeys->item(row, 1)->setText(QString(letter));
    return true;
}

void TOptionsDlg::UpdateFolderControls()
{
    const bool separate = !CB_EqualDir->isChecked();
    // The first folder row stays enabled at all times. Rows 2–5 are enabled only when each file
    // type has its own folder.
    for (std::size_t i = 1; i < 5; ++i)
        for (QWidget* w : std::initializer_list<QWidget*>{FolderLabels[i], FolderEdits[i], FolderButtons[i]})
            w->setEnabled(separate);
}

void TOptionsDlg::SpeedButton1Click(int tag)
{
    // Tags 1–5 become array indexes 0–4.
    const auto i = std::size_t(tag - 1);
    // The title joins a prompt with the folder row's label text, so it names the file type.
    const QString title =
        QString::fromUtf8(LanguageState == 2 ? "Sélectionnez s´il vous plait un répertoire par défaut pour "
                                             : "Please select a default-directory for ")
        + FolderLabels[i]->text();
    const QString dir = QFileDialog::getExistingDirectory(this, title, FolderEdits[i]->text());
    // Cancelling returns an empty string, so the field keeps its text.
    if (!dir.isEmpty())
        FolderEdits[i]->setText(dir);
}

void TOptionsDlg::CB_FK_KoordinatenClick()
{
    const bool on = CB_FK_Koordinaten->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CB_FK_TextBig, CB_FK_Transparent, GroupBox2, RB_FK_Black,
                                                     RB_FK_White})
        w->setEnabled(on);
    // The preview is shown only while coordinates are on. Its colours follow the Black radio
    // button: white on black, otherwise black on pale yellow.
    L_FK_Text->setVisible(on);
    L_FK_Text->setStyleSheet(RB_FK_Black->isChecked() ? QStringLiteral("background:#000000; color:#FFFFFF;")
                                                      : QStringLiteral("background:#FFFFE1; color:#000000;"));
}

void TOptionsDlg::CB_AutoSaveClick()
{
    L_AutoSaveZyklus->setEnabled(CB_AutoSave->isChecked());
    SE_AutoSaveMinuten->setEnabled(CB_AutoSave->isChecked());
}

void TOptionsDlg::SetPanelColor(int slot, TColor color)
{
    QFrame* panel = ColorPanels[std::size_t(slot)];
    QPalette pal = panel->palette();
    // The Window role is the colour autoFillBackground paints. It was enabled when the panel was
    // built, so the frame appears filled.
    pal.setColor(QPalette::Window, QtColor(color));
    panel->setPalette(pal);
}

void TOptionsDlg::ShowColors()
{
    // Draws all 12 panels from EditColors, in slot order.
    for (int slot = 0; slot < 12; ++slot)
        SetPanelColor(slot, EditColors[std::size_t(slot)]);
}

void TOptionsDlg::EnableColorControls(bool enabled)
{
    for (std::size_t i = 0; i < 12; ++i) {
        ColorPanels[i]->setEnabled(enabled);
        ColorLabels[i]->setEnabled(enabled);
    }
    B_Default->setEnabled(enabled);
}

void TOptionsDlg::SaveUserScheme()
{
    // Only user schemes 1–3 have a file; the built-in scheme and any other value are never
    // written.
    if (EditedScheme < 1 || EditedScheme > 3)
        return;
    const std::string path = UserSchemeFileName(EditedScheme);
    // A failed write is reported but changes no state.
    if (!WriteSchemeFile(path, EditColors))
        ShowMessage(QStringLiteral("The colour scheme could not be saved to %1.").arg(QString::fromStdString(path)));
}

void TOptionsDlg::ChooseColor(int slot)
{
    if (CB_Farben->currentIndex() == 0)
        return;  // the built-in scheme never changes
    QString error;
    const std::string custom = SettingsFolder + "COLORS.DAT";
    // A failure to read the custom colour file is reported, but picking continues.
    if (!LoadCustomColors(custom, &error))
        ShowMessage(error);
    const std::optional<TColor> color = PickColor(EditColors[std::size_t(slot)]);
    // Cancelling the picker returns before any colour, flag or file changes.
    if (!color)
        return;
    EditColors[std::size_t(slot)] = *color;
    SetPanelColor(slot, *color);
    if (OnColorsChanged)
        OnColorsChanged();
    // The custom file is written on every accepted pick, while the scheme file waits for the save
    // question in CB_FarbenChange.
    SaveCustomColors(custom);
    ColorsModified = true;
    // Remembers which user scheme the edit belongs to, so a later switch saves into that scheme
    // and not into the newly chosen one.
    EditedScheme = CB_Farben->currentIndex();
}

void TOptionsDlg::CB_FarbenChange()
{
    // The save targets EditedScheme, the scheme that was edited, even though the combo now shows
    // the new choice.
    if (ColorsModified && AskSaveColors())
        SaveUserScheme();
    // Cleared whether or not the user saved, so the question is asked at most once per edit.
    ColorsModified = false;
    if (OnSchemeChanged)
        OnSchemeChanged();
    // Controls are enabled only for user schemes 1–3.
    EnableColorControls(CB_Farben->currentIndex() > 0);
}

void TOptionsDlg::B_DefaultClick()
{
    if (OnDefaultColors)
        OnDefaultColors();
    // Redraws the panels from EditColors after the callback has had its chance to change them.
    ShowColors();
    // Counts as an edit, so switching schemes afterwards asks whether to save.
    ColorsModified = true;
    EditedScheme = CB_Farben->currentIndex();
    if (OnColorsChanged)
        OnColorsChanged();
}
