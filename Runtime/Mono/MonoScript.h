#pragma once

#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <map>
#include <string>
#include <vector>

// A script asset (class 115): names one managed class of the script assemblies, resolves it,
// tells what kind of script it is, and keeps the method that answers every standard callback and
// every engine message delivered to scripts, so that script components index a table instead of
// searching methods by name. A callback or message method that fails its checks is left out and
// a script error says why; the rest of the table is still built.
class MonoScript : public TextAsset
{
    REGISTER_DERIVED_CLASS(MonoScript, TextAsset)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ScriptType
    {
        kScriptTypeNotInitialized = -1,
        kScriptTypeMonoBehaviourDerived = 0,
        kScriptTypeScriptableObjectDerived = 1,
        kScriptTypeEditorScriptableObjectDerived = 2,
        kScriptTypeClassNotFound = 4,
        kScriptTypeClassIsAbstract = 5,
    };

    // The standard callback slots; slot kMessageSlotStart + m holds engine message m.
    enum MethodSlot
    {
        kUpdate = 0,
        kLateUpdate,
        kFixedUpdate,
        kAwake,
        kStart,
        kMain,
        kRenderObject,
        kAddToManager,
        kRemoveFromManager,
        kRemoveFromManagerInternal,
        kCoroutineStart,
        kCoroutineMain,
        kRenderImageFilter,
        kDrawGizmos,
        kGUI,
        kValidateProperties,
        kSerializeNetView,
        kNetworkInstantiate,
        kOnDestroy,
        kAudioFilterRead,
        kMessageSlotStart,
    };
    static const char* const kMethodNames[kMessageSlotStart];

    typedef std::map<std::string, MonoMethod*> MethodCache;

    MonoScript(MemLabelId label, ObjectCreationMode mode);
    // Releases the script components that use this asset before the tables go.
    ~MonoScript() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    // Script assets are left out of the unused-asset collection's dependency walk.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Names the class and its assembly (its display name when the runtime can describe it).
    void Init(MonoClass* klass);
    void RebuildFromAwake();
    // Resolves the script type and builds the method table; true for behaviours and script data
    // objects.
    bool Rebuild(MonoClass* klass);
    void PopulateMethods();
    // The instance method of that name on the class or a base below VektuEngine.MonoBehaviour.
    MonoMethod* FindMethod(const char* name) const;

    MonoClass* GetClass() const { return m_Class; }
    ScriptType GetScriptType() const { return m_ScriptType; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    std::string GetScriptFullClassName() const;
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    // One entry per slot, null where nothing answers.
    const std::vector<MonoMethod*>& GetMethods() const { return m_Methods; }
    MonoMethod* GetMethod(int slot) const { return m_Methods[slot]; }
    const MethodCache& GetMethodCache() const { return m_MethodCache; }

    // Set by the engine networking to register every remote-call method by name.
    static void (*ms_RegisterMonoRPC)(const char* methodName);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        // A script asset stores the named part only, not the text of the text asset.
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kMetaReadOnly);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kMetaReadOnly);
        transfer.Transfer(m_ClassName, "m_ClassName", kMetaReadOnly);
        transfer.Transfer(m_Namespace, "m_Namespace", kMetaReadOnly);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kMetaReadOnly);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaHidden);
    }

private:
    void BuildMethodCache(MonoClass* klass);
    void RegisterRemoteCallMethods();
    MonoMethod* CheckCallbackMethod(int slot, MonoMethod* method);
    MonoMethod* CheckMessageMethod(int messageID, MonoMethod* method);
    void LogScriptError(const std::string& message);

    int m_ExecutionOrder;
    uint32_t m_PropertiesHash;
    MonoClass* m_Class;
    std::vector<MonoMethod*> m_Methods;
    // Parallel to the methods: compiled code, always null here (no fast calls).
    std::vector<void*> m_MethodCode;
    MethodCache m_MethodCache;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    ScriptType m_ScriptType;
    bool m_IsEditorScript;
};

// A script asset for a managed class made at run time (a component added by type): registered
// with the runtime scripts and woken, which resolves it.
MonoScript* CreateMonoScriptFromScriptingType(MonoClass* klass);
