/*
 * Builds the new-board dialog. Three checkable page buttons pick one of three stacked input pages:
 * an empty working space, a rectangular outline with a margin, or a round outline with a margin.
 * Settings() reads every spin edit, and every later step works from it. Editing a rectangle or
 * round value recomputes the resulting working-space labels, which turn red above NewBoardLimit.
 * Run() first calls FormShow() to apply the unit and turn the button pictures to the origin side,
 * then shows the dialog modally. OK is rerouted so that an oversize board gives a warning instead
 * of closing the dialog. CreateBoardOutline is called separately to add the chosen outline to
 * ObjectList.
 */
#include "dialogs/new_board_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

namespace {

// Passed to AddDialogButtons as the Help button's topic.
constexpr int kNewBoardHelpTopic = 6;

// Captions keyed by control object name, in German, English and French. Each page has its own
// width and height labels, so several entries repeat the same text under different names.
const TLanguageText kTexts[] = {
    {"Label11", "Leere Arbeitsfläche\nohne Platinenumriss", "Empty working-space\nwithout PCB outline",
     "Zone de travail vide\nsans contour du PCB"},
    {"Label1", "Größe der Arbeitsfläche:", "Size of working-space:", "Espace de travail:"},
    {"Label2", "Breite:", "Width:", "Largeur:"},
    {"Label5", "Breite:", "Width:", "Largeur:"},
    {"Label27", "Breite:", "Width:", "Largeur:"},
    {"Label18", "Breite:", "Width:", "Largeur:"},
    {"Label3", "Höhe:", "Height:", "Hauteur:"},
    {"Label6", "Höhe:", "Height:", "Hauteur:"},
    {"Label28", "Höhe:", "Height:", "Hauteur:"},
    {"Label19", "Höhe:", "Height:", "Hauteur:"},
    {"Label10", "Arbeitsfläche\nmit rechteckigem\nPlatinenumriss", "Working-space\nwith rectangle\nPCB outline",
     "Zone de travail\navec contour\nrectangulaire"},
    {"Label4", "Rechteckiger Platinenumriss:", "Rectangle board outline:", "Contour carte rectangulaire:"},
    {"Label14", "Abstand zur Arbeitsfläche:", "Distance from working-space:", "Dist. depuis espace de travail:"},
    {"Label16", "Abstand zur Arbeitsfläche:", "Distance from working-space:", "Dist. depuis espace de travail:"},
    {"Label7", "Abstand:", "Distance:", "Distance:"},
    {"Label15", "Abstand:", "Distance:", "Distance:"},
    {"Label26", "Resultierende Arbeitsfläche:", "Resulting working-space:", "Espace de travail effectif:"},
    {"Label12", "Resultierende Arbeitsfläche:", "Resulting working-space:", "Espace de travail effectif:"},
    {"Label13", "Arbeitsfläche\nmit rundem\nPlatinenumriss", "Working-space\nwith round\nPCB outline",
     "Zone de travail\navcec contour\ncirculaire"},
    {"Label8", "Runder Platinenumriss:", "Round board outline:", "Contour carte circulaire:"},
    {"Label9", "Durchmesser:", "Diameter:", "Diamètre:"},
    {"Label17", "Name:", "Name:", "Nom:"},
    {"OKBtn", "OK", "OK", "OK"},
    {"CancelBtn", "Abbrechen", "Cancel", "Annuler"},
    {"HelpBtn", "&Hilfe", "&Help", "&Aide"},
};

// The pictures of the three page buttons: the working space as a dashed
// frame, the board outline inside it.
QImage pagePicture(int page)
{
    // The 64×48 size matches the icon size given to the tool buttons, so the picture is shown
    // unscaled.
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(QColor(0x20, 0x30, 0x20));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DashLine));
    // The half-pixel offset puts the 1-pixel dashed line on pixel centres, so antialiasing does
    // not smear it over two pixels.
    p.drawRect(QRectF(3.5, 3.5, 56, 40));
    p.setPen(QPen(QColor(0xff, 0xe0, 0x40), 2));
    // The page index from the constructor loop is compared with NewBoardRectangle and
    // NewBoardRound, so these values must follow the button order. Any other page gets only the
    // frame and the origin mark.
    if (page == NewBoardRectangle)
        p.drawRect(QRectF(12, 11, 40, 26));
    else if (page == NewBoardRound)
        p.drawEllipse(QRectF(18, 9, 28, 28));
    // A small origin mark at the lower left shows where zero lies; the
    // picture is flipped when the origin is at the top.
    p.setPen(QPen(QColor(0xff, 0x50, 0x50), 2));
    // The mark's corner is at the lower left. The vertical mirror in FlipPictures moves it to the
    // upper left.
    p.drawLine(QPointF(4, 44), QPointF(12, 44));
    p.drawLine(QPointF(4, 44), QPointF(4, 36));
    return img;
}

// Every size input gets two decimals and a 0.01 step. Only the bounds and the start value differ
// between callers.
REzuDuroVave* spin(QWidget* parent, const char* name, float min, float max, float value)
{
    auto* s = NamedControl(new REzuDuroVave(parent), name);
    s->SetRange(min, max, 0.01f, 2);
    s->SetMitEinheit(true);
    s->SetValue(value);
    return s;
}

QLabel* label(QWidget* parent, const char* name)
{
    return NamedControl(new QLabel(parent), name);
}

// Used both to mark an over-limit size and to highlight the description of the selected page.
void colour(QLabel* l, bool red)
{
    l->setStyleSheet(red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

}  // namespace

// The constructor builds all the controls, then runs FormCreate. FormCreate needs the pictures and
// labels created here.
TNeuDlg::TNeuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NeuDlg"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    // The three page buttons with their descriptions.
    auto* pages = new QGridLayout;
    // An exclusive group, so checking one page button unchecks the other two.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Pointers to the member fields, so the loop can fill SpeedButton1..3 and Label11/10/13 by
    // index.
    QToolButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3};
    QLabel** descriptions[] = {&Label11, &Label10, &Label13};
    const char* buttonNames[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3"};
    const char* labelNames[] = {"Label11", "Label10", "Label13"};
    for (int i = 0; i < 3; ++i) {
        auto* b = NamedControl(new QToolButton(this), buttonNames[i]);
        b->setCheckable(true);
        b->setIconSize(QSize(64, 48));
        group->addButton(b, i);
        *buttons[i] = b;
        *descriptions[i] = label(this, labelNames[i]);
        pages->addWidget(b, i, 0);
        pages->addWidget(*descriptions[i], i, 1);
        // i is captured by value, so each button passes its own page index (0, 1 or 2).
        connect(b, &QToolButton::clicked, this, [this, i] { SpeedButton1Click(i); });
        // Pictures must be filled here, before showPictures runs in FormCreate.
        Pictures[i] = pagePicture(i);
    }
    SpeedButton1->setChecked(true);
    body->addLayout(pages);

    // The pages are added in button order. SpeedButton1Click uses one tag for both the button and
    // the stack index, and Settings() stores that index as Page.
    PC1 = NamedControl(new QStackedWidget(this), "PC1");
    auto* leer = NamedControl(new QWidget(PC1), "Leer");
    auto* g0 = new QGridLayout(leer);
    g0->addWidget(label(leer, "Label1"), 0, 0, 1, 2);
    g0->addWidget(label(leer, "Label2"), 1, 0);
    // The empty page starts at 160 × 100, bounded to 1–500.
    g0->addWidget(SE_Leer_X = spin(leer, "SE_Leer_X", 1, 500, 160), 1, 1);
    g0->addWidget(label(leer, "Label3"), 2, 0);
    g0->addWidget(SE_Leer_Y = spin(leer, "SE_Leer_Y", 1, 500, 100), 2, 1);
    g0->setRowStretch(3, 1);
    PC1->addWidget(leer);

    auto* rect = NamedControl(new QWidget(PC1), "Rechteckig");
    auto* g1 = new QGridLayout(rect);
    g1->addWidget(label(rect, "Label4"), 0, 0, 1, 2);
    g1->addWidget(label(rect, "Label5"), 1, 0);
    g1->addWidget(SE_Rect_X = spin(rect, "SE_Rect_X", 1, 500, 160), 1, 1);
    g1->addWidget(label(rect, "Label6"), 2, 0);
    g1->addWidget(SE_Rect_Y = spin(rect, "SE_Rect_Y", 1, 500, 100), 2, 1);
    g1->addWidget(label(rect, "Label14"), 3, 0, 1, 2);
    g1->addWidget(label(rect, "Label7"), 4, 0);
    // The rectangle margin may be 0, which gives a working space the size of the board.
    g1->addWidget(SE_Rect_Rand = spin(rect, "SE_Rect_Rand", 0, 500, 20), 4, 1);
    g1->addWidget(label(rect, "Label26"), 5, 0, 1, 2);
    g1->addWidget(label(rect, "Label27"), 6, 0);
    g1->addWidget(L_Rect_X = label(rect, "L_Rect_X"), 6, 1);
    g1->addWidget(label(rect, "Label28"), 7, 0);
    g1->addWidget(L_Rect_Y = label(rect, "L_Rect_Y"), 7, 1);
    g1->setRowStretch(8, 1);
    PC1->addWidget(rect);

    auto* rund = NamedControl(new QWidget(PC1), "Rund");
    auto* g2 = new QGridLayout(rund);
    g2->addWidget(label(rund, "Label8"), 0, 0, 1, 2);
    g2->addWidget(label(rund, "Label9"), 1, 0);
    g2->addWidget(SE_Rund_DM = spin(rund, "SE_Rund_DM", 1, 500, 100), 1, 1);
    g2->addWidget(label(rund, "Label16"), 2, 0, 1, 2);
    g2->addWidget(label(rund, "Label15"), 3, 0);
    // The round margin is bounded to 0–99.99.
    g2->addWidget(SE_Rund_Rand = spin(rund, "SE_Rund_Rand", 0, 99.99f, 20), 3, 1);
    g2->addWidget(label(rund, "Label12"), 4, 0, 1, 2);
    g2->addWidget(label(rund, "Label18"), 5, 0);
    g2->addWidget(L_Rund_X = label(rund, "L_Rund_X"), 5, 1);
    g2->addWidget(label(rund, "Label19"), 6, 0);
    g2->addWidget(L_Rund_Y = label(rund, "L_Rund_Y"), 6, 1);
    g2->setRowStretch(7, 1);
    PC1->addWidget(rund);
    body->addWidget(PC1, 1);
    top->addLayout(body);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label(this, "Label17"));
    E_Name = NamedControl(new QLineEdit(this), "E_Name");
    nameRow->addWidget(E_Name, 1);
    top->addLayout(nameRow);

    const TDialogButtons b = AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kNewBoardHelpTopic);
    HelpBtn = b.Help;
    OKBtn = b.Ok;
    CancelBtn = b.Cancel;
    // AddDialogButtons connects OK to accept. Removing that connection lets OKBtnClick check the
    // size first; with both connected, the dialog would close even when the board is too big.
    disconnect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OKBtn, &QPushButton::clicked, this, &TNeuDlg::OKBtnClick);

    // The empty page's inputs are not connected because that page has no resulting-size labels.
    for (REzuDuroVave* s : {SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        connect(s, &REzuDuroVave::OnEditChange, this, [this] { UpdateSizeLabels(); });
    FormCreate();
}

void TNeuDlg::FormCreate()
{
    SetLanguageCaptions();
    // LanguageState 2 gives the French default name, 1 the English one, and any other value the
    // German one.
    E_Name->setText(QString::fromUtf8(LanguageState == 2   ? "Nouvelle carte"
                                      : LanguageState == 1 ? "New board"
                                                           : "Neue Platine"));
    // The pictures were just drawn unflipped, so the flag is reset before they are shown. This
    // lets FormShow decide correctly whether to flip them.
    PicturesFlipped = 0;
    showPictures();
    // Repeats the initial check and also colours the descriptions, which setChecked alone does not
    // do.
    SpeedButton1Click(0);
}

void TNeuDlg::SetLanguageCaptions()
{
    for (const TLanguageText& t : kTexts)
        SetControlCaption(this, t.Name, LanguageTextOf(t));
    setWindowTitle(QString::fromUtf8(LanguageState == 2   ? "Nouvelle carte"
                                     : LanguageState == 1 ? "New board"
                                                          : "Neue Platine"));
}

void TNeuDlg::FormShow()
{
    ApplyUnits();
    UpdateSizeLabels();
    // Flips only when the origin setting and the picture state differ, so repeated shows do not
    // toggle. For example, OriginAtTop 1 with PicturesFlipped 0 flips once; the next show with the
    // same setting leaves the pictures as they are.
    if ((OriginAtTop != 0) != (PicturesFlipped != 0))
        FlipPictures();
}

void TNeuDlg::ApplyUnits()
{
    for (REzuDuroVave* s : {SE_Leer_X, SE_Leer_Y, SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        s->SetMIL(ShowMil != 0);
}

TNewBoardSettings TNeuDlg::Settings() const
{
    TNewBoardSettings s;
    // All seven values are read whatever page is chosen. The consumers select by Page.
    s.Page = PC1->currentIndex();
    s.EmptyX = SE_Leer_X->GetValue();
    s.EmptyY = SE_Leer_Y->GetValue();
    s.RectX = SE_Rect_X->GetValue();
    s.RectY = SE_Rect_Y->GetValue();
    s.RectMargin = SE_Rect_Rand->GetValue();
    s.RoundDiameter = SE_Rund_DM->GetValue();
    s.RoundMargin = SE_Rund_Rand->GetValue();
    return s;
}

void TNeuDlg::UpdateSizeLabels()
{
    const TNewBoardSettings s = Settings();
    const TPoint r = RectangleWorkspace(s);
    const std::int32_t d = RoundWorkspace(s);
    L_Rect_X->setText(QString::fromStdString(FormatLength(r.X, 2)));
    L_Rect_Y->setText(QString::fromStdString(FormatLength(r.Y, 2)));
    // Width and height are checked separately, so only the dimension over the limit turns red.
    colour(L_Rect_X, r.X > NewBoardLimit);
    colour(L_Rect_Y, r.Y > NewBoardLimit);
    // The round working space is square, so both labels show the same size d and share one colour.
    for (QLabel* l : {L_Rund_X, L_Rund_Y}) {
        l->setText(QString::fromStdString(FormatLength(d, 2)));
        colour(l, d > NewBoardLimit);
    }
}

void TNeuDlg::SpeedButton1Click(int tag)
{
    PC1->setCurrentIndex(tag);
    QToolButton* buttons[] = {SpeedButton1, SpeedButton2, SpeedButton3};
    // Checking the button here matters when the call comes from code, as in FormCreate, rather
    // than from a click.
    buttons[tag]->setChecked(true);
    QLabel* labels[] = {Label11, Label10, Label13};
    // The chosen page's description turns red and the other two turn black.
    for (int i = 0; i < 3; ++i)
        colour(labels[i], i == tag);
}

void TNeuDlg::showPictures()
{
    QToolButton* buttons[] = {SpeedButton1, SpeedButton2, SpeedButton3};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setIcon(QIcon(QPixmap::fromImage(Pictures[i])));
}

void TNeuDlg::FlipPictures()
{
    for (QImage& img : Pictures)
        img = img.mirrored(false, true);
    // The flag alternates between 0 and 1 on each call.
    PicturesFlipped = 1 - PicturesFlipped;
    showPictures();
}

void TNeuDlg::OKBtnClick()
{
    // Refreshing first makes the red marks show which dimension is too big while the warning is
    // open. The early return keeps the dialog open.
    UpdateSizeLabels();
    if (NewBoardTooBig(Settings())) {
        ShowMessageBox(NewBoardTooBigMessage(), windowTitle().toStdString(), MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    accept();
}

TPoint TNeuDlg::GetWorkspaceSize() const
{
    return NewBoardWorkspaceSize(Settings());
}

void TNeuDlg::CreateBoardOutline()
{
    // Does nothing when ObjectList is null. Otherwise the outline is placed using the current
    // origin setting, and Origin is written.
    if (ObjectList)
        CreateNewBoardOutline(Settings(), *ObjectList, OriginAtTop != 0, Origin);
}

std::optional<NewBoardRequest> TNeuDlg::Run()
{
    // FormShow runs before exec, so the unit and the picture orientation match the current
    // settings each time the dialog opens.
    FormShow();
    // Cancel and closing the window both give no request.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    const TPoint size = GetWorkspaceSize();
    return NewBoardRequest{E_Name->text().toStdString(), size.X, size.Y};
}
