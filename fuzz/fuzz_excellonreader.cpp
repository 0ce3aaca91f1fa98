// libFuzzer target: the Excellon reader on arbitrary text, over a list that
// holds pads of both sides and short tracks for the hits to find.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cam/excellonreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the settings.
    const std::uint8_t s = data[0];
    ExcellonSettings = TExcellonSettings{};
    ExcellonSettings.Inch = s & 1;
    ExcellonSettings.ZeroMode = (s >> 1) & 3;
    ExcellonSettings.CreateVias = (s >> 3) & 1;
    ExcellonSettings.IntegerDigits = 2 + ((s >> 4) & 1);
    ExcellonSettings.DecimalDigits = 2 + ((s >> 5) & 3);

    TObjectList list;
    for (int i = 0; i < 4; ++i) {
        TObjekt* top = list.Add();
        top->InitPad({10000.0f * i, 10000.0f * i}, LayerC1, 8000, 0, FormRound);
        TObjekt* bottom = list.Add();
        bottom->InitPad({10000.0f * i + 100, 10000.0f * i}, LayerC2, 8000, 0, FormRound);
        TObjekt* track = list.Add();
        track->InitTrack(16000, LayerC1);
        track->Points = {{100000.0f * i, 0}, {100000.0f * i + 16000, 0}};
    }
    ExcellonSettings.Target = &list;
    CamReadLog log;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ImportExcellonText(text, list, log);
    for (const TObjekt* e : list)
        if (e->Kind == KindPad && !(e->Size.Y >= 0 && e->Size.X >= 0 && e->Size.Y < 1e7f))
            __builtin_trap();
    ExcellonSettings = TExcellonSettings{};
    return 0;
}
