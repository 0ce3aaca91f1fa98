#pragma once
// Walks the records of an enhanced metafile the way a reader does and
// checks its frame: the header first with its signature, byte and record
// counts, every record a multiple of four bytes long and inside the file,
// the end record last.

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

struct EmfRecord {
    std::uint32_t Type = 0;
    std::uint32_t Size = 0;
    std::size_t Offset = 0;
};

inline std::uint32_t EmfLe32(const QByteArray& data, std::size_t at)
{
    if (at + 4 > std::size_t(data.size()))
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

inline std::int32_t EmfI32(const QByteArray& data, std::size_t at) { return std::int32_t(EmfLe32(data, at)); }

// The records of a well-formed file; failures are reported to the test.
inline std::vector<EmfRecord> WalkEmf(const QByteArray& data)
{
    std::vector<EmfRecord> out;
    const std::size_t n = std::size_t(data.size());
    std::size_t at = 0;
    while (at < n) {
        EmfRecord r{EmfLe32(data, at), EmfLe32(data, at + 4), at};
        if (r.Size < 8 || r.Size % 4 != 0 || at + r.Size > n) {
            ADD_FAILURE() << "record " << out.size() << " (type " << r.Type << ") has size " << r.Size << " at "
                          << at;
            return out;
        }
        out.push_back(r);
        at += r.Size;
    }
    if (out.empty()) {
        ADD_FAILURE() << "no records";
        return out;
    }
    EXPECT_EQ(out.front().Type, 1u) << "header first";
    EXPECT_GE(out.front().Size, 88u);
    EXPECT_EQ(EmfLe32(data, 40), 0x464D4520u) << "signature";
    EXPECT_EQ(EmfLe32(data, 48), n) << "bytes in the header";
    EXPECT_EQ(EmfLe32(data, 52), out.size()) << "records in the header";
    EXPECT_EQ(out.back().Type, 14u) << "end record last";
    EXPECT_EQ(out.back().Size, 20u);
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        EXPECT_NE(out[i].Type, 1u) << "second header at record " << i;
    return out;
}

inline std::vector<EmfRecord> EmfRecordsOf(const std::vector<EmfRecord>& records, std::uint32_t type)
{
    std::vector<EmfRecord> out;
    for (const EmfRecord& r : records)
        if (r.Type == type)
            out.push_back(r);
    return out;
}
