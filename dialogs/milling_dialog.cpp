/*
 * Shows the isolation milling dialog. Its three columns of controls cover isolation, trails,
 * texts, drillings, outline, reference holes, options and the job list. FormCreate fills the
 * boxes, sets their captions and loads the saved settings. After that, every change runs through
 * UpdateEnabledState or one of the click handlers, which rebuild the job list. The rebuild uses
 * BuildMillingJobs on the global ObjectList, with the options Options() reads from the controls.
 * Dragging with the mouse in the list's viewport reorders jobs_, and SaveSettings writes Options()
 * back to the settings file.
 */
#include "dialogs/milling_dialog.h"
#include "platform/canvas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/inifile.h"
#include "ui/layout_spin_edit.h"

namespace {

// Passed to AddDialogButtons as the help topic of the help button.
constexpr int kMillingHelpTopic = 32;

// One caption row: the object name set through NamedControl, and the text in each of the three
// languages.
struct MillingCaption {
    const char* Name;
    const char* German;
    const char* English;
    const char* French;
};

// SetLanguageCaptions looks up each Name among the dialog's controls; Label2 and Label8 share
// their texts, and so do the two punch boxes and the two pairs of text radio buttons.
constexpr MillingCaption kCaptions[] = {
    {"GroupBox6", "Isolationsfr\xC3\xA4sen", "Isolation milling", "Isolation fraisage"},
    {"Label8", "Fr\xC3\xA4serbreite:", "Milling width:", "Largeur fraisage:"},
    {"Label2", "Fr\xC3\xA4serbreite:", "Milling width:", "Largeur fraisage:"},
    {"CB_K1", "K1 - Oben", "C1 - Top", "C1 - Dessus"},
    {"CB_K2", "K2 - Unten", "C2 - Bottom", "C2 - Dessous"},
    {"CB_Koernen_K1", "K\xC3\xB6rnen (Bohrungen)", "Center punch (holes)", "Marquage centre (trous)"},
    {"CB_Koernen_K2", "K\xC3\xB6rnen (Bohrungen)", "Center punch (holes)", "Marquage centre (trous)"},
    {"GroupBox12", "Fr\xC3\xA4sbahnen", "Milling trails", "Rainure fraisage"},
    {"L_Anzahl", "Anzahl:", "Number:", "Nombre:"},
    {"L_Abstand", "\xC3\x9C" "berlappung:", "Overlap:", "Chevauchement:"},
    {"GroupBox8", "Bohrungen", "Drillings", "Per\xC3\xA7" "ages"},
    {"RB_Bohrungen_CI", "Alle Bohrungen mit dem Fr\xC3\xA4ser ausfr\xC3\xA4sen (CI-Befehl)",
     "Create all drillings with milling cutter (CI-command)",
     "Cr\xC3\xA9" "ation trous per\xC3\xA7" "age cutter-fraise (Commande CI)"},
    {"RB_Bohrungen_Equal", "Als Bohrungen (PD-Befehl) - alle Bohrungen mit demselben Bohrer (Stift)",
     "As drillings (PD-command) - all drillings with the same drill (pen)",
     "Comme per\xC3\xA7" "age (Commande PD) - Per\xC3\xA7" "ages avec m\xC3\xAAme outil (Pen)"},
    {"RB_Bohrungen_Separat", "Als Bohrungen (PD-Befehl) - jeder Durchmesser ein neuer Bohrer (Stift)",
     "As drillings (PD-command) - each diameter a new drill (pen)",
     "Comme per\xC3\xA7" "age (Commande PD) - A chaque diam\xC3\xA8tre un nouv. outil (Pen)"},
    {"P_KeineBohrungen", "Keine Bohrungen vorhanden", "No drillings available",
     "Aucun per\xC3\xA7" "ages disponible"},
    {"GroupBox7", "Konturfr\xC3\xA4sen", "Outline milling", "Fraisage contour"},
    {"L_Platinenkontur", "Layer U (einfache Linie)", "Layer O (singleline)", "Couche O (simple ligne)"},
    {"P_KeinePlatinenkontur", "Keine Kontur auf Layer \"U\" vorhanden.", "No outline on layer \"O\" available.",
     "Aucun contour disponible (couche \"O\")"},
    {"GroupBox10", "Passbohrungen (zum exakten Wenden der Platine)",
     "Reference holes (helps turn over the board excatly)",
     "Trous de r\xC3\xA9" "f\xC3\xA9rende (aide retournement pr\xC3\xA9" "cis)"},
    {"Label7", "Anzahl:", "Number:", "Nombre:"},
    {"Label5", "Abstand zum Platinenrand:", "Distance from board edge:", "Distance \xC3\xA0 partir bord:"},
    {"GroupBox9", "Text", "Text", "Texte"},
    {"Label16", "Normal:", "Normal:", "Normal:"},
    {"Label17", "Markiert:", "Selected:", "S\xC3\xA9lectionn\xC3\xA9:"},
    {"RB_Text_Outline_Normal", "Kontur", "Outline", "Contour"},
    {"RB_Text_Outline_Markiert", "Kontur", "Outline", "Contour"},
    {"RB_Text_Singleline_Normal", "Einfache Linie", "Single line", "Ligne simple"},
    {"RB_Text_Singleline_Markiert", "Einfache Linie", "Single line", "Ligne simple"},
    {"GroupBox11", "Optionen", "Options", "Options"},
    {"CB_NurMarkierte", "Nur markierte Elemente fr\xC3\xA4sen", "Mill only selected elements",
     "Fraiser uniquement \xC3\xA9l\xC3\xA9ments s\xC3\xA9lect."},
    {"CB_Bohrungen_Vorschub", "Bohrungen mit min. Vorschub", "Drillings with min. feed",
     "Per\xC3\xA7" "ages d\xC3\xA9plac. min."},
    {"Label4", "Skalierung:", "Scale:", "Echelle:"},
    {"Label1", "Jobs per Drag & Drop sortieren", "Sort jobs per drag & drop", "Trier travaux par drag & drop"},
    {"CB_JobListe", "Jobliste als Textdatei speichern", "Save joblist as textfile",
     "Sauvegarder liste des travaux dans fichier texte"},
    {"CB_GetrennteDateien", "Getrennte Dateien f\xC3\xBCr jeden Job erzeugen", "Create separate files for each job",
     "Cr\xC3\xA9" "er des fichiers s\xC3\xA9par\xC3\xA9s pour chaque travaux"},
    {"Button1", "Erzeugen...", "Create...", "Cr\xC3\xA9" "er..."},
    {"Button2", "Abbrechen", "Cancel", "Annuler"},
    {"HelpBtn", "&Hilfe", "&Help", "&Aide"},
};

const char* Pick3(const char* german, const char* english, const char* french)
{
    // LanguageState 2 picks French, 1 picks English, and any other value picks German.
    return LanguageState == 2 ? french : LanguageState == 1 ? english : german;
}

QString Text3(const char* german, const char* english, const char* french)
{
    return QString::fromUtf8(Pick3(german, english, french));
}

QColor SchemeColor(std::uint8_t layer)
{
    // CurrentColorScheme is indexed by the layer code.
    return QtColor(CurrentColorScheme[layer]);
}

QPixmap LayerSwatch(std::uint8_t layer)
{
    // 25 by 15 pixels, the same size as the swatch frames and the combo-box icon size set in
    // FillLayerIcons.
    QPixmap pm(25, 15);
    pm.fill(SchemeColor(layer));
    return pm;
}

// The two pictures of a reference-hole position: off (0) and on (1).
QPixmap ReferenceHolePicture(int tag, bool hot)
{
    QPixmap pm(17, 17);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // A nonzero tag draws a black disc with a white cross; tag 0 draws an empty white circle.
    p.setBrush(tag ? QBrush(QColor(0, 0, 0)) : QBrush(Qt::white));
    p.drawEllipse(QRectF(4.5, 4.5, 8, 8));
    if (tag) {
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(8.5, 6), QPointF(8.5, 11));
        p.drawLine(QPointF(6, 8.5), QPointF(11, 8.5));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    // Without the hover state the frame is white on the white background, so only the hovered
    // picture shows a black frame.
    p.setPen(QPen(hot ? Qt::black : Qt::white, 2));
    p.drawRect(QRect(2, 2, 13, 13));
    return pm;
}

}  // namespace

// ---------------------------------------------------------------------------

TReferenceHoleImage::TReferenceHoleImage(QWidget* parent, int position) : QLabel(parent), Position(position)
{
    // Positions 1 to 8 give the names IM_Passbohrung1 to IM_Passbohrung8.
    setObjectName(QStringLiteral("IM_Passbohrung%1").arg(position));
    setFixedSize(17, 17);
    UpdatePicture();
}

void TReferenceHoleImage::UpdatePicture() { setPixmap(ReferenceHolePicture(Tag, Hot)); }

void TReferenceHoleImage::mousePressEvent(QMouseEvent* event)
{
    // The image only signals the click; the dialog flips Tag and redraws in
    // IM_Passbohrung1MouseDown.
    if (event->button() == Qt::LeftButton)
        emit Toggled();
}

void TReferenceHoleImage::enterEvent(QEnterEvent* event)
{
    // Hovering only changes the frame, never Tag.
    Hot = true;
    UpdatePicture();
    QLabel::enterEvent(event);
}

void TReferenceHoleImage::leaveEvent(QEvent* event)
{
    Hot = false;
    UpdatePicture();
    QLabel::leaveEvent(event);
}

// ---------------------------------------------------------------------------

TUmrissDlg::TUmrissDlg(QWidget* parent) : QDialog(parent)
{
    // Builds all controls first and ends with FormCreate, which needs every control to exist.
    setObjectName(QStringLiteral("UmrissDlg"));
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    // ---- isolation, trails, texts ----
    auto* left = new QVBoxLayout;
    auto* iso = NamedControl(new QGroupBox(this), "GroupBox6");
    auto* isoGrid = new QGridLayout(iso);
    isoGrid->addWidget(NamedControl(new QLabel(iso), "Label8"), 0, 0);
    SE_Breite = NamedSpin(iso, "SE_Breite", 0, 5, 0.01f, 2, true);
    isoGrid->addWidget(SE_Breite, 0, 1, 1, 2);
    CB_K1 = NamedControl(new QCheckBox(iso), "CB_K1");
    CB_K2 = NamedControl(new QCheckBox(iso), "CB_K2");
    SH_K1 = NamedControl(new QFrame(iso), "SH_K1");
    SH_K2 = NamedControl(new QFrame(iso), "SH_K2");
    CB_Spiegeln_K1 = NamedControl(new QComboBox(iso), "CB_Spiegeln_K1");
    CB_Spiegeln_K2 = NamedControl(new QComboBox(iso), "CB_Spiegeln_K2");
    CB_Koernen_K1 = NamedControl(new QCheckBox(iso), "CB_Koernen_K1");
    CB_Koernen_K2 = NamedControl(new QCheckBox(iso), "CB_Koernen_K2");
    int row = 1;
    // One loop lays out both sides: side K1 uses rows 1 and 2, side K2 rows 3 and 4, with the
    // punch box on the second row of each pair.
    for (auto [box, swatch, mirror, punch] : {std::tuple{CB_K1, SH_K1, CB_Spiegeln_K1, CB_Koernen_K1},
                                              std::tuple{CB_K2, SH_K2, CB_Spiegeln_K2, CB_Koernen_K2}}) {
        swatch->setFixedSize(25, 15);
        swatch->setAutoFillBackground(true);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Three empty items are added here so that SetLanguageCaptions can set their texts by
        // index 0 to 2.
        for (int i = 0; i < 3; ++i)
            mirror->addItem(QString());
        isoGrid->addWidget(swatch, row, 0);
        isoGrid->addWidget(box, row, 1);
        isoGrid->addWidget(mirror, row, 2);
        isoGrid->addWidget(punch, row + 1, 1, 1, 2);
        row += 2;
    }
    left->addWidget(iso);

    auto* trails = NamedControl(new QGroupBox(this), "GroupBox12");
    auto* trailsGrid = new QGridLayout(trails);
    trailsGrid->addWidget(NamedControl(new QLabel(trails), "L_Anzahl"), 0, 0);
    SE_Anzahl = NamedSpin(trails, "SE_Anzahl", 1, 10, 1, 0, false);
    // Starting at 1 trail leaves the overlap controls disabled once SE_AnzahlEditChange runs.
    SE_Anzahl->SetValue(1);
    trailsGrid->addWidget(SE_Anzahl, 0, 1);
    L_Abstand = NamedControl(new QLabel(trails), "L_Abstand");
    SE_Overlap = NamedSpin(trails, "SE_Overlap", 0, 99, 1, 0, false);
    SE_Overlap->SetValue(25);
    L_Prozent = NamedControl(new QLabel(QStringLiteral("%"), trails), "L_Prozent");
    trailsGrid->addWidget(L_Abstand, 1, 0);
    trailsGrid->addWidget(SE_Overlap, 1, 1);
    trailsGrid->addWidget(L_Prozent, 1, 2);
    left->addWidget(trails);

    auto* texts = NamedControl(new QGroupBox(this), "GroupBox9");
    auto* textGrid = new QGridLayout(texts);
    Label16 = NamedControl(new QLabel(texts), "Label16");
    Label17 = NamedControl(new QLabel(texts), "Label17");
    RB_Text_Outline_Normal = NamedControl(new QRadioButton(texts), "RB_Text_Outline_Normal");
    RB_Text_Singleline_Normal = NamedControl(new QRadioButton(texts), "RB_Text_Singleline_Normal");
    RB_Text_Outline_Markiert = NamedControl(new QRadioButton(texts), "RB_Text_Outline_Markiert");
    RB_Text_Singleline_Markiert = NamedControl(new QRadioButton(texts), "RB_Text_Singleline_Markiert");
    // All four radio buttons share the parent texts; without two button groups they would exclude
    // one another, where each group keeps its own row exclusive.
    normalTexts_ = new QButtonGroup(this);
    normalTexts_->addButton(RB_Text_Outline_Normal);
    normalTexts_->addButton(RB_Text_Singleline_Normal);
    selectedTexts_ = new QButtonGroup(this);
    selectedTexts_->addButton(RB_Text_Outline_Markiert);
    selectedTexts_->addButton(RB_Text_Singleline_Markiert);
    RB_Text_Outline_Normal->setChecked(true);
    RB_Text_Outline_Markiert->setChecked(true);
    textGrid->addWidget(Label16, 0, 0);
    textGrid->addWidget(RB_Text_Outline_Normal, 0, 1);
    textGrid->addWidget(RB_Text_Singleline_Normal, 0, 2);
    textGrid->addWidget(Label17, 1, 0);
    textGrid->addWidget(RB_Text_Outline_Markiert, 1, 1);
    textGrid->addWidget(RB_Text_Singleline_Markiert, 1, 2);
    left->addWidget(texts);
    left->addStretch();
    columns->addLayout(left);

    // ---- drillings, outline, reference holes ----
    auto* middle = new QVBoxLayout;
    auto* drills = NamedControl(new QGroupBox(this), "GroupBox8");
    auto* drillsBox = new QVBoxLayout(drills);
    // This container and P_KeineBohrungen are shown in turn by UpdateEnabledState, as are
    // OutlineControls and P_KeinePlatinenkontur.
    DrillControls = new QWidget(drills);
    auto* drillGrid = new QGridLayout(DrillControls);
    drillGrid->setContentsMargins(0, 0, 0, 0);
    CB_Bohrungen = NamedControl(new QComboBox(DrillControls), "CB_Bohrungen");
    RB_Bohrungen_CI = NamedControl(new QRadioButton(DrillControls), "RB_Bohrungen_CI");
    RB_Bohrungen_Equal = NamedControl(new QRadioButton(DrillControls), "RB_Bohrungen_Equal");
    RB_Bohrungen_Separat = NamedControl(new QRadioButton(DrillControls), "RB_Bohrungen_Separat");
    Label2 = NamedControl(new QLabel(DrillControls), "Label2");
    SE_CI_Breite = NamedSpin(DrillControls, "SE_CI_Breite", 0, 5, 0.01f, 2, true);
    drillGrid->addWidget(CB_Bohrungen, 0, 0, 1, 2);
    drillGrid->addWidget(RB_Bohrungen_CI, 1, 0, 1, 2);
    drillGrid->addWidget(Label2, 2, 0);
    drillGrid->addWidget(SE_CI_Breite, 2, 1);
    drillGrid->addWidget(RB_Bohrungen_Equal, 3, 0, 1, 2);
    drillGrid->addWidget(RB_Bohrungen_Separat, 4, 0, 1, 2);
    P_KeineBohrungen = NamedControl(new QLabel(drills), "P_KeineBohrungen");
    P_KeineBohrungen->setAlignment(Qt::AlignCenter);
    P_KeineBohrungen->hide();
    drillsBox->addWidget(DrillControls);
    drillsBox->addWidget(P_KeineBohrungen);
    middle->addWidget(drills);

    auto* outline = NamedControl(new QGroupBox(this), "GroupBox7");
    auto* outlineBox = new QVBoxLayout(outline);
    OutlineControls = new QWidget(outline);
    auto* outlineRow = new QHBoxLayout(OutlineControls);
    outlineRow->setContentsMargins(0, 0, 0, 0);
    CB_Platinenkontur = NamedControl(new QComboBox(OutlineControls), "CB_Platinenkontur");
    SH_Platinenkontur = NamedControl(new QFrame(OutlineControls), "SH_Platinenkontur");
    SH_Platinenkontur->setFixedSize(25, 15);
    SH_Platinenkontur->setAutoFillBackground(true);
    SH_Platinenkontur->setFrameStyle(QFrame::Box | QFrame::Plain);
    L_Platinenkontur = NamedControl(new QLabel(OutlineControls), "L_Platinenkontur");
    outlineRow->addWidget(CB_Platinenkontur);
    outlineRow->addWidget(SH_Platinenkontur);
    outlineRow->addWidget(L_Platinenkontur);
    P_KeinePlatinenkontur = NamedControl(new QLabel(outline), "P_KeinePlatinenkontur");
    P_KeinePlatinenkontur->setAlignment(Qt::AlignCenter);
    P_KeinePlatinenkontur->hide();
    outlineBox->addWidget(OutlineControls);
    outlineBox->addWidget(P_KeinePlatinenkontur);
    middle->addWidget(outline);

    auto* refs = NamedControl(new QGroupBox(this), "GroupBox10");
    auto* refsRow = new QHBoxLayout(refs);
    auto* holes = new QGridLayout;
    holes->setSpacing(2);
    // Clockwise from the upper left, as the holes lie around the board.
    constexpr int cells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
    // Position is k + 1, so positions run 1..8 and index ReferenceHoles with Position - 1.
    for (int k = 0; k < 8; ++k) {
        auto* image = new TReferenceHoleImage(refs, k + 1);
        IM_Passbohrung[std::size_t(k)] = image;
        holes->addWidget(image, cells[k][0], cells[k][1]);
        // Each lambda captures its own image, so one handler serves all eight holes.
        connect(image, &TReferenceHoleImage::Toggled, this, [this, image] { IM_Passbohrung1MouseDown(image); });
    }
    // The empty frame in the middle cell stands for the board the holes surround.
    auto* board = new QFrame(refs);
    board->setFixedSize(17, 17);
    board->setFrameStyle(QFrame::Box | QFrame::Plain);
    holes->addWidget(board, 1, 1);
    refsRow->addLayout(holes);
    auto* refsGrid = new QGridLayout;
    refsGrid->addWidget(NamedControl(new QLabel(refs), "Label7"), 0, 0);
    L_Anzahl_Passbohrungen = NamedControl(new QLabel(QStringLiteral("0"), refs), "L_Anzahl_Passbohrungen");
    refsGrid->addWidget(L_Anzahl_Passbohrungen, 0, 1);
    refsGrid->addWidget(NamedControl(new QLabel(refs), "Label5"), 1, 0);
    SE_Passbohrungen_Abstand = NamedSpin(refs, "SE_Passbohrungen_Abstand", 0, 30, 0.1f, 1, true);
    refsGrid->addWidget(SE_Passbohrungen_Abstand, 1, 1);
    refsRow->addLayout(refsGrid);
    middle->addWidget(refs);
    middle->addStretch();
    columns->addLayout(middle);

    // ---- options and job list ----
    auto* right = new QVBoxLayout;
    auto* options = NamedControl(new QGroupBox(this), "GroupBox11");
    auto* optionsGrid = new QGridLayout(options);
    CB_NurMarkierte = NamedControl(new QCheckBox(options), "CB_NurMarkierte");
    CB_Bohrungen_Vorschub = NamedControl(new QCheckBox(options), "CB_Bohrungen_Vorschub");
    CB_Skalierung = NamedControl(new QComboBox(options), "CB_Skalierung");
    CB_Skalierung->addItem(QStringLiteral("1 HPGL - unit = 0,0254 mm (1 mil)"));
    CB_Skalierung->addItem(QStringLiteral("1 HPGL - unit = 0,025 mm (1/40 mm)"));
    // Only a starting choice; FormCreate sets the index from the saved Scale.
    CB_Skalierung->setCurrentIndex(ScaleFortieth);
    optionsGrid->addWidget(CB_NurMarkierte, 0, 0, 1, 2);
    optionsGrid->addWidget(CB_Bohrungen_Vorschub, 1, 0, 1, 2);
    optionsGrid->addWidget(NamedControl(new QLabel(options), "Label4"), 2, 0);
    optionsGrid->addWidget(CB_Skalierung, 2, 1);
    right->addWidget(options);
    auto* sortLabel = NamedControl(new QLabel(this), "Label1");
    sortLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    right->addWidget(sortLabel);
    LB_Jobs = NamedControl(new QTreeWidget(this), "LB_Jobs");
    LB_Jobs->setColumnCount(3);
    LB_Jobs->setRootIsDecorated(false);
    LB_Jobs->setSelectionMode(QAbstractItemView::SingleSelection);
    LB_Jobs->setColumnWidth(0, 40);
    LB_Jobs->setColumnWidth(1, 156);
    LB_Jobs->setColumnWidth(2, 80);
    LB_Jobs->setMinimumWidth(290);
    // Mouse events of an item view arrive at its viewport, so the filter is installed there and
    // not on LB_Jobs.
    LB_Jobs->viewport()->installEventFilter(this);
    right->addWidget(LB_Jobs);
    CB_JobListe = NamedControl(new QCheckBox(this), "CB_JobListe");
    CB_GetrennteDateien = NamedControl(new QCheckBox(this), "CB_GetrennteDateien");
    right->addWidget(CB_JobListe);
    right->addWidget(CB_GetrennteDateien);
    columns->addLayout(right);

    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "Button1", "Button2", kMillingHelpTopic);
    HelpBtn = buttons.Help;
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;

    connect(CB_K1, &QCheckBox::clicked, this, [this] { CB_K1Click(); });
    // Both side boxes go to the same handler.
    connect(CB_K2, &QCheckBox::clicked, this, [this] { CB_K1Click(); });
    connect(CB_NurMarkierte, &QCheckBox::clicked, this, [this] { UpdateEnabledState(); });
    // Each punch box passes itself so the handler knows which one to leave checked.
    connect(CB_Koernen_K1, &QCheckBox::clicked, this, [this] { CB_Koernen_K1Click(CB_Koernen_K1); });
    connect(CB_Koernen_K2, &QCheckBox::clicked, this, [this] { CB_Koernen_K1Click(CB_Koernen_K2); });
    // REzuDuroVave is the spin-edit class that NamedSpin returns.
    connect(SE_Anzahl, &REzuDuroVave::OnEditChange, this, [this] { SE_AnzahlEditChange(); });
    connect(CB_Bohrungen, &QComboBox::activated, this, [this] { CB_BohrungenChange(); });
    connect(RB_Bohrungen_CI, &QRadioButton::clicked, this, [this] { RB_Bohrungen_CIClick(); });
    connect(RB_Bohrungen_Equal, &QRadioButton::clicked, this, [this] { RB_Bohrungen_OtherClick(); });
    connect(RB_Bohrungen_Separat, &QRadioButton::clicked, this, [this] { RB_Bohrungen_OtherClick(); });
    connect(CB_Platinenkontur, &QComboBox::activated, this, [this] { CB_PlatinenkonturChange(); });

    FormCreate();
}

void TUmrissDlg::FillLayerIcons()
{
    for (QComboBox* box : {CB_Bohrungen, CB_Platinenkontur}) {
        // currentIndex is -1 on the first call, when the box is still empty, so it is raised to 0;
        // the choice survives the clear and refill.
        const int current = std::max(0, box->currentIndex());
        box->clear();
        // Item 0 has no icon, item 1 shows layer C1's colour and item 2 layer C2's, the same order
        // as the texts set in SetLanguageCaptions.
        box->addItem(QString());
        box->addItem(QIcon(LayerSwatch(LayerC1)), QString());
        box->addItem(QIcon(LayerSwatch(LayerC2)), QString());
        box->setIconSize(QSize(25, 15));
        box->setCurrentIndex(current);
    }
}

void TUmrissDlg::FormCreate()
{
    FillLayerIcons();
    // Both boxes start at item 0 and are not loaded from the settings, unlike the fields below.
    CB_Bohrungen->setCurrentIndex(0);
    CB_Platinenkontur->setCurrentIndex(0);
    // Captions go after FillLayerIcons, because setItemText only reaches items that already exist.
    SetLanguageCaptions();
    TMillingOptions o;
    // Without a settings file, the default-constructed TMillingOptions are shown.
    if (SettingsIni)
        ReadMillingSettings(*SettingsIni, o);
    CB_Bohrungen_Vorschub->setChecked(o.MinimumFeed);
    CB_Skalierung->setCurrentIndex(o.Scale);
    CB_JobListe->setChecked(o.JobListFile);
    CB_GetrennteDateien->setChecked(o.SeparateFiles);
    SE_Breite->SetValue(float(o.WidthMm));
    SE_CI_Breite->SetValue(float(o.CiWidthMm));
    SE_Passbohrungen_Abstand->SetValue(float(o.ReferenceDistanceMm));
    // Runs while CB_Bohrungen is still at 0, so the mode buttons below are set while they are
    // disabled.
    CB_BohrungenChange();
    RB_Bohrungen_CI->setChecked(o.DrillMode == TMillDrillMode::Milled);
    RB_Bohrungen_Equal->setChecked(o.DrillMode == TMillDrillMode::OnePen);
    RB_Bohrungen_Separat->setChecked(o.DrillMode == TMillDrillMode::PerDiameter);
    for (TReferenceHoleImage* image : IM_Passbohrung) {
        // The saved value for position p is read from index p - 1.
        image->Tag = o.ReferenceHoles[std::size_t(image->Position - 1)];
        image->UpdatePicture();
    }
    L_Anzahl_Passbohrungen->setText(QString::number(ReferenceHoleCount()));
    // These two calls bring the overlap and outline controls in line with the values just loaded;
    // the second also rebuilds the job list.
    SE_AnzahlEditChange();
    CB_PlatinenkonturChange();
}

void TUmrissDlg::SetLanguageCaptions()
{
    for (const MillingCaption& c : kCaptions)
        SetControlCaption(this, c.Name, Text3(c.German, c.English, c.French));
    setWindowTitle(Text3("Isolationsfr\xC3\xA4sen", "Isolation milling", "Isolation fraisage"));
    // Index 0 is no mirroring, 1 horizontal, 2 vertical.
    const QString mirror[3] = {
        Text3("Nicht spiegeln", "No mirroring", "Aucun miroir"),
        Text3("Horizontal spiegeln", "Mirror horizontal", "Miroir horizontal"),
        Text3("Vertikal spiegeln", "Mirror vertical", "Miroir vertical"),
    };
    for (QComboBox* box : {CB_Spiegeln_K1, CB_Spiegeln_K2})
        for (int i = 0; i < 3; ++i)
            box->setItemText(i, mirror[i]);
    // Every call resets the mirror choice: none for the top side and horizontal for the bottom
    // side.
    CB_Spiegeln_K1->setCurrentIndex(MirrorNone);
    CB_Spiegeln_K2->setCurrentIndex(MirrorHorizontal);
    CB_Bohrungen->setItemText(0, Text3("Keine Ausgabe", "No output", "Aucun sortie"));
    CB_Bohrungen->setItemText(1, Text3("Bohren von oben (K1)", "Drill from Top (C1)",
                                       "Per\xC3\xA7" "age par dessus (C1)"));
    CB_Bohrungen->setItemText(2, Text3("Bohren von unten (K2)", "Drill from Bottom (C2)",
                                       "Per\xC3\xA7" "age par dessous (C2)"));
    CB_Platinenkontur->setItemText(0, Text3("Keine Ausgabe", "No output", "Aucun sortie"));
    CB_Platinenkontur->setItemText(1, Text3("Fr\xC3\xA4sen von oben (K1)", "Mill from Top (C1)",
                                            "Fraisage par dessus (C1)"));
    CB_Platinenkontur->setItemText(2, Text3("Fr\xC3\xA4sen von unten (K2)", "Mill from Bottom (C2)",
                                            "Fraisage par dessous (C2)"));
    LB_Jobs->setHeaderLabels({Text3("Stift", "Pen", "Pen"), Text3("Job", "Job", "Travaux"),
                              Text3("Seite", "Side", "Face")});
}

void TUmrissDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events from the window system skip FormShow; only a show made by the
    // program runs it.
    if (!event->spontaneous())
        FormShow();
}

void TUmrissDlg::FormShow()
{
    UpdateMilUnits();
    UpdateEnabledState();
}

void TUmrissDlg::UpdateMilUnits()
{
    // Any nonzero ShowMil switches the three length spins to mil.
    for (REzuDuroVave* spin : {SE_Breite, SE_CI_Breite, SE_Passbohrungen_Abstand})
        spin->SetMIL(ShowMil != 0);
}

void TUmrissDlg::PaintSwatch(QFrame* swatch, std::uint8_t layer, bool solid)
{
    QPalette pal = swatch->palette();
    QBrush brush(SchemeColor(layer), solid ? Qt::SolidPattern : Qt::BDiagPattern);
    // A solid swatch is filled with the layer colour; otherwise the window brush and the style
    // sheet both make it plain white.
    pal.setBrush(QPalette::Window, solid ? brush : QBrush(Qt::white));
    swatch->setPalette(pal);
    swatch->setStyleSheet(solid ? QString() : QStringLiteral("background: white"));
}

void TUmrissDlg::UpdateEnabledState()
{
    // Asks first with selected-only off, only to learn whether milling just the selected elements
    // is possible.
    const TMillingAvailability first = MillingAvailability(*ObjectList, false, false, false);
    CB_NurMarkierte->setEnabled(first.SelectedOnlyPossible);
    // An impossible selected-only choice is also unchecked, so the passes below see it off.
    if (!first.SelectedOnlyPossible)
        CB_NurMarkierte->setChecked(false);
    const bool selectedOnly = CB_NurMarkierte->isChecked();
    // The second pass uses the user's selected-only choice to decide which sides can be milled.
    TMillingAvailability a = MillingAvailability(*ObjectList, selectedOnly, false, false);

    PaintSwatch(SH_K1, LayerC1, true);
    PaintSwatch(SH_K2, LayerC2, true);
    CB_K1->setEnabled(a.TopSide);
    CB_K2->setEnabled(a.BottomSide);
    CB_Koernen_K1->setEnabled(a.Drills && a.TopSide && CB_K1->isChecked());
    CB_Koernen_K2->setEnabled(a.Drills && a.BottomSide && CB_K2->isChecked());
    // Disabled boxes are unchecked before the third pass, so that pass only sees sides that can
    // really be milled.
    for (QCheckBox* box : {CB_K1, CB_K2, CB_Koernen_K1, CB_Koernen_K2})
        if (!box->isEnabled())
            box->setChecked(false);

    // The third pass takes the chosen sides and decides texts, drillings and the outline.
    a = MillingAvailability(*ObjectList, selectedOnly, CB_K1->isChecked(), CB_K2->isChecked());
    RB_Text_Outline_Normal->setEnabled(a.NormalTexts);
    RB_Text_Singleline_Normal->setEnabled(a.NormalTexts);
    Label16->setEnabled(a.NormalTexts);
    RB_Text_Outline_Markiert->setEnabled(a.SelectedTexts);
    RB_Text_Singleline_Markiert->setEnabled(a.SelectedTexts);
    Label17->setEnabled(a.SelectedTexts);

    // The visibility of the two notices must be set before BuildJobList, which reads it.
    P_KeineBohrungen->setVisible(!a.Drills);
    DrillControls->setVisible(a.Drills);
    P_KeinePlatinenkontur->setVisible(!a.Outline);
    OutlineControls->setVisible(a.Outline);
    BuildJobList();
}

int TUmrissDlg::ReferenceHoleCount() const
{
    int n = 0;
    // Each Tag is 0 or 1, so the sum is the number of chosen holes: holes 1 and 3 on gives 2.
    for (const TReferenceHoleImage* image : IM_Passbohrung)
        n += image->Tag;
    return n;
}

TMillingOptions TUmrissDlg::Options() const
{
    TMillingOptions o;
    // GetValue is called through a non-const pointer, hence the cast.
    auto* self = const_cast<TUmrissDlg*>(this);
    o.WidthMm = self->SE_Breite->GetValue();
    o.WidthText = SE_Breite->Text().toStdString();
    // A box that is checked but disabled counts as off.
    o.Top = CB_K1->isEnabled() && CB_K1->isChecked();
    o.Bottom = CB_K2->isEnabled() && CB_K2->isChecked();
    o.MirrorTop = CB_Spiegeln_K1->currentIndex();
    o.MirrorBottom = CB_Spiegeln_K2->currentIndex();
    o.PunchTop = CB_Koernen_K1->isEnabled() && CB_Koernen_K1->isChecked();
    o.PunchBottom = CB_Koernen_K2->isEnabled() && CB_Koernen_K2->isChecked();
    o.Passes = self->SE_Anzahl->GetValue();
    o.Overlap = self->SE_Overlap->GetValue();
    // Index 0 means no output, 1 the top side (K1) and 2 the bottom side (K2); -1 on an empty box
    // becomes 0.
    o.DrillSide = std::max(0, CB_Bohrungen->currentIndex());
    // The CI button wins, then the separate-pen button; with neither checked, the mode is one pen.
    o.DrillMode = RB_Bohrungen_CI->isChecked()         ? TMillDrillMode::Milled
                  : RB_Bohrungen_Separat->isChecked()  ? TMillDrillMode::PerDiameter
                                                       : TMillDrillMode::OnePen;
    o.CiWidthMm = self->SE_CI_Breite->GetValue();
    o.CiWidthText = SE_CI_Breite->Text().toStdString();
    o.OutlineSide = std::max(0, CB_Platinenkontur->currentIndex());
    for (const TReferenceHoleImage* image : IM_Passbohrung)
        o.ReferenceHoles[std::size_t(image->Position - 1)] = image->Tag;
    o.ReferenceDistanceMm = self->SE_Passbohrungen_Abstand->GetValue();
    o.NormalTextsSingleLine = RB_Text_Singleline_Normal->isChecked();
    o.SelectedTextsSingleLine = RB_Text_Singleline_Markiert->isChecked();
    o.SelectedOnly = CB_NurMarkierte->isChecked();
    // Any index other than ScaleMil is saved as the 1/40 mm scale.
    o.Scale = CB_Skalierung->currentIndex() == ScaleMil ? ScaleMil : ScaleFortieth;
    o.MinimumFeed = CB_Bohrungen_Vorschub->isChecked();
    o.JobListFile = CB_JobListe->isChecked();
    o.SeparateFiles = CB_GetrennteDateien->isChecked();
    return o;
}

void TUmrissDlg::BuildJobList()
{
    // Drillings and outline count as available when their notices are hidden; isVisibleTo(this)
    // answers the same way before the dialog is first shown.
    jobs_ = BuildMillingJobs(*ObjectList, Options(), !P_KeineBohrungen->isVisibleTo(this),
                             !P_KeinePlatinenkontur->isVisibleTo(this));
    // The rows are rebuilt, so a drag in progress loses its start row.
    dragRow_ = -1;
    ShowJobs();
    // With no jobs the Create button is disabled.
    Button1->setEnabled(!jobs_.empty());
}

void TUmrissDlg::ShowJobs()
{
    // Refills all rows in the order of jobs_, one row per job with pen, job text and side.
    LB_Jobs->clear();
    for (const TMillingJob& job : jobs_)
        LB_Jobs->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(job.Pen), QString::fromStdString(job.Text), QString::fromStdString(job.Side)}));
}

std::vector<int> TUmrissDlg::JobCodes() const
{
    std::vector<int> codes;
    // The codes follow the current order of jobs_, including any reordering by dragging.
    for (const TMillingJob& job : jobs_)
        codes.push_back(job.Code);
    return codes;
}

void TUmrissDlg::CB_K1Click() { UpdateEnabledState(); }

void TUmrissDlg::CB_Koernen_K1Click(QCheckBox* clicked)
{
    // Checking one punch box clears the other; unchecking leaves both unchecked.
    if (clicked->isChecked())
        (clicked == CB_Koernen_K1 ? CB_Koernen_K2 : CB_Koernen_K1)->setChecked(false);
}

void TUmrissDlg::SE_AnzahlEditChange()
{
    // The overlap only applies with more than one trail, e.g. a count of 2 enables it and 1
    // disables it.
    const bool several = SE_Anzahl->GetValue() > 1;
    L_Abstand->setEnabled(several);
    L_Prozent->setEnabled(several);
    SE_Overlap->setEnabled(several);
}

void TUmrissDlg::CB_BohrungenChange()
{
    // Index 0 (no output) disables the three mode buttons; the CI width is enabled only while the
    // CI button is both enabled and checked.
    const bool drilling = CB_Bohrungen->currentIndex() > 0;
    for (QRadioButton* b : {RB_Bohrungen_CI, RB_Bohrungen_Equal, RB_Bohrungen_Separat})
        b->setEnabled(drilling);
    const bool ci = RB_Bohrungen_CI->isEnabled() && RB_Bohrungen_CI->isChecked();
    SE_CI_Breite->setEnabled(ci);
    Label2->setEnabled(ci);
    BuildJobList();
}

void TUmrissDlg::RB_Bohrungen_CIClick()
{
    // Choosing CI enables the width spin that the other two modes disable.
    SE_CI_Breite->setEnabled(true);
    Label2->setEnabled(true);
    BuildJobList();
}

void TUmrissDlg::RB_Bohrungen_OtherClick()
{
    SE_CI_Breite->setEnabled(false);
    Label2->setEnabled(false);
    BuildJobList();
}

void TUmrissDlg::CB_PlatinenkonturChange()
{
    const bool on = CB_Platinenkontur->currentIndex() > 0;
    L_Platinenkontur->setEnabled(on);
    // The outline swatch shows layer O's colour only while an output side is chosen.
    PaintSwatch(SH_Platinenkontur, LayerO, on);
    BuildJobList();
}

void TUmrissDlg::IM_Passbohrung1MouseDown(TReferenceHoleImage* image)
{
    // Flips between 0 and 1; repaint draws the new picture right away instead of waiting for the
    // next paint.
    image->Tag = image->Tag ? 0 : 1;
    image->UpdatePicture();
    image->repaint();
    // The count label and the job list are refreshed on every click.
    L_Anzahl_Passbohrungen->setText(QString::number(ReferenceHoleCount()));
    BuildJobList();
}

void TUmrissDlg::LB_JobsMouseDown(QPoint pos)
{
    QTreeWidgetItem* item = LB_Jobs->itemAt(pos);
    // A press outside any row gives -1, so the following mouse moves do not drag.
    dragRow_ = item ? LB_Jobs->indexOfTopLevelItem(item) : -1;
}

void TUmrissDlg::LB_JobsDragOver(QPoint pos)
{
    QTreeWidgetItem* item = LB_Jobs->itemAt(pos);
    const int row = item ? LB_Jobs->indexOfTopLevelItem(item) : -1;
    // Nothing moves until the pointer reaches a row other than the one being dragged.
    if (dragRow_ < 0 || row < 0 || row == dragRow_)
        return;
    // The dragged job moves to the row under the pointer, and dragRow_ follows it; dragging row 0
    // down over rows 1 and 2 moves it step by step, 0 to 1 and then 1 to 2.
    MoveJobRow(jobs_, dragRow_, row);
    ShowJobs();
    LB_Jobs->setCurrentItem(LB_Jobs->topLevelItem(row));
    dragRow_ = row;
}

bool TUmrissDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LB_Jobs->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            // The press is handled here and not consumed, so the tree still gets it.
            if (m->button() == Qt::LeftButton)
                LB_JobsMouseDown(m->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->buttons() & Qt::LeftButton) {
                LB_JobsDragOver(m->position().toPoint());
                // The move is consumed while the left button is held, so the tree's own drag
                // selection does not act on it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUmrissDlg::SaveSettings()
{
    // Without a settings file nothing is written; otherwise the current control values are saved.
    if (SettingsIni)
        WriteMillingSettings(*SettingsIni, Options());
}
