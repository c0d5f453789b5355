/*
 * Converts native ray and sweep hits into the layout scripts read, either one struct or a managed
 * array. Both paths copy the plain values through CopyHitValues and differ in how they store the
 * collider reference.
 */
#include "Runtime/Dynamics/ScriptRaycastHit.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Every field but the collider, which each caller stores its own way.
void CopyHitValues(const RaycastHit& hit, ScriptRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceID = hit.faceID;
    out.distance = hit.distance;
    out.uv = hit.uv;
}
} // namespace

void ConvertNativeRaycastHitToManaged(const RaycastHit& hit, ScriptRaycastHit& out)
{
    CopyHitValues(hit, out);
    // A plain store without a write barrier, so the target must not lie in the managed heap.
    out.collider = ObjectToScriptingObjectImpl(hit.collider);
}

MonoArray* ConvertNativeRaycastHitsToManaged(const std::vector<RaycastHit>& hits)
{
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().raycastHit;
    if (hitClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), hitClass, hits.size());
    // On an element size mismatch the array is returned with its full length and zeroed elements.
    if (hits.empty() || !CheckScriptingArrayElementSize(hitClass, sizeof(ScriptRaycastHit)))
        return array;
    // Element by element, so that no slot of a collider ever holds a native pointer.
    for (size_t i = 0; i < hits.size(); ++i)
    {
        ScriptRaycastHit* element = reinterpret_cast<ScriptRaycastHit*>(
            mono_array_addr_with_size(array, sizeof(ScriptRaycastHit), i));
        CopyHitValues(hits[i], *element);
        // The slot lies inside a managed array, so the collector has to be told of the reference.
        mono_gc_wbarrier_generic_store(&element->collider,
                                       ObjectToScriptingObjectImpl(hits[i].collider));
    }
    return array;
}
