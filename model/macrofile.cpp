/*
 * Writes the considered elements of a list (all of them, or only the selected ones while
 * SelectedOnly is set) as a macro file, and reads such files back. MacroReferencePoint picks the
 * point that becomes the macro's origin, and encodeMacro stores every element moved by minus that
 * point. WriteMacroFile repairs the list first, then checks the moved copies against the reader's
 * limits, then reads the whole byte image back through DecodeMacroFile. Only after both checks
 * does it write the file atomically and clear MacroModified. On the reading side, loadMacro and
 * decodeMacro check the header and version and convert older layers and thermals, and
 * ReadMacroFile replaces the target list, or clears it and shows a message when reading fails.
 */
#include "model/macrofile.h"

#include <cmath>
#include <filesystem>

#include "model/common.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/geometry.h"
#include "model/layoutfile.h"
#include "model/snap.h"
#include "model/undo.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"

std::uint8_t MacroModified = 0;

namespace {

// While SelectedOnly is set only selected elements count, for the reference point, the element
// count and the stored elements alike.
bool considered(const TObjekt* e) { return !SelectedOnly || e->Selected; }

// Later candidates win when they lie left of or level with, and above or
// level with, the current one (compared in whole units).
void offer(bool& found, TFloatPoint& best, TFloatPoint c)
{
    if (!found) {
        best = c;
        found = true;
        return;
    }
    // Both coordinates are rounded first, and ties go to the later candidate: with best (10.4, 5)
    // and candidate (9.6, 5.2), both X round to 10 and both Y round to 5, so the candidate
    // replaces best.
    if (std::nearbyint(c.X) <= std::nearbyint(best.X) && std::nearbyint(c.Y) >= std::nearbyint(best.Y))
        best = c;
}

TFloatPoint centreOf(const TObjekt& e)
{
    TFloatPoint c = e.Pos;
    e.Centre(c);
    return c;
}

} // namespace

// The search goes by tiers: centres of kinds 2 and 8 first, then every point of kinds 4 and 6,
// then centres of kind 5. A lower tier is searched only when no higher tier gave a candidate.
TFloatPoint MacroReferencePoint(const TObjectList& list)
{
    bool found = false;
    TFloatPoint best;
    for (const TObjekt* e : list)
        if (considered(e) && (e->Kind == 2 || e->Kind == 8))
            offer(found, best, centreOf(*e));
    if (!found)
        for (const TObjekt* e : list)
            if (considered(e) && (e->Kind == 4 || e->Kind == 6))
                for (const TFloatPoint& p : e->Points)
                    offer(found, best, p);
    if (!found)
        for (const TObjekt* e : list)
            if (considered(e) && e->Kind == 5)
                offer(found, best, centreOf(*e));
    if (found)
        return best;
    // With no candidate at all, the corner of the list's rectangle is used and snapped to the
    // grid; min and max make the result independent of which side the rectangle stores first.
    const TIntRect r = ListRect(list);
    return SnapPointToGrid(TFloatPoint{static_cast<float>(std::min(r.Left, r.Right)),
                                       static_cast<float>(std::max(r.Top, r.Bottom))});
}

namespace {

// The bytes of the macro; beyond, when given, receives the positions in list
// of the considered elements whose stored copies (moved by minus the
// reference point) the reader would refuse.
std::vector<std::uint8_t> encodeMacro(const std::string& line1, const TObjectList& list, const std::string& line2,
                                      std::vector<int>* beyond)
{
    const TFloatPoint r = MacroReferencePoint(list);
    BinaryWriter out;
    // The version sits in the low byte, which decodeMacro splits off with the mask 0xFF.
    out.u32(FileMagicBase + FileVersion);
    // The count must equal the number of elements written below, so it uses the same considered()
    // filter.
    std::int32_t count = 0;
    for (const TObjekt* e : list)
        if (considered(e))
            ++count;
    out.i32(count);
    for (int i = 0; i < list.Count(); ++i) {
        TObjekt* e = list[i];
        if (!considered(e))
            continue;
        TObjekt copy;
        CopyObject(*e, copy);
        // With reference point (100, 50), an element at (120, 40) is stored at (20, -10).
        copy.Move(-static_cast<double>(r.X), -static_cast<double>(r.Y));
        // Only the copy loses these flags; the caller's list keeps its selection.
        copy.Selected = 0;
        copy.Autorouted = 0;
        // The limits apply to the moved copy, because that is what the file holds; i is the
        // element's position in the whole list, as SelectRefusedElements expects.
        if (beyond && !ElementWithinLimits(copy))
            beyond->push_back(i);
        WriteToStream(out, copy);
    }
    // Macros carry no connections and no autorouter links.
    for (const TObjekt* e : list)
        if (considered(e) && (e->Kind == 2 || e->Kind == 8))
            out.i32(0);
    WriteShortString(out, line1, MacroTextLength);
    WriteShortString(out, line2, MacroTextLength);
    return out.take();
}

void showMacroBeyondLimits(const std::string& fileName)
{
    const std::string q = "\"" + std::filesystem::path(fileName).filename().string() + "\"";
    ShowMessageBox(
        LanguagePick(("Das Makro " + q +
                      " kann nicht gespeichert werden: Elemente liegen mehr als 10 m von seinem Bezugspunkt entfernt, "
                      "weiter als ein Makro fassen kann. Sie sind jetzt markiert.").c_str(),
                     ("The macro " + q +
                      " can not be saved: elements lie more than 10 m from its reference point, farther than a macro "
                      "can hold. They are selected now.").c_str(),
                     ("La macro " + q +
                      " ne peut pas \xC3\xAAtre sauvegard\xC3\xA9" "e : des \xC3\xA9l\xC3\xA9ments se trouvent \xC3\xA0 plus de "
                      "10 m de son point de r\xC3\xA9" "f\xC3\xA9rence, plus loin qu\xE2\x80\x99une macro ne peut contenir. "
                      "Ils sont maintenant s\xC3\xA9lectionn\xC3\xA9s.").c_str()),
        "Brenvale", MsgIcon::Warning);
}

// This wrapper drops the decoded result, so only the StreamError that marks refused bytes reaches
// ReadBackFailure.
void decodeMacroBytes(const std::vector<std::uint8_t>& bytes) { (void)DecodeMacroFile(bytes); }

} // namespace

std::vector<std::uint8_t> EncodeMacroFile(const std::string& line1, const TObjectList& list,
                                          const std::string& line2)
{
    return encodeMacro(line1, list, line2, nullptr);
}

bool WriteMacroFile(const std::string& fileName, const std::string& line1, TObjectList& list,
                    const std::string& line2)
{
    // An empty name writes nothing and still counts as success.
    if (fileName.empty())
        return true;
    // The list is repaired in place before encoding, so the positions collected in beyond refer to
    // the repaired list; the repair stays even when the save is refused.
    SanitizeObjectList(list);
    // Nothing the macro reader would refuse reaches the file: the reader's
    // value check on the stored copies names the elements, then the whole
    // file is read back.
    std::vector<int> beyond;
    const std::vector<std::uint8_t> bytes = encodeMacro(line1, list, line2, &beyond);
    // A limit failure selects exactly the offending elements and writes no file.
    if (!beyond.empty()) {
        SelectRefusedElements(list, beyond);
        showMacroBeyondLimits(fileName);
        return false;
    }
    // Bytes that pass the limit check are still decoded in full and checked against MaxMacroBytes
    // before any file is touched.
    if (const std::string why = ReadBackFailure(bytes, MaxMacroBytes, decodeMacroBytes); !why.empty()) {
        ShowCannotWriteMessage(fileName, why);
        return false;
    }
    std::string cause;
    // MacroModified is cleared only when the file was actually written.
    if (!writeFileAtomically(fileName, bytes, &cause)) {
        ShowCannotWriteMessage(fileName, cause);
        return false;
    }
    MacroModified = 0;
    return true;
}

namespace {

MacroFileData decodeMacro(BinaryReader& in)
{
    MacroFileData m;
    const std::uint32_t header = in.u32();
    // Every bit above the low byte must equal FileMagicBase, otherwise the data is refused as
    // foreign.
    if ((header & ~0xFFu) != FileMagicBase)
        throw StreamError("not a macro file");
    m.Version = static_cast<int>(header & 0xFFu);
    // A newer macro would load empty and be overwritten by the next save.
    if (m.Version > FileVersion)
        throw NewerMacroVersion(m.Version);
    ReadObjects(in, m.Version, m.Objects);
    // Values are range-checked before any conversion of layers or thermals.
    CheckValueRange(m.Objects);
    // Files older than version 5 get their layers mapped: 5 becomes 3 and 6 becomes 2.
    if (m.Version < 5)
        for (TObjekt* e : m.Objects) {
            if (e->Layer == 5)
                e->Layer = 3;
            else if (e->Layer == 6)
                e->Layer = 2;
        }
    // Only version 4 and later hold the two text lines; older files leave Line1 and Line2 empty.
    if (m.Version >= 4) {
        m.Line1 = ReadShortString(in, MacroTextLength);
        m.Line2 = ReadShortString(in, MacroTextLength);
    }
    if (m.Version < 6)
        UpgradePadThermals(m.Objects);
    SanitizeObjectList(m.Objects);
    return m;
}

// Reads and decodes a macro file through a window, never holding its bytes
// whole.
MacroFileData loadMacro(const std::string& fileName)
{
    InputFile file(fileName);
    // The size is checked before anything is read, and the reader is bounded by the file's size.
    if (file.size() > MaxMacroBytes)
        throw StreamError("file too large");
    BinaryReader in(file, static_cast<std::size_t>(file.size()));
    return decodeMacro(in);
}

} // namespace

MacroFileData DecodeMacroFile(const std::uint8_t* data, std::size_t size)
{
    BinaryReader in(data, size);
    return decodeMacro(in);
}

bool ReadMacroFile(const std::string& fileName, TObjectList& target, std::string& line1, std::string& line2)
{
    try {
        MacroFileData m = loadMacro(fileName);
        // Converting legacy texts can drop texts that render empty, so the list is repaired again
        // afterwards.
        ConvertLegacyTexts(m.Objects);
        SanitizeObjectList(m.Objects);
        // The target is replaced only after a full decode; every failure branch clears it instead.
        target = std::move(m.Objects);
        line1 = std::move(m.Line1);
        line2 = std::move(m.Line2);
        MacroModified = 0;
        return true;
    } catch (const NewerMacroVersion& newer) {
        target.Clear();
        const std::string n = std::to_string(newer.Version);
        const std::string de = "Das Makro wurde mit einer neueren Version von Brenvale (Version " + n +
                               ") erstellt und kann nicht geladen werden.";
        const std::string en = "The macro was created with a newer version of Brenvale (Version " + n +
                               ") and can not be loaded.";
        const std::string fr = "La macro a \xC3\xA9t\xC3\xA9 cr\xC3\xA9\xC3\xA9" "e avec une version plus r\xC3\xA9" "cente de Brenvale (Version " +
                               n + ") et ne peut pas \xC3\xAAtre charg\xC3\xA9" "e.";
        // LanguageState 0 selects German, 2 French, and any other value English.
        ShowMessageBox(LanguageState == 0 ? de : LanguageState == 2 ? fr : en, "Brenvale", MsgIcon::Warning);
        return false;
    } catch (const NotRegularFileError& e) {
        target.Clear();
        ShowCannotReadMessage(fileName, ReadFailureCause(e));
        return false;
    } catch (const StreamError&) {
        target.Clear();
        static const char* const text[] = {"Das Makro kann nicht geladen werden.", "The macro can not be loaded.",
                                           "La macro ne peut pas \xC3\xAAtre charg\xC3\xA9" "e."};
        // Values of 3 and above fall back to the English text.
        ShowMessageBox(text[LanguageState < 3 ? LanguageState : 1], "Brenvale", MsgIcon::Warning);
        return false;
    }
}
