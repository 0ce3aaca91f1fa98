#pragma once
// The layout file (".bvl6", older ".bvl"): every board of a document with its
// name, board record and element list, the active board and the project
// information.
//
// Reading is split in two: DecodeLayoutFile turns the bytes into a
// LayoutFileData without touching the document (and refuses damaged data),
// then ReadDocument puts the result into the document. A file that cannot be
// read therefore never changes the open document.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/boardrecord.h"
#include "model/element.h"
#include "model/elementstream.h"
#include "platform/binstream.h"

// The project information of the document (title, author, company, comment),
// as the project-information dialog shows it. UTF-8.
struct TProjectInfo {
    std::string Title;
    std::string Author;
    std::string Company;
    std::string Comment;  // line breaks as CR LF
    bool operator==(const TProjectInfo&) const = default;
};
extern TProjectInfo ProjectInfo;

constexpr std::size_t ProjectTextLength = 100;  // title, author, company
constexpr std::size_t ProjectCommentLength = 2000;
constexpr std::size_t BoardNameLength = 30;
// Set at the end of a successful write; the save prompt reads it.
extern std::uint8_t DocumentSaved;

// Short string of a fixed field: one length byte, then field bytes (cp1252).
void WriteShortString(BinaryWriter& out, std::string_view utf8, std::size_t field);
// Throws StreamError when the length byte exceeds the field.
std::string ReadShortString(BinaryReader& in, std::size_t field);

// One board as the file holds it.
struct LayoutBoardData {
    std::string Name;  // without the trailing blank of the tab text
    TBoardSettings Record;
    TObjectList Objects;
};

struct LayoutFileData {
    int Version = 6;
    std::vector<LayoutBoardData> Boards;
    std::int32_t ActiveBoard = 0;
    bool HasProjectInfo = false;  // versions 4 and later
    TProjectInfo Info;
};

// A board of the document to be written; its elements are written with the
// changes given (WriteObjectList).
struct LayoutBoardRef {
    std::string_view Name;
    const TBoardSettings* Record = nullptr;
    const TObjectList* Objects = nullptr;
    TWriteAsChanged Changes;
};

// The bytes of a version-6 layout file. Board names are trimmed and cut to
// 30 characters, project texts to 100, the comment to 2000.
std::vector<std::uint8_t> EncodeLayoutFile(const std::vector<LayoutBoardRef>& boards, std::int32_t activeBoard,
                                           const TProjectInfo& info);
// The readers' check of a board's size and origin (its elements are
// checked with ElementsBeyondLimits).
bool BoardRecordWithinLimits(const TBoardSettings& record);

// The largest layout file the reader reads; the writer writes none larger.
constexpr std::uint64_t MaxDocumentBytes = 512u * 1024u * 1024u;

// What keeps a document from being written: the first board, in file order,
// that the reader would refuse, with the positions in its list of the
// elements written that hold a value beyond the limits (none when the
// board's own size or origin is beyond them).
struct BoardBeyondLimits {
    int Board = 0;
    std::vector<int> Elements;
};
std::optional<BoardBeyondLimits> FindBoardBeyondLimits(const std::vector<LayoutBoardRef>& boards);

// The writers' last check before a file is written: why the reader would
// not take the bytes back (more than maxBytes, or refused by decode, which
// throws StreamError), in the interface language; empty when it takes them.
std::string ReadBackFailure(const std::vector<std::uint8_t>& bytes, std::uint64_t maxBytes,
                            void (*decode)(const std::vector<std::uint8_t>& bytes));

// Makes the elements at the given positions of the list its whole
// selection (the elements that keep a file from being written). On the
// current board's list the edit tool comes first, the one tool that keeps a
// selection, and the board is redrawn.
void SelectRefusedElements(TObjectList& list, const std::vector<int>& positions);

// Decodes a layout file of versions 0 to 6. Board records and element lists
// are converted to the current units; each list is sanitised. Throws
// StreamError for damaged data and for foreign or newer headers.
LayoutFileData DecodeLayoutFile(const std::uint8_t* data, std::size_t size);
LayoutFileData DecodeLayoutFile(BinaryReader& in);
inline LayoutFileData DecodeLayoutFile(const std::vector<std::uint8_t>& bytes)
{
    return DecodeLayoutFile(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Element list repairs.

// Removes degenerate elements and repairs inconsistent ones; true when an
// element was removed.
bool SanitizeObjectList(TObjectList& list);

// Windows-font labels of a list become stroke texts in bold, normal style,
// with the label's text, angle, layer and groups; a text that renders empty
// is dropped.
void ConvertLegacyTexts(TObjectList& list);
// A stroke text without strokes, or whose first stroke has no points.
bool IsEmptyStrokeText(const TObjekt& e);
// The same on every board; the current board stays current.
void ConvertLegacyTextsAllBoards();

// ---------------------------------------------------------------------------
// The document commands around the file. Dialogs and window updates go
// through the hooks, which the main window fills; empty hooks do nothing
// (an empty file dialog hook counts as Cancel).
struct LayoutFileHooks {
    // Open dialog ("*.bvl*" and all files) starting in folder.
    std::function<std::optional<std::string>(const std::string& folder)> OpenFileDialog;
    // Save dialog (default extension "bvl6") starting in folder with a name.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> SaveFileDialog;
    std::function<void(bool busy)> SetBusyCursor;
    std::function<void(const std::string& caption)> SetCaption;
    std::function<void(const std::string& path)> AddRecentFile;
    // Erase the editor's XOR overlays before a dialog.
    std::function<void()> EraseOverlays;
    // The elements of the current board in the groups that lie wholly
    // outside the board, one flag per element (empty when there are none);
    // changes nothing.
    std::function<std::vector<std::uint8_t>()> GroupsOutsideBoard;
    // Free the isolation overlay and hide its panel.
    std::function<void()> FreeIsolationOverlay;
    // After a document was read: reset the print page position, repaint the
    // board and rulers.
    std::function<void()> AfterDocumentRead;
    std::function<void()> RepaintMacroPreview;
};
extern LayoutFileHooks LayoutHooks;

// The document as a save writes it. A normal save (not the autosave copy)
// deletes the groups that lie wholly outside the current board, leaving the
// scratch marks of its elements clear, and repairs its list
// (SanitizeObjectList); every save compacts the current board's group and
// component ids and stores its view in its record. All that is decided
// without changing the document: the current board is written as it will
// be, the elements that go left out, the marks and ids written as they
// will be, and from a copy made so where elements are repaired. The
// document becomes what was written only by Apply, once the file is, so
// that a save that is refused or fails leaves every byte of it as it was.
class TPreparedDocument {
public:
    TPreparedDocument();
    ~TPreparedDocument();
    TPreparedDocument(const TPreparedDocument&) = delete;
    TPreparedDocument& operator=(const TPreparedDocument&) = delete;

    // The boards to write, in tab order.
    const std::vector<LayoutBoardRef>& Boards() const { return boards_; }
    // The positions in the document's board of the elements at the given
    // positions of the board to write.
    std::vector<int> DocumentPositions(int board, const std::vector<int>& positions) const;
    // Makes the document what the boards to write hold: the current board
    // loses the same elements and gets the same repairs, marks, ids and
    // record.
    void Apply();

private:
    bool normal_;                      // not the autosave copy
    bool swept_ = false;               // the groups outside the board were looked for
    int current_;                      // ActiveBoard
    std::vector<std::uint8_t> gone_;   // the groups outside the board, one flag per element
    std::unique_ptr<TObjectList> copy_;  // the current board's elements as written, when some are repaired
    std::unique_ptr<TIdCompaction> ids_;  // the current board's new ids, when written from the board
    TBoardSettings record_;            // the current board's record as written
    std::vector<LayoutBoardRef> boards_;
};

// Writes the whole document (TPreparedDocument). A save that fails or is
// refused changes nothing of the document, nor the old file,
// DocumentModified and DocumentSaved. A failed write shows the "can not be
// written" message. Nothing is written either when the reader would refuse
// the file: a message names the board with elements beyond the limits, and
// a save by the user (not the autosave copy) makes that board current with
// exactly those elements selected, in the edit tool; bytes that do not read
// back for another reason get the "can not be written" message with that
// cause. With tell clear, a refusal or failure shows nothing: no message,
// no selection.
bool WriteDocument(const std::string& fileName, bool tell = true);
// Reads a layout file into the document (appending while AppendBoards is
// set). A damaged file is refused with a message and the document stays as
// it was.
bool ReadDocument(const std::string& fileName);
// Puts a decoded file into the document (the second half of ReadDocument).
void ApplyLayoutFile(LayoutFileData&& doc);
// Reads and decodes a file; on failure shows the message and gives nothing.
std::optional<LayoutFileData> LoadLayoutFile(const std::string& fileName);

// The extension of a path with its dot ("" for none), and the path with its
// extension replaced by ".bvl6" (added when it has none).
std::string FileExtension(const std::string& path);
std::string WithLayoutExtension(const std::string& path);

// Accepts layout files of versions 0 to 6; refuses others with a message.
// Only the first four bytes are read; a file that cannot be read gets the
// "can not be read" message.
bool CheckDocumentHeader(const std::string& fileName);
// The name with the extension ".bvl6". For another extension it asks whether
// to keep the old file; on No, oldFileToDelete receives the old name, to be
// deleted once the new file was written (DeleteReplacedFile). When another
// file already has the new name, it asks first whether to replace it; on No
// the result is empty and nothing is to be saved.
std::string UpgradeSaveExtension(const std::string& fileName, std::string* oldFileToDelete);
void DeleteReplacedFile(const std::string& oldFile);

// Save prompt, then closes the document; false when the user cancels or the
// save asked for fails.
bool AskSaveAndCloseDocument();
// Header check, decoding, save prompt, then the file becomes the document.
bool OpenDocumentFile(const std::string& fileName);
void SB_NeuClick();
void SB_LoadClick();
void Platinennachladen1Click();
void SB_SaveClick();
void SaveDocumentAs();
void UpdateCaption();
std::string DocumentCaption();
void ShowOldVersionNotice();
// "can not be written" / "can not be read", with the cause (the system's
// words) on a line of its own when one is given.
void ShowCannotWriteMessage(const std::string& fileName, const std::string& cause = {});
void ShowCannotReadMessage(const std::string& fileName, const std::string& cause = {});
// The cause of a failed read as the user sees it: the system's words, or for
// a pipe, a device or a socket (NotRegularFileCause) a sentence of its own
// in the current language.
std::string ReadFailureCause(const FileReadError& error);
std::string NotRegularFileCause();
// Every reader of a file the user names calls this first: for a pipe, a
// device or a socket it shows that the file can not be read and gives true,
// having opened nothing (a pipe would wait for a writer for good).
bool RefuseSpecialFile(const std::string& fileName);
