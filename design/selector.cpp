/*
 * Groups the elements of a list for the selector. SelectorKey filters an element by layer and kind
 * and derives a key from the chosen sort. BuildSelectorGroups gathers elements with equal keys
 * into captioned groups, ordered by the first value of the key. Texts sorted by content are
 * grouped by exact text instead. Length keys are rounded to 100 units, or to 10 in mil mode, so
 * near sizes share a group. Captions show them in mm or mil, in French or English.
 */
#include "design/selector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "model/common.h"
#include "model/element.h"

namespace {

bool passesLayer(const TObjekt& e, int filter)
{
    switch (filter) {
    case SelectCopperOnly:
        return IsCopperLayer(e.Layer);
    case SelectSilkOnly:
        return e.Layer == LayerS1 || e.Layer == LayerS2 || e.Layer == LayerO;
    default:
        return true;
    }
}

std::int64_t roundLength(double v, bool mil)
{
    const double unit = mil ? 10.0 : 100.0;
    // Rounds to a whole unit first, then to the nearest multiple: 12345 in mm mode gives 123.45,
    // rounded to 123, so 12300.
    return static_cast<std::int64_t>(std::nearbyint(std::nearbyint(v) / unit)) * static_cast<std::int64_t>(unit);
}

std::optional<std::int64_t> padKey(const TObjekt& e, int sort)
{
    const double outer = e.Size.X, drill = e.Size.Y;
    switch (sort) {
    // Sort 0 keys on twice Size.Y, sort 1 on Size.X minus Size.Y, and sort 2 on twice Size.X. Any
    // other sort gives no key, including the form sort 3, which the caller handles.
    case 0: return static_cast<std::int64_t>(std::nearbyint(2 * drill));
    case 1: return static_cast<std::int64_t>(std::nearbyint(outer - drill));
    case 2: return static_cast<std::int64_t>(std::nearbyint(2 * outer));
    default: return std::nullopt;
    }
}

const char* formName(int form)
{
    static const char* const english[] = {"Round", "Octagon", "Square", "Rounded-horizontal", "Octagon-horizontal",
                                          "Rectangle-horizontal", "Rounded-vertical", "Octagon-vertical",
                                          "Rectangle-vertical"};
    static const char* const french[] = {"Circulaire", "Octogone", "Carré", "Arrondie-horizontal",
                                         "Octogone-horizontal", "Rectangle-horizontal", "Arrondie-vertical",
                                         "Octogone-vertical", "Rectangle-vertical"};
    // Forms are numbered from 1, and anything outside 1..9 shows "?". Every language but French
    // (state 2) gets the English names.
    if (form < 1 || form > 9)
        return "?";
    return LanguageState == 2 ? french[form - 1] : english[form - 1];
}

std::string number(double length, bool mil)
{
    char buf[64];
    if (mil)
        std::snprintf(buf, sizeof buf, "%.1f", length / 254.0);
    else
        std::snprintf(buf, sizeof buf, "%.2f", length / 10000.0);
    return buf;
}

int compareNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

}  // namespace

bool GroupsByText(const TSelectorChoice& choice)
{
    return choice.Kind == SelectTexts && choice.Sort == 2;
}

std::optional<TSelectorKey> SelectorKey(const TObjekt& e, const TSelectorChoice& c)
{
    // No key means the element is left out of every group; the layer filter, the kind and the sort
    // can each reject it.
    if (!passesLayer(e, c.Layers))
        return std::nullopt;
    std::optional<std::int64_t> first;
    std::int64_t second = 0;
    bool length = true;
    switch (c.Kind) {
    case SelectPads:
    case SelectVias:
        // Vias are the pads that IsViaOnCopper accepts; both key on the same pad measures.
        if (e.Kind != KindPad || (c.Kind == SelectVias && !e.IsViaOnCopper()))
            return std::nullopt;
        if (c.Sort == 3) {
            // The form sort keys on the form as seen at the pad's angle and skips length rounding,
            // because a form number is not a length.
            first = e.FormForAngle(e.PadAngle());
            length = false;
        } else {
            first = padKey(e, c.Sort);
        }
        break;
    case SelectSmdPads: {
        if (e.Kind != KindSmdPad)
            return std::nullopt;
        // Ordering the edges by size makes the key ignore orientation: 8000 × 16000 and 16000 ×
        // 8000 share a group. Both values are length-rounded.
        const double a = std::min(e.Size.X, e.Size.Y), b = std::max(e.Size.X, e.Size.Y);
        first = static_cast<std::int64_t>(std::nearbyint(a));
        second = roundLength(b, c.Mil);
        break;
    }
    case SelectTracks:
        if (e.Kind == KindTrack)
            first = e.Width;
        else if (e.Kind == KindCircle)
            first = static_cast<std::int64_t>(std::nearbyint(e.Size.X - e.Size.Y));
        else
            return std::nullopt;
        break;
    case SelectTexts:
        if (e.Kind != KindText || e.IsHiddenLabel())
            return std::nullopt;
        if (c.Sort == 0)
            first = static_cast<std::int64_t>(std::nearbyint(e.Size.X));
        else if (c.Sort == 1 && !e.Strokes.Empty())
            first = e.Strokes.First()->Width;
        else if (c.Sort == 2)
            first = 0;  // grouped by content
        break;
    default:
        break;
    }
    // Kinds without a rule, and sorts with no rule, leave first empty, so the element is left out.
    if (!first)
        return std::nullopt;
    return TSelectorKey{length ? roundLength(double(*first), c.Mil) : *first, second};
}

std::string FormatSelectorLength(double length, bool mil)
{
    return number(length, mil) + (mil ? " mil" : " mm");
}

std::string SelectorKeyCaption(const TSelectorKey& key, const TSelectorChoice& c)
{
    if ((c.Kind == SelectPads || c.Kind == SelectVias) && c.Sort == 3)
        return formName(int(key.First));
    if (c.Kind == SelectSmdPads)
        return number(double(key.First), c.Mil) + " x " + FormatSelectorLength(double(key.Second), c.Mil);
    return FormatSelectorLength(double(key.First), c.Mil);
}

std::string SelectorGroupText(const TSelectorGroup& group)
{
    // For example "2.54 mm   x 3" for three elements.
    return group.Caption + "   x " + std::to_string(group.Elements.size());
}

std::string SelectorCountText(int count)
{
    const bool french = LanguageState == 2;
    // Only exactly 1 takes the singular.
    if (count == 1)
        return std::to_string(count) + (french ? " Elément" : " Element");
    return std::to_string(count) + (french ? " Eléments" : " Elements");
}

std::vector<std::string> SelectorSortCaptions(int kind)
{
    const bool fr = LanguageState == 2;
    switch (kind) {
    case SelectPads:
    case SelectVias:
        return fr ? std::vector<std::string>{"Perçages", "Taille de l'anneau", "Taille", "Forme"}
                  : std::vector<std::string>{"Drillings", "Annular ring size", "Size", "Form"};
    case SelectSmdPads:
        return {fr ? "Taille" : "Size"};
    case SelectTracks:
        return {fr ? "Largeur" : "Width"};
    case SelectTexts:
        return fr ? std::vector<std::string>{"Hauteur", "Epaisseur", "Contenu"}
                  : std::vector<std::string>{"Height", "Thickness", "Content"};
    default:
        return {};
    }
}

std::vector<TSelectorGroup> BuildSelectorGroups(const TObjectList& list, const TSelectorChoice& c)
{
    std::vector<TSelectorGroup> groups;
    if (GroupsByText(c)) {
        // Distinct texts ordered ignoring case; texts that differ only in
        // case are kept as groups of their own, in the order met.
        std::vector<TObjekt*> eligible;
        std::vector<std::string> texts;
        // One pass keeps every element that has a key and records each distinct text once, in the
        // order met. stable_sort then orders the texts ignoring case, keeping that order among
        // ties.
        for (TObjekt* e : list) {
            if (!SelectorKey(*e, c))
                continue;
            eligible.push_back(e);
            if (std::find(texts.begin(), texts.end(), e->Text) == texts.end())
                texts.push_back(e->Text);
        }
        std::stable_sort(texts.begin(), texts.end(),
                         [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
        for (const std::string& text : texts) {
            TSelectorGroup g;
            // The comparison is exact, so "gnd" and "GND" form separate groups, each with its
            // elements in list order.
            g.Caption = "\"" + text + "\"";
            for (TObjekt* e : eligible)
                if (e->Text == text)
                    g.Elements.push_back(e);
            groups.push_back(std::move(g));
        }
        return groups;
    }

    std::vector<TSelectorKey> keys;
    std::vector<std::optional<TSelectorKey>> elementKeys;
    elementKeys.reserve(std::size_t(list.Count()));
    for (TObjekt* e : list) {
        // elementKeys stores each element's key by list index, so the second pass reuses it
        // instead of recomputing it.
        elementKeys.push_back(SelectorKey(*e, c));
        const auto& k = elementKeys.back();
        // Elements without a key, and keys already placed, add no new group; equality is
        // TSelectorKey's own.
        if (!k || std::find(keys.begin(), keys.end(), *k) != keys.end())
            continue;
        // Directly after the nearest earlier key with a smaller first value.
        auto at = keys.end();
        // Walks back past keys whose first value is at least the new one, which keeps keys ordered
        // by First and puts a tie before the earlier equal ones. Example: firsts [100, 300, 300]
        // and a new key with first 300 insert at index 1.
        while (at != keys.begin() && std::prev(at)->First >= k->First)
            --at;
        keys.insert(at, *k);
    }
    for (const TSelectorKey& key : keys) {
        TSelectorGroup g;
        g.Caption = SelectorKeyCaption(key, c);
        // Keys are distinct, so each element joins at most one group, and every group lists its
        // elements in list order.
        for (int i = 0; i < list.Count(); ++i)
            if (elementKeys[std::size_t(i)] && *elementKeys[std::size_t(i)] == key)
                g.Elements.push_back(list[i]);
        groups.push_back(std::move(g));
    }
    return groups;
}
