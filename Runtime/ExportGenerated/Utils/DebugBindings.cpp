// Native side of VektuEngine.Debug: script messages into the engine log.
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Only levels 0 and 1 have names; LogModeForLevel treats every other number as an error.
const int kLogLevel = 0;
const int kWarningLevel = 1;

// Combines the common kMayIgnoreLineNumber flag with exactly one kind flag: level 0 gives a log, 1
// a warning, and 2 or -1 an error.
int LogModeForLevel(int level)
{
    if (level == kLogLevel)
        return kMayIgnoreLineNumber | kScriptingLog;
    if (level == kWarningLevel)
        return kMayIgnoreLineNumber | kScriptingWarning;
    // An unknown level is logged as an error rather than dropped.
    return kMayIgnoreLineNumber | kScriptingError;
}

// The context's handle is not resolved: a destroyed context still names its object.
void Debug_CUSTOM_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    // A message without a context is normal and is logged with instance ID 0.
    const int instanceID = context != nullptr ? GetScriptingObjectInstanceID(context) : 0;
    // The file and line are those of this call, the same for every script message, so they do not
    // tell where the script logged.
    DebugStringToFile(MonoStringToCpp(message), 0, __FILE__, __LINE__, LogModeForLevel(level),
                      instanceID);
}

MonoBoolean Debug_Get_Custom_PropIsDebugBuild()
{
    // Without build settings the answer is false; the null test must stay first, as it guards the
    // call.
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->GetIsDebugBuild();
}

// Lines are not drawn on this player.
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(Vector3f*, Vector3f*, ColorRGBAf*, float, MonoBoolean) {}
// Does nothing but stays registered, because Mono raises an exception when a script calls an
// internal call it cannot resolve.
void Debug_CUSTOM_Break() {}
void Debug_CUSTOM_DebugBreak() {}

// The middle argument is the managed method's name; a property getter carries the get_ prefix.
VEKTU_ENGINE_REGISTRAR(Debug, Internal_Log, Debug_CUSTOM_Internal_Log)
VEKTU_ENGINE_REGISTRAR(Debug, get_isDebugBuild, Debug_Get_Custom_PropIsDebugBuild)
VEKTU_ENGINE_REGISTRAR(Debug, INTERNAL_CALL_DrawLine, Debug_CUSTOM_INTERNAL_CALL_DrawLine)
VEKTU_ENGINE_REGISTRAR(Debug, Break, Debug_CUSTOM_Break)
VEKTU_ENGINE_REGISTRAR(Debug, DebugBreak, Debug_CUSTOM_DebugBreak)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Debug_Internal_Log,
    Register_VektuEngine_Debug_get_isDebugBuild,
    Register_VektuEngine_Debug_INTERNAL_CALL_DrawLine,
    Register_VektuEngine_Debug_Break,
    Register_VektuEngine_Debug_DebugBreak,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
