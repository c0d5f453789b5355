#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// What one cull of the scene needs of the camera (or projector) that culls: where level-of-detail
// distances are measured from, the view's shape, the world-space planes (normals inwards), the
// layers it renders and their far distances, and two scratch pointers that live only during one
// cull.
struct CullingParameters
{
    enum
    {
        kMaxPlanes = 10,
        kNumLayers = 32
    };
    enum LayerCullMode
    {
        kLayerCullNone = 0,
        // The layer distances are far-plane distances.
        kLayerCullPlanar = 1,
        // The layer distances are radii around the camera.
        kLayerCullSpherical = 2,
    };

    Vector3f lodPosition;
    // Degrees.
    float lodFieldOfView = 60.0F;
    float orthoSize = 0.0F;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxPlanes];
    // 6 for a camera: left, right, bottom, top, near, far.
    int cullingPlaneCount = 6;
    // One bit per layer; 0 culls nothing in.
    uint32_t cullingMask = 0;
    float layerFarCullDistances[kNumLayers] = {};
    int layerCull = kLayerCullNone;
    bool isOrthographic = false;
    bool useOcclusionCulling = false;
    // Per LOD group index, the levels visible in this cull; set by the scene for one cull.
    const uint8_t* lodMasks = nullptr;
    // The occlusion kit's visibility region of one cull; owned by the scene meanwhile.
    void* occlusionRegion = nullptr;
    Matrix4x4f worldToClipMatrix;
    // The centre of spherical layer culling.
    Vector3f position;
};
