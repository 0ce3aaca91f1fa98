// The layer strip and the view switches of the main window: visibility and
// active-layer buttons, the ground-plane panel, transparency, anti-aliasing,
// the two scanned-copy buttons that act while held, the blink timer, the
// splitter grips, the layer information window, and the underlay painters
// the board view calls.

#include "dialogs/layer_info_dialog.h"
#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/grid.h"
#include "render/groundplane.h"
#include "render/myagg.h"
#include "ui/hints.h"
#include "ui/panel_splitter.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace {

// Layer codes of the visibility and radio buttons, in TLayerCode order.
constexpr std::array<const char*, 8> kViewButtons = {nullptr, "SB_K1", "SB_B1", "SB_K2", "SB_B2",
                                                     "SB_I1", "SB_I2", "SB_U"};
constexpr std::array<const char*, 8> kRadioButtons = {nullptr, "RB_K1", "RB_B1", "RB_K2", "RB_B2",
                                                      "RB_I1", "RB_I2", "RB_U"};
// The layers' names on both rows of the strip, the same in every language.
constexpr std::array<const char*, 8> kLayerCaptions = {"", "C1", "S1", "C2", "S2", "I1", "I2", "O"};
constexpr QSize kLayerGlyph(22, 16);


bool ValidLayer(int layer) { return layer >= 1 && layer <= LayerCount; }

QToolButton* Button(const QObject* root, const char* name)
{
    return name ? root->findChild<QToolButton*>(QLatin1String(name)) : nullptr;
}

// Exactly one of the "Active:" buttons shows pressed: the one of the active
// layer.
void ShowActiveLayerButton(const QObject* root)
{
    for (int layer = 1; layer <= LayerCount; ++layer)
        if (QToolButton* radio = Button(root, kRadioButtons[std::size_t(layer)]))
            radio->setChecked(layer == ActiveLayer);
}

// The two glyphs of the ground-plane button: a copper plate with a pad
// standing free in it, and the same pad on an empty board.
QPixmap GroundPlaneGlyph(bool on)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor copper(0xD8, 0x8A, 0x38);
    if (on) {
        p.fillRect(QRect(1, 1, 16, 16), copper);
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(9, 9), 5.5, 5.5);
    } else {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 15, 15));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(copper);
    p.drawEllipse(QPointF(9, 9), 3.5, 3.5);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawEllipse(QPointF(9, 9), 1.3, 1.3);
    return pm;
}

// Paints the grip pattern of the splitters beside the side panels.
class SplitterGrip : public QObject {
public:
    SplitterGrip(QObject* parent, const QImage* brush) : QObject(parent), brush_(brush) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || brush_->isNull())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        QPainter p(w);
        // The pattern keeps its place on the screen when the bar moves.
        p.setBrushOrigin(w->x() % 8 - 1, 1);
        p.fillRect(w->rect(), QBrush(*brush_));
        return true;
    }

private:
    const QImage* brush_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Controls.

void TForm1::BuildLayerControls()
{
    for (int layer = 1; layer <= LayerCount; ++layer) {
        // Both rows name the layers alike, in every language.
        const QString caption = QString::fromLatin1(kLayerCaptions[std::size_t(layer)]);
        if (QToolButton* b = Button(this, kViewButtons[std::size_t(layer)])) {
            b->setText(caption);
            b->setCheckable(false);
            b->setProperty("Tag", layer);
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            b->setIconSize(kLayerGlyph);
            connect(b, &QToolButton::clicked, this, [this, layer] { SB_K1Click(layer); });
        }
        if (QToolButton* b = Button(this, kRadioButtons[std::size_t(layer)])) {
            b->setText(caption);
            // Each radio button stands alone; the handler unchecks the others.
            b->setAutoExclusive(false);
            b->setProperty("Tag", layer);
            connect(b, &QToolButton::clicked, this, [this, layer] { RB_K1Click(layer); });
        }
    }
    if (QToolButton* info = Button(this, "SB_LayerInfo")) {
        info->setText(QStringLiteral("?"));
        connect(info, &QToolButton::clicked, this, &TForm1::SB_LayerInfoClick);
    }

    // The ground-plane button in a panel of its own, which shows a colour
    // while the active layer carries a plane.
    SB_AutoMasse = Button(this, "SB_AutoMasse");
    auto* line = static_cast<QHBoxLayout*>(SB_AutoMasse->parentWidget()->layout());
    P_AutoMasse = new QWidget(SB_AutoMasse->parentWidget());
    P_AutoMasse->setObjectName(QStringLiteral("P_AutoMasse"));
    auto* panel = new QHBoxLayout(P_AutoMasse);
    panel->setContentsMargins(1, 1, 1, 1);
    line->insertWidget(line->indexOf(SB_AutoMasse), P_AutoMasse);
    panel->addWidget(SB_AutoMasse);
    SB_AutoMasse->setCheckable(false);
    SB_AutoMasse->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(SB_AutoMasse, &QToolButton::pressed, this, &TForm1::SB_AutoMasseMouseDown);

    // The scanned-copy buttons, shown while the active side has a copy.
    const int at = line->indexOf(SE_FreistanzOffset) + 1;
    SB_HideVorlage = new QToolButton(P_AutoMasse->parentWidget());
    SB_NurVorlage = new QToolButton(P_AutoMasse->parentWidget());
    for (auto [button, name] : {std::pair{SB_NurVorlage, "SB_NurVorlage"}, std::pair{SB_HideVorlage, "SB_HideVorlage"}}) {
        button->setObjectName(QLatin1String(name));
        button->setText(DesignText(name));
        button->setAutoRaise(true);
        const QString hint = DesignText(name, TextKind::Hint);
        if (!hint.isEmpty())
            SetHint(button, hint);
        button->setVisible(false);
    }
    line->insertWidget(at, SB_NurVorlage);
    line->insertWidget(at + 1, SB_HideVorlage);
    connect(SB_HideVorlage, &QToolButton::pressed, this, &TForm1::SB_HideVorlageMouseDown);
    connect(SB_HideVorlage, &QToolButton::released, this, &TForm1::SB_HideVorlageMouseUp);
    connect(SB_NurVorlage, &QToolButton::pressed, this, &TForm1::SB_NurVorlageMouseDown);
    connect(SB_NurVorlage, &QToolButton::released, this, &TForm1::SB_NurVorlageMouseUp);

    // Anti-aliasing is always on; its check box stays hidden.
    CB_Antialias = new QCheckBox(P_AutoMasse->parentWidget());
    CB_Antialias->setObjectName(QStringLiteral("CB_Antialias"));
    CB_Antialias->setChecked(true);
    CB_Antialias->setVisible(false);
    connect(CB_Antialias, &QCheckBox::clicked, this, &TForm1::CB_AntialiasClick);

    connect(TB_Transparent, &QToolButton::clicked, this, &TForm1::TB_TransparentClick);

    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer->setInterval(500);
    connect(BlinkTimer, &QTimer::timeout, this, &TForm1::BlinkTimerTimer);
    // It only acts in the test tool or while the selector highlights, and
    // then only with the option "BlinkTest".
    BlinkTimer->start();

    CreateSplitterBrushes();
    auto* grip = new SplitterGrip(this, &SplitterBrushV);
    for (QWidget* splitter : {static_cast<QWidget*>(Splitter1), static_cast<QWidget*>(Splitter2)})
        splitter->installEventFilter(grip);
    CreateLayerButtonGlyphs();
}

void TForm1::AttachLayerHooks()
{
    BoardView.RefreshLayerButton = [this](int layer) {
        SetViewLayer(layer);
        ShowActiveLayerButton(this);
        UpdateGroundPlaneControls();
    };
    BoardView.SetActiveLayer = [this](int layer) {
        SetActiveLayer(layer);
        SyncLayerControls();
    };
    BoardView.UpdateScanButtons = [this] { UpdateScannedCopyButtons(); };
    BoardView.ResizeInnerLayerControls = [this](bool inner) {
        for (const char* name : {"SB_I1", "SB_I2", "RB_I1", "RB_I2"})
            if (QToolButton* b = Button(this, name))
                b->setVisible(inner);
    };

    // The underlays of the board view. They reach the window through
    // MainWindow, so they stay harmless once it is gone.
    PaintHooks.FillBoardArea = [](GdiCanvas& canvas) {
        ::FillBoardArea(canvas, ActiveBoardView && &canvas == &ActiveBoardView->Canvas);
    };
    PaintHooks.DrawGroundPlaneCutouts = [](GdiCanvas& canvas) { ::DrawGroundPlaneCutouts(canvas); };
    PaintHooks.DrawGroundPlaneLayer = [](GdiCanvas& canvas, TObjectList& list, int layer, bool merge) {
        ::DrawGroundPlaneLayer(canvas, list, layer, merge);
    };
    PaintHooks.DrawGrid = [](GdiCanvas& canvas, TPoint origin, int width, int height, std::int64_t scrollX,
                             std::int64_t scrollY, bool) {
        if (!MainWindow || !MainWindow->Rastersichtbar1->isChecked())
            return;
        TGridStyle style;
        style.Dots = MainWindow->DotGrid;
        style.MarkInterval = MainWindow->GridMarking;
        ::DrawGrid(canvas, origin, width, height, scrollX, scrollY, style);
    };
}

void TForm1::SyncLayerControls()
{
    for (int layer = 1; layer <= LayerCount; ++layer)
        SetViewLayer(layer);
    ShowActiveLayerButton(this);
    UpdateGroundPlaneControls();
    UpdateScannedCopyButtons();
}

void TForm1::CreateLayerButtonGlyphs()
{
    for (const char* name : {"SB_K1", "SB_B1", "SB_K2", "SB_B2", "SB_U", "SB_I1", "SB_I2"})
        if (QToolButton* b = Button(this, name)) {
            QPixmap blank(kLayerGlyph);
            blank.fill(Qt::transparent);
            b->setIcon(QIcon(blank));
        }
}

void TForm1::CreateSplitterBrushes()
{
    const QColor face = palette().color(QPalette::Button);
    auto make = [&face](std::initializer_list<QPoint> white, std::initializer_list<QPoint> grey) {
        QImage brush(8, 8, QImage::Format_RGB32);
        brush.fill(face);
        for (QPoint p : white)
            brush.setPixel(p, qRgb(0xFF, 0xFF, 0xFF));
        for (QPoint p : grey)
            brush.setPixel(p, qRgb(0x80, 0x80, 0x80));
        return brush;
    };
    SplitterBrushV = make({{2, 0}, {2, 4}, {5, 2}, {5, 6}}, {{3, 1}, {3, 5}, {6, 3}, {6, 7}});
    SplitterBrushH = make({{0, 0}, {4, 0}, {2, 3}, {6, 3}}, {{1, 1}, {5, 1}, {3, 4}, {7, 4}});
}

// ---------------------------------------------------------------------------
// Layers.

void TForm1::SetViewLayer(int layer)
{
    if (!ValidLayer(layer))
        return;
    DeselectLayer(layer);
    QToolButton* button = Button(this, kViewButtons[std::size_t(layer)]);
    if (!button)
        return;
    // The photo view keeps its own colours in the scheme; the buttons show
    // the normal background.
    const TColor background = CurrentColorScheme[SlotBackground];
    QPixmap glyph(kLayerGlyph);
    glyph.fill(QtColor(background));
    {
        QPainter p(&glyph);
        QFont font = button->font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(QtColor(GetLayerColor(static_cast<std::uint8_t>(layer))));
        const QString caption = button->text();
        const int x = (glyph.width() - p.fontMetrics().horizontalAdvance(caption)) / 2;
        p.drawText(QRect(x, 0, glyph.width() - x, glyph.height()), Qt::AlignLeft | Qt::AlignTop, caption);
        if (!IsLayerVisible(layer)) {
            p.setPen(QtColor(CurrentContrastColor));
            p.drawLine(4, 14, 18, 0);
        }
    }
    button->setIcon(QIcon(glyph));
}

void TForm1::SetActiveLayer(int layer)
{
    if (!ValidLayer(layer) || layer == ActiveLayer)
        return;
    if (TBoardRecord* rec = CurrentBoardRecord(); rec && !IsLayerVisible(layer)) {
        rec->LayerVisible[std::size_t(layer - 1)] = 1;
        SetViewLayer(layer);
    }
    ActiveLayer = static_cast<std::uint8_t>(layer);
    ShowActiveLayerButton(this);
    UpdateGroundPlaneControls();
}

void TForm1::DeselectCutouts()
{
    for (TObjekt* e : *ObjectList)
        if (e->Cutout)
            e->Selected = 0;
}

void TForm1::SB_K1Click(int layer)
{
    TBoardRecord* rec = CurrentBoardRecord();
    if (!ValidLayer(layer) || layer == ActiveLayer || !rec)
        return;  // the active layer cannot be hidden
    std::uint8_t& visible = rec->LayerVisible[std::size_t(layer - 1)];
    visible = visible ? 0 : 1;
    SetViewLayer(layer);
    UpdateCommandStates();
    RedrawBoard();
}

void TForm1::RB_K1Click(int layer)
{
    SetActiveLayer(layer);
    // A click on the pressed button leaves it pressed.
    ShowActiveLayerButton(this);
    DeselectCutouts();
    UpdateCommandStates();
    UpdateScannedCopyButtons();
    RedrawBoard();
}

// ---------------------------------------------------------------------------
// Ground plane.

bool TForm1::HasAutoGroundPlane(int layer) const { return ::HasAutoGroundPlane(layer); }

void TForm1::SB_AutoMasseMouseDown()
{
    if (IsCopperLayer(ActiveLayer)) {
        std::uint8_t& plane = AutoGroundPlane[ActiveLayer];
        plane = plane ? 0 : 1;
    }
    DeselectCutouts();
    for (const char* name : {"SB_Sperrflaeche_Polygon", "SB_Sperrflaeche_Rect"})
        if (QToolButton* b = Button(this, name))
            b->setChecked(false);
    UpdateGroundPlaneControls();
    CallHook(DesignHooks.RefreshPropertiesPanel);
    RedrawBoard();
    DocumentModified = 1;
}

void TForm1::UpdateGroundPlaneControls()
{
    if (!SB_AutoMasse)
        return;
    const bool on = HasAutoGroundPlane(ActiveLayer);
    for (QWidget* w : {static_cast<QWidget*>(SE_FreistanzOffset),
                       static_cast<QWidget*>(Button(this, "SB_Sperrflaeche_Polygon")),
                       static_cast<QWidget*>(Button(this, "SB_Sperrflaeche_Rect"))})
        if (w)
            w->setVisible(on);
    SB_AutoMasse->setIcon(QIcon(GroundPlaneGlyph(on)));
    P_AutoMasse->setAutoFillBackground(on);
    if (on) {
        QPalette pal = P_AutoMasse->palette();
        pal.setColor(QPalette::Window, QtColor(GroundPlaneColor(ActiveLayer)));
        P_AutoMasse->setPalette(pal);
    }
    SB_AutoMasse->setEnabled(IsCopperLayer(ActiveLayer));
}

// ---------------------------------------------------------------------------
// Transparency and anti-aliasing.

void TForm1::TB_TransparentClick()
{
    TransparentLayers = TB_Transparent->isChecked() ? 1 : 0;
    RedrawBoard();
}

void TForm1::CB_AntialiasClick()
{
    Antialias = CB_Antialias->isChecked() ? 1 : 0;
    RedrawBoard();
    if (PB_Makro->isVisible())
        PB_Makro->update();
}

// ---------------------------------------------------------------------------
// Scanned copies while a button is held.

void TForm1::SB_HideVorlageMouseDown()
{
    // Both boxes change before one repaint shows the result.
    PaintingSuspended = 1;
    if (ScannedCopies.Shown && ScannedCopies.SetShown)
        for (int side : {1, 2})
            ScannedCopies.SetShown(side, !ScannedCopies.Shown(side));
    PaintingSuspended = 0;
    RedrawBoard();
}

void TForm1::SB_HideVorlageMouseUp() { SB_HideVorlageMouseDown(); }

void TForm1::SB_NurVorlageMouseDown()
{
    TBoardRecord* rec = CurrentBoardRecord();
    if (!rec)
        return;
    // One repaint without any layer; the flags come back at once, so that any
    // other repaint while the button is held shows the elements again.
    const auto saved = rec->LayerVisible;
    rec->LayerVisible.fill(0);
    RedrawBoard();
    rec->LayerVisible = saved;
}

void TForm1::SB_NurVorlageMouseUp() { RedrawBoard(); }

void TForm1::UpdateScannedCopyButtons()
{
    auto loaded = [this](int side) { return ScannedCopies.Loaded && ScannedCopies.Loaded(side); };
    const bool top = ActiveLayer == LayerC1 || ActiveLayer == LayerS1;
    const bool bottom = ActiveLayer == LayerC2 || ActiveLayer == LayerS2;
    const bool shown = (top && loaded(1)) || (bottom && loaded(2));
    if (SB_NurVorlage)
        SB_NurVorlage->setVisible(shown);
    if (SB_HideVorlage)
        SB_HideVorlage->setVisible(shown);
}

// ---------------------------------------------------------------------------
// Blinking of the selection.

void TForm1::BlinkTimerTimer()
{
    const bool selectorHighlights = P_Selector->isVisible() && SelectorHighlightOn && SelectorHighlightOn();
    if (!BlinkTest || !(Tool == 8 || selectorHighlights))
        return;
    const std::uint8_t was = BlinkPhase;
    BlinkPhase = BlinkPhase ? 0 : 1;
    if (was == 0)
        CurrentHighlightColor = DarkenColor(HighlightColor(), 0.2);
    for (TObjekt* e : *ObjectList) {
        e->Mark = 0;
        if (e->Selected) {
            e->Mark = 1;
            InvalidateObject(e);
        }
    }
    View.Update();
    if (BlinkPhase == 1)
        CurrentHighlightColor = HighlightColor();
    for (TObjekt* e : *ObjectList) {
        if (e->Mark)
            e->Selected = 1;
        e->Mark = 0;
    }
}

// ---------------------------------------------------------------------------
// Layer information.

void TForm1::SB_LayerInfoClick()
{
    TLayerInfo info(this);
    info.exec();
}
