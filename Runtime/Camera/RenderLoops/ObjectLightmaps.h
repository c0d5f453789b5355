#pragma once

#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class LightmapSettings;

// Binds an object's lightmap before it is drawn: the lightmap keywords of the global keyword set,
// the lightmap textures in the device's three built-in lightmap slots (black for a missing second
// or third texture), the scale and offset vector and, with setMatrix, the lightmap texture matrix
// made from it. Without a lightmap for the index (254, 255 or past the settings' lightmaps) only
// the "off" keywords are set and false is returned.
bool SetupObjectLightmaps(const LightmapSettings& settings, uint32_t lightmapIndex,
                          const Vector4f& lightmapST, bool setMatrix);
