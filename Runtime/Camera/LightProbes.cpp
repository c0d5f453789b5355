/*
 * Estimates baked light at any position by blending the probes around it. The probes form a mesh
 * of tetrahedra, closed by open-ended outer cells that extend from the hull along per-probe rays.
 * A lookup walks from a starting cell towards the position, following the most negative weight,
 * until a cell contains it or the step limit is hit, then sums the corner coefficients by weight.
 * The renderer remembers the cell found, which starts its next lookup nearby. Loading checks the
 * indices once, because the walk and the blend use them unchecked.
 */
#include "Runtime/Camera/LightProbes.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(LightProbes)
IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

namespace
{
bool InRange(int index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

// Returns a description of the first bad index, or nothing when the cell can be used. An outer
// cell has three probes only; its fourth index is a marker rather than a probe.
std::string ValidateCell(const LightProbeData& data, int cellIndex)
{
    const Tetrahedron& cell = data.tetrahedra[cellIndex];
    const size_t probes = data.positions.size();
    const int corners = cell.IsOuterCell() ? 3 : 4;
    for (int i = 0; i < corners; ++i)
        if (!InRange(cell.indices[i], probes))
            return Format("cell %i names probe %i of %i", cellIndex, cell.indices[i],
                          static_cast<int>(probes));
    // All four neighbours matter, outer cells included, since the walk may step to whichever one
    // the weights select.
    for (int i = 0; i < 4; ++i)
        if (!InRange(cell.neighbors[i], data.tetrahedra.size()))
            return Format("cell %i names neighbour %i of %i", cellIndex, cell.neighbors[i],
                          static_cast<int>(data.tetrahedra.size()));
    // Rays are looked up by probe index, so there must be one for every probe.
    if (cell.IsOuterCell() && data.hullRays.size() != probes)
        return Format("%i hull rays for %i probes", static_cast<int>(data.hullRays.size()),
                      static_cast<int>(probes));
    return std::string();
}

// Twice the signed area of the triangle (a, b, c) in the plane of the two axes.
float SignedArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c, int u, int v)
{
    // For (0,0), (1,0), (0,1) this gives 1, twice the area of 0.5; swapping the last two corners
    // gives -1.
    return (b[u] - a[u]) * (c[v] - a[v]) - (c[u] - a[u]) * (b[v] - a[v]);
}

void GetBarycentricCoordinatesForInnerTetrahedron(const LightProbeData& data,
                                                  const Vector3f& position, const Tetrahedron& cell,
                                                  Vector4f& weights)
{
    // The matrix turns the offset from the fourth corner into the first three weights and the
    // fourth takes the remainder, so they sum to 1. At that corner itself they are 0, 0, 0, 1.
    const Vector3f w = cell.matrix.MultiplyVector3(position - data.positions[cell.indices[3]]);
    weights.Set(w.x, w.y, w.z, 1.0F - w.x - w.y - w.z);
}

// Root of a t² + b t + c. A tiny a falls back to the linear solution, and no usable root gives 0.
// For 1, -3, 2 the roots are 1 and 2, and 2 is returned.
float SolveLightProbeQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 0.00001F)
        return std::fabs(b) > 0.00001F ? -c / b : 0.0F;
    const float e = b * b - 4.0F * a * c;
    return e < 0.0F ? 0.0F : (std::sqrt(e) - b) * 0.5F / a;
}

// Finds the t at which the hull triangle, with each corner pushed along its ray by t, passes
// through the position, then takes the weights within that moved triangle.
void GetBarycentricCoordinatesForOuterCell(const LightProbeData& data, const Vector3f& position,
                                           const Tetrahedron& cell, Vector4f& weights, float& t)
{
    const Vector3f& p0 = data.positions[cell.indices[0]];
    const Vector3f& p1 = data.positions[cell.indices[1]];
    const Vector3f& p2 = data.positions[cell.indices[2]];
    const float d = Dot(position - p0, Cross(p2 - p0, p1 - p0));
    t = d;
    if (d < 0.0F)
    {
        // The position is on the inner side of the hull face. The -1 makes the fourth weight the
        // smallest, which sends the walk to neighbour 3.
        weights.Set(0.0F, 0.0F, 0.0F, -1.0F);
        return;
    }
    // The matrix yields the polynomial's coefficients in t for this position; the marker in
    // indices[3] tells which degree they belong to.
    const Vector3f abc = cell.matrix.MultiplyPoint3(position);
    t = cell.indices[3] == Tetrahedron::kCubicOuterCell
            ? static_cast<float>(SolveLightProbeCubic(abc.x, abc.y, abc.z))
            : SolveLightProbeQuadratic(abc.x, abc.y, abc.z);

    const Vector3f a = p0 + t * data.hullRays[cell.indices[0]];
    const Vector3f b = p1 + t * data.hullRays[cell.indices[1]];
    const Vector3f c = p2 + t * data.hullRays[cell.indices[2]];
    const Vector3f m = Cross(b - a, c - a);
    const Vector3f absM(std::fabs(m.x), std::fabs(m.y), std::fabs(m.z));
    // Project along the axis the triangle faces most.
    int u = 1;
    int v = 2;
    // Dropping the largest component of the normal keeps the projected area as large as possible,
    // and with it the divisor below.
    if (!(absM.x >= absM.y && absM.x >= absM.z))
    {
        u = 0;
        v = absM.y >= absM.z ? 2 : 1;
    }
    const float area = SignedArea2D(a, b, c, u, v);
    // Both areas use the same two axes and winding, so the sign cancels and positive means inside
    // whichever way the triangle faces.
    const float w0 = SignedArea2D(position, b, c, u, v) / area;
    const float w1 = SignedArea2D(a, position, c, u, v) / area;
    // The fourth weight is 0, so it never fails the containment test here; only the three side
    // faces can send the walk on.
    weights.Set(w0, w1, 1.0F - w0 - w1, 0.0F);
}
} // namespace

std::string ValidateLightProbeData(const LightProbeData& data)
{
    if (data.coefficients.size() != data.positions.size())
        return Format("%i coefficient sets for %i probes",
                      static_cast<int>(data.coefficients.size()),
                      static_cast<int>(data.positions.size()));
    for (size_t i = 0; i < data.tetrahedra.size(); ++i)
    {
        std::string problem = ValidateCell(data, static_cast<int>(i));
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

// Solves t³ + a t² + b t + c = 0 after the shift t = x - a/3, which removes the square term. With
// three distinct real roots it returns the greatest: -6, 11, -6 has roots 1, 2 and 3, q is -1/3
// and r is 0, and the result is 1 + 2 = 3.
double SolveLightProbeCubic(double a, double b, double c)
{
    const double a3 = a / 3.0;
    const double q = b / 3.0 - a3 * a3;
    const double r = a3 * a3 * a3 - a * b / 6.0 + c / 2.0;
    const double discriminant = q * q * q + r * r;
    if (discriminant >= 0.0)
    {
        // Both real cube roots: sqrt(D) - r may be negative, and may be 0 where q is.
        const double root = std::sqrt(discriminant);
        return std::cbrt(root - r) + std::cbrt(-root - r) - a3;
    }
    // A negative discriminant implies q < 0, so s and rho are positive and neither division is by
    // zero.
    const double s = std::sqrt(-q * q * q);
    const double rho = std::cbrt(s);
    // Rounding can push the ratio slightly beyond 1 or -1, where acos would return NaN.
    const double angle = std::acos(std::clamp(-r / s, -1.0, 1.0)) / 3.0;
    return std::cos(angle) * (rho - q / rho) - a3;
}

// Needs a valid cell index. Only outer cells write t; for an inner cell it keeps the caller's
// value.
void GetBarycentricCoordinates(const LightProbeData& data, const Vector3f& position, int cellIndex,
                               Vector4f& weights, float& t)
{
    const Tetrahedron& cell = data.tetrahedra[cellIndex];
    if (cell.IsOuterCell())
        GetBarycentricCoordinatesForOuterCell(data, position, cell, weights, t);
    else
        GetBarycentricCoordinatesForInnerTetrahedron(data, position, cell, weights);
}

// Ties go to the later index: -1, -1, 1, 2 gives 1.
int GetNeighborTowardsSmallestWeight(const Vector4f& weights)
{
    if (weights.x < weights.y && weights.x < weights.z && weights.x < weights.w)
        return 0;
    if (weights.y < weights.z && weights.y < weights.w)
        return 1;
    return weights.z < weights.w ? 2 : 3;
}

// Needs at least one cell. An index out of range starts at cell 0, and `steps` ends as the number
// of cells evaluated.
void GetLightProbeInterpolationWeights(const LightProbeData& data, const Vector3f& position,
                                       int& cellIndex, Vector4f& weights, float& t, int& steps)
{
    const size_t count = data.tetrahedra.size();
    if (!InRange(cellIndex, count))
        cellIndex = 0;
    for (steps = 1;; ++steps)
    {
        GetBarycentricCoordinates(data, position, cellIndex, weights, t);
        const bool inside =
            weights.x >= 0.0F && weights.y >= 0.0F && weights.z >= 0.0F && weights.w >= 0.0F;
        // The limit ends walks that circle or whose weights are NaN; the last weights are then
        // returned even if negative. Leaving before the step keeps cellIndex and weights from the
        // same cell.
        if (inside || static_cast<size_t>(steps) >= count)
            return;
        cellIndex = data.tetrahedra[cellIndex].neighbors[GetNeighborTowardsSmallestWeight(weights)];
    }
}

// Adds to `out`, so the caller must clear it first.
void InterpolateLightProbeCoefficients(const LightProbeData& data, int cellIndex,
                                       const Vector4f& weights, float* out)
{
    const Tetrahedron& cell = data.tetrahedra[cellIndex];
    const int corners = cell.IsOuterCell() ? 3 : 4;
    for (int i = 0; i < corners; ++i)
    {
        const LightProbeCoefficients& probe = data.coefficients[cell.indices[i]];
        for (int j = 0; j < LightProbeCoefficients::kCount; ++j)
            out[j] += weights[i] * probe.sh[j];
    }
}

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

LightProbes::~LightProbes() = default;

void LightProbes::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const std::string problem = ValidateLightProbeData(m_Data);
    if (problem.empty())
        return;
    ErrorStringObjectID(Format("The light probes \"%s\" hold damaged baked data (%s) and answer "
                               "every position with zeros.",
                               GetName(), problem.c_str()),
                        GetInstanceID());
    // An empty cell list makes every lookup take its early exit, so the bad indices are never
    // followed.
    m_Data.tetrahedra.clear();
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer,
                                            float* coefficients, int& cellIndex, Vector4f& weights,
                                            float& t) const
{
    std::fill(coefficients, coefficients + LightProbeCoefficients::kCount, 0.0F);
    const size_t count = m_Data.tetrahedra.size();
    if (count == 0)
    {
        cellIndex = -1;
        weights = Vector4f();
        return;
    }
    // A valid index from the caller wins over the renderer's remembered one. A remembered index
    // that no longer fits is replaced by 0 in the walk.
    if (!InRange(cellIndex, count) && renderer != nullptr)
        cellIndex = renderer->GetLastLightProbeTetIndex();
    int steps = 0;
    GetLightProbeInterpolationWeights(m_Data, position, cellIndex, weights, t, steps);
    if (renderer != nullptr)
        renderer->GetLastLightProbeTetIndex() = cellIndex;
    InterpolateLightProbeCoefficients(m_Data, cellIndex, weights, coefficients);
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer,
                                            float* coefficients) const
{
    // The invalid start index lets the renderer's remembered cell take effect; without a renderer
    // the walk begins at cell 0.
    int cellIndex = -1;
    Vector4f weights;
    float t = 0.0F;
    GetInterpolatedLightProbe(position, renderer, coefficients, cellIndex, weights, t);
}

// `count` is in floats, not sets, and must match the current probes exactly; otherwise the old
// coefficients stay.
void LightProbes::SetCoefficients(const float* data, int count)
{
    const int probes = GetProbeCount();
    if (data == nullptr || count != probes * LightProbeCoefficients::kCount)
    {
        ErrorString(Format("Number of coefficient sets (%i) has to be equal to current light "
                           "probe count (%i).",
                           count / LightProbeCoefficients::kCount, probes));
        return;
    }
    // The copy below overwrites every element, so nothing needs initialising.
    m_Data.coefficients.resize_uninitialized(probes);
    std::memcpy(m_Data.coefficients.data(), data, sizeof(float) * count);
}
