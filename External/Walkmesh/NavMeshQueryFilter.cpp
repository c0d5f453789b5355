/*
 * Decides which polygons a query may enter and prices the way through them. The free GetCost looks
 * first for a rate stored with an off-mesh connection and otherwise hands over to the filter's own
 * getCost.
 */
#include "External/Walkmesh/NavMeshQueryFilter.h"

#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshMath.h"

wmQueryFilter::wmQueryFilter()
    : m_includeFlags(0xffffffffu)
    , m_excludeFlags(0)
    , m_overSize(0)
{
    for (float& cost : m_areaCost)
        cost = 1.0F;
}

wmQueryFilter wmQueryFilter::createFilterForIncludeFlags(unsigned int includeFlags)
{
    wmQueryFilter filter;
    filter.setIncludeFlags(includeFlags);
    return filter;
}

bool wmQueryFilter::passFilter(wmPolyRef, const wmMeshTile*, const wmPoly* poly) const
{
    // A polygon without any flag is refused even by the default include mask, because no bit is
    // shared.
    if ((poly->flags & m_includeFlags) == 0 || (poly->flags & m_excludeFlags) != 0)
        return false;
    return poly->getType() != kPolyTypeOffMeshConnection ||
           (poly->verts[kOffMeshLinkStateSlot] & kLinkActive) != 0;
}

float wmQueryFilter::getCost(const float* a, const float* b, const wmPoly* poly) const
{
    // Stored areas are checked to lie in the table when their tile is added.
    return wmVdist(a, b) * m_areaCost[poly->getArea()];
}

float GetCost(const float* a, const float* b, const wmMeshTile* tile, const wmPoly* poly,
              const wmQueryFilter* filter)
{
    if (poly->getType() == kPolyTypeOffMeshConnection &&
        (poly->verts[kOffMeshLinkStateSlot] & kLinkHasCostOverride) != 0)
    {
        // Connection records follow the order of the polygons from offMeshBase on: with a base of
        // 40, polygon 42 uses record 2.
        const int record = int(poly - tile->polys) - tile->header->offMeshBase;
        if (record >= 0 && record < tile->header->offMeshConCount)
            return wmVdist(a, b) * tile->offMeshCons[record].costOverride;
    }
    return filter->getCost(a, b, poly);
}
