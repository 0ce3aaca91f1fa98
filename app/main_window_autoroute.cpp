// The autorouter in the main window: its tool window, whose panel joins the
// tool-parameter bar while the autoroute tool is active, its settings, and
// routing the connection the tool hovers, with Escape held to stop it.
#include "app/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>

#include "dialogs/autorouter_panel.h"
#include "dialogs/run_input.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "design/autorouter.h"

namespace {

// Watches the keyboard while a routing runs: Escape pressed and not yet
// released counts as held. No other input reaches any window meanwhile.
class EscapeWatch : public QObject {
public:
    EscapeWatch() { qApp->installEventFilter(this); }
    ~EscapeWatch() override { qApp->removeEventFilter(this); }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Lets pending events through at most every 40 ms.
    bool Held()
    {
        if (!sincePoll_.isValid() || sincePoll_.elapsed() >= 40) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            sincePoll_.start();
        }
        return held_;
    }
    bool StillHeld() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && (event->type() == QEvent::KeyPress || !key->isAutoRepeat()))
                held_ = event->type() == QEvent::KeyPress;
        }
        if (IsRunBlockedInput(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool held_ = false;
    QElapsedTimer sincePoll_;
};

// After Escape stopped a routing and is still held, its key repeats are
// held back until it is released, so that holding it does not go on to
// leave the tool. Deletes itself at the release.
class EscapeRepeatBlock : public QObject {
public:
    explicit EscapeRepeatBlock(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }
    ~EscapeRepeatBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
            event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->isAutoRepeat())
                return true;
            if (key->key() == Qt::Key_Escape && event->type() == QEvent::KeyRelease)
                deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void TForm1::BuildAutorouter()
{
    AutoRouter = new TAutoRouter(this);
    AutoRouter->OnClose = [this] { SB_StandardClick(); };
    RegisterCloseSave(CloseSavePlace::Autorouter, [this] { AutoRouter->SaveSettings(); });
    Controller->Hooks.DockAutorouter = [this](bool dock) {
        // The autoroute tool draws neither tracks nor pads, and the window
        // deselects everything when it takes the tool: the drawing tools'
        // inputs make room for the router's own in a narrow window.
        for (QWidget* w : DrawingParameters)
            w->setVisible(!dock);
        if (dock) {
            AutoRouter->DockPanel(ToolPanel);
            AutoRouter->FormShow();
        } else {
            AutoRouter->UndockPanel();
        }
    };
    // The tool bar is tall enough for the autorouter's panel from the start,
    // so that choosing the autoroute tool does not move the board.
    if (ToolPanel && AutoRouter->Panel1) {
        AutoRouter->DockPanel(ToolPanel);
        const int docked = ToolPanel->sizeHint().height();
        AutoRouter->UndockPanel();
        ToolPanel->setMinimumHeight(std::max(docked, ToolPanel->sizeHint().height()));
    }
    Shell.AutorouteConnection = [this] { AutorouteConnection(); };
    ShowAutorouterStatus = [this](const std::string& text) { AutoRouter->SetStatusText(text); };
}

void TForm1::XorSearchBox(const TIntRect& box)
{
    const TPoint a = View.BoardToClient({box.Left, box.Top});
    const TPoint b = View.BoardToClient({box.Right, box.Bottom});
    const QRect r = QRect(QPoint(a.X, a.Y), QPoint(b.X, b.Y)).normalized().intersected(View.Surface.rect());
    if (r.isEmpty())
        return;
    {
        QPainter painter(&View.Surface);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(r, QColor(0, 0, 255));
    }
    if (View.Calls.Show)
        View.Calls.Show(QRegion(r));
}

void TForm1::AutorouteConnection()
{
    TObjekt* a = nullptr;
    TObjekt* b = nullptr;
    if (!AutoRouter || !FindRoutePair(*ObjectList, a, b))
        return;
    AutoRouter->SetStatusText(AutorouteAnalyzingText());
    EraseXorOverlays();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    AutorouteSettings settings;
    settings.Width = AutoRouter->TrackWidth();
    settings.Distance = AutoRouter->MinDistance();
    settings.Grid = AutoRouter->RouterGrid();
    if (AutoRouter->Orientate())
        settings.Offset = RouterGridOffset(Origin, settings.Grid);
    settings.Layer = ActiveLayer;

    std::unique_ptr<EscapeWatch> watch;
    AutorouteCalls calls;
    if (AutoRouter->EscapeHeld) {
        calls.EscapeHeld = AutoRouter->EscapeHeld;
    } else {
        watch = std::make_unique<EscapeWatch>();
        calls.EscapeHeld = [&watch] { return watch->Held(); };
    }
    calls.ShowSearchBox = [this](const TIntRect& box, int percent) {
        XorSearchBox(box);
        AutoRouter->SetStatusText(std::to_string(percent) + "%");
        AutoRouter->SetProgress(percent);
    };
    calls.HideSearchBox = [this](const TIntRect& box) { XorSearchBox(box); };

    const AutorouteResult result = RouteConnection(*a, *b, settings, calls);
    if (watch && result.Cancelled && watch->StillHeld())
        new EscapeRepeatBlock(this);
    watch.reset();
    AutoRouter->SetProgress(100);
    if (result.Cancelled)
        EscapePressed = 1;  // the Escape that stopped it keeps the tool
    AutoRouter->SetStatusText(AutorouteStatusText(result.Outcome));
    ClearConnectionHover();
    RedrawBoard();
    QApplication::restoreOverrideCursor();
    UpdateCommandStates();
}
