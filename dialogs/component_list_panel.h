#pragma once
// The component list: a docked tool window listing the components of the
// current board, one row each with number, name, value, side, placement
// rotation, package and comment. A row selects its component on the board;
// name and value are edited in place; a double click opens the component
// dialog; the user picks the shown columns, fits the side panel to them and
// starts the parts-list export. The list is rebuilt only while shown.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "cam/partslist.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TBT_ExportDlg;

class TBTList : public QWidget {
    Q_OBJECT
public:
    explicit TBTList(QWidget* parent = nullptr);

    static constexpr int ColumnCount = 7;
    static constexpr std::array<int, ColumnCount> DefaultWidths{24, 46, 46, 34, 40, 62, 70};

    void RefreshList();
    void ClearSelection();
    void SelectComponent(std::int16_t number);
    int GetOptBreite();
    void SaveSettings();
    void LoadSettings();
    void SetLanguageCaptions();

    void StoreColWidths();
    void ApplyColWidths();
    void UpdateFitButton();
    void CB_NummerClick(QCheckBox* box);
    void SelectComponentElements(int row);
    void SG1SelectCell(int row, int column);
    void SG1SetEditText(int row, int column, const QString& text);
    void SG1DblClick(int row, int column);
    void B_ExportClick();

    const std::vector<TListEintrag>& Entries() const { return entries_; }
    const std::array<int, ColumnCount>& ColWidths() const { return widths_; }
    // The grid row of a component, -1 when it is not listed.
    int RowOf(std::int16_t number) const;

    bool Shown = false;
    bool Busy = false;
    std::function<void()> OnEditComponent;
    std::function<void()> OnFitWidth;
    // Paints what an in-place edit invalidated.
    std::function<void()> UpdateBoard;

    QWidget* Panel1 = nullptr;  // moved into the main window's side panel
    QTableWidget* SG1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CB_Nummer = nullptr;
    QCheckBox* CB_Layer = nullptr;
    QCheckBox* CB_Rotation = nullptr;
    QCheckBox* CB_Package = nullptr;
    QCheckBox* CB_Kommentar = nullptr;
    QToolButton* SB_BreiteAnpassen = nullptr;
    QPushButton* B_Export = nullptr;
    TBT_ExportDlg* ExportDlg = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TListEintrag> entries_;
    std::array<int, ColumnCount> widths_ = DefaultWidths;
};

// The list created at start-up (null before and in tests without one).
extern TBTList* BTList;
