// The recent-file list of the File menu and the periodic autosave copy.

#include "app/main_window.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/undo.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace {

constexpr int kRecentTextLength = 35;

bool fileExists(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// Puts things back after the autosave, also when the write throws.
class AutoSaveScope {
public:
    explicit AutoSaveScope(QLabel* helpLine) : helpLine_(helpLine), text_(helpLine->text())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        helpLine_->setText(QStringLiteral("Autosave..."));
        helpLine_->repaint();
        AutoSaving = 1;
    }
    ~AutoSaveScope()
    {
        AutoSaving = 0;
        helpLine_->setText(text_);
        helpLine_->repaint();
        QApplication::restoreOverrideCursor();
    }
    AutoSaveScope(const AutoSaveScope&) = delete;
    AutoSaveScope& operator=(const AutoSaveScope&) = delete;

private:
    QLabel* helpLine_;
    QString text_;
};

// What tells the states of the document apart, short of reading every
// element: each change of the elements takes an undo snapshot, each step
// through the undo history moves one between a board's undo and redo
// lists, and the board commands add, remove, move or resize boards (not
// always with a snapshot). The copy's name belongs to it too.
std::vector<std::uint64_t> documentState(const std::string& copyName)
{
    std::vector<std::uint64_t> state{UndoPushCount(), std::hash<std::string>{}(copyName), DocumentModified};
    for (std::size_t i = 0; i < Boards.size(); ++i) {
        const TBoardRecord& board = *Boards[i];
        const bool current = static_cast<int>(i) == ActiveBoard;
        state.insert(state.end(),
                     {reinterpret_cast<std::uintptr_t>(&board), UndoLists[i]->size(), RedoLists[i]->size(),
                      static_cast<std::uint64_t>(board.Objects->Count()),
                      static_cast<std::uint32_t>(current ? BoardWidth : board.Width),
                      static_cast<std::uint32_t>(current ? BoardHeight : board.Height),
                      static_cast<std::uint32_t>(current ? Origin.X : board.OriginX),
                      static_cast<std::uint32_t>(current ? Origin.Y : board.OriginY)});
    }
    return state;
}

}  // namespace

void TForm1::AttachRecentFiles()
{
    Autospeichern1 = findChild<QAction*>(QStringLiteral("Autospeichern1"));
    if (Datei1->property("bvRecentWired").toBool())
        return;
    Datei1->setProperty("bvRecentWired", true);
    connect(Datei1, &QMenu::aboutToShow, this, &TForm1::Datei1Click);
    connect(AutoSaveTimer, &QTimer::timeout, this, &TForm1::AutoSaveTimerTimer);
    if (Autospeichern1)
        connect(Autospeichern1, &QAction::triggered, this, &TForm1::Autospeichern1Click);
}

void TForm1::Datei1Click()
{
    // The open document keeps its entry while its file is not written yet
    // (a save as that failed names the document all the same).
    std::erase_if(RecentFiles,
                  [](const std::string& path) { return !fileExists(path) && path != DocumentFileName; });
    RebuildRecentMenu();
    if (Autospeichern1)
        Autospeichern1->setEnabled(bool(OpenOptionsPage));
}

QString TForm1::RecentMenuText(const std::string& path)
{
    QString text = QString::fromStdString(path);
    if (text.size() > kRecentTextLength) {
        const QString dots = QStringLiteral("...");
        const int slash = text.lastIndexOf(QLatin1Char('/'));
        const QString name = text.mid(slash + 1);
        const QString tail = QLatin1Char('/') + name;
        if (tail.size() + dots.size() >= kRecentTextLength)
            // Not even the name fits: its end is shown.
            text = dots + text.right(kRecentTextLength - dots.size());
        else
            text = text.left(kRecentTextLength - dots.size() - tail.size()) + dots + tail;
    }
    // An ampersand is shown as it is, not as a mnemonic.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void TForm1::RebuildRecentMenu()
{
    for (QAction* old : Datei1->actions())
        if (old->property("bvRecent").toBool()) {
            Datei1->removeAction(old);
            old->deleteLater();
        }
    for (size_t i = 0; i < RecentFiles.size(); ++i) {
        const std::string path = RecentFiles[i];
        auto* item = new QAction(RecentMenuText(path), Datei1);
        item->setObjectName(QStringLiteral("MRU%1").arg(i));
        item->setProperty("bvRecent", true);
        item->setToolTip(QString::fromStdString(path));
        connect(item, &QAction::triggered, this, [this, path] { MRUListClick(path); });
        Datei1->insertAction(Beenden1, item);
    }
    if (!RecentFiles.empty()) {
        QAction* line = Datei1->insertSeparator(Beenden1);
        line->setProperty("bvRecent", true);
    }
}

void TForm1::MRUListClick(const std::string& path)
{
    if (!fileExists(path)) {
        ShowMessageBox(LanguagePick("Datei nicht gefunden", "File not found", "Fichier non trouv\xC3\xA9 !"),
                       LanguagePick("\xC3\x96" "ffnen", "Open", "Ouvrir"), MsgIcon::Warning);
    } else if (OpenDocument && OpenDocument(path)) {
        // The header check, the save prompt and the reading; the document
        // reader names the document and remembers its folder.
        DocumentFileName = path;
        UpdateCaption();
        ShowBoardTabs();
        RedrawBoard();
        UpdateCommandStates();
    }
    // The clicked entry goes to the top, opened or not.
    AddRecentFile(path);
}

std::string TForm1::AutoSaveFileName(const std::string& documentName)
{
    if (documentName.empty())
        return {};
    std::string ext = FileExtension(documentName);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".bak")
        return {};
    return WithLayoutExtension(documentName) + ".bak";
}

void TForm1::AutoSaveTimerTimer()
{
    const std::string name = AutoSaveFileName(DocumentFileName);
    if (name.empty() || Boards.empty())
        return;
    // A copy that cannot be written is told once for a state of the
    // document, not at every tick while the user works on.
    std::vector<std::uint64_t> state = documentState(name);
    const bool tell = state != AutoSaveFailedState;
    bool written = false;
    try {
        const AutoSaveScope scope(L_Hilfetext);
        written = WriteDocument(name, tell);
    } catch (const std::exception&) {
        if (tell)
            ShowCannotWriteMessage(name);
    }
    if (written)
        AutoSaveFailedState.clear();
    else
        AutoSaveFailedState = std::move(state);
}

void TForm1::Autospeichern1Click()
{
    // The options dialog on its autosave page.
    if (OpenOptionsPage)
        OpenOptionsPage(8);
}
