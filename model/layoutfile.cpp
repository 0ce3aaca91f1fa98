/*
 * Reads and writes the layout document's binary format and runs the document commands built on it.
 * Loading checks the header, then DecodeLayoutFile converts records of older versions, rejects
 * out-of-range values and repairs elements with SanitizeObjectList. ApplyLayoutFile then puts the
 * boards into the global board, tab, undo and zoom lists and replaces legacy labels with stroke
 * texts. Saving builds a TPreparedDocument that plans deletions, repairs and id compaction without
 * touching the board; WriteDocument then checks limits, encodes, decodes the bytes back and writes
 * atomically, and only then calls Apply. The commands share globals such as Boards, ObjectList,
 * ActiveBoard, DocumentModified and AppendBoards, and show failures in German, English or French
 * message boxes.
 */
#include "model/layoutfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "model/boards.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/droplinks.h"
#include "model/elementstream.h"
#include "model/elementwalk.h"
#include "model/geometry.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/cp1252.h"
#include "platform/messagebox.h"

// Title, author, company and comment of the document. Every saved file carries them.
// ApplyLayoutFile replaces them when it reads a non-appended file that holds project info, and
// closing the document resets them to empty.
TProjectInfo ProjectInfo;
// Each successful WriteDocument sets this to 1. AskSaveAndCloseDocument clears it before calling
// SB_SaveClick and reads it afterwards to learn whether the save went through.
std::uint8_t DocumentSaved = 0;

namespace {

// Bytes of a cp1252 text cut to at most n characters.
std::string cp1252Cut(std::string_view utf8, std::size_t n)
{
    // The text is converted before it is cut, so n limits cp1252 bytes. Since cp1252 is a
    // single-byte encoding, n bytes are also n characters and no character is split.
    std::string bytes = Utf8ToCp1252(utf8);
    if (bytes.size() > n)
        bytes.resize(n);
    return bytes;
}

std::string_view trimBlanks(std::string_view s)
{
    // Only spaces and tabs are trimmed. This drops the trailing space that ApplyLayoutFile adds to
    // each tab name before the name is written or shown.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::int32_t scaleLength(std::int32_t v, std::int64_t factor)
{
    // The product is formed in 64 bits, so it cannot overflow. For example, 16000 × 100 gives
    // 1600000, while 30000000 × 100 gives 3000000000, which is above the int32 maximum, so the
    // file is rejected as damaged instead of wrapping.
    const std::int64_t r = static_cast<std::int64_t>(v) * factor;
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        throw StreamError("board size out of range");
    return static_cast<std::int32_t>(r);
}

// Board records of versions 3 to 5 hold lengths in 0.01 mm.
void convertBoardUnits(TBoardSettings& r, int version)
{
    // Width and Height are multiplied by 100 with an overflow check. Grid and Zoom are doubles and
    // are scaled by the same factor without a check.
    r.Width = scaleLength(r.Width, 100);
    r.Height = scaleLength(r.Height, 100);
    r.Grid *= 100.0;
    r.Zoom /= 100.0;
    // Only records of versions 4 and 5 have their origin divided by 10; a version 3 origin is kept
    // as read.
    if (version >= 4) {
        r.OriginX /= 10;
        r.OriginY /= 10;
    }
}

void readBoardRecord(BinaryReader& in, int version, TBoardSettings& rec)
{
    // From version 5 on, the record is stored in the current layout and is parsed directly.
    if (version >= 5) {
        ReadBoardRecord(in, rec);
        return;
    }
    // An older record is read at its own byte size and converted into the current byte layout. A
    // second reader over the converted bytes then parses it, so ReadBoardRecord is the only parser
    // of record fields.
    BoardRecordBytes bytes{};
    if (version == 4) {
        BoardRecordBytesV4 old;
        in.bytes(old.data(), old.size());
        ConvertBoardRecordV4(old, bytes);
    } else {
        BoardRecordBytesV3 old;
        in.bytes(old.data(), old.size());
        ConvertBoardRecordV3(old, bytes);
    }
    BinaryReader converted(bytes.data(), bytes.size());
    ReadBoardRecord(converted, rec);
}

// A board whose size, origin or elements hold absurd numbers counts as
// damaged.
void checkBoardRange(const LayoutBoardData& board)
{
    // This runs after each board is read and before SanitizeObjectList. Any out-of-range value
    // therefore makes the whole file damaged instead of being partly repaired.
    if (!BoardRecordWithinLimits(board.Record))
        throw StreamError("board size or origin out of range");
    CheckValueRange(board.Objects);
}

std::size_t boardRecordSize(int version)
{
    // Gives the size of the record that readBoardRecord reads for this version; DecodeLayoutFile
    // uses it to work out the fewest bytes one board can take.
    return version >= 5 ? BoardRecordSize : version == 4 ? BoardRecordSizeV4 : BoardRecordSizeV3;
}

} // namespace

bool BoardRecordWithinLimits(const TBoardSettings& r)
{
    // The integer fields are widened to double so that all four go through the same
    // ValueWithinLimits check. The first value outside the limits ends the test.
    for (const double v : {double(r.Width), double(r.Height), double(r.OriginX), double(r.OriginY)})
        if (!ValueWithinLimits(v))
            return false;
    return true;
}

void WriteShortString(BinaryWriter& out, std::string_view utf8, std::size_t field)
{
    // Writes exactly field + 1 bytes: a length byte, the text bytes, and zero padding up to field.
    // For example, "AB" in a field of 5 gives 2, 'A', 'B', 0, 0, 0.
    const std::string bytes = cp1252Cut(utf8, field);
    out.u8(static_cast<std::uint8_t>(bytes.size()));
    out.raw(bytes);
    out.zeros(field - bytes.size());
}

std::string ReadShortString(BinaryReader& in, std::size_t field)
{
    // The whole field is required up front, so a truncated file fails here before the length byte
    // is used.
    in.require(field + 1);
    const std::size_t len = in.u8();
    // WriteShortString never writes a length above the field, so such a length marks the file as
    // damaged.
    if (len > field)
        throw StreamError("short string longer than its field");
    // All field bytes are consumed even when the text is shorter, which keeps the reader aligned
    // with the next field. The padding is then cut off before conversion.
    std::string bytes = in.raw(field);
    bytes.resize(len);
    return Cp1252ToUtf8(bytes);
}

std::vector<std::uint8_t> EncodeLayoutFile(const std::vector<LayoutBoardRef>& boards, std::int32_t activeBoard,
                                           const TProjectInfo& info)
{
    // Only the current format is written, in this order: header, board count, each board's name,
    // record and elements, the active board index, then the project info. DecodeLayoutFile reads
    // the same order back.
    BinaryWriter out;
    // Room for the whole file, so that the bytes are never moved on the way.
    std::size_t bound = 4 * 4 + 3 * (ProjectTextLength + 1) + ProjectCommentLength;
    for (const LayoutBoardRef& b : boards)
        bound += BoardNameLength + 1 + BoardRecordSize + ObjectListBytesBound(*b.Objects);
    out.reserve(bound);
    out.u32(FileMagicBase + FileVersion);
    out.i32(static_cast<std::int32_t>(boards.size()));
    for (const LayoutBoardRef& b : boards) {
        // Names are trimmed first, so the space that tab names carry at the end is not stored.
        WriteShortString(out, trimBlanks(b.Name), BoardNameLength);
        WriteBoardRecord(out, *b.Record);
        // b.Changes lets the writer leave out elements that go and renumber ids the way the save
        // will, without altering the board's list.
        WriteObjectList(out, *b.Objects, b.Changes);
    }
    out.i32(activeBoard);
    WriteShortString(out, info.Title, ProjectTextLength);
    WriteShortString(out, info.Author, ProjectTextLength);
    WriteShortString(out, info.Company, ProjectTextLength);
    // The comment is not a short string. It has a 32-bit length and is cut to ProjectCommentLength
    // cp1252 bytes.
    const std::string comment = cp1252Cut(info.Comment, ProjectCommentLength);
    out.i32(static_cast<std::int32_t>(comment.size()));
    out.raw(comment);
    return out.take();
}

LayoutFileData DecodeLayoutFile(const std::uint8_t* data, std::size_t size)
{
    BinaryReader in(data, size);
    return DecodeLayoutFile(in);
}

LayoutFileData DecodeLayoutFile(BinaryReader& in)
{
    // Any header from FileMagicBase up to FileMagicBase + FileVersion is accepted. Anything else,
    // including a newer version, is refused.
    const std::uint32_t header = in.u32();
    if (header < FileMagicBase || header > FileMagicBase + FileVersion)
        throw StreamError("not a layout file of a known version");
    LayoutFileData doc;
    // The version is taken from the header's low byte.
    doc.Version = static_cast<int>(header & 0xFFu);

    // Files of versions up to 2 hold a single board: a width and a height followed by the
    // elements, with no name, record or project info.
    if (doc.Version <= 2) {
        LayoutBoardData board;
        // LanguageState 2 picks "Carte 1"; any other value picks "Board 1".
        board.Name = LanguageState == 2 ? "Carte 1" : "Board 1";
        board.Record.Width = scaleLength(in.i32(), 100);
        board.Record.Height = scaleLength(in.i32(), 100);
        board.Record.OriginX = 0;
        // The origin is set so that OriginY is minus the height; for example, a height of 1000000
        // gives OriginY −1000000. ApplyLayoutFile sets the same origin on the live board.
        board.Record.OriginY = -board.Record.Height;
        ReadObjectsV0to2(in, doc.Version, board.Objects);
        checkBoardRange(board);
        SanitizeObjectList(board.Objects);
        doc.Boards.push_back(std::move(board));
        doc.ActiveBoard = 0;
        return doc;
    }

    // name, record and an element count per board
    const std::size_t minBoard = BoardNameLength + 1 + boardRecordSize(doc.Version) + 4;
    const std::int32_t n = in.i32();
    // The count is checked against the bytes left before anything is reserved, so a damaged count
    // cannot demand a huge allocation; for example, 1000000 boards against a 10 KB remainder fail
    // at once. The product is formed in 64 bits, and a count below 1 is also damage.
    if (n < 1 || static_cast<std::uint64_t>(n) * minBoard > in.remaining())
        throw StreamError("bad board count");
    doc.Boards.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        LayoutBoardData board;
        board.Name = ReadShortString(in, BoardNameLength);
        readBoardRecord(in, doc.Version, board.Record);
        // Files from version 6 on already hold lengths in the current units.
        if (doc.Version < 6)
            convertBoardUnits(board.Record, doc.Version);
        ReadObjects(in, doc.Version, board.Objects);
        checkBoardRange(board);
        SanitizeObjectList(board.Objects);
        if (doc.Version == 3) {
            // Version 3 had the two copper layers the other way round.
            auto& gp = board.Record.AutoGroundPlane;
            // For values 0 and 1, inverting both when they differ is the same as swapping them;
            // for example, 1 and 0 become 0 and 1. When the two are equal, a swap would change
            // nothing, so it is skipped.
            if (gp[0] != gp[2]) {
                gp[0] = gp[0] ? 0 : 1;
                gp[2] = gp[2] ? 0 : 1;
            }
        }
        doc.Boards.push_back(std::move(board));
    }
    doc.ActiveBoard = in.i32();
    // The index must name one of the boards just read, because ApplyLayoutFile adds it to its
    // first board index without checking it again.
    if (doc.ActiveBoard < 0 || doc.ActiveBoard >= n)
        throw StreamError("active board index out of range");
    // A version 3 file ends with an origin instead of project info. HasProjectInfo stays false, so
    // ApplyLayoutFile keeps the current ProjectInfo.
    if (doc.Version == 3) {
        in.skip(8);  // origin; the board record's origin is used
        return doc;
    }
    doc.HasProjectInfo = true;
    doc.Info.Title = ReadShortString(in, ProjectTextLength);
    doc.Info.Author = ReadShortString(in, ProjectTextLength);
    doc.Info.Company = ReadShortString(in, ProjectTextLength);
    const std::int32_t len = in.i32();
    // A negative length, or one longer than EncodeLayoutFile ever writes, marks the file as
    // damaged.
    if (len < 0 || static_cast<std::size_t>(len) > ProjectCommentLength)
        throw StreamError("comment length out of range");
    doc.Info.Comment = Cp1252ToUtf8(in.raw(static_cast<std::size_t>(len)));
    return doc;
}

namespace {

// What SanitizeObjectList does to an element: the first rule that applies.
enum class Repair { None, Remove, DropVia, RingCircle };

Repair repairOf(const TObjekt& e)
{
    // Elements of Kinds 4 and 6 need at least two points.
    const bool lineLike = e.Kind == 4 || e.Kind == 6;
    // Removal is tested first, so an element that goes is never also repaired. An element of Kind
    // 0 or on Layer 0 goes whatever else it holds, and so does a Kind 7 element with no strokes.
    if ((lineLike && e.Points.size() < 2) || e.Layer == 0 || e.Kind == 0 || (e.Kind == 7 && e.Strokes.Empty()))
        return Repair::Remove;
    // A Kind 2 element on layer 2 or 4 stays but loses its Via flag.
    if (e.Kind == 2 && e.Via && (e.Layer == 2 || e.Layer == 4))
        return Repair::DropVia;
    // A Kind 5 element whose Size.Y exceeds its Size.X is reshaped by SanitizeObjectList.
    if (e.Kind == 5 && e.Size.Y > e.Size.X)
        return Repair::RingCircle;
    return Repair::None;
}

} // namespace

bool SanitizeObjectList(TObjectList& list)
{
    // Elements to remove are only collected during the walk. Deleting them in the loop would
    // disturb the iteration and leave links pointing at deleted elements.
    std::unordered_set<const TObjekt*> gone;
    for (TObjekt* e : list) {
        switch (repairOf(*e)) {
        case Repair::Remove:
            gone.insert(e);
            break;
        case Repair::DropVia:
            e->Via = 0;
            break;
        case Repair::RingCircle: {
            // m is the midpoint of the two sizes; X becomes one above it and Y one below it, so Y
            // ends smaller than X. For example, X 10 and Y 14 give m = 10 − (−4)/2 = 12, so X
            // becomes 13 and Y becomes 11.
            const float m = e->Size.X - (e->Size.X - e->Size.Y) / 2;
            e->Size.X = m + 1;
            e->Size.Y = m - 1;
            break;
        }
        case Repair::None:
            break;
        }
    }
    // The result reports only removals; Via and size repairs alone return false.
    if (gone.empty())
        return false;
    // Nothing may keep pointing at an element that goes.
    DropLinksTo(list, [&](const TObjekt* e) { return gone.count(e) != 0; }, true);
    // Deletion comes after DropLinksTo, while the pointers in the set still name live elements.
    list.DeleteIf([&](const TObjekt* e) { return gone.count(e) != 0; });
    return true;
}

// ---------------------------------------------------------------------------
// Document commands.

LayoutFileHooks LayoutHooks;

namespace {

std::string folderOf(const std::string& path)
{
    // Only '/' counts as a separator; a path without one gives an empty folder.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // A path without '/' is its own name; "a/b/c.bvl6" gives "c.bvl6".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void busy(bool on) { CallHook(LayoutHooks.SetBusyCursor, on); }

// "The file "name" is <why> and can not be opened.", why given in German,
// English and French.
void showCannotOpenMessage(const std::string& fileName, const char* de, const char* en, const char* fr)
{
    // Only the file-name part is shown, in quotes. LanguagePick receives all three texts and the
    // caption texts.
    const std::string q = "\"" + nameOf(fileName) + "\"";
    ShowMessageBox(LanguagePick(("Die Datei " + q + " ist " + de + " und kann nicht ge\xC3\xB6" "ffnet werden.").c_str(),
                        ("The file " + q + " is " + en + " and can not be opened.").c_str(),
                        ("Le fichier " + q + " est " + fr + " et ne peut pas \xC3\xAAtre ouvert.").c_str()),
                   LanguagePick("\xC3\x96" "ffnen", "Open", "Ouvrir"), MsgIcon::Error);
}

bool anyLegacyLabel()
{
    // Kind 3 elements are the labels that ConvertLegacyTexts replaces; one on any board is enough
    // to return true.
    for (const auto& b : Boards)
        for (const TObjekt* e : *b->Objects)
            if (e->Kind == 3)
                return true;
    return false;
}

// Makes board index current through its tab.
void makeCurrent(int index)
{
    // −1 counts as no active board, as the check in ApplyLayoutFile before StoreBoardState shows.
    // It is set before the tab changes.
    ActiveBoard = -1;
    // When the tab already shows this index, TabSetChange is called directly instead of selecting
    // the tab again.
    if (BoardTabIndex == index)
        TabSetChange(index);
    else
        SelectBoardTab(index);
}

// The header word's messages; true for a layout file of a version this
// program reads. word is empty for a file shorter than four bytes.
bool judgeHeader(const std::string& fileName, std::optional<std::uint32_t> word)
{
    // d is the offset of the header word from FileMagicBase. When there is no word, −1 sends the
    // file to the not-a-file message. For example, FileMagicBase + 3 gives d = 3, which is
    // accepted when FileVersion is at least 3.
    const std::int64_t d = word ? static_cast<std::int64_t>(*word) - static_cast<std::int64_t>(FileMagicBase) : -1;
    const std::string q = "\"" + nameOf(fileName) + "\" ";
    const char* caption = LanguagePick("\xC3\x96" "ffnen", "Open", "Ouvrir");
    if (d >= 0 && d <= FileVersion)
        return true;
    // An offset above FileVersion but below 12 gets the newer-version message naming d. A negative
    // offset, or one of 12 or more, gets the not-a-file message.
    if (d > FileVersion && d < 12) {
        const std::string n = std::to_string(d);
        ShowMessageBox(LanguagePick((q + "wurde mit einer neueren Version von Brenvale (Version " + n +
                             ") erstellt.\nDiese Version von Brenvale kann diese Datei nicht \xC3\xB6" "ffnen.")
                                .c_str(),
                            (q + "was created with a newer version of Brenvale (Version " + n +
                             ").\nYour version of Brenvale is not able to open this file.")
                                .c_str(),
                            (q + "a \xC3\xA9t\xC3\xA9 cr\xC3\xA9" "e avec une version plus r\xC3\xA9" "cente de Brenvale (Version " + n +
                             ").\nVotre version de Brenvale n\xE2\x80\x99" "est pas capable d\xE2\x80\x99ouvrir ce fichier.")
                                .c_str()),
                       caption, MsgIcon::Error);
    } else {
        ShowMessageBox(LanguagePick((q + "ist keine Brenvale Datei.").c_str(), (q + "is not a Brenvale file.").c_str(),
                            (q + "n\xC2\xB4" "est pas un fichier Brenvale.").c_str()),
                       caption, MsgIcon::Error);
    }
    return false;
}

void afterHeaderCheck()
{
    // After every header check, whatever its outcome, any tool other than 0 is left for the edit
    // tool.
    if (Tool != 0)
        CallHook(Shell.ReturnToEditTool);
}

// Reads the first four bytes of an open file and judges them; only these
// are read, so a large foreign file is refused at once. Throws
// FileReadError.
bool checkHeader(const std::string& fileName, InputFile& file, std::vector<std::uint8_t>* head = nullptr)
{
    std::uint8_t bytes[4];
    // If fewer than four bytes can be read, word stays empty and judgeHeader refuses the file.
    const std::size_t n = file.read(bytes, 4);
    if (head)
        head->assign(bytes, bytes + n);
    std::optional<std::uint32_t> word;
    if (n == 4) {
        BinaryReader in(bytes, 4);
        word = in.u32();
    }
    const bool ok = judgeHeader(fileName, word);
    afterHeaderCheck();
    return ok;
}

// A document above that size: refused before anything but its header is read.
class DocumentTooLarge : public StreamError {
public:
    DocumentTooLarge() : StreamError("file too large") {}
};

// Decodes an open document whose first bytes, head, are already read. The
// rest is read through a window as the decoding goes, so the file's bytes
// are never held whole beside the elements. Counts and lengths are judged
// against the size of the whole file when they are read, so a large file
// that announces more than it can hold is damaged (StreamError) before the
// rest is read.
LayoutFileData readDocument(InputFile& file, const std::vector<std::uint8_t>& head)
{
    // The size is checked before any decoding, so a file above MaxDocumentBytes costs only the
    // header read.
    if (file.size() > MaxDocumentBytes)
        throw DocumentTooLarge();
    BinaryReader in(file, static_cast<std::size_t>(file.size()), head.data(), head.size());
    return DecodeLayoutFile(in);
}

// Opens and decodes a document, after a header check on its first bytes
// where asked for. Shows the message of whatever fails.
std::optional<LayoutFileData> loadDocument(const std::string& fileName, bool headerFirst)
{
    try {
        // The catch order matters: DocumentTooLarge derives from StreamError, so it must be caught
        // first to get its own message instead of "damaged".
        InputFile file(fileName);
        std::vector<std::uint8_t> head;
        // A failed header check has already shown its message, so nothing is decoded.
        if (headerFirst && !checkHeader(fileName, file, &head))
            return std::nullopt;
        return readDocument(file, head);
    } catch (const FileReadError& e) {
        ShowCannotReadMessage(fileName, ReadFailureCause(e));
        // When a header check was asked for, the tool is left as checkHeader would have left it,
        // even when reading failed.
        if (headerFirst)
            afterHeaderCheck();
        return std::nullopt;
    } catch (const DocumentTooLarge&) {
        showCannotOpenMessage(fileName, "zu gro\xC3\x9F", "too large", "trop grand");
        return std::nullopt;
    } catch (const StreamError&) {
        showCannotOpenMessage(fileName, "besch\xC3\xA4" "digt", "damaged", "endommag\xC3\xA9");
        return std::nullopt;
    }
}

} // namespace

void ShowCannotWriteMessage(const std::string& fileName, const std::string& cause)
{
    const std::string q = "\"" + fileName + "\"";
    // The cause follows a blank line; with no cause, only the first sentence is shown. Unlike the
    // read message, this one quotes the full path.
    const std::string why = cause.empty() ? std::string() : "\n\n" + cause;
    ShowMessageBox(LanguagePick(("Die Datei " + q + " kann nicht geschrieben werden." + why).c_str(),
                        ("The file " + q + " can not be written." + why).c_str(),
                        ("Le fichier " + q + " n\xC2\xB4" "a pas pu \xC3\xAAtre sauv\xC3\xA9." + why).c_str()),
                   "Brenvale", MsgIcon::Information);
}

void ShowCannotReadMessage(const std::string& fileName, const std::string& cause)
{
    const std::string q = "\"" + nameOf(fileName) + "\"";
    const std::string why = cause.empty() ? std::string() : "\n\n" + cause;
    ShowMessageBox(LanguagePick(("Die Datei " + q + " kann nicht gelesen werden." + why).c_str(),
                        ("The file " + q + " can not be read." + why).c_str(),
                        ("Le fichier " + q + " ne peut pas \xC3\xAAtre lu." + why).c_str()),
                   LanguagePick("\xC3\x96" "ffnen", "Open", "Ouvrir"), MsgIcon::Error);
}

std::string NotRegularFileCause()
{
    return LanguagePick("Sie ist keine gew\xC3\xB6hnliche Datei, sondern eine Pipe, ein Ger\xC3\xA4t oder ein Socket.",
                            "It is not a regular file but a pipe, a device or a socket.",
                            "Ce n\xC2\xB4" "est pas un fichier ordinaire mais un tube, un p\xC3\xA9riph\xC3\xA9rique ou un socket.");
}

std::string ReadFailureCause(const FileReadError& error)
{
    // A NotRegularFileError gets the translated cause text; any other read error shows its own
    // what() text.
    return dynamic_cast<const NotRegularFileError*>(&error) ? NotRegularFileCause() : error.what();
}

bool RefuseSpecialFile(const std::string& fileName)
{
    // Returns true only when the file is special and the message has been shown; callers continue
    // only on false.
    if (!isSpecialFile(fileName))
        return false;
    ShowCannotReadMessage(fileName, NotRegularFileCause());
    return true;
}

void ShowOldVersionNotice()
{
    ShowMessageBox(
        LanguagePick("Dieses Layout wurde mit einer \xC3\xA4lteren Version erstellt.\n\n"
             "Die Elemente auf den Kupferlayer K1 und K2 werden automatisch getauscht,\n"
             "um sich an die neue Layerzuordnung anzupassen.",
             "This layout was create with an older version.\n\n"
             "The elements on the copper-layer C1 and C2 will be exchanged,\n"
             "because of the new layer-structure.",
             "Ce trac\xC3\xA9 a \xC3\xA9t\xC3\xA9 cr\xC3\xA9" "e avec une ancienne version.\n\n"
             "Les \xC3\xA9l\xC3\xA9ments des couches cuivres C1 et C2 seront interchang\xC3\xA9s\n"
             "en raison de la nouvelle structure des couches."),
        "Brenvale", MsgIcon::Warning);
}

bool IsEmptyStrokeText(const TObjekt& e)
{
    // A Kind 7 text counts as empty when it has no strokes or its first stroke has no points.
    return e.Kind == 7 && (e.Strokes.Empty() || e.Strokes[0]->Points.empty());
}

void ConvertLegacyTexts(TObjectList& list)
{
    // Undo recording is suspended during the conversion and then restored to its previous value
    // rather than simply cleared, so an enclosing suspension stays in force.
    const std::uint8_t undoWas = UndoSuspended;
    UndoSuspended = 1;
    // Each label gives way to its text at the end of the list, in the
    // labels' order; the labels go in one pass at the end.
    std::vector<std::unique_ptr<TObjekt>> texts;
    for (const TObjekt* e : list) {
        const TObjekt& label = *e;
        if (label.Kind != 3)
            continue;
        // The label's font height was in screen pixels; a fixed 96 pixels per
        // inch gives the same text on every machine.
        constexpr double ppi = 96;
        // The negative font height becomes a positive size. For example, FontHeight −16 gives 16 /
        // 96 × 72 / 10000 × 0.9 = 0.00108, which InitText receives as nearbyint(10.8) = 11.
        const double heightMm = -static_cast<double>(label.FontHeight()) / ppi * 72 / 10000 * 0.9;
        const std::int32_t a = label.Angle();
        // Only 90, 180 and 270 are kept; any other angle, for example 45, is written as 0.
        const std::int32_t angle = (a == 90 || a == 180 || a == 270) ? a : 0;
        auto text = std::make_unique<TObjekt>();
        text->InitText(label.Pos, label.Text, angle, static_cast<std::int32_t>(std::nearbyint(heightMm * 10000)), 2, 1,
                       label.Layer, 0, 0);
        // The strokes are built before GetExtent is called below.
        BuildTextStrokes(*text, true);
        text->Clearance = CurrentClearance;
        TIntRect r = text->GetExtent();
        TObjekt::NormalizeRect(r);
        // The extent corner is chosen by angle: left-bottom for 0, right-bottom for 90, right-top
        // for 180, left-top for 270. The move then puts that corner on the label's position.
        const double cx = angle == 90 || angle == 180 ? r.Right : r.Left;
        const double cy = angle == 180 || angle == 270 ? r.Top : r.Bottom;
        text->Move(label.Pos.X - cx, label.Pos.Y - cy);
        // The text takes over every group id of the label, so the label's groups keep a member in
        // its place.
        for (std::int32_t g : label.Groups)
            text->AddGroupId(g);
        // The layer is set again after InitText and Move, so the text ends on the label's layer
        // whatever those calls did.
        text->Layer = label.Layer;
        // Nothing refers to a label or to the new text, so both can simply go.
        if (IsEmptyStrokeText(*text))
            text->FreeLists();
        else
            texts.push_back(std::move(text));
    }
    // All Kind 3 elements go in one DeleteIf. The texts are then appended in the labels' order,
    // and the order of the other elements is unchanged.
    list.DeleteIf([](const TObjekt* e) { return e->Kind == 3; });
    list.Reserve(list.Count() + static_cast<int>(texts.size()));
    for (auto& text : texts)
        list.Add(std::move(text));
    UndoSuspended = undoWas;
}

void ConvertLegacyTextsAllBoards()
{
    // When no board has a label, nothing else happens: no tab is switched and nothing is redrawn.
    if (!anyLegacyLabel())
        return;
    const int remembered = BoardTabIndex;
    // Each tab is selected before *ObjectList is converted. Afterwards, the tab that was current
    // before is selected again.
    for (int i = 0; i < static_cast<int>(Boards.size()); ++i) {
        SelectBoardTab(i);
        ConvertLegacyTexts(*ObjectList);
    }
    SelectBoardTab(remembered);
    CallHook(BoardView.RedrawBoard);
}

std::optional<BoardBeyondLimits> FindBoardBeyondLimits(const std::vector<LayoutBoardRef>& boards)
{
    for (std::size_t i = 0; i < boards.size(); ++i) {
        std::vector<int> beyond = ElementsBeyondLimits(*boards[i].Objects);
        // Elements flagged in Gone are left out, since they will not be written; Gone is indexed
        // by list position.
        if (const std::vector<std::uint8_t>* gone = boards[i].Changes.Gone)
            std::erase_if(beyond, [gone](int k) { return (*gone)[static_cast<std::size_t>(k)] != 0; });
        // The first board with an element or a record beyond the limits is reported. An empty
        // Elements list means only the board's record is beyond them.
        if (!beyond.empty() || !BoardRecordWithinLimits(*boards[i].Record))
            return BoardBeyondLimits{static_cast<int>(i), std::move(beyond)};
    }
    return std::nullopt;
}

std::string ReadBackFailure(const std::vector<std::uint8_t>& bytes, std::uint64_t maxBytes,
                            void (*decode)(const std::vector<std::uint8_t>& bytes))
{
    if (bytes.size() > maxBytes) {
        // The limit is shown in whole megabytes by integer division; for example, 67108864 bytes
        // reads as 64 MB.
        const std::string mb = std::to_string(maxBytes / (1024 * 1024));
        return LanguagePick(("Sie w\xC3\xA4re gr\xC3\xB6\xC3\x9F" "er als " + mb + " MB, mehr als Brenvale \xC3\xB6" "ffnet.").c_str(),
                            ("It would be larger than " + mb + " MB, more than Brenvale opens.").c_str(),
                            ("Il d\xC3\xA9passerait " + mb + " Mo, plus que Brenvale n\xE2\x80\x99ouvre.").c_str());
    }
    try {
        // Any StreamError that decode throws turns into the message below. An empty result means
        // the bytes can be read back.
        decode(bytes);
        return {};
    } catch (const StreamError&) {
        return LanguagePick("Brenvale k\xC3\xB6nnte sie so nicht wieder \xC3\xB6" "ffnen; die alte Datei bleibt, wie sie ist.",
                            "Brenvale could not open it again as it would be written; the old file stays as it is.",
                            "Brenvale ne pourrait pas le rouvrir tel qu\xE2\x80\x99il serait \xC3\xA9" "crit ; l\xE2\x80\x99"
                            "ancien fichier reste tel quel.");
    }
}

void SelectRefusedElements(TObjectList& list, const std::vector<int>& positions)
{
    // Only when list is the current board's list is the tool left and the view redrawn; any other
    // list only has its Selected flags changed.
    const bool board = &list == ObjectList;
    if (board && Tool != 0)
        CallHook(Shell.ReturnToEditTool);
    for (TObjekt* e : list)
        e->Selected = 0;
    // Leaving a tool may have ended a track under way, past the positions.
    for (const int i : positions)
        if (i >= 0 && i < list.Count())
            list[i]->Selected = 1;
    if (board) {
        CallHook(BoardView.RedrawBoard);
        CallHook(Shell.UpdateCommandStates);
    }
}

namespace {

std::vector<LayoutBoardRef> documentBoards()
{
    std::vector<LayoutBoardRef> refs;
    refs.reserve(Boards.size());
    for (std::size_t i = 0; i < Boards.size(); ++i)
        refs.push_back({i < BoardTabs.size() ? std::string_view(BoardTabs[i]) : std::string_view(), Boards[i].get(),
                        Boards[i]->Objects.get()});
    return refs;
}

// Tells the user what keeps the document from being written. The message
// names the board; a save by the user (not the autosave copy) also makes
// that board current and its elements at the given positions its
// selection, in the edit tool.
void showBoardBeyondLimits(const BoardBeyondLimits& beyond, std::string_view boardName,
                           const std::vector<int>& positions)
{
    // A nonzero AutoSaving marks the autosave copy, which changes no selection, board or tool.
    const bool copy = AutoSaving != 0;
    if (!copy) {
        // The tool is left on the board where it was used.
        if (Tool != 0)
            CallHook(Shell.ReturnToEditTool);
        if (ActiveBoard != beyond.Board)
            SelectBoardTab(beyond.Board);
        SelectRefusedElements(*ObjectList, positions);
    }

    const std::string q = "\"" + std::string(trimBlanks(boardName)) + "\"";
    const std::string de = std::string(copy ? "Die automatische Sicherungskopie kann nicht geschrieben werden: "
                                            : "Das Dokument kann nicht gespeichert werden: ");
    const std::string en = std::string(copy ? "The autosave copy can not be written: " : "The document can not be saved: ");
    const std::string fr = std::string(copy ? "La copie de sauvegarde automatique ne peut pas \xC3\xAAtre \xC3\xA9" "crite : "
                                            : "Le document ne peut pas \xC3\xAAtre enregistr\xC3\xA9 : ");
    // With no elements to report, only the record is beyond the limits and there is nothing to
    // select.
    if (beyond.Elements.empty()) {
        ShowMessageBox(
            LanguagePick((de + "Gr\xC3\xB6\xC3\x9F" "e oder Nullpunkt der Platine " + q +
                          " liegen \xC3\xBC" "ber 10 m hinaus, mehr als ein Dokument fassen kann.").c_str(),
                         (en + "the size or the origin of the board " + q +
                          " lies beyond 10 m, more than a document can hold.").c_str(),
                         (fr + "la taille ou l\xE2\x80\x99origine de la carte " + q +
                          " d\xC3\xA9passe 10 m, plus qu\xE2\x80\x99un document ne peut contenir.").c_str()),
            "Brenvale", MsgIcon::Warning);
        return;
    }
    // The autosave copy selects nothing: it may come in the middle of the
    // user's work.
    const char* deNext = copy ? "Beim Speichern des Dokuments werden sie markiert."
                              : "Sie sind jetzt markiert: L\xC3\xB6schen Sie sie oder holen Sie sie n\xC3\xA4her "
                                "heran und speichern Sie dann erneut.";
    const char* enNext = copy ? "Saving the document selects them."
                              : "They are selected now: delete them or move them closer, then save again.";
    const char* frNext = copy ? "L\xE2\x80\x99" "enregistrement du document les s\xC3\xA9lectionne."
                              : "Ils sont s\xC3\xA9lectionn\xC3\xA9s : supprimez-les ou rapprochez-les, puis "
                                "enregistrez \xC3\xA0 nouveau.";
    ShowMessageBox(
        LanguagePick((de + "Auf der Platine " + q +
                      " liegen Elemente mehr als 10 m von der linken oberen Ecke der Platine entfernt, weiter als "
                      "ein Dokument fassen kann.\n\n" + deNext).c_str(),
                     (en + "on the board " + q +
                      " elements lie more than 10 m from the board's upper left corner, farther than a document "
                      "can hold.\n\n" + enNext).c_str(),
                     (fr + "sur la carte " + q +
                      ", des \xC3\xA9l\xC3\xA9ments se trouvent \xC3\xA0 plus de 10 m du coin sup\xC3\xA9rieur "
                      "gauche de la carte, plus loin qu\xE2\x80\x99un document ne peut contenir.\n\n" + frNext)
                         .c_str()),
        "Brenvale", MsgIcon::Warning);
}

// ReadBackFailure passes the bytes here; the decoded document is discarded, and only whether
// decoding throws counts.
void decodeDocument(const std::vector<std::uint8_t>& bytes) { (void)DecodeLayoutFile(bytes); }

// A copy of an element as the file holds it; the source's scratch flag of
// copies stays as it was.
void copyForWriting(TObjekt& source, TObjekt& copy)
{
    std::vector<std::uint8_t> strokes;
    for (const TObjekt* stroke : source.Strokes)
        strokes.push_back(stroke->Copied);
    const std::uint8_t copied = source.Copied;
    // The Copied flags of the source and its strokes were saved before CopyObject and are set back
    // after it, whatever it did to them.
    CopyObject(source, copy);
    source.Copied = copied;
    for (int i = 0; i < source.Strokes.Count(); ++i)
        source.Strokes[i]->Copied = strokes[static_cast<std::size_t>(i)];
}

// The copies of the elements of a list that stay (a flag per element for
// those that go, none when all stay), linked as the list is once the others
// were deleted (DeleteObjects): a link to an element that goes is dropped,
// one to an element that stays leads to its copy, any other stays as it is.
// RelinkConnections and RelinkAutoroutePads do not serve here: they go by
// the source's copied flags, which a save leaves as they are, and drop the
// links that lead out of the list, which the board keeps after Apply.
std::unique_ptr<TObjectList> copyStaying(const TObjectList& list, const std::vector<std::uint8_t>& gone)
{
    auto copy = std::make_unique<TObjectList>();
    copy->Reserve(list.Count());
    // An empty gone means every element stays.
    const auto goes = [&](int i) { return !gone.empty() && gone[static_cast<std::size_t>(i)] != 0; };
    bool linked = false;
    for (int i = 0; i < list.Count(); ++i) {
        if (goes(i))
            continue;
        TObjekt* e = list[i];
        copyForWriting(*e, *copy->Add());
        // linked records whether any kept element has connections or route pads; without any, the
        // relinking pass below is skipped.
        linked = linked || !e->Connections.empty() || e->RoutePad1() || e->RoutePad2();
    }
    if (!linked)
        return copy;
    std::unordered_map<const TObjekt*, TObjekt*> copyOf;  // null for an element that goes
    copyOf.reserve(static_cast<std::size_t>(list.Count()));
    // k advances only for staying elements, in the same order the copies were added. Each staying
    // source thus maps to its copy and each going one maps to null.
    for (int i = 0, k = 0; i < list.Count(); ++i)
        copyOf.emplace(list[i], goes(i) ? nullptr : (*copy)[k++]);
    for (TObjekt* e : *copy) {
        std::size_t kept = 0;
        // Connections are compacted in place: a target outside the list is kept as it is, one that
        // stays is replaced by its copy, and one that goes is dropped.
        for (TObjekt* target : e->Connections) {
            const auto it = copyOf.find(target);
            if (it == copyOf.end())
                e->Connections[kept++] = target;
            else if (it->second)
                e->Connections[kept++] = it->second;
        }
        e->Connections.resize(kept);
        for (const int which : {1, 2}) {
            TObjekt* pad = which == 1 ? e->RoutePad1() : e->RoutePad2();
            const std::uint64_t serial = which == 1 ? e->RoutePad1Serial() : e->RoutePad2Serial();
            // A null pad, or a pad outside the list, is left unchanged.
            const auto it = pad ? copyOf.find(pad) : copyOf.end();
            if (it == copyOf.end())
                continue;
            if (!it->second) {
                e->SetRoutePad(which, nullptr, 0);
                continue;
            }
            // The copy counts as the pad linked exactly when the pad did.
            const std::uint64_t copySerial = serial == 0 ? 0 : serial == pad->Serial ? it->second->Serial : serial;
            e->SetRoutePad(which, it->second, copySerial);
        }
    }
    return copy;
}

void clearMarks(const TObjectList& list)
{
    for (TObjekt* e : list)
        e->Mark = 0;
}

} // namespace

// normal_ is true for a save by the user, and only that case sweeps groups outside the board and
// looks for repairs. current_ keeps the board that was active at preparation.
TPreparedDocument::TPreparedDocument() : normal_(AutoSaving == 0), current_(ActiveBoard)
{
    const TObjectList& list = *ObjectList;
    if (normal_ && LayoutHooks.GroupsOutsideBoard) {
        swept_ = true;
        // gone_ holds one flag per element, indexed by position in the current list. It stays
        // empty when nothing is swept.
        gone_ = LayoutHooks.GroupsOutsideBoard();
    }
    const auto goes = [this](int i) { return !gone_.empty() && gone_[static_cast<std::size_t>(i)] != 0; };
    // Elements that stay and are repaired are written from a copy made so;
    // everything else the writer writes as it will be, from the board.
    bool repairs = false;
    // Only a normal save looks for repairs, and elements that go are not counted. Once repairs is
    // true, repairOf is no longer called.
    if (normal_)
        WalkElements(list, WalkReads::Slots, [&](const TObjekt* e, int i) {
            repairs = repairs || (!goes(i) && repairOf(*e) != Repair::None);
        });
    TWriteAsChanged changes;
    // With repairs, the writer gets a finished copy: staying elements only, marks cleared where
    // swept, sanitized, and ids compacted the way Apply will later do on the board.
    if (repairs) {
        copy_ = copyStaying(list, gone_);
        if (swept_)
            clearMarks(*copy_);
        SanitizeObjectList(*copy_);
        CompactGroupAndComponentIds(*copy_, true);
    } else {
        // Without repairs, no copy is made. The writer gets the gone flags, the sweep flag and an
        // id plan, and writes the board list as it will be after Apply; a plan that keeps every id
        // is dropped, so nothing is renumbered.
        ids_ = std::make_unique<TIdCompaction>(list, true, gone_.empty() ? nullptr : &gone_);
        if (ids_->KeepsEveryId())
            ids_.reset();
        changes = {gone_.empty() ? nullptr : &gone_, swept_, ids_.get()};
    }
    boards_ = documentBoards();
    // Without a current board record, every reference stays on the live boards.
    if (const TBoardRecord* rec = CurrentBoardRecord()) {
        record_ = *rec;
        // The current view state is stored into record_, so the file holds it without the live
        // record being touched before Apply.
        StoreBoardState(record_);
        LayoutBoardRef& board = boards_[static_cast<std::size_t>(current_)];
        board.Record = &record_;
        if (copy_)
            board.Objects = copy_.get();
        board.Changes = changes;
    }
}

TPreparedDocument::~TPreparedDocument() = default;

std::vector<int> TPreparedDocument::DocumentPositions(int board, const std::vector<int>& positions) const
{
    // Positions differ from board-list indices only on the current board when a copy exists;
    // otherwise they are returned as given.
    if (board != current_ || !copy_)
        return positions;
    // The elements the copy holds, in order.
    std::vector<int> source;
    const TObjectList& list = *ObjectList;
    // Rebuilds the copy's order from elements that neither go nor are removed by the repair rules.
    // For example, with five elements, index 1 gone and index 3 removed, source is {0, 2, 4}, so
    // copy position 1 maps to 2.
    for (int i = 0; i < list.Count(); ++i)
        if ((gone_.empty() || !gone_[static_cast<std::size_t>(i)]) && repairOf(*list[i]) != Repair::Remove)
            source.push_back(i);
    std::vector<int> result;
    // Positions past the copy's end are dropped.
    for (const int p : positions)
        if (p >= 0 && p < static_cast<int>(source.size()))
            result.push_back(source[static_cast<std::size_t>(p)]);
    return result;
}

void TPreparedDocument::Apply()
{
    // Apply repeats on the board what the constructor prepared for the writer. WriteDocument calls
    // it only after the file was written, so a failed save leaves the board alone.
    TObjectList& list = *ObjectList;
    // Deletion must come before sanitizing and id compaction, so that the board ends up as the
    // copy that was written.
    if (!gone_.empty())
        DeleteObjects(list, gone_);
    if (swept_)
        clearMarks(list);
    if (copy_) {
        SanitizeObjectList(list);
        CompactGroupAndComponentIds(list, true);
    }
    // The new ids go by the old ones, whichever elements went.
    if (ids_)
        ids_->ApplyTo(list);
    if (swept_)
        CallHook(Shell.UpdateCommandStates);
    StoreBoardState();
}

bool WriteDocument(const std::string& fileName, bool tell)
{
    // Sweep, repairs and id plan are worked out once here, so that what is checked, what is
    // written and what is then applied are the same.
    TPreparedDocument doc;
    const std::vector<LayoutBoardRef>& refs = doc.Boards();
    // Nothing the reader would refuse reaches the file: first the reader's
    // value check, which names the elements, then the whole file read back.
    if (const auto beyond = FindBoardBeyondLimits(refs)) {
        // With tell false, a failure shows no message, but false is still returned.
        if (tell)
            showBoardBeyondLimits(*beyond, refs[static_cast<std::size_t>(beyond->Board)].Name,
                                  doc.DocumentPositions(beyond->Board, beyond->Elements));
        return false;
    }
    // ActiveBoard is written as the active board index, and ProjectInfo supplies the project
    // fields.
    const auto bytes = EncodeLayoutFile(refs, ActiveBoard, ProjectInfo);
    // The encoded bytes are decoded once in memory. Bytes above MaxDocumentBytes, or bytes that
    // fail to decode, are never written, and the old file stays as it is.
    if (const std::string why = ReadBackFailure(bytes, MaxDocumentBytes, decodeDocument); !why.empty()) {
        if (tell)
            ShowCannotWriteMessage(fileName, why);
        return false;
    }
    std::string cause;
    if (!writeFileAtomically(fileName, bytes, &cause)) {
        if (tell)
            ShowCannotWriteMessage(fileName, cause);
        return false;
    }
    // Only after a successful write are the deletions, repairs and renumbering applied to the
    // board.
    doc.Apply();
    // An autosave copy leaves the document marked as modified; both kinds of save set
    // DocumentSaved.
    if (!AutoSaving)
        DocumentModified = 0;
    DocumentSaved = 1;
    return true;
}

std::optional<LayoutFileData> LoadLayoutFile(const std::string& fileName)
{
    // No header check is made, but read, size and damage messages are still shown.
    return loadDocument(fileName, false);
}

bool ReadDocument(const std::string& fileName)
{
    auto doc = LoadLayoutFile(fileName);
    if (!doc)
        return false;
    ApplyLayoutFile(std::move(*doc));
    return true;
}

void ApplyLayoutFile(LayoutFileData&& doc)
{
    // A nonzero AppendBoards adds the file's boards to the open document instead of starting a
    // fresh one.
    const bool append = AppendBoards != 0;
    PaintingSuspended = 1;
    busy(true);
    // A fresh document starts with every auto ground plane flag cleared. When appending, the
    // current board's state is stored first, before other boards become current.
    if (!append)
        AutoGroundPlane.fill(0);
    else if (ActiveBoard != -1)
        StoreBoardState();
    // first is the index that the file's first board gets, so the file's board indices are offset
    // by it.
    const int first = static_cast<int>(Boards.size());

    if (doc.Version <= 2) {
        LayoutBoardData& b = doc.Boards.front();
        // The board is created with a default size and then given the file's size.
        AddBoard(b.Name, 1600000, 1000000);
        BoardWidth = b.Record.Width;
        BoardHeight = b.Record.Height;
        if (TBoardRecord* rec = CurrentBoardRecord()) {
            rec->Width = BoardWidth;
            rec->Height = BoardHeight;
            rec->OriginX = 0;
            rec->OriginY = -BoardHeight;
        }
        *ObjectList = std::move(b.Objects);
        ViewScrollX = 0;
        ViewScrollY = 0;
        CallHook(BoardView.ApplyScrollPosition);
        ResizeBoardView();
        // Only version 1 files have their components turned into groups.
        if (doc.Version == 1)
            ComponentsToGroups();
        CallHook(BoardView.ZoomToBoard);
        CallHook(BoardView.SetActiveLayer, static_cast<int>(ActiveLayer));
        Origin = TPoint{0, -BoardHeight};
    } else {
        for (LayoutBoardData& b : doc.Boards) {
            auto rec = std::make_unique<TBoardRecord>();
            // The settings part of the record is copied into a new TBoardRecord, and the elements
            // are moved into its list.
            static_cast<TBoardSettings&>(*rec) = b.Record;
            *rec->Objects = std::move(b.Objects);
            Boards.push_back(std::move(rec));
            // Each tab name gets a trailing space; EncodeLayoutFile and the limits message trim it
            // again.
            BoardTabs.push_back(b.Name + " ");
            // Undo, redo and zoom histories are pushed in step with Boards and BoardTabs, so every
            // board index names one entry in each list.
            UndoLists.push_back(std::make_unique<TUndoList>());
            RedoLists.push_back(std::make_unique<TUndoList>());
            ZoomHistories.push_back(std::make_unique<TZoomHistory>());
        }
        CallHook(BoardView.TabsChanged);
        // Appending keeps the open document's project info and leaves the choice of current board
        // to the step below.
        if (!append) {
            if (doc.HasProjectInfo)
                ProjectInfo = doc.Info;
            makeCurrent(first + doc.ActiveBoard);
        }
    }
    // Only the boards added from this file are upgraded.
    if (doc.Version < 6)
        for (int i = first; i < static_cast<int>(Boards.size()); ++i)
            UpgradePadThermals(*Boards[static_cast<std::size_t>(i)]->Objects);
    if (append)
        makeCurrent(static_cast<int>(Boards.size()) - 1);

    CompactGroupAndComponentIds(*ObjectList, true);
    busy(false);
    CallHook(BoardView.ArrangeOverviewMap);
    CallHook(LayoutHooks.AfterDocumentRead);
    CallHook(Shell.UpdateCommandStates);
    // An appended file changes the open document, which therefore counts as modified; a freshly
    // opened one does not.
    DocumentModified = append ? 1 : 0;
    // This runs before painting resumes, so labels are replaced before the first redraw.
    ConvertLegacyTextsAllBoards();
    PaintingSuspended = 0;
    CallHook(BoardView.RedrawBoard);
    // Files before version 4 get the old-version notice, shown after the redraw.
    if (doc.Version < 4)
        ShowOldVersionNotice();
    CallHook(BoardView.UpdateScanButtons);
    CallHook(DesignHooks.RefreshComponentList);
    CallHook(DesignHooks.MarkSelectorOutdated);
}

namespace {

// Position of the extension's dot in the file name part, npos for none.
std::size_t extensionDot(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last '/' belongs to a folder: "a.b/c" has no extension, while in "a/c.bvl"
    // the dot before "bvl" is found.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

} // namespace

std::string FileExtension(const std::string& path)
{
    const std::size_t dot = extensionDot(path);
    // The extension includes its dot, and is empty when there is none.
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string WithLayoutExtension(const std::string& path)
{
    const std::size_t dot = extensionDot(path);
    // Any extension is replaced, or one is appended when there is none: both "x.bvl" and "x" give
    // "x.bvl6".
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".bvl6";
}

bool CheckDocumentHeader(const std::string& fileName)
{
    try {
        InputFile file(fileName);
        // Only the header is read; its messages and the tool change come from checkHeader.
        return checkHeader(fileName, file);
    } catch (const FileReadError& e) {
        ShowCannotReadMessage(fileName, ReadFailureCause(e));
        afterHeaderCheck();
        return false;
    }
}

std::string UpgradeSaveExtension(const std::string& fileName, std::string* oldFileToDelete)
{
    std::string ext = FileExtension(fileName);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".BVL6")
        return fileName;
    const std::string newName = WithLayoutExtension(fileName);
    // The new name may belong to another document that nobody chose to
    // replace; it is never overwritten without a question.
    std::error_code ec;
    // With an error_code, is_regular_file does not throw; an error counts as no file.
    if (std::filesystem::is_regular_file(newName, ec)) {
        const std::string q = "\"" + newName + "\"";
        const int replace = ShowMessageBox(
            LanguagePick(("Die Datei " + q + " existiert bereits.\n\nSoll sie ersetzt werden?").c_str(),
                 ("The file " + q + " already exists.\n\nDo you want to replace it?").c_str(),
                 ("Le fichier " + q + " existe d\xC3\xA9j\xC3\xA0.\n\nVoulez-vous le remplacer ?").c_str()),
            "Brenvale", MsgIcon::Question, MsgButtons::YesNo, IDNO, true);
        // Any answer but Yes returns an empty name, which callers take to mean: write nothing.
        if (replace != IDYES)
            return std::string();
    }
    const int answer = ShowMessageBox(
        LanguagePick("The file will be saved with the new file extension \".bvl6\".\n\nDo you want to keep the older original file?",
             "The file will be saved with the new file extension \".bvl6\".\n\nDo you want to keep the older original file?",
             "Le fichier sera sauvegard\xC3\xA9 avec la nouvelle extension de fichier \".bvl6\".\n\n"
             "D\xC3\xA9sirez-vous conserver l\xE2\x80\x99" "ancien fichier original?"),
        "Brenvale", MsgIcon::Question, MsgButtons::YesNo, 0, true);
    // Answering No to keeping the original hands its name back to the caller, who deletes it
    // through DeleteReplacedFile after a successful write.
    if (answer == IDNO && oldFileToDelete)
        *oldFileToDelete = fileName;
    CallHook(LayoutHooks.AddRecentFile, newName);
    return newName;
}

void DeleteReplacedFile(const std::string& oldFile)
{
    // An empty name means there is nothing to delete, and a file that is already gone is not
    // reported.
    if (oldFile.empty())
        return;
    std::error_code ec;
    if (!std::filesystem::exists(oldFile, ec))
        return;
    if (!std::filesystem::remove(oldFile, ec) || ec) {
        const std::string q = "\"" + oldFile + "\"";
        ShowMessageBox(LanguagePick(("Die Datei " + q + " konnte nicht gel\xC3\xB6scht werden.").c_str(),
                            ("Could not delete file " + q + ".").c_str(),
                            ("Il est impossible d\xE2\x80\x99" "effacer le fichier " + q + ".").c_str()),
                       "Brenvale", MsgIcon::Error);
    }
}

bool AskSaveAndCloseDocument()
{
    // The question is asked only when the document is modified and holds elements on the current
    // board or has more than one board.
    if ((!ObjectList->Empty() || Boards.size() > 1) && DocumentModified) {
        const int answer = ShowMessageBox(
            LanguagePick("Save changes?", "Save changes?",
                 "Voulez-vous enregistrer les modifications apport\xC3\xA9" "es au fichier avant de quitter le logiciel ?"),
            "Brenvale", MsgIcon::Question, MsgButtons::YesNoCancel, 0, true);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            // DocumentSaved is cleared first, so that afterwards it tells whether SB_SaveClick
            // really saved. A cancelled dialog or a failed write keeps the document open.
            DocumentSaved = 0;
            SB_SaveClick();
            if (!DocumentSaved)
                return false;
        }
    }
    CallHook(LayoutHooks.FreeIsolationOverlay);
    PaintingSuspended = 1;
    ClosingDocument = 1;
    // Board 0 is deleted until none remain, with ClosingDocument set meanwhile.
    while (!Boards.empty())
        DeleteBoard(0);
    ClosingDocument = 0;
    PaintingSuspended = 0;
    ProjectInfo = TProjectInfo{};
    return true;
}

bool OpenDocumentFile(const std::string& fileName)
{
    // Decode first, so that a damaged file leaves the open document alone.
    auto doc = loadDocument(fileName, true);
    if (!doc)
        return false;
    // Appending adds the boards without closing the document or changing its file name.
    if (AppendBoards) {
        ApplyLayoutFile(std::move(*doc));
        return true;
    }
    // The file is decoded before the user is asked, so a cancelled close leaves the open document
    // as it was.
    if (!AskSaveAndCloseDocument())
        return false;
    DocumentFileName = fileName;
    ApplyLayoutFile(std::move(*doc));
    CallHook(LayoutHooks.AddRecentFile, fileName);
    UpdateCaption();
    LayoutFolder = folderOf(fileName);
    return true;
}

void SB_NeuClick()
{
    if (!AskSaveAndCloseDocument())
        return;
    std::optional<NewBoardRequest> req;
    // When there is no dialog hook or the dialog returns nothing, a board with the default name
    // and a size of 1600000 by 1000000 is added.
    if (DesignHooks.RunNewBoardDialog)
        req = DesignHooks.RunNewBoardDialog();
    if (req) {
        AddBoard(req->Name, req->Width, req->Height);
        CallHook(DesignHooks.CreateBoardOutline);
    } else {
        AddBoard(LanguageState == 2 ? "Carte 1" : "Board 1", 1600000, 1000000);
    }
    CallHook(LayoutHooks.RepaintMacroPreview);
    DocumentFileName.clear();
    UpdateCaption();
    CallHook(BoardView.UpdateScanButtons);
    DocumentModified = 0;
    CallHook(BoardView.ZoomToBoard);
}

void SB_LoadClick()
{
    CallHook(LayoutHooks.EraseOverlays);
    std::error_code ec;
    // A remembered folder that no longer exists is replaced by an empty one.
    const std::string folder = std::filesystem::is_directory(LayoutFolder, ec) ? LayoutFolder : std::string();
    std::optional<std::string> name;
    if (LayoutHooks.OpenFileDialog)
        name = LayoutHooks.OpenFileDialog(folder);
    if (!name)
        return;
    CallHook(BoardView.RedrawBoard);
    if (!std::filesystem::exists(*name, ec)) {
        ShowMessageBox(LanguagePick("Datei nicht gefunden", "File not found!", "Fichier non trouv\xC3\xA9"),
                       LanguagePick("\xC3\x96" "ffnen", "Open", "Ouvrir"), MsgIcon::Warning);
        return;
    }
    OpenDocumentFile(*name);
}

void Platinennachladen1Click()
{
    // AppendBoards is set only for the length of the load, during which OpenDocumentFile and
    // ApplyLayoutFile read it.
    AppendBoards = 1;
    SB_LoadClick();
    AppendBoards = 0;
}

void SB_SaveClick()
{
    busy(true);
    // Without a file name, the save becomes a save-as.
    if (!DocumentFileName.empty()) {
        std::string oldFile;
        const std::string name = UpgradeSaveExtension(DocumentFileName, &oldFile);
        // An empty name means the user declined to replace an existing file, and nothing is
        // written. The old file is deleted and the document renamed only after a successful write.
        if (!name.empty() && WriteDocument(name)) {
            DeleteReplacedFile(oldFile);
            DocumentFileName = name;
            UpdateCaption();
            LayoutFolder = folderOf(name);
        }
    } else {
        SaveDocumentAs();
    }
    busy(false);
}

void SaveDocumentAs()
{
    CallHook(LayoutHooks.EraseOverlays);
    std::error_code ec;
    const std::string folder = std::filesystem::is_directory(LayoutFolder, ec) ? LayoutFolder : std::string();
    std::optional<std::string> chosen;
    if (LayoutHooks.SaveFileDialog)
        chosen = LayoutHooks.SaveFileDialog(folder, nameOf(DocumentFileName));
    if (!chosen)
        return;
    busy(true);
    std::string oldFile;
    const std::string name = UpgradeSaveExtension(*chosen, &oldFile);
    if (name.empty()) {
        busy(false);
        return;
    }
    // The new name, the recent-file entry and the caption are set before the write is tried.
    DocumentFileName = name;
    CallHook(LayoutHooks.AddRecentFile, name);
    UpdateCaption();
    if (WriteDocument(name))
        DeleteReplacedFile(oldFile);
    busy(false);
    LayoutFolder = folderOf(name);
}

std::string DocumentCaption()
{
    std::string c = "Brenvale 6.0";
    // Without a file name, only the fixed title is shown; otherwise the full path follows in
    // brackets.
    if (!DocumentFileName.empty())
        c += " - [" + DocumentFileName + "]";
    return c;
}

void UpdateCaption() { CallHook(LayoutHooks.SetCaption, DocumentCaption()); }
