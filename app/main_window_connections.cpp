// Element text export and import (File menu) and the commands on
// connections: removing realised connections (toolbar and Extras menu), the
// hover test of the connection and autoroute tools and resolving an
// autorouted track.
#include "app/main_window.h"
#include "dialogs/control_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QToolBar>

#include <fstream>
#include <sstream>

#include "edit/boardcontroller.h"
#include "edit/limitguard.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/geometry.h"
#include "model/layoutfile.h"
#include "model/textformat.h"
#include "platform/messagebox.h"
#include "design/connectivity.h"

namespace {

// An empty name gives false without asking the file system. Otherwise the result is true only for
// an existing directory, so a remembered folder that has since been removed is not offered to the
// dialog.
bool FolderExists(const std::string& folder)
{
    return !folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir();
}

// For a chosen file this gives the folder that holds it as an absolute path. The next text dialog
// opens there.
std::string FolderOf(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

// The box's return value reaches the caller only when a result pointer is given; with the default
// null pointer the answer is dropped.
void ShowInfo(const std::string& text, MsgButtons buttons = MsgButtons::Ok, int* result = nullptr)
{
    const int r = ShowMessageBox(text, "Brenvale", MsgIcon::Information, buttons, 0, true);
    if (result)
        *result = r;
}

// Hourglass for the lifetime of the scope.
class WaitCursor {
public:
    // The override cursor is pushed when the object is built and popped when it is destroyed, so
    // an early return or exception inside the scope still restores the cursor. Copying is deleted
    // so that each push is popped exactly once.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Actions and buttons are looked up by object name, and any that are not found are skipped without
// error. Besides the commands, this installs the file-name prompt and the hover hooks that
// HitTestConnection and the picker rely on.
void TForm1::BuildConnectionCommands()
{
    if (auto* item = findChild<QAction*>(QStringLiteral("Export_TextIO")))
        connect(item, &QAction::triggered, this, &TForm1::Export_TextIOClick);
    if (auto* item = findChild<QAction*>(QStringLiteral("Import_TextIO")))
        connect(item, &QAction::triggered, this, &TForm1::Import_TextIOClick);
    // The export item is re-evaluated every time the File menu opens, and it is enabled only while
    // the object list has elements.
    connect(Datei1, &QMenu::aboutToShow, this, [this] {
        if (auto* item = findChild<QAction*>(QStringLiteral("Export_TextIO")))
            item->setEnabled(!ObjectList->Empty());
    });

    // The Extras menu item and the toolbar button both run the same slot,
    // TB_ClearConnectionsClick.
    QAction* remove = Extras1->addAction(LanguageText("Luftlinienentfernen1"));
    remove->setObjectName(QStringLiteral("Luftlinienentfernen1"));
    connect(remove, &QAction::triggered, this, &TForm1::TB_ClearConnectionsClick);
    if (auto* button = findChild<QAbstractButton*>(QStringLiteral("TB_ClearConnections")))
        connect(button, &QAbstractButton::clicked, this, &TForm1::TB_ClearConnectionsClick);

    // This returns std::nullopt when the dialog is cancelled. LanguageState 0 selects the German
    // filter text; any other value selects the English one.
    AskTextFileName = [this](bool save, const std::string& folder,
                             const std::string& name) -> std::optional<std::string> {
        const QString filter = LanguageState == 0
                                   ? QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)")
                                   : QStringLiteral("Textfiles (*.txt);;All files (*)");
        QFileDialog dialog(this, QString(), QString::fromStdString(folder), filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving uses AnyFile so a new name can be typed, and opening uses ExistingFile. The
        // default suffix adds ".txt" to a typed name that has no suffix.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (!name.empty())
            dialog.selectFile(QString::fromStdString(name));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    };

    Hover.BoardToPixel = [this](TFloatPoint p) { return View.BoardToClient(RoundPoint(p)); };
    Hover.RepaintElement = [](const TObjekt& e) { InvalidateObject(&e); };
    // Both elements are invalidated, plus the normalised box that spans both extents with a margin
    // of 2. The line drawn between them lies inside that box.
    Hover.RepaintConnection = [this](const TObjekt& a, const TObjekt& b) {
        InvalidateObject(&a);
        InvalidateObject(&b);
        TIntRect r = UniteRects(a.GetExtent(), b.GetExtent());
        NormalizeRect(r);
        View.InvalidateBoardRect(r, 2);
    };
    // The hover test works in client pixels of the view, the picker in
    // paint-box pixels.
    Hover.PickObjectAt = [this](TPoint client) {
        // With no controller, -1 is returned, which means no object.
        if (!Controller)
            return -1;
        // The scroll offsets are added here to reach paint-box pixels. This undoes the subtraction
        // in HitTestConnection, so a point makes the round trip unchanged.
        return Controller->PickObjectAt({static_cast<std::int32_t>(client.X + View.ScrollX()),
                                         static_cast<std::int32_t>(client.Y + View.ScrollY())},
                                        false, false);
    };

    DesignHooks.ClearConnectionHover = [this] { ClearConnectionHover(); };
    InstallConnectivityBitmaps();
}

// ---------------------------------------------------------------------------
// Element text.

void TForm1::Export_TextIOClick()
{
    // The selected elements are counted first, because a non-zero count limits the export to them.
    int selected = 0;
    for (const TObjekt* e : *ObjectList)
        selected += e->Selected ? 1 : 0;
    if (selected > 0) {
        const std::string n = std::to_string(selected);
        // LanguageState 2 gets the French text and every other state gets the English one.
        // Choosing Cancel ends the export before any dialog opens.
        const std::string text = LanguageState == 2
                                     ? "Seuls les éléments sélectionnés (" + n + ") seront exportés."
                                     : "Only the selected elements (" + n + ") will be exported.";
        // The answer starts at IDOK and is overwritten by ShowInfo. Any other answer aborts the
        // export.
        int answer = IDOK;
        ShowInfo(text, MsgButtons::OkCancel, &answer);
        if (answer != IDOK)
            return;
    }
    // The proposed name is the document's complete base name with ".txt" appended; for example,
    // "a.b.lay" becomes "a.b.txt". With no document name, the proposal stays empty.
    std::string proposed;
    if (!DocumentFileName.empty())
        proposed = QFileInfo(QString::fromStdString(DocumentFileName)).completeBaseName().toStdString() + ".txt";
    const auto path = AskTextFileName(true, FolderExists(TextFolder) ? TextFolder : std::string(), proposed);
    if (!path)
        return;
    // The folder is remembered as soon as a path is chosen, even if the write below fails.
    TextFolder = FolderOf(*path);

    // The whole text is built in memory and then written through QSaveFile. An existing file is
    // replaced only on commit, and a short write counts as a failure.
    std::ostringstream out;
    WriteElementsText(out, *ObjectList, selected > 0);
    const std::string bytes = out.str();
    QSaveFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        const std::string reason = file.errorString().toStdString();
        ShowMessageBox((LanguageState == 0   ? "Die Datei kann nicht geschrieben werden: "
                        : LanguageState == 2 ? "Impossible d'écrire le fichier : "
                                             : "The file cannot be written: ") +
                           *path + "\n" + reason,
                       "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, true);
    }
}

void TForm1::Import_TextIOClick()
{
    const auto path = AskTextFileName(false, FolderExists(TextFolder) ? TextFolder : std::string(), std::string());
    if (!path)
        return;
    TextFolder = FolderOf(*path);
    // The paste list is cleared before the special-file check, so a refused file also leaves it
    // empty.
    ClearObjectList(PasteList);
    if (RefuseSpecialFile(*path))
        return;

    // Binary mode passes the bytes to the reader without newline translation.
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        ShowMessageBox((LanguageState == 0   ? "Die Datei kann nicht gelesen werden: "
                        : LanguageState == 2 ? "Impossible de lire le fichier : "
                                             : "The file cannot be read: ") +
                           *path,
                       "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, true);
        return;
    }
    const TextImportResult result = ReadElementsText(in, PasteList);
    if (result.ErrorLine > 0) {
        // What was read before the bad record stays in the paste list, but
        // nothing is placed from a bad file.
        ShowMessageBox(TextImportErrorMessage(result), "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, true);
        return;
    }
    if (!ElementsBeyondLimits(PasteList).empty()) {
        // Elements that lie beyond what a document holds are not placed.
        ClearObjectList(PasteList);
        ShowLimitRefusal();
        return;
    }
    if (PasteList.Empty()) {
        ShowInfo(TextImportEmptyMessage());
        return;
    }
    // Paste mode belongs to the editing engine, which fills this hook; until
    // it does, the imported elements wait in the paste list.
    CallHook(Shell.StartPasteMode);
}

// ---------------------------------------------------------------------------
// Connections.

void TForm1::TB_ClearConnectionsClick()
{
    // BeforeChange is called before any connection is removed.
    Controller->BeforeChange();
    ConnectionCounts counts;
    {
        // The hourglass covers only the two view updates and the removal. It is restored before
        // the redraw and the message box.
        WaitCursor wait;
        View.Update();
        counts = RemoveRealisedConnections(*ObjectList);
        View.Update();
    }
    RedrawBoard();
    UpdateCommandStates();
    ShowInfo(ConnectionCountsMessage(counts));
}

// x and y arrive in paint-box pixels; subtracting the scroll gives client pixels for
// Hover.HitTest. View.Update then flushes the repaints that the highlight hooks queued.
int TForm1::HitTestConnection(int x, int y)
{
    // The cursor relative to the visible part of the board.
    const TPoint client{static_cast<std::int32_t>(x - View.ScrollX()), static_cast<std::int32_t>(y - View.ScrollY())};
    const int result = Hover.HitTest(*ObjectList, client, Zoom, Tool);
    View.Update();
    return result;
}

void TForm1::SetConnectionHighlight(TObjekt* a, TObjekt* b, bool on) { Hover.SetHighlight(a, b, on); }

void TForm1::ClearConnectionHover() { Hover.Clear(); }

void TForm1::ResolveAutoroute()
{
    // A negative index means no selected autoroute track exists, so the command does nothing and
    // no change is begun.
    if (FirstSelectedAutorouteTrack(*ObjectList) < 0)
        return;
    Controller->BeforeChange();
    // The global qualifier calls the free function rather than this member of the same name.
    const ResolveOutcome outcome = ::ResolveAutoroute(*ObjectList);
    View.Update();
    const std::string status = ResolveStatusText(outcome);
    // The status goes to the hook when one is set, otherwise to the help label, and is dropped
    // when neither exists.
    if (ShowAutorouterStatus)
        ShowAutorouterStatus(status);
    else if (L_Hilfetext)
        L_Hilfetext->setText(QString::fromStdString(status));
    UpdateCommandStates();
}
