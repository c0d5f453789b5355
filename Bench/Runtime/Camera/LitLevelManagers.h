#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ManagerLoading.h"

#include <utility>

// The managers a camera frame of a lit level needs, in their slots, with the ambient light and a
// render window of the surface's size.
inline void StartLitLevelManagers(const ColorRGBAf& ambient, int width, int height)
{
    const std::pair<int, int> managers[] = {
        {ManagerContext::kRenderManager, ClassID(RenderManager)},
        {ManagerContext::kTimeManager, ClassID(TimeManager)},
        {ManagerContext::kRenderSettings, ClassID(RenderSettings)},
        {ManagerContext::kLightmapSettings, ClassID(LightmapSettings)},
        {ManagerContext::kScene, ClassID(Scene)},
    };
    for (const std::pair<int, int>& manager : managers)
        SetManagerPtrInContext(manager.first, CreateManager(manager.second));
    GetRenderSettingsPtr()->SetAmbientLight(ambient);
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, float(width), float(height)));
}
