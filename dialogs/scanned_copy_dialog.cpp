/*
 * Edits the two background scans, one per board side, that ScannedCopy holds. The constructor
 * builds one tab per side and wires its controls so that any edit runs RepaintBoardIfShown. That
 * method copies every control back into ScannedCopy and repaints the board when the active layer
 * belongs to the tab shown. UpdateControls works the other way, from ScannedCopy into the
 * controls, and sets Updating so the signals it triggers do not copy half-written values back.
 * Loading (B_SuchenClick, then DateiLaden) and removing both end with UpdateControls followed by
 * RepaintBoardIfShown.
 */
#include "dialogs/scanned_copy_dialog.h"
#include "platform/canvas.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QShortcut>
#include <QVBoxLayout>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/messagebox.h"
#include "render/scannedcopy.h"

namespace {

constexpr int kHelpTopic = 33;

// Picks the French text when LanguageState is 2 and the English text for any other value.
QString Tr(const char* english, const char* french)
{
    return QString::fromUtf8(LanguageState == 2 ? french : english);
}

// Builds a style sheet colour from a TColor holding red in its low byte, then green, then blue;
// for example 0x0080FF gives "#ff8000".
QString SwatchStyle(TColor c)
{
    return QStringLiteral("background-color: #%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

TVorlageDlg::TVorlageDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VorlageDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = NamedControl(new QLabel(this), "Label1");
    layout->addWidget(intro);
    PageControl1 = NamedControl(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);
    // Tab i serves side i + 1. SetLanguageCaptions looks controls up by the object names given
    // here, so a renamed control must be renamed there too.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromStdString("TabSheet" + n));
        auto* grid = new QGridLayout(page);
        B_Suchen[std::size_t(i)] = NamedControl(new QPushButton(page), i == 0 ? "B_Suchen1" : "B_Suchen");
        B_Entfernen[std::size_t(i)] = NamedControl(new QPushButton(page), ("B_Entfernen" + n).c_str());
        L_Dateiname[std::size_t(i)] = NamedControl(new QLabel(page), ("L_Dateiname" + n).c_str());
        CB_Vorlage[std::size_t(i)] = NamedControl(new QCheckBox(page), ("CB_Vorlage" + n).c_str());
        SE_DPI[std::size_t(i)] = NamedControl(new QSpinBox(page), ("SE_DPI" + n).c_str());
        // The 600 dpi shown here lasts only until UpdateControls overwrites it with the copy's own
        // Dpi.
        SE_DPI[std::size_t(i)]->setRange(20, 2400);
        SE_DPI[std::size_t(i)]->setValue(600);
        SE_XOffset[std::size_t(i)] = NamedControl(new QSpinBox(page), ("SE_XOffset" + n).c_str());
        SE_YOffset[std::size_t(i)] = NamedControl(new QSpinBox(page), ("SE_YOffset" + n).c_str());
        // Offsets are in tenths of a millimetre, so ±3000 allows up to 300 mm either way.
        for (QSpinBox* s : {SE_XOffset[std::size_t(i)], SE_YOffset[std::size_t(i)]})
            s->setRange(-3000, 3000);
        P_Farbe[std::size_t(i)] = NamedControl(new QPushButton(page), ("P_Farbe" + n).c_str());
        L_Farbe[std::size_t(i)] = NamedControl(new QLabel(page), i == 0 ? "Label21" : "Label12");
        auto* resolution = NamedControl(new QLabel(page), i == 0 ? "Label20" : "Label11");
        grid->addWidget(B_Suchen[std::size_t(i)], 0, 0);
        grid->addWidget(B_Entfernen[std::size_t(i)], 0, 1);
        grid->addWidget(L_Dateiname[std::size_t(i)], 1, 0, 1, 3);
        grid->addWidget(resolution, 2, 0);
        grid->addWidget(SE_DPI[std::size_t(i)], 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("[dpi]"), page), 2, 2);
        grid->addWidget(new QLabel(QStringLiteral("X:"), page), 3, 0);
        grid->addWidget(SE_XOffset[std::size_t(i)], 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("[1/10 mm]"), page), 3, 2);
        grid->addWidget(new QLabel(QStringLiteral("Y:"), page), 4, 0);
        grid->addWidget(SE_YOffset[std::size_t(i)], 4, 1);
        grid->addWidget(new QLabel(QStringLiteral("[1/10 mm]"), page), 4, 2);
        grid->addWidget(L_Farbe[std::size_t(i)], 5, 0);
        grid->addWidget(P_Farbe[std::size_t(i)], 5, 1);
        grid->addWidget(CB_Vorlage[std::size_t(i)], 6, 0, 1, 2);
        PageControl1->addTab(page, QString());

        const int side = i + 1;
        // These handlers pass the 1-based side, while the colour handler below captures the
        // 0-based index i.
        connect(B_Suchen[std::size_t(i)], &QPushButton::clicked, this, [this, side] { B_SuchenClick(side); });
        connect(B_Entfernen[std::size_t(i)], &QPushButton::clicked, this, [this, side] { RemoveScannedCopy(side); });
        connect(CB_Vorlage[std::size_t(i)], &QCheckBox::toggled, this, [this] { RepaintBoardIfShown(); });
        for (QSpinBox* s : {SE_DPI[std::size_t(i)], SE_XOffset[std::size_t(i)], SE_YOffset[std::size_t(i)]})
            connect(s, &QSpinBox::valueChanged, this, [this] { RepaintBoardIfShown(); });
        // Stores the picked colour in the same byte order SwatchStyle reads; red 255, green 128,
        // blue 0 becomes 0x0080FF. A cancelled colour dialog returns an invalid colour and leaves
        // the copy unchanged.
        connect(P_Farbe[std::size_t(i)], &QPushButton::clicked, this, [this, i] {
            TScannedCopy& copy = ScannedCopy[std::size_t(i)];
            const TColor c = copy.Color;
            const QColor chosen = QColorDialog::getColor(QtColor(c), this);
            if (!chosen.isValid())
                return;
            copy.Color = TColor(chosen.red()) | (TColor(chosen.green()) << 8) | (TColor(chosen.blue()) << 16);
            UpdateControls();
            RepaintBoardIfShown();
        });
    }
    OKBtn = NamedControl(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    auto* help = NamedControl(new QPushButton(this), "HelpBtn");
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(OKBtn);
    layout->addLayout(row);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [] { CallHook(Shell.ShowHelpTopic, kHelpTopic); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { CallHook(Shell.ShowHelpTopic, kHelpTopic); });
    // Only .jpg, .jpeg and .bmp files are offered. A cancelled dialog yields an empty path, which
    // B_SuchenClick treats as no choice.
    AskFileName = [this](const std::string& folder) {
        return QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(folder),
                                            QStringLiteral("*.jpg *.jpeg *.bmp (*.jpg *.jpeg *.bmp)"))
            .toStdString();
    };
    // Captions need the controls made above; UpdateControls then fills those controls from
    // ScannedCopy.
    SetLanguageCaptions();
    UpdateControls();
}

void TVorlageDlg::SetLanguageCaptions()
{
    setWindowTitle(Tr("Scanned copy", "Copie scannée"));
    SetControlCaption(this, "Label1",
                      Tr("Load a scanned copy to the background to trace it.",
                         "Charger une copie scannée comme image de fond."));
    for (const char* name : {"B_Suchen1", "B_Suchen"})
        SetControlCaption(this, name, Tr("&Load bitmap...", "&Charger bitmap..."));
    for (const char* name : {"B_Entfernen1", "B_Entfernen2"})
        SetControlCaption(this, name, Tr("Delete bitmap", "Effacer bitmap"));
    for (const char* name : {"CB_Vorlage1", "CB_Vorlage2"})
        SetControlCaption(this, name, Tr("&Show bitmap", "&Montrer bitmap"));
    for (const char* name : {"Label20", "Label11"})
        SetControlCaption(this, name, Tr("Resolution:", "Résolution:"));
    for (const char* name : {"Label21", "Label12"})
        SetControlCaption(this, name, Tr("Color:", "Couleur:"));
    SetControlCaption(this, "HelpBtn", Tr("&Help", "&Aide"));
    PageControl1->setTabText(0, Tr("Board side 1 (Top)", "Carte face 1"));
    PageControl1->setTabText(1, Tr("Board side 2 (Bottom)", "Carte face 2"));
}

bool TVorlageDlg::DateiLaden(int side, const std::string& fileName)
{
    // Side 1 maps to ScannedCopy[0] and side 2 to ScannedCopy[1].
    const std::size_t i = std::size_t(side - 1);
    // The wait cursor is restored before any error box appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TScanLoadResult r = LoadScannedCopyFile(fileName, DocumentFileName);
    QGuiApplication::restoreOverrideCursor();
    const bool ok = r.Error.empty();
    if (ok) {
        ScannedCopy[i].Bitmap = r.Bitmap;
        ScannedCopy[i].FileName = r.Path;
        // A reported resolution of 20 dpi or less is replaced with 300, so a file giving 0 loads
        // at 300 dpi.
        ScannedCopy[i].Dpi = r.Dpi < 21 ? 300 : r.Dpi;
        ScannedCopy[i].Shown = true;
    } else {
        // On failure the side keeps its earlier bitmap and settings.
        ShowMessageBox(r.Error, "", MsgIcon::Error);
    }
    // UpdateControls pushes the new values into the controls, and RepaintBoardIfShown then reads
    // them back. The spin box clamps a Dpi above 2400 on the way, so the copy ends with 2400.
    UpdateControls();
    RepaintBoardIfShown();
    return ok;
}

void TVorlageDlg::RemoveScannedCopy(int side)
{
    TScannedCopy& copy = ScannedCopy[std::size_t(side - 1)];
    // Dpi, offsets and colour are left as they are; offsets and colour carry over to the next
    // bitmap loaded on this side.
    copy.Bitmap = QImage();
    copy.FileName.clear();
    copy.Shown = false;
    UpdateControls();
    RepaintBoardIfShown();
}

void TVorlageDlg::UpdateControls()
{
    // Every setValue and setChecked below may emit a signal that runs RepaintBoardIfShown. While
    // Updating is set, that method returns at once instead of copying half-updated controls into
    // ScannedCopy.
    Updating = 1;
    for (std::size_t i = 0; i < 2; ++i) {
        const TScannedCopy& copy = ScannedCopy[i];
        const bool loaded = copy.Loaded();
        for (QWidget* w : std::initializer_list<QWidget*>{B_Entfernen[i], CB_Vorlage[i], SE_DPI[i], SE_XOffset[i],
                                                          SE_YOffset[i]})
            w->setEnabled(loaded);
        CB_Vorlage[i]->setChecked(loaded && copy.Shown);
        SE_DPI[i]->setValue(copy.Dpi);
        SE_XOffset[i]->setValue(copy.OffsetX);
        SE_YOffset[i]->setValue(copy.OffsetY);
        const QString name = QString::fromStdString(copy.FileName);
        // Long paths are shortened in the middle to 360 pixels, and the tooltip carries the full
        // path.
        L_Dateiname[i]->setText(L_Dateiname[i]->fontMetrics().elidedText(name, Qt::ElideMiddle, 360));
        L_Dateiname[i]->setToolTip(name);
        // The colour row appears only for a loaded copy for which Monochrome() holds; the swatch
        // is restyled even while hidden.
        const bool colour = loaded && copy.Monochrome();
        L_Farbe[i]->setVisible(colour);
        P_Farbe[i]->setVisible(colour);
        P_Farbe[i]->setStyleSheet(SwatchStyle(copy.Color));
    }
    Updating = 0;
}

void TVorlageDlg::RepaintBoardIfShown()
{
    if (Updating)
        return;
    for (std::size_t i = 0; i < 2; ++i) {
        TScannedCopy& copy = ScannedCopy[i];
        copy.Shown = copy.Loaded() && CB_Vorlage[i]->isChecked();
        copy.Dpi = SE_DPI[i]->value();
        copy.OffsetX = SE_XOffset[i]->value();
        copy.OffsetY = SE_YOffset[i]->value();
    }
    const int page = PageControl1->currentIndex();
    // Tab 0 matches active layers 1 and 2, and tab 1 matches layers 3 and 4. The copies above are
    // updated in every case; only the repaint depends on this check.
    const bool onPage = page == 0 ? (ActiveLayer == 1 || ActiveLayer == 2) : (ActiveLayer == 3 || ActiveLayer == 4);
    if (onPage && RepaintBoard)
        RepaintBoard();
}

void TVorlageDlg::B_SuchenClick(int side)
{
    std::string folder;
    // A remembered folder that no longer exists is dropped, and an empty folder is passed instead.
    if (!LastFolder.empty() && QDir(QString::fromStdString(LastFolder)).exists())
        folder = LastFolder;
    // With no AskFileName set, this behaves like Cancel.
    const std::string file = AskFileName ? AskFileName(folder) : std::string();
    if (file.empty())
        return;
    DateiLaden(side, file);
    // The folder is remembered even when DateiLaden failed.
    LastFolder = QFileInfo(QString::fromStdString(file)).absolutePath().toStdString();
}
