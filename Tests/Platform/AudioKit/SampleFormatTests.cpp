/*
 * Checks that samples are made fit for output in place, one fixed answer per value, whatever the
 * block length and position. A table pairs each input with its expected result; one test plants it
 * among neighbours of 0.5 at each place of each length, and the other passes a count of zero.
 */
#include "Platform/AudioKit/SampleFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using audiokit::detail::kSampleLimit;
using audiokit::detail::SanitizeSamples;

namespace
{
struct SanitizeCase
{
    const char* name;
    float value;
    float expected;
};

// Finite values are clamped to the limit, while NaN and both infinities become silence: the
// largest float gives kSampleLimit, but infinity gives 0.
const SanitizeCase kSanitizeCases[] = {
    {"quiet", 0.25F, 0.25F},
    {"negative zero", -0.0F, -0.0F},
    {"at the limit", kSampleLimit, kSampleLimit},
    {"above the limit", kSampleLimit * 2, kSampleLimit},
    {"below the negative limit", -kSampleLimit * 2, -kSampleLimit},
    {"largest float", std::numeric_limits<float>::max(), kSampleLimit},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.0F},
    {"infinity", std::numeric_limits<float>::infinity(), 0.0F},
    {"negative infinity", -std::numeric_limits<float>::infinity(), 0.0F},
};
} // namespace

// Every value, at every place of blocks shorter than, as long as and longer than the lengths the
// samples are taken in together, comes out the same, and its neighbours are left alone.
TEST(AudioKitSampleFormatTest, SanitizeHoldsEverySampleWhereverItStands)
{
    for (const size_t length : {1U, 7U, 15U, 16U, 17U, 33U, 48U})
    {
        for (const SanitizeCase& row : kSanitizeCases)
        {
            for (size_t place = 0; place < length; ++place)
            {
                std::vector<float> block(length, 0.5F);
                block[place] = row.value;
                SanitizeSamples(block.data(), block.size());
                for (size_t i = 0; i < length; ++i)
                {
                    const float expected = i == place ? row.expected : 0.5F;
                    ASSERT_EQ(expected, block[i]) << row.name << ", length " << length << ", place "
                                                  << place << ", sample " << i;
                    // ASSERT_EQ takes -0.0 and 0.0 as equal, so the sign is compared apart:
                    // negative zero has to keep it, and negative infinity has to lose it.
                    ASSERT_EQ(std::signbit(expected), std::signbit(block[i])) << row.name;
                }
            }
        }
    }
}

TEST(AudioKitSampleFormatTest, SanitizeOfNoSamplesTouchesNothing)
{
    // NaN would come out as 0 if it were processed, so finding it unchanged shows that the sample
    // was not written.
    float guard = std::numeric_limits<float>::quiet_NaN();
    SanitizeSamples(&guard, 0);
    EXPECT_TRUE(std::isnan(guard));
}
