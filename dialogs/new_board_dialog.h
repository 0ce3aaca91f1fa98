#pragma once
// The new-board dialog: an empty working space, a working space with a
// rectangular board outline and a margin, or one with a round outline.
// Created once at start-up; its values stay for the run and are not stored.

#include <QDialog>
#include <QImage>

#include <optional>

#include "model/designhooks.h"
#include "design/newboard.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class REzuDuroVave;

class TNeuDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNeuDlg(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void SetLanguageCaptions();
    void ApplyUnits();
    void UpdateSizeLabels();
    void FlipPictures();
    void SpeedButton1Click(int tag);
    void OKBtnClick();

    // The inputs as they stand.
    TNewBoardSettings Settings() const;
    // The working-space size of the chosen page (width, height) in length units.
    TPoint GetWorkspaceSize() const;
    // Appends the chosen page's outline to ObjectList and sets Origin.
    void CreateBoardOutline();
    // Shows the dialog; the board name and size on OK.
    std::optional<NewBoardRequest> Run();

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* Label11 = nullptr;  // description of the empty page
    QLabel* Label10 = nullptr;  // rectangle
    QLabel* Label13 = nullptr;  // round
    QStackedWidget* PC1 = nullptr;
    REzuDuroVave* SE_Leer_X = nullptr;
    REzuDuroVave* SE_Leer_Y = nullptr;
    REzuDuroVave* SE_Rect_X = nullptr;
    REzuDuroVave* SE_Rect_Y = nullptr;
    REzuDuroVave* SE_Rect_Rand = nullptr;
    REzuDuroVave* SE_Rund_DM = nullptr;
    REzuDuroVave* SE_Rund_Rand = nullptr;
    QLabel* L_Rect_X = nullptr;
    QLabel* L_Rect_Y = nullptr;
    QLabel* L_Rund_X = nullptr;
    QLabel* L_Rund_Y = nullptr;
    QLineEdit* E_Name = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // 1 while the three button pictures are shown upside down.
    std::uint8_t PicturesFlipped = 0;
    // The three button pictures as shown now.
    QImage Pictures[3];

private:
    void showPictures();
};
