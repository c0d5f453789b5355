/*
 * Builds the launch image's name from the device kind, its orientation and the screen's scale.
 * Only the iPad path looks at orientations, and its choice sets both the name's suffix and the
 * portrait flag, so the two always agree.
 */
#include "Classes/SplashScreen.h"

#include <algorithm>

namespace
{
bool Contains(const std::vector<std::string>& values, const char* value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool ChoosesPortraitOnPad(int deviceOrientation, const std::vector<std::string>& supported)
{
    const bool supportsPortrait = Contains(supported, "UIInterfaceOrientationPortrait") ||
                                  Contains(supported, "UIInterfaceOrientationPortraitUpsideDown");
    const bool supportsLandscape = Contains(supported, "UIInterfaceOrientationLandscapeLeft") ||
                                   Contains(supported, "UIInterfaceOrientationLandscapeRight");
    const bool devicePortrait = deviceOrientation == 1 || deviceOrientation == 2;
    const bool deviceLandscape = deviceOrientation == 3 || deviceOrientation == 4;
    if (devicePortrait && supportsPortrait)
        return true;
    if (deviceLandscape && supportsLandscape)
        return false;
    // Reached when the device lies flat, its orientation is unknown or the application does not
    // support it. Portrait wins if supported; an empty list gives landscape.
    return supportsPortrait;
}
} // namespace

SplashImage ChooseSplashImage(bool isPad, bool isRetina, int deviceOrientation,
                              const std::vector<std::string>& supportedInterfaceOrientations)
{
    SplashImage image;
    const char* orientationSuffix = "";
    if (isPad)
    {
        image.portrait = ChoosesPortraitOnPad(deviceOrientation, supportedInterfaceOrientations);
        orientationSuffix = image.portrait ? "-Portrait" : "-Landscape";
    }
    // A retina iPad in landscape gets "Default-Landscape@2x"; a plain phone gets "Default".
    image.name = std::string("Default") + orientationSuffix + (isRetina ? "@2x" : "");
    return image;
}
