#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <string>
#include <vector>

// What a level's navigation bake starts from, in world space (y up).
struct NavMeshBakeInput
{
    // Convex ground of 3 to 6 corners, of layer area (0 to 31).
    struct Face
    {
        std::vector<Vector3f> corners;
        int area = 0;
    };
    // A convex footprint in x and z standing from minY to maxY.
    struct Obstacle
    {
        std::vector<Vector3f> footprint;
        float minY = 0;
        float maxY = 0;
    };

    std::vector<Face> ground;
    std::vector<Obstacle> obstacles;
    std::vector<NavMeshOffMeshInput> offMeshConnections;
    float walkableHeight = 2;
    float walkableRadius = 0.5F;
    float walkableClimb = 0.4F;
    float tileSize = 32;
};

// The navigation mesh of a level's ground, sampled on a grid of kCellSize cells (the ground's
// minimum corner on a cell corner): a cell is walkable where the highest face over its centre
// is ground whose every cell within the walkable radius is ground too, joined within the climb
// (so faces shrink by the radius where the ground ends, rounded to cells), and no obstacle,
// grown by the radius, stands on it or hangs over it lower than the walkable height. Walkable
// cells of one face are merged into rectangles, which the tile writer cuts into tiles of the
// tile size from the ground's minimum corner and joins corner to corner. One level of ground
// over each point: ground under other ground is left out. Faces at one height join; at a step
// within the climb both sides keep their cells, and the strip of cells along the lower side
// rises to the upper one, which joins them.
class NavMeshBake
{
public:
    static constexpr float kCellSize = 0.25F;

    // False with the reason for input that cannot be baked; *hasGround false (and true returned)
    // when no cell is walkable.
    static bool Bake(const NavMeshBakeInput& input, NavMeshWriterOutput* output, bool* hasGround,
                     std::string* error);

    // Empty for a convex polygon of 3 to 6 corners that is not degenerate, else what is wrong.
    static std::string CheckFace(const std::vector<Vector3f>& corners);
};
