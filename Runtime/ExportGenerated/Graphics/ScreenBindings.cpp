// Native side of VektuEngine.Screen: the screen manager's size, 0 by 0 where a host has no screen.
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace
{
int Screen_Get_Custom_PropWidth()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int Screen_Get_Custom_PropHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

VEKTU_ENGINE_REGISTRAR(Screen, get_width, Screen_Get_Custom_PropWidth)
VEKTU_ENGINE_REGISTRAR(Screen, get_height, Screen_Get_Custom_PropHeight)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Screen_get_width,
    Register_VektuEngine_Screen_get_height,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
