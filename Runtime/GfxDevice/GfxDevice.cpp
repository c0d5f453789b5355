#include "Runtime/GfxDevice/GfxDevice.h"

#include "Platform/Shell/ExtensionString.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerSettings.h"

#include <GLES/gl.h>

unsigned int gDefaultFBO = 0;

namespace
{
GfxDevice* gGfxDevice = nullptr;
} // namespace

void GfxDevice::PresentFrame()
{
    PresentContextGLES();
}

void GfxDevice::FinishRendering()
{
    glFinish();
}

GfxDevice& GetGfxDevice()
{
    return *gGfxDevice;
}

GfxDevice* GetGfxDevicePtr()
{
    return gGfxDevice;
}

bool InitializeGfxDevice()
{
    GfxDevice* device = CreateUniversalGLESGfxDevice();
    if (device == nullptr)
        return false;
    gGfxDevice = device;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    SetActiveColorSpace(settings != nullptr
                            ? static_cast<ColorSpace>(settings->GetActiveColorSpace())
                            : kGammaColorSpace);
    return true;
}

GfxDevice* CreateGLESGfxDevice()
{
    static GfxDevice device;
    return &device;
}

bool QueryExtension(const char* name)
{
    return shell::ExtensionStringNames(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                                       name);
}
