#include "Runtime/Camera/RenderSettings.h"

// No level has render settings before the lighting lands, so these members are never reached.

Vektu::Material* RenderSettings::GetSkyboxMaterial() const
{
    return nullptr;
}

RenderSettings* GetRenderSettingsPtr()
{
    return nullptr;
}
