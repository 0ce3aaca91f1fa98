#pragma once
// The about box and, in splash mode, the start-up splash: the title picture,
// the program's name and version, and a link to the help contents.

#include <QDialog>
#include <QLabel>
#include <QPixmap>

#include <functional>


class QPushButton;

// The title picture of the program, drawn here: 260 x 140 pixels.
QPixmap PaintTitlePicture();

// The link label: underlined while the mouse is over it, a click calls
// OnClick.
class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);
    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInfoDlg(QWidget* parent = nullptr);

    // A null picture leaves the box without one; everything else stays.
    void SetTitlePicture(const QPixmap& picture);
    // Borderless, only the picture is left, which gets a frame when shown.
    void SetSplashMode();

    void FormCreate();
    void FormShow();
    void SB_HomepageClick();
    void WebLabelMouseEnter();
    void WebLabelMouseExit();

    bool SplashMode = false;
    QRgb FrameColor = 0xFFFFFF;   // $BBGGRR like every program colour
    // What the link label opens (the help contents).
    std::function<void()> OnHomepage;

    QLabel* Titel = nullptr;
    QLabel* L_Adresse = nullptr;
    TWebLabel* WebLabel = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeControls();
    QPixmap picture_;
};
