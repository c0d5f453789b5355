#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUnitStateGLES.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <map>
#include <memory>

class DynamicGLESVBO;
class TextureCombinersGLES;
namespace ShadeForm
{
class PropertySheet;
}

const int kMaxSupportedVertexLightsGLES = 8;

// A blend state as this device stores it: the state and the GL function of its alpha test.
struct DeviceBlendStateGLES : DeviceBlendState
{
    unsigned int glAlphaFunc;
};

// A depth state and the GL function of its depth test.
struct DeviceDepthStateGLES : DeviceDepthState
{
    unsigned int glDepthFunc;
};

struct VertexLightStateGLES
{
    int enabled;
    float attenQuad;
    float spotAngle;
};

// The device's cache of GL state. Every value has an invalid marker that no real value equals
// (integers -1, floats -1, polygon offsets -1000), so the first set after Invalidate always
// reaches GL. The render-state objects live in the maps for as long as the device.
struct DeviceStateGLES
{
    typedef std::map<GfxBlendState, DeviceBlendStateGLES, memcmp_less<GfxBlendState>> BlendStateMap;
    typedef std::map<GfxDepthState, DeviceDepthStateGLES, memcmp_less<GfxDepthState>> DepthStateMap;
    typedef std::map<GfxRasterState, DeviceRasterState, memcmp_less<GfxRasterState>> RasterStateMap;

    DeviceStateGLES();
    ~DeviceStateGLES();
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    // Forgets every cached value and puts GL into the device's default state: texture units and
    // lights off, front faces clockwise, no client arrays. The dynamic vertex buffer is destroyed
    // and the matrices, viewport and scissor rectangle reset. The current state objects and the
    // shared framebuffer survive.
    void Invalidate();

    // The framebuffer object every render texture is drawn through; 0 until first needed, and
    // again once deleted or when the device moves to a new context.
    unsigned int sharedFBO;

    int depthFunc;
    int depthWrite;
    int blending;
    int srcBlend;
    int destBlend;
    // Cached for comparison only: OpenGL ES 1.1 has no separate alpha factors.
    int srcBlendAlpha;
    int destBlendAlpha;
    int alphaFunc;
    float alphaValue;

    int culling;
    // The world matrix mirrors geometry.
    bool appBackfaceMode;
    // The caller asked for inverted culling.
    bool userBackfaceMode;
    int normalization;
    int scissor;

    int lighting;
    Vector4f matDiffuse;
    Vector4f matAmbient;
    Vector4f matSpecular;
    Vector4f matEmissive;
    Vector4f ambient;
    float matShininess;
    int colorMaterial;

    float offsetFactor;
    float offsetUnits;
    int colorWriteMask;
    Vector4f color;

    TextureUnitStateGLES textures[kMaxSupportedTextureUnitsGLES];
    int activeTextureUnit;
    // Bit i set when unit i generates its coordinates from positions, or from normals.
    uint32_t texgenPositionMask;
    uint32_t texgenNormalMask;
    // Bit i set while unit i has its texture enabled: the only units a draw visits.
    uint32_t enabledTextureMask;
    VertexLightStateGLES lights[kMaxSupportedVertexLightsGLES];

    std::unique_ptr<DynamicGLESVBO> dynamicVBO;

    int viewport[4];
    int scissorRect[4];

    const TextureCombinersGLES* textureCombiners;
    const ShadeForm::PropertySheet* propertySheet;

    BlendStateMap blendStateCache;
    DepthStateMap depthStateCache;
    RasterStateMap rasterStateCache;
    const DeviceBlendState* currentBlendState;
    const DeviceDepthState* currentDepthState;
    const DeviceRasterState* currentRasterState;

    ImmediateModeGLES immediate;

    Matrix4x4f viewMatrix;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    // The view times the identity, as SetWorldMatrix multiplies it, kept with the view: the
    // render loop sets the identity world matrix before every object it draws.
    Matrix4x4f identityWorldModelView;
};
