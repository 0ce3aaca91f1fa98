// Scanned copies: the dialog behind the menu item and tool-bar button, the
// painter under the board view, the board record's files loaded again on a
// board switch, and the status-bar buttons.

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/scanned_copy_dialog.h"
#include "model/boardrecord.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/boardpaint.h"
#include "render/scannedcopy.h"

// Creates the scanned copy dialog, adds its menu item to the options menu when that exists,
// captioned German for language 0, French for 2 and English otherwise, and connects both it and
// the tool-bar button, when found, to the same handler.
void TForm1::BuildScannedCopies()
{
    VorlageDlg = new TVorlageDlg(this);
    VorlageDlg->RepaintBoard = [this] { RedrawBoard(); };
    auto* item = new QAction(this);
    item->setObjectName(QStringLiteral("Vorlage1"));
    item->setText(QString::fromUtf8(LanguageState == 0   ? "Vorlage..."
                                    : LanguageState == 2 ? "Copie scannée..."
                                                         : "Scanned copy..."));
    if (Optionen1)
        Optionen1->addAction(item);
    connect(item, &QAction::triggered, this, [this] { Vorlage1Click(); });
    if (auto* b = findChild<QToolButton*>(QStringLiteral("TB_Vorlage")))
        connect(b, &QToolButton::clicked, this, [this] { Vorlage1Click(); });

    PaintHooks.DrawScannedCopy = [this](GdiCanvas& canvas) {
        ::DrawScannedCopy(canvas, View.ScrollX(), View.ScrollY(), View.ClientWidth(), View.ClientHeight());
    };
    // Sides are 1 and 2, stored at indexes 0 and 1.
    ScannedCopies.Loaded = [](int side) { return ScannedCopy[std::size_t(side - 1)].Loaded(); };
    ScannedCopies.Shown = [](int side) { return ScannedCopy[std::size_t(side - 1)].Shown; };
    ScannedCopies.SetShown = [this](int side, bool shown) {
        // A copy can only be set shown when its file is loaded.
        ScannedCopy[std::size_t(side - 1)].Shown = shown && ScannedCopy[std::size_t(side - 1)].Loaded();
        VorlageDlg->UpdateControls();
    };
    // Writes both sides' settings into the board record for the next board switch.
    BoardView.StoreScannedCopies = [](TBoardSettings& rec) {
        for (std::size_t i = 0; i < 2; ++i) {
            const TScannedCopy& copy = ScannedCopy[i];
            rec.ScanShown[i] = copy.Shown ? 1 : 0;
            rec.ScanFile[i] = copy.FileName;
            rec.ScanDpi[i] = copy.Dpi;
            rec.ScanOffsetX[i] = copy.OffsetX;
            rec.ScanOffsetY[i] = copy.OffsetY;
            rec.ScanColor[i] = std::int32_t(copy.Color);
        }
    };
    // Each side is reset first, so a record without a file leaves that side empty; the loaded
    // values are then checked: a dpi outside 20 to 2400 keeps the copy's own, offsets are clamped
    // to ±3000 (5000 becomes 3000) and the colour keeps its low 24 bits.
    BoardView.LoadScannedCopies = [this](const TBoardSettings& rec) {
        for (int side : {1, 2}) {
            const std::size_t i = std::size_t(side - 1);
            ScannedCopy[i] = TScannedCopy{};
            if (!rec.ScanFile[i].empty())
                VorlageDlg->DateiLaden(side, rec.ScanFile[i]);
            TScannedCopy& copy = ScannedCopy[i];
            copy.Shown = rec.ScanShown[i] && copy.Loaded();
            copy.Dpi = rec.ScanDpi[i] >= 20 && rec.ScanDpi[i] <= 2400 ? rec.ScanDpi[i] : copy.Dpi;
            copy.OffsetX = std::clamp(rec.ScanOffsetX[i], -3000, 3000);
            copy.OffsetY = std::clamp(rec.ScanOffsetY[i], -3000, 3000);
            copy.Color = TColor(rec.ScanColor[i]) & 0xFFFFFF;
        }
        VorlageDlg->UpdateControls();
        UpdateScannedCopyButtons();
    };
}

void TForm1::Vorlage1Click()
{
    // Opens on page 0 for the active layers below 3 and on page 1 otherwise; the folder comes from
    // the layout folder when EqualDirMode is on and goes back there after the dialog.
    VorlageDlg->PageControl1->setCurrentIndex(ActiveLayer < 3 ? 0 : 1);
    const FolderKind kind = EqualDirMode ? FolderKind::Layout : FolderKind::ScannedCopy;
    VorlageDlg->LastFolder = EqualDirMode ? LayoutFolder : DialogFolder(kind).last;
    VorlageDlg->UpdateControls();
    VorlageDlg->exec();
    if (EqualDirMode)
        LayoutFolder = VorlageDlg->LastFolder;
    else
        DialogFolder(kind).last = VorlageDlg->LastFolder;
    UpdateScannedCopyButtons();
    // The document is marked modified however the dialog was closed.
    DocumentModified = 1;
    View.Update();
}
