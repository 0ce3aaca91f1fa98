// Every dialog, side panel and tool window of the program, opened in each of
// the three languages at the default font: no caption is cut short and no
// two controls lie on each other. With BV_SCREENSHOT_DIR set, every window
// is also written there as a PNG picture (<language>_<window>.png), for a
// look by eye.

#include "tests/support/qt_app.h"
#include "tests/support/user_events.h"
#include "tests/app/language_form_fixture.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "design/autorouter.h"
#include "dialogs/about_box.h"
#include "dialogs/autorouter_panel.h"
#include "dialogs/bitmap_export_dialog.h"
#include "dialogs/dialog_captions.h"
#include "dialogs/drill_info_dialog.h"
#include "dialogs/footprint_wizard_dialog.h"
#include "dialogs/gerber_import_dialog.h"
#include "dialogs/help_window.h"
#include "dialogs/layer_info_dialog.h"
#include "dialogs/parts_list_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/print_option_dialogs.h"
#include "dialogs/special_forms_dialog.h"
#include "dialogs/step_repeat_dialog.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/text_dialogs.h"
#include "dialogs/update_dialog.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const char* const kLanguageNames[] = {"de", "en", "fr"};

QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// The controls whose text must be readable in full.
bool isCheckedControl(const QWidget* w)
{
    if (w->objectName() == QLatin1String("L_Hilfetext"))
        return false;  // the help line alone may be cut in a narrow window
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().trimmed().isEmpty() && l->pixmap().isNull() && !l->text().startsWith(QLatin1Char('<'));
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const REzuDuroVave*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

// The least size at which the control shows all of its text.
QSize neededSize(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap())
            return {0, l->heightForWidth(l->width())};
        return l->minimumSizeHint();
    }
    if (auto* t = qobject_cast<const QToolButton*>(w); t && !t->icon().isNull() &&
                                                        t->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return t->iconSize().boundedTo(t->size());  // a glyph, its caption not shown
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        // The style's least button width is no part of the text.
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        // The text with the style's inner margins (a tool button has only its
        // frame around it).
        const int textWidth = b->fontMetrics().horizontalAdvance(text) + (qobject_cast<const QToolButton*>(w) ? 4 : 6);
        return {std::min(b->sizeHint().width(), textWidth), b->fontMetrics().height() + 2};
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        // The current entry and the arrow.
        return {c->fontMetrics().horizontalAdvance(c->currentText()) + 24, c->fontMetrics().height() + 2};
    }
    return w->minimumSizeHint();
}

// A widget that scrolls its content: what lies outside it is reached by
// scrolling, not cut.
bool insideScroller(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p))
            return true;
    return false;
}

// The faults of one window: controls smaller than their text, controls that
// leave their parent, controls on top of each other.
QStringList layoutFaults(QWidget* top)
{
    QStringList faults;
    std::vector<QWidget*> controls;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || !isCheckedControl(w))
            continue;
        // Parts of a compound control (the edit of a spin box) are its own.
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
            if (isCheckedControl(p) && !qobject_cast<const QLabel*>(p))
                inner = true;
        if (inner)
            continue;
        controls.push_back(w);
        const QSize need = neededSize(w);
        if (w->width() < need.width() || w->height() < need.height())
            faults << QStringLiteral("%1 is %2 x %3, needs %4 x %5")
                          .arg(describe(w))
                          .arg(w->width())
                          .arg(w->height())
                          .arg(need.width())
                          .arg(need.height());
        if (!insideScroller(w, top)) {
            const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
                const QRect pr(p == top ? QPoint(0, 0) : p->mapTo(top, QPoint(0, 0)), p->size());
                if (!pr.contains(r)) {
                    faults << QStringLiteral("%1 leaves %2").arg(describe(w), p->objectName());
                    break;
                }
                if (p == top)
                    break;
            }
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(top, QPoint(0, 0)), controls[i]->size());
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect b(controls[j]->mapTo(top, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                faults << QStringLiteral("%1 overlaps %2").arg(describe(controls[i]), describe(controls[j]));
        }
    }
    return faults;
}

class WindowLayoutTest : public LanguageFormTest {
protected:
    void SetUp() override
    {
        LanguageFormTest::SetUp();
        shots_ = QString::fromLocal8Bit(qgetenv("BV_SCREENSHOT_DIR"));
        if (!shots_.isEmpty())
            QDir().mkpath(shots_);
    }

    // Checks one window as it is shown now and writes its picture.
    void check(QWidget* window, const QString& name, QWidget* picture = nullptr)
    {
        QStringList faults = layoutFaults(window);
        if (window->isWindow() && window->width() < TitleWidth(window))
            faults << QStringLiteral("title \"%1\" needs %2 pixels, the window is %3")
                          .arg(window->windowTitle())
                          .arg(TitleWidth(window))
                          .arg(window->width());
        EXPECT_TRUE(faults.isEmpty()) << kLanguageNames[language_] << " " << name.toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        if (!shots_.isEmpty()) {
            const QString base = QStringLiteral("%1/%2_%3").arg(shots_, QLatin1String(kLanguageNames[language_]), name);
            (picture ? picture : window)->grab().save(base + QStringLiteral(".png"));
            // The title bar is no part of the picture: its text goes beside it.
            QFile title(base + QStringLiteral(".title.txt"));
            if (title.open(QIODevice::WriteOnly))
                title.write(window->windowTitle().toUtf8() + '\n');
        }
        ++checked_;
    }

    // Shows a dialog without a modal loop, checks it and hides it again.
    void checkDialog(QWidget* dialog, const QString& name)
    {
        dialog->show();
        runEvents(30);
        check(dialog, name);
        dialog->hide();
    }

    QString shots_;
    int checked_ = 0;
};

TEST_P(WindowLayoutTest, EveryWindowShowsItsControlsWhole)
{
    TForm1& f = *form_;
    ScopedMessageBoxHook answer(IDCANCEL);

    // The side panels, each alone and all five together.
    using Toggle = void (TForm1::*)();
    const std::pair<QWidget*, Toggle> panels[] = {{f.P_Makro, &TForm1::SB_MakrofensterClick},
                                                  {f.P_DRC, &TForm1::TB_DRCClick},
                                                  {f.P_Eigenschaften, &TForm1::TB_EigenschaftenClick},
                                                  {f.P_Bauteile, &TForm1::TB_BauteileClick},
                                                  {f.P_Selector, &TForm1::TB_SelectorClick}};
    // The window as it starts (the macro library open), then with each
    // other side panel opened beside it; the whole window is checked, so a
    // panel that covers its neighbour counts too.
    ASSERT_FALSE(f.P_Makro->isHidden());
    check(form_.get(), QStringLiteral("main_window"));
    check(f.P_Makro, f.P_Makro->objectName());
    for (const auto& [panel, toggle] : panels) {
        if (panel == f.P_Makro)
            continue;
        (f.*toggle)();
        runEvents(50);
        ASSERT_TRUE(panel->isVisible());
        check(form_.get(), panel->objectName(), panel);
        (f.*toggle)();
    }
    // A window about 800 pixels wide still shows the tool strip whole.
    form_->resize(800, 600);
    runEvents(50);
    check(form_.get(), QStringLiteral("main_window_800"));
    form_->resize(1024, 740);

    // The dialogs with a preview get it as their commands give it.
    f.BTWizardDlg->OnPreview = [&f](TBTWizardDlg& d) { f.FootprintWizardPreview(d); };
    f.VielEckDlg->OnPreview = [&f](TVielEckDlg& d) { f.SpecialFormPreview(d); };
    f.Kachel2Dlg->OnPreview = [&f](TKachel2Dlg& d) { f.StepAndRepeatPreview(d); };

    // The dialogs the window keeps for the whole run.
    const QString skip[] = {QStringLiteral("TPrint_Dlg")};  // needs a board copy, below
    for (QDialog* dialog : f.findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        const QString cls = QString::fromLatin1(dialog->metaObject()->className());
        if (std::find(std::begin(skip), std::end(skip), cls) != std::end(skip))
            continue;
        checkDialog(dialog, cls);
    }

    // The footprint wizard's other patterns, with SMD pads too: the preview
    // shows every pad whole.
    for (int pattern : {1, 2, 3, 4}) {
        f.BTWizardDlg->CB_Typ->setCurrentIndex(pattern);
        if (pattern == 2)
            f.BTWizardDlg->SB_SMD->click();
        checkDialog(f.BTWizardDlg, QStringLiteral("TBTWizardDlg_%1").arg(pattern));
    }

    // The print dialog with the board copy the print command gives it.
    f.RunPrintDialog = [&](TPrint_Dlg& d) {
        checkDialog(&d, QStringLiteral("TPrint_Dlg"));
        // Both sides, side 2 below: "Mirror side 2" joins the layer group.
        d.SB_Untereinander->click();
        checkDialog(&d, QStringLiteral("TPrint_Dlg_two_sides"));
        d.SB_Einzeln_1->click();
    };
    f.SB_PrintClick();

    // The windows made when they are needed.
    for (int mode : {0, 1, 2}) {
        TExportDlg exportDlg(mode, 160, 100, &f);
        checkDialog(&exportDlg, QStringLiteral("TExportDlg_%1").arg(mode));
    }
    std::vector<std::pair<QString, std::function<QWidget*()>>> made = {
        {QStringLiteral("TBT_ExportDlg"), [&] { return new TBT_ExportDlg(&f); }},
        {QStringLiteral("TTXT_Dlg"), [&] { return new TTXT_Dlg(&f); }},
        {QStringLiteral("TBohrInfoDlg"), [&] { return new TBohrInfoDlg(&f); }},
        {QStringLiteral("TLayerInfo"), [&] { return new TLayerInfo(&f); }},
        {QStringLiteral("TIUpdater"), [&] { return new TIUpdater(&f); }},
        {QStringLiteral("TPrintOptionsDlg"), [&] { return new TPrintOptionsDlg(&f); }},
        {QStringLiteral("TInfoDlg"), [&] { return new TInfoDlg(&f); }},
        {QStringLiteral("TGerberImport_Dlg"), [&] { return new TGerberImport_Dlg(&f); }},
        {QStringLiteral("TFortschrittDlg"), [&] { return new TFortschrittDlg(&f); }},
    };
    for (auto& [name, make] : made) {
        std::unique_ptr<QWidget> window(make());
        checkDialog(window.get(), name);
    }
    EXPECT_GT(checked_, 30);
}

// The tool strip shows every button with its glyph and its whole caption, and
// the key hints of the track tool show whole beside the help line, at the
// default size and 1024 pixels wide.
TEST_P(WindowLayoutTest, ToolCaptionsAndKeyHintsShowWhole)
{
    TForm1& f = *form_;
    auto* strip = f.findChild<QScrollArea*>(QStringLiteral("Tool_ScrollBox"));
    ASSERT_NE(strip, nullptr);
    const QList<QToolButton*> tools = f.FlowPanel1->findChildren<QToolButton*>();
    ASSERT_EQ(tools.size(), 16);
    for (QSize size : {QSize(1280, 1000), QSize(1024, 740)}) {
        SCOPED_TRACE(size.width());
        form_->resize(size);
        runEvents(50);
        int widest = 0;
        for (QToolButton* b : tools) {
            SCOPED_TRACE(b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"");
            EXPECT_FALSE(b->text().isEmpty());
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            EXPECT_FALSE(b->icon().isNull());
            EXPECT_EQ(b->height(), 26);
            EXPECT_GE(b->width(), 92);
            EXPECT_GE(b->width(), b->sizeHint().width());
            // Glyph, gap and caption inside the button.
            EXPECT_LE(b->iconSize().width() + b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());
            EXPECT_TRUE(f.FlowPanel1->rect().contains(QRect(b->mapTo(f.FlowPanel1, QPoint()), b->size())));
            widest = std::max(widest, b->width());
        }
        // 97 pixels while everything fits its height, 113 with the scroll
        // bar (more only when a caption widened the buttons).
        const int narrow = std::max(97, widest);
        EXPECT_EQ(strip->width(), strip->verticalScrollBar()->isVisible() ? narrow + 16 : narrow);
        EXPECT_GE(strip->viewport()->width(), widest);

        // Track tool, the pointer onto the board, a first click: every key
        // hint shows, Space with the bend mode too.
        UserClick(f.findChild<QToolButton*>(QStringLiteral("SB_Line")));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(f.PaintBox1, &enter);
        UserMouse(f.PaintBox1, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
        UserClick(f.PaintBox1, {200, 200});
        UserMouse(f.PaintBox1, QEvent::MouseMove, {260, 230}, Qt::NoButton, Qt::NoButton);
        runEvents(30);
        ASSERT_TRUE(f.KeyPanel->isVisible());
        int labels = 0;
        for (QLabel* l : f.KeyPanel->findChildren<QLabel*>()) {
            SCOPED_TRACE(l->objectName().toStdString() + " \"" + l->text().toStdString() + "\"");
            EXPECT_TRUE(l->isVisible());
            EXPECT_GE(l->width(), l->sizeHint().width());
            EXPECT_TRUE(f.rect().contains(QRect(l->mapTo(&f, QPoint()), l->size())));
            ++labels;
        }
        EXPECT_EQ(labels, 7);
        // The German window shows the English key texts.
        if (language_ != 2)
            EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("L_Key_Strg2"))->text(), QStringLiteral(" = Grid off   "));
        EXPECT_FALSE(f.L_Hilfetext->text().isEmpty());
        // The coordinates and the layer buttons of the status line show whole.
        for (const char* name : {"L_XPos", "L_YPos", "RB_U", "SB_U"}) {
            auto* w = f.findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
            EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint()), w->size()))) << name;
        }
        check(form_.get(), QStringLiteral("track_keys_%1").arg(size.width()));
        UserClick(f.PaintBox1, {260, 230}, Qt::RightButton);
        UserClick(f.findChild<QToolButton*>(QStringLiteral("SB_Standard")));
    }
    // A window too low for the strip: its scroll bar shows beside the
    // buttons, which keep their width.
    form_->resize(800, 420);
    runEvents(50);
    int widest = 0;
    for (QToolButton* b : tools)
        widest = std::max(widest, b->width());
    EXPECT_TRUE(strip->verticalScrollBar()->isVisible());
    EXPECT_EQ(strip->width(), std::max(97, widest) + 16);
    EXPECT_GE(strip->viewport()->width(), widest);
    form_->resize(1024, 740);
    runEvents(50);
    EXPECT_FALSE(strip->verticalScrollBar()->isVisible());
    EXPECT_EQ(strip->width(), std::max(97, widest));
}

// The panels that dock in the tool parameter bar (the autorouter's, while
// its tool is active) show every caption and value whole beside the bar's
// own inputs in a window 1024 pixels wide, the macro library open, and the
// board keeps its place.
TEST_P(WindowLayoutTest, PanelsDockedInTheToolBarShowWhole)
{
    TForm1& f = *form_;
    ASSERT_FALSE(f.P_Makro->isHidden());
    form_->resize(1024, 740);
    runEvents(50);
    const QPoint board = f.Panel4->mapTo(&f, QPoint());
    UserClick(f.findChild<QToolButton*>(QStringLiteral("SB_AutoRoute")));
    runEvents(50);
    ASSERT_TRUE(f.AutoRouter->Docked());
    ASSERT_TRUE(f.AutoRouter->Panel1->isVisible());
    check(form_.get(), QStringLiteral("autorouter_bar_1024"), f.ToolPanel);
    // The values show with all their digits.
    for (REzuDuroVave* spin : {f.AutoRouter->SE_AutoWidth, f.AutoRouter->SE_AutoAbstand}) {
        const QWidget* edit = spin->Edit();
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(spin->Text()) + 4)
            << spin->objectName().toStdString() << " \"" << spin->Text().toStdString() << "\"";
    }
    // So does every status of the router.
    QProgressBar* status = f.AutoRouter->Progress1;
    for (const std::string& text : AutorouteStatusTexts()) {
        const QString shown = QStringLiteral(" ") + QString::fromStdString(text);
        EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(shown) + 8) << text;
    }
    EXPECT_EQ(f.Panel4->mapTo(&f, QPoint()), board);

    // The drawing tools get their inputs back.
    UserClick(f.findChild<QToolButton*>(QStringLiteral("SB_Line")));
    runEvents(50);
    EXPECT_FALSE(f.AutoRouter->Docked());
    for (QWidget* input : {static_cast<QWidget*>(f.SE_Breite), static_cast<QWidget*>(f.SE_SMDPad_Y)})
        EXPECT_TRUE(input->isVisible()) << input->objectName().toStdString();
    check(form_.get(), QStringLiteral("track_bar_1024"), f.ToolPanel);
    EXPECT_EQ(f.Panel4->mapTo(&f, QPoint()), board);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLayoutTest, ::testing::Values(0, 1, 2), LanguageCode);

}  // namespace
