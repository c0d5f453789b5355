#pragma once

#include "Runtime/Math/Vector3f.h"

class Object;

// What the navigation height queries read of a terrain data object: whether it is one, its
// world size and its interpolated heights. The default reads the terrain data's own heightmap;
// tests install another source.
class TerrainHeightmapSource
{
public:
    virtual ~TerrainHeightmapSource() {}
    // True for terrain data (its class or one derived from it).
    virtual bool IsTerrainData(const Object& object) const;
    // The extent in world units: x and z across the samples, y the height scale.
    virtual Vector3f GetSize(const Object& terrainData) const;
    // u and v 0..1 across the width and length; the height above the terrain's origin.
    virtual float GetInterpolatedHeight(const Object& terrainData, float u, float v) const;
};

const TerrainHeightmapSource& GetTerrainHeightmapSource();
// Null restores the default. The source must outlive its use.
void SetTerrainHeightmapSource(const TerrainHeightmapSource* source);
