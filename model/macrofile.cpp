#include "model/macrofile.h"

#include <cmath>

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
    const TIntRect r = ListRect(list);
    return SnapPointToGrid(TFloatPoint{static_cast<float>(std::min(r.Left, r.Right)),
                                       static_cast<float>(std::max(r.Top, r.Bottom))});
}

std::vector<std::uint8_t> EncodeMacroFile(const std::string& line1, const TObjectList& list,
                                          const std::string& line2)
{
    const TFloatPoint r = MacroReferencePoint(list);
    BinaryWriter out;
    out.u32(FileMagicBase + FileVersion);
    std::int32_t count = 0;
    for (const TObjekt* e : list)
        if (considered(e))
            ++count;
    out.i32(count);
    for (TObjekt* e : list) {
        if (!considered(e))
            continue;
        TObjekt copy;
        CopyObject(*e, copy);
        copy.Move(-static_cast<double>(r.X), -static_cast<double>(r.Y));
        copy.Selected = 0;
        copy.Autorouted = 0;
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

bool WriteMacroFile(const std::string& fileName, const std::string& line1, TObjectList& list,
                    const std::string& line2)
{
    if (fileName.empty())
        return true;
    SanitizeObjectList(list);
    std::string cause;
    if (!writeFileAtomically(fileName, EncodeMacroFile(line1, list, line2), &cause)) {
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
    if ((header & ~0xFFu) != FileMagicBase)
        throw StreamError("not a macro file");
    m.Version = static_cast<int>(header & 0xFFu);
    // A newer macro would load empty and be overwritten by the next save.
    if (m.Version > FileVersion)
        throw NewerMacroVersion(m.Version);
    ReadObjects(in, m.Version, m.Objects);
    CheckValueRange(m.Objects);
    if (m.Version < 5)
        for (TObjekt* e : m.Objects) {
            if (e->Layer == 5)
                e->Layer = 3;
            else if (e->Layer == 6)
                e->Layer = 2;
        }
    if (m.Version >= 4) {
        m.Line1 = ReadShortString(in, MacroTextLength);
        m.Line2 = ReadShortString(in, MacroTextLength);
    }
    if (m.Version < 6)
        UpgradePadThermals(m.Objects);
    SanitizeObjectList(m.Objects);
    return m;
}

// Larger files are not read at all.
constexpr std::uint64_t MaxMacroBytes = 64u * 1024u * 1024u;

// Reads and decodes a macro file through a window, never holding its bytes
// whole.
MacroFileData loadMacro(const std::string& fileName)
{
    InputFile file(fileName);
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
        ConvertLegacyTexts(m.Objects);
        SanitizeObjectList(m.Objects);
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
        ShowMessageBox(text[LanguageState < 3 ? LanguageState : 1], "Brenvale", MsgIcon::Warning);
        return false;
    }
}
