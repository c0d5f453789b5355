/*
 * Builds the script object for a controller hit by writing the native record's fields straight
 * behind a new object's header, once the class is found big enough.
 */
#include "Runtime/Dynamics/ControllerColliderHit.h"

#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

MonoObject* ControllerColliderHitToMono(const ControllerColliderHit& hit)
{
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().controllerColliderHit;
    if (hitClass == nullptr)
        return nullptr;
    // The managed object ends with the last field; the record rounds up beyond it.
    if (static_cast<size_t>(mono_class_instance_size(hitClass)) <
        sizeof(MonoObject) + offsetof(ControllerColliderHit, push) + sizeof(hit.push))
    {
        // With a 16-byte object header the fields need 16 + 56 + 4 = 76 bytes; in a smaller object
        // the stores below would run past its end.
        AssertString(
            "VektuEngine.ControllerColliderHit does not have the fields the engine writes");
        return nullptr;
    }
    MonoObject* managed = mono_object_new(mono_domain_get(), hitClass);
    ControllerColliderHit* fields = reinterpret_cast<ControllerColliderHit*>(
        reinterpret_cast<char*>(managed) + sizeof(MonoObject));
    // References inside a managed object go through the write barrier, or the collector could miss
    // them; the plain values below need none.
    mono_gc_wbarrier_generic_store(&fields->controller, hit.controller);
    mono_gc_wbarrier_generic_store(&fields->collider, hit.collider);
    fields->point = hit.point;
    fields->normal = hit.normal;
    fields->moveDirection = hit.moveDirection;
    fields->moveLength = hit.moveLength;
    fields->push = hit.push;
    return managed;
}
