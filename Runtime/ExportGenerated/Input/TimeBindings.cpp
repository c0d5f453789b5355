// Native side of VektuEngine.Time: the time manager's clocks as scripts read them.
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace
{
float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

VEKTU_ENGINE_REGISTRAR(Time, get_deltaTime, Time_Get_Custom_PropDeltaTime)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Time_get_deltaTime,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
