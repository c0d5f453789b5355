#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// Seam of the level's lightmap settings (class 157, level manager slot 21), whose code lands
// with the lighting. Until then the class cannot be made, so no level brings lightmaps to merge.
class LightmapSettings : public LevelGameManager
{
public:
    using LevelGameManager::LevelGameManager;

    int GetLightmapCount() const;
    // Appends the other settings' lightmaps after these.
    void AppendLightmaps(const LightmapSettings& other);
};
