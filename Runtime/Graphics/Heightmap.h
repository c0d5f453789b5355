#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class TerrainCollider;
class TerrainData;
class TerrainRenderer;
namespace physicskit
{
class HeightField;
struct HeightFieldDescription;
struct HeightFieldSample;
} // namespace physicskit

// The height grid of a terrain and what derives from it: samples 0..32766 (sample (x, y) at
// x m_Height + y), the patch pyramid (17 x 17 samples per patch; level l steps over every 2^l-th
// sample, level m_Levels is one patch over the grid), each patch's largest height error against
// the full grid and its height range, height and normal queries, and the vertices of a patch
// mesh. A valid grid is empty or 16 x 2^m_Levels + 1 samples square with 1 <= m_Levels <= 8.
// Sample coordinates outside the grid are clamped; block reads and writes trust their block.
// A member of its terrain data, which it tells of changes. Main thread only.
class Heightmap
{
public:
    enum
    {
        kMaximumSample = 32766,
        kPatchSamples = 17,
        kMaximumLevels = 8,
        kMaximumResolution = (16 << kMaximumLevels) + 1
    };

    explicit Heightmap(TerrainData* owner);
    // Releases the physics height field.
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // --- queries ----------------------------------------------------------------------------
    bool IsEmpty() const { return m_Width == 0; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetRawHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material)
    {
        m_DefaultPhysicMaterial = material;
    }

    // The world height of the clamped sample; 0 on an empty grid.
    float GetHeight(int x, int y) const;
    // u and v 0..1 across the terrain, on the plane of the cell's triangle (cells split from
    // (x, y) to (x + 1, y + 1)); a non-finite coordinate counts as 0.
    float GetInterpolatedHeight(float u, float v) const;
    // out[j width + i] = normalized height of sample (xBase + i, yBase + j).
    void GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees between the interpolated normal and up.
    float GetSteepness(float u, float v) const;
    // The Sobel normal with a vertical component of 5, so slopes come out steeper by 8 / 5.
    Vector3f CalculateNormalSobel(int x, int y) const;
    // The sample's world height, taken across the renderer's neighbouring terrains when it lies
    // beyond this grid (they share their edge samples).
    float GetHeightRespectingNeighbors(int x, int y, const TerrainRenderer* renderer) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int y,
                                                     const TerrainRenderer* renderer) const;
    Vector3f GetSize() const;
    // The grid side SetResolution(size) makes.
    int GetAdjustedSize(int size) const;

    // --- patches ----------------------------------------------------------------------------
    int GetPatchIndex(int px, int py, int level) const;
    // The patches of every level; 0 on an empty grid.
    int GetPatchCount() const;
    float GetMaximumHeightError(int px, int py, int level) const;
    // The patch's box in terrain-local coordinates.
    AABB GetBounds(int px, int py, int level) const;
    // out[i 17 + j] = world height of sample ((16 px + i) 2^l, (16 py + j) 2^l).
    void GetPatchData(int px, int py, int level, float* out) const;
    static float InterpolatePatchHeight(const float* data, float u, float v);
    float ComputeMaximumHeightError(int px, int py, int level) const;
    void RecalculateMinMaxHeight(int px, int py, int level);

    // --- changes ----------------------------------------------------------------------------
    // Sizes above 4097 are clamped with a warning; every sample, error and range becomes 0.
    void SetResolution(int size);
    // The world size of the terrain; an empty grid keeps its scale.
    void SetSize(const Vector3f& size);
    // Quantizes heights[j width + i] into sample (xBase + i, yBase + j); with the delay the
    // touched patches' errors stay +infinity until RecomputeInvalidPatches.
    void SetHeights(int xBase, int yBase, int width, int height, const float* heights,
                    bool delayLodComputation);
    // Computes the error and range of every patch the block touches, or with the delay marks
    // its error +infinity (ranges are computed in both cases).
    void PrecomputeError(int minX, int minY, int width, int height, bool delayLodComputation);
    // Computes every deferred error and lists those patches, lowest level first.
    void RecomputeInvalidPatches(std::vector<int>& changed);

    // --- patch meshes -----------------------------------------------------------------------
    // The 289 vertices of the patch: positions, first texture coordinates and normals read
    // across the renderer's neighbours; the fifth argument is unused.
    void UpdatePatchMesh(Mesh& mesh, int px, int py, int level, int,
                         const TerrainRenderer* renderer) const;
    void UpdatePatchIndices(Mesh& mesh, int px, int py, int level, int edgeMask) const;

    // --- stored form ------------------------------------------------------------------------
    // Why the stored grid cannot be used (empty when it can).
    std::string Validate() const;
    // The grid of a heightmap made by code: no samples, no patches, scale (1, 1, 1).
    void Clear();
    // The load step: the physics height field and the colliders' shapes follow the samples.
    virtual void AwakeFromLoad();

    // --- physics ----------------------------------------------------------------------------
    // The physics height field, made on first use; null for an empty grid or when the kit
    // refuses it.
    physicskit::HeightField* GetNxHeightField();
    // Makes the field, or reloads the one there is.
    void CreateNx();
    // Reloads the field in place from the samples; nothing without one.
    void UpdateNx();
    void CleanupNx();
    // Builds the shape of every collider over this heightmap anew.
    void RecreateShapes();
    // The field's description over samples made from the grid (x major, as the grid).
    void BuildDesc(physicskit::HeightFieldDescription& description,
                   std::vector<physicskit::HeightFieldSample>& samples) const;
    // The physics material index of the default physic material; 0 without one.
    int GetMaterialIndex() const;
    // A collider with a shape over this heightmap; linked at the front.
    void LinkCollider(TerrainCollider& collider);
    void UnlinkCollider(TerrainCollider& collider);
    const std::vector<TerrainCollider*>& GetColliders() const { return m_Colliders; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Heights, "m_Heights");
        transfer.Align();
        transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
        transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
        transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Levels, "m_Levels");
        transfer.Transfer(m_Scale, "m_Scale");
    }
    static const char* GetTypeString() { return "Heightmap"; }

private:
    float WorldHeightScale() const { return m_Scale.y / float(kMaximumSample); }
    // The sample inside the grid, unclamped.
    int Sample(int x, int y) const { return m_Heights[x * m_Height + y]; }
    int PatchesPerSide(int level) const { return 1 << (m_Levels - level); }
    float MaximumHeightError(const float* table, int px, int py, int level) const;
    void StoreMinMaxHeight(const float* table, int index);
    void UpdatePatch(int px, int py, int level, bool delayLodComputation);
    // Sets the patch tables to the sizes of the present levels, all zero.
    void ResetPatchTables();
    void NotifyUsers(int flags) const;
    // The physics height field and the colliders' shapes in step with the samples.
    void RebuildPhysicsHeightField();
    // Colliders still over this heightmap lose their shapes before the field goes.
    void ReleaseColliders();
    void UpdatePhysicsHeightField(int xBase, int yBase, int width, int height);

    TerrainData* m_TerrainData;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    int m_Width;
    int m_Height;
    int m_Levels;
    Vector3f m_Scale;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    physicskit::HeightField* m_NxHeightField = nullptr;
    std::vector<TerrainCollider*> m_Colliders;
};
