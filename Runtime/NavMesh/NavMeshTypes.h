#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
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

// The off-mesh link an agent is crossing; the same layout as the script API's value type.
struct OffMeshLinkData
{
    int32_t valid;
    int32_t activated;
    int32_t linkInstanceID; // the owning link component's, 0 when none
    int32_t linkType;       // the polygon's slot-5 value
    Vector3f startPos;
    Vector3f endPos;
};

// Both records cross to scripts by address: their layouts are the managed value types'.
static_assert(sizeof(NavMeshHit) == 36 && offsetof(NavMeshHit, normal) == 12 &&
                  offsetof(NavMeshHit, distance) == 24 && offsetof(NavMeshHit, mask) == 28 &&
                  offsetof(NavMeshHit, hit) == 32,
              "the script API's hit layout");
static_assert(sizeof(OffMeshLinkData) == 40 && offsetof(OffMeshLinkData, activated) == 4 &&
                  offsetof(OffMeshLinkData, linkInstanceID) == 8 &&
                  offsetof(OffMeshLinkData, linkType) == 12 &&
                  offsetof(OffMeshLinkData, startPos) == 16 &&
                  offsetof(OffMeshLinkData, endPos) == 28,
              "the script API's link data layout");
