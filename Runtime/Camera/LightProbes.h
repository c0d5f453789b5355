#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Matrix3x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>

class Renderer;

// The baked lighting of one probe: 27 numbers that are only ever blended, never interpreted.
struct LightProbeCoefficients
{
    enum
    {
        kCount = 27
    };
    float sh[kCount];

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kCount] = {
            "sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",
            "sh[7]",  "sh[8]",  "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]",
            "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]",
            "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
    // Stored files name the element type so.
    static const char* GetTypeString() { return "LightmapData"; }
};

template <>
struct IsMemoryImageType<LightProbeCoefficients> : std::true_type
{
};
static_assert(sizeof(LightProbeCoefficients) == 27 * sizeof(float), "stored as a memory image");

// One cell of the probes' subdivision. An inner tetrahedron has four probe corners and a matrix
// that maps p - position(indices[3]) to its first three barycentric weights. An outer cell is a
// hull triangle (indices 0-2) extruded outwards along the probes' hull rays; its negative fourth
// index says how the extrusion t of a point is solved (-1 a cubic, any other negative value a
// quadratic) and its matrix maps p to that polynomial's coefficients (a, b, c). neighbors[i] is
// the cell across the face opposite corner i; an outer cell's neighbors[3] is the tetrahedron
// behind its hull triangle.
struct Tetrahedron
{
    enum
    {
        kCubicOuterCell = -1
    };
    int indices[4];
    int neighbors[4];
    Matrix3x4f matrix;

    bool IsOuterCell() const { return indices[3] < 0; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]",
                                                "indices[3]"};
        static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                                  "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighbors[i]);
        transfer.Transfer(matrix, "matrix");
    }
    static const char* GetTypeString() { return "Tetrahedron"; }
};

// The baked probes: positions in world space with one coefficient set each, the cells, and one
// hull ray per probe for the outer cells.
struct LightProbeData
{
    dynamic_array<Vector3f> positions;
    dynamic_array<LightProbeCoefficients> coefficients;
    dynamic_array<Tetrahedron> tetrahedra;
    dynamic_array<Vector3f> hullRays;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(positions, "bakedPositions");
        transfer.Transfer(coefficients, "bakedCoefficients");
        transfer.Transfer(tetrahedra, "tetrahedra");
        transfer.Transfer(hullRays, "hullRays");
    }
};

// Why the data cannot be walked (an index out of range, a missing coefficient set or hull ray);
// empty when every index the walk and the blend follow is within its array.
std::string ValidateLightProbeData(const LightProbeData& data);

// The real root of t^3 + a t^2 + b t + c, in double precision (the largest where there are three).
double SolveLightProbeCubic(double a, double b, double c);

// The weights of position in the cell (inner tetrahedron or outer cell). An outer cell writes its
// extrusion t, or the negative distance from its hull triangle's plane when the position lies
// behind it (the weights then send the walk to neighbour 3).
void GetBarycentricCoordinates(const LightProbeData& data, const Vector3f& position, int cellIndex,
                               Vector4f& weights, float& t);

// The face a walk leaves a cell through: the one opposite the smallest weight, ties going to the
// higher index.
int GetNeighborTowardsSmallestWeight(const Vector4f& weights);

// Walks from cellIndex (0 when out of range) through the neighbours towards position, at most once
// per cell: cellIndex and weights end as the cell that contains it, or as the last cell whose
// weights were computed. steps counts the cells visited. Needs at least one tetrahedron.
void GetLightProbeInterpolationWeights(const LightProbeData& data, const Vector3f& position,
                                       int& cellIndex, Vector4f& weights, float& t, int& steps);

// Adds the weighted coefficient sets of the cell's probes (three for an outer cell) to out.
void InterpolateLightProbeCoefficients(const LightProbeData& data, int cellIndex,
                                       const Vector4f& weights, float* out);

// The baked light probe asset (class 197): blends the coefficients of the probes around a
// position. Its data is checked when it loads: an asset whose cells name probes, neighbours or hull
// rays that are not there, or whose coefficient sets are not one per probe, logs one error naming
// it and keeps no cells, so every query answers zeros. Main thread only.
class LightProbes : public NamedObject
{
    REGISTER_DERIVED_CLASS(LightProbes, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    LightProbes(MemLabelId label, ObjectCreationMode mode);
    ~LightProbes() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Writes the 27 blended coefficients of position. cellIndex is the cell to start from (-1 or
    // out of range: the renderer's last cell, if a renderer is given) and ends as the cell found
    // (-1 without cells); weights and t are those of the cell found. The renderer, which may be
    // null, keeps the cell found for its next query.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer,
                                   float* coefficients, int& cellIndex, Vector4f& weights,
                                   float& t) const;
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer,
                                   float* coefficients) const;
    // Replaces every coefficient set from count floats, 27 per probe; any other count, or no data,
    // is an error and changes nothing.
    void SetCoefficients(const float* data, int count);

    int GetProbeCount() const { return static_cast<int>(m_Data.positions.size()); }
    int GetCellCount() const { return static_cast<int>(m_Data.tetrahedra.size()); }
    const dynamic_array<Vector3f>& GetPositions() const { return m_Data.positions; }
    // May hold fewer sets than there are probes when the stored asset was bad.
    const dynamic_array<LightProbeCoefficients>& GetCoefficients() const
    {
        return m_Data.coefficients;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        m_Data.Transfer(transfer);
    }

private:
    LightProbeData m_Data;
};
