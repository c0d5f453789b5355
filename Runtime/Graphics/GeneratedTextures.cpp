/*
 * Fills small textures texel by texel with plain generator functions, uploads them and registers
 * most of them with the device's built-in texture environments. GenerateBuiltinTextures drives
 * this once: Fill wraps a generator, BuildTexture runs it and Bind registers the result, while the
 * cube, volume and dither builders loop over their own raw image data. Later calls rely on
 * file-level state, instance IDs that the getters resolve to objects and device texture IDs per
 * dimension.
 */
#include "Runtime/Graphics/GeneratedTextures.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Instance IDs, not pointers: Resolve looks the object up on each call, so no stale pointer is
// held here.
int gWhiteTex = 0;
int gBlackTex = 0;
int gHaloTex = 0;
int gAttenuationTex = 0;
int gDitherMaskTex = 0;
TextureID gDefaultTextures[kTexDimensionCount] = {};
Rand gRandomSeed(0);
bool texturesGenerated = false;

template <class Texel>
using Generator = void (*)(Texel* texel, int x, int y, int width, int height);
using CubeGenerator = void (*)(uint8_t* texel, const Vector3f& direction);
using VolumeGenerator = void (*)(uint8_t* texel, int x, int y, int z, int width, int height,
                                 int depth);

void SetRGBA(uint8_t* texel, int r, int g, int b, int a)
{
    texel[0] = static_cast<uint8_t>(r);
    texel[1] = static_cast<uint8_t>(g);
    texel[2] = static_cast<uint8_t>(b);
    texel[3] = static_cast<uint8_t>(a);
}

void EmptyNormalMap(uint8_t* t, int, int, int, int)
{
    // Read as 2c - 1, this is close to the unperturbed normal (0, 0, 1): 127 gives about -0.004
    // and 255 gives 1.
    SetRGBA(t, 127, 127, 255, 127);
}

void White(uint8_t* t, int, int, int, int)
{
    SetRGBA(t, 255, 255, 255, 255);
}

void Black(uint8_t* t, int, int, int, int)
{
    SetRGBA(t, 0, 0, 0, 0);
}

void Red(uint8_t* t, int, int, int, int)
{
    SetRGBA(t, 255, 0, 0, 0);
}

void Grey(uint8_t* t, int, int, int, int)
{
    SetRGBA(t, 127, 127, 127, 127);
}

void GreyRamp(uint8_t* t, int x, int, int, int)
{
    // The column number is the value itself, which suits a ramp 256 texels wide: column 0 is 0 and
    // column 255 is 255.
    SetRGBA(t, x, x, x, x);
}

void Empty(uint8_t* t, int, int, int, int)
{
    SetRGBA(t, 128, 128, 128, 128);
}

void EmptyCube(uint8_t* t, const Vector3f&)
{
    SetRGBA(t, 128, 128, 128, 128);
}

void EmptyVolume(uint8_t* t, int, int, int, int, int, int)
{
    SetRGBA(t, 128, 128, 128, 128);
}

void HaloFalloff(uint8_t* t, int x, int y, int width, int height)
{
    // Distances are in units of half the size, so d is the squared distance from the centre. At 64
    // x 64, texel (48, 32) has dx 0.5, dy 0 and d 0.25, which stores 191; texel (0, 0) has d 2 and
    // stores 0. Both sizes must be at least 2, or the half size is 0.
    const float dx = static_cast<float>(x - width / 2) / static_cast<float>(width / 2);
    const float dy = static_cast<float>(y - height / 2) / static_cast<float>(height / 2);
    const float d = dx * dx + dy * dy;
    *t = d > 1.0F ? 0 : static_cast<uint8_t>(static_cast<int>(0.5F + (1.0F - d) * 255.0F));
}

float Attenuation(int x, int width)
{
    // The divisor is the width and not width - 1, so the last of 1024 texels is sampled at 1023 /
    // 1024.
    return Light::AttenuateNormalized(static_cast<float>(x) / static_cast<float>(width));
}

void LightAttenuation8(uint8_t* t, int x, int, int width, int)
{
    *t = static_cast<uint8_t>(static_cast<int>(0.5F + Attenuation(x, width) * 255.0F));
}

// The same curve in 65535 steps instead of 255. Nothing clamps the product, so this relies on
// Attenuation staying within 0 to 1.
void LightAttenuation16(uint16_t* t, int x, int, int width, int)
{
    *t = static_cast<uint16_t>(static_cast<int>(0.5F + Attenuation(x, width) * 65535.0F));
}

uint8_t NormalizedToByte(float value)
{
    return static_cast<uint8_t>(
        static_cast<unsigned>(0.5F + std::min(std::max(value, 0.0F), 1.0F) * 255.0F));
}

void RandomRotation(uint8_t* t, int, int, int, int)
{
    // The float one step above 2^-23, and 2 pi in single precision.
    const float angle =
        static_cast<float>(gRandomSeed.Get() & 0x7FFFFF) * 1.192093e-7F * 6.2831855F;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The 2 x 2 rotation matrix row by row (c, -s, s, c), each entry mapped from -1..1 to a byte.
    // Angle 0 stores 255, 128, 128, 255.
    t[0] = NormalizedToByte(0.5F + 0.5F * c);
    t[1] = NormalizedToByte(0.5F - 0.5F * s);
    t[2] = NormalizedToByte(0.5F + 0.5F * s);
    t[3] = NormalizedToByte(0.5F + 0.5F * c);
}

template <class T>
T* MakeHidden()
{
    T* texture = CreateObjectFromCode<T>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    texture->SetHideFlags(Object::kInternalObject);
    return texture;
}

// A texel generator as a texture builder callback.
template <class Texel, Generator<Texel> kGenerator>
void Fill(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    // The generator is a template argument, so each instantiation is a plain function that fits
    // TexelCallback. Texel must match the format: uint16_t goes with Alpha16.
    kGenerator(reinterpret_cast<Texel*>(texel), x, y, width, height);
}

// Which axis s and t of a face map to, with their signs, and the face's fixed axis.
struct CubeFace
{
    int sAxis, sSign, tAxis, tSign, fixedAxis, fixedValue;
};
// In the order +x, -x, +y, -y, +z, -z. The first entry reads: z is -s, y is -t and x is fixed at
// 1, so the direction is (1, -t, -s).
const CubeFace kCubeFaces[6] = {
    {2, -1, 1, -1, 0, 1}, {2, 1, 1, -1, 0, -1}, {0, 1, 2, 1, 1, 1},
    {0, 1, 2, -1, 1, -1}, {0, 1, 1, -1, 2, 1},  {0, -1, 1, -1, 2, -1},
};

Cubemap* BuildCubeTexture(int size, int format, CubeGenerator generator)
{
    Cubemap* texture = MakeHidden<Cubemap>();
    texture->InitTexture(size, size, format, kTextureInitNoMipMap, 6);
    const int bytes = GetBytesFromTextureFormat(format);
    uint8_t* data = texture->GetRawImageData();
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const CubeFace& f = kCubeFaces[face];
                float direction[3];
                // s and t run from -1 upwards in steps of 2 / size; with size 1 both are -1 and
                // face 0 gets the direction (1, 1, 1). The vector is not normalised.
                direction[f.sAxis] = f.sSign * (2.0F * x / size - 1.0F);
                direction[f.tAxis] = f.tSign * (2.0F * y / size - 1.0F);
                direction[f.fixedAxis] = static_cast<float>(f.fixedValue);
                generator(data + face * texture->GetCompleteImageSize() +
                              (static_cast<size_t>(y) * size + x) * bytes,
                          Vector3f(direction[0], direction[1], direction[2]));
            }
    texture->UpdateImageDataDontTouchMipmap();
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    return texture;
}

Texture3D* Build3DTexture(int width, int height, int depth, int format, VolumeGenerator generator)
{
    Texture3D* texture = MakeHidden<Texture3D>();
    texture->InitTexture(width, height, format, kTextureInitNoMipMap, depth);
    const int bytes = GetBytesFromTextureFormat(format);
    uint8_t* data = texture->GetRawImageData();
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                generator(data + z * texture->GetCompleteImageSize() +
                              (static_cast<size_t>(y) * width + x) * bytes,
                          x, y, z, width, height, depth);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// Slice i < 8 is opaque where the threshold is below i; slice 15 - i is its complement.
Texture3D* BuildDitherMask()
{
    // The eight values other than 9 are 0 to 7, once each, and 9 is never below i. Slice i
    // therefore has i opaque texels: none in slice 0, seven in slice 7. Its complement has 16 - i,
    // so slice 8 has nine and slice 15 all sixteen.
    static const int kPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    Texture3D* texture = MakeHidden<Texture3D>();
    texture->InitTexture(4, 4, kTextureFormatAlpha8, kTextureInitNoMipMap, 16);
    texture->GetSettings().m_Aniso = 0;
    // Nearest filtering keeps each sample at 0 or 255; blending between texels or slices would
    // give partial coverage.
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    uint8_t* data = texture->GetRawImageData();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            const bool below = kPattern[j] < i;
            data[i * 16 + j] = below ? 255 : 0;
            data[(15 - i) * 16 + j] = below ? 0 : 255;
        }
    texture->ApplySettings();
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void WrapClamp(Texture2D* texture)
{
    // For textures whose opposite edges differ: with a repeating wrap, filtering at the border
    // would mix the first and the last column.
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
}

// The texture becomes the built-in environment's and its texel vector the built-in vector's.
void Bind(Texture2D* texture, BuiltinShaderTexEnvParam environment,
          BuiltinShaderVectorParam texelSize)
{
    GetGfxDevice()
        .GetBuiltinParamValues()
        .GetTexEnvParam(environment)
        .InitFromTexture(texture, nullptr, texelSize);
}

template <class T>
T* Resolve(int instanceID)
{
    return dynamic_pptr_cast<T>(Object::IDToPointer(instanceID));
}
} // namespace

namespace builtintex
{
void GenerateBuiltinTextures()
{
    if (texturesGenerated)
        return;
    // Set before any texture is made, so a second call returns at once even if it comes from
    // inside the first.
    texturesGenerated = true;

    Texture2D* bump =
        BuildTexture(4, 4, kTextureFormatRGBA32, &Fill<uint8_t, EmptyNormalMap>, false);
    Bind(bump, kShaderTexEnvBump, kShaderVecBumpTexelSize);

    Texture2D* white = BuildTexture(4, 4, kTextureFormatRGBA32, &Fill<uint8_t, White>, false);
    gWhiteTex = white->GetInstanceID();
    Bind(white, kShaderTexEnvWhite, kShaderVecWhiteTexelSize);

    Texture2D* black = BuildTexture(4, 4, kTextureFormatRGBA32, &Fill<uint8_t, Black>, false);
    gBlackTex = black->GetInstanceID();
    Bind(black, kShaderTexEnvBlack, kShaderVecBlackTexelSize);
    // With these defaults, a pass that samples a lightmap name without a lightmap reads 0 in all
    // four channels.
    Bind(black, kShaderTexEnvLightmap, kShaderVecLightmapTexelSize);
    Bind(black, kShaderTexEnvVektuLightmap, kShaderVecVektuLightmapTexelSize);
    Bind(black, kShaderTexEnvVektuLightmapInd, kShaderVecVektuLightmapIndTexelSize);
    Bind(black, kShaderTexEnvVektuLightmapThird, kShaderVecVektuLightmapThirdTexelSize);

    Texture2D* rotation =
        BuildTexture(16, 16, kTextureFormatRGBA32, &Fill<uint8_t, RandomRotation>, false);
    Bind(rotation, kShaderTexEnvVektuRandomRotation16, kShaderVecVektuRandomRotation16TexelSize);

    Texture2D* red = BuildTexture(4, 4, kTextureFormatRGBA32, &Fill<uint8_t, Red>, true);
    Bind(red, kShaderTexEnvRed, kShaderVecRedTexelSize);

    Texture2D* grey = BuildTexture(4, 4, kTextureFormatRGBA32, &Fill<uint8_t, Grey>, false);
    Bind(grey, kShaderTexEnvGray, kShaderVecGrayTexelSize);
    Bind(grey, kShaderTexEnvGrey, kShaderVecGreyTexelSize);

    Texture2D* ramp = BuildTexture(256, 2, kTextureFormatRGBA32, &Fill<uint8_t, GreyRamp>, false);
    WrapClamp(ramp);
    Bind(ramp, kShaderTexEnvGrayscaleRamp, kShaderVecGrayscaleRampTexelSize);
    Bind(ramp, kShaderTexEnvGreyscaleRamp, kShaderVecGreyscaleRampTexelSize);

    Texture2D* halo =
        BuildTexture(64, 64, kTextureFormatAlpha8, &Fill<uint8_t, HaloFalloff>, false);
    gHaloTex = halo->GetInstanceID();
    WrapClamp(halo);

    // Format and generator have to change together: Fill writes two bytes per texel for Alpha16
    // and one for Alpha8.
    Texture2D* attenuation =
        gGraphicsCaps.supportsTextureFormat[kTextureFormatAlpha16]
            ? BuildTexture(1024, 1, kTextureFormatAlpha16, &Fill<uint16_t, LightAttenuation16>,
                           false)
            : BuildTexture(1024, 1, kTextureFormatAlpha8, &Fill<uint8_t, LightAttenuation8>, false);
    gAttenuationTex = attenuation->GetInstanceID();
    WrapClamp(attenuation);

    Texture2D* empty = BuildTexture(16, 16, kTextureFormatRGBA32, &Fill<uint8_t, Empty>, false);
    gDefaultTextures[kTexDimension2D] = empty->GetTextureID();
    if (gGraphicsCaps.has3DTextures)
        gDefaultTextures[kTexDimension3D] =
            Build3DTexture(1, 1, 1, kTextureFormatRGBA32, EmptyVolume)->GetTextureID();
    if (gGraphicsCaps.hasCubeMaps)
        gDefaultTextures[kTexDimensionCube] =
            BuildCubeTexture(1, kTextureFormatRGBA32, EmptyCube)->GetTextureID();
    if (gGraphicsCaps.has3DTextures)
    {
        Texture3D* dither = BuildDitherMask();
        gDitherMaskTex = dither->GetInstanceID();
        Bind(dither, kShaderTexEnvDitherMaskLOD, kShaderVecDitherMaskLODTexelSize);
    }
    // Has to come after the 2D slot is filled, since it copies that value.
    gDefaultTextures[kTexDimensionAny] = gDefaultTextures[kTexDimension2D];
}

Texture2D* GetWhiteTexture()
{
    return Resolve<Texture2D>(gWhiteTex);
}

Texture2D* GetHaloTexture()
{
    return Resolve<Texture2D>(gHaloTex);
}

Texture2D* GetAttenuationTexture()
{
    return Resolve<Texture2D>(gAttenuationTex);
}

TextureID GetBlackTextureID()
{
    const Texture2D* black = Resolve<Texture2D>(gBlackTex);
    return black != nullptr ? black->GetTextureID() : 0;
}

TextureID GetDefaultTexture(TextureDimension dimension)
{
    if (dimension < 0 || dimension >= kTexDimensionCount)
        return 0;
    return gDefaultTextures[dimension];
}
} // namespace builtintex

Texture2D* BuildTexture(int width, int height, int format, TexelCallback callback, bool mipMap)
{
    Texture2D* texture = MakeHidden<Texture2D>();
    texture->InitTexture(width, height, format, mipMap ? kTextureInitMipMap : kTextureInitNoMipMap,
                         1);
    texture->GetSettings().m_Aniso = 0;
    const int bytes = GetBytesFromTextureFormat(format);
    uint8_t* data = texture->GetRawImageData();
    // The loops and the row stride use the device size. Where that is larger than the requested
    // size, a generator sees x or y beyond the width or height it is given.
    for (int y = 0; y < texture->GetGLHeight(); ++y)
        for (int x = 0; x < texture->GetGLWidth(); ++x)
        {
            uint8_t* texel = data + (static_cast<size_t>(y) * texture->GetGLWidth() + x) * bytes;
            callback(texture, texel, x, y, width, height);
        }
    // The loops fill the top level only, so mip levels have to be made here, after the last texel
    // is written.
    if (mipMap)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}
