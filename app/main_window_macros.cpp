// The macro library panel: the tree of the macro folder, loading, saving,
// renaming and deleting macros, the preview with its buttons, dragging a
// macro onto the board, and making a component from the board's selection.

#include "dialogs/color_schemes.h"
#include "dialogs/macro_library_panel.h"
#include "app/main_window.h"
#include "ui/save_file_dialog.h"
#include "dialogs/control_texts.h"
#include "edit/boardcontroller.h"
#include "edit/editcommands.h"
#include "edit/limitguard.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/macrofile.h"
#include "model/undo.h"
#include "platform/canvas.h"
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/previews.h"
#include "render/myagg.h"
#include "render/scrollboxex.h"
#include "app/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// PathRole holds each node's absolute path; MacroRole is true for macro files and false for
// folders.
constexpr int PathRole = Qt::UserRole;
constexpr int MacroRole = Qt::UserRole + 1;
// The drag data of a macro drag carries ShownMacroPath under this type.
const char* const MacroMime = "application/x-brenvale-macro";

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool fileExists(const std::string& path)
{
    const QFileInfo info(qs(path));
    // An empty path and a folder both count as missing.
    return !path.empty() && info.exists() && info.isFile();
}

// The suffix test ignores case, so "a.LMK" counts as a macro.
bool isMacroFileName(const QString& name) { return name.toLower().endsWith(QLatin1String(".lmk")); }

// Sorts the children of every level by the natural order; folders and
// macros together.
void sortLevel(QList<QTreeWidgetItem*>& items)
{
    // Stable, so captions that compare equal keep the order in which the folder was read.
    std::stable_sort(items.begin(), items.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return NaturalCompare(a->text(0).toStdString(), b->text(0).toStdString()) < 0;
    });
    for (QTreeWidgetItem* item : items) {
        // Children are taken out, sorted by the same rule and put back, level by level.
        QList<QTreeWidgetItem*> children = item->takeChildren();
        sortLevel(children);
        item->addChildren(children);
    }
}

// Whether path is the renamed file or folder, or lies below it.
bool isAtOrBelow(const QString& path, const QString& renamed)
{
    // The slash keeps a rename of "/m/lib" from matching "/m/library".
    return path == renamed || path.startsWith(renamed + QLatin1Char('/'));
}

// The paths below a renamed folder follow its new name.
void renamePaths(QTreeWidgetItem* item, const QString& oldPath, const QString& newPath)
{
    const QString p = item->data(0, PathRole).toString();
    if (isAtOrBelow(p, oldPath))
        item->setData(0, PathRole, newPath + p.mid(oldPath.size()));
    for (int i = 0; i < item->childCount(); ++i)
        renamePaths(item->child(i), oldPath, newPath);
}

QTreeWidgetItem* findPath(QTreeWidget* tree, const QString& path, Qt::CaseSensitivity cs)
{
    // A pre-order walk over every node; the first match wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, PathRole).toString().compare(path, cs) == 0)
            return *it;
    return nullptr;
}

// Lowers only A to Z, as the stored folder node comparison does.
QString lowerAscii(const QString& s)
{
    // Example: "C:/Macros" becomes "c:/macros"; letters outside A to Z stay as they are.
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

// The side button's glyph: the side's caption with a copper bar above it
// (top) or below it (bottom).
QPixmap SideGlyph(bool top)
{
    // The bar lies at the top or bottom of the 30 x 22 pixmap and the caption's box moves to the
    // other side.
    QPixmap glyph(30, 22);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(2, top ? 1 : 17, 26, 4), top ? QColor(214, 120, 40) : QColor(60, 110, 220));
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(0, top ? 6 : 2, 30, 14), Qt::AlignCenter, top ? QStringLiteral("TOP") : QStringLiteral("BOT"));
    return glyph;
}

// Watches the preview, the tree and the board for the macro panel's mouse,
// paint and drag events.
class MacroPanelWatcher : public QObject {
public:
    MacroPanelWatcher(TForm1* form, QObject* parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the form is not MainWindow, all events pass through untouched.
        if (MainWindow != form_)
            return QObject::eventFilter(watched, event);
        if (watched == form_->PB_Makro)
            return previewEvent(event);
        if (watched == form_->PaintBox1)
            return boardEvent(event);
        return QObject::eventFilter(watched, event);
    }

private:
    bool previewEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Paint: {
            // The whole preview is drawn here and true is returned, so the widget's own paint does
            // not run.
            QPainter painter(form_->PB_Makro);
            form_->PB_MakroPaint(painter);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            form_->PB_MakroDblClick();
            // Disarmed so the movement right after a double click does not start a drag.
            armed_ = false;
            return true;
        case QEvent::MouseButtonPress:
            // The flag set at the end of PB_MakroDblClick swallows the next press: it only clears
            // the flag and leaves the drag unarmed.
            if (form_->MacroDragSuppressed) {
                form_->MacroDragSuppressed = false;
                armed_ = false;
            } else {
                armed_ = true;
                pressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            }
            return true;
        case QEvent::MouseButtonRelease:
            armed_ = false;
            return true;
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Example: press at (5, 5), move to (11, 9): 6 + 4 = 10, so the drag starts; armed_ is
            // cleared first because StartMacroDrag runs the drag to its end before returning.
            if (armed_ && (p - pressAt_).manhattanLength() >= 10) {
                armed_ = false;
                form_->StartMacroDrag();
            }
            return true;
        }
        default: break;
        }
        return false;
    }

    bool boardEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            const QPoint p = e->position().toPoint();
            const bool fromPreview = e->source() == form_->PB_Makro;
            // Widget points are shifted by the view's scroll offsets before MacroDragOver maps
            // them; a drag from the preview needs no selected macro file there.
            if (fromMacroPanel(e->source()) &&
                form_->MacroDragOver(int(p.x() + form_->View.ScrollX()), int(p.y() + form_->View.ScrollY()),
                                     ShiftStateOf(e->modifiers(), e->buttons()), fromPreview)) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            // true keeps the board from handling drag events itself.
            return true;
        }
        case QEvent::DragLeave:
            form_->MacroDragEnd();
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (fromMacroPanel(e->source())) {
                // The drop uses the position and snap state stored by the last drag-over.
                form_->MacroDragDrop();
                e->setDropAction(Qt::CopyAction);
                e->accept();
            }
            return true;
        }
        default: break;
        }
        return false;
    }

    // A drag that started at the preview or in the tree.
    bool fromMacroPanel(const QObject* source) const
    {
        // A tree drag may report the tree or its viewport as source; either counts.
        return source == form_->PB_Makro || source == form_->TV_Makros || source == form_->TV_Makros->viewport();
    }

    TForm1* form_;
    bool armed_ = false;
    QPoint pressAt_;
};

}  // namespace

void TForm1::BuildMacroPanel()
{
    // The macro buttons are looked up by the names BuildSidePanels gave them, so that method must
    // run first.
    SB_MakroSave = P_MakroPanel->findChild<QToolButton*>(QStringLiteral("SB_MakroSave"));
    SB_MakroDelete = P_MakroPanel->findChild<QToolButton*>(QStringLiteral("SB_MakroDelete"));
    SB_MakroRotieren = P_MakroPanel->findChild<QToolButton*>(QStringLiteral("SB_MakroRotieren"));
    SB_MakroDurchkontaktieren = P_MakroPanel->findChild<QToolButton*>(QStringLiteral("SB_MakroDurchkontaktieren"));
    Makrospeichern1 = findChild<QAction*>(QStringLiteral("Makrospeichern1"));

    connect(SB_MakroSave, &QToolButton::clicked, this, &TForm1::Makrospeichern1Click);
    // The menu item is connected only when it was found.
    if (Makrospeichern1)
        connect(Makrospeichern1, &QAction::triggered, this, &TForm1::Makrospeichern1Click);
    connect(SB_MakroDelete, &QToolButton::clicked, this, &TForm1::B_MakroLoeschenClick);
    connect(SB_MakroRotieren, &QToolButton::clicked, this, &TForm1::SB_MakroRotierenClick);
    connect(SB_MakroDurchkontaktieren, &QToolButton::clicked, this, &TForm1::SB_MakroDurchkontaktierenClick);
    connect(SB_MakroLayerChange, &QToolButton::clicked, this, &TForm1::SB_MakroLayerChangeClick);
    connect(CB_Bauteil, &QCheckBox::clicked, this, &TForm1::CB_BauteilClick);
    for (QLineEdit* e : {E_Makrotext1, E_Makrotext2})
        connect(e, &QLineEdit::textEdited, this, [] { MacroModified = 1; });

    // A node is renamed with the edit key or a click on a selected node; the finished edit arrives
    // through itemChanged.
    TV_Makros->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    TV_Makros->setDragEnabled(true);
    TV_Makros->setDragDropMode(QAbstractItemView::DragOnly);
    // The selection, not the current item: a mouse press makes a node
    // current before it selects it.
    connect(TV_Makros, &QTreeWidget::itemSelectionChanged, this, [this] { TV_MakrosChange(); });
    connect(TV_Makros, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { TV_MakrosEdited(item); });
    // Folders are not files, so double-clicking one does nothing; after a tree double click no
    // press on the preview follows to clear the suppression flag, so it is cleared here.
    connect(TV_Makros, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (fileExists(MacroNodePath(item))) {
            PB_MakroDblClick();
            MacroDragSuppressed = false;
        }
    });

    auto* watcher = new MacroPanelWatcher(this, this);
    PB_Makro->installEventFilter(watcher);
    // Without tracking, move events come only while a button is held, which is all the drag
    // threshold needs.
    PB_Makro->setMouseTracking(false);
    PaintBox1->setAcceptDrops(true);
    PaintBox1->installEventFilter(watcher);

    // The preview's box is its whole widget; the mapping received is kept for SetPreviewMapping in
    // RenderMacroPreviewImage.
    ViewHooks.MacroBoxGeometry = [this] { return PreviewBoxGeometry{0, 0, PB_Makro->width(), PB_Makro->height()}; };
    ViewHooks.ApplyMacroMapping = [this](const PreviewMapping& m) { MacroMapping = m; };

    // The board's context menu: the component command stands before the
    // origin submenu.
    Bauteil1 = new QAction(LanguageText("Bauteil1"), this);
    Bauteil1->setObjectName(QStringLiteral("Bauteil1"));
    // Without the origin submenu, before is null and both are appended at the end of the menu.
    QAction* before = Nullpunktsetzen1 ? Nullpunktsetzen1->menuAction() : nullptr;
    PopupMenu->insertAction(before, Bauteil1);
    PopupMenu->insertSeparator(before);
    connect(Bauteil1, &QAction::triggered, this, &TForm1::Bauteil1Click);

    // Every start shows the top side.
    MacroTopSide = true;
    ShowMacroSide();
}

// ---------------------------------------------------------------------------
// The tree.

void TForm1::ScanMacroFolder(QTreeWidget* tree, const std::string& folder, bool withFiles, QTreeWidgetItem* parent)
{
    // Only the outermost call, with no parent, shows the progress text, freezes painting and
    // sorts; the recursive calls just add nodes.
    const bool top = parent == nullptr;
    if (top) {
        L_Hilfetext->setText(QString::fromUtf8(LanguagePick("Laoding macros...\r", "Laoding macros...\r",
                                                    "Charger macros...\r")) +
                             lowerAscii(qs(folder)));
        tree->setUpdatesEnabled(false);
    }
    QDir dir(qs(folder));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (info.isDir()) {
            // Folders are always added, even when withFiles is false; folders and macros are
            // editable so they can be renamed in place.
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            node->setText(0, name);
            node->setData(0, PathRole, info.absoluteFilePath());
            node->setData(0, MacroRole, false);
            node->setFlags(node->flags() | Qt::ItemIsEditable);
            ScanMacroFolder(tree, info.absoluteFilePath().toStdString(), withFiles, node);
        } else if (withFiles && isMacroFileName(name)) {
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            // The caption drops the four characters of the suffix.
            node->setText(0, name.left(name.size() - 4));
            node->setData(0, PathRole, info.absoluteFilePath());
            node->setData(0, MacroRole, true);
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        }
    }
    // Sorting the top level here also sorts every level below through sortLevel's recursion.
    if (top) {
        // Sorted once, after the whole folder is read.
        QList<QTreeWidgetItem*> items;
        while (tree->topLevelItemCount() > 0)
            items.append(tree->takeTopLevelItem(0));
        sortLevel(items);
        tree->addTopLevelItems(items);
        tree->setUpdatesEnabled(true);
        L_Hilfetext->clear();
    }
}

void TForm1::FillMacroTree()
{
    // Blocked so that clearing and filling raise no selection or change signals into
    // TV_MakrosChange or TV_MakrosEdited on a half-built tree.
    const QSignalBlocker block(TV_Makros);
    TV_Makros->clear();
    ScanMacroFolder(TV_Makros, MacroFolder, true, nullptr);
}

std::string TForm1::MacroNodePath(QTreeWidgetItem* node) const
{
    return node ? node->data(0, PathRole).toString().toStdString() : std::string();
}

std::string TForm1::SelectedMacroPath() const
{
    const QList<QTreeWidgetItem*> selected = TV_Makros->selectedItems();
    // The first selected node; an empty path when nothing is selected.
    return selected.isEmpty() ? std::string() : MacroNodePath(selected.front());
}

void TForm1::SelectMacroFolderNode(const std::string& path)
{
    if (path.empty())
        return;
    QTreeWidgetItem* node = findPath(TV_Makros, qs(path), Qt::CaseSensitive);
    if (!node)
        node = findPath(TV_Makros, qs(path), Qt::CaseInsensitive);
    if (!node)
        return;
    TV_Makros->setCurrentItem(node);
    // Selecting raises itemSelectionChanged, so the node's macro is loaded into the preview.
    node->setSelected(true);
    TV_Makros->scrollToItem(node);
}

void TForm1::TV_MakrosChange()
{
    PendingMacroNode = SelectedMacroPath();
    // A folder or a missing file is ignored by LoadMacroFile, leaving the previous macro shown.
    LoadMacroFile(PendingMacroNode);
}

// ---------------------------------------------------------------------------
// Loading and writing.

bool TForm1::WriteShownMacro(bool showLabels)
{
    // Labels are shown before writing only when asked; PB_MakroDblClick and the save command pass
    // false.
    if (showLabels)
        SetMacroLabelsShown(MacroObjects, true);
    const std::string line1 = E_Makrotext1->text().toStdString();
    const std::string line2 = E_Makrotext2->text().toStdString();
    // Both writers report a file they cannot write themselves.
    return MacroWriter ? MacroWriter(ShownMacroPath, line1, MacroObjects, line2)
                       : WriteMacroFile(ShownMacroPath, line1, MacroObjects, line2);
}

void TForm1::SetMacroTexts(const std::string& line1, const std::string& line2)
{
    // The lines are set with their signals held.
    const QSignalBlocker b1(E_Makrotext1), b2(E_Makrotext2);
    E_Makrotext1->setText(qs(line1));
    E_Makrotext2->setText(qs(line2));
}

void TForm1::LoadMacroFile(const std::string& path)
{
    // The new path is checked first, so a click on a folder writes nothing and keeps the current
    // macro.
    if (!fileExists(path) || !isMacroFileName(qs(path)))
        return;
    // Pending changes are written to the old file before ShownMacroPath moves on.
    if (MacroModified && fileExists(ShownMacroPath))
        WriteShownMacro(true);
    ShownMacroPath = path;
    ClearObjectList(MacroObjects);
    std::string line1, line2;
    if (ReadMacroFile(path, MacroObjects, line1, line2)) {
        SetMacroTexts(line1, line2);
        // The loaded macro is turned to the side chosen with the side button, and its labels
        // follow the component check box.
        MatchMacroSide(MacroObjects, MacroTopSide);
        SetMacroLabelsShown(MacroObjects, CB_Bauteil->isChecked());
    }
    // A freshly loaded macro counts as unchanged.
    MacroModified = 0;
    PB_Makro->update();
}

// ---------------------------------------------------------------------------
// Rename, delete, save.

void TForm1::TV_MakrosEdited(QTreeWidgetItem* node)
{
    // renaming_ stops the itemChanged signals raised by undo's setText and renamePaths' setData
    // from coming back here.
    if (!node || renaming_)
        return;
    const QString oldPath = node->data(0, PathRole).toString();
    const QFileInfo old(oldPath);
    const bool macro = node->data(0, MacroRole).toBool();
    // The caption of a macro node has no suffix, so the old caption is the file name without its
    // last four characters.
    const QString oldName = macro ? old.fileName().left(old.fileName().size() - 4) : old.fileName();
    const QString name = node->text(0);
    auto undo = [&] {
        renaming_ = true;
        node->setText(0, oldName);
        renaming_ = false;
    };
    // The old suffix keeps its case: "a.LMK" renamed to "b" becomes "b.LMK".
    const QString newPath =
        old.absolutePath() + QLatin1Char('/') + name + (macro ? oldPath.right(4) : QString());
    if (!IsAllowedMacroName(name)) {
        ShowMessageBox(LanguagePick("Fehler beim Umbenennen.", "Cannot rename file.", "Cannot rename file."), "Brenvale",
                       MsgIcon::Warning);
        undo();
        return;
    }
    // An existing target is refused and the caption restored.
    if (QFileInfo::exists(newPath)) {
        const std::string q = "\"" + name.toStdString() + "\"";
        ShowMessageBox(LanguageState == 0 ? "Name " + q + " existiert schon." : "Name " + q + " already exists.",
                       "Brenvale", MsgIcon::Warning);
        undo();
        return;
    }
    // QDir::rename moves a file or a whole folder.
    if (!QDir().rename(oldPath, newPath)) {
        ShowMessageBox(LanguagePick("Fehler beim Umbenennen.", "Cannot rename file.", "Cannot rename file."), "Brenvale",
                       MsgIcon::Warning);
        undo();
        return;
    }
    renaming_ = true;
    // Paths of the node and everything below it follow the new name.
    renamePaths(node, oldPath, newPath);
    renaming_ = false;
    // The macro shown follows its file, so that a pending change is written
    // to the new name and never recreates the old one.
    const QString shown = qs(ShownMacroPath);
    if (isAtOrBelow(shown, oldPath))
        ShownMacroPath = (newPath + shown.mid(oldPath.size())).toStdString();
    // PendingMacroNode is taken again from the selection after the rename.
    PendingMacroNode = SelectedMacroPath();
}

void TForm1::B_MakroLoeschenClick()
{
    // Deletes the macro shown in the preview, not the selected node; with nothing shown it does
    // nothing.
    if (!fileExists(ShownMacroPath))
        return;
    const std::string q = "\"" + QFileInfo(qs(ShownMacroPath)).fileName().toStdString() + "\"";
    MessageBoxRequest request;
    request.caption = "Brenvale";
    request.text = (LanguageState == 2 ? "Effacer fichier " : "Delete file ") + q + " ?";
    request.icon = MsgIcon::Question;
    request.buttons = MsgButtons::OkCancel;
    request.topmost = true;
    // Anything but OK cancels.
    if (ShowMessageBox(request) != IDOK)
        return;
    // A failed removal leaves the preview and the tree as they were.
    if (!QFile::remove(qs(ShownMacroPath))) {
        ShowMessageBox(LanguagePick(("Die Datei " + q + " kann nicht gel\xC3\xB6scht werden.").c_str(),
                            ("The file " + q + " can not be deleted.").c_str(),
                            ("Le fichier " + q + " ne peut pas \xC3\xAAtre effac\xC3\xA9.").c_str()),
                       "Brenvale", MsgIcon::Error);
        return;
    }
    // The preview forgets the deleted macro before its node goes, so that
    // nothing is written back to it.
    QTreeWidgetItem* node = findPath(TV_Makros, qs(ShownMacroPath), Qt::CaseSensitive);
    ShownMacroPath.clear();
    MacroModified = 0;
    ClearObjectList(MacroObjects);
    SetMacroTexts("", "");
    PB_Makro->update();
    // A null node, when the tree has no such path, makes the delete a no-op.
    delete node;
    PendingMacroNode = SelectedMacroPath();
}

void TForm1::Makrospeichern1Click()
{
    // An empty board gets only a warning.
    if (ObjectList->Empty()) {
        ShowMessageBox(LanguagePick("There are no elements on the board.", "There are no elements on the board.",
                            "Il n\xC2\xB4y a pas d\xC2\xB4\xC3\xA9l\xC3\xA9ments sur la carte."),
                       LanguagePick("Savce macro", "Savce macro", "Sauvegarder macro"), MsgIcon::Warning);
        return;
    }
    EraseXorOverlays();
    const bool anySelected =
        std::any_of(ObjectList->begin(), ObjectList->end(), [](const TObjekt* e) { return e->Selected != 0; });
    // With nothing selected the user must confirm saving the whole layout; any answer but Yes ends
    // the command.
    if (!anySelected &&
        ShowMessageBox(LanguagePick("No objects selected.\nSave whole layout as macro?",
                            "No objects selected.\nSave whole layout as macro?",
                            "Aucun objet s\xC3\xA9lectionn\xC3\xA9.\nSauvegarder tout le trac\xC3\xA9 comme une macro ?"),
                       LanguagePick("Save as macro", "Save as macro", "Sauvegarder comme macro"), MsgIcon::Question,
                       MsgButtons::YesNo) != IDYES)
        return;

    // The dialog starts in the selected macro's folder, in a selected folder itself, or in
    // MacroFolder when nothing is selected.
    QString start = qs(SelectedMacroPath());
    if (!start.isEmpty() && QFileInfo(start).isFile())
        start = QFileInfo(start).absolutePath();
    if (start.isEmpty())
        start = qs(MacroFolder);
    std::optional<std::string> chosen;
    // The AskMacroFileName hook is used when set; otherwise the save dialog with LMK as default
    // suffix.
    if (AskMacroFileName) {
        chosen = AskMacroFileName(start.toStdString());
    } else {
        chosen = AskSaveFileName(this, start,
                                 QString::fromUtf8(LanguagePick("Layout-Makros (*.lmk *.LMK)",
                                                                "Layout-Macros (*.lmk *.LMK)",
                                                                "Macros-Layout (*.lmk *.LMK)")),
                                 QStringLiteral("LMK"));
    }
    if (chosen) {
        *chosen = AbsolutePath(*chosen);
        // Locked, the preview draws only its background while the file is written; the guard
        // unlocks it on leaving this block.
        ScopedValue<bool> locked(MacroPreviewLocked, true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Pending edits of the macro shown are written first, without showing its labels.
        if (MacroModified && fileExists(ShownMacroPath))
            WriteShownMacro(false);
        // SelectedOnly is 1 when objects are selected and 0 when the whole layout was confirmed.
        SelectedOnly = anySelected ? 1 : 0;
        bool written = false;
        {
            ScopedValue<std::uint8_t> selected(SelectedOnly);
            written = WriteMacroFile(*chosen, "", *ObjectList, "");
        }
        // A failed save was reported by the writer; the tree stays as it was.
        if (written) {
            // The tree is read again so it holds the new file, whose node is then selected and
            // loaded.
            FillMacroTree();
            SelectMacroFolderNode(QFileInfo(qs(*chosen)).absoluteFilePath().toStdString());
        }
        QApplication::restoreOverrideCursor();
    }
    // Reset also when the dialog was cancelled.
    SelectedOnly = 0;
    PB_Makro->update();
}

// ---------------------------------------------------------------------------
// The preview and its buttons.

void TForm1::RenderMacroPreviewImage(QImage& image)
{
    const int w = image.width(), h = image.height();
    // The background is filled first, so each early return still leaves a plain image.
    image.fill(QtColor(CurrentColorScheme[SlotBackground]));
    if (MacroObjects.Empty() || MacroPreviewLocked || w <= 0 || h <= 0)
        return;
    // These guards restore the board's draw target, offset, zoom and frame size on return, so
    // drawing the preview leaves the board's drawing state as it was.
    ScopedValue<std::uint8_t> target(DrawTarget, DrawTargetMacro);
    ScopedValue<TPoint> offset(DrawOffset);
    ScopedValue<double> zoom(Zoom);
    ScopedValue<std::function<QSize(std::uint8_t)>> frame(AggTargetSize, [w, h](std::uint8_t) { return QSize(w, h); });
    // DrawOffset and Zoom, whatever MapListToPreview leaves in them, are put back by the guards
    // above.
    const double scale = MapListToPreview();
    // The grid is drawn only without antialiasing, with a grid hook, and while Rastersichtbar1 is
    // checked.
    if (!Antialias && PaintHooks.DrawGrid && Rastersichtbar1->isChecked()) {
        GdiCanvas grid(&image);
        grid.setMapMode(MapMode::Isotropic);
        // The negative window extent turns y upwards; example: scale 0.002 gives a viewport of
        // 200, so 100000 units span 200 pixels, and the max keeps a tiny scale from giving a zero
        // extent.
        grid.setWindowExt(100000, -100000);
        grid.setWindowOrg(0, 0);
        const int v = std::max(1, RoundHalfEven(100000 * scale));
        grid.setViewportExt(v, v);
        grid.setViewportOrg(0, 0);
        ScopedValue<double> gridZoom(Zoom, scale);
        // The offset is turned back into board units; x is negated and y not, to match the flipped
        // y axis.
        const TPoint origin{-RoundHalfEven(DrawOffset.X / scale), RoundHalfEven(DrawOffset.Y / scale)};
        PaintHooks.DrawGrid(grid, origin, w, h, 0, 0, false);
    }
    GdiCanvas canvas(&image);
    SetPreviewMapping(canvas, MacroMapping);
    BoardPaintContext context;
    // The grid, if any, is already drawn above, so the render step draws none.
    context.GridVisible = false;
    context.MacroComponentMarker = CB_Bauteil->isChecked();
    RenderMacroPreview(canvas, MacroObjects, scale, context);
}

void TForm1::PB_MakroPaint(QPainter& painter)
{
    // RGB32 has no alpha, so the filled background covers the whole box.
    QImage image(PB_Makro->size(), QImage::Format_RGB32);
    RenderMacroPreviewImage(image);
    painter.drawImage(0, 0, image);
    painter.setPen(QColor(150, 150, 150));
    QFont font = painter.font();
    font.setPointSize(7);
    painter.setFont(font);
    // The hint sits 3 pixels in from the right and 2 up from the bottom edge.
    painter.drawText(PB_Makro->rect().adjusted(0, 0, -3, -2), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Drag and Drop"));
}

void TForm1::ShowMacroSide()
{
    // Blocked so setting the check state raises no signals; checked means the bottom side.
    const QSignalBlocker block(SB_MakroLayerChange);
    SB_MakroLayerChange->setChecked(!MacroTopSide);
    SB_MakroLayerChange->setText(MacroTopSide ? QStringLiteral("TOP") : QStringLiteral("BOT"));
    SB_MakroLayerChange->setIcon(QIcon(SideGlyph(MacroTopSide)));
    SB_MakroLayerChange->setIconSize(QSize(30, 22));
    // Only the glyph is shown; the text stays on the button.
    SB_MakroLayerChange->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TForm1::SB_MakroLayerChangeClick()
{
    MacroTopSide = !MacroTopSide;
    ShowMacroSide();
    // The preview is repainted only when MatchMacroSide reports that it turned something.
    if (MatchMacroSide(MacroObjects, MacroTopSide))
        PB_Makro->update();
}

void TForm1::SB_MakroDurchkontaktierenClick()
{
    // MacroDragDrop reads this flag to make copper pads of a dropped macro vias.
    MacroThroughPlated = SB_MakroDurchkontaktieren->isChecked() ? 1 : 0;
    PB_Makro->update();
}

void TForm1::CB_BauteilClick()
{
    SetMacroLabelsShown(MacroObjects, CB_Bauteil->isChecked());
    PB_Makro->update();
}

void TForm1::SB_MakroRotierenClick()
{
    if (MacroObjects.Empty())
        return;
    // Whether labels sat at their automatic places is asked before turning, so they are placed
    // again only if they did.
    const bool aligned = ComponentDialog.LabelsAtAutoPlaces && ComponentDialog.LabelsAtAutoPlaces(MacroObjects);
    TurnMacro(MacroObjects, MacroTopSide, FlipLabels != 0);
    if (aligned)
        CallHook(ComponentDialog.AlignLabels, MacroObjects);
    // Marked changed, the turned macro is written before another one is loaded.
    MacroModified = 1;
    PB_Makro->update();
}

void TForm1::PB_MakroDblClick()
{
    if (MacroObjects.Empty())
        return;
    // Edit mode is restored before a dialog opens.
    if (Tool != ToolEdit && Controller)
        Controller->ReturnToEditTool();
    if (ComponentCount(MacroObjects) > 1) {
        ShowMessageBox(
            LanguagePick("Das Makro besteht aus mehreren Bauteilen.\nEine getrennte Bearbeitung der Bauteile ist hier nicht "
                 "m\xC3\xB6glich.",
                 "The macro consists of more than 1 component.\nA separate editing of the components is not possible.",
                 "La macro doit \xC3\xAAtre constitu\xC3\xA9" "e de plus d\xE2\x80\x99 1 \xC3\xA9l\xC3\xA9ment.\nUne "
                 "modification s\xC3\xA9prar\xC3\xA9" "e des composant n\xE2\x80\x99" "est pas possible."),
            "Brenvale", MsgIcon::Warning, MsgButtons::Ok, 0, true);
    } else if (ComponentDialog.EditMacro) {
        CallHook(ComponentDialog.ApplyTexts, MacroObjects);
        // The component check box is forced on and its handler run, so the macro's labels show
        // while editing.
        if (!CB_Bauteil->isChecked()) {
            CB_Bauteil->setChecked(true);
            CB_BauteilClick();
        }
        if (ComponentDialog.EditMacro(MacroObjects)) {
            MacroModified = 1;
            // An accepted edit is written to the file at once.
            WriteShownMacro(false);
        }
        PB_Makro->update();
    }
    // Set on every non-empty double click, so the next press on the preview starts no drag.
    MacroDragSuppressed = true;
}

// ---------------------------------------------------------------------------
// Dragging a macro onto the board.

void TForm1::StartMacroDrag()
{
    if (MacroObjects.Empty())
        return;
    // The drag starts with no stored screen snapshot.
    ScreenSnapshot.reset();
    auto* drag = new QDrag(PB_Makro);
    auto* data = new QMimeData;
    data->setData(QLatin1String(MacroMime), QByteArray::fromStdString(ShownMacroPath));
    drag->setMimeData(data);
    // exec returns once the drag ends; MacroDragEnd then restores the board after a cancel or a
    // drop elsewhere, and returns at once after MacroDragDrop has cleared MacroDragStarted.
    drag->exec(Qt::CopyAction);
    MacroDragEnd();
}

bool TForm1::MacroDragOver(int x, int y, TShiftState shift, bool fromPreview)
{
    const bool accepted =
        !MacroObjects.Empty() && (fromPreview || fileExists(SelectedMacroPath()));
    if (!accepted || !Controller)
        return false;
    SetBoardMapping(View.Canvas);
    if (!MacroDragStarted) {
        // The first drag-over of a drag: the board without its overlays is
        // saved for the previews to draw over.
        if (Tool != ToolEdit)
            Controller->ReturnToEditTool();
        EraseXorOverlays();
        ScreenSnapshot.reset();
        Controller->OverlaysLost();
        View.GrabBoardBitmap();
        MacroDragStarted = true;
        // 255 is stored as the last snap state; the check below skips drawing only when both snap
        // state and snapped point equal the last ones.
        MacroDragCaught = 255;
    }
    std::uint8_t caught = 0;
    TFloatPoint p = Controller->ScreenToBoard(TPoint{x, y}, false, shift);
    p = Controller->SnapPoint(p, shift, caught);
    // An unchanged snapped position draws nothing new, so moving within one grid cell does not
    // redraw the preview.
    if (caught == MacroDragCaught && p.X == MacroDragPosition.X && p.Y == MacroDragPosition.Y)
        return true;
    MacroDragPosition = p;
    MacroDragCaught = caught;
    Controller->CaptureState = caught;
    DragState.CursorPoint = p;
    std::vector<TObjekt*> list;
    // Hidden labels are left out of the drag preview.
    for (TObjekt* e : MacroObjects)
        if (!e->IsHiddenLabel())
            list.push_back(e);
    Controller->DrawDragPreview(list, false);
    Controller->ShowCursorPosition(p);
    return true;
}

void TForm1::MacroDragEnd()
{
    if (!MacroDragStarted)
        return;
    MacroDragStarted = false;
    ScreenSnapshot.reset();
    if (Controller)
        Controller->OverlaysLost();
    // The board is redrawn without the drag preview.
    RedrawBoard();
}

void TForm1::MacroDragDrop()
{
    if (MacroObjects.Empty() || !Controller)
        return;
    TLimitGuard guard(*Controller);
    // BeforeChange opens the undo step for the whole drop.
    Controller->BeforeChange();
    DragState.Drawing = 0;
    // Ids of the drop are offset from the first free ones: with g = 5, macro group 1 becomes group
    // 6.
    const std::int32_t g = NextFreeId(GroupIdKind);
    const std::int32_t c = NextFreeId(ComponentIdKind);
    Controller->EraseXorOverlays();
    Controller->DeselectAll();
    const bool asComponent = CB_Bauteil->isChecked();
    for (TObjekt* m : MacroObjects) {
        // Hidden name and value labels are not placed.
        if ((m->IsNameLabel() || m->IsValueLabel()) && !m->LabelVisible())
            continue;
        TObjekt* e = ObjectList->Add();
        CopyObject(*m, *e);
        // Macro coordinates are moved by the snapped drop position.
        e->Move(MacroDragPosition.X, MacroDragPosition.Y);
        e->Shown = 1;
        e->Selected = 1;
        for (std::int32_t& id : e->Groups)
            id += g;
        // Component ids are kept, offset by c, only when dropping as a component; otherwise every
        // object is dropped loose.
        if (asComponent && e->ComponentId > 0)
            e->ComponentId = static_cast<std::int16_t>(e->ComponentId + c);
        else
            e->ComponentId = 0;
        if (MacroThroughPlated && e->Kind == KindPad && IsCopperLayer(e->Layer))
            e->Via = 1;
        // The object just added is the last in the list.
        InvalidateListObject(ObjectList->Count() - 1, *ObjectList);
    }
    // The dropped objects, all selected, are grouped together.
    GroupSelection(GroupIdKind);
    // Checked before the component dialog asks anything about it.
    if (!guard.Keep()) {
        MacroDragStarted = false;
        ScreenSnapshot.reset();
        Controller->OverlaysLost();
        return;
    }
    if (asComponent) {
        if (Tool != ToolEdit)
            Controller->ReturnToEditTool();
        // Only when the drop holds at most one component is it made a component; missing name or
        // value labels are first supplied by ApplyTexts.
        if (SelectedComponentIds().size() <= 1) {
            bool name = false, value = false;
            for (const TObjekt* e : *ObjectList)
                if (e->Selected) {
                    name = name || e->IsNameLabel();
                    value = value || e->IsValueLabel();
                }
            if (!name || !value)
                CallHook(ComponentDialog.ApplyTexts, *ObjectList);
            MakeComponentFromSelection();
            const std::vector<std::int16_t> ids = SelectedComponentIds();
            // The dialog is shown for the first component id of the selection.
            if (!ids.empty())
                CallHook(ComponentDialog.ShowPlaced, ids.front());
        }
        CallHook(DesignHooks.RefreshComponentList);
    }
    CallHook(DesignHooks.MarkSelectorOutdated);
    MacroDragStarted = false;
    ScreenSnapshot.reset();
    Controller->OverlaysLost();
    ToolbarFromSelection();
    UpdateCommandStates();
    RedrawBoard();
}

// ---------------------------------------------------------------------------
// A component from the board's selection.

void TForm1::Bauteil1Click()
{
    if (!Controller)
        return;
    if (Tool != ToolEdit)
        Controller->ReturnToEditTool();
    std::int16_t id = 0;
    const int context = Controller->ContextObject;
    // The object under the context menu decides first, when its index is in range.
    if (context >= 0 && context < ObjectList->Count())
        id = (*ObjectList)[context]->ComponentId;
    if (id == 0) {
        const std::vector<std::int16_t> ids = SelectedComponentIds();
        // Otherwise the selection must be exactly one component, fully selected, with no selected
        // object outside a component.
        if (ids.size() == 1 && IsComponentFullySelected(ids.front()) &&
            std::none_of(ObjectList->begin(), ObjectList->end(),
                         [](const TObjekt* e) { return e->Selected && e->ComponentId == 0; }))
            id = ids.front();
    }
    if (id > 0) {
        Controller->BeforeChange();
        // Without an edit hook the edit counts as done; a cancelled edit drops the undo step
        // opened just before.
        const bool ok = !Controller->Hooks.EditComponent || Controller->Hooks.EditComponent(id);
        if (!ok)
            DropLastUndo();
    } else if (std::any_of(ObjectList->begin(), ObjectList->end(), [](const TObjekt* e) { return e->Selected; })) {
        MessageBoxRequest request;
        request.caption = "Brenvale";
        request.text = LanguageState == 2
                           ? "D\xC3\xA9sirez vous cr\xC3\xA9" "er un composant \xC3\xA0 partir des \xC3\xA9l\xC3\xA9ments "
                             "s\xC3\xA9lectionn\xC3\xA9s ?"
                           : "Do you want to create a component from the selected elements ?";
        request.icon = MsgIcon::Question;
        request.buttons = MsgButtons::OkCancel;
        request.topmost = true;
        if (ShowMessageBox(request) == IDOK) {
            Controller->BeforeChange();
            CallHook(ComponentDialog.ApplyTexts, *ObjectList);
            GroupSelection(GroupIdKind);
            MakeComponentFromSelection();
            const std::vector<std::int16_t> ids = SelectedComponentIds();
            // A refused component dialog undoes the creation; with no new ids or no hook the
            // component is kept.
            const bool ok = ids.empty() || !Controller->Hooks.EditComponent || Controller->Hooks.EditComponent(ids.front());
            if (!ok)
                UndoStep(*Controller, false);
        }
    }
    CallHook(DesignHooks.RefreshComponentList);
    UpdateCommandStates();
    RedrawBoard();
}
