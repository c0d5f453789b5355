/*
 * Checks how Destripify turns a triangle strip back into a triangle list. One test runs a table of
 * strips through CountTrianglesInStrip and then into a 32-bit buffer, a 16-bit buffer and a
 * growing array, expecting the same triangles from each. The other gives the buffer form too
 * little room and looks for writes beyond the whole triangles that fit.
 */
#include "Runtime/Graphics/TriStripper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct StripCase
{
    const char* name;
    std::vector<uint16_t> strip;
    std::vector<uint32_t> triangles;
};

// In the joined case nine indices form seven windows of three. The five with a repeated index
// vanish, and (5, 3, 4) starts at even position 6, so it keeps its order.
const StripCase kStrips[] = {
    {"empty", {}, {}},
    {"too short for a triangle", {4, 5}, {}},
    {"one triangle", {2, 0, 1}, {2, 0, 1}},
    {"odd triangle swaps its first two indices", {3, 2, 1, 0}, {3, 2, 1, 1, 2, 0}},
    // The degenerate first triangle still counts for the parity of the others.
    {"leading degenerate triangle", {0, 0, 1, 2, 3}, {1, 0, 2, 1, 2, 3}},
    {"two strips joined", {2, 0, 1, 1, 5, 5, 5, 3, 4}, {2, 0, 1, 5, 3, 4}},
    {"only degenerate triangles", {6, 6, 6, 7, 7}, {}},
    {"a strip over the 16-bit range", {65535, 0, 65534, 1}, {65535, 0, 65534, 65534, 0, 1}},
};

TEST(DestripifyTest, WritesTheStripsTrianglesIntoEveryKindOfOutput)
{
    for (const StripCase& c : kStrips)
    {
        const size_t count = CountTrianglesInStrip(c.strip.data(), c.strip.size());
        EXPECT_EQ(count * 3, c.triangles.size()) << c.name;

        std::vector<uint32_t> wide(count * 3);
        Destripify(c.strip.data(), c.strip.size(), wide.data(), wide.size());
        EXPECT_EQ(wide, c.triangles) << c.name << ", 32-bit output";

        std::vector<uint16_t> narrow(count * 3);
        Destripify(c.strip.data(), c.strip.size(), narrow.data(), narrow.size());
        EXPECT_EQ(std::vector<uint32_t>(narrow.begin(), narrow.end()), c.triangles)
            << c.name << ", 16-bit output";

        dynamic_array<uint32_t> appended;
        appended.push_back(77);
        Destripify(c.strip.data(), c.strip.size(), appended);
        // A wrong size ends the test here, since the next checks read element 0 and start a range
        // at begin() + 1.
        ASSERT_EQ(appended.size(), 1 + c.triangles.size()) << c.name;
        EXPECT_EQ(appended[0], 77u) << c.name;
        EXPECT_EQ(std::vector<uint32_t>(appended.begin() + 1, appended.end()), c.triangles)
            << c.name << ", appended";
    }
}

TEST(DestripifyTest, WritesOnlyTheWholeTrianglesThatFit)
{
    const uint16_t strip[] = {0, 1, 2, 3, 4};
    const uint32_t untouched = 0xABABABAB;
    const struct
    {
        // Counted in indices, not triangles: 8 has room for two triangles, so six indices are
        // written and slots 6 and 7 stay untouched.
        size_t capacity;
        std::vector<uint32_t> written;
    } cases[] = {
        {0, {}}, {2, {}}, {3, {0, 1, 2}}, {8, {0, 1, 2, 2, 1, 3}}, {9, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        // One slot more than the nine indices of the full result, so a write past the end shows at
        // index 9 even with capacity 9.
        std::vector<uint32_t> out(10, untouched);
        Destripify(strip, 5, out.data(), c.capacity);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const uint32_t expected = i < c.written.size() ? c.written[i] : untouched;
            EXPECT_EQ(out[i], expected) << "capacity " << c.capacity << ", index " << i;
        }
    }
}
} // namespace
