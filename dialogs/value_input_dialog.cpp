/*
 * A small modal dialog that reads either a number within a range or free text. Execute stores the
 * range and fills the field with the initial value; ExecuteText sets both bounds to 0, which
 * accept reads as "no check". Either one runs the Run hook when it is set, otherwise exec. accept
 * parses the field and keeps the dialog open with a ShowMessage notice when the value is invalid
 * or out of range. Only a valid value is stored in Value.
 */
#include "dialogs/value_input_dialog.h"

#include "dialogs/dialog_captions.h"
#include "platform/messagebox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const TDialogCaption kCaptions[] = {
    {"OKBtn", "&OK", "&OK"},
    {"CancelBtn", "&Cancel", "&Annuler"},
};

// The shortest form that reads back to the same number, in the current locale: 0.1 gives "0,1"
// under a German locale.
QString shortest(double v) { return QLocale().toString(v, 'g', QLocale::FloatingPointShortest); }

}  // namespace

// Both comma and point count as the decimal mark, then the C locale parses. " 2,5 " gives 2.5; NaN
// and infinity are rejected.
std::optional<double> ParseValueText(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Bounds 1 and 10 give the range "1 ... 10".
QString ValueRangeMessage(double minimum, double maximum)
{
    const QString range = shortest(minimum) + QStringLiteral(" ... ") + shortest(maximum);
    const TLanguageText text{nullptr, "Der Wert muss zwischen %1 liegen.", "The value must be %1 .",
                             "La valeur doit être comprise entre %1 ."};
    return LanguageTextOf(text).arg(range);
}

TWertEingabeDlg::TWertEingabeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WertEingabeDlg"));
    auto* top = new QVBoxLayout(this);
    Edit1 = NamedControl(new QLineEdit(this), "Edit1");
    top->addWidget(Edit1);
    auto* row = new QHBoxLayout;
    auto* ok = NamedControl(new QPushButton(this), "OKBtn");
    auto* cancel = NamedControl(new QPushButton(this), "CancelBtn");
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    top->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyDialogCaptions(this, kCaptions);
    ShowMessage = [this](const QString& text) {
        MessageBoxRequest r;
        r.caption = "Brenvale";
        r.text = text.toStdString();
        r.icon = MsgIcon::Information;
        r.topmost = true;
        r.owner = this;
        ShowMessageBox(r);
    };
}

// Value is not set here; only a valid accept writes it.
int TWertEingabeDlg::Execute(const QString& caption, double initial, double minimum, double maximum)
{
    Minimum = minimum;
    Maximum = maximum;
    setWindowTitle(caption);
    Edit1->setText(shortest(initial));
    return Run ? Run(*this) : exec();
}

int TWertEingabeDlg::ExecuteText(const QString& caption, const QString& text)
{
    Minimum = 0;
    Maximum = 0;
    setWindowTitle(caption);
    Edit1->setText(text);
    return Run ? Run(*this) : exec();
}

// Because a 0..0 range means text mode, a number range of exactly [0, 0] is never checked. The
// comma-to-point text is written back to the field before parsing.
void TWertEingabeDlg::accept()
{
    if (Minimum == 0 && Maximum == 0) {
        QDialog::accept();
        return;
    }
    QString t = Edit1->text();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    Edit1->setText(t);
    const std::optional<double> v = ParseValueText(t);
    if (!v || *v < Minimum || *v > Maximum) {
        ShowMessage(ValueRangeMessage(Minimum, Maximum));
        return;
    }
    Value = *v;
    QDialog::accept();
}

// Focuses the field and selects its text, so typing replaces the preset value.
void TWertEingabeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
    Edit1->selectAll();
}
