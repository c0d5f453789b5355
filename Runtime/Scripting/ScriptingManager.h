#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptManager.h"

#include <vector>

// The runtime-independent part of the script manager: the registry of runtime scripts, the
// common classes and the table from native class ID to managed class. It lives in manager slot 5
// from its construction (which stores it there) until it is destroyed. The tables are rebuilt
// only while assemblies load, when no script runs; main thread only.
class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Refills the class table: one entry per registered class ID, the managed class of the class
    // or of its nearest native base that has one.
    virtual void RebuildClassIDToScriptingClass();
    // A new managed object of the class, constructor not run; null for a null class.
    virtual MonoObject* CreateInstance(MonoClass* klass) = 0;

    // The caller passes a registered class ID: the table is not bounds-checked.
    MonoClass* ClassIDToScriptingClass(int classID) const
    {
        return m_ClassIDToScriptingClass[classID];
    }
    const std::vector<MonoClass*>& GetClassIDToScriptingClassTable() const
    {
        return m_ClassIDToScriptingClass;
    }
    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    MonoScriptManager& GetScriptManager() { return m_Scripts; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Scripts.GetAllScripts(), "m_Scripts");
    }

protected:
    // Empties the class table and points gClassIDToClass at it.
    void ClearClassIDToScriptingClass();

    MonoScriptManager m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<MonoClass*> m_ClassIDToScriptingClass;
};

// Mirrors the start of the class table for units that index it without the manager; null while
// no manager exists.
extern MonoClass** gClassIDToClass;

ScriptingManager& GetScriptingManager();

// The managed class of a registered class ID.
inline MonoClass* ClassIDToScriptingType(int classID)
{
    return GetScriptingManager().ClassIDToScriptingClass(classID);
}

// The class of that namespace and name in every assembly loaded in the runtime: the match of the
// last assembly (in the runtime's order) that has one; null when none does.
MonoClass* FindScriptingClassWithName(const char* nameSpace, const char* name);
// The managed twin class of a native class ID: the class named like the native class (namespace
// "VektuEngine", else "VektuEditor") that derives from baseClass, trying the native base classes
// in turn; null once class 0 has been tried.
MonoClass* FindScriptingClassForClassID(int classID, MonoClass* baseClass);
