/*
 * Builds the text of the drill list and the dialog that shows it. DrillListLines turns each drill
 * group into one right-aligned "count x diameter" line, then appends a dash rule and the total.
 * The dialog keeps no list of its own: the opener fills Memo1, and both check boxes ask the opener
 * to rebuild the text through Refresh. Button1 copies the memo text to the clipboard, and the
 * captions are French when LanguageState is 2 and English otherwise.
 */
#include "dialogs/drill_info_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "model/common.h"
#include "platform/messagebox.h"

namespace {

// Pads with spaces on the left, so "12" at width 4 becomes "  12". A string that is already at
// least width long comes back unchanged instead of being cut.
std::string RightAligned(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

std::vector<std::string> DrillListLines(const TDrillList& drills, bool mil, char decimalSeparator)
{
    std::vector<std::string> lines;
    std::size_t total = 0;
    for (const TDrillGroup& g : drills) {
        std::string diameter;
        if (mil) {
            // Diameters are in 1/10000 mm, so one mil is 254 units. For example, 8000 gives
            // 8000/254 = 31.496, which RoundHalfEven turns into "31 mil".
            diameter = std::to_string(RoundHalfEven(g.Diameter / 254.0)) + " mil";
        } else {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", g.Diameter / 10000.0);
            diameter = buf;
            // snprintf can write a comma under a comma-decimal locale. Turning every comma into
            // '.' first means the next replace always starts from '.', so 0.80 with separator ','
            // ends as "0,80".
            std::replace(diameter.begin(), diameter.end(), ',', '.');
            std::replace(diameter.begin(), diameter.end(), '.', decimalSeparator);
            diameter += " mm";
        }
        lines.push_back(RightAligned(std::to_string(g.Pads.size()), 4) + " x " + RightAligned(diameter, 8));
        total += g.Pads.size();
    }
    lines.emplace_back(16, '-');
    // The total sums the pads of every group. The word is French only for LanguageState 2; every
    // other value gets the English word.
    lines.push_back(RightAligned(std::to_string(total), 4) + (LanguageState == 2 ? " percages" : " drilings"));
    return lines;
}

TBohrInfoDlg::TBohrInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BohrInfoDlg"));
    auto* top = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed-pitch font keeps the space-padded columns lined up under each other.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    Memo1->setFont(font);
    Memo1->setMinimumSize(220, 240);
    top->addWidget(Memo1);

    CB_Bohrungen = new QCheckBox(this);
    CB_Bohrungen->setObjectName(QStringLiteral("CB_Bohrungen"));
    CB_Vias = new QCheckBox(this);
    CB_Vias->setObjectName(QStringLiteral("CB_Vias"));
    // Both boxes start checked and share one handler, which does not tell them apart.
    for (QCheckBox* b : {CB_Bohrungen, CB_Vias}) {
        b->setChecked(true);
        top->addWidget(b);
        connect(b, &QCheckBox::clicked, this, &TBohrInfoDlg::CB_BohrungenClick);
    }

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // With auto-default off, Enter goes to OKBtn, the default button, and not to the clipboard
    // button.
    Button1->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    top->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TBohrInfoDlg::Button1Click);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Captions are set last because SetLanguageCaptions uses Button1 and both check boxes, which
    // must already exist.
    SetLanguageCaptions();
}

void TBohrInfoDlg::SetLanguageCaptions()
{
    const bool french = LanguageState == 2;
    setWindowTitle(QString::fromUtf8(french ? "Perçages" : "Drillings"));
    Button1->setText(QString::fromUtf8(french ? "&Presse-papiers..." : "Clip&board..."));
    CB_Bohrungen->setText(QString::fromUtf8(french ? "Simple perçages" : "Simple drillings"));
    CB_Vias->setText(QString::fromUtf8(french ? "Pastilles de liaison" : "Through-Hole pads"));
}

void TBohrInfoDlg::CB_BohrungenClick()
{
    // With no Refresh set, a click changes only the box and leaves the memo text as it was.
    if (Refresh)
        Refresh(*this);
}

void TBohrInfoDlg::Button1Click()
{
    QGuiApplication::clipboard()->setText(Memo1->toPlainText());
    // There are three messages here: French for 2, English for 1, German for any other value.
    const char* text = LanguageState == 2   ? "Les texte sont maintenant dans le presse-papiers"
                       : LanguageState == 1 ? "The text is now in the clipboard"
                                            : "Der Text wurde in die Zwischenablage kopiert";
    ShowMessageBox(text, "Brenvale", MsgIcon::Information, MsgButtons::Ok, 0, true, this);
}
