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

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

int openGuards = 0;  // active guards (at most one)

// Whether one of the elements beyond the limits now (positions in the
// board) did not lie beyond them before, or lay less far. Each is held
// against itself in the snapshot when the elements the snapshot was taken
// of are known; else the farthest now against the farthest before, the
// next against the next, and there may be no more of them than before.
bool fartherBeyond(const std::vector<int>& now, const TUndoEntry& before)
{
    TObjectList old;
    {
        ScopedValue<std::uint8_t> unpacking(UndoSuspended, std::uint8_t(0));
        UnpackUndoEntry(before, old);
    }
    const std::vector<std::uint64_t>* serials = SnapshotElementSerials(before);
    if (serials && serials->size() == static_cast<std::size_t>(old.Count())) {
        std::unordered_map<std::uint64_t, int> was;  // serial -> position before, -1 for a new element
        for (int i : now)
            was.emplace((*ObjectList)[i]->Serial, -1);
        for (std::size_t k = 0; k < serials->size(); ++k)
            if (auto it = was.find((*serials)[k]); it != was.end())
                it->second = static_cast<int>(k);
        return std::any_of(now.begin(), now.end(), [&](int i) {
            const TObjekt& e = *(*ObjectList)[i];
            const int k = was[e.Serial];
            return k < 0 || ElementReach(e) > ElementReach(*old[k]);
        });
    }
    const auto farthestFirst = [](const TObjectList& list, const std::vector<int>& beyond) {
        std::vector<double> reach;
        for (int i : beyond)
            reach.push_back(ElementReach(*list[i]));
        std::sort(reach.begin(), reach.end(), std::greater<>());
        return reach;
    };
    const std::vector<double> after = farthestFirst(*ObjectList, now);
    const std::vector<double> was = farthestFirst(old, ElementsBeyondLimits(old));
    if (after.size() > was.size())
        return true;
    for (std::size_t k = 0; k < after.size(); ++k)
        if (after[k] > was[k])
            return true;
    return false;
}

// Whether the board is worse than the snapshot `before`: an element beyond
// the limits that was within before or lay less far, or a size or origin
// beyond them that was within. Nothing beyond now, the usual case, takes
// one walk over the board.
bool worseThan(const TUndoEntry& before)
{
    if (BoardSizeWithinLimits(before.Width, before.Height, TPoint{before.OriginX, before.OriginY}) &&
        !BoardSizeWithinLimits(BoardWidth, BoardHeight, Origin))
        return true;
    const std::vector<int> now = ElementsBeyondLimits(*ObjectList);
    return !now.empty() && fartherBeyond(now, before);
}

// Whether the command that took the newest `snapshots` snapshots left the
// board worse than the oldest of them holds it.
bool madeWorse(int snapshots)
{
    const auto n = static_cast<std::size_t>(snapshots);
    return snapshots > 0 && n <= UndoList->size() && worseThan(*(*UndoList)[UndoList->size() - n]);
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

void ShowLimitRefusal()
{
    // The box is answered with the arrow, whatever cursor a busy command set.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    ShowMessageBox(LimitRefusalMessage(), "Brenvale", MsgIcon::Warning, MsgButtons::Ok, 0, true);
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
    // An unchecked command that began with this one has been checked with it.
    if (UncheckedCommandPending() && UncheckedCommandStart() >= start_)
        EndUncheckedCommand();
}

bool TLimitGuard::Keep()
{
    if (!active_)
        return kept_;
    const int snapshots = SnapshotsSince(start_);
    if (madeWorse(snapshots))
        kept_ = !TakeBackCommand(c_, snapshots);
    close();
    if (!kept_ && refusal_ == Refusal::Message)
        ShowLimitRefusal();
    return kept_;
}

bool SettleCommand(TBoardController& c)
{
    if (!UncheckedCommandPending() || openGuards > 0 || UndoSuspended || c.GestureUnderWay())
        return true;
    const int snapshots = SnapshotsSince(UncheckedCommandStart());
    const bool kept = !madeWorse(snapshots) || !TakeBackCommand(c, snapshots);
    EndUncheckedCommand();
    if (!kept)
        ShowLimitRefusal();
    return kept;
}

bool TakeBackCommand(TBoardController& c, int snapshots)
{
    c.EraseXorOverlays();
    if (!RevokeUndoPushes(snapshots))
        return false;
    ShowRestoredBoard(c);
    return true;
}
