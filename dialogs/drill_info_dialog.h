#pragma once
// The drill list window: the holes of the board per drill diameter with a
// total, in a read-only text box that can be copied to the clipboard.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "model/drilllist.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The lines of the list: "   3 x  0.80 mm" per diameter (count to width 4,
// diameter to width 8; wider numbers widen the line), a rule of 16 dashes
// and the total. Millimetres with two decimals and the given decimal
// separator, or whole mils.
std::vector<std::string> DrillListLines(const TDrillList& drills, bool mil, char decimalSeparator);

class TBohrInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBohrInfoDlg(QWidget* parent = nullptr);

    void SetLanguageCaptions();
    // Either check box: the list is built again through the refresh callback.
    void CB_BohrungenClick();
    // Copies the text to the clipboard and says so.
    void Button1Click();

    // Set by the opener; empty: none.
    std::function<void(TBohrInfoDlg&)> Refresh;

    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CB_Bohrungen = nullptr;
    QCheckBox* CB_Vias = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* OKBtn = nullptr;
};
