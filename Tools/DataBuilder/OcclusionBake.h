#pragma once

#include "Platform/OcclusionKit/OcclusionData.h"
#include "Runtime/Math/Vector3f.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <vector>

// What a level's occlusion bake starts from, in world space: its occlusion volumes, its portals
// and its static objects, each object with its triangles.
struct OcclusionBakeInput
{
    struct Volume
    {
        OcclusionKit::Box box;
        // A camera may stand inside: the volume becomes a cell.
        bool view = true;
        // Objects meeting it are tested; the others are visible from everywhere.
        bool target = true;
        // Sample points along the volume's longest side; 0 for one every unit.
        int resolution = 0;
    };
    struct Object
    {
        OcclusionKit::Box bounds;
        // Three corners a triangle.
        std::vector<Vector3f> triangles;
    };

    std::vector<Volume> volumes;
    std::vector<OcclusionKit::Box> portals;
    std::vector<Object> objects;
};

struct OcclusionBakeResult
{
    // Object i has user ID i; gate k has user ID objects + k.
    OcclusionDataDescription data;
    // The input portal of each gate, in gate order.
    std::vector<int> gatePortals;
};

// The level's visibility: every view volume is a cell, every portal that touches exactly two
// cells is a gate between them, and each cell's set holds the objects that can be seen from it
// with its own gates shut. The query adds what lies behind a gate when the gate is open, by
// walking into the cell beyond.
//
// An object is in a cell's set when its bounds meet the cell, when it has no triangles or meets
// no target volume (so it is never hidden), or when any sample point of the cell has a clear
// line to any of the object's surface points: a grid over the cell (points inside one of the
// cell's gates are skipped: a camera does not stand in a shut door) against the triangles'
// corners and a grid on each triangle, blocked by the other objects' triangles and by the
// boxes of the cell's gates. The result depends on the input alone and its order.
class OcclusionBake
{
public:
    static OcclusionBakeResult Bake(const OcclusionBakeInput& input);

    // The view volumes a portal touches (its box meets theirs, faces included), in input order.
    static std::vector<int> TouchedCells(const OcclusionBakeInput& input,
                                         const OcclusionKit::Box& portal);
};
