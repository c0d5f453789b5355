#include "Runtime/Scripting/ScriptingObjectLink.h"

void ClearScriptingObjectNativePointer(MonoObject*) {}
