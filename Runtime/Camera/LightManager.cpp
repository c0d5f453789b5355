/*
 * Chooses the lights that matter for each drawn object and passes them to the fixed-function
 * device. A camera render first turns the registered lights into an active list with world boxes;
 * that list must exist before objects are culled and is dropped at the end. For each object, the
 * culling walks the list from cheap tests to exact ones, scores the survivors and sorts them in a
 * scratch block. The leading entries are then copied into a compact record in a second block,
 * whose pointers can later be loaded into device light slots. The box and sphere tests run on SSE
 * lanes prepared once per object.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/SortKey.h"

#include <emmintrin.h>

#include <algorithm>

// Each lane of the light tests is one single-precision operation in the order of the same
// test written per coordinate, so both answer alike to the bit; a fused multiply-add or
// reassociation would not.
#if defined(__FAST_MATH__)
#error "the light culling needs IEEE single-precision arithmetic without reassociation"
#endif

namespace
{
// Added to the importance by render mode: important lights above all automatic ones, and those
// above the unimportant ones, while importances stay below 1000.
const float kRenderModeSortBias[Light::kRenderModeCount] = {0.0F, 1000.0F, -1000.0F};
// Lifts a shadowed directional light above nearby local ones: white at intensity 1 scores 16,
// while a point light of the same colour and intensity scores at most 1.
const float kShadowedDirectionalWeight = 16.0F;

// A mode outside the enum gets bias 0, the same as automatic, instead of reading past the table.
float RenderModeBias(int renderMode)
{
    return renderMode >= 0 && renderMode < Light::kRenderModeCount ? kRenderModeSortBias[renderMode]
                                                                   : 0.0F;
}

// Needs at least one point, because points[0] is read unconditionally. The result is centre and
// half size: a span from 2 to 6 becomes centre 4, extent 2.
AABB EnclosingBox(const Vector3f* points, int count)
{
    Vector3f minimum = points[0];
    Vector3f maximum = points[0];
    for (int i = 1; i < count; ++i)
    {
        minimum = Vector3f(std::min(minimum.x, points[i].x), std::min(minimum.y, points[i].y),
                           std::min(minimum.z, points[i].z));
        maximum = Vector3f(std::max(maximum.x, points[i].x), std::max(maximum.y, points[i].y),
                           std::max(maximum.z, points[i].z));
    }
    return AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
}

// World box used for the quick rejection: a spot gets the box around its five bounding points, a
// point light a cube reaching its range on both sides of each axis.
AABB CalculateLightBounds(const Light& light)
{
    if (light.GetType() == kLightDirectional)
        return AABB(Vector3f::zero, Vector3f::infinityVec);
    const Matrix4x4f lightToWorld = light.GetLocalToWorldMatrixNoScale();
    if (light.GetType() == kLightSpot)
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(light, lightToWorld, spot);
        return EnclosingBox(spot.points, 5);
    }
    const float range = light.GetRange();
    return AABB(lightToWorld.GetPosition(), Vector3f(range, range, range));
}

// Concatenates object-to-world, world-to-light and the spot's projection, so the extracted planes
// lie in the object's own space and the local box is tested without being transformed. A frustum
// stands in for the cone, so a box near a frustum corner can pass although the round cone misses
// it.
bool SpotConeTouchesBox(const Light& light, const AABB& localBounds,
                        const Matrix4x4f& objectToWorld)
{
    const float range = light.GetRange();
    // Scales with the range but stays positive: range 100 gives 0.001, while anything up to 10
    // gives the floor of 0.0001.
    const float zNear = std::max(range * 0.00001F, 0.0001F);
    Matrix4x4f matrix;
    matrix.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), zNear, range);
    // Negates z between light space and the projection, so points at positive z in front of the
    // light arrive at negative z.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    matrix *= flip;
    // Each factor is appended on the right, so the last one acts on a point first; changing the
    // order would put the planes in another space.
    matrix *= light.GetWorldToLocalMatrix();
    matrix *= objectToWorld;
    Plane planes[6];
    ExtractProjectionPlanes(matrix, planes);
    return IntersectAABBFrustumFull(localBounds, planes);
}

// Reads exactly the three floats, x and y together and then z, and leaves the fourth lane 0. A
// full four-float load would run past the end of the vector.
__m128 LoadVector(const Vector3f& v)
{
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}

// What the light tests need of one object, gathered once for all its lights. Lanes x, y and z;
// the fourth lane is never read.
struct ObjectLanes
{
    __m128 worldCenter, worldExtent;
    // objectToWorld's translation, and its axes as rows: lane i of rowX · offset.x + rowY ·
    // offset.y + rowZ · offset.z is Dot(axis i, offset).
    __m128 position;
    __m128 rowX, rowY, rowZ;
    __m128 boxCenter, boxExtent, negatedBoxExtent;
    // Dot(axis, offset) carries the scale twice, once from the axis length and once from undoing
    // the object's scaling, hence the square. With scale 2, an offset of 6 along x gives 12, and
    // 12 * 0.25 = 3 local units.
    __m128 sqrInverseScale;
    float inverseScale;
};

ObjectLanes MakeObjectLanes(const AABB& worldBounds, const AABB& localBounds,
                            const Matrix4x4f& objectToWorld, float inverseScale)
{
    const float* m = objectToWorld.GetPtr();
    ObjectLanes object;
    object.worldCenter = LoadVector(worldBounds.m_Center);
    object.worldExtent = LoadVector(worldBounds.m_Extent);
    object.rowX = _mm_loadu_ps(m);
    object.rowY = _mm_loadu_ps(m + 4);
    object.rowZ = _mm_loadu_ps(m + 8);
    object.position = _mm_loadu_ps(m + 12);
    __m128 unused = object.position;
    // Turns the three axes, loaded one per register, into one register per component. The
    // translation takes part only through the copy, so object.position keeps its value.
    _MM_TRANSPOSE4_PS(object.rowX, object.rowY, object.rowZ, unused);
    object.boxCenter = LoadVector(localBounds.m_Center);
    object.boxExtent = LoadVector(localBounds.m_Extent);
    // Flips only the sign bit; an extent of 0 becomes -0, which compares equal to 0.
    object.negatedBoxExtent = _mm_xor_ps(object.boxExtent, _mm_set1_ps(-0.0F));
    object.sqrInverseScale = _mm_set1_ps(inverseScale * inverseScale);
    object.inverseScale = inverseScale;
    return object;
}

// IntersectAABBAABB(worldBounds, lightBounds) on lanes.
bool LightBoundsTouchObject(const AABB& lightBounds, const ObjectLanes& object)
{
    // Clearing the sign bit gives the absolute value of each lane.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 distance =
        _mm_and_ps(_mm_sub_ps(LoadVector(lightBounds.m_Center), object.worldCenter), magnitude);
    const __m128 reach = _mm_add_ps(object.worldExtent, LoadVector(lightBounds.m_Extent));
    // All three axes must overlap, and strictly: centres 5 apart with extents 2 and 3 do not
    // touch. The mask 7 discards the fourth lane, and a NaN in any axis counts as no contact.
    return (_mm_movemask_ps(_mm_cmplt_ps(distance, reach)) & 7) == 7;
}

// For a uniformly scaled object, the light's position and range in the object's local space:
// the sphere's squared distance from the local box (SqrDistanceOutside per axis, summed x, y, z)
// against its squared radius.
bool PointSphereTouchesBox(const Light& light, const ObjectLanes& object)
{
    const __m128 offset = _mm_sub_ps(LoadVector(light.GetWorldPosition()), object.position);
    // The shuffles spread offset.x, offset.y and offset.z over all lanes, giving the three axis
    // dot products at once.
    const __m128 rotated =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(object.rowX, _mm_shuffle_ps(offset, offset, 0x00)),
                              _mm_mul_ps(object.rowY, _mm_shuffle_ps(offset, offset, 0x55))),
                   _mm_mul_ps(object.rowZ, _mm_shuffle_ps(offset, offset, 0xAA)));
    const __m128 fromBox =
        _mm_sub_ps(_mm_mul_ps(rotated, object.sqrInverseScale), object.boxCenter);
    const __m128 below = _mm_cmplt_ps(fromBox, object.negatedBoxExtent);
    // Each lane is below, above or neither, with below taking precedence. For half size 1, -3
    // yields -2, 4 yields 3, and anything between -1 and 1 yields 0.
    const __m128 above = _mm_andnot_ps(below, _mm_cmpgt_ps(fromBox, object.boxExtent));
    const __m128 outside = _mm_or_ps(_mm_and_ps(below, _mm_add_ps(fromBox, object.boxExtent)),
                                     _mm_and_ps(above, _mm_sub_ps(fromBox, object.boxExtent)));
    const __m128 squares = _mm_mul_ps(outside, outside);
    // Adds x and y before z; another order could round differently from the per-coordinate test.
    const __m128 sum = _mm_add_ss(_mm_add_ss(squares, _mm_shuffle_ps(squares, squares, 0x55)),
                                  _mm_movehl_ps(squares, squares));
    // The range shrinks or grows with the object: range 10 at scale 2 is a local radius of 5. The
    // comparison is strict, so a sphere that just reaches the box misses it.
    const float radius = light.GetRange() * object.inverseScale;
    return _mm_cvtss_f32(sum) < radius * radius;
}

bool TouchesObject(const Light& light, const AABB& lightBounds, const AABB& localBounds,
                   const Matrix4x4f& objectToWorld, const ObjectLanes& object)
{
    switch (light.GetType())
    {
    case kLightSpot:
        return LightBoundsTouchObject(lightBounds, object) &&
               SpotConeTouchesBox(light, localBounds, objectToWorld);
    case kLightPoint:
        return LightBoundsTouchObject(lightBounds, object) && PointSphereTouchesBox(light, object);
    // Directional lights reach everything. Area lights do not get this far, since they report
    // baked only and are left out of the active list.
    default:
        return true;
    }
}

// Brightness of the unscaled colour times intensity, then weighted. For a white point light of
// intensity 1 and range 10 whose distance to the box centre is 5, the factor is 1 / (1 + 0.25 *
// 25), about 0.14.
float Importance(const Light& light, const AABB& worldBounds)
{
    const ColorRGBAf& color = light.GetColor();
    float importance = (0.3F * color.r + 0.59F * color.g + 0.11F * color.b) * light.GetIntensity();
    if (light.GetType() == kLightDirectional && light.GetShadowType() != ShadowSettings::kNoShadows)
        importance *= kShadowedDirectionalWeight;
    else
        importance *=
            light.AttenuateApprox(SqrMagnitude(worldBounds.GetCenter() - light.GetWorldPosition()));
    return importance + RenderModeBias(light.GetRenderMode());
}

bool RanksBefore(const CulledLight& a, const CulledLight& b)
{
    return CompareSortKeys(a.importance, b.importance, true) < 0;
}

// An object's few lights sort by insertion, without the general sort's set-up; std::sort sorts
// up to 16 elements by insertion too, so equal importances keep the order they had.
void SortByImportance(CulledLight* lights, int count)
{
    const int kInsertionSortLimit = 16;
    if (count > kInsertionSortLimit)
    {
        std::sort(lights, lights + count, RanksBefore);
        return;
    }
    for (int i = 1; i < count; ++i)
    {
        const CulledLight light = lights[i];
        int j = i;
        // Stops at an equal importance, which keeps ties in list order. For 3, 5, 4 the passes
        // give 5, 3, 4 and then 5, 4, 3.
        for (; j > 0 && RanksBefore(light, lights[j - 1]); --j)
            lights[j] = lights[j - 1];
        lights[j] = light;
    }
}

int DeviceLightLimit()
{
    return std::min<int>(gGraphicsCaps.maxLights, LightManager::kMaxVertexLights);
}
} // namespace

void LightManager::AddLight(Light* light)
{
    m_Lights.push_back(light->GetListNode());
}

void LightManager::RemoveLight(Light* light)
{
    light->GetListNode().RemoveFromList();
}

void LightManager::BeginRendering(const ShadowCullData&)
{
    // Starting from empty means a render that follows one without EndRendering does not list
    // lights twice.
    m_ActiveLights.clear();
    for (ListNode<Light>& node : m_Lights)
    {
        Light& light = *node.GetData();
        if (light.GetLightmappingForRender() == Light::kLightmappingBakedOnly ||
            light.GetCullingMask() == 0)
            continue;
        // The box is fixed here for the whole render, and the light is held by raw pointer, so it
        // must outlive the list.
        m_ActiveLights.push_back(ActiveLight{&light, CalculateLightBounds(light)});
    }
}

void LightManager::EndRendering()
{
    m_ActiveLights.clear();
    // Clearing alone would keep the capacity; this gives the memory back between renders.
    m_ActiveLights.shrink_to_fit();
}

int LightManager::CullLights(const AABB& worldBounds, const AABB& localBounds,
                             const Matrix4x4f& objectToWorld, float inverseScale,
                             uint32_t layerMask, DumbMemoryBlock& scratch, bool lightmapped) const
{
    const size_t start = scratch.GetUsedSize();
    // Room for every light at once; what is not taken is given back below.
    CulledLight* first =
        static_cast<CulledLight*>(scratch.Allocate(m_ActiveLights.size() * sizeof(CulledLight)));
    int count = 0;
    const ObjectLanes object =
        MakeObjectLanes(worldBounds, localBounds, objectToWorld, inverseScale);
    for (const ActiveLight& active : m_ActiveLights)
    {
        const Light& light = *active.light;
        // The cheapest test first.
        if ((light.GetCullingMask() & layerMask) == 0)
            continue;
        // The light's share is already in this object's lightmap. An automatic light that was not
        // baked reports realtime only and so still counts.
        if (lightmapped && light.GetLightmappingForRender() == Light::kLightmappingAuto)
            continue;
        // Must precede the scoring: a point light of range 0 would divide by zero there and could
        // produce a NaN that upsets the sort.
        if (!light.IsValidToRender())
            continue;
        if (!TouchesObject(light, active.bounds, localBounds, objectToWorld, object))
            continue;
        first[count].light = active.light;
        first[count].importance = Importance(light, worldBounds);
        ++count;
    }
    // With 10 active lights of which 3 touch, room for 10 was reserved and 3 entries remain used.
    scratch.SetUsedSize(start + static_cast<size_t>(count) * sizeof(CulledLight));
    SortByImportance(first, count);
    return count;
}

VertexLightsRecord* LightManager::FindVertexLightsForObject(const VisibleNode& node,
                                                            bool lightmapped,
                                                            DumbMemoryBlock& result,
                                                            DumbMemoryBlock& scratch) const
{
    const size_t start = scratch.GetUsedSize();
    const TransformInfo& info = node.transformInfo;
    // A node without a renderer is lit as if on layer 0, that is with mask 1.
    const int layer = node.renderer != nullptr ? node.renderer->GetLayer() : 0;
    int count = CullLights(info.worldAABB, info.localAABB, info.worldMatrix, info.invScale,
                           1U << layer, scratch, lightmapped);
    // The list is already ranked, so the cut drops the least important: of 12 lights with a limit
    // of 8, the last 4 go.
    count = std::min(count, DeviceLightLimit());

    VertexLightsRecord* record =
        static_cast<VertexLightsRecord*>(result.Allocate(VertexLightsRecord::SizeFor(count)));
    record->count = count;
    // Found again from the offset, since the block may have moved while the culling allocated from
    // it.
    const CulledLight* culled = reinterpret_cast<const CulledLight*>(scratch.GetData() + start);
    Light** lights = record->GetLights();
    for (int i = 0; i < count; ++i)
        lights[i] = culled[i].light;
    // Rewinding drops the ranked list, so `result` must be a different block or the record would
    // be lost with it.
    scratch.SetUsedSize(start);
    return record;
}

void LightManager::SetupVertexLights(int count, Light* const* lights)
{
    const int n = std::min(count, gGraphicsCaps.maxLights);
    for (int i = 0; i < n; ++i)
        lights[i]->SetupVertexLight(i);
    // A negative count sets no light and still switches all of them off.
    GetGfxDevice().DisableLights(std::max(n, 0));
}

LightManager* GetLightManagerPtr()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? &settings->GetLightManager() : nullptr;
}
