// Native side of VektuEngine.Application as far as the script log callback goes.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingLog.h"

namespace
{
void Application_CUSTOM_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    SetLogCallbackDefined(defined != 0, threaded != 0);
}

VEKTU_ENGINE_REGISTRAR(Application, SetLogCallbackDefined, Application_CUSTOM_SetLogCallbackDefined)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Application_SetLogCallbackDefined,
};
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
