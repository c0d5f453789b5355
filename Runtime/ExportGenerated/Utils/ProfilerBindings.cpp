// Native side of VektuEngine.Profiler and VektuEngineInternal.Reproduction: this player has no
// profiler and no capture, so queries answer neutral values and switches are refused.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/LogAssert.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Shared by the three property setters. It logs an error and returns, so the script carries on
// after the refused assignment.
void RefuseProfilerSwitch()
{
    ErrorString("Profiler is not supported in this build");
}

// A script can test this first and so avoid the error that the setters log.
MonoBoolean Profiler_Get_Custom_PropSupported()
{
    return false;
}

// Null means no log file; it stays null after an assignment, since the setter stores nothing.
MonoString* Profiler_Get_Custom_PropLogFile()
{
    return nullptr;
}

// The path is ignored, hence the unnamed parameter.
void Profiler_Set_Custom_PropLogFile(MonoString*)
{
    RefuseProfilerSwitch();
}

MonoBoolean Profiler_Get_Custom_PropEnableBinaryLog()
{
    return false;
}

// Refuses false as well as true: the value is not looked at, so even switching off logs the error.
void Profiler_Set_Custom_PropEnableBinaryLog(MonoBoolean)
{
    RefuseProfilerSwitch();
}

// Reads false even right after a script has assigned true.
MonoBoolean Profiler_Get_Custom_PropEnabled()
{
    return false;
}

void Profiler_Set_Custom_PropEnabled(MonoBoolean)
{
    RefuseProfilerSwitch();
}

// Ignored silently, without the error that the setters log.
void Profiler_CUSTOM_AddFramesFromFile(MonoString*) {}
// Sampling calls may sit in code that runs every frame, where an error for each call would fill
// the log.
void Profiler_CUSTOM_BeginSample(MonoString*, MonoObject*) {}
void Profiler_CUSTOM_BeginSampleOnly(MonoString*) {}
// No nesting is tracked, so a call without a matching BeginSample is accepted too.
void Profiler_CUSTOM_EndSample() {}

// Zero stands for "not measured", not for an empty heap.
uint32_t Profiler_Get_Custom_PropUsedHeapSize()
{
    return 0;
}

// The object is never touched, so null or a destroyed object also gives 0.
int Profiler_CUSTOM_GetRuntimeMemorySize(MonoObject*)
{
    return 0;
}

// The one call here that raises a managed exception instead of logging or staying silent, so the
// calling script has to catch it.
void Reproduction_CUSTOM_CaptureScreenshot()
{
    RaiseMonoException("This method only works with internal development builds.");
}

VEKTU_ENGINE_REGISTRAR(Profiler, get_supported, Profiler_Get_Custom_PropSupported)
VEKTU_ENGINE_REGISTRAR(Profiler, get_logFile, Profiler_Get_Custom_PropLogFile)
VEKTU_ENGINE_REGISTRAR(Profiler, set_logFile, Profiler_Set_Custom_PropLogFile)
VEKTU_ENGINE_REGISTRAR(Profiler, get_enableBinaryLog, Profiler_Get_Custom_PropEnableBinaryLog)
VEKTU_ENGINE_REGISTRAR(Profiler, set_enableBinaryLog, Profiler_Set_Custom_PropEnableBinaryLog)
VEKTU_ENGINE_REGISTRAR(Profiler, get_enabled, Profiler_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Profiler, set_enabled, Profiler_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Profiler, AddFramesFromFile, Profiler_CUSTOM_AddFramesFromFile)
VEKTU_ENGINE_REGISTRAR(Profiler, BeginSample, Profiler_CUSTOM_BeginSample)
VEKTU_ENGINE_REGISTRAR(Profiler, BeginSampleOnly, Profiler_CUSTOM_BeginSampleOnly)
VEKTU_ENGINE_REGISTRAR(Profiler, EndSample, Profiler_CUSTOM_EndSample)
VEKTU_ENGINE_REGISTRAR(Profiler, get_usedHeapSize, Profiler_Get_Custom_PropUsedHeapSize)
VEKTU_ENGINE_REGISTRAR(Profiler, GetRuntimeMemorySize, Profiler_CUSTOM_GetRuntimeMemorySize)

void Register_VektuEngineInternal_Reproduction_CaptureScreenshot()
{
    // Registered by hand under its full name, namespace.class::method, because the registrars made
    // by the macro carry the VektuEngine prefix and this class lives in VektuEngineInternal.
    RegisterInternalCall("VektuEngineInternal.Reproduction::CaptureScreenshot",
                         Reproduction_CUSTOM_CaptureScreenshot);
}

// The last entry belongs to the second class and its hand-written registrar; a function left out
// of this table is not handed over with the unit.
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Profiler_get_supported,
    Register_VektuEngine_Profiler_get_logFile,
    Register_VektuEngine_Profiler_set_logFile,
    Register_VektuEngine_Profiler_get_enableBinaryLog,
    Register_VektuEngine_Profiler_set_enableBinaryLog,
    Register_VektuEngine_Profiler_get_enabled,
    Register_VektuEngine_Profiler_set_enabled,
    Register_VektuEngine_Profiler_AddFramesFromFile,
    Register_VektuEngine_Profiler_BeginSample,
    Register_VektuEngine_Profiler_BeginSampleOnly,
    Register_VektuEngine_Profiler_EndSample,
    Register_VektuEngine_Profiler_get_usedHeapSize,
    Register_VektuEngine_Profiler_GetRuntimeMemorySize,
    Register_VektuEngineInternal_Reproduction_CaptureScreenshot,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
