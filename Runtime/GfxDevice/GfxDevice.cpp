#include "Runtime/GfxDevice/GfxDevice.h"

#include "Platform/Shell/ExtensionString.h"
#include "Runtime/Shaders/VBO.h"

#include <GLES/gl.h>

unsigned int gDefaultFBO = 0;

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
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

TextureID GfxDevice::CreateTextureID()
{
    return ms_TextureIDGenerator.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::SetInverseScale(float) {}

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

bool QueryExtension(const char* name)
{
    return shell::ExtensionStringNames(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                                       name);
}

DepthBufferFormat DepthBufferFormatFromBits(int bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    if (bits <= 16)
        return kDepthFormat16;
    return kDepthFormat24;
}

int GetPrimitiveCount(int indexCount, bool strip)
{
    return strip ? indexCount - 2 : indexCount / 3;
}
