/*
 * Works out, before a camera renders, the distances, planes and bounds used to cull shadow casters
 * and lights. SetupShadowCullData drives it: it takes the shadow distance from the quality level,
 * settles on a world-to-clip matrix, derives the frustum planes from that matrix, and adds a
 * culling sphere when the quality level asks for one. The spot light corners depend only on the
 * light and its matrix. The keyword indices are the one piece of shared state, written by
 * RegisterShadowKeywords and read by GetShadowKeywordIndex.
 */
#include "Runtime/Camera/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>

namespace
{
// Shadow casters farther out than this still count as inside an unused sphere.
const float kNoSphereRadius = 1.0e15F;
const float kSphereOffsetScale = 0.4F;
// A far corner further than 10 % of its edge from where a perspective through the eye puts it.
const float kPerspectiveTolerance = 0.01F;

// Must stay in the order of ShadowKeyword, since registration pairs name i with index i.
const char* const kShadowKeywordNames[kShadowKeywordCount] = {
    "SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
    "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
};
// One -1 per keyword: an entry left out of this list would start at 0 and pass for a registered
// index.
int gShadowKeywords[kShadowKeywordCount] = {-1, -1, -1, -1, -1, -1, -1};

const QualitySettings::QualitySetting* CurrentQualityLevel()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetQualitySettings().empty())
        return nullptr;
    return &quality->GetCurrent();
}

bool IsPerspectiveThroughEye(const Vector3f corners[8], const Vector3f& eye, float zNear,
                             float zFar)
{
    // A ray from the eye through a near corner meets the far plane zFar / zNear times as far out.
    // With planes at 1 and 100, a near corner at (1, 1, 1) from the eye needs its far corner at
    // (100, 100, 100). Corners i and i + 4 must be the two ends of one edge.
    const float scale = zFar / zNear;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        const Vector3f extended = eye + (nearCorner - eye) * scale;
        const float edge = SqrMagnitude(farCorner - nearCorner);
        // Both sides are squared lengths, so 0.01 here means a tenth of the edge length.
        if (SqrMagnitude(extended - farCorner) > kPerspectiveTolerance * edge)
            return false;
    }
    return true;
}

void StoreWorldToClip(const Matrix4x4f& worldToClip, ShadowCullData& out)
{
    out.worldToClip = worldToClip;
    InvertMatrix4x4_Full(worldToClip.GetPtr(), out.clipToWorld.GetPtr());
}
} // namespace

float CalculateShadowDistance(const Camera& camera)
{
    const QualitySettings::QualitySetting* level = CurrentQualityLevel();
    if (level == nullptr)
        return camera.GetFar();
    return std::min(level->shadowDistance, camera.GetFar());
}

float CalculateShadowSphereOffset(const Camera& camera)
{
    // A 60 degree view gives (1 - 60 / 180) * 0.4 = 0.267; the narrower the view, the farther
    // forward the sphere moves.
    const float offset = std::clamp(1.0F - camera.GetFov() / 180.0F, 0.0F, 1.0F);
    return offset * kSphereOffsetScale;
}

bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& outCenter, float& outRadius)
{
    const QualitySettings::QualitySetting* level = CurrentQualityLevel();
    if (level == nullptr || level->shadowProjection == 0)
        return false;
    const float distance = CalculateShadowDistance(camera);
    const float offset = CalculateShadowSphereOffset(camera);
    const Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    // Offset and radius add up to the shadow distance, so the sphere ends exactly there straight
    // ahead. With distance 100 and offset 0.267 the centre lies 26.7 ahead, the radius is 73.3,
    // and the sphere reaches 46.6 behind the camera.
    outCenter = camera.GetPosition() + forward * (offset * distance);
    outRadius = distance * (1.0F - offset);
    return true;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, ShadowCullData& out)
{
    const float shadowDistance = CalculateShadowDistance(camera);
    const Rectf viewport = camera.GetScreenViewportRect();
    out.camera = &camera;
    out.viewWidth = viewport.width;
    out.viewHeight = viewport.height;
    out.eyePos = eyePos;
    out.viewDir = -camera.GetCameraToWorldMatrix().GetAxisZ();

    out.shadowDistance = shadowDistance;
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.farPlaneScale = shadowDistance / out.projectionFar;

    StoreWorldToClip(camera.GetWorldToClipMatrix(), out);
    Vector3f corners[8];
    GetFrustumPoints(out.clipToWorld, corners);
    if (!IsPerspectiveThroughEye(corners, eyePos, out.projectionNear, out.projectionFar))
    {
        Matrix4x4f implicit;
        camera.GetImplicitProjectionMatrix(out.projectionNear, out.projectionFar, implicit);
        implicit *= camera.GetWorldToCameraMatrix();
        // Replaces both matrices before the planes are taken from worldToClip, so planes and
        // inverse describe the same view.
        StoreWorldToClip(implicit, out);
    }

    camera.CalculateFrustumPlanes(out.shadowCullPlanes, out.worldToClip, shadowDistance,
                                  out.baseFarDistance, true);
    // Only plane 5, the far one, differs between the two sets. With a shadow distance of 50 and a
    // far clip plane of 1000, the shadow set ends at base + 50 and the camera set at base + 1000.
    std::copy(std::begin(out.shadowCullPlanes), std::end(out.shadowCullPlanes),
              out.cameraCullPlanes);
    out.cameraCullPlanes[5].distance = out.baseFarDistance + camera.GetFar();

    // Centre and radius are preset because CalculateSphericalShadowRange leaves them untouched
    // when it returns false. The preset radius squares to 1e30, which still fits a float.
    out.shadowCullCenter = Vector3f(0.0F, 0.0F, 0.0F);
    float radius = kNoSphereRadius;
    out.useSphereCulling = CalculateSphericalShadowRange(camera, out.shadowCullCenter, radius);
    out.shadowCullRadius = radius;
    out.shadowCullSquareRadius = radius * radius;

    const float* distances = camera.GetLayerCullDistances();
    std::copy(distances, distances + ShadowCullData::kLayerCount, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
}

void CalculateSpotLightBounds(const Light& light, const Matrix4x4f& lightToWorld,
                              SpotLightBounds& out)
{
    const float range = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent of the half angle: a 90 degree spot of
    // range 10 has cotangent 1, so side is 10. The square of that half width encloses the cone's
    // circle at full range.
    const float side = range / light.GetCotanHalfSpotAngle();
    out.points[0] = lightToWorld.GetPosition();
    out.points[1] = lightToWorld.MultiplyPoint3(Vector3f(-side, -side, range));
    out.points[2] = lightToWorld.MultiplyPoint3(Vector3f(side, -side, range));
    out.points[3] = lightToWorld.MultiplyPoint3(Vector3f(side, side, range));
    out.points[4] = lightToWorld.MultiplyPoint3(Vector3f(-side, side, range));
}

void RegisterShadowKeywords()
{
    for (int i = 0; i < kShadowKeywordCount; ++i)
        gShadowKeywords[i] = keywords::Create(kShadowKeywordNames[i]);
}

int GetShadowKeywordIndex(ShadowKeyword keyword)
{
    return gShadowKeywords[keyword];
}
