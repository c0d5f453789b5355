#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

enum NavPathStatus
{
    kPathComplete = 0, // the last polygon is the goal's
    kPathPartial = 1,  // the search ended elsewhere
    kPathInvalid = 2,
};

// A polygon path between two points as the navigation mesh found it; the stamp tells whether the
// mesh's links changed since.
struct NavMeshPath
{
    enum
    {
        kMaxPathPolygons = 256
    };

    int32_t meshChangeStamp = 0;
    int32_t pathStatus = kPathInvalid;
    wmPolyRef pathPolygons[kMaxPathPolygons];
    int32_t pathPolygonCount = 0;
    Vector3f pathStart;
    Vector3f pathEnd;
};

// A point or ray answer; the same layout as the script API's value type.
struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    int32_t mask;
    int32_t hit;
};
