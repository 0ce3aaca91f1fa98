/*
 * Holds the close-time settings writers in one map keyed by place, so RunCloseSaves calls them in
 * ascending place value. A new writer for a place already in the map replaces the old one.
 */
#include "model/closesave.h"

#include <map>

namespace {

std::map<CloseSavePlace, std::function<void()>>& writers()
{
    static std::map<CloseSavePlace, std::function<void()>> all;
    return all;
}

}  // namespace

void RegisterCloseSave(CloseSavePlace place, std::function<void()> save)
{
    if (save)
        writers()[place] = std::move(save);
    else
        writers().erase(place);
}

void UnregisterCloseSave(CloseSavePlace place) { writers().erase(place); }

bool HasCloseSave(CloseSavePlace place) { return writers().count(place) != 0; }

void RunCloseSaves()
{
    // A copy, so that a writer may unregister itself or others.
    const auto all = writers();
    for (const auto& [place, save] : all)
        save();
}

void ResetCloseSaves() { writers().clear(); }
