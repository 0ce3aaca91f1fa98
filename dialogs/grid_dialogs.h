#pragma once
// The grid dialog (one grid value with its unit) and the dialog of the nine
// grid values bound to the digit keys.

#include "edit/gridcode.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

enum class GridUnit { Mm = 0, Um = 1, Mil = 2 };

// The grid text "<number> <unit>": a trailing decimal separator removed, a
// leading one gets a "0" (the number then cut to 7 characters).
QString GridTextOf(QString number, GridUnit unit, QChar separator);
// The code of a grid text: unit digit, six mantissa digits, the position of
// the separator in the padded mantissa (0 without one).
TGridCode EncodeGridText(const QString& text, QChar separator);
// The grid in millimetres; 0 for a number that cannot be read.
double GridValueMm(const QString& number, GridUnit unit, QChar separator);
// The message refusing the grid, "" when it lies within 0.001 mm .. 10 mm.
QString GridLimitMessage(double mm, GridUnit unit);
// What a typed character does to the grid number: the character to insert
// ("," and "." become the separator), or nothing when it is refused.
std::optional<QChar> FilterGridKey(const QString& text, int selectedLength, QChar typed, QChar separator);

// Dialog "New grid" (objectName "RasterDlg"): E_Raster, CB_Einheit, OKBtn,
// CancelBtn, HelpBtn.
class TRasterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRasterDlg(QWidget* parent = nullptr);
    // Prepares the dialog from a grid caption such as "1.27 mm (50 mil)".
    void SetFromText(const QString& text);
    QString GridText() const;
    TGridCode EncodeGridCode() const;
    double GridValueMm() const;
    void accept() override;

    // Shows a refusal; tests put in their own.
    std::function<void(const QString&)> ShowMessage;
    QLineEdit* E_Raster = nullptr;
    QComboBox* CB_Einheit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Dialog "Grid values for Keys 1..9" (objectName "RasterHotkeysDlg"): value
// labels L_1..L_9, change buttons SB_1..SB_9, OKBtn, CancelBtn. The labels
// are a working copy; GridHotkeys changes only on OK.
class TRasterHotkeysDlg : public QDialog {
    Q_OBJECT
public:
    TRasterHotkeysDlg(TRasterDlg* grid, QWidget* parent = nullptr);
    // Fills the rows from GridHotkeys in the display unit.
    void LoadRows();
    void SB_9Click(int row);
    void OKBtnClick();
    void accept() override;
    std::array<TGridCode, 9> Codes{};
    std::array<QLabel*, 9> Labels{};

private:
    TRasterDlg* Grid;
};
