#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/DestructionWatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LinkedList.h"

#include <memory>
#include <string>

class AudioCustomFilter;
class Coroutine;
class GUIState;
class MonoBehaviour;
struct InputEvent;

// The script component (class 114): runs one game script. It owns the managed instance of the
// script's class (its twin) and joins exactly the per-frame lists whose callbacks the script's
// method table answers. Callbacks run in a fixed order: Awake once, OnEnable on every enabling,
// Start/Main once before the first update, the per-frame callbacks by execution order, OnDisable
// on every disabling after Awake, OnDestroy once. Script code may destroy the behaviour from any
// callback, so every step after a call into script code first learns from a destruction guard
// that the behaviour still exists, then tests the binding again. A script
// exception is logged with its file and line against the behaviour and never stops the engine's
// next step. Without a game object the same class carries script data objects. Main thread only,
// except the script lookup of RebuildMonoInstance and the instance release of the destructor.
class MonoBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(MonoBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef List<ListNode<Coroutine>> CoroutineList;

    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    // Releases the instance and stops the coroutines under the object-creation lock.
    ~MonoBehaviour() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool GetNeedsPerObjectTypeTree() const override { return true; }
    int CalculateSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Registers the all-messages handler of class 114.
    static void InitializeClass();
    static void CleanupClass() {}

    // The effect of the script's audio filter, made on first use and only for a script with an
    // accepted OnAudioFilterRead on an active game object; null otherwise.
    audiokit::DSP GetOrCreateDSP();
    // The script filter's effect when one was made; makes nothing.
    audiokit::DSP GetDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter.get(); }

    // --- script and instance -------------------------------------------------------------------
    void SetScript(MonoScript* script, MonoObject* instance = nullptr);
    MonoScript* GetScript() const;
    // Whether the behaviour names the script, without loading the script it names.
    bool UsesScript(const MonoScript& script) const;
    void RebuildMonoInstance(MonoObject* instance);
    void ReleaseMonoInstance();
    // Cancels the behaviour's delayed calls and releases the instance; no field data is kept.
    void SetInstanceNULLAndCreateBackup();
    MonoObject* GetInstance() const { return GetCachedScriptingObject(); }
    // An instance that still holds its native pointer.
    bool IsInstanceValid() const;
    MonoClass* GetClass() const { return m_Class; }
    int GetScriptType() const { return m_ScriptType; }
    bool IsScriptableObject() const;
    bool IsBeingDestroyed() const { return m_IsDestroying; }
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    // For code that calls into the script and must learn whether the script destroyed it.
    DestructionWatch& GetDestructionWatch() { return m_DestructionWatch; }

    // --- calls into the script -----------------------------------------------------------------
    MonoMethod* FindMethod(const char* name) const;
    MonoMethod* GetMethod(int slot) const;
    // Whether or not enabled or active; an exception is logged against the behaviour.
    void CallMethodInactive(MonoMethod* method);
    // The first parameterless instance method of that name; whether there was one.
    bool CallMethodInactive(const char* name);
    // Only while the game object is active.
    void CallMethodIfAvailable(int slot);
    // Zero or one argument matched to the parameter; starts a coroutine when the method returns
    // an enumerator. The coroutine, or null.
    Coroutine* InvokeMethodOrCoroutineChecked(MonoMethod* method, MonoObject* value);
    void Start();
    void CallUpdateMethod(int slot);
    void InvokeOnRenderObject();
    // The camera's call of the script's OnRenderImage with the two render textures.
    static void RenderImageFilter(Object* behaviour, Object* source, Object* destination);
    void SetupAwake();
    // Before a script data object is unloaded: OnDisable and OnDisableINTERNAL; whether it may
    // be deleted now: without a script or an instance it may, otherwise while the instance is
    // still bound after the calls.
    bool WillUnloadScriptableObject();

    // --- the GUI -------------------------------------------------------------------------------
    // One OnGUI call framed by GUIUtility.BeginGUI and EndGUI (EndGUIFromException when OnGUI
    // threw), after a pending Start, with a new script event copied from the record. Whether the
    // script event came back used; false without an instance or an OnGUI method, and when OnGUI
    // threw anything but the exception that ends a GUI pass (logged against the behaviour).
    bool DoGUI(InputEvent& event, bool layout, bool layoutAtEnd, bool windows, int skinMode);
    // The control IDs of this behaviour, made on first use.
    GUIState& GetGUIState();
    // The script IDList of the GUI state, made on first use; null without the IDList class.
    MonoObject* GetGuiIDList();

    // --- coroutines ----------------------------------------------------------------------------
    Coroutine* CreateCoroutine(MonoObject* enumerator, MonoMethod* method);
    Coroutine* HandleCoroutineReturnValue(MonoMethod* method, MonoObject* returned);
    Coroutine* StartCoroutine(const char* name, MonoObject* value);
    MonoObject* StartCoroutineManaged(const char* name, MonoObject* value);
    MonoObject* StartCoroutineManaged2(MonoObject* enumerator);
    void StopCoroutine(const char* name);
    void StopAllCoroutines();
    CoroutineList& GetActiveCoroutines() { return m_ActiveCoroutines; }

    // For a behaviour created from code: Reset, SmartReset, then the awake of a created object.
    static void ResetAndApplyDefaultReferencesOnNewMonoBehaviour(MonoBehaviour& behaviour);

    // The delayed-call callbacks of Awake and Start.
    static void DelayedAwakeCall(Object* object, void* userData);
    static void DelayedStartCall(Object* object, void* userData);

    // The stored record: the behaviour's fields, the script and the name, then the script
    // instance's fields.
    template <class TransferFunction>
    void TransferEngineAndInstance(TransferFunction& transfer);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    template <class TransferFunction>
    PPtr<MonoScript> TransferEngineData(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferWithInstance(TransferFunction& transfer);
    // The script asset from any thread: the loading thread reads script components too.
    static MonoScript* ResolveScript(PPtr<MonoScript> script);
    bool LogRebuildWarning(MonoScript* script);
    static void LogCallException(MonoObject* exception, int instanceID);
    // Clears the script IDList's link to the GUI state, releases it and frees the state.
    void DeleteGUIState();
    // GUIUtility.EndGUI, or EndGUIFromException after a throw; false when the exception was not
    // the one that ends a GUI pass.
    bool EndGUI(MonoObject* exception, bool layoutAtEnd, bool windows, MonoObject* idList);
    ImageFilter MakeImageFilter();
    // Clears (or sets) the script filter's bypass, making the filter when it may run.
    void SetAudioFilterRunning(bool running);

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoClass* m_Class;
    const std::vector<MonoMethod*>* m_Methods;
    const MonoScript::MethodCache* m_MethodCache;
    CoroutineList m_ActiveCoroutines;
    ListNode<Behaviour> m_UpdateNode;
    ListNode<Behaviour> m_FixedUpdateNode;
    ListNode<Behaviour> m_LateUpdateNode;
    ListNode<MonoBehaviour> m_GUINode;
    ListNode<MonoBehaviour> m_OnRenderObjectNode;
    GUIState* m_GUIState;
    int m_ScriptType;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    DestructionWatch m_DestructionWatch;
    std::unique_ptr<AudioCustomFilter> m_AudioCustomFilter;
};

// Raised by one while the engine runs a script constructor, on that thread.
extern thread_local int s_MonoBehaviourInConstructorCounter;

// The script component helpers of code that holds a plain object (the script host, the game
// object utilities): each casts and forwards, and answers null or false for any other object.
void ReleaseMonoInstancesOfAllScriptComponents();
void ReleaseScriptComponentsOfScript(MonoScript& script);
MonoClass* GetScriptComponentClass(Object& component);
MonoScript* GetScriptComponentScript(Object& component);
void SetScriptComponentScript(Object& component, MonoScript* script, MonoObject* instance);
bool IsScriptComponentBeingDestroyed(Object& component);
// Gives a script component a fresh managed instance of its script's class.
void RebuildScriptComponentInstance(Object& component);
// Prepares a script object without a game object for deletion (its disable and destroy calls)
// and answers whether it may be deleted now.
bool WillUnloadScriptableObject(Object& component);
