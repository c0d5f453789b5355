#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstring>

// The keys of the device's immutable render-state objects and the objects callers hold. Keys are
// compared byte by byte, so each key starts zeroed, padding included, before its defaults and
// fields are set: equal field values always give the same bytes.

// Orders records by their bytes.
template <class T>
struct memcmp_less
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

struct GfxBlendState
{
    GfxBlendState()
    {
        std::memset(this, 0, sizeof(*this));
        srcBlend = kBlendOne;
        dstBlend = kBlendZero;
        srcBlendAlpha = kBlendOne;
        dstBlendAlpha = kBlendZero;
        renderTargetWriteMask = kColorWriteAll;
        alphaTest = kFuncDisabled;
    }

    int srcBlend;
    int dstBlend;
    int srcBlendAlpha;
    int dstBlendAlpha;
    // The blend operations; this device only adds.
    int blendOp;
    int blendOpAlpha;
    int renderTargetWriteMask;
    int alphaTest;
    bool alphaToMask;
};

struct GfxDepthState
{
    GfxDepthState()
    {
        std::memset(this, 0, sizeof(*this));
        depthWrite = true;
        depthFunc = kFuncLess;
    }

    bool depthWrite;
    int depthFunc;
};

struct GfxRasterState
{
    GfxRasterState()
    {
        std::memset(this, 0, sizeof(*this));
        cullMode = kCullBack;
    }

    int cullMode;
    int depthBias;
    float slopeScaledDepthBias;
};

// What callers hold: pointers into the device's caches, valid as long as the device.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};

struct DeviceDepthState
{
    GfxDepthState sourceState;
};

struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// A device object callers hold by handle; the object belongs to the device.
template <class Tag>
struct ObjectHandle
{
    explicit ObjectHandle(void* o = nullptr)
        : object(o)
    {
    }
    bool IsValid() const { return object != nullptr; }
    bool operator==(const ObjectHandle& other) const { return object == other.object; }
    void Reset() { object = nullptr; }

    void* object;
};

struct RenderSurface_Tag;
// A colour or depth attachment of a render texture.
typedef ObjectHandle<RenderSurface_Tag> RenderSurfaceHandle;

// What a render surface is made for.
enum SurfaceCreateFlags
{
    kSurfaceCreateCubemap = 1,
    // Its texture's mip levels are rebuilt whenever rendering into it ends.
    kSurfaceCreateMipmap = 2,
    // Read and written in sRGB.
    kSurfaceCreateSRGB = 4,
    // The depth surface of a shadow map.
    kSurfaceCreateShadowMap = 8,
};

// The face of a cube map rendered into; -1 for none.
enum CubemapFace
{
    kCubeFaceUnknown = -1,
    kCubeFacePX = 0,
    kCubeFaceNX,
    kCubeFacePY,
    kCubeFaceNY,
    kCubeFacePZ,
    kCubeFaceNZ,
};
