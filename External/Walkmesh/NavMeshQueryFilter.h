#pragma once

#include "External/Walkmesh/NavMeshFormat.h"

struct wmMeshTile;

// Which polygons a query may enter and what moving through each area costs. A plain record,
// copied by value.
class wmQueryFilter
{
public:
    wmQueryFilter();

    // Flags sharing a bit with the include flags and none with the exclude flags, and for an
    // off-mesh connection an active link.
    bool passFilter(wmPolyRef ref, const wmMeshTile* tile, const wmPoly* poly) const;
    // The 3D distance a -> b times the polygon's area cost.
    float getCost(const float* a, const float* b, const wmPoly* poly) const;

    float getAreaCost(int area) const { return m_areaCost[area]; }
    void setAreaCost(int area, float cost) { m_areaCost[area] = cost; }
    unsigned int getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(unsigned int flags) { m_includeFlags = flags; }
    unsigned int getExcludeFlags() const { return m_excludeFlags; }
    void setExcludeFlags(unsigned int flags) { m_excludeFlags = flags; }
    float getOverSize() const { return m_overSize; }
    void setOverSize(float radius) { m_overSize = radius; }

    static wmQueryFilter createFilterForIncludeFlags(unsigned int includeFlags);

private:
    float m_areaCost[kNavMeshAreaCount];
    unsigned int m_includeFlags;
    unsigned int m_excludeFlags;
    float m_overSize; // the agent's clearance radius
};

// The cost of moving a -> b through the polygon: an off-mesh connection's cost override when it
// has one, else the filter's cost.
float GetCost(const float* a, const float* b, const wmMeshTile* tile, const wmPoly* poly,
              const wmQueryFilter* filter);
