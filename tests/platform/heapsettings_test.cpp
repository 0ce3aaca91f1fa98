#include "platform/heapsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SystemAllocator = false;  // the sanitizer's allocator answers
#else
constexpr bool SystemAllocator = true;
#endif

// With the program's settings a large block comes from the heap, not from a
// mapping of its own, and once freed its pages stay with the process.
TEST(HeapSettings, LargeBlocksComeFromTheHeapAndStayAfterFree)
{
    if (!SystemAllocator)
        GTEST_SKIP() << "another allocator";
    UseProgramHeapSettings();
    constexpr std::size_t size = std::size_t{64} << 20;
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    char* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);  // no new mapping
    std::free(block);
    EXPECT_GE(mallinfo2().fordblks, size);  // kept, free for the next request
}

}  // namespace
