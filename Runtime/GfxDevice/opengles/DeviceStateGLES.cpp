#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"

#include <GLES/gl.h>
#include <algorithm>

namespace
{
const Vector4f kInvalidColor(-1.0F, -1.0F, -1.0F, -1.0F);
const float kInvalidPolygonOffset = -1000.0F;
} // namespace

DeviceStateGLES::DeviceStateGLES()
    : sharedFBO(0)
    , currentBlendState(nullptr)
    , currentDepthState(nullptr)
    , currentRasterState(nullptr)
{
}

DeviceStateGLES::~DeviceStateGLES() = default;

void DeviceStateGLES::Invalidate()
{
    // The shared framebuffer is an object of the context, not a cached value: forgetting its name
    // here made the next target switch create another one each time, and leaked the last.
    depthFunc = -1;
    depthWrite = -1;
    blending = -1;
    srcBlend = destBlend = srcBlendAlpha = destBlendAlpha = -1;
    alphaFunc = -1;
    alphaValue = -1.0F;
    culling = -1;
    normalization = -1;
    scissor = -1;
    lighting = -1;
    matDiffuse = matAmbient = matSpecular = matEmissive = ambient = kInvalidColor;
    matShininess = -1.0F;
    colorMaterial = -1;
    offsetFactor = offsetUnits = kInvalidPolygonOffset;
    colorWriteMask = -1;
    color = kInvalidColor;

    const int textureUnits =
        std::clamp(gGraphicsCaps.maxTexUnits, 1, kMaxSupportedTextureUnitsGLES);
    for (int unit = 0; unit < kMaxSupportedTextureUnitsGLES; ++unit)
    {
        if (unit < textureUnits)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glDisable(GL_TEXTURE_2D);
        }
        textures[unit].Invalidate();
    }
    glActiveTexture(GL_TEXTURE0);

    texgenPositionMask = 0;
    texgenNormalMask = 0;
    enabledTextureMask = 0;
    for (int light = 0; light < kMaxSupportedVertexLightsGLES; ++light)
    {
        glDisable(GL_LIGHT0 + light);
        lights[light] = VertexLightStateGLES{-1, -1.0F, kInvalidPolygonOffset};
    }
    glDisable(GL_LIGHTING);
    activeTextureUnit = -1;

    glHint(GL_FOG_HINT, GL_NICEST);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0F);

    // Neither flag mirrors, so front faces are clockwise; the cull mode is unknown now, so there is
    // no raster state to apply again.
    appBackfaceMode = false;
    userBackfaceMode = false;
    glFrontFace(GL_CW);

    dynamicVBO.reset();

    textureCombiners = nullptr;
    propertySheet = nullptr;
    worldMatrix = viewMatrix = projectionMatrix = identityWorldModelView = Matrix4x4f::identity;
    std::fill(viewport, viewport + 4, 0);
    std::fill(scissorRect, scissorRect + 4, 0);

    InvalidateVertexInputCacheGLES();
}
