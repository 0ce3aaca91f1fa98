/*
 * Builds a fixed-size dialog that explains the board layers. It has four rows, one per way of
 * fitting a component (through-hole or SMD, top or bottom). Each row holds a painted side section,
 * the layer captions in stacking order and a top view of pads, body outline and a small name
 * sample, and a colour legend of six layers follows the rows. BuildRows and BuildLegend create the
 * widgets with object names, and FormCreate then finds them by those names to apply the current
 * colour scheme. An event filter on the application paints the name samples and turns the title
 * bar's help button into the dialog's help page.
 */
#include "dialogs/layer_info_dialog.h"
#include "platform/canvas.h"
#include "dialogs/color_schemes.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWhatsThis>

#include <array>

#include "dialogs/dialog_captions.h"
#include "model/common.h"
#include "model/designhooks.h"

namespace {

constexpr int kHelpTopic = 8;
constexpr int kRowHeight = 84;
constexpr int kRowTop = 8;
// The colour legend: one line per layer, each as high as its bold caption.
constexpr int kLegendRow = 16;
// The legend is 6 × 16 + 8 = 104 pixels high, which makes the dialog 8 + 4 × 84 + 4 + 104 + 6 + 24
// + 8 = 490 high. The legend spans 348 to 452, a 6-pixel gap follows, and the 24-pixel OK button
// sits at 458.
constexpr int kLegendHeight = 6 * kLegendRow + 8;
// The OK button sits below the legend.
constexpr int kDialogHeight = kRowTop + 4 * kRowHeight + 4 + kLegendHeight + 6 + 24 + 8;

// The name sample, row by row: '#' is dark.
constexpr std::array<const char*, 15> kNameRows = {
    ".....................",
    ".....................",
    "..######.......##....",
    "..##...##.....###....",
    "..##...##....####....",
    "..##...##......##....",
    "..######.......##....",
    "..##.##........##....",
    "..##..##.......##....",
    "..##...##......##....",
    "..##....##.....##....",
    "..##....##...######..",
    ".....................",
    ".....................",
    ".....................",
};

QColor SchemeColor(int slot)
{
    // The slot is used as an index into the current scheme as it stands, so it must be one of the
    // Slot constants.
    return QtColor(CurrentColorScheme[std::size_t(slot)]);
}

// How a component is fitted: through-hole or SMD, on the top or the bottom.
struct Fitting {
    bool smd;
    bool bottom;
};

// The side view of one fitting: the board in section with its copper, the
// component body and its leads and solder joints.
class SideView : public QWidget {
public:
    SideView(QWidget* parent, Fitting fitting) : QWidget(parent), fitting_(fitting) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int boardTop = 34, boardBottom = 50, w = width();
        const QColor copper(0xC8, 0x7A, 0x30), body(0x40, 0x40, 0x48), lead(0x90, 0x90, 0x98),
            solder(0xB8, 0xB8, 0xC0);
        // Board in section, hatched.
        p.setPen(QPen(QColor(0x50, 0x70, 0x30), 1));
        p.setBrush(QBrush(QColor(0x9C, 0xB8, 0x6C), Qt::BDiagPattern));
        p.fillRect(QRect(4, boardTop, w - 8, boardBottom - boardTop), QColor(0xD8, 0xE4, 0xB8));
        p.drawRect(QRect(4, boardTop, w - 9, boardBottom - boardTop));
        // Copper of both sides.
        p.setPen(Qt::NoPen);
        p.setBrush(copper);
        // The two pads sit left and right of centre; in the 196-pixel-wide view they start at 58
        // and 126.
        const std::array<int, 2> padX = {w / 2 - 40, w / 2 + 28};
        // Through-hole pads on both sides, SMD pads on the component's side.
        for (int x : padX) {
            if (!fitting_.smd || !fitting_.bottom)
                p.drawRect(QRect(x, boardTop - 3, 14, 3));
            if (!fitting_.smd || fitting_.bottom)
                p.drawRect(QRect(x, boardBottom, 14, 3));
        }
        const bool up = !fitting_.bottom;
        // The component body on its side of the board.
        const int bodyH = fitting_.smd ? 10 : 16;
        // Through-hole bodies stand 6 pixels off the board, while SMD bodies sit on the pads. With
        // boardTop 34, a top through-hole body 16 high starts at 34 - 3 - 16 - 6 = 9 and a top SMD
        // body 10 high starts at 21; below the board they start at 59 and 53.
        const int bodyY = up ? boardTop - 3 - bodyH - (fitting_.smd ? 0 : 6) : boardBottom + 3 + (fitting_.smd ? 0 : 6);
        p.setBrush(body);
        p.drawRoundedRect(QRect(w / 2 - 30, bodyY, 60, bodyH), 3, 3);
        if (fitting_.smd) {
            // End caps soldered to the pads.
            p.setBrush(solder);
            for (int x : padX) {
                // Caps are 12 pixels wide on 14-pixel pads; the left one is shifted 2 pixels so
                // that each cap lines up with the pad edge facing the body.
                const int capX = x < w / 2 ? x + 2 : x;
                p.drawRect(QRect(capX, bodyY, 12, bodyH));
            }
            // SMD fittings have no leads or through-hole joints, so painting ends here.
            return;
        }
        // Leads from the body through the holes, soldered on the far side.
        p.setPen(QPen(lead, 2.5));
        for (int x : padX) {
            const int lx = x + 7;
            const int from = up ? bodyY + bodyH / 2 : bodyY + bodyH / 2;
            const int to = up ? boardBottom + 6 : boardTop - 6;
            // Each lead starts at the body's edge on its own pad's side, runs level to the pad
            // centre (x + 7), then goes through the board to 6 pixels past the far face.
            const int bx = x < w / 2 ? w / 2 - 30 : w / 2 + 30;
            p.drawLine(QPoint(bx, from), QPoint(lx, from));
            p.drawLine(QPoint(lx, from), QPoint(lx, to));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(solder);
        for (int x : padX) {
            // The joint sits on the face opposite the body, over the pad there.
            const QRectF joint = up ? QRectF(x - 1, boardBottom + 1, 16, 7) : QRectF(x - 1, boardTop - 8, 16, 7);
            p.drawEllipse(joint);
        }
    }

private:
    Fitting fitting_;
};

}  // namespace

// ---------------------------------------------------------------------------

TLayerShape::TLayerShape(QWidget* parent, const char* name, Form f, QRect geometry, int width)
    : QWidget(parent), form(f), penWidth(width)
{
    setObjectName(QLatin1String(name));
    setGeometry(geometry);
}

void TLayerShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An invalid colour means no fill, and a pen width of 0 means no outline; the SMD pads and the
    // legend bars are built with width 0 and show only their brush.
    if (brush.isValid())
        p.setBrush(brush);
    else
        p.setBrush(Qt::NoBrush);
    if (penWidth > 0)
        p.setPen(QPen(pen, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    // The pen lies inside the shape's box.
    const double inset = penWidth / 2.0;
    // With pen width 6 on a 17-pixel box, the shape is drawn on 3..14, so its stroke covers
    // exactly 0..17.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (form == Form::Circle) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(box);
    } else {
        p.drawRect(box);
    }
}

// ---------------------------------------------------------------------------

TLayerInfo::TLayerInfo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LayerInfo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // The layout is absolute; every geometry below is placed for this size of 383 × 490.
    setFixedSize(383, kDialogHeight);
    BuildRows();
    BuildLegend();
    auto* ok = NamedControl(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    ok->setGeometry(383 - 8 - 80, kDialogHeight - 8 - 24, 80, 24);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Filtering on the application lets eventFilter see events sent to any object in the program,
    // not only to this dialog; the destructor removes the filter again.
    qApp->installEventFilter(this);
    FormCreate();
}

TLayerInfo::~TLayerInfo() { qApp->removeEventFilter(this); }

void TLayerInfo::BuildRows()
{
    struct Row {
        Fitting fitting;
        const char *panel, *top;
        // Labels in stacking order S1, C1, C2, S2 and the two in use.
        std::array<const char*, 4> labels;
        std::array<bool, 4> used;
        const char* box;
    };
    const Row rows[] = {
        {{false, false}, "Panel1", "P_BK1", {"Label5", "Label1", "Label2", "Label6"}, {true, false, true, false}, "PaintBox1"},
        {{false, true}, "Panel2", "P_BK2", {"Label7", "Label3", "Label4", "Label8"}, {false, true, false, true}, "PaintBox2"},
        {{true, false}, "Panel3", "P_BK3", {"Label11", "Label9", "Label10", "Label12"}, {true, true, false, false}, "PaintBox3"},
        {{true, true}, "Panel4", "P_BK4", {"Label15", "Label13", "Label14", "Label16"}, {false, false, true, true}, "PaintBox4"},
    };
    // The German design texts; the English and French ones come from SetCaptions.
    const std::array<const char*, 4> germanLayer = {"B1", "K1", "K2", "B2"};
    // These are the label tops for S1, C1, C2 and S2, in the same order as each row's labels.
    const std::array<int, 4> labelY = {12, 27, 43, 59};
    for (int r = 0; r < 4; ++r) {
        const Row& row = rows[r];
        // Rows are 84 pixels apart starting at 8, so row 2 starts at y = 176; each panel is 76
        // high, which leaves an 8-pixel gap.
        const int y = kRowTop + r * kRowHeight;
        auto* panel = NamedControl(new QWidget(this), row.panel);
        panel->setGeometry(8, y, 236, kRowHeight - 8);
        auto* side = new SideView(panel, row.fitting);
        side->setGeometry(0, 0, 196, kRowHeight - 8);
        for (int k = 0; k < 4; ++k) {
            auto* label = NamedControl(new QLabel(QString::fromLatin1(germanLayer[std::size_t(k)]), panel),
                                       row.labels[std::size_t(k)]);
            label->setGeometry(204, labelY[std::size_t(k)], 30, 15);
            QFont f = label->font();
            // Layers the fitting uses are bold black and the rest are grey; the first row marks S1
            // and C2.
            f.setBold(row.used[std::size_t(k)]);
            label->setFont(f);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, row.used[std::size_t(k)] ? QColor(Qt::black) : QColor(0x90, 0x90, 0x90));
            label->setPalette(pal);
        }

        auto* top = NamedControl(new QWidget(this), row.top);
        top->setGeometry(252, y + 5, 123, 70);
        top->setAutoFillBackground(true);
        using F = TLayerShape::Form;
        // The top view shows a through-hole fitting as two ring pads and an outlined body, and an
        // SMD one as two filled pads and an outlined body. The names differ by side because
        // FormCreate colours each shape by name and uses the lookup result directly, so every name
        // it asks for must be created here.
        if (!row.fitting.smd) {
            const bool b = row.fitting.bottom;
            new TLayerShape(top, b ? "S_C3" : "S_C1", F::Circle, QRect(20, 32, 17, 17), 6);
            new TLayerShape(top, b ? "S_C4" : "S_C2", F::Circle, QRect(86, 32, 17, 17), 6);
            new TLayerShape(top, b ? "S_R2" : "S_R1", F::Rectangle, QRect(32, 29, 58, 23), 2);
        } else {
            const bool b = row.fitting.bottom;
            new TLayerShape(top, b ? "S_P3" : "S_P1", F::Rectangle, QRect(16, 32, 21, 17), 0);
            new TLayerShape(top, b ? "S_P4" : "S_P2", F::Rectangle, QRect(86, 32, 21, 17), 0);
            new TLayerShape(top, b ? "S_R4" : "S_R3", F::Rectangle, QRect(33, 27, 57, 27), 2);
        }
        auto* box = NamedControl(new QWidget(top), row.box);
        // Tag carries the row index 0..3; PaintBox1Paint reads it to choose colour and mirroring,
        // and eventFilter requires it to be present.
        box->setProperty("Tag", r);
        box->setGeometry(51, 6, 21, 15);
        box->installEventFilter(this);
    }
}

void TLayerInfo::BuildLegend()
{
    auto* legend = NamedControl(new QWidget(this), "Panel5");
    legend->setGeometry(8, kRowTop + 4 * kRowHeight + 4, 367, kLegendHeight);
    legend->setAutoFillBackground(true);
    struct Bar {
        const char *shape, *label, *text;
    };
    const Bar bars[] = {
        {"S_B1", "L_B1", "B1"}, {"S_K1", "L_K1", "K1"}, {"S_I1", "L_I1", "I1"},
        {"S_I2", "L_I2", "I2"}, {"S_K2", "L_K2", "K2"}, {"S_B2", "L_B2", "B2"},
    };
    for (int k = 0; k < 6; ++k) {
        auto* bar = new TLayerShape(legend, bars[k].shape, TLayerShape::Form::Rectangle, QRect(12, 8 + k * kLegendRow, 290, 9), 0);
        (void)bar;
        auto* label = NamedControl(new QLabel(QString::fromLatin1(bars[k].text), legend), bars[k].label);
        label->setGeometry(314, 4 + k * kLegendRow, 48, kLegendRow);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
}

void TLayerInfo::FormCreate()
{
    SetCaptions();
    // findChild searches all descendants by object name, so the shapes inside the top-view panels
    // and the legend are found from the dialog.
    auto shape = [this](const char* name) { return findChild<TLayerShape*>(QLatin1String(name)); };
    auto pen = [&](const char* name, int slot) { shape(name)->pen = SchemeColor(slot); };
    auto brush = [&](const char* name, int slot) { shape(name)->brush = SchemeColor(slot); };
    pen("S_C1", SlotC2);
    pen("S_C2", SlotC2);
    pen("S_R1", SlotS1);
    pen("S_C3", SlotC1);
    pen("S_C4", SlotC1);
    pen("S_R2", SlotS2);
    brush("S_P1", SlotC1);
    brush("S_P2", SlotC1);
    pen("S_R3", SlotS1);
    brush("S_P3", SlotC2);
    brush("S_P4", SlotC2);
    pen("S_R4", SlotS2);
    // All four top views and the legend get the scheme's background colour, which shows because
    // autoFillBackground was set on them when they were built.
    for (const char* name : {"P_BK1", "P_BK2", "P_BK3", "P_BK4", "Panel5"}) {
        auto* w = findChild<QWidget*>(QLatin1String(name));
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, SchemeColor(SlotBackground));
        w->setPalette(pal);
    }
    // The pairs are looked up by name, so their order need not match BuildLegend's; the K bars and
    // captions take the C slots, and the B ones take the S slots.
    const std::pair<const char*, const char*> legend[] = {{"S_K1", "L_K1"}, {"S_B1", "L_B1"}, {"S_I1", "L_I1"},
                                                          {"S_I2", "L_I2"}, {"S_K2", "L_K2"}, {"S_B2", "L_B2"}};
    const int layerSlots[] = {SlotC1, SlotS1, SlotI1, SlotI2, SlotC2, SlotS2};
    for (int k = 0; k < 6; ++k) {
        brush(legend[k].first, layerSlots[k]);
        auto* label = findChild<QLabel*>(QLatin1String(legend[k].second));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, SchemeColor(layerSlots[k]));
        label->setPalette(pal);
    }
}

void TLayerInfo::SetCaptions()
{
    setWindowTitle(QStringLiteral("Layer info"));
    // For LanguageState 1 and 2, the German captions B1, K1, K2 and B2 are replaced by S1, C1, C2
    // and S2, and state 2 also replaces the title; any other value keeps the German captions.
    if (LanguageState != 1 && LanguageState != 2)
        return;
    if (LanguageState == 2)
        setWindowTitle(QStringLiteral("Information couches"));
    auto set = [this](std::initializer_list<const char*> names, const char* text) {
        for (const char* name : names)
            findChild<QLabel*>(QLatin1String(name))->setText(QString::fromLatin1(text));
    };
    set({"Label1", "Label3", "Label9", "Label13", "L_K1"}, "C1");
    set({"Label2", "Label4", "Label10", "Label14", "L_K2"}, "C2");
    set({"Label5", "Label7", "Label11", "Label15", "L_B1"}, "S1");
    set({"Label6", "Label8", "Label12", "Label16", "L_B2"}, "S2");
}

QImage TLayerInfo::NameSample()
{
    // A one-bit image where index 0 is light and index 1 is dark, set from kNameRows; callers
    // recolour the two indexes rather than the pixels.
    QImage image(21, 15, QImage::Format_Mono);
    image.setColor(0, qRgb(0xFF, 0xFF, 0xFF));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, kNameRows[std::size_t(y)][x] == '#' ? 1 : 0);
    return image;
}

void TLayerInfo::PaintBox1Paint(QWidget* sender)
{
    const int tag = sender->property("Tag").toInt();
    // Dark pixels take the silkscreen colour of the side, light ones the
    // background.
    QImage sample = NameSample();
    // Rows 0 and 2 are fitted on the top and take S1; rows 1 and 3 are fitted on the bottom, take
    // S2 and are mirrored left to right.
    sample.setColor(0, SchemeColor(SlotBackground).rgb());
    sample.setColor(1, SchemeColor(tag == 0 || tag == 2 ? SlotS1 : SlotS2).rgb());
    if (tag == 1 || tag == 3)
        sample = sample.mirrored(true, false);
    QPainter p(sender);
    p.drawImage(QRect(0, 0, sample.width(), sample.height()), sample);
}

void TLayerInfo::ContextHelp() { CallHook(Shell.ShowHelpTopic, kHelpTopic); }

bool TLayerInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Only PaintBox widgets that carry a Tag are painted here, and returning true stops the paint
    // event at this filter.
    if (event->type() == QEvent::Paint && watched->parent() && watched->property("Tag").isValid() &&
        watched->objectName().startsWith(QLatin1String("PaintBox"))) {
        PaintBox1Paint(static_cast<QWidget*>(watched));
        return true;
    }
    // The title bar's help button asks for "What's this?"; this window
    // answers with its help page instead.
    if (event->type() == QEvent::EnterWhatsThisMode && isVisible()) {
        // Leaving the mode first keeps the cursor from staying in What's This mode while the help
        // page shows.
        QWhatsThis::leaveWhatsThisMode();
        ContextHelp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLayerInfo::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the same help page as the title-bar button; other keys go on to QDialog, so Escape
    // and Enter still work.
    if (event->key() == Qt::Key_F1) {
        ContextHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}
