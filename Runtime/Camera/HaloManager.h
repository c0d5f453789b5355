#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// Seam of the level's halo manager (class 127, level manager slot 20), whose code lands with
// halos. Until then no level has one: GetHaloManagerPtr answers null and the members below are
// never reached. Handles are 0 for none.
class HaloManager
{
public:
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                    uint32_t layerMask);
    void DeleteHalo(int handle);
};

// Null while the level has no halo manager.
HaloManager* GetHaloManagerPtr();
