#pragma once
// The two progress windows of long computations that run on the GUI thread:
// the six-step window of the isolation outlines, which cannot be closed or
// cancelled, and the plain bar of the track joining after an import, whose
// caller stops when the user presses Escape. While either is shown the rest
// of the program takes no input.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

#include "model/progress.h"

class QFrame;
class QLabel;
class QProgressBar;

class TF_VAnzeige : public QDialog, public TIsolationProgress {
    Q_OBJECT
public:
    explicit TF_VAnzeige(QWidget* parent = nullptr);

    void FormCreate();
    void SetLanguageCaptions();
    // Always false: the window stays until the computation hides it.
    bool FormCloseQuery() const { return false; }
    void BlinkActiveStep();

    // The millisecond clock the blinking goes by; tests put in their own.
    std::function<std::int64_t()> Clock;

    // The marker pictures: done, empty, active.
    enum Marker { MarkerDone, MarkerEmpty, MarkerActive };
    static QPixmap MarkerPicture(Marker marker);
    // Which picture a step's marker shows (MarkerEmpty after ResetSteps).
    Marker StepMarker(int step) const { return markers_[std::size_t(step - 1)]; }

    std::array<QLabel*, 6> Labels{};  // L_F1 .. L_F6
    std::array<QLabel*, 6> Images{};  // Image1 .. Image6
    QProgressBar* Anzeige = nullptr;

    // TIsolationProgress
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void SetBarRange(int minimum, int maximum) override;
    int BarMaximum() const override;
    int BarPosition() const override;
    void SetBarPosition(int position) override;
    void Repaint() override;
    void ResetSteps() override;

public slots:
    void reject() override;  // Escape does not close it

protected:
    void ShowStep(int step) override;
    void ToggleActiveMarker() override;
    void ProcessMessages() override;
    std::int64_t TickCount() const override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetMarker(int step, Marker marker);
    std::array<Marker, 6> markers_{};
    bool blinkVisible_ = false;
};

class TFortschrittDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFortschrittDlg(QWidget* parent = nullptr);

    QFrame* Bevel = nullptr;
    QLabel* Label1 = nullptr;        // what is being done
    QProgressBar* ProgressBar = nullptr;
    QLabel* Label2 = nullptr;        // how to cancel

    // Escape was pressed since the window was last shown (the caller polls
    // it after letting the window repaint).
    bool Cancelled() const { return escape_; }
    void ProcessMessages();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool escape_ = false;
};
