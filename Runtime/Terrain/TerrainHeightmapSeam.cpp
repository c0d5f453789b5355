/*
 * Answers terrain type, size and height queries through one replaceable source object, reached by
 * a file-level pointer that starts at the built-in default.
 */
#include "Runtime/Terrain/TerrainHeightmapSeam.h"

#include "Runtime/Terrain/TerrainData.h"

namespace
{
const TerrainHeightmapSource gDefaultSource;
const TerrainHeightmapSource* gSource = &gDefaultSource;
} // namespace

bool TerrainHeightmapSource::IsTerrainData(const Object& object) const
{
    return object.IsDerivedFrom(ClassID(TerrainData));
}

// The downcast is unchecked, so the object must have passed IsTerrainData first; the same holds
// for GetInterpolatedHeight.
Vector3f TerrainHeightmapSource::GetSize(const Object& terrainData) const
{
    return static_cast<const TerrainData&>(terrainData).GetHeightmap().GetSize();
}

float TerrainHeightmapSource::GetInterpolatedHeight(const Object& terrainData, float u,
                                                    float v) const
{
    return static_cast<const TerrainData&>(terrainData).GetHeightmap().GetInterpolatedHeight(u, v);
}

const TerrainHeightmapSource& GetTerrainHeightmapSource()
{
    return *gSource;
}

void SetTerrainHeightmapSource(const TerrainHeightmapSource* source)
{
    gSource = source != nullptr ? source : &gDefaultSource;
}
