/*
 * Converts grid values between typed text, packed integer codes and millimetres, and provides two
 * dialogs built on those conversions. TRasterDlg edits one grid value: an event filter passes each
 * typed key through FilterGridKey, and accept() refuses values outside 0.001..10 mm.
 * TRasterHotkeysDlg keeps a working copy of the nine GridHotkeys codes. LoadRows fills that copy,
 * each row's Change button reuses the one TRasterDlg to edit a row, and OK writes the copy back.
 * LoadRows must run before the dialog is shown, because Codes is only filled there.
 */
#include "dialogs/grid_dialogs.h"

#include "dialogs/dialog_captions.h"
#include "model/common.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kGridHelpTopic = 7;

// Uses the first character of the system locale's decimal point, or '.' if the locale gives none.
// All the conversions and the key filter use it.
QChar LocaleSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.at(0);
}

const char* UnitName(GridUnit unit)
{
    // Any unit other than Um or Mil is named mm.
    switch (unit) {
    case GridUnit::Um: return "µm";
    case GridUnit::Mil: return "mil";
    default: return "mm";
    }
}

const TDialogCaption kRasterCaptions[] = {
    {"HelpBtn", "&Help", "&Aide"},
    {"OKBtn", "&OK", "&OK"},
    {"CancelBtn", "&Cancel", "&Annuler"},
};

const TDialogCaption kHotkeyCaptions[] = {
    {"HelpBtn", "&Help", "&Aide"},
    {"OKBtn", "&OK", "&OK"},
    {"CancelBtn", "&Cancel", "&Annuler"},
    {"L_Key", "Key", "Touche"},
    {"L_Grid", "Grid", "Grille"},
};

}  // namespace

// Drops a trailing separator and puts a 0 before a leading one, cutting the result to 7
// characters. Examples: ".25" with mm gives "0.25 mm", and "2." with mil gives "2 mil".
QString GridTextOf(QString number, GridUnit unit, QChar separator)
{
    if (number.endsWith(separator))
        number.chop(1);
    if (number.startsWith(separator))
        number = (QStringLiteral("0") + number).left(7);
    return number + QLatin1Char(' ') + QString::fromUtf8(UnitName(unit));
}

// Packs the text into digits: one unit digit (1 mm, 2 µm, 3 mil), six digits of the number with
// the separator removed and zeros padded on the left, then the separator position (0 if there is
// none), shifted by the padding. "0.25 mm" gives "025" with position 2, padded to "000025" with
// position 5, so the code is 10000255. "1 mm" gives 10000010.
TGridCode EncodeGridText(const QString& text, QChar separator)
{
    char unit = '1';
    // µm is tested before mil; text with neither counts as mm.
    if (text.contains(QStringLiteral("µm")))
        unit = '2';
    else if (text.contains(QLatin1String("mil")))
        unit = '3';
    QString number = text.section(QLatin1Char(' '), 0, 0);
    int p = int(number.indexOf(separator)) + 1;
    number.remove(separator);
    if (number.size() < 6) {
        const int pad = 6 - int(number.size());
        number = QString(pad, QLatin1Char('0')) + number;
        if (p > 0)
            p += pad;
    }
    return (QLatin1Char(unit) + number.left(6) + QString::number(p)).toInt();
}

// Swaps the separator for '.' and parses in the C locale. Text that cannot be parsed gives 0,
// which then fails the lower limit. µm is divided by 1000, and mil is scaled by 25.4/1000, e.g. 10
// mil gives 0.254 mm.
double GridValueMm(const QString& number, GridUnit unit, QChar separator)
{
    QString text = number;
    text.replace(separator, QLatin1Char('.'));
    bool ok = false;
    double v = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return 0;
    if (unit == GridUnit::Um)
        v /= 1000;
    else if (unit == GridUnit::Mil)
        v = v * 25.4 / 1000;
    return v;
}

// Returns an empty string for values from 0.001 to 10 mm. The limit texts are indexed by the
// unit's value in the order mm, µm, mil, which is also the unit combo's order. Only French gets
// its own wording; everything else is English.
QString GridLimitMessage(double mm, GridUnit unit)
{
    const bool french = LanguageState == 2;
    static const char* const lower[] = {"0.001 mm", "1 µm", "0.03937 mil"};
    static const char* const upper[] = {"10 mm", "10000 µm", "393.7 mil"};
    const int u = int(unit);
    if (mm < 0.001)
        return QString::fromUtf8(french ? "Le pas de la grille doit être au moins de " : "The grid must be at least ")
            + QString::fromUtf8(lower[u]) + QLatin1Char('.');
    if (mm > 10)
        return QString::fromUtf8(french ? "Le pas de la grille ne doit pas dépasser " : "The grid must not exceed ")
            + QString::fromUtf8(upper[u]) + QLatin1Char('.');
    return {};
}

// Turns both ',' and '.' into the locale separator. A second separator is refused unless a
// selection is being replaced. Other non-digits are refused. The length left after the selection
// is removed is capped: with a separator in the text nothing is added at 7 characters; without one
// a digit is refused at 6, but a separator is still accepted. For example, "123456" refuses '7'
// but takes '.'.
std::optional<QChar> FilterGridKey(const QString& text, int selectedLength, QChar typed, QChar separator)
{
    if (typed == QLatin1Char(',') || typed == QLatin1Char('.'))
        typed = separator;
    const bool hasSeparator = text.contains(separator);
    if (typed == separator && selectedLength == 0 && hasSeparator)
        return std::nullopt;
    if (typed == QChar('\b'))
        return typed;
    if (!typed.isDigit() && typed != separator)
        return std::nullopt;
    const int rest = int(text.size()) - selectedLength;
    if (hasSeparator ? rest >= 7 : (typed.isDigit() && rest >= 6))
        return std::nullopt;
    return typed;
}

TRasterDlg::TRasterDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RasterDlg"));
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Nouvelle grille" : "New grid"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    E_Raster = NamedControl(new QLineEdit(QStringLiteral("1")), "E_Raster");
    // The filter sends every typed key in the edit through FilterGridKey.
    E_Raster->installEventFilter(this);
    CB_Einheit = NamedControl(new QComboBox, "CB_Einheit");
    CB_Einheit->addItems({QStringLiteral("mm"), QString::fromUtf8("µm"), QStringLiteral("mil")});
    row->addWidget(E_Raster);
    row->addWidget(CB_Einheit);
    top->addLayout(row);
    AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kGridHelpTopic);
    ApplyDialogCaptions(this, kRasterCaptions);
    // ShowMessage can be replaced; by default it shows a warning box over this dialog.
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, QStringLiteral("Brenvale"), text); };
    // After a unit is chosen, focus returns to the edit with its text selected, so the next number
    // typed replaces it.
    connect(CB_Einheit, &QComboBox::activated, this, [this] {
        E_Raster->setFocus();
        E_Raster->selectAll();
    });
}

bool TRasterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == E_Raster && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys that do not produce one printable character, including Backspace, go to the edit as
        // usual.
        if (typed.size() != 1 || key->key() == Qt::Key_Backspace || !typed.at(0).isPrint())
            return false;  // editing keys pass
        // Printable keys are always consumed. Only the filter's answer is inserted, and insert()
        // replaces the selection, which is why the selection length is passed in.
        const std::optional<QChar> ch =
            FilterGridKey(E_Raster->text(), int(E_Raster->selectedText().size()), typed.at(0), LocaleSeparator());
        if (ch)
            E_Raster->insert(QString(*ch));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TRasterDlg::SetFromText(const QString& text)
{
    QString t = text;
    // Anything from '(' onward is dropped before the unit is looked for.
    const int bracket = int(t.indexOf(QLatin1Char('(')));
    if (bracket >= 0)
        t = t.left(bracket);
    // The tests run in order, so a later match overrides an earlier one. Text with no unit keeps
    // the current unit. The number is the text before the first space.
    if (t.contains(QLatin1String("mm")))
        CB_Einheit->setCurrentIndex(0);
    if (t.contains(QString::fromUtf8("µm")))
        CB_Einheit->setCurrentIndex(1);
    if (t.contains(QLatin1String("mil")))
        CB_Einheit->setCurrentIndex(2);
    E_Raster->setText(t.section(QLatin1Char(' '), 0, 0));
}

QString TRasterDlg::GridText() const
{
    return GridTextOf(E_Raster->text(), GridUnit(CB_Einheit->currentIndex()), LocaleSeparator());
}

TGridCode TRasterDlg::EncodeGridCode() const { return EncodeGridText(GridText(), LocaleSeparator()); }

double TRasterDlg::GridValueMm() const
{
    return ::GridValueMm(E_Raster->text(), GridUnit(CB_Einheit->currentIndex()), LocaleSeparator());
}

// An out-of-range value shows the message and keeps the dialog open.
void TRasterDlg::accept()
{
    const QString message = GridLimitMessage(GridValueMm(), GridUnit(CB_Einheit->currentIndex()));
    if (!message.isEmpty()) {
        ShowMessage(message);
        return;
    }
    QDialog::accept();
}

// Grid is the single TRasterDlg that every row's Change button reuses.
TRasterHotkeysDlg::TRasterHotkeysDlg(TRasterDlg* grid, QWidget* parent) : QDialog(parent), Grid(grid)
{
    setObjectName(QStringLiteral("RasterHotkeysDlg"));
    setWindowTitle(QString::fromUtf8(LanguageState == 2 ? "Valeurs de grille pour touches 1..9"
                                                         : "Grid values for Keys 1..9"));
    KeepTitleWhole(this);
    auto* top = new QVBoxLayout(this);
    auto* rows = new QGridLayout;
    rows->addWidget(NamedControl(new QLabel, "L_Key"), 0, 0);
    rows->addWidget(NamedControl(new QLabel, "L_Grid"), 0, 1);
    const QString change = QString::fromUtf8(LanguageState == 2 ? "Changer..." : "Change...");
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i + 1);
        auto* key = new QLabel(QString::number(i + 1));
        key->setFrameShape(QFrame::Panel);
        key->setAlignment(Qt::AlignCenter);
        Labels[std::size_t(i)] = NamedControl(new QLabel, ("L_" + n).c_str());
        Labels[std::size_t(i)]->setMinimumWidth(160);
        auto* button = NamedControl(new QPushButton(change), ("SB_" + n).c_str());
        connect(button, &QPushButton::clicked, this, [this, i] { SB_9Click(i); });
        rows->addWidget(key, i + 1, 0);
        rows->addWidget(Labels[std::size_t(i)], i + 1, 1);
        rows->addWidget(button, i + 1, 2);
    }
    top->addLayout(rows);
    AddDialogButtons(this, top, "HelpBtn", "OKBtn", "CancelBtn", kGridHelpTopic);
    ApplyDialogCaptions(this, kHotkeyCaptions);
}

// Fills the working copy Codes and the row captions from GridHotkeys, so Cancel leaves GridHotkeys
// untouched.
void TRasterHotkeysDlg::LoadRows()
{
    for (std::size_t i = 0; i < 9; ++i) {
        Codes[i] = GridHotkeys[i];
        Labels[i]->setText(QString::fromStdString(GridCodeCaption(Codes[i], ShowMil)));
    }
}

// Opens the grid dialog filled from the row's caption. On Cancel the row is left as it was; on OK
// the row's code is encoded again and its caption redrawn.
void TRasterHotkeysDlg::SB_9Click(int row)
{
    const auto i = std::size_t(row);
    Grid->SetFromText(Labels[i]->text());
    if (Grid->exec() != QDialog::Accepted)
        return;
    Codes[i] = Grid->EncodeGridCode();
    Labels[i]->setText(QString::fromStdString(GridCodeCaption(Codes[i], ShowMil)));
}

// The codes are written back only on OK, before the dialog closes.
void TRasterHotkeysDlg::accept()
{
    OKBtnClick();
    QDialog::accept();
}

void TRasterHotkeysDlg::OKBtnClick()
{
    for (std::size_t i = 0; i < 9; ++i)
        GridHotkeys[i] = Codes[i];
}
