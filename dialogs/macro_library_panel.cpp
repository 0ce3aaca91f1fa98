/*
 * Holds the macro library's helpers. NaturalCompare orders names case-insensitively, reading digit
 * runs as numbers through TakeLeadingNumber. Macro lists are mirrored, side-swapped and turned by
 * 90 degrees, and each of these moves the list back onto its reference point afterwards.
 * ComponentCount counts distinct component ids. The global ComponentDialog holds the callbacks
 * through which the component dialog is reached.
 */
#include "dialogs/macro_library_panel.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

#include "model/common.h"
#include "model/components.h"
#include "model/macrofile.h"
#include "model/stroketext.h"

// Default-constructed, so every std::function member starts empty until assigned.
ComponentDialogCalls ComponentDialog;

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int64_t TakeLeadingNumber(std::string_view& s)
{
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n]))
        ++n;
    std::int64_t value = 0;
    bool fits = true;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = s[i] - '0';
        // Checks before multiplying, so value * 10 + d can never pass the int64 maximum; once a
        // digit fails, fits stays false but the loop still runs to the end of the run.
        if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10)
            fits = false;
        else
            value = value * 10 + d;
    }
    // The whole digit run is cut off even when it overflowed, so the caller's view always moves
    // past it.
    s.remove_prefix(n);
    return fits ? value : 0;
}

int NaturalCompare(std::string_view a, std::string_view b)
{
    std::string la(a), lb(b);
    std::transform(la.begin(), la.end(), la.begin(), lowerAscii);
    std::transform(lb.begin(), lb.end(), lb.begin(), lowerAscii);
    // Texts equal after lowering return 0 at once, e.g. "R1" and "r1".
    if (la == lb)
        return 0;
    std::string_view x(la), y(lb);
    while (!x.empty() && !y.empty()) {
        // Only a digit run against a digit run is compared by value: "item2" against "item10"
        // reaches 2 against 10 and gives -1, where a plain comparison of characters would put
        // "item10" first.
        if (isDigit(x.front()) && isDigit(y.front())) {
            const std::int64_t m = TakeLeadingNumber(x);
            const std::int64_t n = TakeLeadingNumber(y);
            // Runs of equal value with different leading zeros, such as "a01" and "a1", compare as
            // equal and the loop goes on.
            if (m != n)
                return m < n ? -1 : 1;
            continue;
        }
        const auto c = static_cast<unsigned char>(x.front());
        const auto d = static_cast<unsigned char>(y.front());
        if (c != d)
            return c < d ? -1 : 1;
        x.remove_prefix(1);
        y.remove_prefix(1);
    }
    // When one text is used up, the shorter remainder sorts first: "ab" against "abc" leaves sizes
    // 0 and 1 and gives -1.
    const auto diff = static_cast<std::ptrdiff_t>(x.size()) - static_cast<std::ptrdiff_t>(y.size());
    return diff < 0 ? -1 : diff > 0 ? 1 : 0;
}

bool IsAllowedMacroName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

void SwapMacroSides(TObjectList& list)
{
    for (TObjekt* e : list) {
        switch (e->Layer) {
        case 1: e->Layer = 3; break;
        case 3: e->Layer = 1; break;
        case 2: e->Layer = 4; break;
        case 4: e->Layer = 2; break;
        default: break;
        }
    }
}

void MirrorMacro(TObjectList& list)
{
    for (TObjekt* e : list)
        e->MirrorH(TFloatPoint{0, 0});
    ScopedValue<std::uint8_t> all(SelectedOnly, std::uint8_t(0));
    const TFloatPoint r = MacroReferencePoint(list);
    for (TObjekt* e : list) {
        e->Move(-static_cast<double>(r.X), -static_cast<double>(r.Y));
        if (e->IsNameLabel())
            e->EnsureRare().PlaceOffset.X = -e->PlaceOffset().X;
    }
}

bool MatchMacroSide(TObjectList& list, bool topSide)
{
    // An empty list is never changed, and neither is a list already on the wanted side.
    if (list.Empty() || IsTopSideComponent(list) == topSide)
        return false;
    // Mirroring comes first, then the layer codes are swapped, so the elements end up on the other
    // side's copper and silkscreen.
    MirrorMacro(list);
    SwapMacroSides(list);
    return true;
}

TObjekt* FirstMacroNameLabel(TObjectList& list)
{
    for (TObjekt* e : list)
        if (e->IsNameLabel())
            return e;
    return nullptr;
}

void SetMacroLabelsShown(TObjectList& list, bool shown)
{
    for (TObjekt* e : list)
        if (e->IsNameLabel() || e->IsValueLabel()) {
            // Both the label flag and the Shown flag are set, to 1 or 0.
            e->LabelVisible() = shown ? 1 : 0;
            e->Shown = shown ? 1 : 0;
        }
}

bool LabelReadsUpsideDown(int rotation, bool mirrorsEqual)
{
    // Brings any angle into 0..359; for example -90 becomes 270, which is upside down with
    // different mirror flags (135..314) but not with equal ones (46..224).
    const int r = ((rotation % 360) + 360) % 360;
    return mirrorsEqual ? (r >= 46 && r <= 224) : (r >= 135 && r <= 314);
}

void TurnMacro(TObjectList& list, bool topSide, bool flipLabels)
{
    // The scoped value holds RotationAngle at 90 for the Rotate calls of this function.
    ScopedValue<double> angle(RotationAngle, 90.0);
    for (TObjekt* e : list) {
        e->Rotate(TFloatPoint{0, 0});
        if (!flipLabels || !(e->IsNameLabel() || e->IsValueLabel()))
            continue;
        if (LabelReadsUpsideDown(e->Rotation(), e->MirrorH() == e->MirrorV())) {
            // Adds a half turn after normalising, e.g. 270 becomes 90.
            e->Rotation() = (((e->Rotation() % 360) + 360) % 360 + 180) % 360;
            BuildTextStrokes(*e, true);
        }
    }
    ScopedValue<std::uint8_t> all(SelectedOnly, std::uint8_t(0));
    const TFloatPoint r = MacroReferencePoint(list);
    for (TObjekt* e : list)
        e->Move(-static_cast<double>(r.X), -static_cast<double>(r.Y));
    if (TObjekt* label = FirstMacroNameLabel(list)) {
        // The result is wrapped into 0 up to below 360: a top-side rotation of 0 becomes -90 and
        // then 270.
        double p = label->PlaceRotation() + (topSide ? -90.0 : 90.0);
        while (p < 0)
            p += 360.0;
        while (p >= 360.0)
            p -= 360.0;
        label->EnsureRare().PlaceRotation = p;
    }
}

int ComponentCount(const TObjectList& list)
{
    // A set drops repeated ids, and ids of zero or below are never inserted.
    std::set<std::int16_t> ids;
    for (const TObjekt* e : list)
        if (e->ComponentId > 0)
            ids.insert(e->ComponentId);
    return static_cast<int>(ids.size());
}
