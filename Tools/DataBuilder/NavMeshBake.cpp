/*
 * Turns convex ground faces and obstacles into navigation mesh polygons by way of a height grid.
 * Bake checks the input, lays a Grid over the ground's extent in x and z, and runs passes over it:
 * SampleGround finds the highest face of the cells, a second pass decides which cells are
 * walkable, and MergeCells joins those into rectangles for WriteNavMesh. The passes share the
 * Grid's parallel arrays and read neighbouring cells, so one has to finish the whole grid before
 * the next begins. The plane arithmetic relies on faces that have passed CheckFace.
 */
#include "Tools/DataBuilder/NavMeshBake.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const int kMaxCells = 4096; // along each side
// One tolerance for three tests: the least y of a face's normal and the turn test in CheckFace,
// and the least rise that counts as a step in AtAStep.
const float kFlat = 1e-4F;

// The face's normal by Newell's rule; y is up.
Vector3f FaceNormal(const std::vector<Vector3f>& corners)
{
    // The sum is not normalised, so y is twice the polygon's area in x and z, its sign set by the
    // winding. The unit square (0,0), (1,0), (1,1), (0,1) in x and z gives -2.
    Vector3f normal = Vector3f::zero;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[(i + 1) % corners.size()];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    return normal;
}

// Twice the signed area of the triangle a, b, (x, z). The sign tells on which side of the line
// through a and b the point lies; zero means on the line.
float CrossXZ(const Vector3f& a, const Vector3f& b, float x, float z)
{
    return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
}

// Takes a convex polygon of either winding: a point is outside once two edges have it on opposite
// sides. A point on an edge gives zero, which counts for neither side, so borders are inside and
// two faces sharing an edge both cover a centre on it.
bool InsideXZ(const std::vector<Vector3f>& polygon, float x, float z)
{
    bool positive = false, negative = false;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const float cross = CrossXZ(polygon[i], polygon[(i + 1) % polygon.size()], x, z);
        positive |= cross > 0;
        negative |= cross < 0;
    }
    return !(positive && negative);
}

float DistanceXZ(const std::vector<Vector3f>& polygon, float x, float z)
{
    if (InsideXZ(polygon, x, z))
        return 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector3f& a = polygon[i];
        const Vector3f& b = polygon[(i + 1) % polygon.size()];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float length = dx * dx + dz * dz;
        // The point's projection on the edge as a fraction of it. The clamp below makes the corner
        // the nearest point for anything past an end, and an edge of no length uses its first
        // corner instead of dividing by zero.
        float t = length > 0 ? ((x - a.x) * dx + (z - a.z) * dz) / length : 0;
        t = std::clamp(t, 0.0F, 1.0F);
        best = std::min(best, std::hypot(a.x + dx * t - x, a.z + dz * t - z));
    }
    return best;
}

// The face's height at (x, z) on its plane.
float HeightOn(const NavMeshBakeInput::Face& face, float x, float z)
{
    // Solves the plane equation for y, so the normal's length cancels out. n.y must not be zero,
    // which CheckFace ensures before baking. The answer also holds past the face's border, where
    // CornerHeight may ask for it.
    const Vector3f n = FaceNormal(face.corners);
    const Vector3f& a = face.corners[0];
    return a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
}

// The arrays run in parallel, indexed by At, one row of x after another. A height has meaning only
// where face is not -1.
struct Grid
{
    float originX = 0, originZ = 0;
    int width = 0, depth = 0;
    std::vector<int> face;     // the highest face over the cell's centre, -1 for none
    std::vector<float> height; // at the centre
    std::vector<char> walkable;

    size_t At(int i, int j) const { return size_t(j) * size_t(width) + size_t(i); }
    float CenterX(int i) const { return originX + (float(i) + 0.5F) * NavMeshBake::kCellSize; }
    float CenterZ(int j) const { return originZ + (float(j) + 0.5F) * NavMeshBake::kCellSize; }
};

void SampleGround(const NavMeshBakeInput& input, Grid* grid)
{
    for (int j = 0; j < grid->depth; ++j)
        for (int i = 0; i < grid->width; ++i)
        {
            const float x = grid->CenterX(i), z = grid->CenterZ(j);
            for (size_t f = 0; f < input.ground.size(); ++f)
            {
                if (!InsideXZ(input.ground[f].corners, x, z))
                    continue;
                const float y = HeightOn(input.ground[f], x, z);
                const size_t at = grid->At(i, j);
                // The strict comparison leaves the earlier face in input order in place when two
                // lie at the same height.
                if (grid->face[at] < 0 || y > grid->height[at])
                {
                    grid->face[at] = int(f);
                    grid->height[at] = y;
                }
            }
        }
}

// Every cell whose square comes within the radius of the centre is ground joined to it.
bool ClearOfTheGroundsEnd(const NavMeshBakeInput& input, const Grid& grid, int i, int j)
{
    const float radius = input.walkableRadius;
    // Bounds the search only; the distance test below decides. A radius of 0.5 gives ceil(2) + 1 =
    // 3 cells each way.
    const int reach = int(std::ceil(radius / NavMeshBake::kCellSize)) + 1;
    const float height = grid.height[grid.At(i, j)];
    for (int dj = -reach; dj <= reach; ++dj)
        for (int di = -reach; di <= reach; ++di)
        {
            // Gap in cells from the centre to the near side of the other cell's column, zero for
            // its own column. With radius 0.5, two cells along is 1.5 * 0.25 = 0.375 and is
            // examined, while three along is 0.625 and two by two diagonally about 0.53, so both
            // are skipped. Radius 0 skips even the cell itself, which is why Bake tests its face
            // separately.
            const float gapX = std::max(0.0F, float(std::abs(di)) - 0.5F);
            const float gapZ = std::max(0.0F, float(std::abs(dj)) - 0.5F);
            if (std::hypot(gapX, gapZ) * NavMeshBake::kCellSize >= radius)
                continue;
            const int ni = i + di, nj = j + dj;
            if (ni < 0 || nj < 0 || ni >= grid.width || nj >= grid.depth)
                return false;
            const size_t at = grid.At(ni, nj);
            // Heights are compared with the centre cell, not from neighbour to neighbour, so steep
            // ground fails as well. With radius 0.5 and climb 0.4, a slope along x rising more
            // than 0.4 over the two cells is not walkable.
            if (grid.face[at] < 0 || std::fabs(grid.height[at] - height) > input.walkableClimb)
                return false;
        }
    return true;
}

bool UnderAnObstacle(const NavMeshBakeInput& input, float x, float y, float z)
{
    // The obstacle has to reach into the band from y - climb up to y + height. With the defaults
    // and ground at 0, one starting at 2 leaves room beneath, and one ending below -0.4 is under
    // the ground. The half cell added to the radius makes the sideways limit 0.625.
    for (const NavMeshBakeInput::Obstacle& obstacle : input.obstacles)
        if (obstacle.maxY >= y - input.walkableClimb && obstacle.minY < y + input.walkableHeight &&
            DistanceXZ(obstacle.footprint, x, z) <
                input.walkableRadius + NavMeshBake::kCellSize * 0.5F)
            return true;
    return false;
}

// A walkable cell beside walkable ground of another face that is higher or lower within the
// climb: the cells along a step are merged apart, so that only they bridge it.
bool AtAStep(const NavMeshBakeInput& input, const Grid& grid, int i, int j)
{
    // Reads walkable of all eight neighbours, so that array must be complete first. The absolute
    // rise marks the cells on both sides of the step.
    const size_t at = grid.At(i, j);
    for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
        {
            const int ni = i + di, nj = j + dj;
            if (ni < 0 || nj < 0 || ni >= grid.width || nj >= grid.depth)
                continue;
            const size_t next = grid.At(ni, nj);
            const float rise = std::fabs(grid.height[next] - grid.height[at]);
            if (grid.walkable[next] && grid.face[next] != grid.face[at] && rise > kFlat &&
                rise <= input.walkableClimb)
                return true;
        }
    return false;
}

// The height of the face at the grid corner (ci, cj), lifted to the highest ground of the four
// cells around the corner that stands above it within the climb: both sides of a step then share
// the corners along it, which joins them.
float CornerHeight(const NavMeshBakeInput& input, const Grid& grid, int face, int ci, int cj)
{
    const float x = grid.originX + float(ci) * NavMeshBake::kCellSize;
    const float z = grid.originZ + float(cj) * NavMeshBake::kCellSize;
    // Limits are measured from this height and not from the lifted one, so several neighbours
    // cannot add up to more than one climb. With climb 0.4 and own height 0, a neighbour at 0.3
    // lifts the corner to 0.3 and one at 0.5 is ignored.
    const float own = HeightOn(input.ground[size_t(face)], x, z);
    float height = own;
    for (int j = cj - 1; j <= cj; ++j)
        for (int i = ci - 1; i <= ci; ++i)
        {
            if (i < 0 || j < 0 || i >= grid.width || j >= grid.depth)
                continue;
            const size_t at = grid.At(i, j);
            if (!grid.walkable[at] || grid.face[at] == face)
                continue;
            const float other = HeightOn(input.ground[size_t(grid.face[at])], x, z);
            if (other > height && other - own <= input.walkableClimb)
                height = other;
        }
    return height;
}

// Greedy rectangles of walkable cells of one face, row by row, those along a step apart.
void MergeCells(const NavMeshBakeInput& input, Grid* grid, NavMeshTileWriterInput* output)
{
    // Worked out for the whole grid before merging, since a rectangle may take in only cells with
    // the same step mark as its first.
    std::vector<char> step(grid->walkable.size(), 0);
    for (int j = 0; j < grid->depth; ++j)
        for (int i = 0; i < grid->width; ++i)
            step[grid->At(i, j)] = grid->walkable[grid->At(i, j)] && AtAStep(input, *grid, i, j);
    std::vector<char> taken(grid->walkable.size(), 0);
    for (int j = 0; j < grid->depth; ++j)
        for (int i = 0; i < grid->width; ++i)
        {
            const size_t at = grid->At(i, j);
            if (!grid->walkable[at] || taken[at])
                continue;
            const int face = grid->face[at];
            // Tests a cell against the rectangle's first cell; the callers keep ci and cj inside
            // the grid.
            auto fits = [&](int ci, int cj)
            {
                const size_t c = grid->At(ci, cj);
                return grid->walkable[c] && !taken[c] && grid->face[c] == face &&
                       step[c] == step[at];
            };
            // Grows along x as far as possible, then adds whole rows while every cell of the row
            // fits. i1 and j1 are one past the end, so they are also the grid corners of the far
            // sides.
            int i1 = i + 1;
            while (i1 < grid->width && fits(i1, j))
                ++i1;
            int j1 = j + 1;
            while (j1 < grid->depth)
            {
                bool row = true;
                for (int ci = i; ci < i1 && row; ++ci)
                    row = fits(ci, j1);
                if (!row)
                    break;
                ++j1;
            }
            // Marking the cells keeps later rectangles from overlapping this one.
            for (int cj = j; cj < j1; ++cj)
                for (int ci = i; ci < i1; ++ci)
                    taken[grid->At(ci, cj)] = 1;
            const NavMeshBakeInput::Face& ground = input.ground[size_t(face)];
            NavMeshPolygonInput polygon;
            for (const auto& [ci, cj] : {std::pair{i, j}, {i1, j}, {i1, j1}, {i, j1}})
                polygon.corners.push_back({grid->originX + float(ci) * NavMeshBake::kCellSize,
                                           CornerHeight(input, *grid, face, ci, cj),
                                           grid->originZ + float(cj) * NavMeshBake::kCellSize});
            polygon.area = (unsigned char)ground.area;
            // One bit per area, so area 3 gives 8. The shift is defined because Bake has refused
            // areas outside 0 to 31.
            polygon.flags = 1u << ground.area;
            output->polygons.push_back(polygon);
        }
}
} // namespace

std::string NavMeshBake::CheckFace(const std::vector<Vector3f>& corners)
{
    if (corners.size() < 3 || corners.size() > 6)
        return "a navigation polygon has 3 to 6 corners, not " + std::to_string(corners.size());
    for (const Vector3f& corner : corners)
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
            return "a navigation polygon's corners are finite";
    const Vector3f normal = FaceNormal(corners);
    // Written as a negation so that a NaN is refused too. HeightOn divides by this y.
    if (!(std::fabs(normal.y) > kFlat))
        return "a navigation polygon has no extent across x and z";
    // Tests the turn at each corner in x and z. The tolerance lets corners in a straight line
    // pass, so an extra point along a side is accepted.
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[(i + 1) % corners.size()];
        const Vector3f& c = corners[(i + 2) % corners.size()];
        // Newell's y has the opposite sign of the turns of a convex polygon in x and z.
        if (CrossXZ(a, b, c.x, c.z) * normal.y > kFlat)
            return "a navigation polygon is not convex";
    }
    return std::string();
}

bool NavMeshBake::Bake(const NavMeshBakeInput& input, NavMeshWriterOutput* output, bool* hasGround,
                       std::string* error)
{
    *hasGround = false;
    // Faces are checked before anything else, because the sampling divides by their normals and
    // the merging shifts by their areas.
    for (const NavMeshBakeInput::Face& face : input.ground)
    {
        const std::string problem = CheckFace(face.corners);
        if (!problem.empty())
        {
            *error = problem;
            return false;
        }
        if (face.area < 0 || face.area >= kNavMeshAreaCount)
        {
            *error = "a navigation layer is 0 to 31";
            return false;
        }
    }
    // No ground is a success with *hasGround false, decided before the settings are looked at.
    if (input.ground.empty())
        return true;
    // The negated comparisons refuse NaN as well, and the sum is finite only if each setting is.
    if (!(input.walkableRadius >= 0) || !(input.walkableHeight > 0) ||
        !(input.walkableClimb >= 0) || !(input.tileSize > 0) ||
        !std::isfinite(input.walkableRadius + input.walkableHeight + input.walkableClimb +
                       input.tileSize))
    {
        *error = "the walkable height and tile size are positive, the radius and climb not "
                 "negative";
        return false;
    }

    float minX = std::numeric_limits<float>::infinity(), minY = minX, minZ = minX;
    float maxX = -minX, maxZ = -minX;
    for (const NavMeshBakeInput::Face& face : input.ground)
        for (const Vector3f& corner : face.corners)
        {
            minX = std::min(minX, corner.x);
            minY = std::min(minY, corner.y);
            minZ = std::min(minZ, corner.z);
            maxX = std::max(maxX, corner.x);
            maxZ = std::max(maxZ, corner.z);
        }
    Grid grid;
    grid.originX = minX;
    grid.originZ = minZ;
    // Rounded up so the last, partly covered cell is kept: 10.1 units become 41 cells.
    const float width = std::ceil((maxX - minX) / kCellSize),
                depth = std::ceil((maxZ - minZ) / kCellSize);
    // Compared as floats, before the conversion to int, which is undefined for values an int
    // cannot hold.
    if (!(width <= float(kMaxCells)) || !(depth <= float(kMaxCells)))
    {
        *error = "the ground is wider than " + std::to_string(int(kMaxCells * kCellSize)) + " m";
        return false;
    }
    grid.width = std::max(1, int(width));
    grid.depth = std::max(1, int(depth));
    const size_t cells = size_t(grid.width) * size_t(grid.depth);
    grid.face.assign(cells, -1);
    grid.height.assign(cells, 0);
    grid.walkable.assign(cells, 0);
    // Has to fill the whole grid first, as the walkable test of one cell reads the faces and
    // heights around it.
    SampleGround(input, &grid);
    for (int j = 0; j < grid.depth; ++j)
        for (int i = 0; i < grid.width; ++i)
        {
            const size_t at = grid.At(i, j);
            // The face test comes first because the height is only a placeholder without a face.
            // Neither helper reads walkable, so it can be filled in place.
            grid.walkable[at] =
                grid.face[at] >= 0 && ClearOfTheGroundsEnd(input, grid, i, j) &&
                !UnderAnObstacle(input, grid.CenterX(i), grid.height[at], grid.CenterZ(j));
        }

    NavMeshTileWriterInput writerInput;
    // The lowest corner on all three axes; x and z match the grid's origin, so tiles and cells
    // start from the same point.
    writerInput.origin = {minX, minY, minZ};
    writerInput.tileWidth = writerInput.tileHeight = input.tileSize;
    writerInput.walkableHeight = input.walkableHeight;
    writerInput.walkableRadius = input.walkableRadius;
    writerInput.walkableClimb = input.walkableClimb;
    writerInput.offMeshConnections = input.offMeshConnections;
    MergeCells(input, &grid, &writerInput);
    // Ground that is too narrow or fully obstructed ends here, as a success without ground, and
    // the writer is not called.
    if (writerInput.polygons.empty())
        return true;
    *hasGround = true;
    return WriteNavMesh(writerInput, output, error);
}
