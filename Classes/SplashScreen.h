#pragma once

#include <string>
#include <vector>

// The launch image shown while the engine loads: which image, and whether it is a portrait one
// (the system may only rotate to the same portrait-ness while it shows).
struct SplashImage
{
    std::string name;
    bool portrait = true;
};

// An iPad picks "-Portrait" or "-Landscape" from the device orientation (1 to 4) and the
// "UISupportedInterfaceOrientations" values of the Info.plist; other devices always show the
// plain image, counted as portrait. "@2x" follows on a retina screen.
SplashImage ChooseSplashImage(bool isPad, bool isRetina, int deviceOrientation,
                              const std::vector<std::string>& supportedInterfaceOrientations);
