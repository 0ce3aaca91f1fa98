// The controls of the main window: menus, tool bars, board area, side
// panels and status line. Every control carries its name as objectName.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "ui/hints.h"
#include "ui/panel_splitter.h"
#include "ui/layout_spin_edit.h"
#include "app/tool_parameter_bar.h"
#include "model/boards.h"
#include "render/scrollboxex.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QMenu* addMenu(QMenuBar* bar, const char* name)
{
    auto* menu = named(new QMenu(DesignText(name), bar), name);
    menu->menuAction()->setObjectName(QLatin1String(name));
    bar->addMenu(menu);
    return menu;
}

QMenu* addSubMenu(QMenu* parent, const char* name)
{
    auto* menu = named(new QMenu(DesignText(name), parent), name);
    parent->addMenu(menu);
    return menu;
}

QAction* addItem(QMenu* menu, const char* name, const QString& fallback = {})
{
    const QString text = DesignText(name);
    QAction* action = menu->addAction(text.isEmpty() ? fallback : text);
    action->setObjectName(QLatin1String(name));
    return action;
}

template <class Button = QToolButton>
Button* addButton(QWidget* parent, QLayout* layout, const char* name, bool checkable = false)
{
    auto* button = named(new Button(parent), name);
    QString text = DesignText(name);
    if (text.isEmpty()) {
        // No caption of its own: until its glyph is drawn the button shows
        // its name without the prefix.
        const char* bar = std::strchr(name, '_');
        text = QString::fromLatin1(bar ? bar + 1 : name);
    }
    button->setText(text);
    const QString hint = DesignText(name, TextKind::Hint);
    if (!hint.isEmpty())
        SetHint(button, hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    if (layout)
        layout->addWidget(button);
    // Flat buttons draw no frame until the mouse is over them; a null layout leaves placing the
    // button to the caller, as the tool bar's addWidget does.
    return button;
}

// Places one of the parameter bar's inputs with its hint.
REzuDuroVave* placeInput(QLayout* layout, REzuDuroVave* input)
{
    // The hint is looked up by the input's objectName, so the input must carry its name before it
    // comes here; an empty hint leaves SetHint uncalled.
    const QString hint = DesignText(input->objectName().toLatin1().constData(), TextKind::Hint);
    if (!hint.isEmpty())
        SetHint(input, hint);
    // At least 52 pixels, and as wide as the widest value of its range.
    input->setMinimumWidth(52);
    // With a fixed horizontal policy the input keeps its size hint, never less than the 52-pixel
    // minimum, and the bar's spare width goes to the stretch at its end; the vertical policy stays
    // as it was.
    input->setSizePolicy(QSizePolicy::Fixed, input->sizePolicy().verticalPolicy());
    layout->addWidget(input);
    return input;
}

// A button of the tool strip: flat, 92 x 26 pixels, its glyph left of a
// navy caption that turns maroon under the mouse. A caption too long for 92
// pixels in the font at hand widens the button instead of being cut.
class ToolStripButton : public QToolButton {
public:
    // The fixed size policy makes the column layout give each button exactly its sizeHint; the
    // caption starts navy.
    explicit ToolStripButton(QWidget* parent) : QToolButton(parent)
    {
        setAutoRaise(true);
        setIconSize(QSize(kGlyph, kGlyph));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCaptionColour(kNavy);
    }

    QSize sizeHint() const override
    {
        // Example: kTextLeft is 4 + 18 + 5 = 27; a 50-pixel caption without a menu asks for 27 +
        // 50 + 4 = 81, so the button stays 92 wide, while a 70-pixel caption asks for 101 and the
        // button grows to 101; the height is always 26.
        const int caption = fontMetrics().horizontalAdvance(text());
        return {std::max(kWidth, kTextLeft + caption + kMargin + arrowWidth()), kHeight};
    }
    // Equal to sizeHint so that no layout squeezes the button below the width its caption needs.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Only the palette colour changes; the base handlers still run, so the raised frame under the
    // mouse works as usual.
    void enterEvent(QEnterEvent* event) override
    {
        setCaptionColour(kMaroon);
        QToolButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        setCaptionColour(kNavy);
        QToolButton::leaveEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        // A new font or style changes the caption's advance or the arrow metric, so updateGeometry
        // makes the layout ask sizeHint again.
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            updateGeometry();
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The style draws the frame alone; glyph and caption sit at the left.
        option.text.clear();
        option.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, option);
        // Pressed or checked, glyph and caption move one pixel right and down together.
        const int shift = isDown() || isChecked() ? 1 : 0;
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        // The pixmap is taken at the device pixel ratio so the glyph is sharp on high-density
        // screens; a disabled button gets the greyed mode.
        const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio(), mode);
        // Centred vertically: at the default height of 26 the glyph starts (26 - 18) / 2 = 4
        // pixels down.
        p.drawPixmap(kMargin + shift, (height() - kGlyph) / 2 + shift, glyph);
        // The Active colour is the navy or maroon set by setCaptionColour; the Disabled group is
        // never touched there, so a disabled caption keeps the style's colour.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // A drop-down menu keeps its arrow at the right edge.
        const int right = width() - arrowWidth() - kMargin;
        p.drawText(QRect(kTextLeft + shift, shift, right - kTextLeft, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    static constexpr int kWidth = 92;
    static constexpr int kHeight = 26;
    static constexpr int kGlyph = 18;
    static constexpr int kMargin = 4;
    static constexpr int kTextLeft = kMargin + kGlyph + 5;
    static constexpr QRgb kNavy = 0x000080;
    static constexpr QRgb kMaroon = 0x800000;

    // Zero unless a menu is attached in MenuButtonPopup mode; sizeHint and paintEvent both use
    // this value, so the room reserved and the room left to the caption agree.
    int arrowWidth() const
    {
        if (!menu() || popupMode() != QToolButton::MenuButtonPopup)
            return 0;
        QStyleOptionToolButton option;
        initStyleOption(&option);
        return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    }

    // Both Active and Inactive are set so the colour holds while another window is active.
    void setCaptionColour(QRgb rgb)
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Active, QPalette::ButtonText, QColor(rgb));
        pal.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(rgb));
        setPalette(pal);
    }
};

// The scroll box of the tool strip: 97 pixels wide while every button fits
// its height, 113 with the scroll bar (wider only when a caption widened
// the buttons).
class ToolScrollBox : public QScrollArea {
public:
    // The horizontal bar is never shown, so the width is chosen by fitWidth alone, starting at 97.
    explicit ToolScrollBox(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setFixedWidth(kNarrow);
    }

protected:
    bool event(QEvent* event) override
    {
        // The base handler runs first so the content's geometry is current before the width is
        // fitted; layout requests arrive when buttons are added or a caption widens one.
        const bool done = QScrollArea::event(event);
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fitWidth();
        return done;
    }

private:
    static constexpr int kNarrow = 97;
    static constexpr int kScrollBar = 16;

    // Nothing is fitted before setWidget has given the box its content.
    void fitWidth()
    {
        if (!widget())
            return;
        const QSize content = widget()->minimumSizeHint();
        const int narrow = std::max(kNarrow, content.width());
        // Example: content 92 x 500 in a box 600 high gives 97; the same content in a box 400 high
        // gives 97 + 16 = 113; content widened to 101 gives 101 or 117.
        const int width = content.height() <= height() ? narrow : narrow + kScrollBar;
        // setFixedWidth raises another resize event that calls fitWidth again; comparing first
        // lets that second call end without a change.
        if (width != this->width())
            setFixedWidth(width);
    }
};

}  // namespace

void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    Datei1 = addMenu(bar, "Datei1");
    // These items are kept in no member; Makrospeichern1 is looked up by name in BuildMacroPanel,
    // so its name must stay as written.
    for (const char* item : {"Neu1", "ffnen1", "Speichern1", "Speichernals1", "Makrospeichern1", "Autospeichern1"})
        addItem(Datei1, item);
    Datei1->addSeparator();
    GerberImportieren1 = addItem(Datei1, "GerberImportieren1");
    addSubMenu(Datei1, "Exportieren1");
    addItem(Datei1, "Export_TextIO");
    addItem(Datei1, "Import_TextIO");
    Datei1->addSeparator();
    Beenden1 = addItem(Datei1, "Beenden1");
    // QWidget::close sends the form a close event before it hides.
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);

    Bearbeiten1 = addMenu(bar, "Bearbeiten1");
    addItem(Bearbeiten1, "Lschen1");
    Platine1 = addMenu(bar, "Platine1");
    Funktionen1 = addMenu(bar, "Funktionen1");
    Optionen1 = addMenu(bar, "Optionen1");
    Extras1 = addMenu(bar, "Extras1");
    Info1 = addMenu(bar, "Info1");
    Index1 = addItem(Info1, "Index1");
    InternetUpdate1 = addItem(Info1, "InternetUpdate1");
    Info2 = addItem(Info1, "Info2");

    // The popup menus hang on the form, not on the bar, and are deleted with it; BuildMacroPanel
    // later inserts the component command into PopupMenu.
    PopupMenu = named(new QMenu(this), "PopupMenu");
    PlatinenPopup = named(new QMenu(this), "PlatinenPopup");
    Zoom_Popup = named(new QMenu(this), "Zoom_Popup");
    LinienPopup = named(new QMenu(this), "LinienPopup");
    LAForm_Popup = named(new QMenu(this), "LAForm_Popup");
    LA_Popup = named(new QMenu(this), "LA_Popup");
    SMD_Popup = named(new QMenu(this), "SMD_Popup");

    // The grid menu: standard grids after the hidden "STANDARD" head, then
    // the metric grids and the user's own grids in their submenus; the grid
    // items are added with the parameter bar (main_window_toolbar.cpp).
    RasterPopup = named(new QMenu(this), "RasterPopup");
    // Hidden, the item takes no room in the menu but can still be found by its name.
    addItem(RasterPopup, "STANDARD")->setVisible(false);
    RasterPopup->addSeparator();
    M_METRISCH = addSubMenu(RasterPopup, "M_METRISCH");
    // addSubMenu leaves the menu's action unnamed, so the grid submenus name it here.
    M_METRISCH->menuAction()->setObjectName(QStringLiteral("M_METRISCH"));
    RasterPopup->addSeparator();
    USER = addSubMenu(RasterPopup, "USER");
    USER->menuAction()->setObjectName(QStringLiteral("USER"));
    RasterPopup->addSeparator();
    Rastertyp1 = addSubMenu(RasterPopup, "Rastertyp1");
    R_Linien = addItem(Rastertyp1, "R_Linien");
    R_Punkte = addItem(Rastertyp1, "R_Punkte");
    for (QAction* a : {R_Linien, R_Punkte})
        a->setCheckable(true);
    Rastermarkierung1 = addSubMenu(RasterPopup, "Rastermarkierung1");
    RM_Aus = addItem(Rastermarkierung1, "RM_Aus");
    // Without a design text the item shows the digits given as fallback.
    RM_2 = addItem(Rastermarkierung1, "RM_2", QStringLiteral("2"));
    RM_4 = addItem(Rastermarkierung1, "RM_4", QStringLiteral("4"));
    RM_5 = addItem(Rastermarkierung1, "RM_5", QStringLiteral("5"));
    RM_10 = addItem(Rastermarkierung1, "RM_10", QStringLiteral("10"));
    for (QAction* a : {RM_Aus, RM_2, RM_4, RM_5, RM_10})
        a->setCheckable(true);
    Rastersichtbar1 = addItem(RasterPopup, "Rastersichtbar1");
    // The grid starts visible; RenderMacroPreviewImage reads this check state to decide whether
    // the preview gets a grid.
    Rastersichtbar1->setCheckable(true);
    Rastersichtbar1->setChecked(true);
}

void TForm1::BuildToolBars()
{
    // The two bars stack here without gaps or margins; top becomes the first item of the central
    // layout built at the end.
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    // Command bar: file and edit commands, then the tool-window toggles at
    // its right end behind the spacer.
    PageScroller1 = named(new QWidget(top), "PageScroller1");
    auto* scrollerLayout = new QHBoxLayout(PageScroller1);
    scrollerLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = named(new QToolBar(PageScroller1), "ToolBar1");
    scrollerLayout->addWidget(ToolBar1);
    // Each button is made with the tool bar as parent and no layout, then handed to the bar in
    // list order; none of these is connected here.
    for (const char* name : {"TB_Neu", "TB_Open", "TB_Save", "TB_Print", "TB_Undo", "TB_Redo", "TB_Cut", "TB_Copy",
                             "TB_Paste", "TB_Delete", "TB_Duplizieren", "TB_Rotieren", "TB_HSpiegeln", "TB_VSpiegeln",
                             "TB_Ausrichten", "TB_AmRasterAusrichten", "TB_ClearConnections", "TB_Gruppieren",
                             "TB_GruppeAufloesen", "TB_Zoom", "TB_Vorlage", "TB_Info"})
        ToolBar1->addWidget(addButton(ToolBar1, nullptr, name));
    TB_Transparent = addButton(ToolBar1, nullptr, "TB_Transparent", true);
    ToolBar1->addWidget(TB_Transparent);
    // The expanding spacer pushes the five tool-window toggles after it to the bar's right end.
    P_Separator = named(new QWidget(ToolBar1), "P_Separator");
    P_Separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(P_Separator);
    auto* tbSelector = addButton(ToolBar1, nullptr, "TB_Selector");
    auto* tbBauteile = addButton(ToolBar1, nullptr, "TB_Bauteile");
    auto* tbEigenschaften = addButton(ToolBar1, nullptr, "TB_Eigenschaften");
    auto* tbDrc = addButton(ToolBar1, nullptr, "TB_DRC");
    auto* tbMakro = addButton(ToolBar1, nullptr, "TB_Makro");
    for (QToolButton* b : {tbSelector, tbBauteile, tbEigenschaften, tbDrc, tbMakro})
        ToolBar1->addWidget(b);
    // These are the same slots that the side panels' close buttons get in BuildSidePanels.
    connect(tbSelector, &QToolButton::clicked, this, &TForm1::TB_SelectorClick);
    connect(tbBauteile, &QToolButton::clicked, this, &TForm1::TB_BauteileClick);
    connect(tbEigenschaften, &QToolButton::clicked, this, &TForm1::TB_EigenschaftenClick);
    connect(tbDrc, &QToolButton::clicked, this, &TForm1::TB_DRCClick);
    connect(tbMakro, &QToolButton::clicked, this, &TForm1::SB_MakrofensterClick);
    topLayout->addWidget(PageScroller1);

    // Tool-parameter bar.
    ToolPanel = named(new QWidget(top), "ToolPanel");
    auto* tools = new QHBoxLayout(ToolPanel);
    tools->setContentsMargins(2, 0, 2, 0);
    // The parameter bar must exist before the placeInput calls below, and before BuildStatusLine
    // takes its SE_FreistanzOffset, so BuildToolBars runs first.
    Bar = new TToolParameterBar(ToolPanel);
    auto* lineContainer = addButton(ToolPanel, tools, "SB_LineContainer");
    SE_Breite = placeInput(tools, Bar->SE_Breite);
    auto* padForm = addButton(ToolPanel, tools, "SB_LAForm");
    auto* padContainer = addButton(ToolPanel, tools, "SB_LoetaugenContainer");
    SE_Aussen = placeInput(tools, Bar->SE_Aussen);
    SE_Innen = placeInput(tools, Bar->SE_Innen);
    auto* smdContainer = addButton(ToolPanel, tools, "SB_SMDContainer");
    SE_SMDPad_X = placeInput(tools, Bar->SE_SMDPad_X);
    SE_SMDPad_Y = placeInput(tools, Bar->SE_SMDPad_Y);
    SE_FlipSMD = addButton(ToolPanel, tools, "SE_FlipSMD");
    // The line, pad and SMD controls are kept in one list in the order shown.
    DrawingParameters = {lineContainer, SE_Breite,   SE_Aussen,   SE_Innen,  padForm,
                         padContainer,  smdContainer, SE_SMDPad_X, SE_SMDPad_Y, SE_FlipSMD};
    SB_Raster = addButton(ToolPanel, tools, "SB_Raster");
    // InstantPopup opens the grid menu on any click; RasterPopup is built in BuildMenus, which
    // therefore has to run before this.
    SB_Raster->setMenu(RasterPopup);
    SB_Raster->setPopupMode(QToolButton::InstantPopup);
    // The stretch takes the spare width, keeping the parameters packed at the left.
    tools->addStretch(1);
    topLayout->addWidget(ToolPanel);
    // Bars wider than a small window are cut at its right edge instead of
    // widening the window.
    for (QWidget* bar : {PageScroller1, ToolPanel})
        bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // BuildBoardArea and BuildStatusLine append to this vertical layout, so the call order fixes
    // the rows: bars, board area, help line.
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(top);
    setCentralWidget(central);
    // The window may be made smaller than its controls need (a stored size
    // of 600 x 400 is kept); what does not fit is cut off at the edge.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

void TForm1::BuildBoardArea()
{
    // middle holds the tool column, the board panel and the side area in one row; it is added last
    // with stretch 1 so it takes all spare height.
    auto* middle = new QWidget(centralWidget());
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Tool buttons down the left edge, in a scroll box of their own.
    auto* toolBox = named(new ToolScrollBox(middle), "Tool_ScrollBox");
    auto* toolColumn = named(new QWidget(toolBox), "FlowPanel1");
    auto* column = new QVBoxLayout(toolColumn);
    column->setContentsMargins(0, 1, 0, 1);
    column->setSpacing(1);
    for (const char* name : {"SB_Standard", "SB_Zoom", "SB_Line", "SB_Circle", "SB_SMDPad", "SB_Ring", "SB_Rechteck",
                             "SB_Polygon", "SB_Vieleck", "SB_LineText", "SB_Loetstopp", "SB_Connect",
                             "SB_AutoRoute", "SB_Test", "SB_Messen", "SB_RealAnsicht"}) {
        // Checkable and auto-exclusive buttons with the same parent form one group, so checking a
        // tool unchecks the one before; all sixteen share toolColumn.
        auto* b = addButton<ToolStripButton>(toolColumn, nullptr, name, true);
        b->setAutoExclusive(true);
        // Centred so the buttons stay in the middle when the scroll bar widens the box.
        column->addWidget(b, 0, Qt::AlignHCenter);
    }
    // The stretch keeps the buttons at the top when the column is taller than they need.
    column->addStretch(1);
    toolBox->setWidget(toolColumn);
    row->addWidget(toolBox);

    // The board panel: scroll box with the two paint boxes, tab set below.
    Panel4 = named(new QWidget(middle), "Panel4");
    // StrongFocus lets the panel take focus by click or Tab, so it receives the board's key
    // events.
    Panel4->setFocusPolicy(Qt::StrongFocus);
    auto* boardLayout = new QVBoxLayout(Panel4);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    boardLayout->setSpacing(0);
    // The scroll box works on View; the two paint boxes come from it, and PaintBox1 later takes
    // the macro drops.
    ScrollBoxEx1 = named(new TScrollBoxEx(&View, Panel4), "ScrollBoxEx1");
    PaintBox1 = ScrollBoxEx1->PaintBox();
    PaintBox2 = ScrollBoxEx1->OuterArea();
    boardLayout->addWidget(ScrollBoxEx1, 1);
    // A click on the view or its scroll bars gives the keyboard focus to
    // the board panel, which has the board's keys.
    ScrollBoxEx1->setFocusProxy(Panel4);
    for (QWidget* bar : {static_cast<QWidget*>(ScrollBoxEx1->horizontalScrollBar()),
                         static_cast<QWidget*>(ScrollBoxEx1->verticalScrollBar())})
        bar->setFocusProxy(Panel4);
    TabSet = named(new QTabBar(Panel4), "TabSet");
    // Tabs sit under the view, each as wide as its caption, with no base line.
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);
    TabSet->setDrawBase(false);
    // The index is passed on as it is; QTabBar reports -1 when no tab is left.
    connect(TabSet, &QTabBar::currentChanged, this, [](int index) { SelectBoardTab(index); });
    boardLayout->addWidget(TabSet);
    row->addWidget(Panel4, 1);

    // The side area is empty here; BuildSidePanels fills it, so it must run after this.
    sideArea_ = named(new QWidget(middle), "P_Seitenfenster");
    row->addWidget(sideArea_);
    // The cast relies on BuildToolBars having given the central widget a vertical layout.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(middle, 1);
}

namespace {

QWidget* sidePanel(QWidget* parent, const char* name, const char* header, const char* closeButton, QVBoxLayout** body)
{
    // The header label is named by header and the close button by closeButton, so callers can find
    // both by name; the body layout is handed back through body.
    auto* panel = named(new QWidget(parent), name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* head = new QWidget(panel);
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(2, 0, 0, 0);
    QString title = DesignText(header);
    auto* label = named(new QLabel(title, head), header);
    headLayout->addWidget(label, 1);
    auto* close = named(new QToolButton(head), closeButton);
    // The close button shows a multiplication sign as its caption.
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    headLayout->addWidget(close);
    layout->addWidget(head);
    panel->setVisible(false);
    *body = layout;
    return panel;
}

}  // namespace

void TForm1::BuildSidePanels()
{
    auto* layout = new QHBoxLayout(sideArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QVBoxLayout* body = nullptr;

    // From the right edge inwards: macro library, DRC, properties,
    // component list, selector. The layout lists them left to right.
    P_Selector = sidePanel(sideArea_, "P_Selector", "Panel8", "SB_Selector", &body);
    P_Bauteile = sidePanel(sideArea_, "P_Bauteile", "Panel2", "SB_Bauteile", &body);
    P_Eigenschaften = sidePanel(sideArea_, "P_Eigenschaften", "Panel3", "SB_Eigenschaften", &body);
    P_DRC = sidePanel(sideArea_, "P_DRC", "Panel7", "SB_DRCFenster", &body);
    // Being made last, P_Makro's layout is the one left in body, so the macro tree and controls
    // below land in the macro panel.
    P_Makro = sidePanel(sideArea_, "P_Makro", "Panel6", "SB_Makros", &body);

    TV_Makros = named(new QTreeWidget(P_Makro), "TV_Makros");
    TV_Makros->setHeaderHidden(true);
    TV_Makros->setIndentation(17);
    // Stretch 1 gives the tree all the height the controls beneath it leave over.
    body->addWidget(TV_Makros, 1);
    P_MakroPanel = named(new QWidget(P_Makro), "P_MakroPanel");
    auto* macro = new QVBoxLayout(P_MakroPanel);
    macro->setContentsMargins(2, 2, 2, 2);
    CB_Bauteil = named(new QCheckBox(DesignText("CB_Bauteil"), P_MakroPanel), "CB_Bauteil");
    macro->addWidget(CB_Bauteil);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(2);  // the five buttons fit the panel's default width
    for (const char* name : {"SB_MakroSave", "SB_MakroDelete", "SB_MakroRotieren"})
        addButton(P_MakroPanel, buttons, name);
    // Only SB_MakroLayerChange is kept in a member; the other macro buttons are found by name in
    // BuildMacroPanel.
    addButton(P_MakroPanel, buttons, "SB_MakroDurchkontaktieren", true);
    SB_MakroLayerChange = addButton(P_MakroPanel, buttons, "SB_MakroLayerChange", true);
    macro->addLayout(buttons);
    // E_Makrotext2 is made and placed above E_Makrotext1.
    E_Makrotext2 = named(new QLineEdit(P_MakroPanel), "E_Makrotext2");
    E_Makrotext1 = named(new QLineEdit(P_MakroPanel), "E_Makrotext1");
    for (QLineEdit* e : {E_Makrotext2, E_Makrotext1}) {
        // QLineEdit cuts a longer text to the maximum, so a line longer than 50 characters set
        // from a macro file is shown and written back cut.
        e->setMaxLength(50);
        macro->addWidget(e);
    }
    // The preview box is painted by the event filter installed in BuildMacroPanel; the black fill
    // shows until then, and stretch 1 gives it the rest of the panel.
    PB_Makro = named(new QWidget(P_MakroPanel), "PB_Makro");
    PB_Makro->setAutoFillBackground(true);
    QPalette black = PB_Makro->palette();
    black.setColor(QPalette::Window, Qt::black);
    PB_Makro->setPalette(black);
    PB_Makro->setCursor(Qt::PointingHandCursor);
    macro->addWidget(PB_Makro, 1);
    body->addWidget(P_MakroPanel);

    // Each splitter is tied to the panel at its right and starts hidden, as the panels do.
    Splitter1 = named(new PanelSplitter(sideArea_), "Splitter1");
    Splitter1->setPanel(P_Makro);
    Splitter1->setMinimumPanelWidth(150);
    Splitter1->setVisible(false);
    Splitter2 = named(new PanelSplitter(sideArea_), "Splitter2");
    Splitter2->setPanel(P_Bauteile);
    Splitter2->setMinimumPanelWidth(120);
    Splitter2->setVisible(false);

    // Left to right: selector, splitter, component list, properties, DRC, splitter, macro library,
    // so each splitter stands just left of its panel.
    layout->addWidget(P_Selector);
    layout->addWidget(Splitter2);
    layout->addWidget(P_Bauteile);
    layout->addWidget(P_Eigenschaften);
    layout->addWidget(P_DRC);
    layout->addWidget(Splitter1);
    layout->addWidget(P_Makro);

    for (auto [name, handler] : {std::pair{"SB_Makros", &TForm1::SB_MakrofensterClick},
                                 std::pair{"SB_DRCFenster", &TForm1::TB_DRCClick},
                                 std::pair{"SB_Eigenschaften", &TForm1::TB_EigenschaftenClick},
                                 std::pair{"SB_Bauteile", &TForm1::TB_BauteileClick},
                                 std::pair{"SB_Selector", &TForm1::TB_SelectorClick}})
        connect(findChild<QToolButton*>(QLatin1String(name)), &QToolButton::clicked, this, handler);
}

void TForm1::PlacePaintBoxes()
{
    ScrollBoxEx1->SyncWithView();
}

namespace {

// The width of the longest cursor read-out: "X: " or "Y: ", a sign, the
// digits of a point 10 m (mm) or 100 inches (mil) from the origin, far
// beyond the largest board, with the unit's decimals, and the unit.
int CoordinateReadoutWidth(const QFontMetrics& metrics)
{
    // The strict comparison keeps the first of equally wide digits.
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    // Example with '8' widest: "-8888.888 mm" and "-88888.8 mil"; the result is the widest of the
    // four strings with "X: " or "Y: " in front.
    const QString mm = QStringLiteral("-%1.%2 mm").arg(QString(4, widest), QString(3, widest));
    const QString mil = QStringLiteral("-%1.%2 mil").arg(QString(5, widest), QString(1, widest));
    int width = 0;
    for (const QString& prefix : {QStringLiteral("X: "), QStringLiteral("Y: ")})
        for (const QString& value : {mm, mil})
            width = std::max(width, metrics.horizontalAdvance(prefix + value));
    return width;
}

}  // namespace

void TForm1::BuildStatusLine()
{
    QStatusBar* status = statusBar();
    // No size grip in the corner.
    status->setSizeGripEnabled(false);
    auto* line = new QWidget(status);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    SB_Einheit = addButton(line, layout, "SB_Einheit");
    // The unit caption is set here and replaces the design text; the hint is still taken from the
    // design texts.
    SB_Einheit->setText(QStringLiteral("mm"));
    SetHint(SB_Einheit, DesignText("SB_Einheit", TextKind::Hint));
    {
        // It sits in the rulers' corner, 25 pixels wide: "mm" and "mil" in
        // the rulers' small size fit there whole.
        QFont small = SB_Einheit->font();
        small.setPixelSize(10);
        SB_Einheit->setFont(small);
    }
    for (const char* name : {"L_XPos", "L_YPos"}) {
        auto* label = named(new QLabel(line), name);
        // As wide as the longest read-out, so that the layer buttons beside
        // it keep their place while the pointer moves.
        label->setMinimumWidth(CoordinateReadoutWidth(label->fontMetrics()));
        layout->addWidget(label);
    }
    layout->addWidget(named(new QLabel(QStringLiteral("Sichtbar:"), line), "P_LayerSichtbar"));
    for (const char* name : {"SB_K1", "SB_B1", "SB_K2", "SB_B2", "SB_I1", "SB_I2", "SB_U"})
        addButton(line, layout, name, true)->setChecked(true);
    layout->addWidget(named(new QLabel(QStringLiteral("Aktiv:"), line), "P_LayerAktiv"));
    for (const char* name : {"RB_K1", "RB_B1", "RB_K2", "RB_B2", "RB_I1", "RB_I2", "RB_U"})
        addButton(line, layout, name, true)->setAutoExclusive(true);
    addButton(line, layout, "SB_LayerInfo");
    SB_Fang = addButton(line, layout, "SB_Fang", true);
    SB_Gummiband = addButton(line, layout, "SB_Gummiband");
    addButton(line, layout, "SB_AutoMasse", true);
    addButton(line, layout, "SB_Sperrflaeche_Polygon", true);
    addButton(line, layout, "SB_Sperrflaeche_Rect", true);
    // The offset input comes from the parameter bar, which BuildToolBars has already made.
    SE_FreistanzOffset = placeInput(layout, Bar->SE_FreistanzOffset);

    // The help line has a row of its own under the board: the key hints
    // at its left, each shown whole, then the help text, which alone is cut
    // when the window is narrow.
    auto* helpRow = named(new QWidget(centralWidget()), "P_Hilfezeile");
    auto* help = new QHBoxLayout(helpRow);
    help->setContentsMargins(2, 1, 2, 1);
    help->setSpacing(6);
    KeyPanel = named(new QWidget(helpRow), "KeyPanel");
    auto* keys = new QHBoxLayout(KeyPanel);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(0);
    for (const char* name : {"L_Key_Strg", "L_Key_Strg2", "L_Key_Shift", "L_Key_Shift2", "L_Key_Leer", "L_Key_Leer2"})
        keys->addWidget(named(new QLabel(DesignText(name), KeyPanel), name));
    // Fixed keeps the key hints at their full width; they start hidden.
    KeyPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    KeyPanel->setVisible(false);
    help->addWidget(KeyPanel);
    L_Hilfetext = named(new QLabel(helpRow), "L_Hilfetext");
    L_Hilfetext->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // One line high even while it is empty.
    L_Hilfetext->setMinimumHeight(L_Hilfetext->fontMetrics().height() + 2);
    help->addWidget(L_Hilfetext, 1);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(helpRow);
    // The stretch is added last to the status layout, keeping every control above packed at the
    // left.
    layout->addStretch(1);

    // Ignored lets the window narrow past the status controls; what does not fit is cut at the
    // right.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(line, 1);

    // The splash timer repeats every 100 ms but is not started here; the autosave timer gets no
    // interval or connection here.
    SplashTimer = named(new QTimer(this), "SplashTimer");
    SplashTimer->setInterval(100);
    SplashTimer->setSingleShot(false);
    connect(SplashTimer, &QTimer::timeout, this, &TForm1::SplashTimerTimer);
    AutoSaveTimer = named(new QTimer(this), "AutoSaveTimer");
}
