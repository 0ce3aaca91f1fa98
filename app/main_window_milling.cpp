// Isolation milling from the File menu: the milling dialog, the HPGL files
// it asks for, the progress window of the contour computation and the
// overlay of the computed contours with its small panel in the status line.
#include "app/main_window.h"
#include "ui/save_file_dialog.h"
#include "app/settings.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>

#include <exception>

#include "cam/hpgl_milling.h"
#include "dialogs/milling_dialog.h"
#include "dialogs/isolation_progress_window.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/progress.h"
#include "platform/messagebox.h"
#include "render/boardpaint.h"
#include "render/paint_isolation.h"

namespace {

QString Tr3(const char* german, const char* english, const char* french)
{
    // LanguageState 2 picks the French text, 1 the English text, and any other value falls back to
    // German; the bytes are read as UTF-8, so the callers' non-ASCII letters must be UTF-8
    // encoded.
    return QString::fromUtf8(LanguageState == 2 ? french : LanguageState == 1 ? english : german);
}

// The hairline button's two pictures: a thin line (hairline on) and a wide one.
QIcon HairlineGlyph(bool hairline)
{
    // A 16×16 transparent pixmap with one anti-aliased diagonal from (3,13) to (13,3), 1 pixel
    // wide for hairline and 5 pixels wide otherwise, so the two states differ only in stroke
    // width.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), hairline ? 1.0 : 5.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
    return QIcon(pm);
}

// Restores the normal cursor when the export ends, whatever way it ends.
class BusyCursor {
public:
    // The cursor is overridden while an object lives and restored when it is destroyed, so a
    // return or an exception inside the scope cannot leave the wait cursor stuck; copying is
    // deleted so each override is restored exactly once.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

std::string FolderOf(const std::string& path)
{
    // Returns the absolute directory holding the path; with QFileInfo a relative name is resolved
    // against the current working directory, so "out/a.plt" yields the full path of "out".
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

}  // namespace

void TForm1::BuildMillingMenu()
{
    // The menu item is added only if an export menu with this object name exists; otherwise
    // milling has no menu entry, but the status panel below is still built.
    if (auto* exportMenu = findChild<QMenu*>(QStringLiteral("Exportieren1"))) {
        QAction* item = exportMenu->addAction(Tr3("Isolationsfr\xC3\xA4sen (HPGL, *.plt)...",
                                                  "Isolation milling (HPGL, *.plt)...",
                                                  "Isolation fraisage (HPGL, *.plt)..."));
        item->setObjectName(QStringLiteral("UmrissHPGLplt1"));
        connect(item, &QAction::triggered, this, &TForm1::UmrissHPGLplt1Click);
    }

    P_Umriss = new QWidget(this);
    P_Umriss->setObjectName(QStringLiteral("P_Umriss"));
    auto* row = new QHBoxLayout(P_Umriss);
    row->setContentsMargins(0, 0, 0, 0);
    SB_UmrissHaarlinie = new QToolButton(P_Umriss);
    SB_UmrissHaarlinie->setObjectName(QStringLiteral("SB_UmrissHaarlinie"));
    SB_UmrissHaarlinie->setToolTip(Tr3("Haarlinie", "Hairline", "Ligne fine"));
    SB_UmrisseEntfernen = new QToolButton(P_Umriss);
    SB_UmrisseEntfernen->setObjectName(QStringLiteral("SB_UmrisseEntfernen"));
    SB_UmrisseEntfernen->setText(Tr3("Umrisse entfernen", "Delete outlines", "Effacer contours"));
    row->addWidget(SB_UmrissHaarlinie);
    row->addWidget(SB_UmrisseEntfernen);
    statusBar()->addPermanentWidget(P_Umriss);
    P_Umriss->hide();
    // The glyph is set only after the hairline button exists, because UpdateHairlineGlyph does
    // nothing while SB_UmrissHaarlinie is null.
    UpdateHairlineGlyph();
    connect(SB_UmrissHaarlinie, &QToolButton::clicked, this, &TForm1::SB_UmrissHaarlinieClick);
    connect(SB_UmrisseEntfernen, &QToolButton::clicked, this, &TForm1::SB_UmrisseEntfernenClick);

    // The HPGL file question passes the caller's folder, proposed name and overwrite-confirm flag
    // straight to the save dialog, with the filter fixed to *.plt.
    AskHpglFileName = [this](const std::string& folder, const std::string& name,
                             bool confirm) -> std::optional<std::string> {
        return AskSaveFileName(this, QString::fromStdString(folder), QStringLiteral("HPGL (*.plt)"),
                               QStringLiteral("plt"), QString::fromStdString(name), confirm);
    };
}

void TForm1::CreateMillingDialogs()
{
    UmrissDlg = new TUmrissDlg(this);
    F_VAnzeige = new TF_VAnzeige(this);
    // The milling dialog's settings are saved through the close-save registry when the window
    // closes, provided the dialog still exists.
    RegisterCloseSave(CloseSavePlace::Milling, [this] {
        if (UmrissDlg)
            UmrissDlg->SaveSettings();
    });
    // Showing clears the previous run's steps first, and IsolationProgressWindow points at the
    // window only while it is visible, so progress reports made after hiding go nowhere.
    ShowIsolationProgress = [this](bool shown) {
        if (shown) {
            F_VAnzeige->ResetSteps();
            F_VAnzeige->show();
            IsolationProgressWindow = F_VAnzeige;
        } else {
            IsolationProgressWindow = nullptr;
            F_VAnzeige->hide();
        }
    };
    // Both paint hooks read the shared IsolationContours, so they draw whatever the last run left
    // until the overlay is freed.
    PaintHooks.DrawMillingContours = [] { DrawMillingContours(IsolationContours); };
    PaintHooks.DrawIsolationOutlines = [](GdiCanvas& canvas) { DrawIsolationOutlines(canvas, IsolationContours); };
    LayoutHooks.FreeIsolationOverlay = [this] { RemoveIsolationOverlay(); };
    // Nothing may call into this window once it is gone.
    connect(F_VAnzeige, &QObject::destroyed, [] {
        ShowIsolationProgress = nullptr;
        IsolationProgressWindow = nullptr;
        LayoutHooks.FreeIsolationOverlay = nullptr;
        FreeIsolationOverlay();
    });
}

std::string TForm1::PltLastFolder() const
{
    return OutputStartFolder(FolderKind::Plt);
}

void TForm1::RememberPltFolder(const std::string& folder)
{
    RememberOutputFolder(FolderKind::Plt, folder);
}

bool TForm1::ConfirmMillingOverwrite(const std::string& path)
{
    // Returns true without asking when the file does not exist; otherwise only an OK answer allows
    // the write, and Cancel skips that file.
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return true;
    return ShowMessageBox(MillingOverwriteQuestion(path), "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0,
                          true, this) == IDOK;
}

void TForm1::RemoveIsolationOverlay()
{
    if (P_Umriss)
        P_Umriss->hide();
    // XOR overlays are erased before the contours are freed. Emptiness is checked first, so the
    // board is redrawn only if contours were actually on screen.
    EraseXorOverlays();
    const bool shown = !IsolationContours.empty();
    FreeIsolationOverlay();
    if (shown)
        RedrawBoard();
}

void TForm1::SB_UmrisseEntfernenClick() { RemoveIsolationOverlay(); }

void TForm1::SB_UmrissHaarlinieClick()
{
    // Any nonzero value counts as on, so the toggle always yields exactly 0 or 1.
    OutlineHairline = OutlineHairline ? 0 : 1;
    UpdateHairlineGlyph();
    RedrawBoard();
}

void TForm1::UpdateHairlineGlyph()
{
    if (SB_UmrissHaarlinie)
        SB_UmrissHaarlinie->setIcon(HairlineGlyph(OutlineHairline != 0));
}

void TForm1::UmrissHPGLplt1Click()
{
    // If a tool other than 0 is active, the shell hook is called to return to the edit tool before
    // the dialog opens.
    if (Tool != 0)
        CallHook(Shell.ReturnToEditTool);
    if (UmrissDlg->exec() != QDialog::Accepted)
        return;
    // The old overlay is cleared only after the dialog is accepted, so cancelling keeps the
    // previous contours.
    RemoveIsolationOverlay();
    const TMillingOptions options = UmrissDlg->Options();
    const std::vector<TMillingJob> jobs = UmrissDlg->Jobs();
    const std::vector<int> codes = UmrissDlg->JobCodes();
    // A copper side with an automatic ground plane triggers only a warning, and the export goes on
    // regardless.
    if ((options.Top && AutoGroundPlane[LayerC1]) || (options.Bottom && AutoGroundPlane[LayerC2]))
        ShowMessageBox(MillingGroundPlaneWarning(), MillingGroundPlaneTitle(), MsgIcon::Warning, MsgButtons::Ok, 0,
                       true, this);
    RedrawBoard();

    const std::string start = PltLastFolder();
    // The proposed name replaces only the last suffix, so "board.v2.brd" gives "board.v2.plt". An
    // untitled document proposes no name.
    const std::string proposed =
        DocumentFileName.empty()
            ? std::string()
            : QFileInfo(QString::fromStdString(DocumentFileName)).completeBaseName().toStdString() + ".plt";
    // The job list is written only when its option is set, next to the chosen base name, and it is
    // checked for overwriting on its own.
    const auto saveJobList = [&](const std::string& base) {
        if (!options.JobListFile)
            return;
        const std::string path = JobListFileName(base);
        if (ConfirmMillingOverwrite(path))
            WriteMillingFile(path, JobListLines(jobs, options));
    };
    {
        BusyCursor busy;
        try {
            if (options.SeparateFiles) {
                // Here the save dialog does not confirm overwriting (false), because each per-code
                // file is confirmed separately below.
                const std::optional<std::string> base = AskHpglFileName(start, proposed, false);
                if (base && !base->empty()) {
                    for (int code : codes) {
                        std::vector<std::string> lines;
                        {
                            // The shift scope closes before the file is written, so only the build
                            // of the lines runs inside it.
                            CamShiftScope shift;
                            lines = BuildHpglJobFile(options, code);
                        }
                        const std::string path = JobFileName(*base, code);
                        if (ConfirmMillingOverwrite(path))
                            WriteMillingFile(path, lines);
                    }
                    RememberPltFolder(FolderOf(*base));
                    saveJobList(*base);
                }
            } else {
                std::vector<std::string> lines;
                {
                    CamShiftScope shift;
                    lines = BuildHpglList(options, codes);
                }
                // In single-file mode the lines are built before the name is asked, and the dialog
                // itself confirms overwriting, so no further check is made.
                const std::optional<std::string> path = AskHpglFileName(start, proposed, true);
                if (path && !path->empty()) {
                    WriteMillingFile(*path, lines);
                    RememberPltFolder(FolderOf(*path));
                    saveJobList(*path);
                }
            }
        } catch (const std::exception& e) {
            // Any standard exception during building or writing is shown as an error. The width
            // and outline update below still runs afterward.
            ShowMessageBox(e.what(), "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, true, this);
        }
        // The width in millimetres is scaled by 10000 and rounded half to even, so 0.2 mm gives
        // 2000. This also runs when the file dialog was cancelled.
        IsolationWidth = RoundHalfEven(options.WidthMm * 10000.0);
        ShiftIsolationOutlines(IsolationNodes);
        RedrawBoard();
    }
    // Hairline drawing makes sense only for a positive width. The panel is shown after every
    // accepted dialog, even if no file was written.
    SB_UmrissHaarlinie->setEnabled(IsolationWidth > 0);
    P_Umriss->show();
}
