/*
 * Checks how the total memory is read from text in the form of Linux's /proc/meminfo, and that the
 * running machine reports a plausible figure.
 */
#include "Platform/System/MemoryInfo.h"

#include <gtest/gtest.h>

namespace
{
struct MemInfoCase
{
    const char* name;
    const char* text;
    bool parsed;
    uint64_t bytes;
};

// The label must start a line and the unit must be kB. The largest case, 2^64 - 1, fits 64 bits as
// a number but not once multiplied by 1024, so it is refused and not wrapped.
const MemInfoCase kMemInfoCases[] = {
    {"512 MiB", "MemTotal:         524288 kB\nMemFree: 1 kB\n", true, 512ull << 20},
    // 32-bit arithmetic wraps these to 0 and to a small figure.
    {"exactly 4 GiB", "MemTotal:        4194304 kB\n", true, 4ull << 30},
    {"24 GiB machine", "MemTotal:       24682084 kB\n", true, 24682084ull * 1024},
    {"2 TiB", "MemTotal:     2147483648 kB\n", true, 2ull << 40},
    {"not the first line", "Foo: 1 kB\nMemTotal:\t1024 kB\n", true, 1ull << 20},
    {"no MemTotal line", "MemFree: 1024 kB\n", false, 0},
    {"label inside another line", "XMemTotal: 1024 kB\n", false, 0},
    {"no number", "MemTotal: kB\n", false, 0},
    {"other unit", "MemTotal: 1024 MB\n", false, 0},
    {"too large for 64 bits as bytes", "MemTotal: 18446744073709551615 kB\n", false, 0},
    {"empty", "", false, 0},
};

TEST(MemoryInfo, TotalIsReadIn64BitArithmetic)
{
    for (const MemInfoCase& c : kMemInfoCases)
    {
        uint64_t bytes = 0;
        EXPECT_EQ(platform::ParsePhysicalMemoryBytes(c.text, &bytes), c.parsed) << c.name;
        // The output is compared only after a success; a refusal promises nothing about it here.
        if (c.parsed)
        {
            EXPECT_EQ(bytes, c.bytes) << c.name;
        }
    }
}

TEST(MemoryInfo, ThisMachineHasMemory)
{
    uint64_t bytes = 0;
    ASSERT_TRUE(platform::GetPhysicalMemoryBytes(&bytes));
    EXPECT_GT(bytes, 64ull << 20);
}
} // namespace
