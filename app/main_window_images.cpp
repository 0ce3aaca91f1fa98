// Image output from the File menu: the board as a BMP, GIF or JPEG file at
// a chosen resolution, and as an enhanced metafile that also goes to the
// clipboard.
#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "app/settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScreen>

#include <cmath>

#include "cam/bitmap_export.h"
#include "dialogs/bitmap_export_dialog.h"
#include "cam/metafile_export.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

namespace {

using TImageFileKind = TForm1::TImageFileKind;

// The hourglass for the length of a scope.
class WaitCursorScope {
public:
    // The cursor is set when the scope starts and restored when it ends. Copying is not allowed,
    // so each set is matched by exactly one restore.
    WaitCursorScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursorScope() { QApplication::restoreOverrideCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

QString imageFilter(TImageFileKind kind)
{
    // 2 picks French and 1 picks English; any other value gives German.
    const bool french = LanguageState == 2, english = LanguageState == 1;
    switch (kind) {
    case TImageFileKind::Bmp: return QStringLiteral("Bitmaps (*.bmp *.BMP)");
    case TImageFileKind::Gif:
        return QString::fromUtf8(french ? "Fichiers-GIF" : english ? "GIF-Files" : "GIF-Dateien") +
               QStringLiteral(" (*.gif *.GIF)");
    case TImageFileKind::Jpeg:
        return QString::fromUtf8(french ? "Fichiers-JPG" : english ? "JPG-Files" : "JPG-Dateien") +
               QStringLiteral(" (*.jpg *.JPG)");
    // Emf, and any value outside the listed kinds, falls through to the metafile filter after the
    // switch.
    case TImageFileKind::Emf: break;
    }
    return QStringLiteral("Enhanced Metafiles (*.emf *.EMF)");
}

const char* imageSuffix(TImageFileKind kind)
{
    switch (kind) {
    case TImageFileKind::Bmp: return "bmp";
    case TImageFileKind::Gif: return "gif";
    case TImageFileKind::Jpeg: return "jpg";
    case TImageFileKind::Emf: break;
    }
    return "emf";
}

// The screen the metafile is recorded for; 96 dots per inch where the
// screen does not tell its size.
EmfReferenceDevice ScreenReference()
{
    EmfReferenceDevice d;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize px = screen->size();
        const QSizeF mm = screen->physicalSize();
        if (px.width() > 0 && px.height() > 0) {
            d.WidthPixels = px.width();
            d.HeightPixels = px.height();
            // A physical size of 1 mm or less counts as unknown. The millimetres then come from 96
            // dots per inch; for example, 1920 pixels gives 1920 × 25.4 / 96 = 508 mm.
            const bool known = mm.width() > 1 && mm.height() > 1;
            d.WidthMillimetres = known ? int(std::lround(mm.width())) : int(std::lround(px.width() * 25.4 / 96));
            d.HeightMillimetres = known ? int(std::lround(mm.height())) : int(std::lround(px.height() * 25.4 / 96));
        }
    }
    return d;
}

}  // namespace

// The four commands are added only when the Exportieren1 menu exists. The file-name hook is set
// either way.
void TForm1::BuildImageMenus()
{
    if (auto* exportMenu = findChild<QMenu*>(QStringLiteral("Exportieren1"))) {
        exportMenu->addSeparator();
        connect(AddMenuCommand(exportMenu, "N1"), &QAction::triggered, this, &TForm1::N1Click);
        connect(AddMenuCommand(exportMenu, "GIFExport1"), &QAction::triggered, this, &TForm1::GIFExport1Click);
        connect(AddMenuCommand(exportMenu, "JPGjpg1"), &QAction::triggered, this, &TForm1::JPGjpg1Click);
        connect(AddMenuCommand(exportMenu, "EMFExport1"), &QAction::triggered, this, &TForm1::EMFExport1Click);
    }
    AskImageFileName = [this](const std::string& folder, TImageFileKind kind) -> std::optional<std::string> {
        QFileDialog dialog(this, QString(), QString::fromStdString(folder), imageFilter(kind));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The kind's suffix is added when the chosen name has none.
        dialog.setDefaultSuffix(QLatin1String(imageSuffix(kind)));
        dialog.setSizeGripEnabled(true);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    };
}

std::string TForm1::ImageLastFolder() const
{
    const std::string folder = OutputStartFolder(FolderKind::Bitmap);
    // An empty string, rather than a folder that no longer exists, is handed to the dialog.
    return FolderExists(folder) ? folder : std::string();
}

void TForm1::RememberImageFolder(const std::string& path)
{
    // The folder that holds the written file is remembered, not the file itself.
    RememberOutputFolder(FolderKind::Bitmap, QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
}

// The modes 0, 1 and 2 are cast below to TImageFileKind and TBitmapFormat, so both enums must
// start with BMP, GIF and JPEG in that order.
void TForm1::N1Click() { ExportBitmap(0); }
void TForm1::GIFExport1Click() { ExportBitmap(1); }
void TForm1::JPGjpg1Click() { ExportBitmap(2); }

void TForm1::ExportBitmap(int mode)
{
    if (!ObjectList || BoardWidth <= 0 || BoardHeight <= 0)
        return;
    // Board sizes are divided by 10000 for the dialog; for example, 1600000 becomes 160.
    TExportDlg dialog(mode, BoardWidth / 10000.0, BoardHeight / 10000.0, this);
    if (dialog.exec() != QDialog::Accepted) {
        // The options are saved after a cancel too.
        dialog.SaveSettings();
        return;
    }
    const auto kind = static_cast<TImageFileKind>(mode);
    const std::optional<std::string> path = AskImageFileName ? AskImageFileName(ImageLastFolder(), kind) : std::nullopt;
    // If the file dialog is cancelled or gives an empty name, nothing is written, but the options
    // are still saved.
    if (path && !path->empty()) {
        View.Update();
        TBitmapWriteResult written;
        {
            // The hourglass ends with this block, before any message box opens.
            WaitCursorScope wait;
            const bool blackWhite = dialog.BlackWhite();
            const QImage image = RenderBoardBitmap(int(dialog.PixelWidth), int(dialog.PixelHeight), blackWhite);
            // A null image is reported as a lack of memory, through the same WriteFailed path as a
            // failed write.
            if (image.isNull()) {
                written.Status = TBitmapWriteResult::Kind::WriteFailed;
                written.Message = LanguageState == 2 ? "Pas assez de mémoire pour cette image."
                                  : LanguageState == 1 ? "Not enough memory for this image."
                                                       : "Nicht genug Speicher für dieses Bild.";
            } else {
                written = WriteBoardBitmap(image, *path, static_cast<TBitmapFormat>(mode), dialog.Dpi(), blackWhite,
                                           ExportJpegEncoder);
            }
        }
        if (written.Status == TBitmapWriteResult::Kind::JpegFailed) {
            // The options stay as they were.
            ShowMessageBox("Error creating JPG-file. Please try another resolution (dpi).", "Brenvale",
                           MsgIcon::Error, MsgButtons::Ok, 0, false, this);
            // This return skips SaveSettings, so the options saved earlier stay in place.
            return;
        }
        if (written.Status == TBitmapWriteResult::Kind::WriteFailed)
            ShowMessageBox(written.Message, "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
        else
            RememberImageFolder(*path);
    }
    dialog.SaveSettings();
}

// The metafile is put on the clipboard whether or not the file could be written. The folder is
// remembered only after a successful write.
void TForm1::EMFExport1Click()
{
    if (!ObjectList)
        return;
    const std::optional<std::string> path =
        AskImageFileName ? AskImageFileName(ImageLastFolder(), TImageFileKind::Emf) : std::nullopt;
    if (!path || path->empty())
        return;
    const QByteArray metafile = DrawBoardMetafile(ScreenReference());
    if (!writeFileAtomically(*path, metafile.constData(), std::size_t(metafile.size()))) {
        const std::string text = (LanguageState == 2   ? "Impossible d´écrire le fichier "
                                  : LanguageState == 1 ? "The file could not be written: "
                                                       : "Die Datei konnte nicht geschrieben werden: ") +
                                 *path;
        ShowMessageBox(text, "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
    } else {
        RememberImageFolder(*path);
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/x-emf"), metafile);
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
}
