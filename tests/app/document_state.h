#pragma once
// Everything a refused command must leave as it was: the document as its
// file encodes it, every element's and stroke's selection flag, the undo
// and redo lists (the very entries) and the modified mark.

#include <cstdint>
#include <vector>

#include "model/boards.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/undo.h"

struct DocumentState {
    std::vector<std::uint8_t> encoded;
    std::vector<std::uint8_t> selected;  // elements in order, each followed by its strokes
    std::vector<const TUndoEntry*> undo, redo;
    std::uint8_t modified = 0;
    bool operator==(const DocumentState&) const = default;

    static DocumentState Now()
    {
        // The current board's record follows the globals, as at a save.
        StoreBoardState();
        std::vector<LayoutBoardRef> refs;
        for (std::size_t i = 0; i < Boards.size(); ++i)
            refs.push_back({BoardTabs[i], Boards[i].get(), Boards[i]->Objects.get()});
        DocumentState s;
        s.encoded = EncodeLayoutFile(refs, ActiveBoard, ProjectInfo);
        for (const TObjekt* e : *ObjectList) {
            s.selected.push_back(e->Selected);
            for (const TObjekt* stroke : e->Strokes)
                s.selected.push_back(stroke->Selected);
        }
        for (const auto& e : *UndoList)
            s.undo.push_back(e.get());
        for (const auto& e : *RedoList)
            s.redo.push_back(e.get());
        s.modified = DocumentModified;
        return s;
    }
};
