/*
 * Builds the print dialog: a side column of layer and special-layer boxes each with a colour
 * swatch, four side modes, options, scaling and orientation, and beside it a button bar over a
 * TPrintPreview. Options gathers the controls and the dialog's print state into the TPrintOptions
 * from which both the preview and the clipboard copy render. PresetLayers, run on every showing,
 * enables only the boxes whose layers hold objects. The preview paints the sheet, rulers and
 * printable box from the printer's page layout and moves the board by changing PageOrigin when
 * dragged. Colours, mask offsets, drill text height, grid and info line are read at construction
 * and written on every close through done.
 */
#include "dialogs/print_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_captions.h"
#include "dialogs/print_option_dialogs.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/geometry.h"
#include "platform/binstream.h"
#include "platform/canvas.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "ui/icons.h"
#include "ui/layout_spin_edit.h"

namespace {

constexpr const char* kSection = "Drucken";
// The ten colour slots share one order in kColourKeys, kSwatchNames, LayerColors and Swatches: 0
// to 6 are layer codes 1 to 7, 7 and 8 the solder masks of sides 1 and 2, and 9 the drillings;
// kLayerNames and kLayerCaptions cover the first seven.
constexpr const char* kColourKeys[10] = {"K1", "B1", "K2", "B2", "I1", "I2", "U", "LS1", "LS2", "BP"};
constexpr const char* kLayerNames[7] = {"CB_K1", "CB_B1", "CB_K2", "CB_B2", "CB_I1", "CB_I2", "CB_U"};
constexpr const char* kSwatchNames[10] = {"P_K1", "P_B1", "P_K2", "P_B2", "P_I1",
                                          "P_I2", "P_U",  "P_LS1", "P_LS2", "P_BP"};
constexpr const char* kLayerCaptions[7] = {"C1", "S1", "C2", "S2", "I1", "I2", "O"};

constexpr TDialogCaption kCaptions[] = {
    {"GB_Layer", "Layer", "Couches"},
    {"CB_UntenSpiegeln", "Mirror side 2", "Miroir côté 2"},
    {"GB_Spezial", "Special layer", "Couches spéciale"},
    {"CB_LS1", "Soldermask 1", "Masque soud 1"},
    {"CB_LS2", "Soldermask 2", "Masque soud 2"},
    {"CB_BP", "Drillings", "Perçages"},
    {"B_Options", "Options...", "Options..."},
    {"GB_Optionen", "Options", "Options"},
    {"CB_SW", "Black && White", "Noir && Blanc"},
    {"Spiegeln", "Mirror", "Miroir"},
    {"Passkreuze", "Targets", "Cibles"},
    {"Rahmen", "Board outline", "Contour carte"},
    {"CB_Vorlage", "Scanned copy", "Copie scannée"},
    {"CB_Negativ", "Invert", "Inversion"},
    {"CB_Gitter", "Grid", "Grille"},
    {"CB_Infozeile", "Info line", "Info ligne"},
    {"GB_Skalierung", "Scaling", "Mise à l´échelle"},
    {"S_1zu1", "1:1", "1:1"},
    {"S_Frei", "Scale:", "Echelle:"},
    {"GB_Ausrichtung", "Orientation", "Orientation"},
    {"RB_Hochformat", "Portrait", "Portrait"},
    {"RB_Querformat", "Landscape", "Paysage"},
    {"B_Zentrieren", "Center", "Centrer"},
    {"B_Clipboard", "Clipboard", "Presse-papier"},
    {"KachelBtn", "&Tile...", "&Tuile..."},
    {"KorrekturBtn", "&Calibrate...", "&Calibrer..."},
    {"SetupBtn", "Setup...", "Configuration..."},
    {"B_Print", "&Print", "&Imprimer"},
    {"CancelBtn", "&Cancel", "&Annuler"},
    {"SB_Help", "?", "?"},
};

// Packs red into the low byte, green into the next and blue into the third; pure red gives
// 0x0000FF and pure blue 0xFF0000.
TColor fromQColor(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// SettingsFolder is joined to the file name with no separator in between.
QString customColourFile() { return QString::fromStdString(SettingsFolder) + QStringLiteral("COLORS.DAT"); }

// The four side modes are pictures; what each means is its tooltip.
QToolButton* sideButton(QWidget* parent, const char* name, const char* glyph)
{
    auto* b = NamedControl(new QToolButton(parent), name);
    b->setIcon(ProgramIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setCheckable(true);
    // Checkable and auto-exclusive among their parent's children, so checking one of the four side
    // buttons unchecks whichever was on.
    b->setAutoExclusive(true);
    return b;
}

}  // namespace

// Returns, for each of the ten colour slots, whether any object in the list would print there; an
// empty list gives all false. Layer codes 1 to 7 are tested one by one with LiesOnLayer, the inner
// layers only when innerLayers is true.
std::array<bool, 10> PrintLayerContent(const TObjectList& list, bool innerLayers)
{
    std::array<bool, 10> has{};
    for (TObjekt* e : list) {
        for (int code = 1; code <= 7; ++code) {
            if ((code == LayerI1 || code == LayerI2) && !innerLayers)
                continue;
            if (LiesOnLayer(e, code))
                has[code - 1] = true;
        }
        // The mask slots count only objects with a mask opening, by the side their C layer lies
        // on.
        if (e->HasMaskOpening()) {
            if (LiesOnLayer(e, LayerC1))
                has[7] = true;
            if (LiesOnLayer(e, LayerC2))
                has[8] = true;
        }
        // A pad counts for the drill plan only when its drill radius is positive and its layer is
        // neither LayerS1 nor LayerS2.
        if (e->Kind == KindPad && e->Layer != LayerS1 && e->Layer != LayerS2 && e->GetPadParams().DrillRadius > 0)
            has[9] = true;
    }
    return has;
}

// Returns the union of the extents of all objects lying on at least one checked layer. Each
// rectangle is first put in order, so either orientation works; for example (Left 0, Right 20, Top
// 10, Bottom 0) and (5, 40, 30, 15) give Left 0, Right 40, Bottom 0, Top 30. With no such object
// the default TPrintExtent comes back.
TPrintExtent PrintedExtent(const TObjectList& list, const std::array<bool, 7>& checked)
{
    TPrintExtent x;
    bool any = false;
    for (TObjekt* e : list) {
        bool on = false;
        // The loop stops at the first checked layer the object lies on; one hit is enough.
        for (int code = 1; code <= 7 && !on; ++code)
            on = checked[code - 1] && LiesOnLayer(e, code);
        if (!on)
            continue;
        const TIntRect r = e->GetExtent();
        const std::int64_t left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
        const std::int64_t bottom = std::min(r.Top, r.Bottom), top = std::max(r.Top, r.Bottom);
        // The first matching object seeds the extent, so a default-constructed x never widens the
        // result.
        if (!any) {
            x = {left, right, bottom, top};
            any = true;
        } else {
            x.Left = std::min(x.Left, left);
            x.Right = std::max(x.Right, right);
            x.Bottom = std::min(x.Bottom, bottom);
            x.Top = std::max(x.Top, top);
        }
    }
    return x;
}

// ---------------------------------------------------------------------------

TPrint_Dlg::TPrint_Dlg(QPrinter* printer, TKorrekturDlg* calibration, TKachel_Dlg* tiles, QWidget* parent)
    : QDialog(parent), printer_(printer), calibration_(calibration), tiles_(tiles)
{
    setObjectName(QStringLiteral("Print_Dlg"));
    // Stored lengths are converted with this factor when read and written: "LS_LA" stored as 3000
    // becomes lround(3000 * 0.1) = 300, and writing 300 gives 3000 again.
    PrintUnitFactor = 0.1;
    setSizeGripEnabled(true);
    setMinimumSize(300, 200);
    auto* top = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    top->addLayout(side);

    auto* layers = NamedControl(new QGroupBox(this), "GB_Layer");
    auto* layerGrid = new QGridLayout(layers);
    for (int i = 0; i < 7; ++i) {
        LayerBoxes[i] = NamedControl(new QCheckBox(QString::fromLatin1(kLayerCaptions[i]), layers), kLayerNames[i]);
        // Programmatic changes made with ControlsUpdating set, as in PresetLayers, skip the
        // redraw.
        connect(LayerBoxes[i], &QCheckBox::toggled, this, [this] {
            if (!ControlsUpdating)
                Redraw();
        });
        // Two columns: C1 S1 / C2 S2 / I1 I2 / O, each box with its swatch.
        layerGrid->addWidget(LayerBoxes[i], i / 2, (i % 2) * 2);
    }
    // All ten swatches are created here, but only the first seven go into the layer grid; slots 7
    // to 9 are placed in the special group below.
    for (int i = 0; i < 10; ++i) {
        Swatches[i] = NamedControl(new QFrame(this), kSwatchNames[i]);
        Swatches[i]->setFixedSize(18, 18);
        Swatches[i]->setFrameShape(QFrame::Box);
        Swatches[i]->setAutoFillBackground(true);
        Swatches[i]->setCursor(Qt::PointingHandCursor);
        // The dialog's eventFilter turns a mouse press on any swatch into SwatchClick.
        Swatches[i]->installEventFilter(this);
        if (i < 7)
            layerGrid->addWidget(Swatches[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* modes = new QHBoxLayout;
    SB_Einzeln_1 = sideButton(layers, "SB_Einzeln_1", "print_side1");
    SB_Einzeln_2 = sideButton(layers, "SB_Einzeln_2", "print_side2");
    SB_Untereinander = sideButton(layers, "SB_Untereinander", "print_below");
    SB_Nebeneinander = sideButton(layers, "SB_Nebeneinander", "print_beside");
    for (QToolButton* b : {SB_Einzeln_1, SB_Einzeln_2, SB_Untereinander, SB_Nebeneinander}) {
        modes->addWidget(b);
        connect(b, &QToolButton::toggled, this, [this](bool on) {
            if (on)
                SideModeClick();
        });
    }
    // Checking it emits toggled, so SideModeClick runs here, before CB_UntenSpiegeln below is
    // created; its early return on a null box covers that.
    SB_Einzeln_1->setChecked(true);
    layerGrid->addLayout(modes, 4, 0, 1, 4);
    CB_UntenSpiegeln = NamedControl(new QCheckBox(layers), "CB_UntenSpiegeln");
    // Hidden until a two-side mode is chosen; SideModeClick shows and hides it.
    CB_UntenSpiegeln->setVisible(false);
    connect(CB_UntenSpiegeln, &QCheckBox::toggled, this, [this] {
        if (!ControlsUpdating)
            Redraw();
    });
    layerGrid->addWidget(CB_UntenSpiegeln, 5, 0, 1, 4);
    side->addWidget(layers);

    auto* special = NamedControl(new QGroupBox(this), "GB_Spezial");
    auto* specialGrid = new QGridLayout(special);
    CB_LS1 = NamedControl(new QCheckBox(special), "CB_LS1");
    CB_LS2 = NamedControl(new QCheckBox(special), "CB_LS2");
    CB_BP = NamedControl(new QCheckBox(special), "CB_BP");
    QCheckBox* specials[] = {CB_LS1, CB_LS2, CB_BP};
    for (int i = 0; i < 3; ++i) {
        specialGrid->addWidget(specials[i], i, 0);
        // Swatches 7, 8 and 9 follow CB_LS1, CB_LS2 and CB_BP in the same order as their colour
        // slots.
        specialGrid->addWidget(Swatches[7 + i], i, 1);
    }
    B_Options = NamedControl(new QPushButton(special), "B_Options");
    specialGrid->addWidget(B_Options, 3, 0, 1, 2);
    side->addWidget(special);

    auto* options = NamedControl(new QGroupBox(this), "GB_Optionen");
    auto* optionBox = new QGridLayout(options);
    CB_SW = NamedControl(new QCheckBox(options), "CB_SW");
    Spiegeln = NamedControl(new QCheckBox(options), "Spiegeln");
    Passkreuze = NamedControl(new QCheckBox(options), "Passkreuze");
    Rahmen = NamedControl(new QCheckBox(options), "Rahmen");
    CB_Vorlage = NamedControl(new QCheckBox(options), "CB_Vorlage");
    CB_Negativ = NamedControl(new QCheckBox(options), "CB_Negativ");
    CB_Gitter = NamedControl(new QCheckBox(options), "CB_Gitter");
    CB_Infozeile = NamedControl(new QCheckBox(options), "CB_Infozeile");
    {
        // Two columns, so that the side column stays low enough for small
        // screens.
        int at = 0;
        for (QCheckBox* b : {CB_SW, Spiegeln, Passkreuze, Rahmen, CB_Vorlage, CB_Negativ, CB_Gitter, CB_Infozeile}) {
            // Rows are at % 4 and columns at / 4, so the first four boxes fill column 0 and
            // CB_Vorlage (at = 4) starts column 1 at row 0.
            optionBox->addWidget(b, at % 4, at / 4);
            ++at;
        }
    }
    side->addWidget(options);

    auto* scale = NamedControl(new QGroupBox(this), "GB_Skalierung");
    auto* scaleGrid = new QGridLayout(scale);
    S_1zu1 = NamedControl(new QRadioButton(scale), "S_1zu1");
    S_Frei = NamedControl(new QRadioButton(scale), "S_Frei");
    S_Wert = NamedControl(new QScrollBar(Qt::Horizontal, scale), "S_Wert");
    // S_Wert holds a position from 2 to 100, turned into a scale divisor by PrintScaleDivisor; the
    // divisor is used only while S_Frei is checked.
    S_Wert->setRange(2, 100);
    S_Wert->setValue(20);
    L_Scale = NamedControl(new QLabel(QStringLiteral("100%"), scale), "L_Scale");
    S_1zu1->setChecked(true);
    // Disabled because 1:1 is the initial choice; S1Click enables it when S_Frei is chosen.
    S_Wert->setEnabled(false);
    L_Scale->setEnabled(false);
    scaleGrid->addWidget(S_1zu1, 0, 0);
    scaleGrid->addWidget(S_Frei, 1, 0);
    scaleGrid->addWidget(L_Scale, 1, 1);
    scaleGrid->addWidget(S_Wert, 2, 0, 1, 2);
    side->addWidget(scale);

    auto* orientation = NamedControl(new QGroupBox(this), "GB_Ausrichtung");
    auto* orientationBox = new QHBoxLayout(orientation);
    RB_Hochformat = NamedControl(new QRadioButton(orientation), "RB_Hochformat");
    RB_Querformat = NamedControl(new QRadioButton(orientation), "RB_Querformat");
    orientationBox->addWidget(RB_Hochformat);
    orientationBox->addWidget(RB_Querformat);
    side->addWidget(orientation);
    side->addStretch();

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto* bar = new QHBoxLayout;
    B_Zentrieren = NamedControl(new QPushButton(this), "B_Zentrieren");
    B_Clipboard = NamedControl(new QPushButton(this), "B_Clipboard");
    KachelBtn = NamedControl(new QPushButton(this), "KachelBtn");
    KorrekturBtn = NamedControl(new QPushButton(this), "KorrekturBtn");
    SetupBtn = NamedControl(new QPushButton(this), "SetupBtn");
    B_Print = NamedControl(new QPushButton(this), "B_Print");
    CancelBtn = NamedControl(new QPushButton(this), "CancelBtn");
    SB_Help = NamedControl(new QPushButton(this), "SB_Help");
    for (QPushButton* b : {B_Zentrieren, B_Clipboard, KachelBtn, KorrekturBtn, SetupBtn, B_Print, CancelBtn, SB_Help}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    right->addLayout(bar);
    Panel = new TPrintPreview(this);
    right->addWidget(Panel, 1);

    for (QCheckBox* b :
         {Spiegeln, Passkreuze, Rahmen, CB_Vorlage, CB_Negativ, CB_Gitter, CB_Infozeile, CB_LS1, CB_LS2, CB_BP})
        connect(b, &QCheckBox::toggled, this, &TPrint_Dlg::S1Click);
    // S_Frei needs no connection: checking it unchecks S_1zu1, whose toggled signal runs S1Click.
    connect(S_1zu1, &QRadioButton::toggled, this, &TPrint_Dlg::S1Click);
    connect(S_Wert, &QScrollBar::valueChanged, this, &TPrint_Dlg::S_WertChange);
    // Black and white turns every swatch to colour 0, so the swatches are repainted along with the
    // preview.
    connect(CB_SW, &QCheckBox::toggled, this, [this] {
        ShowSwatchColours();
        Redraw();
    });
    // clicked is not emitted by setChecked, so the orientation sync in showEvent and SetupClick
    // never writes back to the printer through this path.
    connect(RB_Hochformat, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
    connect(RB_Querformat, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
    connect(B_Zentrieren, &QPushButton::clicked, this, &TPrint_Dlg::B_ZentrierenClick);
    connect(B_Clipboard, &QPushButton::clicked, this, &TPrint_Dlg::B_ClipboardClick);
    connect(KachelBtn, &QPushButton::clicked, this, &TPrint_Dlg::KachelBtnClick);
    connect(KorrekturBtn, &QPushButton::clicked, this, &TPrint_Dlg::KorrekturBtnClick);
    connect(B_Options, &QPushButton::clicked, this, &TPrint_Dlg::B_OptionsClick);
    connect(SetupBtn, &QPushButton::clicked, this, &TPrint_Dlg::SetupClick);
    connect(B_Print, &QPushButton::clicked, this, [this] {
        if (OnPrint)
            OnPrint();
    });
    // reject ends in done, so cancelling writes the settings too.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    const auto help = [] { CallHook(Shell.ShowHelpTopic, 40); };
    connect(SB_Help, &QPushButton::clicked, this, help);
    // F1 opens the same help topic as the "?" button.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, help);

    // Defaults for a missing settings file; ReadSettings below overrides both when one exists.
    CB_Gitter->setChecked(true);
    CB_Infozeile->setChecked(true);
    SetLanguageCaptions();
    // On screens other than 96 dpi the option groups and the button bar use
    // a font that scales evenly, so their captions keep fitting.
    if (logicalDpiY() != 96) {
        QFont arial = font();
        arial.setFamily(QStringLiteral("Arial"));
        for (QWidget* w : std::initializer_list<QWidget*>{layers, special, options, scale, orientation, B_Zentrieren,
                                                          B_Clipboard, KachelBtn, KorrekturBtn, SetupBtn, B_Print,
                                                          CancelBtn})
            w->setFont(arial);
    }
    // Read after the boxes exist and before ShowSwatchColours, so the swatches show the stored
    // colours.
    ReadSettings();
    ShowSwatchColours();
    // The side column is never squeezed below what its groups need.
    // "Mirror side 2" counts, as it appears in the two-side modes.
    CB_UntenSpiegeln->setVisible(true);
    top->invalidate();
    setMinimumSize(top->totalMinimumSize().expandedTo(QSize(300, 200)));
    CB_UntenSpiegeln->setVisible(false);
    // Starts at 980 by 680, or at the measured minimum where that is larger.
    resize(QSize(980, 680).expandedTo(minimumSize()));
}

TPrint_Dlg::~TPrint_Dlg() = default;

void TPrint_Dlg::SetLanguageCaptions()
{
    ApplyDialogCaptions(this, kCaptions);
    SB_Einzeln_1->setToolTip(QString::fromUtf8(
        LanguagePick("Ein Bild, von Seite 1 gesehen", "One image, seen from side 1", "Une image, vue du côté 1")));
    SB_Einzeln_2->setToolTip(QString::fromUtf8(
        LanguagePick("Ein Bild, von Seite 2 gesehen", "One image, seen from side 2", "Une image, vue du côté 2")));
    SB_Untereinander->setToolTip(QString::fromUtf8(LanguagePick("Beide Seiten, Seite 2 unter Seite 1",
                                                                "Both sides, side 2 below side 1",
                                                                "Les deux côtés, côté 2 sous le côté 1")));
    SB_Nebeneinander->setToolTip(QString::fromUtf8(LanguagePick("Beide Seiten, Seite 2 neben Seite 1",
                                                                "Both sides, side 2 beside side 1",
                                                                "Les deux côtés, côté 2 à côté du côté 1")));
    // A printer with an empty name gets the PDF-file title; otherwise the printer's name is the
    // title.
    if (printer_)
        setWindowTitle(printer_->printerName().isEmpty()
                           ? QString::fromUtf8(LanguagePick("Print (PDF file)", "Print (PDF file)",
                                                            "Imprimer (fichier PDF)"))
                           : printer_->printerName());
}

void TPrint_Dlg::ReadSettings()
{
    if (!SettingsIni)
        return;
    // A missing key keeps the colour already in LayerColors.
    for (int i = 0; i < 10; ++i)
        LayerColors[i] = TColor(SettingsIni->ReadInteger(kSection, kColourKeys[i], int(LayerColors[i])));
    auto length = [](const char* key, int fallback) {
        return std::int32_t(std::lround(SettingsIni->ReadInteger(kSection, key, fallback) * PrintUnitFactor));
    };
    PrintSolderMaskOffsets[0] = length("LS_LA", 3000);
    PrintSolderMaskOffsets[1] = length("LS_SMD", 1000);
    PrintSolderMaskOffsets[2] = length("LS_Sonstige", 100);
    DrillTextHeight = length("BP_Height", 10000);
    CB_Gitter->setChecked(SettingsIni->ReadBool(kSection, "Gitter", true));
    CB_Infozeile->setChecked(SettingsIni->ReadBool(kSection, "Infozeile", true));
}

void TPrint_Dlg::WriteSettings()
{
    if (!SettingsIni)
        return;
    // Any exception from the settings file is caught, so closing the dialog always goes on to
    // QDialog::done.
    try {
        for (int i = 0; i < 10; ++i)
            SettingsIni->WriteInteger(kSection, kColourKeys[i], int(LayerColors[i]));
        auto length = [](const char* key, std::int32_t v) {
            // Inverse of the conversion in ReadSettings: 300 / 0.1 writes 3000.
            SettingsIni->WriteInteger(kSection, key, int(std::lround(v / PrintUnitFactor)));
        };
        length("LS_LA", PrintSolderMaskOffsets[0]);
        length("LS_SMD", PrintSolderMaskOffsets[1]);
        length("LS_Sonstige", PrintSolderMaskOffsets[2]);
        length("BP_Height", DrillTextHeight);
        SettingsIni->WriteBool(kSection, "Gitter", CB_Gitter->isChecked());
        SettingsIni->WriteBool(kSection, "Infozeile", CB_Infozeile->isChecked());
        SettingsIni->UpdateFile();
    } catch (...) {
        // a settings file that cannot be written loses nothing of the print
    }
}

void TPrint_Dlg::done(int result)
{
    // Accept, reject, Escape and Cancel all pass through done, so the settings are written on
    // every close.
    WriteSettings();
    QDialog::done(result);
}

// Enables each box and shows each swatch only where PrintLayerContent found objects, and unchecks
// empty layer boxes. All layer boxes with content are checked only when PrintTitle differs from
// LastTitle, so within one title the user's choices survive later showings. The special boxes are
// only enabled or disabled here, never checked.
void TPrint_Dlg::PresetLayers()
{
    // Without a print copy the boxes keep whatever state they had.
    if (!PrintCopy)
        return;
    const std::array<bool, 10> has = PrintLayerContent(*PrintCopy, InnerLayersEnabled != 0);
    QCheckBox* specials[] = {CB_LS1, CB_LS2, CB_BP};
    // Suppresses the redraw each box change would otherwise trigger.
    ControlsUpdating = true;
    for (int i = 0; i < 10; ++i) {
        QCheckBox* box = i < 7 ? LayerBoxes[i] : specials[i - 7];
        box->setEnabled(has[i]);
        Swatches[i]->setVisible(has[i]);
        if (i < 7 && !has[i])
            box->setChecked(false);
    }
    if (PrintTitle != LastTitle) {
        for (int i = 0; i < 7; ++i)
            if (has[i])
                LayerBoxes[i]->setChecked(true);
        LastTitle = PrintTitle;
    }
    ControlsUpdating = false;
}

void TPrint_Dlg::showEvent(QShowEvent* event)
{
    PresetLayers();
    ControlsUpdating = true;
    // The orientation buttons follow the printer; without a printer portrait is shown.
    const bool landscape = printer_ && printer_->pageLayout().orientation() == QPageLayout::Landscape;
    RB_Querformat->setChecked(landscape);
    RB_Hochformat->setChecked(!landscape);
    ControlsUpdating = false;
    ShowSwatchColours();
    QDialog::showEvent(event);
}

void TPrint_Dlg::ShowSwatchColours()
{
    for (int i = 0; i < 10; ++i) {
        QPalette p = Swatches[i]->palette();
        // In black and white every swatch shows colour 0 instead of its slot's colour.
        p.setColor(QPalette::Window, QtColor(CB_SW->isChecked() ? 0 : LayerColors[i]));
        Swatches[i]->setPalette(p);
    }
}

TPrintSideMode TPrint_Dlg::sideMode() const
{
    // Side 1 is the answer when none of the other three buttons is checked.
    if (SB_Einzeln_2->isChecked())
        return TPrintSideMode::Side2;
    if (SB_Untereinander->isChecked())
        return TPrintSideMode::Below;
    if (SB_Nebeneinander->isChecked())
        return TPrintSideMode::Beside;
    return TPrintSideMode::Side1;
}

// In 1:1 mode the divisor is 1 whatever S_Wert shows.
double TPrint_Dlg::EffectiveScale() const { return S_1zu1->isChecked() ? 1.0 : ScaleDivisor; }

TPrintOptions TPrint_Dlg::Options() const
{
    TPrintOptions o;
    for (int i = 0; i < 7; ++i)
        o.Layers[i] = LayerBoxes[i]->isChecked();
    o.Mask1 = CB_LS1->isChecked();
    o.Mask2 = CB_LS2->isChecked();
    o.DrillPlan = CB_BP->isChecked();
    o.MirrorSide2 = CB_UntenSpiegeln->isChecked();
    o.BlackWhite = CB_SW->isChecked();
    o.Mirror = Spiegeln->isChecked();
    o.Targets = Passkreuze->isChecked();
    o.Frame = Rahmen->isChecked();
    o.Invert = CB_Negativ->isChecked();
    o.ScannedCopy = CB_Vorlage->isChecked();
    o.InfoLine = CB_Infozeile->isChecked();
    o.Colors = LayerColors;
    // The tiling takes the dialog's board size, tile counts and gaps together with the side mode
    // from the four buttons.
    o.Tiling = {PrintBoardWidth, PrintBoardHeight, TilesX, TilesY, TileGap, SideGap, sideMode()};
    o.ScaleDivisor = EffectiveScale();
    o.DrillTextHeight = DrillTextHeight;
    o.MaskPads = MaskIncludePads;
    o.MaskSmd = MaskIncludeSmd;
    o.MaskOthers = MaskIncludeOthers;
    o.Title = PrintTitle;
    return o;
}

void TPrint_Dlg::Redraw()
{
    if (Panel)
        Panel->update();
}

void TPrint_Dlg::S1Click()
{
    const bool free = S_Frei->isChecked();
    S_Wert->setEnabled(free);
    L_Scale->setEnabled(free);
    // Switching to S_Frei picks up the divisor for S_Wert's current position; 1:1 resets it to 1.
    ScaleDivisor = free ? PrintScaleDivisor(S_Wert->value()) : 1.0;
    Redraw();
}

void TPrint_Dlg::S_WertChange(int position)
{
    // The divisor of the previous position lets PrintOriginAfterScale move PageOrigin from the old
    // scale to the new one; the origin and label follow the scroll bar even while 1:1 is checked.
    const double old = PrintScaleDivisor(lastScalePosition_);
    lastScalePosition_ = position;
    const double now = PrintScaleDivisor(position);
    if (S_Frei->isChecked())
        ScaleDivisor = now;
    L_Scale->setText(QString::fromStdString(PrintScaleLabel(position)));
    PageOrigin = PrintOriginAfterScale(PageOrigin, old, now);
    Redraw();
}

void TPrint_Dlg::SideModeClick()
{
    if (!CB_UntenSpiegeln)
        return;
    // The mirror box is visible only in the two modes that print both sides.
    CB_UntenSpiegeln->setVisible(SB_Untereinander->isChecked() || SB_Nebeneinander->isChecked());
    Redraw();
}

QRectF TPrint_Dlg::PrintableMM() const
{
    // Without a printer an A4 sheet is assumed, with a 200 by 287 mm printable area at the page's
    // corner.
    if (!printer_)
        return QRectF(0, 0, 200, 287);
    return printer_->pageLayout().paintRect(QPageLayout::Millimeter);
}

QSizeF TPrint_Dlg::SheetMM() const
{
    if (!printer_)
        return QSizeF(210, 297);
    return printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
}

void TPrint_Dlg::B_ZentrierenClick()
{
    std::array<bool, 7> checked{};
    for (int i = 0; i < 7; ++i)
        checked[i] = LayerBoxes[i]->isChecked();
    // Without a print copy a default extent is centred.
    const TPrintExtent extent = PrintCopy ? PrintedExtent(*PrintCopy, checked) : TPrintExtent{};
    const QRectF area = PrintableMM();
    // Frame or targets are passed as one flag to PrintCenteredOrigin, and mirroring is passed too.
    PageOrigin = PrintCenteredOrigin(Options().Tiling, area.width(), area.height(), EffectiveScale(),
                                     Rahmen->isChecked() || Passkreuze->isChecked(), extent, Spiegeln->isChecked());
    Redraw();
}

// Renders the board at 300 dpi into an image and puts it on the clipboard.
void TPrint_Dlg::B_ClipboardClick()
{
    if (!PrintCopy)
        return;
    TPrintOptions o = Options();
    const std::int64_t W = PrintBoardWidth, H = PrintBoardHeight, G = SideGap;
    // Lengths are in thousandths of a millimetre: a 100 mm board (100000) gives 100 / 25.4 * 300 =
    // 1181.1, rounded to 1181 pixels.
    auto px = [](std::int64_t len) { return int(std::lround(len / 1000.0 / 25.4 * 300)); };
    int pw = px(W), ph = px(H);
    // The two-side modes add a second side and the side gap to the width (beside) or the height
    // (below).
    if (o.Tiling.Mode == TPrintSideMode::Beside)
        pw += px(W + G);
    if (o.Tiling.Mode == TPrintSideMode::Below)
        ph += px(H + G);
    if (pw <= 0 || ph <= 0)
        return;
    QImage image(pw, ph, QImage::Format_RGB888);
    image.fill(Qt::white);
    // The clipboard copy always holds a single tile.
    o.Tiling.TilesX = o.Tiling.TilesY = 1;
    {
        GdiCanvas canvas(&image);
        canvas.begin();
        canvas.setMapMode(MapMode::Anisotropic);
        // Maps the board's W by H onto one side's pixels; the negative height runs the board's y
        // axis opposite to the image's.
        canvas.setWindowExt(int(W), int(-H));
        canvas.setViewportExt(px(W) - 1, px(H) - 1);
        RenderPrintBoard(canvas, *PrintCopy, o, TPoint{0, 0});
        canvas.end();
    }
    QApplication::clipboard()->setImage(image);
    ShowMessageBox(LanguageState == 2 ? "L´image bitmap de la vue préliminaire a été copiée dans le presse-papiers."
                                      : "The bitmap of the preview has been copied to the clipboard.",
                   "Brenvale", MsgIcon::Information, MsgButtons::Ok, 0, false, this);
}

void TPrint_Dlg::KorrekturBtnClick()
{
    if (calibration_)
        calibration_->exec();
}

void TPrint_Dlg::KachelBtnClick()
{
    if (!tiles_)
        return;
    tiles_->KachelX->setValue(TilesX);
    tiles_->KachelY->setValue(TilesY);
    tiles_->Abstand->SetValue(float(TileGap / 1000.0));
    // Cancelling leaves the tile counts and the gap unchanged.
    if (tiles_->exec() != QDialog::Accepted)
        return;
    TilesX = tiles_->KachelX->value();
    TilesY = tiles_->KachelY->value();
    // The gap is shown in millimetres and kept in thousandths: 1.5 mm becomes 1500.
    TileGap = std::int32_t(std::lround(tiles_->Abstand->GetValue() * 1000.0));
    Redraw();
}

void TPrint_Dlg::B_OptionsClick()
{
    TPrintOptionsDlg dialog(this);
    dialog.SE_LABreite->SetValue(float(PrintSolderMaskOffsets[0] / 1000.0));
    dialog.SE_SMDBreite->SetValue(float(PrintSolderMaskOffsets[1] / 1000.0));
    dialog.SE_SonstigeBreite->SetValue(float(PrintSolderMaskOffsets[2] / 1000.0));
    dialog.SE_Texthoehe->SetValue(float(DrillTextHeight / 1000.0));
    dialog.CB_Loetaugen->setChecked(MaskIncludePads);
    dialog.CB_SMDPads->setChecked(MaskIncludeSmd);
    dialog.CB_Sonstige->setChecked(MaskIncludeOthers);
    // RunOptionsDialog, when set, runs the dialog in place of exec and supplies its result.
    const int result = RunOptionsDialog ? RunOptionsDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    // Millimetres from the spin edits back to thousandths: 0.3 mm becomes 300.
    auto pu = [](float mm) { return std::int32_t(std::lround(mm * 1000.0)); };
    PrintSolderMaskOffsets[0] = pu(dialog.SE_LABreite->GetValue());
    PrintSolderMaskOffsets[1] = pu(dialog.SE_SMDBreite->GetValue());
    PrintSolderMaskOffsets[2] = pu(dialog.SE_SonstigeBreite->GetValue());
    DrillTextHeight = pu(dialog.SE_Texthoehe->GetValue());
    MaskIncludePads = dialog.CB_Loetaugen->isChecked();
    MaskIncludeSmd = dialog.CB_SMDPads->isChecked();
    MaskIncludeOthers = dialog.CB_Sonstige->isChecked();
    Redraw();
}

void TPrint_Dlg::SetupClick()
{
    if (!printer_)
        return;
    QPrintDialog dialog(printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A different printer may have been chosen, so the title is renewed and the orientation
    // buttons re-read from the page layout.
    SetLanguageCaptions();
    ControlsUpdating = true;
    const bool landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
    RB_Querformat->setChecked(landscape);
    RB_Hochformat->setChecked(!landscape);
    ControlsUpdating = false;
    Redraw();
}

void TPrint_Dlg::OrientationClick(bool landscape)
{
    // No orientation change while the buttons are being synced or while the printer is printing.
    if (ControlsUpdating || !printer_ || printer_->printerState() == QPrinter::Active)
        return;
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    Redraw();
}

// Reads one decimal colour per line into the colour dialog's custom slots, up to customCount or
// the end of the file. A line that is not a number leaves its slot unchanged, and a short file
// leaves the remaining slots as they were.
void TPrint_Dlg::loadCustomColours()
{
    // A pipe or device in its place is not waited on.
    if (isSpecialFile(customColourFile().toStdString()))
        return;
    QFile f(customColourFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    for (int i = 0; i < QColorDialog::customCount() && !in.atEnd(); ++i) {
        bool ok = false;
        const unsigned v = in.readLine().trimmed().toUInt(&ok);
        if (ok)
            QColorDialog::setCustomColor(i, QtColor(v));
    }
}

// Writes one decimal colour per line in the format loadCustomColours reads, so the custom colours
// carry over between runs.
void TPrint_Dlg::saveCustomColours()
{
    if (isSpecialFile(customColourFile().toStdString()))
        return;
    QFile f(customColourFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        out << fromQColor(QColorDialog::customColor(i)) << '\n';
}

void TPrint_Dlg::SwatchClick(int index)
{
    // No colour choice in black and white, where every swatch shows colour 0.
    if (CB_SW->isChecked() || index < 0 || index >= 10)
        return;
    loadCustomColours();
    const QColor chosen = QColorDialog::getColor(QtColor(LayerColors[index]), this);
    // A cancelled colour dialog returns an invalid colour, which changes nothing and skips saving
    // the custom colours.
    if (!chosen.isValid())
        return;
    LayerColors[index] = fromQColor(chosen);
    ShowSwatchColours();
    Redraw();
    saveCustomColours();
}

bool TPrint_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse press on any swatch opens its colour choice and is consumed; every other event goes
    // on to QDialog.
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 10; ++i)
            if (watched == Swatches[i]) {
                SwatchClick(i);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TPrintPreview::TPrintPreview(TPrint_Dlg* owner) : QWidget(owner), owner_(owner)
{
    setObjectName(QStringLiteral("Panel"));
    setMinimumSize(200, 150);
    // Mouse tracking delivers moves with no button held, which the ruler mark needs.
    setMouseTracking(true);
}

// Caches the sheet and printable rectangles for the mouse handlers, computed as in
// RenderPrintPreview for the widget's current size.
void TPrintPreview::Layout()
{
    const QSizeF sheet = owner_->SheetMM();
    const TPreviewLayout l = PreviewSheetLayout(width(), height(), sheet.width(), sheet.height());
    sheet_ = QRect(l.SheetLeft, l.SheetTop, l.SheetWidth, l.SheetHeight);
    const QRectF area = owner_->PrintableMM();
    const double o = l.MMPerPixel;
    // The printable width in millimetres is rounded before dividing by millimetres per pixel: 200
    // mm at 0.5 mm per pixel gives 400 pixels.
    paintBox_ = QRect(sheet_.left() + int(std::lround(area.left() / o)), sheet_.top() + int(std::lround(area.top() / o)),
                      int(std::round(area.width()) / o), int(std::round(area.height()) / o));
}

// Paints a grey background, the sheet with a shadow offset by 4 pixels, the two rulers, the
// printable area as a dotted red box and an optional quarter grid. Then the info line and, when
// there is a print copy, the board are drawn clipped to that box. The box is passed out through
// printableArea when that is not null.
QImage RenderPrintPreview(TPrint_Dlg& d, QSize size, QRect* printableArea)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    const QSizeF sheetMM = d.SheetMM();
    const TPreviewLayout l = PreviewSheetLayout(size.width(), size.height(), sheetMM.width(), sheetMM.height());
    const QRect sheet(l.SheetLeft, l.SheetTop, l.SheetWidth, l.SheetHeight);
    const QRectF area = d.PrintableMM();
    const double o = l.MMPerPixel;
    const QRect box(sheet.left() + int(std::lround(area.left() / o)), sheet.top() + int(std::lround(area.top() / o)),
                    int(std::round(area.width()) / o), int(std::round(area.height()) / o));
    if (printableArea)
        *printableArea = box;
    {
        QPainter p(&image);
        p.fillRect(sheet.translated(4, 4).adjusted(0, 0, -1, -1), Qt::black);
        p.fillRect(sheet, Qt::white);
        // rulers
        const QColor face = d.palette().color(QPalette::Button);
        const QRect hr(sheet.left(), sheet.top() - 15, sheet.width(), 15);
        const QRect vr(sheet.left() - 16, sheet.top(), 16, sheet.height());
        p.fillRect(hr, face);
        p.fillRect(vr, face);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::black);
        // A tick every 10 mm, with a long tick and its number every 50 mm; a 210 mm sheet is
        // numbered at 0, 50, 100, 150 and 200.
        for (int n = 0; n <= int(std::lround(sheetMM.width())); n += 10) {
            const int x = hr.left() + int(std::lround(n * hr.width() / sheetMM.width()));
            const bool big = n % 50 == 0;
            p.drawLine(x, hr.bottom(), x, hr.bottom() - (big ? 15 : 4));
            if (big)
                p.drawText(x + 2, hr.top() + 12, QString::number(n));
        }
        for (int n = 0; n <= int(std::lround(sheetMM.height())); n += 10) {
            const int y = vr.top() + int(std::lround(n * vr.height() / sheetMM.height()));
            const bool big = n % 50 == 0;
            p.drawLine(big ? vr.left() : vr.right() - 4, y, vr.right(), y);
            if (big) {
                const QString t = QString::number(n);
                p.drawText(vr.right() - p.fontMetrics().horizontalAdvance(t) - 2, y + 2 + 10, t);
            }
        }
        QPen dotted(QColor(0xFF, 0, 0));
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (d.CB_Gitter->isChecked()) {
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            // Three grey lines each way split the printable box into quarters.
            for (int i = 1; i <= 3; ++i) {
                const int x = box.left() + int(std::lround(box.width() * i / 4.0));
                const int y = box.top() + int(std::lround(box.height() * i / 4.0));
                p.drawLine(x, box.top() + 1, x, box.bottom() - 1);
                p.drawLine(box.left() + 1, y, box.right() - 1, y);
            }
        }
    }
    // A page whose printable box has no size shows only the sheet and rulers.
    if (box.width() <= 0 || box.height() <= 0)
        return image;
    const TPrintOptions opt = d.Options();
    GdiCanvas canvas(&image);
    canvas.begin();
    canvas.setClipRect(box);
    DrawPrintInfoLine(canvas, box, opt,
                      QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString());
    if (d.PrintCopy) {
        const double s = opt.ScaleDivisor;
        canvas.setMapMode(MapMode::Anisotropic);
        // The window covers the printable area in thousandths of a millimetre times the scale
        // divisor: 200 mm at divisor 2 maps 400000 units across the box's pixels; the negative
        // height runs y upwards.
        canvas.setWindowExt(int(std::lround(area.width() * 1000 * s)), -int(std::lround(s * area.height() * 1000)));
        canvas.setViewportExt(box.width(), box.height());
        canvas.setViewportOrg(box.left(), box.top());
        // PageOrigin is the board point shown at the box's top-left corner.
        canvas.setWindowOrg(d.PageOrigin.X, d.PageOrigin.Y);
        RenderPrintBoard(canvas, *d.PrintCopy, opt, d.PageOrigin, box);
    }
    canvas.end();
    return image;
}

void TPrintPreview::paintEvent(QPaintEvent*)
{
    // Layout runs first, so sheet_ and paintBox_ match the image drawn.
    Layout();
    QPainter p(this);
    p.drawImage(0, 0, RenderPrintPreview(*owner_, size()));
    if (!rulerMark_)
        return;
    // the cursor's place across the horizontal and the vertical ruler
    p.setPen(QColor(0, 0, 0x80));
    // The mark is drawn on the ruler strips, 15 pixels above and 16 pixels left of the sheet.
    p.drawLine(rulerMark_->x(), sheet_.top() - 15, rulerMark_->x(), sheet_.top() - 1);
    p.drawLine(sheet_.left() - 16, rulerMark_->y(), sheet_.left() - 1, rulerMark_->y());
}

void TPrintPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void TPrintPreview::mousePressEvent(QMouseEvent* event)
{
    // A drag starts only with the left button inside the printable box.
    if (event->button() != Qt::LeftButton || dragging_ || !paintBox_.contains(event->position().toPoint()))
        return;
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
    setCursor(Qt::CrossCursor);
}

void TPrintPreview::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const std::optional<QPoint> mark = paintBox_.contains(at) ? std::optional<QPoint>(at) : std::nullopt;
    // Repaints only when the mark moves or enters or leaves the printable box.
    if (mark != rulerMark_) {
        rulerMark_ = mark;
        update();
    }
    if (!dragging_ || !(event->buttons() & Qt::LeftButton) || paintBox_.width() <= 0)
        return;
    const QPoint now = event->position().toPoint();
    // g is thousandths of a millimetre per pixel; with 200 mm over 400 pixels g is 500, so at
    // scale 1 a drag of 10 pixels to the right lowers PageOrigin.X by 5000 and the board follows
    // the cursor.
    const double g = owner_->PrintableMM().width() * 1000.0 / paintBox_.width();
    const double s = owner_->EffectiveScale();
    owner_->PageOrigin.X += std::int32_t(std::lround((dragPoint_.x() - now.x()) * g * s));
    owner_->PageOrigin.Y -= std::int32_t(std::lround(s * g * (dragPoint_.y() - now.y())));
    // Each move adds only the step since the previous event.
    dragPoint_ = now;
    update();
}

void TPrintPreview::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the widget removes the ruler mark.
    if (rulerMark_) {
        rulerMark_.reset();
        update();
    }
}

void TPrintPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    unsetCursor();
}
