// Native side of VektuEngine.VektuLogWriter, the text writer that routes managed console output
// to the engine console.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The text is data, never a format.
void VektuLogWriter_CUSTOM_WriteStringToVektuLog(MonoString* text)
{
    printf_console("%s", MonoStringToCpp(text).c_str());
}

void Register_VektuEngine_VektuLogWriter_WriteStringToVektuLog()
{
    RegisterInternalCall("VektuEngine.VektuLogWriter::WriteStringToVektuLog",
                         VektuLogWriter_CUSTOM_WriteStringToVektuLog);
}

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_VektuLogWriter_WriteStringToVektuLog,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
