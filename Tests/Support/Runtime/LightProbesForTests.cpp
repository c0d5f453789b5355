/*
 * Turns probe positions and a list of tetrahedra into linked light probe cells.
 * BuildLightProbeCells makes one inner cell per tetrahedron and pairs equal faces to find
 * neighbours; faces left without a partner become outer cells, whose edges are paired the same
 * way. SolveOuterCellAs fills an outer cell's matrix and can be called again afterwards to rewrite
 * that cell in another form. The cube functions supply small input for this, and FindOuterCell
 * searches the result.
 */
#include "Tests/Support/Runtime/LightProbesForTests.h"

#include "Runtime/Math/Matrix3x3f.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
typedef std::array<int, 3> Face;
typedef std::pair<int, int> Edge;

Face SortedFace(int a, int b, int c)
{
    // Sorting gives the same map key for the same three probes in whatever order two cells list
    // them: (7, 0, 3) becomes (0, 3, 7).
    Face face = {a, b, c};
    std::sort(face.begin(), face.end());
    return face;
}

Edge SortedEdge(int a, int b)
{
    return a < b ? Edge(a, b) : Edge(b, a);
}

Tetrahedron InnerTetrahedron(const LightProbeData& data, const std::array<int, 4>& corners)
{
    // The edges from corner 3 to corners 0, 1 and 2 form the columns, so the inverse takes p -
    // origin to the weights of those three corners; the fourth weight is one minus their sum. At
    // corner 0, p - origin is the first column and the result is (1, 0, 0). The corners must not
    // lie in one plane, or there is no inverse.
    Tetrahedron cell = {};
    const Vector3f& origin = data.positions[corners[3]];
    Matrix3x3f edges;
    for (int column = 0; column < 3; ++column)
    {
        const Vector3f edge = data.positions[corners[column]] - origin;
        for (int row = 0; row < 3; ++row)
            edges.Get(row, column) = edge[row];
    }
    edges.Invert();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cell.matrix.Get(row, column) = edges.Get(row, column);
    for (int i = 0; i < 4; ++i)
        cell.indices[i] = corners[i];
    return cell;
}

// The outward unit normal of an outer cell's hull triangle.
Vector3f HullNormal(const LightProbeData& data, const Tetrahedron& cell)
{
    // The order of the cross product relies on the winding that BuildLightProbeCells gives each
    // outer cell; with two corners swapped the normal would point inwards.
    const Vector3f& p0 = data.positions[cell.indices[0]];
    return Normalize(
        Cross(data.positions[cell.indices[2]] - p0, data.positions[cell.indices[1]] - p0));
}

// A row of the outer cell's matrix: coefficient = scale * (gradient . p + offset).
void SetRow(Matrix3x4f& matrix, int row, const Vector3f& gradient, float offset, float scale)
{
    for (int column = 0; column < 3; ++column)
        matrix.Get(row, column) = scale * gradient[column];
    matrix.Get(row, 3) = scale * offset;
}
} // namespace

std::vector<std::array<int, 4>> CubeTetrahedra()
{
    // One tetrahedron per order of the three axes, walking from corner 0 to corner 7.
    std::vector<std::array<int, 4>> tetrahedra;
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders)
    {
        // Each step sets the bit of one more axis: order {1, 0, 2} gives first = 2, second = 2 | 1
        // = 3 and the tetrahedron {0, 2, 3, 7}.
        const int first = 1 << order[0];
        const int second = first | (1 << order[1]);
        tetrahedra.push_back({0, first, second, 7});
    }
    return tetrahedra;
}

LightProbeData MakeCubeOfLightProbes(const Vector3f& minCorner, float size)
{
    LightProbeData data;
    const Vector3f centre = minCorner + Vector3f(0.5F, 0.5F, 0.5F) * size;
    for (int i = 0; i < 8; ++i)
    {
        // The comparisons become 0 or 1 per axis: i = 5 gives the corner (1, 0, 1).
        const Vector3f corner((i & 1) != 0, (i & 2) != 0, (i & 4) != 0);
        data.positions.push_back(minCorner + corner * size);
        data.hullRays.push_back(Normalize(data.positions.back() - centre));
        LightProbeCoefficients coefficients;
        for (int j = 0; j < LightProbeCoefficients::kCount; ++j)
            coefficients.sh[j] = static_cast<float>(100 * i + j);
        data.coefficients.push_back(coefficients);
    }
    // Needs the positions for the matrices and the hull rays for the outer cells, so both are
    // filled first.
    BuildLightProbeCells(data, CubeTetrahedra());
    return data;
}

void BuildLightProbeCells(LightProbeData& data, const std::vector<std::array<int, 4>>& tetrahedra)
{
    data.tetrahedra.clear();
    // Faces met once so far, each with its cell and the number of the corner opposite it.
    std::map<Face, std::pair<int, int>> openFaces;
    for (const std::array<int, 4>& corners : tetrahedra)
    {
        const int cellIndex = static_cast<int>(data.tetrahedra.size());
        data.tetrahedra.push_back(InnerTetrahedron(data, corners));
        for (int i = 0; i < 4; ++i)
        {
            // Face i leaves out corner i, and neighbors[i] is the cell across it: i = 1 takes
            // corners 2, 3 and 0.
            const Face face =
                SortedFace(corners[(i + 1) % 4], corners[(i + 2) % 4], corners[(i + 3) % 4]);
            auto open = openFaces.find(face);
            if (open == openFaces.end())
            {
                openFaces[face] = {cellIndex, i};
                continue;
            }
            // The second cell with this face links both directions and removes the entry, so faces
            // shared by two tetrahedra do not reach the hull step.
            data.tetrahedra[cellIndex].neighbors[i] = open->second.first;
            data.tetrahedra[open->second.first].neighbors[open->second.second] = cellIndex;
            openFaces.erase(open);
        }
    }

    // What is left open is the hull: one outer cell per triangle, facing away from its tetrahedron.
    std::map<Edge, std::pair<int, int>> openEdges;
    for (const auto& [face, owner] : openFaces)
    {
        const Tetrahedron& inner = data.tetrahedra[owner.first];
        const int opposite = inner.indices[owner.second];
        Tetrahedron cell = {};
        cell.indices[0] = inner.indices[(owner.second + 1) % 4];
        cell.indices[1] = inner.indices[(owner.second + 2) % 4];
        cell.indices[2] = inner.indices[(owner.second + 3) % 4];
        cell.indices[3] = -2;
        const Vector3f& p0 = data.positions[cell.indices[0]];
        // A positive product means that the normal, taken in HullNormal's order, points at the
        // inner tetrahedron's remaining probe; swapping two corners turns it outwards. This must
        // happen before the solve and the edge links, which both depend on the corner order.
        if (Dot(Cross(data.positions[cell.indices[2]] - p0, data.positions[cell.indices[1]] - p0),
                data.positions[opposite] - p0) > 0.0F)
            std::swap(cell.indices[1], cell.indices[2]);
        cell.neighbors[3] = owner.first;
        // The index is taken before the push_back, which may move the array; the reference inner
        // must not be used after it.
        const int cellIndex = static_cast<int>(data.tetrahedra.size());
        data.tetrahedra[owner.first].neighbors[owner.second] = cellIndex;
        data.tetrahedra.push_back(cell);
        // Solves the stored cell, not the local copy, whose corner indices are still good for the
        // edges below.
        SolveOuterCellAs(data, cellIndex, OuterCellForm::kLinear);

        for (int i = 0; i < 3; ++i)
        {
            // Edge i lies opposite corner i, as with faces: i = 0 takes corners 1 and 2. On a
            // closed hull two triangles share each edge, so the second one links both.
            const Edge edge = SortedEdge(cell.indices[(i + 1) % 3], cell.indices[(i + 2) % 3]);
            auto open = openEdges.find(edge);
            if (open == openEdges.end())
            {
                openEdges[edge] = {cellIndex, i};
                continue;
            }
            data.tetrahedra[cellIndex].neighbors[i] = open->second.first;
            data.tetrahedra[open->second.first].neighbors[open->second.second] = cellIndex;
            openEdges.erase(open);
        }
    }
}

void SolveOuterCellAs(LightProbeData& data, int cellIndex, OuterCellForm form)
{
    // Matrix rows 0, 1 and 2 hold the coefficients of t^2, t and 1; the cubic's leading 1 is not
    // stored.
    Tetrahedron& cell = data.tetrahedra[cellIndex];
    const Vector3f normal = HullNormal(data, cell);
    // Every corner moves off the triangle's plane at this speed, so t0 = (p - p0) . n / speed.
    const float speed = Dot(normal, data.hullRays[cell.indices[0]]);
    // Only the first corner's ray is used, and its component along the normal must not be zero.
    // For a unit cube at the origin, the face x = 1 has speed 0.577, gradient 1.732 and offset
    // -1.732, so at x = 3 t0 is 5.196 - 1.732 = 3.464.
    const Vector3f gradient = normal / speed;
    const float offset = -Dot(normal, data.positions[cell.indices[0]]) / speed;
    const Vector3f none(0.0F, 0.0F, 0.0F);
    // kLinear writes no row 0, so the matrix is replaced to drop the t^2 coefficients of an
    // earlier form.
    cell.matrix = Matrix3x4f();
    cell.indices[3] = form == OuterCellForm::kCubic ? Tetrahedron::kCubicOuterCell : -2;
    switch (form)
    {
    case OuterCellForm::kLinear: // t - t0
        SetRow(cell.matrix, 1, none, 1.0F, 1.0F);
        SetRow(cell.matrix, 2, gradient, offset, -1.0F);
        break;
    case OuterCellForm::kQuadratic: // t^2 + (2 - t0) t - 2 t0
        SetRow(cell.matrix, 0, none, 1.0F, 1.0F);
        // -(t0 - 2) is 2 - t0. For t0 = 3 the rows evaluate to 1, -1 and -6, and t^2 - t - 6 = (t
        // - 3)(t + 2).
        SetRow(cell.matrix, 1, gradient, offset - 2.0F, -1.0F);
        SetRow(cell.matrix, 2, gradient, offset, -2.0F);
        break;
    case OuterCellForm::kCubic: // t^3 - t0 t^2 + t - t0
        SetRow(cell.matrix, 0, gradient, offset, -1.0F);
        SetRow(cell.matrix, 1, none, 1.0F, 1.0F);
        SetRow(cell.matrix, 2, gradient, offset, -1.0F);
        break;
    }
}

int FindOuterCell(const LightProbeData& data, const Vector3f& faceNormal, int probe)
{
    for (size_t i = 0; i < data.tetrahedra.size(); ++i)
    {
        const Tetrahedron& cell = data.tetrahedra[i];
        // The cell kind is tested first because an inner cell has no hull triangle to take a
        // normal from. faceNormal must have unit length; 0.999 leaves room for rounding.
        if (!cell.IsOuterCell() || Dot(HullNormal(data, cell), faceNormal) < 0.999F)
            continue;
        // Only the first three indices are probes; the fourth holds the outer cell mark.
        if (std::find(cell.indices, cell.indices + 3, probe) != cell.indices + 3)
            return static_cast<int>(i);
    }
    return -1;
}
