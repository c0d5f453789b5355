// The detail database's meshes: every object of a patch's layers of one render mode, placed at
// reproducible points of their cells.

#include "Runtime/Terrain/DetailMesh.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Utilities/StrideIterator.h"

#include <algorithm>

namespace
{
// One step above 2^-23: 23 random bits become a fraction below 1.
const float kRandomFraction = 1.19209304e-7F;
// One step below the single-precision number nearest 2 pi.
const float kFullTurn = 6.283185F;

// The 8 x 8 ordered-dither matrix, at (x & 7) 8 + (y & 7).
const float kDither[64] = {
    1,  49, 13, 61, 4,  52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32, 9,  57, 5,  53, 12, 60,
    8,  56, 41, 25, 37, 21, 44, 28, 40, 24, 3,  51, 15, 63, 2,  50, 14, 62, 35, 19, 47, 31,
    34, 18, 46, 30, 11, 59, 7,  55, 10, 58, 6,  54, 43, 27, 39, 23, 42, 26, 38, 22,
};

// Uses the dither entry as a rounding offset between 0.0078 and 0.992, so the fraction that one
// cell drops is made up by its neighbours. With count 3 and density 0.5 the product is 1.5: cell
// (0, 0) has entry 1 and gives int(1.508) = 1, while cell (0, 1) has entry 49 and gives int(2.258)
// = 2. At density 1 the result is exactly count, because the offset stays below 1.
int ObjectsInCell(int x, int y, int count, float density)
{
    return int((kDither[(x & 7) * 8 + (y & 7)] - 0.5F) * 0.015625F + float(count) * density);
}

// Billboards read four corner offsets: a prototype of more vertices has none for the rest.
bool MakesObjects(const DetailPrototype& prototype, DetailRenderMode mode)
{
    // Both the counting and the generating pass filter layers through this test, so they agree on
    // what is skipped. It also keeps out prototypes without vertices, by whose vertex count both
    // passes would divide.
    return prototype.renderMode == mode && !prototype.vertices.empty() &&
           (mode != kDetailBillboard || prototype.vertices.size() <= 4);
}

// Staging arrays sized from the counting pass. Their contents start uninitialised, so GenerateMesh
// may copy out just the leading part it has written. Tangents carry billboard corner offsets; in
// other modes that array is empty and must not be indexed.
struct Scratch
{
    Scratch(int vertexCount, int indexCount, bool withTangents)
    {
        positions.resize_uninitialized(size_t(vertexCount));
        normals.resize_uninitialized(size_t(vertexCount));
        colors.resize_uninitialized(size_t(vertexCount));
        uvs.resize_uninitialized(size_t(vertexCount));
        terrainUVs.resize_uninitialized(size_t(vertexCount));
        tangents.resize_uninitialized(withTangents ? size_t(vertexCount) : 0);
        indices.resize_uninitialized(size_t(indexCount));
    }

    dynamic_array<Vector3f> positions{kMemTerrainTemp};
    dynamic_array<Vector3f> normals{kMemTerrainTemp};
    dynamic_array<ColorRGBA32> colors{kMemTerrainTemp};
    dynamic_array<Vector2f> uvs{kMemTerrainTemp};
    dynamic_array<Vector2f> terrainUVs{kMemTerrainTemp};
    dynamic_array<Vector4f> tangents{kMemTerrainTemp};
    dynamic_array<uint16_t> indices{kMemTerrainTemp};
};
} // namespace

void ExpandDetailBillboardBounds(Mesh& mesh, float maxHalfWidth, float maxHeight)
{
    // Height counts sideways too: the up axis that DetailRenderer hands to the shader leans away
    // from the vertical when the camera tilts.
    const float widest = std::max(maxHalfWidth, maxHeight);
    const AABB& bounds = mesh.GetBounds();
    // Adding the same half height to centre and extent keeps the bottom in place and lifts the
    // top. Roots between 10 and 12 with a maxHeight of 2 go from centre 11, extent 1 to centre 12,
    // extent 2, which spans 10 to 14.
    mesh.SetBounds(AABB(bounds.GetCenter() + Vector3f(0.0F, maxHeight * 0.5F, 0.0F),
                        bounds.GetExtent() + Vector3f(widest, maxHeight * 0.5F, widest)));
}

// Counts first, so the scratch arrays are sized once, then generates. The result is null without
// terrain data, for a patch outside the grid and for a patch with nothing to draw in this mode.
// Otherwise the mesh belongs to the caller; DetailRenderer destroys it together with its cache
// entry.
Mesh* DetailDatabase::BuildMesh(int px, int py, const Vector3f& terrainSize, int lightmapIndex,
                                DetailRenderMode mode, float density)
{
    if (m_TerrainData == nullptr || px < 0 || py < 0 || px >= m_PatchCount || py >= m_PatchCount)
        return nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    ComputeVertexAndTriangleCount(m_Patches[size_t(px) + size_t(py) * m_PatchCount], mode, density,
                                  &vertexCount, &indexCount);
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetHideFlags(kRunTimeHideFlags);
    GenerateMesh(*mesh, px, py, terrainSize, lightmapIndex, mode, density, vertexCount, indexCount);
    return mesh;
}

// Gives upper limits for what GenerateMesh places, from the same layer filter and the same
// dithered cell counts. The index total adds up entries of prototype.triangles, not whole
// triangles.
void DetailDatabase::ComputeVertexAndTriangleCount(const DetailPatch& patch, DetailRenderMode mode,
                                                   float density, int* vertexCount,
                                                   int* indexCount) const
{
    *vertexCount = 0;
    *indexCount = 0;
    const int samples = m_PatchSamples;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t layer = patch.layerIndices[k];
        if (layer >= m_DetailPrototypes.size() || !MakesObjects(m_DetailPrototypes[layer], mode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[layer];
        // Counts are stored by the layer's position k within this patch, not by prototype index,
        // with samples x samples bytes per layer: at 8 samples, k = 2 starts at byte 128.
        const uint8_t* counts = patch.numberOfObjects.data() + k * samples * samples;
        unsigned objects = 0;
        for (int y = 0; y < samples; ++y)
            for (int x = 0; x < samples; ++x)
                if (const int count = counts[y * samples + x]; count != 0)
                    objects += unsigned(ObjectsInCell(x, y, count, density));
        const unsigned vertices = unsigned(prototype.vertices.size());
        // Whole objects only, in the room that earlier layers left: 10 free vertices at 4 per
        // object allow 2. This also keeps vertexCount from passing the maximum, so the subtraction
        // cannot turn negative before its cast to unsigned.
        objects = std::min(objects, unsigned(kMaximumMeshVertices - *vertexCount) / vertices);
        *vertexCount += int(objects * vertices);
        *indexCount += int(objects * prototype.triangles.size());
    }
}

// Fills the scratch arrays layer by layer and cell by cell, then copies them into the mesh.
// Positions are relative to the terrain; DetailRenderer adds the terrain's position when it draws.
// The two totals must come from ComputeVertexAndTriangleCount for the same patch, mode and
// density, because they size the arrays.
void DetailDatabase::GenerateMesh(Mesh& mesh, int px, int py, const Vector3f& terrainSize, int,
                                  DetailRenderMode mode, float density, int vertexCount,
                                  int indexCount)
{
    const bool billboard = mode == kDetailBillboard;
    Scratch scratch(vertexCount, indexCount, billboard);
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const DetailPatch& patch = m_Patches[size_t(px) + size_t(py) * m_PatchCount];
    const int samples = m_PatchSamples;
    const float patches = float(m_PatchCount);
    const float cellSize = 1.0F / float(m_PatchCount * samples);
    int placedVertices = 0;
    int placedIndices = 0;
    float maxHeight = 0.0F;
    float maxHalfWidth = 0.0F;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t layer = patch.layerIndices[k];
        if (layer >= m_DetailPrototypes.size() || !MakesObjects(m_DetailPrototypes[layer], mode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[layer];
        const int vertices = int(prototype.vertices.size());
        const int indices = int(prototype.triangles.size());
        const uint8_t* counts = patch.numberOfObjects.data() + k * samples * samples;
        for (int y = 0; y < samples; ++y)
            for (int x = 0; x < samples; ++x)
            {
                int count = counts[y * samples + x];
                if (count == 0)
                    continue;
                // Reseeding per cell makes a cell's objects independent of the cells before it and
                // of when the patch is built. With 4 patches a side, patch (1, 2) starts at (4 * 1
                // + 2) * 1013 = 6078, to which the cell's number is added. A higher density
                // appends objects to a cell without moving its earlier ones, since those draw the
                // same numbers first.
                m_Random.SetSeed((uint32_t(m_PatchCount) * uint32_t(px) + uint32_t(py)) * 1013U +
                                 uint32_t(k * samples * samples + y * samples + x));
                count = std::min(count, (kMaximumMeshVertices - placedVertices) / vertices);
                const int objects = ObjectsInCell(x, y, count, density);
                for (int object = 0; object < objects; ++object)
                {
                    // The counting pass capped per layer, this one per cell: never past its
                    // totals.
                    if (placedVertices + vertices > vertexCount ||
                        placedIndices + indices > indexCount)
                        break;
                    // Patch origin plus cell origin plus a random share of one cell, as a fraction
                    // of the whole terrain. With 4 patches of 8 samples a cell is 1/32, so px = 1
                    // and x = 3 start at 0.25 + 0.09375 = 0.34375. The draws for u, v and later
                    // the angle must keep their order, or existing layouts change.
                    const float u = float(px) / patches + float(x) * cellSize +
                                    cellSize * float(m_Random.Get() & 0x7FFFFF) * kRandomFraction;
                    const float v = float(py) / patches + float(y) * cellSize +
                                    cellSize * float(m_Random.Get() & 0x7FFFFF) * kRandomFraction;
                    const Vector3f root(terrainSize.x * u, heightmap.GetInterpolatedHeight(u, v),
                                        terrainSize.z * v);
                    // One noise value drives both colour and size, so they vary together: 0 is the
                    // dry colour at minimum size, 1 the healthy colour at maximum size.
                    const float t = PerlinNoise::NoiseNormalized(prototype.noiseSpread * root.x,
                                                                 prototype.noiseSpread * root.z);
                    const ColorRGBA32 color(prototype.dryColor +
                                            (prototype.healthyColor - prototype.dryColor) * t);
                    const int first = placedVertices;
                    for (int j = 0; j < vertices; ++j)
                    {
                        scratch.terrainUVs[size_t(first + j)] = Vector2f(u, v);
                        scratch.uvs[size_t(first + j)] = prototype.uvs[size_t(j)];
                        scratch.colors[size_t(first + j)] = prototype.colors[size_t(j)] * color;
                    }
                    if (billboard)
                    {
                        const float height =
                            prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * t;
                        const float halfWidth =
                            prototype.minWidth * 0.5F +
                            (prototype.maxWidth - prototype.minWidth) * 0.5F * t;
                        maxHeight = std::max(maxHeight, height);
                        maxHalfWidth = std::max(maxHalfWidth, halfWidth);
                        // Bottom left, top left, top right, bottom right. Corner j is paired with
                        // the prototype's uvs[j] and is addressed by its triangles, so the
                        // prototype must list its vertices in this order. The offsets travel in
                        // the tangents while the position stays at the root.
                        const Vector4f corners[4] = {Vector4f(-halfWidth, 0.0F, 0.0F, 0.0F),
                                                     Vector4f(-halfWidth, height, 0.0F, 0.0F),
                                                     Vector4f(halfWidth, height, 0.0F, 0.0F),
                                                     Vector4f(halfWidth, 0.0F, 0.0F, 0.0F)};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                        for (int j = 0; j < vertices; ++j)
                        {
                            scratch.positions[size_t(first + j)] = root;
                            scratch.tangents[size_t(first + j)] = corners[j];
                            scratch.normals[size_t(first + j)] = normal;
                        }
                    }
                    else
                    {
                        // A third draw from the cell's sequence, made for mesh objects and not for
                        // billboards, turns the object about the vertical axis.
                        const float angle =
                            float(m_Random.Get() & 0x7FFFFF) * kRandomFraction * kFullTurn;
                        const Quaternionf rotation =
                            AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), angle);
                        const float scaleXZ =
                            (1.0F - t) * prototype.minWidth + t * prototype.maxWidth;
                        const float scaleY =
                            (1.0F - t) * prototype.minHeight + t * prototype.maxHeight;
                        Matrix4x4f placement;
                        placement.SetTRS(root, rotation, Vector3f(scaleXZ, scaleY, scaleXZ));
                        // Grass meshes take the ground's normal on every vertex, so they are
                        // shaded like the terrain below them. Other meshes keep their own normals,
                        // turned by the rotation but not scaled.
                        const Vector3f terrainNormal = mode == kDetailMeshGrass
                                                           ? heightmap.GetInterpolatedNormal(u, v)
                                                           : Vector3f();
                        for (int j = 0; j < vertices; ++j)
                        {
                            scratch.positions[size_t(first + j)] =
                                placement.MultiplyPoint3(prototype.vertices[size_t(j)]);
                            scratch.normals[size_t(first + j)] =
                                mode == kDetailMeshGrass
                                    ? terrainNormal
                                    : RotateVectorByQuat(rotation, prototype.normals[size_t(j)]);
                        }
                    }
                    // Prototype indices count from 0, so they are shifted by the vertices placed
                    // before this object: in the third object of 4 vertices, index 2 becomes 10.
                    // This has to run before placedVertices advances.
                    for (int i = 0; i < indices; ++i)
                        scratch.indices[size_t(placedIndices + i)] =
                            uint16_t(prototype.triangles[size_t(i)] + placedVertices);
                    placedVertices += vertices;
                    placedIndices += indices;
                }
            }
    }
    // One layout of every channel at once: setting them one by one re-lays the vertices out.
    mesh.Clear();
    // The placed number, not vertexCount: the cap per cell can place fewer objects than were
    // counted, and the arrays' tail would then be uninitialised.
    const uint32_t count = uint32_t(placedVertices);
    const uint32_t channels = kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsColor |
                              kShaderChannelsTexCoord0 | kShaderChannelsTexCoord1 |
                              (billboard ? uint32_t(kShaderChannelsTangent) : 0U);
    mesh.ResizeVertices(count, channels);
    const Vector3f* positions = scratch.positions.data();
    strided_copy(positions, positions + count,
                 mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex));
    const Vector3f* normals = scratch.normals.data();
    strided_copy(normals, normals + count, mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal));
    const ColorRGBA32* colors = scratch.colors.data();
    strided_copy(colors, colors + count, mesh.GetChannelBegin<ColorRGBA32>(kShaderChannelColor));
    const Vector2f* uvs = scratch.uvs.data();
    strided_copy(uvs, uvs + count, mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord0));
    const Vector2f* terrainUVs = scratch.terrainUVs.data();
    strided_copy(terrainUVs, terrainUVs + count,
                 mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord1));
    if (billboard)
    {
        const Vector4f* tangents = scratch.tangents.data();
        strided_copy(tangents, tangents + count,
                     mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent));
    }
    mesh.SetChannelsDirty(channels, false);
    // The vertices' bounds before the indices: setting them bounds the submesh from its indices,
    // which a recalculation after would only repeat.
    mesh.RecalculateBounds();
    mesh.SetTriangles(scratch.indices.data(), uint32_t(placedIndices), 0, false);
    // Kept as the last step, because a bounds recalculation after it would see the bare roots
    // again and lose the added height and width.
    if (billboard)
        ExpandDetailBillboardBounds(mesh, maxHalfWidth, maxHeight);
}
