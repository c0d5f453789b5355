#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>

SplatDatabase::SplatDatabase(TerrainData* owner)
    : m_TerrainData(owner)
{
}

void SplatDatabase::ClampResolutions()
{
    m_AlphamapResolution =
        std::clamp(m_AlphamapResolution, int(kMinimumResolution), int(kMaximumResolution));
    m_BaseMapResolution =
        std::clamp(m_BaseMapResolution, int(kMinimumResolution), int(kMaximumResolution));
}
