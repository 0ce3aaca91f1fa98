#pragma once
// The progress window of the isolation-outline computation as the model sees
// it. The window itself belongs to the shell, which derives from this class
// and supplies the drawing primitives; the stepping and the throttling of the
// bar live here so that every window behaves alike. It cannot be cancelled.

#include <cstdint>
#include <string>

class TIsolationProgress {
public:
    // Steps of the computation, in order.
    enum Step {
        StepCreateSegments = 1,
        StepCalculateVectors = 2,
        StepCreateVectorList = 3,
        StepCreateOutlines = 4,
        StepOptimizeOutlines = 5,
        StepSortOutlines = 6,
    };
    static constexpr int StepCount = 6;

    virtual ~TIsolationProgress() = default;

    // ---- what the window offers ----
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The bar; its range and position are set directly.
    virtual void SetBarRange(int minimum, int maximum) = 0;
    virtual int BarMaximum() const = 0;
    virtual int BarPosition() const = 0;
    virtual void SetBarPosition(int position) = 0;
    virtual void Repaint() = 0;
    // Clears the markers of all steps.
    virtual void ResetSteps() = 0;

    // Marks a step (1..6) as active and the one before it as done.
    void SetStep(int step);
    // Moves the bar to value once it is more than a hundredth of the range
    // ahead of the shown position; every 500 ms it blinks the active step's
    // marker and lets the window repaint.
    void SetProgress(int value);

protected:
    // Shows all step labels regular, the given step bold with its marker
    // active, the previous step's marker done.
    virtual void ShowStep(int step) = 0;
    virtual void ToggleActiveMarker() = 0;
    // Handles pending window messages so that the window repaints.
    virtual void ProcessMessages() = 0;
    // A millisecond clock.
    virtual std::int64_t TickCount() const = 0;

private:
    std::int64_t lastTick_ = 0;
};

// The window shown while isolation outlines are computed; null when none is
// shown (the computation then reports nothing). Set by the milling export.
extern TIsolationProgress* IsolationProgressWindow;
