// The device's two links to the app shell, kept apart from the rest of the device so that code
// which only uses the device does not need an app shell: making the device through the shell,
// and presenting through it.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerSettings.h"

bool InitializeGfxDevice()
{
    GfxDevice* device = CreateUniversalGLESGfxDevice();
    if (device == nullptr)
        return false;
    SetGfxDevice(device);
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    SetActiveColorSpace(settings != nullptr
                            ? static_cast<ColorSpace>(settings->GetActiveColorSpace())
                            : kGammaColorSpace);
    return true;
}

void GfxDevice::PresentFrame()
{
    PresentContextGLES();
}
