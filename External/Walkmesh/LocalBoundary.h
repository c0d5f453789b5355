#pragma once

#include "External/Walkmesh/NavMeshQuery.h"

// The wall segments nearest to an agent, at most eight, nearest first, gathered from the
// polygons around it; a segment on the mesh's outer border is tested as a capsule.
class wmLocalBoundary
{
public:
    static const int kMaxLocalSegs = 8;
    static const int kMaxLocalPolys = 16;
    static const int kMaxPolySegs = 18;

    wmLocalBoundary();

    void reset();
    void update(wmPolyRef ref, const float* pos, float collisionQueryRange,
                const wmNavMeshQuery* query, const wmQueryFilter* filter);
    void addSegment(float dist, const float* seg, unsigned char capsule);

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_nsegs; }
    const float* getSegment(int i) const { return m_segs[i].s; }
    float getSegmentDistance(int i) const { return m_segs[i].d; }
    unsigned char getSegmentCapsuleFlag(int i) const { return m_segs[i].capsule; }

private:
    struct Segment
    {
        float s[6];
        float d; // squared 2D distance from the centre
        unsigned char capsule;
    };

    float m_center[3];
    Segment m_segs[kMaxLocalSegs];
    int m_nsegs;
};
