// Native side of VektuEngine.Time: the time manager's clocks and counters.
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
float Time_Get_Custom_PropTime()
{
    // Narrowed to float for the script property. A float has 24 significant bits, so at 16384
    // neighbouring values are about 0.002 apart and small steps get lost as the clock grows.
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
}

float Time_Get_Custom_PropDeltaTime()
{
    // The delta is handed over without a cast, so scripts should prefer it to subtracting two
    // narrowed clock readings, which loses precision as the clock grows.
    return GetTimeManager().GetDeltaTime();
}

float Time_Get_Custom_PropFixedTime()
{
    return static_cast<float>(GetTimeManager().GetFixedTime());
}

float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

void Time_Set_Custom_PropFixedDeltaTime(float value)
{
    // The value is forwarded as given, with no limit applied in this layer; the other setters here
    // work the same way. Reading the property back shows what the time manager holds.
    GetTimeManager().SetFixedDeltaTime(value);
}

float Time_Get_Custom_PropMaximumDeltaTime()
{
    return GetTimeManager().GetMaximumDeltaTime();
}

void Time_Set_Custom_PropMaximumDeltaTime(float value)
{
    GetTimeManager().SetMaximumDeltaTime(value);
}

float Time_Get_Custom_PropSmoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}

float Time_Get_Custom_PropTimeScale()
{
    // GetTimeManager's result is used directly, with no fallback for a missing manager as the
    // input bindings have, so the manager must exist before a script reads any of these
    // properties.
    return GetTimeManager().GetTimeScale();
}

void Time_Set_Custom_PropTimeScale(float value)
{
    GetTimeManager().SetTimeScale(value);
}

int Time_Get_Custom_PropFrameCount()
{
    return GetTimeManager().GetFrameCount();
}

int Time_Get_Custom_PropRenderedFrameCount()
{
    // This counter is separate from the one behind frameCount, so the two should not be used in
    // place of each other.
    return GetTimeManager().GetRenderFrameCount();
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    // Narrowed like the other clocks, with the same loss of fine steps at large values.
    return static_cast<float>(GetTimeManager().GetRealtime());
}

int Time_Get_Custom_PropCaptureFramerate()
{
    return GetTimeManager().GetCaptureFramerate();
}

void Time_Set_Custom_PropCaptureFramerate(int value)
{
    GetTimeManager().SetCaptureFramerate(value);
}

// As with the input bindings, every line here needs its matching entry in the table below.
// Properties that can be written have two lines, one for get_ and one for set_; the rest are
// read-only to scripts.
VEKTU_ENGINE_REGISTRAR(Time, get_time, Time_Get_Custom_PropTime)
VEKTU_ENGINE_REGISTRAR(Time, get_timeSinceLevelLoad, Time_Get_Custom_PropTimeSinceLevelLoad)
VEKTU_ENGINE_REGISTRAR(Time, get_deltaTime, Time_Get_Custom_PropDeltaTime)
VEKTU_ENGINE_REGISTRAR(Time, get_fixedTime, Time_Get_Custom_PropFixedTime)
VEKTU_ENGINE_REGISTRAR(Time, get_fixedDeltaTime, Time_Get_Custom_PropFixedDeltaTime)
VEKTU_ENGINE_REGISTRAR(Time, set_fixedDeltaTime, Time_Set_Custom_PropFixedDeltaTime)
VEKTU_ENGINE_REGISTRAR(Time, get_maximumDeltaTime, Time_Get_Custom_PropMaximumDeltaTime)
VEKTU_ENGINE_REGISTRAR(Time, set_maximumDeltaTime, Time_Set_Custom_PropMaximumDeltaTime)
VEKTU_ENGINE_REGISTRAR(Time, get_smoothDeltaTime, Time_Get_Custom_PropSmoothDeltaTime)
VEKTU_ENGINE_REGISTRAR(Time, get_timeScale, Time_Get_Custom_PropTimeScale)
VEKTU_ENGINE_REGISTRAR(Time, set_timeScale, Time_Set_Custom_PropTimeScale)
VEKTU_ENGINE_REGISTRAR(Time, get_frameCount, Time_Get_Custom_PropFrameCount)
VEKTU_ENGINE_REGISTRAR(Time, get_renderedFrameCount, Time_Get_Custom_PropRenderedFrameCount)
VEKTU_ENGINE_REGISTRAR(Time, get_realtimeSinceStartup, Time_Get_Custom_PropRealtimeSinceStartup)
VEKTU_ENGINE_REGISTRAR(Time, get_captureFramerate, Time_Get_Custom_PropCaptureFramerate)
VEKTU_ENGINE_REGISTRAR(Time, set_captureFramerate, Time_Set_Custom_PropCaptureFramerate)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Time_get_time,
    Register_VektuEngine_Time_get_timeSinceLevelLoad,
    Register_VektuEngine_Time_get_deltaTime,
    Register_VektuEngine_Time_get_fixedTime,
    Register_VektuEngine_Time_get_fixedDeltaTime,
    Register_VektuEngine_Time_set_fixedDeltaTime,
    Register_VektuEngine_Time_get_maximumDeltaTime,
    Register_VektuEngine_Time_set_maximumDeltaTime,
    Register_VektuEngine_Time_get_smoothDeltaTime,
    Register_VektuEngine_Time_get_timeScale,
    Register_VektuEngine_Time_set_timeScale,
    Register_VektuEngine_Time_get_frameCount,
    Register_VektuEngine_Time_get_renderedFrameCount,
    Register_VektuEngine_Time_get_realtimeSinceStartup,
    Register_VektuEngine_Time_get_captureFramerate,
    Register_VektuEngine_Time_set_captureFramerate,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The table has the same name as the one in the input unit; each is declared within its own file's
// VEKTU_BINDING_UNIT_LOCAL namespace.
VEKTU_BINDING_UNIT(kRegistrars);
