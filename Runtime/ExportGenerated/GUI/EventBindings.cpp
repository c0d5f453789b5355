// Native sides of VektuEngine.Event: the command name, a native UTF-8 text the event owns, and
// the deep copy of one event's record into another.
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Releases the old text; a new copy of the string, null for a null string.
char* Event_CUSTOM_ConvertStringToCString(char* previous, MonoString* text)
{
    FreeInputEventText(previous);
    if (text == nullptr)
        return nullptr;
    return CopyInputEventText(ScriptingStringToCpp(text).c_str());
}

MonoString* Event_CUSTOM_ConvertCStringToString(const char* text)
{
    return CreateScriptingString(text);
}

void Event_CUSTOM_CopyInternal(MonoObject* from, MonoObject* to)
{
    if (from == nullptr || to == nullptr)
        RaiseNullException("Event.CopyInternal needs two events");
    GetMonoInputEventRecord(to) = GetMonoInputEventRecord(from);
}

VEKTU_ENGINE_REGISTRAR(Event, ConvertStringToCString, Event_CUSTOM_ConvertStringToCString)
VEKTU_ENGINE_REGISTRAR(Event, ConvertCStringToString, Event_CUSTOM_ConvertCStringToString)
VEKTU_ENGINE_REGISTRAR(Event, CopyInternal, Event_CUSTOM_CopyInternal)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Event_ConvertStringToCString,
    Register_VektuEngine_Event_ConvertCStringToString,
    Register_VektuEngine_Event_CopyInternal,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
