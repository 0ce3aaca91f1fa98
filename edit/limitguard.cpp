#include "edit/limitguard.h"

#include "edit/boardcontroller.h"
#include "edit/editcommands.h"
#include "model/common.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int openGuards = 0;  // active guards (at most one)

// Whether the command made the board worse than the snapshot it took
// first: more elements beyond the limits, or a size or origin beyond them
// that was within before.
bool worseThan(const TUndoEntry& before)
{
    TObjectList old;
    UnpackUndoEntry(before, old);
    const bool recordBefore = BoardSizeWithinLimits(before.Width, before.Height, TPoint{before.OriginX, before.OriginY});
    const bool recordNow = BoardSizeWithinLimits(BoardWidth, BoardHeight, Origin);
    return ElementsBeyondLimits(*ObjectList).size() > ElementsBeyondLimits(old).size() ||
           (recordBefore && !recordNow);
}

}  // namespace

std::string LimitRefusalMessage()
{
    return LanguagePick(
        "Nicht ausgef\xC3\xBChrt: Elemente l\xC3\xA4gen mehr als 10 m von der linken oberen Ecke der Platine "
        "entfernt, und so weit reicht kein Dokument. Die Platine bleibt, wie sie war.",
        "Not carried out: elements would lie more than 10 m from the top left corner of the board, farther "
        "than a document reaches. The board stays as it was.",
        "Non effectu\xC3\xA9 : des \xC3\xA9l\xC3\xA9ments se trouveraient \xC3\xA0 plus de 10 m du coin "
        "sup\xC3\xA9rieur gauche de la carte, plus loin que ne va un document. La carte reste telle qu'elle "
        "\xC3\xA9tait.");
}

void ShowLimitRefusal(QWidget* owner)
{
    // The box is answered with the arrow, whatever cursor a busy command set.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    ShowMessageBox(LimitRefusalMessage(), "Brenvale", MsgIcon::Warning, MsgButtons::Ok, 0, true, owner);
    if (busy)
        QGuiApplication::restoreOverrideCursor();
}

bool BoardSizeWithinLimits(std::int32_t width, std::int32_t height, TPoint origin)
{
    TBoardSettings record;
    record.Width = width;
    record.Height = height;
    record.OriginX = origin.X;
    record.OriginY = origin.Y;
    return BoardRecordWithinLimits(record);
}

bool BoardWithinLimits()
{
    return BoardSizeWithinLimits(BoardWidth, BoardHeight, Origin) && ElementsBeyondLimits(*ObjectList).empty();
}

TLimitGuard::TLimitGuard(TBoardController& c, Refusal refusal, int snapshotsTaken) : c_(c), refusal_(refusal)
{
    if (openGuards > 0 || UndoSuspended)
        return;
    active_ = true;
    ++openGuards;
    hold_.emplace();
    start_ = UndoPushCount() - static_cast<std::uint64_t>(snapshotsTaken);
}

TLimitGuard::~TLimitGuard() { Keep(); }

void TLimitGuard::close()
{
    active_ = false;
    --openGuards;
    hold_.reset();
}

bool TLimitGuard::Keep()
{
    if (!active_)
        return kept_;
    const int pushes = static_cast<int>(UndoPushCount() - start_);
    if (pushes <= 0 || static_cast<std::size_t>(pushes) > UndoList->size() || BoardWithinLimits() ||
        !worseThan(*(*UndoList)[UndoList->size() - static_cast<std::size_t>(pushes)])) {
        close();
        return kept_;
    }
    kept_ = !TakeBackCommand(c_, pushes);
    close();
    if (kept_)
        return true;
    if (refusal_ == Refusal::Message)
        ShowLimitRefusal();
    return false;
}

bool TakeBackCommand(TBoardController& c, int snapshots)
{
    c.EraseXorOverlays();
    if (!RevokeUndoPushes(snapshots))
        return false;
    ShowRestoredBoard(c);
    return true;
}
