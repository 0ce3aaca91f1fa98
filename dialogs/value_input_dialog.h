#pragma once
// The one-value dialog (objectName "WertEingabeDlg"): Edit1, OKBtn,
// CancelBtn. It asks for one number within a range; a comma is taken as
// the decimal point. The main window asks the free rotation angle with it.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

// The number of a typed text, every comma read as a point; nothing when the
// text is no number.
std::optional<double> ParseValueText(const QString& text);
// The refusal of a value outside minimum .. maximum in the current language.
QString ValueRangeMessage(double minimum, double maximum);

class TWertEingabeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TWertEingabeDlg(QWidget* parent = nullptr);
    // Shows the dialog modally with the caption and the initial value; the
    // caller passes minimum < maximum. After OK the number is in Value.
    int Execute(const QString& caption, double initial, double minimum, double maximum);
    // The same as a text prompt: both limits 0, no number check; after OK
    // the text is in Edit1.
    int ExecuteText(const QString& caption, const QString& text);
    // OK: takes the number when it lies within the limits, else says so and
    // stays open; a text prompt takes any text.
    void accept() override;

    double Value = 0.0;
    double Minimum = -1000000.0;
    double Maximum = 1000000.0;
    QLineEdit* Edit1 = nullptr;
    // Shows a refusal; tests put in their own.
    std::function<void(const QString&)> ShowMessage;
    // Runs the dialog; tests answer it here (unset: modal exec).
    std::function<int(TWertEingabeDlg&)> Run;

protected:
    void showEvent(QShowEvent* event) override;
};
