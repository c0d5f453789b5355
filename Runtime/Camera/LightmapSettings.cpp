#include "Runtime/Camera/LightmapSettings.h"

// Left empty until the lighting lands.
int LightmapSettings::GetLightmapCount() const
{
    return 0;
}

void LightmapSettings::AppendLightmaps(const LightmapSettings&) {}
