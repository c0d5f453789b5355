#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class Camera;
class Light;

// What one camera render knows about its view for shadow and light culling, filled before the
// render by SetupShadowCullData. The world-to-clip matrix is the camera's, or rebuilt from its
// implicit projection when the camera's matrix is not a plain perspective through the eye (an
// oblique projection), so that the frustum corners and planes are always those of an ordinary
// view. Valid for the render it was filled for.
struct ShadowCullData
{
    enum
    {
        kLayerCount = 32
    };

    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f worldToClip;
    Vector3f eyePos;
    Vector3f viewDir;
    float viewWidth = 0.0F;
    float viewHeight = 0.0F;
    float layerCullDistances[kLayerCount] = {};
    bool layerCullSpherical = false;
    // The far plane's distance term through the eye before any distance is added to it.
    float baseFarDistance = 0.0F;
    // Left, right, bottom, top, near, far; the far plane at the camera's far clip plane.
    Plane cameraCullPlanes[6];
    // The same with the far plane at the shadow distance.
    Plane shadowCullPlanes[6];
    Vector3f shadowCullCenter;
    float shadowCullRadius = 0.0F;
    float shadowCullSquareRadius = 0.0F;
    bool useSphereCulling = false;
    float shadowDistance = 0.0F;
    float projectionNear = 0.0F;
    float projectionFar = 0.0F;
    float farPlaneScale = 0.0F;
};

// The apex of a spot light's cone and the four far corners of its pyramid, in world space.
struct SpotLightBounds
{
    Vector3f points[5];
};

// The smaller of the quality level's shadow distance and the camera's far clip plane (the far
// clip plane when no quality settings are loaded).
float CalculateShadowDistance(const Camera& camera);
// How far forward the spherical shadow range moves: (1 - fov / 180) clamped to 0..1, times 0.4.
float CalculateShadowSphereOffset(const Camera& camera);
// The sphere that holds the shadow range, when the quality level asks for spherical shadow
// projection; false (outputs untouched) otherwise.
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& outCenter, float& outRadius);
void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, ShadowCullData& out);
// From the light's local-to-world matrix without scale.
void CalculateSpotLightBounds(const Light& light, const Matrix4x4f& lightToWorld,
                              SpotLightBounds& out);

// The shadow keywords' indices in the keyword registry, which registering them at start-up
// fixes. Nothing in this build switches them.
enum ShadowKeyword
{
    kShadowKeywordOff,
    kShadowKeywordDepth,
    kShadowKeywordScreen,
    kShadowKeywordCube,
    kShadowKeywordSoft,
    kShadowKeywordSplitSpheres,
    kShadowKeywordNative,
    kShadowKeywordCount
};
void RegisterShadowKeywords();
// -1 before RegisterShadowKeywords.
int GetShadowKeywordIndex(ShadowKeyword keyword);
