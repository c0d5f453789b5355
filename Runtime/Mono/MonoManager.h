#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <string>
#include <vector>

// The global manager of the script runtime (class 116, slot 5): the script assemblies named by
// the main data file's record, loaded from the folder "Managed" of the current directory when the
// manager wakes, and the managed class and vtable of every native class ID. Entry 0 of the images
// is the engine's assembly; without it the player has no scripting and every lookup is null.
// Main thread only.
class MonoManager : public ScriptingManager
{
    REGISTER_DERIVED_CLASS(MonoManager, ScriptingManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ReloadResult
    {
        kReloadSucceeded = 0,
        kReloadAssemblyFailed = 1,
        kReloadWithoutEngineAssembly = 2,
    };

    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;

    // Loads the assemblies; the result of the reload is not used.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void RebuildClassIDToScriptingClass() override;
    MonoObject* CreateInstance(MonoClass* klass) override;
    // Fills the common classes and hands the project folder to the stack-trace formatter.
    virtual void RebuildCommonMonoClasses();

    ReloadResult ReloadAssembly(const dynamic_bitset& mask);
    void LoadAssemblies(const dynamic_bitset& mask);
    // Bits 0 and 1 always; every further index whose file exists.
    dynamic_bitset GetAvailableDllAssemblyMask() const;
    // "Managed" joined with the assembly's file name: relative to the current directory.
    std::string GetAssemblyPath(int index) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;
    int GetAssemblyIndexFromAssemblyName(const std::string& name) const;
    // Empties both class tables and every common slot.
    void CleanupClassIDMaps();

    // The first class of that name and namespace in the loaded images, in index order.
    MonoClass* GetMonoClass(const char* name, const char* nameSpace) const;
    // From the image of the named assembly: an entry of the assembly names, or a full assembly
    // display name of an assembly the runtime has loaded.
    MonoClass* GetMonoClassWithAssemblyName(const std::string& name, const std::string& nameSpace,
                                            const std::string& assemblyName) const;
    // A "VektuEngine" class of the engine image; a missing required one is reported.
    MonoClass* GetBuiltinMonoClass(const char* name, bool optional) const;
    // A static method (any parameter count) of a "VektuEngine" class; a missing one is reported.
    MonoMethod* GetStaticMonoMethodRequire(const char* className, const char* methodName) const;
    MonoMethod* GetStaticMonoMethodDontRequireHack(const char* className,
                                                   const char* methodName) const;
    // The method of a class of "VektuEngine", "VektuEditor" or "VektuEditorInternal", in that
    // order; null when not found.
    MonoMethod* FindStaticMonoMethod(const char* className, const char* methodName) const;
    MonoClass* GetClassLibraryType(const char* nameSpace, const char* name) const;

    MonoImage* GetEngineImage() const
    {
        return m_ScriptImages.empty() ? nullptr : m_ScriptImages[0];
    }
    const std::vector<MonoImage*>& GetScriptImages() const { return m_ScriptImages; }
    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }
    const std::vector<MonoVTable*>& GetClassIDToVTableTable() const { return m_ClassIDToVTable; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        Super::Transfer(transfer);
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    }

private:
    void ReportMissingAssemblies(const dynamic_bitset& mask, bool* failed);

    std::vector<MonoImage*> m_ScriptImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_ClassIDToVTable;
};

// Mirrors the start of the vtable table; null while no manager exists.
extern MonoVTable** gClassIDToVTable;

MonoManager& GetMonoManager();
// Null when no manager exists yet.
MonoManager* GetMonoManagerPtr();

// A new managed object of the class registered for the class ID, allocated from its vtable
// without running a constructor; null when the class ID has none.
MonoObject* InstantiateScriptingWrapperForClassID(int classID);
