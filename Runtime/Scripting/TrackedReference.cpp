/*
 * Breaks the record's link to its twin, clearing the twin's field while the handle still leads to
 * it.
 */
#include "Runtime/Scripting/TrackedReference.h"

TrackedReferenceBase::~TrackedReferenceBase()
{
    if (m_MonoObjectReference == 0)
        return;
    if (MonoObject* twin = mono_gchandle_get_target(m_MonoObjectReference))
        GetTrackedReferenceTwinField(twin) = nullptr;
    mono_gchandle_free(m_MonoObjectReference);
    m_MonoObjectReference = 0;
}
