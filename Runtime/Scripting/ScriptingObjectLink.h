#pragma once

#include <mono/metadata/object-forward.h>

// The link from a managed twin (VektuEngine.Object) back to its native object: the field after
// the twin's instance ID. The native object clears it when it lets go of its twin, so that the
// script side sees a destroyed object. The managed object class lands with the core script API;
// until then no twin carries the field and clearing it does nothing.
void ClearScriptingObjectNativePointer(MonoObject* twin);
