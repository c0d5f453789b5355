#include "Runtime/Dynamics/ScriptRaycastHit.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <cstring>

void ConvertNativeRaycastHitToManaged(const RaycastHit& hit, ScriptRaycastHit& out)
{
    memcpy(&out, &hit, offsetof(RaycastHit, collider));
    out.collider = ObjectToScriptingObjectImpl(hit.collider);
}

MonoArray* ConvertNativeRaycastHitsToManaged(const std::vector<RaycastHit>& hits)
{
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().raycastHit;
    if (hitClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), hitClass, hits.size());
    if (hits.empty() || !CheckScriptingArrayElementSize(hitClass, sizeof(ScriptRaycastHit)))
        return array;
    // Element by element, so that no slot of a collider ever holds a native pointer.
    for (size_t i = 0; i < hits.size(); ++i)
    {
        ScriptRaycastHit* element = reinterpret_cast<ScriptRaycastHit*>(
            mono_array_addr_with_size(array, sizeof(ScriptRaycastHit), i));
        memcpy(element, &hits[i], offsetof(RaycastHit, collider));
        mono_gc_wbarrier_generic_store(&element->collider,
                                       ObjectToScriptingObjectImpl(hits[i].collider));
    }
    return array;
}
