#pragma once

#include "Runtime/Camera/DumbMemoryBlock.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

struct ShadowCullData;
struct VisibleNode;

// One light that touches an object, with its importance; the greater importance ranks first.
struct CulledLight
{
    Light* light;
    float importance;
};

// The vertex lights of one object, most important first, as they lie in a result block: the
// count, then that many light pointers right after the record, aligned for pointers. One record
// type for the light manager that writes it and the render loop that reads it.
struct alignas(alignof(Light*)) VertexLightsRecord
{
    int32_t count;

    static size_t SizeFor(int lightCount)
    {
        return sizeof(VertexLightsRecord) + static_cast<size_t>(lightCount) * sizeof(Light*);
    }
    Light** GetLights() { return reinterpret_cast<Light**>(this + 1); }
    Light* const* GetLights() const { return reinterpret_cast<Light* const*>(this + 1); }
};

// The level's lights in order of registration, and for each object the render loop draws the
// few that light it most. BeginRendering makes the camera render's list of active lights, each
// with a world bounding box, and EndRendering releases it; between them FindVertexLightsForObject
// culls and ranks them per object in caller-owned blocks. The manager never owns its lights;
// destroying it unlinks those still listed. Main thread only.
class LightManager
{
public:
    enum
    {
        kMaxVertexLights = 8
    };

    struct ActiveLight
    {
        Light* light;
        AABB bounds;
    };

    typedef List<ListNode<Light>> LightList;

    LightManager() = default;
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Appends the light, moving it out of any list it was in.
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    LightList& GetAllLights() { return m_Lights; }

    // The lights that can light something: neither baked only nor of culling mask 0. Only the
    // synchronous walk exists on this device.
    void BeginRendering(const ShadowCullData& cullData);
    void EndRendering();
    const dynamic_array<ActiveLight>& GetActiveLights() const { return m_ActiveLights; }

    // Appends one CulledLight per active light that touches the object to `scratch`, ranked by
    // importance, and returns their count.
    int CullLights(const AABB& worldBounds, const AABB& localBounds,
                   const Matrix4x4f& objectToWorld, float inverseScale, uint32_t layerMask,
                   DumbMemoryBlock& scratch, bool lightmapped) const;
    // The at most min(device lights, 8) most important lights of the object, as a record in
    // `result`; valid until `result` next grows. `scratch` is left as it was.
    VertexLightsRecord* FindVertexLightsForObject(const VisibleNode& node, bool lightmapped,
                                                  DumbMemoryBlock& result,
                                                  DumbMemoryBlock& scratch) const;
    // Device lights from the first lights of the list, the rest switched off.
    static void SetupVertexLights(int count, Light* const* lights);

private:
    LightList m_Lights;
    dynamic_array<ActiveLight> m_ActiveLights{kMemRenderer};
};

// The level's light manager, which its render settings own; null while the level has none.
LightManager* GetLightManagerPtr();
