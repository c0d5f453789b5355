/*
 * Keeps patch meshes cached per render mode and turns the visible ones into draws for a camera.
 * Render advances m_RenderCount, refreshes the terrain size and the atlas, fetches the patches in
 * range through GrabCachedPatch, culls them, lets QueueVisible submit the survivors and finally
 * erases the entries not fetched this time. The render count ties these steps together: an entry
 * stamped with the current value is in range, an older one is stale. The caches own their meshes
 * through raw pointers, so entries are removed through EraseEntries.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kCutoff = 0.375F;
// Indexed by DetailRenderMode, so the order has to follow that enumeration.
const char* const kShaderNames[kDetailRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

// Names are looked up per use: the shading language renumbers them when it restarts.
ShadeForm::FastPropertyName Name(const char* name)
{
    return ShadeForm::FastPropertyName(name);
}

// Returns null after logging an error when the shader cannot be found, so the slots of m_Materials
// may be null and are tested before use.
Vektu::Material* MakeMaterial(const char* shaderName)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
    {
        ErrorString(
            Format("The detail shader \"%s\" is missing; its details are not drawn", shaderName));
        return nullptr;
    }
    Vektu::Material* material = Vektu::Material::CreateMaterial(*shader, kRunTimeHideFlags);
    material->SetFloat(Name("_Cutoff"), kCutoff);
    return material;
}
} // namespace

DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position,
                               int lightmapIndex)
    : m_TerrainData(terrainData)
    , m_LightmapIndex(lightmapIndex)
    , m_Position(position)
{
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
        m_Materials[mode] = MakeMaterial(kShaderNames[mode]);
}

// Cleanup covers just the materials; the cached meshes need the second call, since erasing a map
// entry does not free its raw mesh pointer.
DetailRenderer::~DetailRenderer()
{
    Cleanup();
    ReloadAllDetails();
}

void DetailRenderer::Cleanup()
{
    for (Vektu::Material*& material : m_Materials)
    {
        DestroySingleObject(material);
        material = nullptr;
    }
}

// Destroys the mesh before its entry goes, as the entry holds the cache's pointer to it.
// Continuing from the iterator that erase returns keeps the loop valid.
template <class Predicate>
void DetailRenderer::EraseEntries(PatchCache& cache, Predicate erase)
{
    for (auto entry = cache.begin(); entry != cache.end();)
    {
        if (!erase(entry->second))
        {
            ++entry;
            continue;
        }
        DestroySingleObject(entry->second.mesh);
        entry = cache.erase(entry);
    }
}

void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_Caches)
        EraseEntries(cache, [](const DetailPatchRender&) { return true; });
}

// The dropped patches are rebuilt by the next Render that has them in range. Without terrain data
// there is nothing to ask, and the caches stay as they are.
void DetailRenderer::ReloadDirtyDetails()
{
    const TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchCache& cache : m_Caches)
        EraseEntries(cache, [&](const DetailPatchRender& entry)
                     { return details.IsPatchDirty(entry.x, entry.y); });
}

// The test is on initialized rather than on the mesh, so a patch without objects of this mode is
// remembered as null instead of being rebuilt each frame. Density matters just at the build: a
// cached mesh keeps its old density until its entry is dropped. Render must have set m_TerrainSize
// before the first build.
DetailPatchRender& DetailRenderer::GrabCachedPatch(int px, int py, int lightmapIndex,
                                                   DetailRenderMode mode, float density)
{
    TerrainData* data = m_TerrainData;
    const int patchCount = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    DetailPatchRender& entry = m_Caches[mode][px + py * patchCount];
    if (!entry.initialized && data != nullptr)
    {
        entry.mesh = data->GetDetailDatabase().BuildMesh(px, py, m_TerrainSize, lightmapIndex, mode,
                                                         density);
        entry.x = px;
        entry.y = py;
        entry.initialized = true;
        entry.isMeshNull = entry.mesh == nullptr;
    }
    entry.lastUsed = m_RenderCount;
    return entry;
}

void DetailRenderer::Render(Camera* camera, float viewDistance, int layer, float density)
{
    // At most 1, so that a cell never gets more objects than its stored count.
    density = std::clamp(density, 0.0F, 1.0F);
    TerrainData* data = m_TerrainData;
    ++m_RenderCount;
    if (data == nullptr || camera == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    if (IsWorldPlaying() && GetTimeManagerPtr() != nullptr)
        m_WaveTime +=
            GetTimeManagerPtr()->GetDeltaTime() * details.GetWavingGrassStrength() * 0.05F;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int patchCount = details.GetPatchCount();
    if (patchCount == 0)
        return;
    // Comes before the atlas is read and before any mesh is built, because BuildMesh works from
    // the prototypes.
    details.UpdateDetailPrototypesIfDirty();
    for (Vektu::Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(Name("_MainTex")))
            material->SetTexture(Name("_MainTex"), details.GetAtlasTexture());

    const Vector3f relative = camera->GetPosition() - m_Position;
    // Finds the patch border nearest the camera and reaches out from it by the view distance plus
    // one patch. With 16 patches over 160 units, place 47 and view distance 25: centre is
    // floor(4.7 + 0.5) = 5, reach is ceil(2.5) = 3, and the range is 1 to 9. A camera beside the
    // terrain clamps to the edge patches, which the distance test then culls.
    auto range = [&](float place, float size, int* first, int* last)
    {
        const int centre = int(std::floor(float(patchCount) * place / size + 0.5F));
        const int reach = int(std::ceil(float(patchCount) * viewDistance / size));
        *first = std::clamp(centre - (reach + 1), 0, patchCount - 1);
        *last = std::clamp(centre + reach + 1, 0, patchCount - 1);
    };
    int firstX = 0, lastX = 0, firstZ = 0, lastZ = 0;
    range(relative.x, m_TerrainSize.x, &firstX, &lastX);
    range(relative.z, m_TerrainSize.z, &firstZ, &lastZ);
    const float distanceSqr = viewDistance * viewDistance;
    Plane planes[6];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);
    const bool billboards = m_Materials[kDetailBillboard] != nullptr &&
                            m_Materials[kDetailBillboard]->GetShader() != nullptr &&
                            m_Materials[kDetailBillboard]->GetShader()->IsSupported();
    for (int pz = firstZ; pz <= lastZ; ++pz)
        for (int px = firstX; px <= lastX; ++px)
        {
            if (details.IsPatchEmpty(px, pz))
                continue;
            for (int mode = billboards ? 0 : 1; mode < kDetailRenderModeCount; ++mode)
            {
                // Fetched before culling, so that a patch behind the camera is still stamped as
                // used and keeps its mesh.
                DetailPatchRender& entry =
                    GrabCachedPatch(px, pz, m_LightmapIndex, DetailRenderMode(mode), density);
                entry.isVisible = false;
                if (entry.mesh == nullptr)
                    continue;
                const AABB& bounds = entry.mesh->GetBounds();
                // Mesh bounds are relative to the terrain, as is the camera position in relative;
                // the frustum planes are in world space, hence the shift by m_Position.
                entry.isVisible =
                    CalculateSqrDistance(relative, bounds) <= distanceSqr &&
                    IntersectAABBFrustumFull(
                        AABB(bounds.GetCenter() + m_Position, bounds.GetExtent()), planes);
            }
        }

    // The world's up projected onto the view plane, and the camera's right.
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    // Dropping z in camera space removes the part of the up axis along the view. A camera looking
    // straight up or down leaves no length, which is why the result goes through NormalizeSafe.
    Vector3f upInCamera = worldToCamera.MultiplyVector3(Vector3f(0.0F, 1.0F, 0.0F));
    upInCamera.z = 0.0F;
    const Vector3f up = NormalizeSafe(cameraToWorld.MultiplyVector3(upInCamera));
    const Vector3f right =
        NormalizeSafe(Cross(cameraToWorld.MultiplyVector3(Vector3f(0.0F, 0.0F, -1.0F)), up));
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
        QueueVisible(*camera, DetailRenderMode(mode), details, viewDistance, layer, right, up);
    // Patches that left the range lose their meshes; those in range but culled keep them.
    for (PatchCache& cache : m_Caches)
        EraseEntries(cache, [this](const DetailPatchRender& entry)
                     { return entry.lastUsed < m_RenderCount; });
}

void DetailRenderer::QueueVisible(Camera& camera, DetailRenderMode mode,
                                  const DetailDatabase& details, float viewDistance, int layer,
                                  const Vector3f& right, const Vector3f& up)
{
    Vektu::Material* material = m_Materials[mode];
    if (material == nullptr)
        return;
    const float distanceSqr = viewDistance * viewDistance;
    const Vector3f relative = camera.GetPosition() - m_Position;
    // Zero switches the waving off for the lit meshes; the two grass modes use the terrain's
    // setting.
    const float amount = mode == kDetailMeshLit ? 0.0F : details.GetWavingGrassAmount() * 6.0F;
    MaterialPropertyBlock block;
    block.AddPropertyFloat(Name("_maxDistanceSqr"), distanceSqr);
    block.AddPropertyVector(Name("_CameraPosition"),
                            ColorRGBAf(relative.x, relative.y, relative.z,
                                       distanceSqr > 0.0F ? 1.0F / distanceSqr : 0.0F));
    block.AddPropertyVector(
        Name("_WaveAndDistance"),
        ColorRGBAf(m_WaveTime, details.GetWavingGrassSpeed() * 0.4F, amount, distanceSqr));
    block.AddPropertyVector(Name("_WavingTint"), details.GetWavingGrassTint());
    block.AddPropertyVector(Name("_CameraRight"), ColorRGBAf(right.x, right.y, right.z, 0.0F));
    block.AddPropertyVector(Name("_CameraUp"), ColorRGBAf(up.x, up.y, up.z, 0.0F));
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (const auto& [key, entry] : m_Caches[mode])
    {
        // Entries that left the range still hold the visibility of an earlier frame, and they are
        // erased after queueing, so the stamp has to be checked as well.
        if (!entry.isVisible || entry.lastUsed != m_RenderCount)
            continue;
        IntermediateRenderer* renderer = new IntermediateRenderer(
            matrix, entry.mesh, PPtr<Vektu::Material>(material), layer, false, true, 0);
        renderer->SetPropertyBlock(block);
        renderer->SetLightmapIndexIntNoDirty(m_LightmapIndex);
        AddIntermediateRenderer(renderer, &camera);
    }
}
