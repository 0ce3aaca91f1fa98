// libFuzzer target: Gerber or Excellon import as the import command does
// it (read, connected tracks joined, the result placed on its board), then
// every element painted on both drawing paths at the smallest, a middle and
// the largest zoom.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cam/excellonreader.h"
#include "cam/gerberimport.h"
#include "cam/gerberreader.h"
#include "fuzz_paint.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzpaint::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the reader and its settings.
    const std::uint8_t s = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ResetCommonState();
    TObjectList list;
    CamReadLog log;
    if (s & 1) {
        ExcellonSettings = TExcellonSettings{};
        ExcellonSettings.Inch = (s >> 1) & 1;
        ExcellonSettings.ZeroMode = (s >> 2) & 3;
        ExcellonSettings.CreateVias = (s >> 4) & 1;
        ExcellonSettings.IntegerDigits = 2 + ((s >> 5) & 1);
        ExcellonSettings.DecimalDigits = 2 + ((s >> 6) & 3);
        ExcellonSettings.Target = &list;
        if (!ImportExcellonText(text, list, log))
            list.Clear();
        ExcellonSettings = TExcellonSettings{};
    } else {
        GerberFormat = TGerberFormat{};
        GerberLastOmission = false;
        const auto layer = static_cast<std::uint8_t>(LayerC1 + (s >> 1) % LayerCount);
        if (!ImportGerberText(text, layer, list, log))
            list.Clear();
    }
    if (list.Empty())
        return 0;
    OptimizeConnectedTracks(list);
    const TImportPlacement place = ComputeImportPlacement(list);
    for (TObjekt* e : list)
        e->Move(place.Dx, place.Dy);
    BoardWidth = place.Width;
    BoardHeight = place.Height;
    Origin = place.Origin;
    DrawTarget = DrawTargetExport;
    fuzzpaint::paintAtZooms(list, {0.00001, 0.2, 2.0});
    return 0;
}
