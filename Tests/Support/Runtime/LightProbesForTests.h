#pragma once

#include "Runtime/Camera/LightProbes.h"

#include <array>
#include <string>
#include <vector>

// Baked light probe data made the way a baker makes it, small enough to check by hand.
//
// The cube: eight probes at the corners of an axis-aligned cube, probe i at
// minCorner + size * (bit 0, bit 1, bit 2 of i), with coefficient j of probe i equal to
// 100 i + j. Its six tetrahedra share the diagonal from probe 0 to probe 7; each of the twelve hull
// triangles (two per face) gets an outer cell. The hull rays point from the centre through the
// corners, so every corner of a face moves off the face at the same speed: the extruded triangle
// stays parallel to the face, and a point's extrusion is linear in its distance d from the face:
// t = sqrt(3) d.
LightProbeData MakeCubeOfLightProbes(const Vector3f& minCorner, float size);

// The inner tetrahedra (probe indices) of the cube, in cell order.
std::vector<std::array<int, 4>> CubeTetrahedra();

// Fills the cells of data from its positions and hull rays: the inner tetrahedra with their
// inverse matrices, in the order given, then one outer cell per hull triangle, each solved as a
// linear quadratic, with all neighbours linked. The rays of each hull triangle's three probes must
// have the same component along its normal.
void BuildLightProbeCells(LightProbeData& data, const std::vector<std::array<int, 4>>& tetrahedra);

// How an outer cell's extrusion t0 (linear in the position) is written as a polynomial: a
// quadratic without its square term (b t + c), a true quadratic (t - t0)(t + 2), or a cubic
// (t - t0)(t^2 + 1) with one real root.
enum class OuterCellForm
{
    kLinear,
    kQuadratic,
    kCubic,
};
void SolveOuterCellAs(LightProbeData& data, int cellIndex, OuterCellForm form);

// The first outer cell whose hull triangle lies on the cube face with that outward normal and
// holds the probe; -1 when there is none.
int FindOuterCell(const LightProbeData& data, const Vector3f& faceNormal, int probe);

// A stored light probes record (its name, then the data), for writing files and damaging them.
struct StoredLightProbes
{
    std::string name = "Probes";
    LightProbeData data;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        data.Transfer(transfer);
    }
    static const char* GetTypeString() { return "LightProbes"; }
};
