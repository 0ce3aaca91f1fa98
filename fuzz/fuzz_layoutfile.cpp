// libFuzzer target: the layout file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "model/layoutfile.h"
#include "platform/binstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        LayoutFileData doc = DecodeLayoutFile(data, size);
        // Whatever was accepted must encode again.
        std::vector<LayoutBoardRef> refs;
        for (const auto& b : doc.Boards)
            refs.push_back({b.Name, &b.Record, &b.Objects});
        (void)EncodeLayoutFile(refs, doc.ActiveBoard, doc.Info);
    } catch (const StreamError&) {
    }
    return 0;
}
