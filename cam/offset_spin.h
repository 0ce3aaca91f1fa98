/*
 * Spin box that always takes and reports millimetres while it may show mil; switching the unit
 * reapplies range, step and decimals and converts the shown value.
 */
#pragma once
// Length input in millimetres, shown in mm or mil.

#include <QDoubleSpinBox>

#include <cmath>

class TOffsetSpin : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TOffsetSpin(QWidget* parent = nullptr) : QDoubleSpinBox(parent) {}

    // Limits, step and decimals in millimetres.
    void SetRange(float min, float max, float step, int decimals)
    {
        mmMin_ = min;
        mmMax_ = max;
        mmStep_ = step;
        mmDecimals_ = decimals;
        apply(GetValue());
    }
    float GetValue() const { return float(mil_ ? value() / 39.37 : value()); }
    void SetValue(float mm) { setValue(mil_ ? mm / 0.0254 : mm); }
    bool MIL() const { return mil_; }
    void SetMIL(bool mil)
    {
        if (mil == mil_)
            return;
        // Read before mil_ changes, since GetValue interprets value() by the current unit.
        const float mm = GetValue();
        mil_ = mil;
        apply(mm);
    }

private:
    void apply(float mm)
    {
        if (mil_) {
            setDecimals(1);
            // Mil limits are rounded to tenths, e.g. 99.9 mm times 39.37 is 3933.063, shown as
            // 3933.1.
            setRange(std::round(mmMin_ * 39.37 * 10) / 10, std::round(mmMax_ * 39.37 * 10) / 10);
            setSingleStep(0.1);
        } else {
            setDecimals(mmDecimals_);
            setRange(mmMin_, mmMax_);
            setSingleStep(mmStep_);
        }
        // Set after the range so the value is clamped to the new limits.
        SetValue(mm);
    }

    bool mil_ = false;
    float mmMin_ = 0, mmMax_ = 99.9f, mmStep_ = 0.1f;
    int mmDecimals_ = 1;
};
