/*
 * Dialog for three drawn shapes, a polygon, a spiral and a frame, with one tab each and a preview
 * beside them. Params() reads the current tab and all controls into a TSpecialFormParams, and
 * BuildShape turns that into objects through BuildSpecialForm. Every control change calls
 * RequestPreview, whose repaint runs the OnPreview callback with this dialog. OK builds the shape
 * in a throwaway list and checks it against the board size. The dialog closes only when the shape
 * fits, after first setting FitZoom for it.
 */
#include "dialogs/special_forms_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/design_form_controls.h"
#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

namespace {

constexpr int kSpecialFormsHelpTopic = 17;

// Each entry names a control and gives its text in three languages. Entries 0, 7 and 15 also serve
// as tab texts in SetLanguageCaptions, so their positions must be kept.
constexpr TLanguageText kCaptions[] = {
    {"TS_Vieleck", "Vieleck", "Polygon", "Polygones"},
    {"Label1", "Anzahl Ecken:", "Number of corners:", "Nombre de côtés:"},
    {"Label2", "Radius:", "Radius:", "Rayon:"},
    {"Label4", "Linienbreite:", "Line width:", "Epaisseur piste:"},
    {"Label3", "Winkeloffset (°):", "Angle offset (°):", "Angle d´offset (°):"},
    {"CB_Strahlen", "&Strahlen", "&Rays", "Hachuré"},
    {"CB_Gefuellt", "&Gefüllt", "&Filled", "Rempli"},
    {"TS_Spirale", "Spirale", "Spiral", "Spirale"},
    {"Label5", "Startradius:", "Start radius:", "Rayon départ:"},
    {"Label6", "Abstand:", "Distance:", "Distance:"},
    {"Label9", "Leiterbahnbreite:", "Track width:", "Epaisseur piste:"},
    {"Label7", "Umdrehungen:", "Turns:", "Nombre tours:"},
    {"RB_Rund", "&Rund", "&Round", "Arrondi"},
    {"RB_Quadratisch", "&Quadratisch", "&Square", "Carrè"},
    {"Label13", "Durchmesser:", "Diameter:", "Diamètre:"},
    {"TS_Rahmen", "Rahmen", "Frame", "Repère"},
    {"Label8", "Spalten:", "Columns:", "Colonne:"},
    {"Label10", "Zeilen:", "Rows:", "Rows:"},
    {"L_Breite", "Breite:", "Width:", "Largeur:"},
    {"L_Hoehe", "Höhe:", "Height:", "Hauteur:"},
    {"B_Autosize", "Auto", "Auto", "Auto"},
    {"OKBtn", "OK", "OK", "OK"},
    {"CancelBtn", "&Abbrechen", "&Cancel", "&Annuler"},
    {"HelpBtn", "&Hilfe", "&Help", "&Aide"},
};
constexpr TLanguageText kTitle{nullptr, "Sonderformen", "Special forms", "Formes spéciales"};
constexpr TLanguageText kTooBig{nullptr, "Objekt zu groß für die aktuelle Arbeitsfläche.",
                                "Object too big for the current working-space.",
                                "Objet trop grand pour la surface de travail courante."};

// Rows follow LanguageState 0 to 2. Columns follow the band index Params reads: none, one side,
// the other side, both.
const char* const kColumnItems[3][4] = {
    {"---", "Oben", "Unten", "Oben + Unten"},
    {"---", "Top", "Bottom", "Top + Bottom"},
    {"---", "Haut", "Bas", "Haut + Bas"},
};
const char* const kRowItems[3][4] = {
    {"---", "Links", "Rechts", "Links + Rechts"},
    {"---", "Left", "Right", "Left + Right"},
    {"---", "Gauche", "Droit", "Gauche + Droit"},
};

// items must hold four strings. Signals are blocked so that refilling does not trigger a preview
// for each item.
void FillItems(QComboBox* box, const char* const items[4], int index)
{
    box->blockSignals(true);
    box->clear();
    for (int i = 0; i < 4; ++i)
        box->addItem(QString::fromUtf8(items[i]));
    box->setCurrentIndex(index);
    box->blockSignals(false);
}

}  // namespace

TVielEckDlg::TVielEckDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VielEckDlg"));
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    PageControl1 = NamedControl(new QTabWidget(this), "PageControl1");
    body->addWidget(PageControl1);
    PB_Vorschau = NamedControl(new TPreviewPaintBox(this), "PB_Vorschau");
    PB_Vorschau->setMinimumSize(260, 220);
    body->addWidget(PB_Vorschau, 1);
    top->addLayout(body, 1);

    auto label = [](QWidget* page, const char* name) { return NamedControl(new QLabel(page), name); };

    // The pages are created without a parent; addTab below gives them one.
    TS_Vieleck = NamedControl(new QWidget, "TS_Vieleck");
    {
        auto* g = new QGridLayout(TS_Vieleck);
        // The spins whose last argument is true are exactly the ones ApplyUnits switches with
        // ShowMil.
        SE_Ecken = FormSpin(TS_Vieleck, "SE_Ecken", 3, 99, 1, 0, 6, false);
        SE_Radius = FormSpin(TS_Vieleck, "SE_Radius", 1, 249.9f, 0.1f, 1, 12.0, true);
        SE_Linienbreite = FormSpin(TS_Vieleck, "SE_Linienbreite", 0, 99.99f, 0.01f, 2, 0.40, true);
        SE_Winkeloffset = FormSpin(TS_Vieleck, "SE_Winkeloffset", -180, 180, 0.1f, 1, 0.0, false);
        const std::pair<const char*, REzuDuroVave*> rows[] = {
            {"Label1", SE_Ecken}, {"Label2", SE_Radius}, {"Label4", SE_Linienbreite}, {"Label3", SE_Winkeloffset}};
        int r = 0;
        for (auto [name, spin] : rows) {
            g->addWidget(label(TS_Vieleck, name), r, 0);
            g->addWidget(spin, r++, 1);
        }
        CB_Strahlen = NamedControl(new QCheckBox(TS_Vieleck), "CB_Strahlen");
        CB_Gefuellt = NamedControl(new QCheckBox(TS_Vieleck), "CB_Gefuellt");
        g->addWidget(CB_Strahlen, r++, 0, 1, 2);
        g->addWidget(CB_Gefuellt, r++, 0, 1, 2);
        g->setRowStretch(r, 1);
    }
    TS_Spirale = NamedControl(new QWidget, "TS_Spirale");
    {
        auto* g = new QGridLayout(TS_Spirale);
        SE_Spirale_Startradius = FormSpin(TS_Spirale, "SE_Spirale_Startradius", 0.1f, 149.9f, 0.1f, 1, 2.0, true);
        SE_Spirale_Abstand = FormSpin(TS_Spirale, "SE_Spirale_Abstand", 0.1f, 99.9f, 0.1f, 1, 2.0, true);
        SE_Spirale_Linienbreite = FormSpin(TS_Spirale, "SE_Spirale_Linienbreite", 0, 99.99f, 0.01f, 2, 0.40, true);
        SE_Spirale_Umdrehungen = FormSpin(TS_Spirale, "SE_Spirale_Umdrehungen", 1, 100, 0.25f, 2, 6.0, false);
        const std::pair<const char*, REzuDuroVave*> rows[] = {{"Label5", SE_Spirale_Startradius},
                                                              {"Label6", SE_Spirale_Abstand},
                                                              {"Label9", SE_Spirale_Linienbreite},
                                                              {"Label7", SE_Spirale_Umdrehungen}};
        int r = 0;
        for (auto [name, spin] : rows) {
            g->addWidget(label(TS_Spirale, name), r, 0);
            g->addWidget(spin, r++, 1);
        }
        RB_Rund = NamedControl(new QRadioButton(TS_Spirale), "RB_Rund");
        RB_Quadratisch = NamedControl(new QRadioButton(TS_Spirale), "RB_Quadratisch");
        RB_Rund->setChecked(true);
        g->addWidget(RB_Rund, r, 0);
        g->addWidget(RB_Quadratisch, r++, 1);
        g->addWidget(label(TS_Spirale, "Label13"), r, 0);
        L_Spirale_DM = label(TS_Spirale, "L_Spirale_DM");
        g->addWidget(L_Spirale_DM, r++, 1);
        g->setRowStretch(r, 1);
    }
    TS_Rahmen = NamedControl(new QWidget, "TS_Rahmen");
    {
        auto* g = new QGridLayout(TS_Rahmen);
        SE_Spalten = FormSpin(TS_Rahmen, "SE_Spalten", -99, 99, 1, 0, 8, false);
        CB_Spalten_Visible = NamedControl(new QComboBox(TS_Rahmen), "CB_Spalten_Visible");
        CB_Spalten_Char = NamedControl(new QComboBox(TS_Rahmen), "CB_Spalten_Char");
        SE_Zeilen = FormSpin(TS_Rahmen, "SE_Zeilen", -99, 99, 1, 0, 8, false);
        CB_Zeilen_Visible = NamedControl(new QComboBox(TS_Rahmen), "CB_Zeilen_Visible");
        CB_Zeilen_Char = NamedControl(new QComboBox(TS_Rahmen), "CB_Zeilen_Char");
        // Both boxes hold letters at index 0 and digits at index 1; columns start with letters and
        // rows with digits.
        for (QComboBox* box : {CB_Spalten_Char, CB_Zeilen_Char})
            box->addItems({QStringLiteral("A,B, ..."), QStringLiteral("1,2, ...")});
        CB_Spalten_Char->setCurrentIndex(0);
        CB_Zeilen_Char->setCurrentIndex(1);
        // Both boxes start with the first row of texts and the last band choice selected.
        // SetLanguageCaptions refills them when LanguageState is 1 or 2.
        FillItems(CB_Spalten_Visible, kColumnItems[0], 3);
        FillItems(CB_Zeilen_Visible, kRowItems[0], 3);
        SE_Breite = FormSpin(TS_Rahmen, "SE_Breite", 10, 999, 0.1f, 1, 90.0, true);
        SE_Hoehe = FormSpin(TS_Rahmen, "SE_Hoehe", 10, 999, 0.1f, 1, 50.0, true);
        B_Autosize = NamedControl(new QPushButton(TS_Rahmen), "B_Autosize");
        g->addWidget(label(TS_Rahmen, "Label8"), 0, 0);
        g->addWidget(SE_Spalten, 0, 1);
        g->addWidget(CB_Spalten_Visible, 1, 0);
        g->addWidget(CB_Spalten_Char, 1, 1);
        g->addWidget(label(TS_Rahmen, "Label10"), 2, 0);
        g->addWidget(SE_Zeilen, 2, 1);
        g->addWidget(CB_Zeilen_Visible, 3, 0);
        g->addWidget(CB_Zeilen_Char, 3, 1);
        g->addWidget(label(TS_Rahmen, "L_Breite"), 4, 0);
        g->addWidget(SE_Breite, 4, 1);
        g->addWidget(label(TS_Rahmen, "L_Hoehe"), 5, 0);
        g->addWidget(SE_Hoehe, 5, 1);
        g->addWidget(B_Autosize, 6, 1);
        g->setRowStretch(7, 1);
    }
    PageControl1->addTab(TS_Vieleck, QString());
    PageControl1->addTab(TS_Spirale, QString());
    PageControl1->addTab(TS_Rahmen, QString());

    const TDialogButtons buttons = AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kSpecialFormsHelpTopic);
    HelpBtn = buttons.Help;
    OKBtn = buttons.Ok;
    CancelBtn = buttons.Cancel;
    // OK is routed to OKBtnClick instead of accept, so the dialog closes only after the size
    // check.
    disconnect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OKBtn, &QPushButton::clicked, this, &TVielEckDlg::OKBtnClick);

    // Every input redraws the preview.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { RequestPreview(); });
    for (QCheckBox* b : {CB_Strahlen, CB_Gefuellt})
        connect(b, &QCheckBox::toggled, this, [this] { RequestPreview(); });
    for (QRadioButton* b : {RB_Rund, RB_Quadratisch})
        connect(b, &QRadioButton::toggled, this, [this] { RequestPreview(); });
    for (QComboBox* b : {CB_Spalten_Visible, CB_Spalten_Char, CB_Zeilen_Visible, CB_Zeilen_Char})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { RequestPreview(); });
    // All spins on the three pages are found here, so a spin added to any page also updates the
    // preview.
    for (REzuDuroVave* s : findChildren<REzuDuroVave*>())
        connect(s, &REzuDuroVave::OnEditChange, this, [this] { RequestPreview(); });
    // The number of turns is snapped only when editing ends or on OnBackup, not on each change.
    connect(SE_Spirale_Umdrehungen, &REzuDuroVave::OnEditExit, this, &TVielEckDlg::SetUmdrehungen);
    connect(SE_Spirale_Umdrehungen, &REzuDuroVave::OnBackup, this, &TVielEckDlg::SetUmdrehungen);
    connect(B_Autosize, &QPushButton::clicked, this, &TVielEckDlg::B_AutosizeClick);
    // The dialog draws nothing itself; the preview stays blank while OnPreview is unset.
    PB_Vorschau->OnPaint = [this] {
        if (OnPreview)
            OnPreview(*this);
    };

    SetLanguageCaptions();
}

void TVielEckDlg::SetLanguageCaptions()
{
    for (const TLanguageText& t : kCaptions)
        SetControlCaption(this, t.Name, LanguageTextOf(t));
    PageControl1->setTabText(0, LanguageTextOf(kCaptions[0]));
    PageControl1->setTabText(1, LanguageTextOf(kCaptions[7]));
    PageControl1->setTabText(2, LanguageTextOf(kCaptions[15]));
    setWindowTitle(LanguageTextOf(kTitle));
    // For any other LanguageState the boxes keep the first-row texts. Refilling selects band
    // choice 1, which shows "Top" and "Left" when LanguageState is 1.
    if (LanguageState == 1 || LanguageState == 2) {
        FillItems(CB_Spalten_Visible, kColumnItems[LanguageState], 1);
        FillItems(CB_Zeilen_Visible, kRowItems[LanguageState], 1);
    }
}

void TVielEckDlg::ApplyUnits()
{
    // ApplyUnits runs on every showing, so a ShowMil change made while the dialog was hidden
    // applies when it reappears.
    for (REzuDuroVave* s : {SE_Radius, SE_Linienbreite, SE_Spirale_Startradius, SE_Spirale_Abstand,
                            SE_Spirale_Linienbreite, SE_Breite, SE_Hoehe})
        s->SetMIL(ShowMil != 0);
}

void TVielEckDlg::showEvent(QShowEvent* event)
{
    ApplyUnits();
    QDialog::showEvent(event);
}

TSpecialFormParams TVielEckDlg::Params() const
{
    TSpecialFormParams p;
    // The tab index becomes the kind, so the tab order fixes which shape is built; the clamp turns
    // -1 into 0.
    p.Kind = static_cast<TSpecialFormKind>(std::clamp(PageControl1->currentIndex(), 0, 2));
    p.Corners = SE_Ecken->GetValue();
    p.Radius = SE_Radius->GetValue();
    p.LineWidth = SE_Linienbreite->GetValue();
    p.AngleOffset = SE_Winkeloffset->GetValue();
    p.Rays = CB_Strahlen->isChecked();
    p.Filled = CB_Gefuellt->isChecked();
    p.StartRadius = SE_Spirale_Startradius->GetValue();
    p.Gap = SE_Spirale_Abstand->GetValue();
    p.TrackWidth = SE_Spirale_Linienbreite->GetValue();
    p.Turns = SE_Spirale_Umdrehungen->GetValue();
    p.Square = RB_Quadratisch->isChecked();
    p.Columns = SE_Spalten->GetValue();
    p.ColumnBands = CB_Spalten_Visible->currentIndex();
    // Digits are chosen by the second item, "1,2, ...".
    p.ColumnDigits = CB_Spalten_Char->currentIndex() == 1;
    p.Rows = SE_Zeilen->GetValue();
    p.RowBands = CB_Zeilen_Visible->currentIndex();
    p.RowDigits = CB_Zeilen_Char->currentIndex() == 1;
    p.Width = SE_Breite->GetValue();
    p.Height = SE_Hoehe->GetValue();
    return p;
}

void TVielEckDlg::BuildShape(TObjectList& list)
{
    const TSpecialFormParams p = Params();
    BuildSpecialForm(p, list);
    // Only the spiral reports its size, written as the diameter label on its page.
    if (p.Kind == TSpecialFormKind::Spiral)
        L_Spirale_DM->setText(QString::fromStdString(FormatLength(ShapeSize(list), -1)));
}

// update() only schedules a repaint, so several changes in one pass produce a single preview
// paint.
void TVielEckDlg::RequestPreview() { PB_Vorschau->update(); }

void TVielEckDlg::SetUmdrehungen()
{
    const double v = SE_Spirale_Umdrehungen->GetValue();
    // The spin is written only when snapping changes the value.
    const double snapped = RoundToQuarterTurns(v);
    if (snapped != v)
        SE_Spirale_Umdrehungen->SetValue(snapped);
}

void TVielEckDlg::B_AutosizeClick()
{
    // The frame is set 5.08 smaller than the board in each direction; for example, a BoardWidth of
    // 1000000 gives 100 − 5.08 = 94.92.
    SE_Breite->SetValue(BoardWidth / 10000.0 - 5.08);
    SE_Hoehe->SetValue(BoardHeight / 10000.0 - 5.08);
    RequestPreview();
}

void TVielEckDlg::OKBtnClick()
{
    // The list lives only in this block and is cleared before the block ends.
    TIntRect r;
    {
        TObjectList list;
        BuildShape(list);
        // SelectedOnly is held at 0 while ListRect measures the list, and is restored when the
        // block ends.
        ScopedValue<std::uint8_t> all(SelectedOnly, std::uint8_t(0));
        r = ListRect(list);
        ClearObjectList(list);
    }
    if (ShapeFitsBoard(r, BoardWidth, BoardHeight)) {
        // Without a BoardViewClientSize callback, FitZoomFor gets a 0 by 0 view.
        const QSize view = BoardViewClientSize ? BoardViewClientSize() : QSize(0, 0);
        FitZoom = FitZoomFor(r, view.width(), view.height());
        accept();
        return;
    }
    // A shape that does not fit leaves the dialog open with its values, ready to be changed.
    ShowMessageBox(LanguageTextOf(kTooBig).toStdString(), windowTitle().toStdString(), MsgIcon::Warning,
                   MsgButtons::Ok, 0, false, this);
}
