/*
 * Both thresholds at 1 GiB keep freed and large blocks inside the heap.
 */
#include "platform/heapsettings.h"

#include <malloc.h>

void UseProgramHeapSettings()
{
    constexpr int OneGiB = 1 << 30;
    mallopt(M_TRIM_THRESHOLD, OneGiB);
    mallopt(M_MMAP_THRESHOLD, OneGiB);
}
