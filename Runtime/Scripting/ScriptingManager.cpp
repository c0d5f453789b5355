/*
 * Builds the table from native class IDs to managed classes and searches the loaded assemblies by
 * name to fill it. A rebuild collects the registered IDs, sizes the table by the largest and
 * resolves each ID by walking up the native hierarchy. gClassIDToClass points into the table's
 * storage, so code that resizes or empties the vector must set it again.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

#include <algorithm>
#include <cstring>

MonoClass** gClassIDToClass = nullptr;

namespace
{
MonoClass* const kNoClass = nullptr;

struct ClassSearch
{
    const char* nameSpace;
    const char* name;
    MonoClass* found;
};

void SearchAssembly(void* assembly, void* userData)
{
    ClassSearch& search = *static_cast<ClassSearch*>(userData);
    MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
    // A miss leaves an earlier hit in place and a later hit overwrites it.
    if (MonoClass* klass = mono_class_from_name(image, search.nameSpace, search.name))
        search.found = klass;
}
} // namespace

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    SetManagerPtrInContext(ManagerContext::kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // The table is destroyed right after this body, which would leave the global pointer dangling.
    gClassIDToClass = nullptr;
}

void ScriptingManager::ClearClassIDToScriptingClass()
{
    m_ClassIDToScriptingClass.clear();
    gClassIDToClass = m_ClassIDToScriptingClass.data();
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(ClassID(Object), &classIDs, false);
    const int largest = classIDs.empty() ? 0 : *std::max_element(classIDs.begin(), classIDs.end());

    // A largest ID of 7 gives 8 entries, 0 to 7; numbers in between that are not registered keep
    // null.
    m_ClassIDToScriptingClass.assign(largest + 1, kNoClass);
    gClassIDToClass = m_ClassIDToScriptingClass.data();

    MonoClass* engineObject = FindScriptingClassWithName("VektuEngine", "Object");
    for (int classID : classIDs)
        m_ClassIDToScriptingClass[classID] = FindScriptingClassForClassID(classID, engineObject);
}

ScriptingManager& GetScriptingManager()
{
    return static_cast<ScriptingManager&>(GetManagerFromContext(ManagerContext::kMonoManager));
}

MonoClass* FindScriptingClassWithName(const char* nameSpace, const char* name)
{
    ClassSearch search = {nameSpace, name, nullptr};
    mono_assembly_foreach(SearchAssembly, &search);
    return search.found;
}

MonoClass* FindScriptingClassForClassID(int classID, MonoClass* baseClass)
{
    for (int current = classID;; current = Object::GetSuperClassID(current))
    {
        const char* name = Object::ClassIDToString(current).c_str();
        MonoClass* klass = FindScriptingClassWithName("VektuEngine", name);
        if (klass == nullptr)
            klass = FindScriptingClassWithName("VektuEditor", name);
        // A class with the right name but the wrong base is passed over and the search moves on to
        // the native base class. With a null baseClass nothing can match.
        if (klass != nullptr && baseClass != nullptr &&
            mono_class_is_subclass_of(klass, baseClass, true))
            return klass;
        if (current == ClassID(Object) || current < 0)
            return nullptr;
    }
}
