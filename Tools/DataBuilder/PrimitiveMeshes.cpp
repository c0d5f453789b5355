/*
 * Builds the built-in meshes in code. Generate matches the resource name against a table, calls
 * the table's make function and copies the resulting Geometry into the Mesh. The make functions
 * mostly describe surfaces as functions over a grid, which Geometry turns into vertices and
 * triangles. Winding is worked out from the vertex normals, so a triangle's vertices must be
 * added, with outward normals, before the triangle itself.
 */
#include "Tools/DataBuilder/PrimitiveMeshes.h"

#include "Runtime/Filters/Mesh/LodMesh.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
const float kPi = 3.14159265358979F;

// Vertices and a triangle list, each triangle turned to face along its vertices' normals.
struct Geometry
{
    // The three vertex arrays grow together in AddVertex, so one index, and one count in Generate,
    // serves them all.
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> triangles;

    uint32_t AddVertex(const Vector3f& position, const Vector3f& normal, const Vector2f& coords)
    {
        positions.push_back(position);
        normals.push_back(normal);
        uv.push_back(coords);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    // Clockwise seen from outside is, in this left-handed space, a cross product along the
    // normal. Triangles without area (at a pole) are left out.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const Vector3f cross = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (SqrMagnitude(cross) < 1e-12F)
            return;
        // The summed normals point to the outer side. When the cross product points the other way,
        // exchanging b and c reverses the winding, so callers may give the corners in either
        // direction.
        const Vector3f normal = normals[a] + normals[b] + normals[c];
        if (Dot(cross, normal) < 0.0F)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }

    // Two triangles over four corners in order around the quad.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        // The quad is split along a-c. Where two neighbouring corners meet, as in a sphere's top
        // row where a and b coincide, AddTriangle drops one half and the other fills the gap.
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }

    // A grid of (columns + 1) x (rows + 1) vertices from a surface function of u, v in 0..1.
    void AddGrid(int columns, int rows,
                 const std::function<void(float u, float v, Vector3f* p, Vector3f* n)>& surface)
    {
        // Indices count from the vertices already present, which lets several grids share one
        // Geometry. Both counts must be above 0, as u and v are divided by them.
        const uint32_t first = static_cast<uint32_t>(positions.size());
        for (int row = 0; row <= rows; ++row)
            for (int column = 0; column <= columns; ++column)
            {
                const float u = float(column) / float(columns);
                const float v = float(row) / float(rows);
                Vector3f p;
                Vector3f n;
                surface(u, v, &p, &n);
                AddVertex(p, n, Vector2f(u, v));
            }
        const uint32_t stride = static_cast<uint32_t>(columns + 1);
        for (uint32_t row = 0; row < uint32_t(rows); ++row)
            for (uint32_t column = 0; column < uint32_t(columns); ++column)
            {
                const uint32_t at = first + row * stride + column;
                AddQuad(at, at + 1, at + stride + 1, at + stride);
            }
    }
};

Geometry Cube()
{
    Geometry geometry;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0F, -1.0F})
        {
            // Each face has vertices of its own, 24 in all, so that normals stay flat up to the
            // edges. For axis 0 and side 1, s = t = 0 gives (1, -1, -1) * 0.5, the corner (0.5,
            // -0.5, -0.5).
            const Vector3f normal = axes[axis] * side;
            const Vector3f u = axes[(axis + 1) % 3];
            const Vector3f v = axes[(axis + 2) % 3];
            geometry.AddGrid(1, 1,
                             [&](float s, float t, Vector3f* p, Vector3f* n)
                             {
                                 *p = (normal + u * (s * 2 - 1) + v * (t * 2 - 1)) * 0.5F;
                                 *n = normal;
                             });
        }
    return geometry;
}

Geometry PlaneGeometry()
{
    Geometry geometry;
    geometry.AddGrid(10, 10,
                     [](float u, float v, Vector3f* p, Vector3f* n)
                     {
                         *p = Vector3f(u * 10 - 5, 0, v * 10 - 5);
                         *n = Vector3f(0, 1, 0);
                     });
    return geometry;
}

// A point of a sphere of radius 0.5 at latitude v (0 top, 1 bottom) and longitude u.
void SpherePoint(float u, float v, Vector3f* p, Vector3f* n)
{
    const float theta = v * kPi;
    const float phi = u * 2 * kPi;
    *n =
        Vector3f(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    *p = *n * 0.5F;
}

Geometry Sphere()
{
    Geometry geometry;
    // Column 24 repeats the positions of column 0 with u = 1, so texture coordinates do not run
    // back across the seam.
    geometry.AddGrid(24, 16, SpherePoint);
    return geometry;
}

Geometry Cylinder()
{
    Geometry geometry;
    const int sides = 20;
    geometry.AddGrid(sides, 1,
                     [](float u, float v, Vector3f* p, Vector3f* n)
                     {
                         *n = Vector3f(std::cos(u * 2 * kPi), 0, std::sin(u * 2 * kPi));
                         *p = *n * 0.5F + Vector3f(0, 1 - v * 2, 0);
                     });
    for (float y : {1.0F, -1.0F})
    {
        // The caps need rim vertices apart from the wall's, because their normals point along y
        // and not outward. The same corner order serves both caps, as AddTriangle turns the one
        // that comes out reversed.
        const Vector3f up(0, y, 0);
        const uint32_t center = geometry.AddVertex(up, up, Vector2f(0.5F, 0.5F));
        const uint32_t first = static_cast<uint32_t>(geometry.positions.size());
        for (int side = 0; side <= sides; ++side)
        {
            const float angle = float(side) / float(sides) * 2 * kPi;
            const Vector2f circle(std::cos(angle), std::sin(angle));
            geometry.AddVertex(Vector3f(circle.x * 0.5F, y, circle.y * 0.5F), up,
                               circle * 0.5F + Vector2f(0.5F, 0.5F));
        }
        for (uint32_t side = 0; side < uint32_t(sides); ++side)
            geometry.AddTriangle(center, first + side, first + side + 1);
    }
    return geometry;
}

Geometry Capsule()
{
    Geometry geometry;
    for (int half = 0; half < 2; ++half)
    {
        // Half 0 takes the sphere's v from 0 to 0.5 and moves up, half 1 takes 0.5 to 1 and moves
        // down, so the poles end at y = 1 and y = -1.
        const float offset = half == 0 ? 0.5F : -0.5F;
        geometry.AddGrid(24, 8,
                         [&](float u, float v, Vector3f* p, Vector3f* n)
                         {
                             SpherePoint(u, (v + float(half)) * 0.5F, p, n);
                             p->y += offset;
                         });
    }
    // The band between the two halves' equators: the capsule's cylinder.
    const uint32_t stride = 25;
    // Each half has 9 rows of 25 vertices. The upper half's last row starts at 25 * 8 = 200 and
    // the lower half's first row at 25 * 9 = 225; these numbers must follow the grid size above.
    const uint32_t upperEquator = stride * 8;
    const uint32_t lowerEquator = stride * 9;
    for (uint32_t column = 0; column < 24; ++column)
        geometry.AddQuad(upperEquator + column, upperEquator + column + 1,
                         lowerEquator + column + 1, lowerEquator + column);
    return geometry;
}

struct Primitive
{
    const char* name;
    Geometry (*make)();
};

const Primitive kPrimitives[] = {
    {"Cube.fbx", Cube},         {"Plane.fbx", PlaneGeometry},   {"Sphere.fbx", Sphere},
    {"Cylinder.fbx", Cylinder}, {"Capsule.fbx", Capsule},       {"New-Plane.fbx", PlaneGeometry},
    {"New-Sphere.fbx", Sphere}, {"New-Cylinder.fbx", Cylinder}, {"New-Capsule.fbx", Capsule},
};
} // namespace

bool PrimitiveMeshes::Generate(const std::string& resourceName, Mesh& mesh)
{
    for (const Primitive& primitive : kPrimitives)
    {
        // The match is exact, including case, and the mesh stays untouched when no name fits.
        if (resourceName != primitive.name)
            continue;
        const Geometry geometry = primitive.make();
        const uint32_t count = static_cast<uint32_t>(geometry.positions.size());
        mesh.SetName(resourceName.c_str());
        mesh.SetVertices(geometry.positions.data(), count);
        mesh.SetNormals(geometry.normals.data(), count);
        mesh.SetUv(0, geometry.uv.data(), count);
        mesh.SetTriangles(geometry.triangles.data(),
                          static_cast<uint32_t>(geometry.triangles.size()), 0, false);
        mesh.RecalculateBounds();
        return true;
    }
    return false;
}
