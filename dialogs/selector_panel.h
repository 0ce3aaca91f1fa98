#pragma once
// The element selector: finds the elements of one kind on the current
// board, groups them by a size or form in a tree and selects a chosen group
// or single elements on the board. Its panel lives in the main window's
// side panel; the tree goes grey when the board changes and is rebuilt when
// the mouse enters it again.

#include <QObject>

#include <cstdint>
#include <functional>

#include "design/selector.h"

class QComboBox;
class QLabel;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TSelector : public QObject {
    Q_OBJECT
public:
    // Builds the panel inside the given side panel.
    explicit TSelector(QWidget* host, QObject* parent = nullptr);

    void SetLanguageCaptions();
    void BuildTree();
    void MarkOutdated();
    void LoadSettings();
    void SaveSettings();
    void CB_TypChange();
    // Choosing in the tree; userChange: the user changed the selection.
    void TV1Change(bool userChange);
    void SelectGroupElements();
    void TV1MouseEnter();
    void TV1MouseLeave();
    void TB_AutoZoomChange();

    TSelectorChoice Choice() const;
    bool Outdated() const { return outdated_; }
    bool HighlightOn() const { return highlight_; }
    int ElementCount() const { return elementCount_; }

    // Zoom to the selection with the track bar's position (1..10).
    std::function<void(int position)> OnAutoZoom;
    // Paint the invalidated board areas at once.
    std::function<void()> PaintNow;

    QWidget* Panel1 = nullptr;
    QComboBox* CB_Typ = nullptr;
    QComboBox* CB_Sort = nullptr;
    QComboBox* CB_Layer = nullptr;
    QTreeWidget* TV1 = nullptr;
    QLabel* P_Anzahl = nullptr;
    QSlider* TB_AutoZoom = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGrey(bool grey);
    void onExpanded(QTreeWidgetItem* item);

    QWidget* treeViewport_ = nullptr;  // TV1's viewport, watched for mouse releases
    int elementCount_ = 0;
    bool busy_ = false;
    bool highlight_ = false;
    bool mouseUpGuard_ = false;
    bool outdated_ = false;
};
