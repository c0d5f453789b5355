/*
 * Collects the walls around a position for avoidance to test against. An update records the
 * centre, empties the list, and passes each wall segment in range through a sorted insert that
 * keeps the nearest. Distances are squared throughout, from the range test to the stored sort key.
 */
#include "External/Walkmesh/LocalBoundary.h"

#include "External/Walkmesh/NavMeshMath.h"

#include <cfloat>
#include <cstring>

wmLocalBoundary::wmLocalBoundary()
{
    reset();
}

void wmLocalBoundary::reset()
{
    // A centre this far off makes a caller's distance-moved test ask for fresh walls.
    wmVset(m_center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_nsegs = 0;
}

void wmLocalBoundary::addSegment(float dist, const float* seg, unsigned char capsule)
{
    Segment* slot = nullptr;
    if (m_nsegs == 0)
    {
        slot = &m_segs[0];
    }
    else if (!(dist < m_segs[m_nsegs - 1].d))
    {
        if (m_nsegs >= kMaxLocalSegs)
            return;
        slot = &m_segs[m_nsegs];
    }
    else
    {
        int i = 0;
        while (i < m_nsegs && dist > m_segs[i].d)
            ++i;
        // The shift stops at the array's end. With eight stored and an insert at 3, min(5, 4) = 4
        // entries move and the farthest is overwritten.
        const int moved = wmMin(m_nsegs - i, kMaxLocalSegs - i - 1);
        if (moved > 0)
            std::memmove(&m_segs[i + 1], &m_segs[i], sizeof(Segment) * size_t(moved));
        slot = &m_segs[i];
    }
    slot->d = dist;
    slot->capsule = capsule;
    std::memcpy(slot->s, seg, sizeof(slot->s));
    m_nsegs = wmMin(m_nsegs + 1, kMaxLocalSegs);
}

void wmLocalBoundary::update(wmPolyRef ref, const float* pos, float collisionQueryRange,
                             const wmNavMeshQuery* query, const wmQueryFilter* filter)
{
    if (ref == 0)
    {
        reset();
        return;
    }
    wmVcopy(m_center, pos);
    wmPolyRef polys[kMaxLocalPolys];
    int npolys = 0;
    query->findLocalNeighbourhood(ref, pos, collisionQueryRange, filter, polys, nullptr, &npolys,
                                  kMaxLocalPolys);
    m_nsegs = 0;
    const float rangeSqr = wmSqr(collisionQueryRange);
    for (int j = 0; j < npolys; ++j)
    {
        float segs[kMaxPolySegs * 6];
        wmPolyRef refs[kMaxPolySegs];
        int nsegs = 0;
        query->getPolyWallSegments(polys[j], filter, segs, refs, &nsegs, kMaxPolySegs);
        for (int k = 0; k < nsegs; ++k)
        {
            // An edge whose neighbour passes the filter can be walked through, so it is no wall.
            if (refs[k] != 0 && query->passFilter(refs[k], filter))
                continue;
            const float* s = &segs[k * 6];
            float t;
            const float distSqr = wmDistancePtSegSqr2D(pos, s, s + 3, &t);
            if (distSqr > rangeSqr)
                continue;
            addSegment(distSqr, s, refs[k] == 0 ? 1 : 0);
        }
    }
}
