#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Utilities/memory_pool_allocator.h"

#include <functional>
#include <map>

class Camera;
class Mesh;
class TerrainData;
namespace Vektu
{
class Material;
}

// A patch's mesh of one render mode, kept while the patch stays in range.
struct DetailPatchRender
{
    // Null when the patch has no objects of the mode.
    Mesh* mesh = nullptr;
    bool isVisible = false;
    bool isMeshNull = false;
    bool initialized = false;
    int lastUsed = 0;
    int x = 0;
    int y = 0;
};

// Draws the grass and small objects of one terrain for one camera: the patches around the camera
// within the view distance (and one beyond), each as one mesh per render mode built once and kept
// while the patch stays in range, culled by distance and the camera's frustum and queued as
// one-frame draws with a material per mode. Billboards need a vertex program; where their shader
// is unsupported they are never built. A renderer whose terrain data is gone draws nothing. Main
// thread only.
class DetailRenderer
{
public:
    typedef std::map<int, DetailPatchRender, std::less<int>,
                     memory_pool_allocator<std::pair<const int, DetailPatchRender>>>
        PatchCache;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera* camera, float viewDistance, int layer, float density);
    // The cached entry of the patch, its mesh built on first use; marked used this frame.
    DetailPatchRender& GrabCachedPatch(int px, int py, int lightmapIndex, DetailRenderMode mode,
                                       float density);
    // Drops the entries of the patches the detail database marks dirty.
    void ReloadDirtyDetails();
    void ReloadAllDetails();
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    // Destroys the materials.
    void Cleanup();

    const PatchCache& GetCache(DetailRenderMode mode) const { return m_Caches[mode]; }
    Vektu::Material* GetMaterial(DetailRenderMode mode) const { return m_Materials[mode]; }
    int GetRenderCount() const { return m_RenderCount; }
    float GetWaveTime() const { return m_WaveTime; }

private:
    // Erases the entries the predicate names, destroying their meshes.
    template <class Predicate>
    static void EraseEntries(PatchCache& cache, Predicate erase);
    void QueueVisible(Camera& camera, DetailRenderMode mode, const DetailDatabase& details,
                      float viewDistance, int layer, const Vector3f& right, const Vector3f& up);

    Vektu::Material* m_Materials[kDetailRenderModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    int m_LightmapIndex;
    PatchCache m_Caches[kDetailRenderModeCount];
    Vector3f m_Position;
    int m_RenderCount = 0;
    float m_WaveTime = 0.0F;
};
