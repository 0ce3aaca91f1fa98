/*
 * Shows the progress of the six isolation-outline steps in an application-modal dialog, with a
 * marker and a caption per step plus a progress bar, all driven through the TIsolationProgress
 * overrides. ShowStep makes the current caption bold, marks the step before it as done and the
 * current one as active. ToggleActiveMarker later blinks whichever marker sits beside the bold
 * caption. Because the work runs on the GUI thread, BlinkActiveStep and Repaint paint at once and
 * process pending events. Escape and closing the window are both refused.
 */
#include "dialogs/isolation_progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include "dialogs/dialog_captions.h"
#include "model/common.h"

namespace {

constexpr const char* kStepTexts[6] = {
    "Create segments", "Calculate vectors", "Create vector list",
    "Create outlines", "Optimize outlines", "Sort outlines",
};

std::int64_t MonotonicMs()
{
    // The timer starts on the first call, so times count from the first use, not from program
    // start.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void CentreOn(QWidget* window)
{
    // Centres the window on its owner's top-level frame; without a parent its position is left as
    // it is.
    if (QWidget* owner = window->parentWidget()) {
        const QRect r = owner->window()->frameGeometry();
        window->move(r.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

}  // namespace

// ---------------------------------------------------------------------------

TF_VAnzeige::TF_VAnzeige(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_VAnzeige"));
    // Only a title hint is given with CustomizeWindowHint, so the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        Images[std::size_t(i)] = NamedControl(new QLabel(this), ("Image" + std::to_string(i + 1)).c_str());
        Images[std::size_t(i)]->setFixedSize(7, 7);
        Labels[std::size_t(i)] = NamedControl(new QLabel(this), ("L_F" + std::to_string(i + 1)).c_str());
        grid->addWidget(Images[std::size_t(i)], i, 0, Qt::AlignVCenter);
        grid->addWidget(Labels[std::size_t(i)], i, 1);
    }
    Anzeige = NamedControl(new QProgressBar(this), "Anzeige");
    Anzeige->setTextVisible(false);
    Anzeige->setMinimumWidth(220);
    grid->addWidget(Anzeige, 6, 0, 1, 2);
    FormCreate();
}

void TF_VAnzeige::FormCreate()
{
    SetLanguageCaptions();
    ResetSteps();
}

void TF_VAnzeige::SetLanguageCaptions()
{
    setWindowTitle(QStringLiteral("Isolation outlines"));
    for (int i = 0; i < 6; ++i)
        Labels[std::size_t(i)]->setText(QLatin1String(kStepTexts[i]));
}

QPixmap TF_VAnzeige::MarkerPicture(Marker marker)
{
    QPixmap pm(7, 7);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (marker) {
    case MarkerDone:
        p.fillRect(0, 0, 7, 7, QColor(0, 110, 0));
        break;
    case MarkerEmpty:
        p.setPen(QColor(128, 128, 128));
        p.drawRect(0, 0, 6, 6);
        break;
    case MarkerActive:
        p.fillRect(0, 0, 7, 7, QColor(220, 0, 0));
        p.fillRect(2, 2, 3, 3, QColor(255, 230, 0));
        break;
    }
    return pm;
}

void TF_VAnzeige::SetMarker(int step, Marker marker)
{
    // Step runs from 1 to 6 and is not checked here; step 1 is index 0.
    markers_[std::size_t(step - 1)] = marker;
    Images[std::size_t(step - 1)]->setPixmap(MarkerPicture(marker));
}

void TF_VAnzeige::ResetSteps()
{
    for (int step = 1; step <= 6; ++step) {
        SetMarker(step, MarkerEmpty);
        Images[std::size_t(step - 1)]->setVisible(true);
    }
}

void TF_VAnzeige::ShowStep(int step)
{
    if (step < 1 || step > 6)
        return;
    // Every caption goes back to normal first, so after this call only the given step's caption is
    // bold, which is what ToggleActiveMarker looks for.
    for (QLabel* l : Labels) {
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: black"));
    }
    QFont bold = Labels[std::size_t(step - 1)]->font();
    bold.setBold(true);
    Labels[std::size_t(step - 1)]->setFont(bold);
    // For step 3, marker 2 turns done and marker 3 turns active; marker 1 keeps whatever an
    // earlier call set.
    if (step > 1) {
        SetMarker(step - 1, MarkerDone);
        Images[std::size_t(step - 2)]->setVisible(true);
    }
    SetMarker(step, MarkerActive);
    Images[std::size_t(step - 1)]->setVisible(true);
}

void TF_VAnzeige::ToggleActiveMarker()
{
    for (int i = 0; i < 6; ++i)
        if (Labels[std::size_t(i)]->font().bold()) {
            // The marker takes the flag's value before the flag flips: blinkVisible_ starts false,
            // so the first call hides the marker and the next shows it. repaint paints at once
            // instead of waiting for an event loop that is busy with the computation.
            Images[std::size_t(i)]->setVisible(blinkVisible_);
            Images[std::size_t(i)]->repaint();
            break;
        }
    blinkVisible_ = !blinkVisible_;
}

void TF_VAnzeige::BlinkActiveStep()
{
    ToggleActiveMarker();
    ProcessMessages();
}

void TF_VAnzeige::ProcessMessages() { QCoreApplication::processEvents(); }

std::int64_t TF_VAnzeige::TickCount() const { return Clock ? Clock() : MonotonicMs(); }

std::string TF_VAnzeige::Caption() const { return windowTitle().toStdString(); }
void TF_VAnzeige::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
// The maximum never drops below the minimum: SetBarRange(0, -5) gives the range 0..0.
void TF_VAnzeige::SetBarRange(int minimum, int maximum) { Anzeige->setRange(minimum, std::max(minimum, maximum)); }
int TF_VAnzeige::BarMaximum() const { return Anzeige->maximum(); }
int TF_VAnzeige::BarPosition() const { return Anzeige->value(); }
void TF_VAnzeige::SetBarPosition(int position) { Anzeige->setValue(position); }

void TF_VAnzeige::Repaint()
{
    if (isVisible())
        repaint();
}

void TF_VAnzeige::reject() {}

void TF_VAnzeige::showEvent(QShowEvent* event)
{
    CentreOn(this);
    QDialog::showEvent(event);
}

void TF_VAnzeige::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery())
        event->ignore();
}
