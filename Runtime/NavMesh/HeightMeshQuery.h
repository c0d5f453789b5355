#pragma once

#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/NavMesh/HeightmapData.h"
#include "Runtime/Utilities/dynamic_array.h"

// The height of the real surface under an agent: the levels of the tile's detail mesh and the
// terrains the navigation mesh lists, whichever lies nearest to a probe a little above the
// agent, so that an agent on the ground under a bridge stays on the ground. The heightmap list
// belongs to the navigation mesh asset, which must outlive this query.
class HeightMeshQuery : public wmHeightQuery
{
public:
    HeightMeshQuery();
    ~HeightMeshQuery() override;

    void Init(const wmNavMeshQuery* query, const dynamic_array<HeightmapData>* heightmaps,
              float walkableClimb);

    // Success with the surface nearest to the probe, or failure with the position's own height.
    NavStatus getHeight(wmPolyRef ref, const float* pos, float* height) const override;
    bool GetGeometryHeight(wmPolyRef ref, const float* probe, float* height) const;
    bool GetTerrainHeight(const float* probe, float* height) const;

private:
    const wmNavMeshQuery* m_Query;
    const dynamic_array<HeightmapData>* m_Heightmaps;
    float m_VerticalOffset;
};
