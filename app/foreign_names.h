#pragma once
// File names that are not UTF-8 in the open dialog. Qt leaves such names out
// of every folder listing and can not spell them in a QString; the file
// system takes any bytes but '/' and NUL. The open dialog's views see the
// folder through TForeignNamesProxy, which adds each such file after the
// others (shown with U+FFFD for the bytes that are not UTF-8), and the path
// the dialog hands back turns into the name's own bytes again.

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>

#include <map>
#include <string>
#include <vector>

class QFileDialog;

class TForeignNamesProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The bytes of a path the dialog handed back: the added file it names,
    // else the path as the file system spells it; a name Qt could only
    // spell with U+FFFD is looked up in its folder (when it is the only one
    // spelled so).
    std::string NativePath(const QString& path) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Whether the index is one of the files this model adds.
    bool IsAdded(const QModelIndex& index) const { return isAdded(index); }

private:
    struct Added {
        std::string Bytes;   // the whole path
        QString Shown;       // the name as the views show it
        QString Path;        // the path the dialog hands back
        qint64 Size = 0;
        QDateTime Modified;
    };
    struct Folder {
        QPersistentModelIndex Index;  // the folder in this model
        std::vector<Added> Files;     // in the order of the folder's bytes
    };
    // The folder's added files that pass the name filters (none when parent
    // is no folder).
    std::vector<const Added*> addedIn(const QModelIndex& parent) const;
    const Added* addedAt(const QModelIndex& index) const;
    bool isAdded(const QModelIndex& index) const;

    // Keyed by the folder's bytes; the ids of the added indices are the
    // folders' numbers, from 1 on (never an address of the source model).
    mutable std::map<std::string, Folder> folders_;
    mutable std::vector<std::string> byId_;
};

// Gives the dialog's views the folder through a new TForeignNamesProxy (the
// dialog owns it) and lets a double click or Enter on an added file choose
// it, as for any other file.
TForeignNamesProxy* ShowForeignNames(QFileDialog& dialog);
