/*
 * Steps repaint the progress window at once; progress moves the bar only in jumps and blinks the
 * active marker at most every 500 ms.
 */
#include "model/progress.h"

TIsolationProgress* IsolationProgressWindow = nullptr;

void TIsolationProgress::SetStep(int step)
{
    ShowStep(step);
    Repaint();
    lastTick_ = TickCount();
}

void TIsolationProgress::SetProgress(int value)
{
    // With a maximum of 1000, the bar moves only past position plus 10; below a maximum of 100 any
    // gain moves it.
    if (value > BarPosition() + BarMaximum() / 100)
        SetBarPosition(value);
    const std::int64_t now = TickCount();
    if (now - lastTick_ > 500) {
        ToggleActiveMarker();
        lastTick_ = now;
        ProcessMessages();
    }
}
