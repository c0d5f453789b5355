/*
 * Checks which launch image is chosen from the device kind, screen density, device orientation and
 * the orientations the application lists. The result is an image name and whether it is portrait,
 * and each row of one table checks both. On a pad the listed orientations can overrule the way the
 * device is held.
 */
#include "Classes/SplashScreen.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> kPortraitOnly = {"UIInterfaceOrientationPortrait"};
const std::vector<std::string> kLandscapeOnly = {"UIInterfaceOrientationLandscapeRight"};
// Uses the opposite member of each pair from the lists above, so either portrait and either
// landscape name has to count as support.
const std::vector<std::string> kBoth = {"UIInterfaceOrientationPortraitUpsideDown",
                                        "UIInterfaceOrientationLandscapeLeft"};
const std::vector<std::string> kNone = {};

TEST(SplashScreen, ImageChoiceTable)
{
    struct Case
    {
        const char* name;
        bool isPad;
        bool retina;
        int deviceOrientation;
        const std::vector<std::string>* supported;
        const char* image;
        bool portrait;
    };
    // Phones get the portrait image even when held and listed as landscape. A pad lying face up
    // (5) takes portrait if it is listed, and an empty list gives landscape even when the pad is
    // upright.
    const Case cases[] = {
        {"phone", false, false, 3, &kLandscapeOnly, "Default", true},
        {"retina phone", false, true, 1, &kPortraitOnly, "Default@2x", true},
        {"pad landscape, portrait only", true, false, 3, &kPortraitOnly, "Default-Portrait", true},
        {"retina pad landscape, portrait only", true, true, 4, &kPortraitOnly,
         "Default-Portrait@2x", true},
        {"pad landscape, both", true, false, 3, &kBoth, "Default-Landscape", false},
        {"pad portrait, both", true, false, 2, &kBoth, "Default-Portrait", true},
        {"pad portrait, landscape only", true, false, 1, &kLandscapeOnly, "Default-Landscape",
         false},
        {"pad face up, both", true, false, 5, &kBoth, "Default-Portrait", true},
        {"pad face up, landscape only", true, false, 5, &kLandscapeOnly, "Default-Landscape",
         false},
        {"pad without the key", true, false, 1, &kNone, "Default-Landscape", false},
    };
    for (const Case& c : cases)
    {
        const SplashImage image =
            ChooseSplashImage(c.isPad, c.retina, c.deviceOrientation, *c.supported);
        EXPECT_EQ(image.name, c.image) << c.name;
        EXPECT_EQ(image.portrait, c.portrait) << c.name;
    }
}
} // namespace
