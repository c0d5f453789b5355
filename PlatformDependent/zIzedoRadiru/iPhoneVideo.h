#pragma once

#include "Runtime/Math/ColorRGBA32.h"

#include <string>

// Full-screen movies with the system's movie player: a file of the bundle (under "Data/Raw/"
// unless the path begins with '/') or, when the path contains "://", a URL, played over the
// whole screen on the background colour while the player is paused. Control modes 0-3 and
// scaling modes 0-3 are the script API's. Always true. Main thread only.
//
// Seam: the movie player lands with the movies of the device services; until then nothing is
// played and the call returns at once.
bool PlayFullScreenMovie(const std::string& path, const ColorRGBA32& backgroundColor,
                         unsigned long controlMode, unsigned long scalingMode);
