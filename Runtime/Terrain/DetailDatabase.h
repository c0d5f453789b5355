#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class TerrainData;

// The detail objects of one patch: the prototypes present (local layer k is prototype
// layerIndices[k]) and, per local layer, S x S object counts (S the database's samples per patch),
// layer k's cell (x, y) at k S S + y S + x. The dirty flag is not stored.
struct DetailPatch
{
    AABB bounds;
    dynamic_array<uint8_t> layerIndices{kMemTerrain};
    dynamic_array<uint8_t> numberOfObjects{kMemTerrain};
    bool dirty = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
    static const char* GetTypeString() { return "DetailPatch"; }
};

// The render modes of a detail layer.
enum DetailRenderMode
{
    kDetailBillboard = 0,
    kDetailMeshLit = 1,
    kDetailMeshGrass = 2,
    kDetailRenderModeCount = 3
};

// One detail layer: a textured quad or a prototype object's mesh, its size and colour ranges
// over the noise, and how it is drawn. The generated mesh data is not stored; it stays empty
// until the detail prototypes are refreshed.
struct DetailPrototype
{
    PPtr<Vektu::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0F;
    float maxWidth = 2.0F;
    float minHeight = 1.0F;
    float maxHeight = 2.0F;
    float noiseSpread = 10.0F;
    float bendFactor = 1.0F;
    ColorRGBAf healthyColor = ColorRGBAf(67.0F / 255.0F, 249.0F / 255.0F, 42.0F / 255.0F, 1.0F);
    ColorRGBAf dryColor = ColorRGBAf(205.0F / 255.0F, 188.0F / 255.0F, 26.0F / 255.0F, 1.0F);
    float lightmapFactor = 1.0F;
    int renderMode = kDetailMeshGrass;
    int usePrototypeMesh = 0;

    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor");
        transfer.Transfer(dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
    static const char* GetTypeString() { return "DetailPrototype"; }
};

// The grass and small objects of a terrain: m_PatchCount x m_PatchCount patches (patch (x, y) at
// x + y m_PatchCount) of m_PatchSamples x m_PatchSamples cells each, and the detail layers. Its
// record also stores the tree database's lists. A member of its terrain data; the density edits,
// the prototype meshes and the texture atlas come with the details.
class DetailDatabase
{
public:
    enum
    {
        kMinimumPatchSamples = 8,
        kMaximumPatchSamples = 1000,
        // A script's resolution would otherwise ask for 10,000 x 10,000 patches of several
        // gigabytes; a grid of a million patches still holds far more cells than any terrain
        // paints.
        kMaximumPatchCount = 1024,
        // Layer indices are stored as bytes.
        kMaximumPrototypes = 256,
        kMaximumAtlasSize = 2048,
        // Generated meshes keep to 16-bit indices.
        kMaximumMeshVertices = 50000
    };

    DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;
    // Takes the other's patches, layers and atlas; the owner and tree database stay.
    DetailDatabase& operator=(DetailDatabase&& other) noexcept;

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    const dynamic_array<Vector3f>& GetRandomRotations() const { return m_RandomRotations; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    // Stored as given; the detail renderer reads them each frame.
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    void SetWavingGrassStrength(float strength) { m_WavingGrassStrength = strength; }
    void SetWavingGrassAmount(float amount) { m_WavingGrassAmount = amount; }
    void SetWavingGrassSpeed(float speed) { m_WavingGrassSpeed = speed; }
    const std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() const
    {
        return m_PreloadTextureAtlasData;
    }

    // Why the stored patches and layers cannot be read (empty when they can): patch and count
    // sizes, duplicate or unknown layers, render modes.
    std::string Validate() const;

    bool IsPrototypesDirty() const { return m_IsPrototypesDirty; }
    void SetDetailPrototypesDirty() { m_IsPrototypesDirty = true; }
    // Every detail texture packed; null until the first refresh (or the threaded pack).
    Texture2D* GetAtlasTexture() const { return m_Atlas; }
    Rand& GetRandom() { return m_Random; }

    // Replaces the patches by patchCount x patchCount empty ones, patchCount the resolution over
    // the cells per patch (at least 1), at most kMaximumPatchCount; cells per patch 8..1000.
    void SetDetailResolution(int detailResolution, int resolutionPerPatch);
    // The counts of one prototype over a block of cells, counts[j width + i] for cell
    // (xBase + i, yBase + j). Cells outside the grid are skipped; cells of patches without the
    // prototype are left as the caller gave them.
    void GetLayer(int xBase, int yBase, int width, int height, int layer, int* counts) const;
    // Writes the counts (clamped to 0..255) and tells the users; a layer left without objects in
    // a patch leaves it.
    void SetLayer(int xBase, int yBase, int width, int height, int layer, const int* counts);
    // The prototypes with counts in the patches the block touches, in increasing order (written
    // when layers is not null); their number.
    int GetSupportedLayers(int xBase, int yBase, int width, int height, int* layers) const;
    bool IsPatchEmpty(int px, int py) const;
    bool IsPatchDirty(int px, int py) const;
    void ResetDirtyDetails();

    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);
    // Rebuilds every prototype's mesh data and packs the atlas; an atlas packed on the loading
    // thread is registered, remapped and uploaded instead.
    void RefreshPrototypes();
    void UpdateDetailPrototypesIfDirty();
    // Packs the preloaded textures into an unregistered atlas without uploading it.
    void GenerateTextureAtlasThreaded();

    // The mesh of every object of the patch's layers in that render mode, hide flags 13; null
    // when there are none.
    Mesh* BuildMesh(int px, int py, const Vector3f& terrainSize, int lightmapIndex,
                    DetailRenderMode mode, float density);
    void ComputeVertexAndTriangleCount(const DetailPatch& patch, DetailRenderMode mode,
                                       float density, int* vertexCount, int* indexCount) const;
    // Places the objects into the mesh, never more vertices or indices than the counts given.
    void GenerateMesh(Mesh& mesh, int px, int py, const Vector3f& terrainSize, int lightmapIndex,
                      DetailRenderMode mode, float density, int vertexCount, int indexCount);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "DetailDatabase"; }

private:
    std::string ValidatePatch(const DetailPatch& patch, size_t index) const;
    // The patches a block touches and its cells in each, the block clipped to the grid.
    template <class Visit>
    void ForEachPatchOfBlock(int xBase, int yBase, int width, int height, Visit visit) const;
    void RefreshPrototypeMesh(DetailPrototype& prototype, Texture2D*& texture);
    void RemapUVs(const Rectf* rectangles);
    void DestroyAtlas();

    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = kMinimumPatchSamples;
    dynamic_array<Vector3f> m_RandomRotations{kMemTerrain};
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7F, 0.6F, 0.5F, 0.0F);
    float m_WavingGrassStrength = 0.5F;
    float m_WavingGrassAmount = 0.5F;
    float m_WavingGrassSpeed = 0.5F;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    bool m_IsPrototypesDirty = true;
    Texture2D* m_Atlas = nullptr;
    // Packed on the loading thread, waiting for the main thread's registration and upload.
    bool m_AtlasPending = false;
    std::vector<Rectf> m_AtlasRects;
    Rand m_Random;
};

template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
