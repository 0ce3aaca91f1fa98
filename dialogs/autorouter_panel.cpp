/*
 * The autorouter's settings panel: track width, minimum distance and whether the grid follows the
 * current grid, plus a status line with progress. All controls sit on Panel1, which DockPanel
 * moves into another widget's row layout and UndockPanel brings back. FormCreate loads values from
 * the "AutoRouter" section of SettingsIni and SaveSettings writes them back. Each spin edit or
 * checkbox click recomputes the router grid and shows it in L_Raster. SetStatusText and
 * SetProgress write into the progress bar.
 */
#include "dialogs/autorouter_panel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "model/common.h"
#include "model/designhooks.h"
#include "platform/inifile.h"
#include "design/autorouter.h"
#include "ui/icons.h"
#include "ui/layout_spin_edit.h"

namespace {

// The defaults are 0.4 mm width and 0.2 mm distance in length units; the spin range is 0.05 to
// 9.99 mm.
constexpr const char* kSection = "AutoRouter";
constexpr std::int32_t kDefaultWidth = 4000;
constexpr std::int32_t kDefaultDistance = 2000;
constexpr float kMinMm = 0.05f;
constexpr float kMaxMm = 9.99f;
// What the status field needs around its text (the style's frame and inner
// margins).
constexpr int kStatusMargin = 12;

// Returns the widget, so that creation and naming fit in one expression.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// French when LanguageState is 2, otherwise English.
QString caption(const char* en, const char* fr) { return QString::fromUtf8(LanguageState == 2 ? fr : en); }

// A stored length in length units as a spin value; values outside the
// spin's range give the default.
float StoredLength(int units, std::int32_t fallback)
{
    const double mm = units / 10000.0;
    // 4000 gives 0.4. 100000 (10 mm) and 0 lie outside the range, so they give the default.
    return mm >= kMinMm && mm <= kMaxMm ? float(mm) : float(fallback / 10000.0);
}

}  // namespace

// A tool window that starts hidden. All controls go on Panel1 in one row, so the whole row can be
// moved when docking.
TAutoRouter::TAutoRouter(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("AutoRouter"));
    setVisible(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(45);
    outer->addWidget(Panel1);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(6);

    Image1 = named(new QLabel(Panel1), "Image1");
    Image1->setPixmap(ProgramIcon("autoroute").pixmap(24, 24));
    row->addWidget(Image1);

    auto* sizes = new QGridLayout;
    sizes->setVerticalSpacing(1);
    Label1 = named(new QLabel(Panel1), "Label1");
    Label2 = named(new QLabel(Panel1), "Label2");
    SE_AutoWidth = named(new REzuDuroVave(Panel1), "SE_AutoWidth");
    SE_AutoAbstand = named(new REzuDuroVave(Panel1), "SE_AutoAbstand");
    // Both spins take the same millimetre range that StoredLength checks against.
    for (REzuDuroVave* spin : {SE_AutoWidth, SE_AutoAbstand}) {
        spin->SetRange(kMinMm, kMaxMm, 0.01f, 2);
        spin->SetMitEinheit(true);
    }
    sizes->addWidget(Label1, 0, 0);
    sizes->addWidget(SE_AutoWidth, 0, 1);
    sizes->addWidget(Label2, 1, 0);
    sizes->addWidget(SE_AutoAbstand, 1, 1);
    row->addLayout(sizes);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    CB_Raster = named(new QCheckBox(Panel1), "CB_Raster");
    Label3 = named(new QLabel(Panel1), "Label3");
    L_Raster = named(new QLabel(Panel1), "L_Raster");
    grid->addWidget(CB_Raster, 0, 0, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(L_Raster, 1, 1);
    row->addLayout(grid);

    auto* status = new QVBoxLayout;
    status->setSpacing(1);
    Label4 = named(new QLabel(Panel1), "Label4");
    Progress1 = named(new QProgressBar(Panel1), "Progress1");
    Progress1->setRange(0, 100);
    Progress1->setValue(0);
    Progress1->setTextVisible(true);
    status->addWidget(Label4);
    status->addWidget(Progress1);
    row->addLayout(status);

    auto* corner = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    SB_Help = named(new QToolButton(Panel1), "SB_Help");
    SB_Help->setText(QStringLiteral("?"));
    SB_Close = named(new QToolButton(Panel1), "SB_Close");
    SB_Close->setText(QStringLiteral("x"));
    buttons->addWidget(SB_Help);
    buttons->addWidget(SB_Close);
    corner->addLayout(buttons);
    corner->addStretch(1);
    row->addLayout(corner);

    connect(CB_Raster, &QCheckBox::clicked, this, &TAutoRouter::CB_RasterClick);
    connect(SE_AutoWidth, &REzuDuroVave::OnEditChange, this, &TAutoRouter::SE_AutoWidthEditChange);
    // Both spins share one handler because either value changes the router grid.
    connect(SE_AutoAbstand, &REzuDuroVave::OnEditChange, this, &TAutoRouter::SE_AutoWidthEditChange);
    connect(SB_Close, &QToolButton::clicked, this, &TAutoRouter::SB_CloseClick);
    connect(SB_Help, &QToolButton::clicked, this, &TAutoRouter::SB_HelpClick);
    // The shortcut belongs to Panel1 with a widget-and-children context, so F1 works wherever the
    // panel sits, docked or not.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), Panel1);
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, &TAutoRouter::SB_HelpClick);

    FormCreate();
}

TAutoRouter::~TAutoRouter() = default;

// Captions come first, because SetLanguageCaptions sets the initial status text. Without
// SettingsIni the defaults are used, with grid orientation on.
void TAutoRouter::FormCreate()
{
    SetLanguageCaptions();
    bool orientate = true;
    int width = kDefaultWidth, distance = kDefaultDistance;
    if (SettingsIni) {
        orientate = SettingsIni->ReadBool(kSection, "Raster", true);
        width = SettingsIni->ReadInteger(kSection, "Width", kDefaultWidth);
        distance = SettingsIni->ReadInteger(kSection, "Abstand", kDefaultDistance);
    }
    CB_Raster->setChecked(orientate);
    SE_AutoWidth->SetValue(StoredLength(width, kDefaultWidth));
    SE_AutoAbstand->SetValue(StoredLength(distance, kDefaultDistance));
    ApplyUnits();
}

void TAutoRouter::SetLanguageCaptions()
{
    setWindowTitle(QStringLiteral("Autorouter"));
    Label1->setText(caption("Track width:", "Epaisseur de piste:"));
    Label2->setText(caption("Minimum distance:", "Distance minimum:"));
    CB_Raster->setText(caption("Orientate on current grid", "Orientation sur la grille courante"));
    Label3->setText(caption("Grid for Autoroute:", "Grille par autorouteur:"));
    Label4->setText(caption("Status:", "Statut:"));
    SetStatusText(AutorouteReadyText());
    // Every status of this language shows whole.
    int widest = 0;
    for (const std::string& text : AutorouteStatusTexts()) {
        // Each status text is measured with the same leading space that SetStatusText adds.
        const QString shown = QStringLiteral(" ") + QString::fromStdString(text);
        widest = std::max(widest, Progress1->fontMetrics().horizontalAdvance(shown));
    }
    // The progress bar is never narrower than 140 pixels.
    Progress1->setMinimumWidth(std::max(140, widest + kStatusMargin));
}

// Lengths are saved in length units, which FormCreate reads back through StoredLength.
void TAutoRouter::SaveSettings()
{
    if (!SettingsIni)
        return;
    SettingsIni->WriteBool(kSection, "Raster", CB_Raster->isChecked());
    SettingsIni->WriteInteger(kSection, "Width", TrackWidth());
    SettingsIni->WriteInteger(kSection, "Abstand", MinDistance());
}

// Applies the current ShowMil to both spins and recomputes the grid label.
void TAutoRouter::FormShow()
{
    ApplyUnits();
    ShowRouterGrid();
}

void TAutoRouter::ApplyUnits()
{
    SE_AutoWidth->SetMIL(ShowMil != 0);
    SE_AutoAbstand->SetMIL(ShowMil != 0);
}

// Docked while Panel1's parent is another widget than this window.
bool TAutoRouter::Docked() const { return Panel1->parentWidget() != this; }

// A null host, or a panel that is already docked, is left alone. When the host's layout is not a
// box layout, the panel is reparented and shown but no layout places it.
void TAutoRouter::DockPanel(QWidget* host)
{
    if (!host || Docked())
        return;
    auto* row = qobject_cast<QBoxLayout*>(host->layout());
    Panel1->setParent(host);
    if (row) {
        // In front of the row's closing stretch, when it has one.
        int at = row->count();
        if (at > 0 && row->itemAt(at - 1)->spacerItem())
            --at;
        row->insertWidget(at, Panel1);
    }
    Panel1->show();
}

// Hidden while it is reparented, then appended to this window's own layout and shown again.
void TAutoRouter::UndockPanel()
{
    if (!Docked())
        return;
    Panel1->hide();
    Panel1->setParent(this);
    layout()->addWidget(Panel1);
    Panel1->show();
}

// Spin millimetres to length units: 0.40 gives 4000.
std::int32_t TAutoRouter::TrackWidth() { return RoundHalfEven(double(SE_AutoWidth->GetValue()) * 10000); }

std::int32_t TAutoRouter::MinDistance() { return RoundHalfEven(double(SE_AutoAbstand->GetValue()) * 10000); }

bool TAutoRouter::Orientate() const { return CB_Raster->isChecked(); }

// The leading :: calls the free function of that name, not this member.
double TAutoRouter::RouterGrid() { return ::RouterGrid(TrackWidth(), MinDistance(), Orientate(), Grid); }

void TAutoRouter::ShowRouterGrid() { L_Raster->setText(QString::fromStdString(RouterGridLabel(RouterGrid(), ShowMil != 0))); }

void TAutoRouter::CB_RasterClick() { ShowRouterGrid(); }

void TAutoRouter::SE_AutoWidthEditChange() { ShowRouterGrid(); }

void TAutoRouter::SB_CloseClick()
{
    if (OnClose)
        OnClose();
}

// Closing the window reports through the same OnClose callback as the x button.
void TAutoRouter::closeEvent(QCloseEvent* event)
{
    SB_CloseClick();
    QWidget::closeEvent(event);
}

void TAutoRouter::SB_HelpClick() { CallHook(Shell.ShowHelpTopic, kAutorouterHelpTopic); }

void TAutoRouter::SetStatusText(const std::string& text)
{
    // The leading space matches the width measured in SetLanguageCaptions.
    Progress1->setFormat(QStringLiteral(" ") + QString::fromStdString(text));
    Progress1->repaint();
}

void TAutoRouter::SetProgress(int percent)
{
    // Values outside 0..100 are clamped to the bar's range.
    Progress1->setValue(std::clamp(percent, 0, 100));
    Progress1->repaint();
}
