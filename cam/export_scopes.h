#pragma once
// Scopes of the image exports: the selection of a board's elements put
// aside while the board is drawn for an export, and given back afterwards,
// also when drawing fails.

#include <cstdint>
#include <vector>

#include "model/element.h"

class ExportSelectionScope {
public:
    explicit ExportSelectionScope(TObjectList& list) : list_(list)
    {
        saved_.reserve(static_cast<std::size_t>(list_.Count()));
        for (TObjekt* e : list_) {
            saved_.push_back(e->Selected);
            e->Selected = 0;
        }
    }
    ~ExportSelectionScope()
    {
        std::size_t i = 0;
        for (TObjekt* e : list_) {
            if (i < saved_.size() && saved_[i])
                e->Selected = saved_[i];
            ++i;
        }
    }
    ExportSelectionScope(const ExportSelectionScope&) = delete;
    ExportSelectionScope& operator=(const ExportSelectionScope&) = delete;

private:
    TObjectList& list_;
    std::vector<std::uint8_t> saved_;
};
