/*
 * Makes one object's lightmap current through global shader keywords and the device's built-in
 * parameters. SetupObjectLightmaps looks up the textures for the index and, if there is a first
 * one, switches the keywords on and fills the slots, the vector and, on request, the matrix. The
 * keywords outlast the call, so both pairs are set on either path; otherwise an object would draw
 * with those of the one before.
 */
#include "Runtime/Camera/RenderLoops/ObjectLightmaps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <climits>

namespace
{
struct LightmapKeywords
{
    int lightmapOff = keywords::Create("LIGHTMAP_OFF");
    int lightmapOn = keywords::Create("LIGHTMAP_ON");
    int dirLightmapOff = keywords::Create("DIRLIGHTMAP_OFF");
    int dirLightmapOn = keywords::Create("DIRLIGHTMAP_ON");
};

// Built-in keywords keep their indices through every registry reset.
const LightmapKeywords& Keywords()
{
    // Created on the first call and shared by later ones, so the keywords are registered once.
    static const LightmapKeywords kKeywords;
    return kKeywords;
}

void Switch(int on, int off)
{
    g_ShaderKeywords.Enable(on);
    g_ShaderKeywords.Disable(off);
}

void BindLightmapSlot(BuiltinShaderParamValues& values, BuiltinShaderTexEnvParam slot,
                      TextureID texture)
{
    values.GetTexEnvParam(slot).SetTextureInfo(texture, kTexDimension2D, nullptr, nullptr);
}
} // namespace

bool SetupObjectLightmaps(const LightmapSettings& settings, uint32_t lightmapIndex,
                          const Vector4f& lightmapST, bool setMatrix)
{
    const LightmapKeywords& names = Keywords();
    TextureID textures[LightmapSettings::kTexturesPerLightmap];
    // An index of -1 arrives as 4294967295; anything above INT_MAX becomes -1 again instead of
    // going through an out-of-range conversion.
    const int index = lightmapIndex > INT_MAX ? -1 : static_cast<int>(lightmapIndex);
    settings.GetLightmapTexture(index, textures);
    if (textures[0] == 0)
    {
        Switch(names.lightmapOff, names.lightmapOn);
        Switch(names.dirLightmapOff, names.dirLightmapOn);
        return false;
    }
    Switch(names.lightmapOn, names.lightmapOff);
    if (settings.GetLightmapsMode() == LightmapSettings::kDirectionalLightmapsMode)
        Switch(names.dirLightmapOn, names.dirLightmapOff);
    else
        Switch(names.dirLightmapOff, names.dirLightmapOn);

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const TextureID black = builtintex::GetBlackTextureID();
    BindLightmapSlot(values, kShaderTexEnvVektuLightmap, textures[0]);
    BindLightmapSlot(values, kShaderTexEnvVektuLightmapInd, textures[1] != 0 ? textures[1] : black);
    BindLightmapSlot(values, kShaderTexEnvVektuLightmapThird,
                     textures[2] != 0 ? textures[2] : black);
    values.SetVectorParam(kShaderVecVektuLightmapST, lightmapST);
    if (setMatrix)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        // The matrix is column-major, so 12 and 13 hold the translation and u becomes u * x + z.
        // With x = 0.5 and z = 0.25, u = 1 lands at 0.75.
        matrix[0] = lightmapST.x;
        matrix[5] = lightmapST.y;
        matrix[12] = lightmapST.z;
        matrix[13] = lightmapST.w;
        values.SetMatrixParam(kShaderMatVektuLightmapMatrix, matrix);
    }
    return true;
}
