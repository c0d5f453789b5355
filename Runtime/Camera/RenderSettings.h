#pragma once

#include "Runtime/BaseClasses/GameManager.h"

namespace Vektu
{
class Material;
}

// Seam of the level's render settings (class 104, level manager slot 19): fog, ambient light and
// the level's skybox material. Their code lands with the lighting; until then no level has
// render settings, GetRenderSettingsPtr answers null and the members below are never reached.
class RenderSettings : public LevelGameManager
{
public:
    using LevelGameManager::LevelGameManager;

    // The level's sky, or null for none.
    Vektu::Material* GetSkyboxMaterial() const;
};

// Null while the level has no render settings.
RenderSettings* GetRenderSettingsPtr();
