/*
 * Checks how a view's size in points becomes a surface size in pixels, along with the factor input
 * positions are scaled by. The screen scale applies only if the resolution setting, the view and
 * the screen all allow it; otherwise points are kept at scale 1.
 */
#include "Classes/SurfaceSize.h"

#include <gtest/gtest.h>

namespace
{
TEST(SurfaceSize, SizeAndInputScaleTable)
{
    struct Case
    {
        const char* name;
        float viewWidth;
        float viewHeight;
        int targetResolution;
        bool takesScale;
        float screenScale;
        float width;
        float height;
        float scale;
        bool scaled;
    };
    // The last row fixes the order of steps: 320.4 rounds to 320 and gives 480, and 479.6 rounds
    // to 480 and gives 720. Scaling first would give 480.6 and 719.4, which round to 481 and 719.
    const Case cases[] = {
        {"retina, native resolution", 320, 480, 0, true, 2.0f, 640, 960, 2.0f, true},
        {"retina, setting 2", 320, 480, 2, true, 2.0f, 640, 960, 2.0f, true},
        {"retina, other setting keeps points", 320, 480, 1, true, 2.0f, 320, 480, 1.0f, false},
        {"view without content scale", 320, 480, 0, false, 2.0f, 320, 480, 1.0f, false},
        {"screen reports no scale", 320, 480, 0, true, 0.0f, 320, 480, 1.0f, false},
        {"fractional points round, then scale", 320.4f, 479.6f, 0, true, 1.5f, 480, 720, 1.5f,
         true},
    };
    for (const Case& c : cases)
    {
        const SurfaceSize size = ComputeSurfaceSize(c.viewWidth, c.viewHeight, c.targetResolution,
                                                    c.takesScale, c.screenScale);
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
        EXPECT_EQ(size.contentScale, c.scale) << c.name;
        EXPECT_EQ(size.scaled, c.scaled) << c.name;
    }
}
} // namespace
