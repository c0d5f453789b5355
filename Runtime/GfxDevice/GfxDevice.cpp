/*
 * Holds the parts of the graphics device that make no GL calls themselves, along with the global
 * device pointer. The overloads that take shader values resolve them against a property sheet and
 * forward plain numbers to the overloads that do the work. SetGfxDevice must have stored a device
 * before the reference-returning accessors are used, as they dereference the pointer unchecked;
 * GetGfxDevicePtr can be tested for null.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "External/shadeform/Library/program.h"
#include "External/shadeform/Library/shadervalues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/VBO.h"

#include <GLES/gl.h>

unsigned int gDefaultFBO = kDefaultFBOUnknown;

std::atomic<int32_t> GfxDevice::ms_TextureIDGenerator(0);

namespace
{
GfxDevice* gGfxDevice = nullptr;
} // namespace

void GfxDevice::OnCreate()
{
    m_Stats.ResetFrame();
    m_ActiveRenderTexture = nullptr;
    m_VBOList.clear();
}

void GfxDevice::DeleteVBO(VBO* vbo)
{
    // Unlinked first, while the node inside the buffer still exists. The buffer must not be null.
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the value before the addition, so the first call gives 0 + 1 = 1. The
    // atomic step keeps two threads from getting the same ID.
    return ms_TextureIDGenerator.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::SetInverseScale(float scale)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecVektuScale, Vector4f(0.0F, 0.0F, 0.0F, scale));
}

GpuProgram* GfxDevice::CreateGpuProgram(ShadeForm::SubProgram* subProgram,
                                        const std::string& source, ShaderErrors& errors)
{
    // The leading :: selects the free function; without it this method would call itself.
    return ::CreateGpuProgram(subProgram, source, errors);
}

void GfxDevice::DestroySubProgram(ShadeForm::SubProgram* subProgram)
{
    delete subProgram;
}

void GfxDevice::SetBlendState(const DeviceBlendState* state, const ShadeForm::FloatVal& alphaRef,
                              const ShadeForm::PropertySheet* props)
{
    SetBlendState(state, alphaRef.ToFloat(props));
}

void GfxDevice::SetMaterial(const ShadeForm::VectorVal& ambient,
                            const ShadeForm::VectorVal& diffuse,
                            const ShadeForm::VectorVal& specular,
                            const ShadeForm::VectorVal& emissive,
                            const ShadeForm::FloatVal& shininess,
                            const ShadeForm::PropertySheet* props)
{
    // Keeps the resolved vectors alive in a local array, since the call below receives pointers
    // into them.
    const Vector4f values[4] = {ambient.Get(props), diffuse.Get(props), specular.Get(props),
                                emissive.Get(props)};
    SetMaterial(values[0].GetPtr(), values[1].GetPtr(), values[2].GetPtr(), values[3].GetPtr(),
                shininess.ToFloat(props));
}

void GfxDevice::SetColor(const ShadeForm::VectorVal& color, const ShadeForm::PropertySheet* props)
{
    SetColor(color.Get(props).GetPtr());
}

void GfxDevice::EnableFog(FogMode mode, const ShadeForm::FloatVal& start,
                          const ShadeForm::FloatVal& end, const ShadeForm::FloatVal& density,
                          const ShadeForm::VectorVal& color, const ShadeForm::PropertySheet* props)
{
    // Every field is filled whatever the mode, so the parameters passed on are complete.
    GfxFogParams fog;
    fog.mode = mode;
    fog.color = color.Get(props);
    fog.start = start.ToFloat(props);
    fog.end = end.ToFloat(props);
    fog.density = density.ToFloat(props);
    EnableFog(fog);
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetFrame();
}

GfxDevice& GetGfxDevice()
{
    return *gGfxDevice;
}

GfxDevice& GetUncheckedGfxDevice()
{
    return *gGfxDevice;
}

GfxDevice& GetRealGfxDevice()
{
    return *gGfxDevice;
}

GfxDevice* GetGfxDevicePtr()
{
    return gGfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    gGfxDevice = device;
}

DepthBufferFormat DepthBufferFormatFromBits(int bits)
{
    // Rounds up to the next format: 1 to 16 bits give 16-bit depth, 17 and above give 24-bit, so a
    // request for 32 also gets 24.
    if (bits <= 0)
        return kDepthFormatNone;
    if (bits <= 16)
        return kDepthFormat16;
    return kDepthFormat24;
}

int GetPrimitiveCount(int indexCount, bool strip)
{
    // Five strip indices make 3 triangles. Seven list indices make 2, the odd one being dropped by
    // the integer division. A strip needs at least two indices for a result that is not negative.
    return strip ? indexCount - 2 : indexCount / 3;
}
