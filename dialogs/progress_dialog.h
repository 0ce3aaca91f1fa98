#pragma once
// The borderless progress window of the track joining after a Gerber
// import: what is being done, a bar, and how to cancel. The caller sets the
// texts and the range, shows it and polls Escape through it.

#include <QDialog>

class QLabel;
class QProgressBar;

class TFortschrittDlg : public QDialog {
    Q_OBJECT

public:
    explicit TFortschrittDlg(QWidget* parent = nullptr);

    // Lets the window repaint and reports whether Escape was pressed while
    // it was shown.
    bool EscapePressed();

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* Label2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool escape_ = false;
};
