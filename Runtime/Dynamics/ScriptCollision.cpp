/*
 * Turns a native collision into the managed object that a script receives, seen from the side it
 * is delivered to. ConvertContactToMono checks the managed classes, allocates the object and fills
 * its fields through a struct laid over the memory after the object header. It then has
 * ConvertContacts build the contact array. Both read the same reversed flag, so velocity, parties
 * and normals agree on whose view is given.
 */
#include "Runtime/Dynamics/ScriptCollision.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
MonoArray* ConvertContacts(const Collision& collision, MonoClass* contactClass)
{
    const std::vector<ContactPoint>& contacts = collision.contacts;
    MonoArray* array = mono_array_new(mono_domain_get(), contactClass, contacts.size());
    // When the element size differs from the native struct, the array keeps its length but its
    // elements stay zeroed, since writing with the wrong stride would corrupt them.
    if (contacts.empty() ||
        !CheckScriptingArrayElementSize(contactClass, sizeof(ScriptContactPoint)))
        return array;
    // Side B sees each normal turned round: (0, 1, 0) is delivered as (0, -1, 0).
    const float sign = collision.reversed ? -1.0F : 1.0F;
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        const ContactPoint& contact = contacts[i];
        ScriptContactPoint* element = reinterpret_cast<ScriptContactPoint*>(
            mono_array_addr_with_size(array, sizeof(ScriptContactPoint), i));
        element->point = contact.point;
        element->normal = contact.normal * sign;
        Collider* own = collision.reversed ? contact.colliderB : contact.colliderA;
        Collider* other = collision.reversed ? contact.colliderA : contact.colliderB;
        // References stored in the managed heap go through the write barrier so that the garbage
        // collector learns of them.
        mono_gc_wbarrier_generic_store(&element->thisCollider, ObjectToScriptingObjectImpl(own));
        mono_gc_wbarrier_generic_store(&element->otherCollider, ObjectToScriptingObjectImpl(other));
    }
    return array;
}
} // namespace

MonoObject* ConvertContactToMono(Collision* collision)
{
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    if (collision == nullptr || classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    // The instance size includes the object header: with a 16-byte header the class needs at least
    // 16 + 40 = 56 bytes, or the writes below would run past the object.
    if (static_cast<size_t>(mono_class_instance_size(classes.collision)) <
        sizeof(MonoObject) + sizeof(ScriptCollision))
    {
        AssertString("VektuEngine.Collision does not have the fields the engine writes");
        return nullptr;
    }
    const bool reversed = collision->reversed;
    MonoObject* managed = mono_object_new(mono_domain_get(), classes.collision);
    ScriptCollision* fields =
        reinterpret_cast<ScriptCollision*>(reinterpret_cast<char*>(managed) + sizeof(MonoObject));
    // A stored (3, 0, 0) reaches side A as (-3, 0, 0) and side B unchanged.
    fields->relativeVelocity =
        reversed ? collision->relativeVelocity : -collision->relativeVelocity;
    mono_gc_wbarrier_generic_store(
        &fields->rigidbody,
        ObjectToScriptingObjectImpl(reversed ? collision->rigidbodyA : collision->rigidbodyB));
    mono_gc_wbarrier_generic_store(
        &fields->collider,
        ObjectToScriptingObjectImpl(reversed ? collision->colliderA : collision->colliderB));
    mono_gc_wbarrier_generic_store(
        reinterpret_cast<MonoObject**>(&fields->contacts),
        reinterpret_cast<MonoObject*>(ConvertContacts(*collision, classes.contactPoint)));
    return managed;
}
