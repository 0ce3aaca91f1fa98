#pragma once
// The six-step progress window of the isolation outlines, which run on the
// GUI thread. It cannot be closed or cancelled; while it is shown the rest
// of the program takes no input.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

#include "model/progress.h"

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
