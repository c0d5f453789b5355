/*
 * Finds the height of the ground under an agent by asking two sources, the detail triangles of the
 * agent's polygon and the listed terrains, and keeping the answer nearest to a probe raised above
 * the agent. Init supplies the query and the heightmap list; a null source finds nothing, and
 * getHeight then falls back on the other one or on the position's own height.
 */
#include "Runtime/NavMesh/HeightMeshQuery.h"

#include "External/Walkmesh/NavMeshMath.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Terrain/TerrainHeightmapSeam.h"

#include <cmath>

namespace
{
const float kProbeClimbFactor = 1.05F;
} // namespace

HeightMeshQuery::HeightMeshQuery()
    : m_Query(nullptr)
    , m_Heightmaps(nullptr)
    , m_VerticalOffset(0)
{
}

HeightMeshQuery::~HeightMeshQuery() {}

void HeightMeshQuery::Init(const wmNavMeshQuery* query,
                           const dynamic_array<HeightmapData>* heightmaps, float walkableClimb)
{
    m_Query = query;
    m_Heightmaps = heightmaps;
    // The factor keeps a step of a full climb below the probe, as GetTerrainHeight demands: a
    // climb of 1 at height 10 puts the probe at 11.05, so terrain at 11 still counts.
    m_VerticalOffset = std::isfinite(walkableClimb) ? walkableClimb * kProbeClimbFactor : 0;
}

NavStatus HeightMeshQuery::getHeight(wmPolyRef ref, const float* pos, float* height) const
{
    const float probe[3] = {pos[0], pos[1] + m_VerticalOffset, pos[2]};
    float geometry, terrain;
    const bool hasGeometry = GetGeometryHeight(ref, probe, &geometry);
    const bool hasTerrain = GetTerrainHeight(probe, &terrain);
    // Distances are taken from the raised probe, not from the agent, and a tie goes to the
    // terrain.
    if (hasGeometry && hasTerrain)
        *height =
            std::fabs(terrain - probe[1]) <= std::fabs(geometry - probe[1]) ? terrain : geometry;
    else if (hasGeometry)
        *height = geometry;
    else if (hasTerrain)
        *height = terrain;
    else
    {
        *height = pos[1];
        return kStatusFailure;
    }
    return kStatusSuccess;
}

bool HeightMeshQuery::GetGeometryHeight(wmPolyRef ref, const float* probe, float* height) const
{
    *height = probe[1];
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (m_Query == nullptr || m_Query->getAttachedNavMesh() == nullptr ||
        wmStatusFailed(m_Query->getAttachedNavMesh()->getTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    if (poly->getType() == kPolyTypeOffMeshConnection)
    {
        *height = wmGetOffMeshConnectionHeight(tile, poly, probe);
        return true;
    }
    // The detail meshes run parallel to the polygons, so a polygon's offset within its tile is
    // also the index of its detail mesh.
    const wmDetailSubMesh& mesh = tile->detailMeshes[poly - tile->polys];
    bool found = false;
    float bestDistance = 0;
    for (unsigned int j = 0; j < mesh.triCount; ++j)
    {
        const float* v[3];
        wmGetDetailTriangle(tile, poly, j, v);
        float h;
        if (!wmClosestHeightPointTriangle(probe, v[0], v[1], v[2], &h))
            continue;
        const float distance = std::fabs(h - probe[1]);
        if (!found || distance < bestDistance)
        {
            found = true;
            bestDistance = distance;
            *height = h;
        }
    }
    return found;
}

bool HeightMeshQuery::GetTerrainHeight(const float* probe, float* height) const
{
    *height = probe[1];
    if (m_Heightmaps == nullptr)
        return false;
    const TerrainHeightmapSource& source = GetTerrainHeightmapSource();
    bool found = false;
    for (const HeightmapData& heightmap : *m_Heightmaps)
    {
        const Object* object = heightmap.terrainData;
        if (object == nullptr || !source.IsTerrainData(*object))
            continue;
        // A grid one sample wide has no extent to divide by.
        const Vector3f size = source.GetSize(*object);
        if (!(size.x > 0) || !(size.z > 0) || !std::isfinite(size.x) || !std::isfinite(size.z))
            continue;
        const float u = (probe[0] - heightmap.position.x) / size.x;
        const float v = (probe[2] - heightmap.position.z) / size.z;
        // Both edges of the terrain belong to it; the negated form also turns away a NaN.
        if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1))
            continue;
        const float h = heightmap.position.y + source.GetInterpolatedHeight(*object, u, v);
        // Only terrain strictly below the probe counts, so the highest is also the nearest: with a
        // probe at 11.05 and terrains at 3, 10 and 12, the 12 is skipped and the 10 wins.
        if (!std::isfinite(h) || !(h < probe[1]))
            continue;
        // The output still holds the probe's height before the first find, and no accepted height
        // exceeds that, so the flag has to let the first one in.
        if (!found || h > *height)
            *height = h;
        found = true;
    }
    return found;
}
