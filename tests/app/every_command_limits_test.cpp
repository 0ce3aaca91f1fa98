// No command of the window leaves a value the document readers refuse. On
// a board whose elements reach the limit in every direction (pads whose
// rims touch 10 m, a text with its strokes, a component with its labels, a
// track with vertices at 9,999.9 mm, on a 7 mm grid from the lower left
// corner, so that snaps land beyond), every item of every menu of the main
// window, of the board's context menu and of the node menu, and every
// button of the command-state table, is given as the program gives it and
// its event handled; afterwards nothing lies beyond the limits, no command
// waits for its check, and the document as it would be saved reads back.
//
// The items come from the menus themselves, so an item added later is
// walked too; only those that open files or other windows or end the
// program, and cannot change the board, are left out, by name.

#include "tests/app/user_form_fixture.h"

#include "edit/clipboard.h"
#include "edit/commandstates.h"
#include "edit/limitguard.h"
#include "model/boards.h"
#include "model/components.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <fstream>
#include <set>
#include <string>

namespace {

constexpr float kLimit = static_cast<float>(DocumentValueLimit);

// Items that open files, other windows, the program's settings or the
// printer, or end the program.
const std::set<std::string> kLeftOut = {
    // files
    "ffnen1", "Speichernals1", "Makrospeichern1", "Platinennachladen1", "Export_TextIO", "GerberFormat1",
    "BohrDatenExcellon1", "UmrissHPGLplt1", "N1", "GIFExport1", "JPGjpg1", "EMFExport1",
    // the printer
    "Drucken1", "Druckereinrichten1",
    // the settings (folders and options of the program, kept beyond this test)
    "Grundeinstellungen1", "Arbeitsverzeichnisse1",
    // help, the update check, the about box, the end
    "Index1", "InternetUpdate1", "Info2", "Beenden1",
};

class EveryCommandTest : public UserFormTest {
protected:
    void SetUp() override
    {
        UserFormTest::SetUp();
        if (HasFatalFailure())
            return;
        LanguageState = 1;
        UndoDepth = 49;
        importFile_ = (dir_.path() + QStringLiteral("/far.txt")).toStdString();
        std::ofstream(importFile_) << "PAD,LAYER=1,SIZE=16000,DRILL=8000,POS=99990000;-500000;\n";
        form_->AskTextFileName = [this](bool, const std::string&, const std::string&) {
            return std::optional(importFile_);
        };
        // Every dialog a command opens is confirmed as it stands; a file
        // dialog has no place here.
        answer_.setInterval(5);
        QObject::connect(&answer_, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (qobject_cast<QFileDialog*>(dialog)) {
                ADD_FAILURE() << "a file dialog opened: " << current_;
                dialog->reject();
            } else if (dialog == lastDialog_) {
                dialog->reject();  // confirming did not close it
            } else {
                lastDialog_ = dialog;
                dialog->accept();
            }
        });
        answer_.start();
        for (auto [name, panel] : {std::pair{"Eigenschaften2", form_->P_Eigenschaften},
                                   std::pair{"DRCCheck1", form_->P_DRC}, std::pair{"Makrofenster1", form_->P_Makro},
                                   std::pair{"Selector1", form_->P_Selector},
                                   std::pair{"Bauteile1", form_->P_Bauteile}})
            panels_.push_back({form_->findChild<QAction*>(QLatin1String(name)), panel, panel->isVisible()});
    }

    // Two boards, the first with its history (a step to undo and one to
    // redo), everything on it selected and copied.
    void Rebuild()
    {
        // The side panels as at the start, through their own toggles, so
        // that the board keeps its room.
        for (const Panel& p : panels_)
            if (p.toggle && p.panel->isVisible() != p.shown) {
                p.toggle->trigger();
                QApplication::processEvents();
            }
        if (Tool != ToolEdit)
            form_->SetTool(ToolEdit);
        DocumentFileName = (dir_.path() + QStringLiteral("/walk.bvl6")).toStdString();
        while (Boards.size() > 2)
            DeleteBoard(static_cast<int>(Boards.size()) - 1);
        if (Boards.size() < 2)
            AddBoard("Board 2", BoardWidth, BoardHeight);
        if (ActiveBoard != 0)
            SwitchBoard(0);
        // The second board: a pad at the right end.
        TObjectList& second = *Boards[1]->Objects;
        second.Clear();
        pad(second, kLimit - 8000, -50000000);
        Boards[1]->Width = Boards[1]->Height = static_cast<std::int32_t>(DocumentValueLimit);

        ObjectList->Clear();
        UndoList->clear();
        RedoList->clear();
        BoardWidth = static_cast<std::int32_t>(DocumentValueLimit);
        BoardHeight = static_cast<std::int32_t>(DocumentValueLimit);
        Origin = TPoint{0, -BoardHeight};
        Grid = 70000;
        if (!InnerLayersEnabled) {
            InnerLayersEnabled = 1;
            UpdateInnerLayerControls();
        }
        TObjectList& list = *ObjectList;
        const float rim = 8000;
        // The pads at the left and right ends are a group.
        pad(list, kLimit - rim, -50000000)->Groups = {1};
        pad(list, -(kLimit - rim), -50000000)->Groups = {1};
        pad(list, 50000000, kLimit - rim);
        pad(list, 50000000, -(kLimit - rim));
        // A component near the bottom, its pads joined by a rats-nest line.
        std::vector<TObjekt*> smd;
        for (float dx : {0.0f, 30000.0f}) {
            TObjekt* p = list.Add();
            p->InitSmdPad({50100000 + dx, -(kLimit - 10000)}, 12000, 6000, LayerC1);
            p->Clearance = DefaultClearance;
            p->ComponentId = 1;
            smd.push_back(p);
        }
        smd[0]->Connections = {smd[1]};
        smd[1]->Connections = {smd[0]};
        label("R1", 1, {50100000, -(kLimit - 40000)});
        label("10k", 2, {50100000, -(kLimit - 70000)});
        // A text whose strokes end near the right edge.
        TObjekt* text = list.Add();
        text->InitText({kLimit - 40000, -40000000}, "AB", 0, 20000, 1, 1, LayerS1, 0, 0);
        BuildTextStrokes(*text, true);
        // A named track ending at 9,999.9 mm, and one whose end meets it.
        track({{kLimit - 200000, -30000000}, {kLimit - 100000, -30000000}, {kLimit - 1000, -30000000}})
            ->SetName("N1");
        track({{kLimit - 500, -30000000}, {kLimit - 500, -29900000}});
        TObjekt* circle = list.Add();
        circle->InitCircle({-(kLimit - 20000), -60000000}, 10000, 9000, LayerS1);
        PushUndo();
        PushUndo();
        StepUndoHistory(*UndoList, *RedoList);
        EndUncheckedCommand();
        for (TObjekt* e : list)
            SetElementSelected(e, true);
        CopySelectionToPasteList(*form_->Controller);
        form_->ResizeBoardView();
        ShowFarEnd(false);
        form_->UpdateCommandStates();
    }
    // The right end of the tracks at one pixel per 0.1 mm, and the board
    // focused, its selection kept, when asked.
    void ShowFarEnd(bool focus = true)
    {
        form_->SetZoom(0, 0, 0.001);
        form_->View.SetScrollX(static_cast<std::int64_t>(DocumentValueLimit * Zoom) - form_->PaintBox1->width() + 40);
        form_->View.SetScrollY(static_cast<std::int64_t>(30000000 * Zoom) - form_->PaintBox1->height() / 2);
        form_->RedrawBoard();
        if (focus)
            UserClick(form_->PaintBox1, Client(kLimit - 300000, -30100000), Qt::LeftButton, Qt::ShiftModifier);
    }
    QPoint Client(double x, double y) const
    {
        const TPoint p = form_->View.BoardToClient(TPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        return QPoint(p.X, p.Y);
    }
    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        UserKey(key, mods, KeyText(key, mods));
        QApplication::processEvents();
    }
    // Gives the item as its menu does, from an event of its own, and lets
    // that event be handled; a command that leaves the copies following the
    // mouse gets the click that places them near the right edge.
    void Trigger(QAction* action)
    {
        bool done = false;
        lastDialog_ = nullptr;
        QTimer::singleShot(0, action, [action, &done] {
            action->trigger();
            done = true;
        });
        for (int i = 0; i < 4000 && !done; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(done) << current_;
        QApplication::processEvents();
        PlacePending();
    }
    void PlacePending()
    {
        if (Tool != ToolPaste)
            return;
        ShowFarEnd(false);
        UserClick(form_->PaintBox1, Client(kLimit - 20000, -30000000));
        QApplication::processEvents();
    }
    // An item as the user finds it: given when it is enabled.
    void Give(QAction* item)
    {
        if (!item->isEnabled()) {
            NotEnabled();
            return;
        }
        Trigger(item);
        Check();
    }
    void NotEnabled()
    {
        std::printf("[ not enabled ] %s\n", current_.c_str());
        ++disabled_;
    }
    // What every command must leave.
    void Check()
    {
        SCOPED_TRACE(current_);
        EXPECT_FALSE(UncheckedCommandPending());
        StoreBoardState();
        std::vector<LayoutBoardRef> refs;
        for (std::size_t i = 0; i < Boards.size(); ++i) {
            EXPECT_TRUE(ElementsBeyondLimits(*Boards[i]->Objects).empty()) << "board " << i;
            EXPECT_TRUE(BoardRecordWithinLimits(*Boards[i])) << "board " << i;
            refs.push_back({BoardTabs[i], Boards[i].get(), Boards[i]->Objects.get()});
        }
        const std::vector<std::uint8_t> bytes = EncodeLayoutFile(refs, ActiveBoard, ProjectInfo);
        try {
            EXPECT_EQ(DecodeLayoutFile(bytes).Boards.size(), Boards.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the document does not read back: " << e.what();
        }
        ++given_;
    }
    // Refusals, counted as they come.
    int Refusals(const ScopedMessageBoxHook& boxes) const
    {
        int n = 0;
        for (const MessageBoxRequest& r : boxes.requests())
            n += r.text == LimitRefusalMessage() ? 1 : 0;
        return n;
    }

    static TObjekt* pad(TObjectList& list, float x, float y)
    {
        TObjekt* p = list.Add();
        p->InitPad({x, y}, LayerC1, 8000, 4000, FormRound);
        p->Clearance = DefaultClearance;
        return p;
    }
    void label(const char* text, std::uint8_t bits, TFloatPoint at)
    {
        TObjekt* t = ObjectList->Add();
        t->InitText(at, text, 0, 15000, 1, 1, LayerS1, 0, 0);
        t->LabelBits() = bits;
        t->LabelVisible() = 1;
        t->ComponentId = 1;
        BuildTextStrokes(*t, true);
    }
    TObjekt* track(std::vector<TFloatPoint> points)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(2000, LayerC1);
        t->Points = std::move(points);
        t->Clearance = DefaultClearance;
        return t;
    }

    struct Panel {
        QAction* toggle;
        QWidget* panel;
        bool shown;
    };
    std::vector<Panel> panels_;
    std::string importFile_;
    QTimer answer_;
    QDialog* lastDialog_ = nullptr;
    std::string current_;
    int given_ = 0, disabled_ = 0;
};

TEST_F(EveryCommandTest, NoCommandLeavesAValueTheReadersRefuse)
{
    // Yes and OK to every question, except "save first?".
    ScopedMessageBoxHook boxes([](const MessageBoxRequest& r) {
        return r.buttons == MsgButtons::YesNoCancel ? IDNO : MessageBoxResults(r.buttons).front();
    });
    int leftOut = 0;

    // Every item of every menu of the window (the context and node menus
    // below, as their right click opens them).
    std::vector<QPointer<QMenu>> menus;
    for (QMenu* menu : form_->findChildren<QMenu*>())
        menus.emplace_back(menu);
    for (const QPointer<QMenu>& menu : menus) {
        if (!menu || menu == form_->PopupMenu || menu == form_->KnotenPopup)
            continue;
        // The menus that fill themselves do so each time they open: their
        // items are taken by place, anew each time.
        emit menu->aboutToShow();
        const qsizetype count = menu->actions().size();
        for (qsizetype k = 0; k < count; ++k) {
            Rebuild();
            if (!menu)
                break;
            emit menu->aboutToShow();
            if (k >= menu->actions().size())
                break;
            QAction* item = menu->actions()[k];
            if (item->isSeparator() || item->menu())
                continue;
            current_ = menu->objectName().toStdString() + " / " + item->objectName().toStdString() + " " +
                       item->text().toStdString();
            if (kLeftOut.count(item->objectName().toStdString()))
                ++leftOut;
            else
                Give(item);
        }
    }

    // The context menu, opened on the far pad with everything selected, and
    // its submenus.
    std::vector<QMenu*> context{form_->PopupMenu};
    for (QAction* a : form_->PopupMenu->actions())
        if (a->menu())
            context.push_back(a->menu());
    for (QMenu* menu : context) {
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || item->menu())
                continue;
            current_ = "PopupMenu / " + item->objectName().toStdString();
            Rebuild();
            UserClick(form_->PaintBox1, Client(kLimit - 8000, -30000000), Qt::RightButton);
            for (int i = 0; i < 200 && !form_->PopupMenu->isVisible(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            ASSERT_TRUE(form_->PopupMenu->isVisible()) << current_;
            form_->PopupMenu->close();
            Give(item);
        }
    }

    // The node menu on each vertex of the track, its items chosen with a
    // click as the user chooses them.
    QMenu* nodes = form_->KnotenPopup;
    for (QAction* item : nodes->actions()) {
        if (item->isSeparator())
            continue;
        for (int vertex = 0; vertex < 3; ++vertex) {
            current_ = "KnotenPopup / " + item->objectName().toStdString() + " at vertex " + std::to_string(vertex);
            Rebuild();
            const TObjekt* t = (*ObjectList)[9];
            ASSERT_EQ(t->Kind, KindTrack);
            const TFloatPoint v = t->Points[std::size_t(vertex)];
            UserClick(form_->PaintBox1, Client(kLimit - 150000, -30100000));  // nothing selected
            UserClick(form_->PaintBox1, Client(kLimit - 150000, -30000000));  // the track alone
            ASSERT_TRUE(t->Selected) << current_;
            UserClick(form_->PaintBox1, Client(v.X, v.Y), Qt::RightButton);
            for (int i = 0; i < 200 && !nodes->isVisible(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            ASSERT_TRUE(nodes->isVisible()) << current_;
            if (!item->isEnabled()) {
                nodes->close();
                NotEnabled();
                continue;
            }
            const QPoint at = nodes->actionGeometry(item).center();
            UserMouse(nodes, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            UserMouse(nodes, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            UserMouse(nodes, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            QApplication::processEvents();
            Check();
        }
    }

    // The buttons of the command-state table.
    for (const TCommandControl& control : CommandControls()) {
        auto* button = form_->findChild<QAbstractButton*>(QLatin1String(control.Name));
        if (!button)
            continue;  // a menu item, walked above
        current_ = std::string("button ") + control.Name;
        Rebuild();
        lastDialog_ = nullptr;
        if (!button->isEnabled() || !button->isVisible()) {
            NotEnabled();
            continue;
        }
        UserClick(button, QPoint(button->width() / 3, button->height() / 2));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        PlacePending();
        Check();
    }

    EXPECT_GT(given_, 200);
    EXPECT_GT(Refusals(boxes), 0) << "some commands were refused on this board";
    std::printf("[ walked  ] %d commands given, %d left out, %d not enabled, %d refused\n", given_, leftOut,
                disabled_, Refusals(boxes));
}

}  // namespace
