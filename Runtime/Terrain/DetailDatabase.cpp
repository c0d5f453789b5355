/*
 * Keeps the object counts of a terrain's detail layers in a square grid of patches, and prepares
 * the mesh data and shared texture atlas of those layers. Block edits and queries go through one
 * routine that clips the block to the grid and hands each touched patch its local cell range;
 * edits mark changed patches dirty, notify the terrain's users, then clear the marks. Refreshing
 * the prototypes rebuilds their mesh data with unpacked texture coordinates and then moves these
 * into the atlas rectangles, so the two steps must stay paired. The atlas may instead be packed on
 * the loading thread, in which case the next refresh finishes it. The validation checks the size
 * and index rules on which the unchecked array accesses rely.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/PackTextureAtlas.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <utility>

namespace
{
const char kIndexError[] = "Detail index out of bounds in DetailDatabase.SetLayers";
const char kNoResolutionError[] = "Terrain has zero detail resolution";

// The textured quad of prototypes without a mesh, standing on its bottom edge.
const Vector3f kQuadVertices[4] = {Vector3f(-0.5F, 0.0F, 0.0F), Vector3f(-0.5F, 1.0F, 0.0F),
                                   Vector3f(0.5F, 1.0F, 0.0F), Vector3f(0.5F, 0.0F, 0.0F)};
// In the corner order of kQuadVertices: bottom left, top left, top right, bottom right.
const Vector2f kQuadUVs[4] = {Vector2f(0.0F, 0.0F), Vector2f(0.0F, 1.0F), Vector2f(1.0F, 1.0F),
                              Vector2f(1.0F, 0.0F)};
// The same corner order again: the two bottom corners are grey with alpha 0, the two top corners
// white with alpha 255.
const ColorRGBA32 kQuadColors[4] = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                                    ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
// Two triangles sharing the diagonal from corner 0 to corner 2.
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
const Vector3f kUp(0.0F, 1.0F, 0.0F);

// Leaves the prototype in its list but without geometry. Removing it instead would shift the later
// prototypes, and the layer indices stored in the patches would then name the wrong ones.
void ClearMeshData(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.normals.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// A material's texture can be of another texture class, so the class is checked before the static
// cast; null and other classes both give null.
Texture2D* AsTexture2D(Texture* texture)
{
    return texture != nullptr && texture->IsDerivedFrom(ClassID(Texture2D))
               ? static_cast<Texture2D*>(texture)
               : nullptr;
}

// A prototype object's mesh data: it needs a renderer of exactly one material and a mesh with
// vertices, first texture coordinates and triangles. The main texture of the material, if any.
bool CopyPrototypeObject(const Vektu::GameObject& object, DetailPrototype& prototype,
                         Texture2D*& texture)
{
    // Every check comes before the first write to the prototype, so a false return leaves its old
    // mesh data in place; RefreshPrototypeMesh clears it then.
    const Renderer* renderer = object.QueryComponentT<Renderer>();
    const MeshFilter* filter = object.QueryComponentT<MeshFilter>();
    if (renderer == nullptr || filter == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Vektu::Material* material = renderer->GetMaterial(0);
    const Mesh* mesh = filter->GetSharedMesh();
    // Triangle indices are kept in 16 bits. With the permitted 65535 vertices the highest index is
    // 65534, which still fits.
    if (material == nullptr || mesh == nullptr || !mesh->HasChannel(kShaderChannelVertex) ||
        !mesh->HasChannel(kShaderChannelTexCoord0) || mesh->GetVertexCount() > 0xFFFF)
        return false;
    dynamic_array<uint32_t> triangles(kMemTerrainTemp);
    mesh->GetTriangles(triangles);
    if (triangles.empty() || mesh->GetVertexCount() == 0)
        return false;
    const size_t count = mesh->GetVertexCount();
    prototype.vertices.assign(mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex),
                              mesh->GetChannelEnd<Vector3f>(kShaderChannelVertex));
    prototype.uvs.assign(mesh->GetChannelBegin<Vector2f>(kShaderChannelTexCoord0),
                         mesh->GetChannelEnd<Vector2f>(kShaderChannelTexCoord0));
    // Normals and colours are optional in the mesh. Missing ones are filled in, one per vertex, so
    // that these arrays stay as long as the vertex array.
    if (mesh->HasChannel(kShaderChannelNormal))
        prototype.normals.assign(mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal),
                                 mesh->GetChannelEnd<Vector3f>(kShaderChannelNormal));
    else
        prototype.normals.assign(count, kUp);
    if (mesh->HasChannel(kShaderChannelColor))
        prototype.colors.assign(mesh->GetChannelBegin<ColorRGBA32>(kShaderChannelColor),
                                mesh->GetChannelEnd<ColorRGBA32>(kShaderChannelColor));
    else
        prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    // Narrows the 32-bit indices to 16 bits, which loses nothing because of the vertex limit
    // checked above.
    prototype.triangles.assign(triangles.begin(), triangles.end());
    // May be null for a material without a 2D main texture; the copy still counts as successful.
    texture = AsTexture2D(material->GetTexture(ShadeForm::FastPropertyName("_MainTex")));
    return true;
}
} // namespace

// Neither pointer is owned. The owner may be null, in which case edits notify nobody; the tree
// database is dereferenced by Transfer and has to be there whenever the record is transferred.
DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase)
    : m_TerrainData(owner)
    , m_TreeDatabase(treeDatabase)
{
}

// The atlas is held by a raw pointer and belongs to this object alone, so it has to be destroyed
// explicitly.
DetailDatabase::~DetailDatabase()
{
    DestroyAtlas();
}

DetailDatabase& DetailDatabase::operator=(DetailDatabase&& other) noexcept
{
    // Without this test a self-assignment would destroy the atlas it is about to take.
    if (this == &other)
        return *this;
    DestroyAtlas();
    m_Patches = std::move(other.m_Patches);
    m_DetailPrototypes = std::move(other.m_DetailPrototypes);
    m_PatchCount = other.m_PatchCount;
    m_PatchSamples = other.m_PatchSamples;
    m_RandomRotations = std::move(other.m_RandomRotations);
    m_WavingGrassTint = other.m_WavingGrassTint;
    m_WavingGrassStrength = other.m_WavingGrassStrength;
    m_WavingGrassAmount = other.m_WavingGrassAmount;
    m_WavingGrassSpeed = other.m_WavingGrassSpeed;
    m_PreloadTextureAtlasData = std::move(other.m_PreloadTextureAtlasData);
    m_IsPrototypesDirty = other.m_IsPrototypesDirty;
    // Ownership moves with the pointer: the other side is left with null, so its destructor does
    // not destroy the atlas now held here. The pending flag describes that atlas and moves with
    // it.
    m_Atlas = std::exchange(other.m_Atlas, nullptr);
    m_AtlasPending = std::exchange(other.m_AtlasPending, false);
    m_AtlasRects = std::move(other.m_AtlasRects);
    m_Random = other.m_Random;
    return *this;
}

void DetailDatabase::DestroyAtlas()
{
    DestroySingleObject(m_Atlas);
    m_Atlas = nullptr;
    // The flag speaks of the destroyed atlas; left set, it would make a later refresh treat the
    // next atlas as one packed on the loading thread.
    m_AtlasPending = false;
}

// --- patches ---------------------------------------------------------------------------------

void DetailDatabase::SetDetailResolution(int detailResolution, int resolutionPerPatch)
{
    // A resolution per patch of 0 would divide by zero.
    const int divisor = std::max(resolutionPerPatch, 1);
    // The division drops the remainder: a resolution of 100 at 16 per patch gives 6 patches per
    // side, 96 cells.
    m_PatchCount = std::clamp(detailResolution / divisor, 0, int(kMaximumPatchCount));
    m_PatchSamples =
        std::clamp(resolutionPerPatch, int(kMinimumPatchSamples), int(kMaximumPatchSamples));
    // Clearing first makes resize build every patch anew. Resizing alone would keep old patches,
    // whose counts were laid out for the former grid and samples per patch.
    m_Patches.clear();
    m_Patches.resize(size_t(m_PatchCount) * m_PatchCount);
}

// Calls visit once per touched patch with the patch's index, its grid position and its half-open
// range of local cells. With 16 samples, a block from x = 10 of width 30 covers cells 10 to 39 and
// so patches 0, 1 and 2, with the local ranges 10..16, 0..16 and 0..8.
template <class Visit>
void DetailDatabase::ForEachPatchOfBlock(int xBase, int yBase, int width, int height,
                                         Visit visit) const
{
    // 64-bit arithmetic keeps base plus size from overflowing for extreme arguments.
    const int64_t samples = m_PatchSamples;
    const int64_t cells = int64_t(m_PatchCount) * samples;
    // Clipped to the grid, so that a block beyond its last patch addresses no counts outside it.
    const int64_t x0 = std::max<int64_t>(xBase, 0);
    const int64_t y0 = std::max<int64_t>(yBase, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(xBase) + width, cells);
    const int64_t y1 = std::min<int64_t>(int64_t(yBase) + height, cells);
    // Also taken for a grid without patches, where the cell count is 0, and for a zero or negative
    // width or height.
    if (x0 >= x1 || y0 >= y1)
        return;
    // The end is exclusive, hence the - 1: with 16 samples a block ending at 32 stops at patch 31
    // / 16 = 1 and does not touch patch 2.
    for (int64_t py = y0 / samples; py <= (y1 - 1) / samples; ++py)
        for (int64_t px = x0 / samples; px <= (x1 - 1) / samples; ++px)
        {
            const int localX0 = int(std::clamp<int64_t>(x0 - px * samples, 0, samples));
            const int localY0 = int(std::clamp<int64_t>(y0 - py * samples, 0, samples));
            const int localX1 = int(std::clamp<int64_t>(x1 - px * samples, 0, samples));
            const int localY1 = int(std::clamp<int64_t>(y1 - py * samples, 0, samples));
            visit(size_t(px + py * m_PatchCount), int(px), int(py), localX0, localY0, localX1,
                  localY1);
        }
}

// The counts array is laid out for the whole unclipped block, row by row. Clipped cells are
// skipped in it, not closed up.
void DetailDatabase::SetLayer(int xBase, int yBase, int width, int height, int layer,
                              const int* counts)
{
    // Patches hold layer indices as bytes.
    if (layer < 0 || size_t(layer) >= m_DetailPrototypes.size() || layer >= kMaximumPrototypes)
    {
        ErrorString(kIndexError);
        return;
    }
    if (m_PatchCount <= 0)
    {
        ErrorString(kNoResolutionError);
        return;
    }
    const int samples = m_PatchSamples;
    const size_t cellsPerLayer = size_t(samples) * samples;
    ForEachPatchOfBlock(
        xBase, yBase, width, height,
        [&](size_t index, int px, int py, int x0, int y0, int x1, int y1)
        {
            DetailPatch& patch = m_Patches[index];
            // The local layer k is the position of the prototype in layerIndices, and it also
            // selects the block of counts. If the prototype is not found, k equals the size, which
            // is just the position the new layer gets below.
            size_t k =
                std::find(patch.layerIndices.begin(), patch.layerIndices.end(), uint8_t(layer)) -
                patch.layerIndices.begin();
            if (k == patch.layerIndices.size())
            {
                patch.layerIndices.push_back(uint8_t(layer));
                // Grows together with layerIndices, so that there are always samples x samples
                // counts per layer. The new counts start at 0, and only cells that differ from
                // that mark the patch dirty.
                patch.numberOfObjects.resize_initialized(
                    patch.numberOfObjects.size() + cellsPerLayer, 0);
            }
            // Taken only after the resize, which may move the storage.
            uint8_t* stored = patch.numberOfObjects.data() + k * cellsPerLayer;
            for (int cy = y0; cy < y1; ++cy)
                for (int cx = x0; cx < x1; ++cx)
                {
                    // Turns the patch's local cell back into a block position. With 16 samples,
                    // patch 1, local cell 0 and xBase 10, i is 16 + 0 - 10 = 6. With xBase -3, the
                    // first cell of the grid reads i = 3.
                    const int64_t i = int64_t(px) * samples + cx - xBase;
                    const int64_t j = int64_t(py) * samples + cy - yBase;
                    // Clamped before narrowing to a byte: 300 is stored as 255, where a bare cast
                    // would give 44.
                    const uint8_t count = uint8_t(std::clamp(counts[j * width + i], 0, 255));
                    uint8_t& cell = stored[size_t(cy) * samples + cx];
                    if (cell != count)
                    {
                        cell = count;
                        patch.dirty = true;
                    }
                }
            // Tests the whole layer, not just the edited cells, since cells outside the block may
            // still hold objects. A layer that was added above and received only zeros is removed
            // again here.
            if (std::all_of(stored, stored + cellsPerLayer, [](uint8_t c) { return c == 0; }))
            {
                // Counts and index go together, and the later layers move down by one in both
                // arrays. IsPatchEmpty relies on this: a patch with no objects left holds no
                // counts at all.
                patch.numberOfObjects.erase(patch.numberOfObjects.begin() + k * cellsPerLayer,
                                            patch.numberOfObjects.begin() +
                                                (k + 1) * cellsPerLayer);
                patch.layerIndices.erase(patch.layerIndices.begin() + k);
            }
        });
    // The users drop the meshes of the dirty patches before the flags are cleared.
    if (m_TerrainData != nullptr)
        m_TerrainData->UpdateUsers(TerrainData::kDetailsChanged);
    ResetDirtyDetails();
}

void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int layer,
                              int* counts) const
{
    if (m_PatchCount <= 0)
    {
        ErrorString(kNoResolutionError);
        return;
    }
    const int samples = m_PatchSamples;
    const size_t cellsPerLayer = size_t(samples) * samples;
    ForEachPatchOfBlock(xBase, yBase, width, height,
                        [&](size_t index, int px, int py, int x0, int y0, int x1, int y1)
                        {
                            const DetailPatch& patch = m_Patches[index];
                            for (size_t k = 0; k < patch.layerIndices.size(); ++k)
                            {
                                // The stored byte is compared as an int, so a negative layer or
                                // one above 255 matches nothing and the caller's counts stay as
                                // they were.
                                if (patch.layerIndices[k] != layer)
                                    continue;
                                const uint8_t* stored =
                                    patch.numberOfObjects.data() + k * cellsPerLayer;
                                for (int cy = y0; cy < y1; ++cy)
                                    for (int cx = x0; cx < x1; ++cx)
                                    {
                                        const int64_t i = int64_t(px) * samples + cx - xBase;
                                        const int64_t j = int64_t(py) * samples + cy - yBase;
                                        counts[j * width + i] = stored[size_t(cy) * samples + cx];
                                    }
                            }
                        });
}

// Works by whole patches: a prototype is reported even if its objects lie in the patch but outside
// the block. A caller can pass null to learn the number, then call again with an array of that
// size.
int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height,
                                       int* layers) const
{
    if (m_PatchCount < 1)
    {
        ErrorString(kNoResolutionError);
        return 0;
    }
    bool marked[kMaximumPrototypes] = {};
    ForEachPatchOfBlock(xBase, yBase, width, height,
                        [&](size_t index, int, int, int, int, int, int)
                        {
                            // Patches keep their layer indices when the prototype list is replaced
                            // by a shorter one; indices past its end are left out here.
                            for (uint8_t layer : m_Patches[index].layerIndices)
                                if (layer < m_DetailPrototypes.size())
                                    marked[layer] = true;
                        });
    int count = 0;
    for (int layer = 0; layer < kMaximumPrototypes; ++layer)
    {
        if (!marked[layer])
            continue;
        if (layers != nullptr)
            layers[count] = layer;
        ++count;
    }
    return count;
}

bool DetailDatabase::IsPatchEmpty(int px, int py) const
{
    // Positions outside the grid count as empty, so callers can probe neighbours without checking
    // bounds.
    if (px < 0 || py < 0 || px >= m_PatchCount || py >= m_PatchCount)
        return true;
    return m_Patches[size_t(px) + size_t(py) * m_PatchCount].numberOfObjects.empty();
}

// SetLayer sets the flags and clears them before it returns, so they are meant to be read by the
// users it notifies in between.
bool DetailDatabase::IsPatchDirty(int px, int py) const
{
    if (px < 0 || py < 0 || px >= m_PatchCount || py >= m_PatchCount)
        return false;
    return m_Patches[size_t(px) + size_t(py) * m_PatchCount].dirty;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

// --- prototypes ------------------------------------------------------------------------------

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    // The mesh data and atlas are rebuilt before the users are told, so that they find the new
    // state when they react.
    m_DetailPrototypes = prototypes;
    RefreshPrototypes();
    if (m_TerrainData != nullptr)
        m_TerrainData->UpdateUsers(TerrainData::kFlushImmediately);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_IsPrototypesDirty)
        RefreshPrototypes();
}

// Gives the prototype fresh mesh data with its texture coordinates not yet moved into the atlas,
// and hands back the texture to pack, or null.
void DetailDatabase::RefreshPrototypeMesh(DetailPrototype& prototype, Texture2D*& texture)
{
    texture = nullptr;
    if (prototype.usePrototypeMesh == 0)
    {
        texture = prototype.prototypeTexture;
        if (texture == nullptr)
        {
            ClearMeshData(prototype);
            return;
        }
        prototype.vertices.assign(kQuadVertices, kQuadVertices + 4);
        prototype.uvs.assign(kQuadUVs, kQuadUVs + 4);
        prototype.colors.assign(kQuadColors, kQuadColors + 4);
        prototype.triangles.assign(kQuadTriangles, kQuadTriangles + 6);
        // The quad has no normals of its own; lit and rotated it faces up.
        prototype.normals.assign(4, kUp);
        return;
    }
    const Vektu::GameObject* object = prototype.prototype;
    if (object == nullptr || !CopyPrototypeObject(*object, prototype, texture))
    {
        ClearMeshData(prototype);
        texture = nullptr;
    }
}

// Maps coordinates from 0..1 into the rectangle of the same index: with x 0.5, y 0, width 0.5 and
// height 0.5, the corner (1, 1) becomes (1, 0.5). Applying it twice would shrink them twice, so it
// may run only once after each rebuild of the mesh data.
void DetailDatabase::RemapUVs(const Rectf* rectangles)
{
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        const Rectf& rect = rectangles[i];
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rect.x + rect.width * uv.x, rect.y + rect.height * uv.y);
    }
}

// The order matters: the mesh data is rebuilt first in both cases, which resets the texture
// coordinates that an earlier refresh had already remapped.
void DetailDatabase::RefreshPrototypes()
{
    const size_t count = m_DetailPrototypes.size();
    std::vector<Texture2D*> textures(count, nullptr);
    for (size_t i = 0; i < count; ++i)
        RefreshPrototypeMesh(m_DetailPrototypes[i], textures[i]);
    if (m_Atlas != nullptr && m_AtlasPending)
    {
        // Packed on the loading thread from the preloaded textures.
        m_AtlasPending = false;
        m_Atlas->SetHideFlags(kRunTimeHideFlags);
        m_Atlas->GetSettings().m_WrapMode = kClampWrap;
        // There is one rectangle per preloaded texture, matched to the prototypes by position. If
        // there are more prototypes than rectangles, the extra ones get the full 0..1 range and
        // their coordinates stay unchanged.
        m_AtlasRects.resize(count, Rectf(0.0F, 0.0F, 1.0F, 1.0F));
        RemapUVs(m_AtlasRects.data());
        m_Atlas->UpdateImageData();
        m_IsPrototypesDirty = false;
        // The atlas is already packed, so the packing below is skipped. With the pending flag
        // cleared, the next refresh packs into this same texture.
        return;
    }
    if (m_Atlas == nullptr)
    {
        m_Atlas = CreateObjectFromCode<Texture2D>();
        m_Atlas->SetHideFlags(kRunTimeHideFlags);
        // Without prototypes nothing is packed and the atlas keeps this size.
        m_Atlas->InitTexture(2, 2, kTextureFormatARGB32, kTextureInitMipMap, 1);
        m_Atlas->GetSettings().m_WrapMode = kClampWrap;
    }
    std::vector<Rectf> rectangles(count, Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    // If packing fails, the coordinates keep their 0..1 range.
    if (count > 0 && PackTextureAtlasSimple(m_Atlas, kMaximumAtlasSize, int(count), textures.data(),
                                            rectangles.data(), 0, true, false))
        RemapUVs(rectangles.data());
    m_IsPrototypesDirty = false;
}

void DetailDatabase::GenerateTextureAtlasThreaded()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Object* object = Object::IDToPointerThreadSafe(reference.GetInstanceID());
        // Gives up before the current atlas is touched if one texture is not available. Leaving it
        // out instead would shift the later rectangles against their prototypes.
        if (object == nullptr || !object->IsDerivedFrom(ClassID(Texture2D)))
            return;
        textures.push_back(static_cast<Texture2D*>(object));
    }
    DestroyAtlas();
    m_Atlas = static_cast<Texture2D*>(
        Object::Produce(ClassID(Texture2D), 0, kMemBaseObject, kCreateOnLoadingThread));
    m_Atlas->Reset();
    m_Atlas->AwakeFromLoadThreaded();
    m_AtlasRects.assign(textures.size(), Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    PackTextureAtlasSimple(m_Atlas, kMaximumAtlasSize, int(textures.size()), textures.data(),
                           m_AtlasRects.data(), 0, false, false);
    // Set last, once the atlas and its rectangles are complete; RefreshPrototypes takes its short
    // path on this flag.
    m_AtlasPending = true;
}

// Reports the first problem found. The samples per patch are checked first because the patch
// checks compute their expected sizes from them.
std::string DetailDatabase::Validate() const
{
    if (m_PatchSamples < kMinimumPatchSamples || m_PatchSamples > kMaximumPatchSamples)
        return Format("%d detail samples per patch", m_PatchSamples);
    const int64_t patchCount = m_PatchCount;
    // The square is taken in 64 bits, since 65536 x 65536 would overflow an int. The sign needs
    // its own test: -2 squared would match 4 patches.
    if (patchCount < 0 || static_cast<int64_t>(m_Patches.size()) != patchCount * patchCount)
        return Format("%zu detail patches for %d per side", m_Patches.size(), m_PatchCount);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        const int mode = m_DetailPrototypes[i].renderMode;
        if (mode < 0 || mode >= kDetailRenderModeCount)
            return Format("detail layer %zu has render mode %d", i, mode);
    }
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        const std::string problem = ValidatePatch(m_Patches[i], i);
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

std::string DetailDatabase::ValidatePatch(const DetailPatch& patch, size_t index) const
{
    const size_t cells = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    // GetLayer and SetLayer address the counts by layer and cell without a bounds check and depend
    // on this equality. With 16 samples, two layers need 512 counts.
    if (patch.numberOfObjects.size() != patch.layerIndices.size() * cells)
        return Format("detail patch %zu holds %zu counts for %zu layers", index,
                      patch.numberOfObjects.size(), patch.layerIndices.size());
    bool seen[256] = {};
    for (uint8_t layer : patch.layerIndices)
    {
        if (layer >= m_DetailPrototypes.size())
            return Format("detail patch %zu names layer %d of %zu", index, layer,
                          m_DetailPrototypes.size());
        // SetLayer edits only the first match, so a second block for the same prototype would
        // never be updated.
        if (seen[layer])
            return Format("detail patch %zu names layer %d twice", index, layer);
        seen[layer] = true;
    }
    return std::string();
}
