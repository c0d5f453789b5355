/*
 * Swaps the resource manager for a new one filled pair by pair from two managed arrays. The old
 * table goes in any case, so each call starts from nothing rather than adding to the last.
 */
#include "Tests/Support/Runtime/ResourceTableForTests.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <algorithm>

void UseResourceTableForTests(MonoArray* paths, MonoArray* objects)
{
    if (Object* old = GetManagerPtrFromContext(ManagerContext::kResourceManager))
    {
        // The slot is emptied before the manager is destroyed, so it never points at a dead
        // object.
        SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
        DestroySingleObject(old);
    }
    // One null array is enough to leave the slot empty.
    if (paths == nullptr || objects == nullptr)
        return;
    ResourceManager* resources = static_cast<ResourceManager*>(
        Object::Produce(ClassID(ResourceManager), 0, kMemBaseObject, kCreateOnMainThread));
    MonoString** pathElements = ScriptingArrayElements<MonoString*>(paths);
    MonoObject** objectElements = ScriptingArrayElements<MonoObject*>(objects);
    // The shorter array decides: three paths and two objects give two entries.
    const size_t count = std::min(mono_array_length_safe(paths), mono_array_length_safe(objects));
    for (size_t i = 0; i < count; ++i)
        resources->m_Container.emplace(ScriptingStringToCpp(pathElements[i]),
                                       Reference<Object>(objectElements[i]).GetPtr());
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
}
