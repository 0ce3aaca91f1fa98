/*
 * Lists regular files whose names are not valid UTF-8 in a Qt file dialog, and turns the chosen
 * one back into its raw bytes. TForeignNamesProxy wraps the dialog's QFileSystemModel. A folder's
 * first rows are the source's own, and the rows after them are files found by scanning the folder
 * with std::filesystem, cached per folder on first request. Each added index carries its folder's
 * number as internal id, and addedAt picks the file by row from that folder's filtered list.
 * ShowForeignNames installs the proxy plus a watcher that hooks the dialog's views on show, and
 * NativePath maps the returned path back to bytes.
 */
#include "app/foreign_names.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The decoder flags any invalid sequence while it runs, so hasError after one pass tells whether
// every byte was valid UTF-8; the decoded text itself is not used.
bool isUtf8(const std::string& bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decode.hasError();
}

// The name as Qt spells it: U+FFFD for each byte that is no UTF-8.
QString spelled(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Folder number n gets id n + kAddedFlag, so the first folder gets id 1 and isAdded accepts ids
// from 1 up to the number of folders.
constexpr int kAddedFlag = 1;  // ids below this belong to nobody

}  // namespace

std::vector<const TForeignNamesProxy::Added*> TForeignNamesProxy::addedIn(const QModelIndex& parent) const
{
    std::vector<const Added*> out;
    if (parent.isValid() && isAdded(parent))
        return out;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return out;
    // An invalid parent maps to an invalid source index, so the top level gets no added files.
    const QModelIndex folder = QIdentityProxyModel::mapToSource(parent);
    if (!folder.isValid() || !files->isDir(folder))
        return out;
    const QByteArray local = QFile::encodeName(files->filePath(folder));
    const std::string key(local.constData(), static_cast<std::size_t>(local.size()));
    auto it = folders_.find(key);
    // A folder is scanned only the first time it is asked for; later calls reuse the stored list,
    // so files that appear on disk afterwards are not listed.
    if (it == folders_.end()) {
        Folder f;
        f.Index = QPersistentModelIndex(parent);
        std::error_code ec;
        for (fs::directory_iterator entries(key, ec), end; !ec && entries != end; entries.increment(ec)) {
            const std::string name = entries->path().filename().string();
            std::error_code statError;
            // With the error code, a failing type check reads as no regular file instead of
            // throwing, so such entries are skipped like folders.
            if (isUtf8(name) || !entries->is_regular_file(statError))
                continue;
            Added a;
            a.Bytes = entries->path().string();
            a.Shown = spelled(name);
            a.Path = files->filePath(folder) + QLatin1Char('/') + a.Shown;
            struct stat st {};
            // When stat fails, Size stays 0 and Modified stays null.
            if (::stat(a.Bytes.c_str(), &st) == 0) {
                a.Size = static_cast<qint64>(st.st_size);
                a.Modified = QDateTime::fromSecsSinceEpoch(st.st_mtime);
            }
            f.Files.push_back(std::move(a));
        }
        // Names spelled alike get the number of their turn, so that each
        // path handed back names one file.
        for (std::size_t i = 0; i < f.Files.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (f.Files[j].Path == f.Files[i].Path)
                    f.Files[i].Path += QStringLiteral(" (%1)").arg(i);
        // The list is never changed once stored, so the pointers this function hands out stay
        // valid; the folder's position in byId_ is its number.
        it = folders_.emplace(key, std::move(f)).first;
        byId_.push_back(key);
    }
    // An empty filter list passes every file; otherwise the shown name must match one of the
    // dialog's name filters.
    const QStringList filters = files->nameFilters();
    for (const Added& a : it->second.Files)
        if (filters.isEmpty() || QDir::match(filters, a.Shown))
            out.push_back(&a);
    return out;
}

bool TForeignNamesProxy::isAdded(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.internalId() >= kAddedFlag &&
           index.internalId() <= byId_.size();
}

const TForeignNamesProxy::Added* TForeignNamesProxy::addedAt(const QModelIndex& index) const
{
    if (!isAdded(index))
        return nullptr;
    const Folder& f = folders_.at(byId_[index.internalId() - kAddedFlag]);
    const std::vector<const Added*> shown = addedIn(f.Index);
    // Added rows follow the source's rows. With 5 source rows and 2 added files, row 6 gives k =
    // 1, the second file. A row past the filtered list gives null.
    const int first = QIdentityProxyModel::rowCount(f.Index);
    const int k = index.row() - first;
    return k >= 0 && k < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(k)] : nullptr;
}

int TForeignNamesProxy::rowCount(const QModelIndex& parent) const
{
    if (isAdded(parent))
        return 0;
    return QIdentityProxyModel::rowCount(parent) + static_cast<int>(addedIn(parent).size());
}

int TForeignNamesProxy::columnCount(const QModelIndex& parent) const
{
    return isAdded(parent) ? 0 : QIdentityProxyModel::columnCount(parent);
}

QModelIndex TForeignNamesProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (isAdded(parent) || row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    // Rows below the source's count are the source's own and go through the identity mapping.
    const int first = QIdentityProxyModel::rowCount(parent);
    if (row < first)
        return QIdentityProxyModel::index(row, column, parent);
    if (row - first >= static_cast<int>(addedIn(parent).size()))
        return {};
    // Reaching here means addedIn returned files, so the source is a QFileSystemModel and the
    // folder already has its place in byId_.
    const QByteArray local = QFile::encodeName(
        qobject_cast<const QFileSystemModel*>(sourceModel())->filePath(QIdentityProxyModel::mapToSource(parent)));
    const std::string key(local.constData(), static_cast<std::size_t>(local.size()));
    for (std::size_t id = 0; id < byId_.size(); ++id)
        if (byId_[id] == key)
            return createIndex(row, column, static_cast<quintptr>(id + kAddedFlag));
    return {};
}

QModelIndex TForeignNamesProxy::parent(const QModelIndex& child) const
{
    if (isAdded(child))
        return folders_.at(byId_[child.internalId() - kAddedFlag]).Index;
    return QIdentityProxyModel::parent(child);
}

QModelIndex TForeignNamesProxy::sibling(int row, int column, const QModelIndex& idx) const
{
    // Built from this proxy's index and parent, so a row past the source's rows can reach an added
    // file.
    return index(row, column, parent(idx));
}

QModelIndex TForeignNamesProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    // Added rows have no source item.
    return isAdded(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant TForeignNamesProxy::data(const QModelIndex& index, int role) const
{
    if (!isAdded(index))
        return QIdentityProxyModel::data(index, role);
    const Added* a = addedAt(index);
    if (!a)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case 0: return a->Shown;
        case 1: return QLocale().formattedDataSize(a->Size);
        // The type comes from the name's extension only; the file's content is not read.
        case 2: return QMimeDatabase().mimeTypeForFile(a->Shown, QMimeDatabase::MatchExtension).comment();
        case 3: return QLocale().toString(a->Modified, QLocale::ShortFormat);
        default: return {};
        }
    case Qt::DecorationRole:
        if (index.column() == 0)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                if (files->iconProvider())
                    return files->iconProvider()->icon(QAbstractFileIconProvider::File);
        return {};
    // The path with any turn suffix; NativePath matches against it to find the bytes.
    case QFileSystemModel::FilePathRole: return a->Path;
    case QFileSystemModel::FileNameRole: return a->Shown;
    default: return {};
    }
}

Qt::ItemFlags TForeignNamesProxy::flags(const QModelIndex& index) const
{
    if (isAdded(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

bool TForeignNamesProxy::hasChildren(const QModelIndex& parent) const
{
    return !isAdded(parent) && QIdentityProxyModel::hasChildren(parent);
}

bool TForeignNamesProxy::canFetchMore(const QModelIndex& parent) const
{
    return !isAdded(parent) && QIdentityProxyModel::canFetchMore(parent);
}

std::string TForeignNamesProxy::NativePath(const QString& path) const
{
    // An exact match on an added file's Path, suffix included, gives its stored bytes first.
    for (const auto& [key, folder] : folders_)
        for (const Added& a : folder.Files)
            if (a.Path == path)
                return a.Bytes;
    const QByteArray local = QFile::encodeName(path);
    std::string bytes(local.constData(), static_cast<std::size_t>(local.size()));
    std::error_code ec;
    // A path that exists, or one that Qt spelled without U+FFFD, is taken as its encoded bytes.
    if (fs::exists(bytes, ec) || !path.contains(QChar(QChar::ReplacementCharacter)))
        return bytes;
    // Spelled by a dialog of the desktop: the one file of the folder that
    // Qt spells so.
    const fs::path asked(bytes);
    std::string found;
    int matches = 0;
    for (fs::directory_iterator entries(asked.parent_path(), ec), end; !ec && entries != end; entries.increment(ec))
        if (spelled(entries->path().filename().string()) == spelled(asked.filename().string())) {
            found = entries->path().string();
            ++matches;
        }
    // No match, or several matches, leave the asked bytes unchanged.
    return matches == 1 ? found : bytes;
}

namespace {

// A double click or Enter on an added file chooses it; the dialog's own
// handling would take it for a folder, having no file of its model for it.
class ChooseAddedFiles : public QObject {
public:
    // Parented to the view, so it goes away with it.
    ChooseAddedFiles(QFileDialog& dialog, TForeignNamesProxy& names, QAbstractItemView& view)
        : QObject(&view), dialog_(dialog), names_(names), view_(view)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QModelIndex at;
        // Double clicks arrive at the viewport, and key presses at the view itself.
        if (event->type() == QEvent::MouseButtonDblClick && watched == view_.viewport())
            at = view_.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress && watched == &view_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                at = view_.currentIndex();
        }
        // Any other event, or an index that is not an added row (an invalid one included), passes
        // on to the view.
        if (!names_.IsAdded(at))
            return false;
        view_.selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        static_cast<QDialog&>(dialog_).accept();  // the file dialog's own checks run
        return true;
    }

private:
    QFileDialog& dialog_;
    TForeignNamesProxy& names_;
    QAbstractItemView& view_;
};

// The dialog makes its views when it is first shown; then they get the
// filters above.
class WatchViews : public QObject {
public:
    WatchViews(QFileDialog& dialog, TForeignNamesProxy& names) : QObject(&dialog), dialog_(dialog), names_(names) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &dialog_ || event->type() != QEvent::Show)
            return false;
        for (const char* name : {"listView", "treeView"}) {
            auto* view = dialog_.findChild<QAbstractItemView*>(QLatin1String(name));
            // The property marks a view already hooked, so showing the dialog again adds no second
            // filter.
            if (!view || view->property("choosesAddedFiles").isValid())
                continue;
            view->setProperty("choosesAddedFiles", true);
            auto* filter = new ChooseAddedFiles(dialog_, names_, *view);
            view->installEventFilter(filter);
            view->viewport()->installEventFilter(filter);
        }
        return false;
    }

private:
    QFileDialog& dialog_;
    TForeignNamesProxy& names_;
};

}  // namespace

TForeignNamesProxy* ShowForeignNames(QFileDialog& dialog)
{
    // The proxy is set before the dialog is shown, so the views made at the first show already see
    // it.
    auto* names = new TForeignNamesProxy(&dialog);
    dialog.setProxyModel(names);
    dialog.installEventFilter(new WatchViews(dialog, *names));
    return names;
}
