#pragma once

#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// The small value types every user of the graphics device passes: texture names, comparison and
// blend enumerations, cull and normalisation modes, clear flags, primitive types, fog figures and
// the fixed vertex channels of a mesh.

// The name of a device texture, used directly as the GL texture name; 0 names no texture.
typedef int TextureID;

// The kind of renderer a device reports itself as to the shader parser.
typedef int GfxDeviceRenderer;
const GfxDeviceRenderer kGfxRendererOpenGLES = 7;

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack,
};

// How GL fixes up normals under the world matrix.
enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationFull = 1,
    kNormalizationScale = 2,
};

// The colour write mask: one bit per channel.
enum ColorWriteMask
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

// Immediate-mode primitives; the first two are also the topologies of indexed draws.
enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

enum FogMode
{
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2,
};

// What a texture is, and what a texture property accepts ("any" accepts every dimension).
enum TextureDimension
{
    kTexDimensionNone = 0,
    kTexDimension1D,
    kTexDimension2D,
    kTexDimension3D,
    kTexDimensionCube,
    kTexDimensionAny,
    kTexDimensionCount
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

// A texture's stored colour space: 1 marks sRGB-encoded data.
typedef int TextureColorSpace;

// How a texture stage makes its coordinates; this device emulates the object-linear, eye-linear
// and sphere-map modes and has no cube modes.
enum TexGenMode
{
    kTexGenNone = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal,
    kTexGenCount
};

// Which material colours follow the vertex colour under fixed-function lighting.
enum ColorMaterialMode
{
    kColorMaterialNone = 0,
    kColorMaterialEmission,
    kColorMaterialAmbientAndDiffuse,
};

struct GfxFogParams
{
    // A FogMode, or -1 in the device's cache while GL's value is unknown.
    int mode;
    Vector4f color;
    float start;
    float end;
    float density;
};

// The kinds of light, as lights store them.
enum LightType
{
    kLightSpot = 0,
    kLightDirectional,
    kLightPoint,
    kLightArea,
};

// One vertex light as the light manager hands it to the device.
struct GfxVertexLight
{
    // w 0 for a directional light, whose x, y, z are the direction the light travels.
    Vector4f position{0.0F, 0.0F, 0.0F, 1.0F};
    Vector4f spotDirection{0.0F, 0.0F, 1.0F, 1.0F};
    Vector4f color{0.0F, 0.0F, 0.0F, 1.0F};
    float range = 0.0F;
    float quadAtten = 0.0F;
    // Degrees; -1 for a light that is not a spot.
    float spotAngle = 0.0F;
    // A LightType; the device reads the position's w and the spot angle instead.
    int type = kLightDirectional;
};

// The vertex channels of a mesh, in the order interleaved vertices hold them.
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

// A set of channels: bit i for channel i.
enum ShaderChannelMask
{
    kShaderChannelsVertex = 1 << kShaderChannelVertex,
    kShaderChannelsNormal = 1 << kShaderChannelNormal,
    kShaderChannelsColor = 1 << kShaderChannelColor,
    kShaderChannelsTexCoord0 = 1 << kShaderChannelTexCoord0,
    kShaderChannelsTexCoord1 = 1 << kShaderChannelTexCoord1,
    kShaderChannelsTangent = 1 << kShaderChannelTangent,
    kShaderChannelsAll = (1 << kShaderChannelCount) - 1,
};
