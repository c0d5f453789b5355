/*
 * Ties a native behaviour to a managed script instance and carries engine events into it.
 * RebuildMonoInstance resolves the script, makes or adopts the instance and takes over the
 * script's method tables; later calls look their method up there by slot or name and do nothing if
 * it is absent. AwakeFromLoad and AddToManager decide when Awake, OnEnable and Start run and which
 * lists the behaviour joins, and RemoveFromManager takes that back. Script code may destroy the
 * behaviour in the middle of a call, so much of the code checks a DestructionWatch guard before it
 * touches a member again.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/ScriptCollision.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

IMPLEMENT_CLASS_HAS_INIT(MonoBehaviour)

thread_local int s_MonoBehaviourInConstructorCounter = 0;

namespace
{
// Delayed Awake and Start run at the next pass of frame start, fixed step or update; Awake
// (due far in the past) before Start, Start before resumed coroutines.
const float kDelayedAwakeTime = -1000.0F;
const float kDelayedStartTime = -10.0F;
const int kDelayedCallbackMode = DelayedCallManager::kCallOnFixedStep |
                                 DelayedCallManager::kCallAfterUpdate |
                                 DelayedCallManager::kCallAtFrameStart;
const char kMissingScript[] = "The referenced script on this Behaviour is missing!";
// Editor data objects: never made by this player's script assets, but instantiated like data.
const int kScriptTypeEditorDataObject = 3;
// The behaviour's bits of its game object's supported-messages mask.
const int kHasCollisionStay = 1;
const int kHasCollisionEnterExit = 2;
const int kSupportsOnWillRenderObject = 16;

// A result longer than 1023 characters is cut to fit the buffer.
std::string Format(const char* format, const char* argument)
{
    char text[1024];
    snprintf(text, sizeof(text), format, argument);
    return text;
}

void LogScriptWarning(const std::string& message, int instanceID)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kScriptingWarning, instanceID);
}

int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
}

// The types for which RebuildMonoInstance goes on to an instance; with any other type the
// behaviour stays without one.
bool IsScriptTypeWithInstance(int type)
{
    return type == MonoScript::kScriptTypeMonoBehaviourDerived ||
           type == MonoScript::kScriptTypeScriptableObjectDerived ||
           type == kScriptTypeEditorDataObject;
}

bool IsScriptDataType(int type)
{
    return type == MonoScript::kScriptTypeScriptableObjectDerived ||
           type == kScriptTypeEditorDataObject;
}

MonoBehaviour* AsScriptComponent(Object& object)
{
    return object.GetClassID() == ClassID(MonoBehaviour) ? static_cast<MonoBehaviour*>(&object)
                                                         : nullptr;
}

MonoObject* MessageArgument(MonoBehaviour& behaviour, MonoMethod* method, MessageData& data,
                            bool* refused);

// Delivers one engine message to the script method in slot kMessageSlotStart + messageID. It is
// dropped if the script lacks the method, if the message skips disabled behaviours and this one is
// disabled, or if its argument does not fit. A returned enumerator becomes a coroutine.
void HandleNotifications(void* receiver, int messageID, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    MonoMethod* method = behaviour.GetMethod(MonoScript::kMessageSlotStart + messageID);
    if (method == nullptr)
        return;
    const MessageIdentifier& identifier =
        Vektu::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageID);
    if (!behaviour.GetEnabled() &&
        (identifier.options & MessageIdentifier::kSkipDisabledBehaviours) != 0)
        return;
    bool refused = false;
    MonoObject* argument = MessageArgument(behaviour, method, data, &refused);
    if (refused)
        return;
    // Value messages carry the value itself: the invoke reads it through the pointer.
    void* arguments[] = {argument};
    // MessageArgument answers null for these types, so the entry is replaced by the address of the
    // data. An object argument stays the object pointer itself, as mono_runtime_invoke takes
    // reference types.
    if (data.type == ClassID(int) || data.type == ClassID(bool) || data.type == ClassID(float))
        arguments[0] = &data.data;
    // Taken before the call, because the method may destroy the behaviour and the log still needs
    // the ID.
    const int instanceID = behaviour.GetInstanceID();
    DestructionWatch::Guard guard(behaviour.GetDestructionWatch());
    MonoObject* exception = nullptr;
    // A method without parameters gets no argument array, so a script may leave out a parameter it
    // does not use.
    MonoObject* returned =
        mono_runtime_invoke(method, behaviour.GetInstance(),
                            ParameterCount(method) != 0 ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), instanceID, "");
        return;
    }
    // The guard is asked first, since IsInstanceValid reads the behaviour, which may be gone by
    // now.
    if (returned != nullptr && !guard.IsDestroyed() && behaviour.IsInstanceValid())
        behaviour.HandleCoroutineReturnValue(method, returned);
}

// Looks only at the script's methods; whether a disabled behaviour is skipped is decided on
// delivery.
bool CanHandleNotifications(void* receiver, int messageID, MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetMethod(MonoScript::kMessageSlotStart + messageID) != nullptr;
}

// Chooses the managed argument by the message's type. A null answer alone still lets the call go
// ahead; only refused stops it, and it is set just for a carried object that does not fit the
// parameter.
MonoObject* MessageArgument(MonoBehaviour& behaviour, MonoMethod* method, MessageData& data,
                            bool* refused)
{
    switch (data.type)
    {
    case 0:
    case ClassID(int):
    case ClassID(bool):
    case ClassID(float):
        return nullptr;
    case ClassID(Collision):
        // Each receiving method gets objects of its own.
        return ParameterCount(method) != 0 ? ConvertContactToMono(data.GetData<Collision*>())
                                           : nullptr;
    case ClassID(MonoObject):
    {
        MonoObject* carried = data.GetData<MonoObject*>();
        // With no parameter there is nothing to check, and the caller then passes no arguments at
        // all.
        if (carried == nullptr || ParameterCount(method) == 0)
            return carried;
        void* iterator = nullptr;
        // The first call with a null iterator gives the type of the first parameter, the only one
        // checked.
        MonoClass* parameter = mono_class_from_mono_type(
            mono_signature_get_params(mono_method_signature(method), &iterator));
        MonoClass* carriedClass = mono_object_get_class(carried);
        // The true admits interfaces, so a parameter of an interface type accepts an object that
        // implements it.
        if (mono_class_is_subclass_of(carriedClass, parameter, true))
            return carried;
        char text[1024];
        snprintf(text, sizeof(text),
                 "%s couldn't be called because the expected parameter %s "
                 "doesn't match %s.",
                 mono_method_get_name(method), mono_class_get_name(carriedClass),
                 mono_class_get_name(parameter));
        ErrorStringObjectID(text, behaviour.GetInstanceID());
        *refused = true;
        return nullptr;
    }
    default:
        // The remaining message types are taken to carry a native object, which is handed over as
        // its scripting object.
        return ObjectToScriptingObjectImpl(data.GetData<Object*>());
    }
}
} // namespace

// No instance exists yet: the class, the tables and the script type are filled in by
// RebuildMonoInstance once the script is known.
MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Class(nullptr)
    , m_Methods(nullptr)
    , m_MethodCache(nullptr)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_OnRenderObjectNode(this)
    , m_GUIState(nullptr)
    , m_ScriptType(MonoScript::kScriptTypeNotInitialized)
    , m_DidAwake(false)
    , m_DidStart(false)
    , m_UseGUILayout(true)
    , m_IsDestroying(false)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // Released first: the kit returns only once a running read of the filter has, so no read
    // meets a half-released instance.
    m_AudioCustomFilter.reset();
    LockObjectCreation();
    // Detached before the coroutines are stopped, so a script that still holds the wrapper no
    // longer reaches the native object being destroyed.
    ReleaseMonoInstance();
    StopAllCoroutines();
    UnlockObjectCreation();
    DeleteGUIState();
    // The nodes are members, so a list that kept one would point into freed memory.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_OnRenderObjectNode.RemoveFromList();
    m_ActiveCoroutines.clear();
}

void MonoBehaviour::InitializeClass()
{
    // One pair of functions serves the messages of all behaviours; which of them a given behaviour
    // takes depends on its script's slots.
    Vektu::GameObject::RegisterAllMessagesHandler(ClassID(MonoBehaviour), &HandleNotifications,
                                                  &CanHandleNotifications);
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
}

// Makes the filter on first need, and only for an active behaviour whose script has the audio read
// method; otherwise the answer is an empty DSP. An existing filter is used without repeating these
// checks.
audiokit::DSP MonoBehaviour::GetOrCreateDSP()
{
    if (m_AudioCustomFilter == nullptr)
    {
        if (GetMethod(MonoScript::kAudioFilterRead) == nullptr || !IsActive())
            return {};
        m_AudioCustomFilter = std::make_unique<AudioCustomFilter>(this);
    }
    return m_AudioCustomFilter->GetOrCreateDSP();
}

audiokit::DSP MonoBehaviour::GetDSP() const
{
    return m_AudioCustomFilter != nullptr ? m_AudioCustomFilter->GetDSP() : audiokit::DSP();
}

// Turning the filter on may create it; turning it off never does. An existing filter is kept while
// off, with its script switch cleared and its unit bypassed, so that it can be turned on again.
void MonoBehaviour::SetAudioFilterRunning(bool running)
{
    if (running)
        GetOrCreateDSP();
    if (m_AudioCustomFilter == nullptr)
        return;
    m_AudioCustomFilter->SetScriptEnabled(running);
    const audiokit::DSP unit = m_AudioCustomFilter->GetDSP();
    if (!unit.isNull())
        unit.setBypass(!running);
}

// --- script and instance -------------------------------------------------------------------------

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script;
}

// Compares instance IDs only, so asking does not resolve the script pointer.
bool MonoBehaviour::UsesScript(const MonoScript& script) const
{
    return m_Script.GetInstanceID() == script.GetInstanceID();
}

// Replaces the script and moves the registration along: the old script's methods are taken out of
// the managers, the instance is rebuilt, and the new script's methods are registered. Setting the
// script it already has changes nothing, though a null one is warned about while the world plays.
void MonoBehaviour::SetScript(MonoScript* script, MonoObject* instance)
{
    if (PPtr<MonoScript>(script) == m_Script)
    {
        if (script == nullptr && IsWorldPlaying())
            LogScriptWarning(kMissingScript, GetInstanceID());
        return;
    }
    // Only the pointer changes here. RemoveFromManager still works with the old instance and
    // method tables, which stay until RebuildMonoInstance.
    m_Script = script;
    DestructionWatch::Guard guard(m_DestructionWatch);
    const bool added = IsAddedToManager();
    if (added)
        RemoveFromManager();
    // Removal calls into the old script, which may destroy the behaviour.
    if (guard.IsDestroyed())
        return;
    RebuildMonoInstance(instance);
    // Asked again because the constructor of the new instance may have destroyed the behaviour or
    // taken it out of the managers.
    if (added && !guard.IsDestroyed() && IsAddedToManager())
        AddToManager();
}

// Goes through the instance ID and a checked cast, so an ID that leads to no object or to one of
// another type gives null.
MonoScript* MonoBehaviour::ResolveScript(PPtr<MonoScript> script)
{
    return dynamic_pptr_cast<MonoScript>(InstanceIDToObjectThreadSafe(script.GetInstanceID()));
}

// True means that a warning was written and RebuildMonoInstance has to stop without an instance.
// False does not promise one: the types not listed here are still tested by
// IsScriptTypeWithInstance.
bool MonoBehaviour::LogRebuildWarning(MonoScript* script)
{
    const int instanceID = GetInstanceID();
    if (script == nullptr)
    {
        LogScriptWarning(kMissingScript, instanceID);
        return true;
    }
    switch (script->GetScriptType())
    {
    case MonoScript::kScriptTypeClassNotFound:
        LogScriptWarning(Format("The class defined in script file named '%s' does not match the "
                                "file name!",
                                script->GetName()),
                         instanceID);
        return true;
    case MonoScript::kScriptTypeEditorScriptableObjectDerived:
        LogScriptWarning(Format("The class defined in the script file named '%s' is not derived "
                                "from MonoBehaviour or ScriptableObject!",
                                script->GetName()),
                         instanceID);
        return true;
    case MonoScript::kScriptTypeClassIsAbstract:
        LogScriptWarning(Format("The class in script file named '%s' is abstract. Change script "
                                "to be not abstract!",
                                script->GetScriptClassName().c_str()),
                         instanceID);
        return true;
    case MonoScript::kScriptTypeNotInitialized:
        LogScriptWarning(Format("The class in script file named '%s' is not yet initialized!",
                                script->GetScriptClassName().c_str()),
                         instanceID);
        return true;
    default:
        return false;
    }
}

// Releases the old instance, resolves the script, connects the new instance, runs its constructor
// and sets the method tables last. Until then GetMethod and FindMethod answer null, so engine
// events that arrive during the constructor find no method to call.
void MonoBehaviour::RebuildMonoInstance(MonoObject* instance)
{
    ReleaseMonoInstance();
    MonoScript* script = ResolveScript(m_Script);
    int type = MonoScript::kScriptTypeNotInitialized;
    if (script != nullptr)
    {
        m_Class = script->GetClass();
        type = script->GetScriptType();
    }
    if (IsWorldPlaying() && LogRebuildWarning(script))
    {
        // The type is kept although there is no instance, so it can still be told why none was
        // made.
        m_Class = nullptr;
        m_ScriptType = type;
        return;
    }
    m_ScriptType = type;
    // Also ends the case of a null script outside play, where no warning was logged: the type is
    // then still kScriptTypeNotInitialized. Below this line script is not null.
    if (!IsScriptTypeWithInstance(type) || m_Class == nullptr)
        return;

    // A given instance is only connected; its constructor is not run here.
    if (instance != nullptr)
        ConnectScriptingWrapperToObject(instance, this);
    else
    {
        MonoObject* created = mono_object_new(mono_domain_get(), m_Class);
        if (created == nullptr)
        {
            if (IsWorldPlaying())
                LogScriptWarning(Format("The script behaviour '%s' could not be instantiated!",
                                        mono_class_get_name(m_Class)),
                                 GetInstanceID());
            return;
        }
        // Connected before the constructor runs, so that code in the constructor already finds the
        // native object behind the wrapper.
        ConnectScriptingWrapperToObject(created, this);
        const int instanceID = GetInstanceID();
        DestructionWatch::Guard guard(m_DestructionWatch);
        // A counter and not a flag, because a constructor may create another behaviour whose own
        // constructor then runs inside this one.
        ++s_MonoBehaviourInConstructorCounter;
        MonoObject* exception = nullptr;
        mono_runtime_object_init_exception(created, &exception);
        --s_MonoBehaviourInConstructorCounter;
        // The instance is kept even if its constructor threw: after the log it gets its method
        // tables like any other.
        if (exception != nullptr)
            LogException(reinterpret_cast<MonoException*>(exception), instanceID, "");
        if (guard.IsDestroyed())
            return;
    }
    m_Methods = &script->GetMethods();
    m_MethodCache = &script->GetMethodCache();
}

// Clears the link on both sides, because scripts may hold the wrapper after the behaviour has let
// go of it. The class, tables and type go back to their constructed values even if there was no
// instance.
void MonoBehaviour::ReleaseMonoInstance()
{
    if (MonoObject* instance = GetCachedScriptingObject())
    {
        SetScriptingObjectFields(instance, 0, nullptr);
        SetCachedScriptingObject(nullptr);
    }
    m_Class = nullptr;
    m_Methods = nullptr;
    m_MethodCache = nullptr;
    m_ScriptType = MonoScript::kScriptTypeNotInitialized;
}

void MonoBehaviour::SetInstanceNULLAndCreateBackup()
{
    if (GetInstance() == nullptr)
        return;
    // Cancelled before the release, since a pending Start, Invoke or coroutine wake-up would
    // otherwise come due on a behaviour without an instance.
    CancelAllCallDelayed(PPtr<Object>(this));
    ReleaseMonoInstance();
}

// Asks for more than GetInstance does: a wrapper that is still cached but whose native pointer has
// been cleared does not count.
bool MonoBehaviour::IsInstanceValid() const
{
    MonoObject* instance = GetCachedScriptingObject();
    return instance != nullptr && GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

// Such objects are never active, so Awake, unloading and destruction have separate branches for
// them.
bool MonoBehaviour::IsScriptableObject() const
{
    return IsScriptDataType(m_ScriptType);
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = m_Script;
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = m_Script;
    return script != nullptr ? script->GetScriptFullClassName() : std::string();
}

const char* MonoBehaviour::GetName() const
{
    // The base class answers for a behaviour on a game object. Without one the name is the
    // behaviour's own, and the returned pointer holds only until that name changes.
    if (GetGameObject() != nullptr)
        return Super::GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GetGameObject() != nullptr)
        Super::SetName(name);
    else
        m_Name = name;
}

// --- calls into the script -----------------------------------------------------------------------

MonoMethod* MonoBehaviour::FindMethod(const char* name) const
{
    // The tables belong to the script, not to the behaviour, and are reached only while an
    // instance exists.
    if (m_MethodCache == nullptr || GetInstance() == nullptr)
        return nullptr;
    MonoScript::MethodCache::const_iterator found = m_MethodCache->find(name);
    return found != m_MethodCache->end() ? found->second : nullptr;
}

// A slot out of range, a missing instance and a method the script does not have all give null, so
// callers need a single test.
MonoMethod* MonoBehaviour::GetMethod(int slot) const
{
    if (m_Methods == nullptr || GetInstance() == nullptr || slot < 0 ||
        static_cast<size_t>(slot) >= m_Methods->size())
        return nullptr;
    return (*m_Methods)[slot];
}

// The ID is taken before the call: the method may have destroyed the behaviour before it threw.
void MonoBehaviour::LogCallException(MonoObject* exception, int instanceID)
{
    LogException(reinterpret_cast<MonoException*>(exception), instanceID, "");
}

// Calls without arguments, whether or not the behaviour is active. A null method or a missing
// instance does nothing, so a result of GetMethod can be passed unchecked. Exceptions are logged
// and go no further. The behaviour may be destroyed on return; callers that go on need a guard.
void MonoBehaviour::CallMethodInactive(MonoMethod* method)
{
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    const int instanceID = GetInstanceID();
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogCallException(exception, instanceID);
}

// Searches the class by name and not the script's tables. True means that a method was found and
// called, even if it threw.
bool MonoBehaviour::CallMethodInactive(const char* name)
{
    if (m_Class == nullptr || GetInstance() == nullptr)
        return false;
    MonoMethod* method = FindMethodWithoutArgumentsByName(m_Class, name);
    if (method == nullptr)
        return false;
    CallMethodInactive(method);
    return true;
}

// The variant for events that an inactive behaviour must not receive.
void MonoBehaviour::CallMethodIfAvailable(int slot)
{
    MonoMethod* method = GetMethod(slot);
    if (method != nullptr && IsActive())
        CallMethodInactive(method);
}

// Calls a method with at most one argument and starts a coroutine if it returns one. A method
// without parameters is called even if a value was given, and the value is dropped. One parameter
// needs a value; any other combination only logs an error, so a value given to a method with two
// parameters reports 1 against the required 2.
Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(MonoMethod* method, MonoObject* value)
{
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return nullptr;
    const int parameterCount = ParameterCount(method);
    const int instanceID = GetInstanceID();
    DestructionWatch::Guard guard(m_DestructionWatch);
    MonoObject* returned = nullptr;
    MonoObject* exception = nullptr;
    if (parameterCount == 0)
        returned = mono_runtime_invoke(method, instance, nullptr, &exception);
    else if (parameterCount == 1 && value != nullptr)
    {
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator);
        // Declared outside the test, so that whatever argument may point to inside it lasts until
        // the invoke.
        ScriptingArgumentStorage storage;
        void* argument = nullptr;
        if (FitMessageArgument(parameter, value, storage, &argument))
        {
            void* arguments[] = {argument};
            returned = mono_runtime_invoke(method, instance, arguments, &exception);
        }
        else
        {
            // The value does not fit directly, so the call goes through the managed invokeMember
            // method. It is static, hence the null object, and gets the instance, the method's
            // name and the value as its arguments.
            MonoString* name = mono_string_new(mono_domain_get(), mono_method_get_name(method));
            void* arguments[] = {instance, name, value};
            returned = mono_runtime_invoke(GetMonoManager().GetCommonClasses().invokeMember,
                                           nullptr, arguments, &exception);
        }
    }
    else
    {
        char text[2048];
        snprintf(text, sizeof(text),
                 value == nullptr
                     ? "Failed to call function %s of class %s\nCalling function %s with no "
                       "parameters but the function requires %d."
                     : "Failed to call function %s of class %s\nCalling function %s with 1 "
                       "parameter but the function requires %d.",
                 mono_method_get_name(method), GetScriptClassName().c_str(),
                 mono_method_get_name(method), parameterCount);
        ErrorStringObjectID(text, GetInstanceID());
        return nullptr;
    }
    if (exception != nullptr)
    {
        LogCallException(exception, instanceID);
        return nullptr;
    }
    // A destroyed behaviour cannot own a coroutine, so the enumerator is dropped.
    if (returned == nullptr || guard.IsDestroyed())
        return nullptr;
    // Null is also the answer for a method that is not a coroutine or ended in its first step, so
    // it does not by itself mean failure.
    return HandleCoroutineReturnValue(method, returned);
}

void MonoBehaviour::SetupAwake()
{
    if (m_DidAwake || GetInstance() == nullptr || !IsActive())
        return;
    // Set before the call, so that an Awake that leads back here does not run twice. An inactive
    // behaviour returned above without the mark and can still get Awake later.
    m_DidAwake = true;
    CallMethodIfAvailable(MonoScript::kAwake);
}

void MonoBehaviour::DelayedAwakeCall(Object* object, void*)
{
    // Does nothing if Awake has run in the meantime, for instance from AddToManager.
    static_cast<MonoBehaviour*>(object)->SetupAwake();
}

void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->Start();
}

// Runs once, from the delayed call or from the first update, render or image call, whichever comes
// first. Both methods may become coroutines.
void MonoBehaviour::Start()
{
    if (m_DidStart)
        return;
    // Marked before any script code runs, so that an update reached from inside it does not start
    // the behaviour again.
    m_DidStart = true;
    DestructionWatch::Guard guard(m_DestructionWatch);
    if (MonoMethod* main = GetMethod(MonoScript::kCoroutineMain))
        InvokeMethodOrCoroutineChecked(main, nullptr);
    // The first method may have destroyed the behaviour, and the second lookup reads its members.
    if (guard.IsDestroyed())
        return;
    if (MonoMethod* start = GetMethod(MonoScript::kCoroutineStart))
        InvokeMethodOrCoroutineChecked(start, nullptr);
}

// Makes sure that Start has run before the first per-frame call. The instance is tested first,
// because Start would otherwise set m_DidStart without having called anything.
void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (GetInstance() == nullptr)
        return;
    DestructionWatch::Guard guard(m_DestructionWatch);
    Start();
    if (!guard.IsDestroyed())
        CallMethodIfAvailable(slot);
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(MonoScript::kUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(MonoScript::kLateUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(MonoScript::kFixedUpdate);
}

void MonoBehaviour::InvokeOnRenderObject()
{
    CallUpdateMethod(MonoScript::kRenderObject);
}

// Answers whether the behaviour is still there and may be unloaded. With no script or no instance
// there is nothing to ask and the answer is true; a behaviour that is not a data object only has
// its instance checked.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    if (GetScript() == nullptr || GetInstance() == nullptr)
        return true;
    if (!IsScriptableObject())
        return IsInstanceValid();
    DestructionWatch::Guard guard(m_DestructionWatch);
    // A data object gets its two removal calls here. Either may destroy it, so it is checked after
    // each.
    CallMethodInactive(GetMethod(MonoScript::kRemoveFromManager));
    if (guard.IsDestroyed())
        return false;
    if (IsInstanceValid())
        CallMethodInactive(GetMethod(MonoScript::kRemoveFromManagerInternal));
    return !guard.IsDestroyed() && IsInstanceValid();
}

// --- life cycle ----------------------------------------------------------------------------------

void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The mask from CalculateSupportedMessages depends on the script, which the load may have set.
    if (Vektu::GameObject* gameObject = GetGameObject())
        gameObject->SetSupportedMessagesDirty();
    DestructionWatch::Guard guard(m_DestructionWatch);
    // Enabling may run Awake and OnEnable.
    Super::AwakeFromLoad(mode);
    if (guard.IsDestroyed())
        return;

    if (IsInstanceValid() && !m_DidAwake && IsActive())
    {
        // An object created or activated from code has had its Awake when this returns; any other
        // gets it from a delayed call.
        if ((mode & (kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0)
            SetupAwake();
        else
            CallDelayed(DelayedAwakeCall, PPtr<Object>(this), kDelayedAwakeTime, nullptr, 0.0F,
                        nullptr, kDelayedCallbackMode);
    }
    else if (!m_DidAwake && IsInstanceValid() && IsScriptableObject())
    {
        // Script data objects are never active: OnEnable comes first for them.
        m_DidAwake = true;
        // Called directly, because CallMethodIfAvailable would refuse an object that is not
        // active.
        CallMethodInactive(GetMethod(MonoScript::kAddToManager));
        if (!guard.IsDestroyed())
            CallMethodInactive(GetMethod(MonoScript::kAwake));
    }
    if (guard.IsDestroyed())
        return;

    // Skipped for an object that was just loaded from disk. A script derived from MonoBehaviour
    // also needs a game object, while data objects are validated without one.
    if ((mode & kDidLoadFromDisk) == 0 && IsInstanceValid())
    {
        MonoMethod* validate = GetMethod(MonoScript::kValidateProperties);
        if (validate != nullptr && (m_ScriptType != MonoScript::kScriptTypeMonoBehaviourDerived ||
                                    GetGameObject() != nullptr))
            CallMethodInactive(validate);
    }
}

// Registers the behaviour only for the methods its script has. The update lists come before
// OnEnable; the image filter, the GUI and the audio filter come after it, and validity is tested
// again at each step because the script has run in between.
void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr)
        return;
    MonoScript* script = m_Script;
    const int executionOrder = script != nullptr ? script->GetExecutionOrder() : 0;
    // A fallback for scripts that get no earlier call: if an update runs Start first, m_DidStart
    // turns this call into nothing.
    if (GetMethod(MonoScript::kCoroutineStart) != nullptr ||
        GetMethod(MonoScript::kCoroutineMain) != nullptr)
        CallDelayed(DelayedStartCall, PPtr<Object>(this), kDelayedStartTime, nullptr, 0.0F, nullptr,
                    kDelayedCallbackMode);

    if (IsInstanceValid() && GetMethod(MonoScript::kUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    if (IsInstanceValid() && GetMethod(MonoScript::kFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    if (IsInstanceValid() && GetMethod(MonoScript::kLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    if (IsInstanceValid() && GetMethod(MonoScript::kRenderObject) != nullptr)
    {
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->AddOnRenderObject(m_OnRenderObjectNode);
    }

    if (GetMethod(MonoScript::kAddToManager) != nullptr)
    {
        DestructionWatch::Guard guard(m_DestructionWatch);
        // Awake has to come before OnEnable; if it has already run, this does nothing.
        SetupAwake();
        // Awake may have destroyed or disabled the behaviour. OnEnable and the registrations below
        // are then left out.
        if (guard.IsDestroyed() || !IsInstanceValid() || !GetEnabled())
            return;
        CallMethodIfAvailable(MonoScript::kAddToManager);
        if (guard.IsDestroyed())
            return;
    }

    if (IsInstanceValid() && GetMethod(MonoScript::kRenderImageFilter) != nullptr)
    {
        // The filter needs a camera on the same game object; without one the method is not
        // registered.
        if (Camera* camera = GetGameObject()->QueryComponentT<Camera>())
            camera->AddImageFilter(MakeImageFilter());
    }
    if (IsInstanceValid() && GetMethod(MonoScript::kGUI) != nullptr)
    {
        if (GUIManager* guiManager = GetGUIManagerPtr())
            guiManager->AddGUIScript(m_GUINode);
    }
    // OnEnable may have disabled the behaviour again.
    if (IsInstanceValid() && GetEnabled())
        SetAudioFilterRunning(true);
}

// Built anew both for adding and for removing, so it has to depend only on the behaviour and its
// script. An attribute class the manager does not have counts as not carried.
ImageFilter MonoBehaviour::MakeImageFilter()
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    MonoMethod* method = GetMethod(MonoScript::kRenderImageFilter);
    auto carries = [method](MonoClass* attribute)
    { return attribute != nullptr && ScriptingMethodHasAttribute(method, attribute); };
    return ImageFilter{this, &RenderImageFilter, carries(common.imageEffectTransformsToLDR),
                       carries(common.imageEffectOpaque)};
}

// The callback given to the camera, with the behaviour as its object. Like the update calls it
// runs Start first, so the script has been started before it filters its first image.
void MonoBehaviour::RenderImageFilter(Object* object, Object* source, Object* destination)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
    if (behaviour.GetInstance() == nullptr)
        return;
    const int instanceID = behaviour.GetInstanceID();
    DestructionWatch::Guard guard(behaviour.m_DestructionWatch);
    behaviour.Start();
    if (guard.IsDestroyed())
        return;
    // Looked up after Start, which may have changed the script or released the instance.
    MonoMethod* method = behaviour.GetMethod(MonoScript::kRenderImageFilter);
    if (method == nullptr || !behaviour.IsInstanceValid())
        return;
    void* arguments[] = {ObjectToScriptingObjectImpl(source),
                         ObjectToScriptingObjectImpl(destination)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, behaviour.GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogCallException(exception, instanceID);
}

// Undoes AddToManager. The nodes leave their lists before the instance is tested and without
// asking which were added, so a behaviour that has lost its instance is taken off too.
void MonoBehaviour::RemoveFromManager()
{
    SetAudioFilterRunning(false);
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_OnRenderObjectNode.RemoveFromList();

    if (GetInstance() == nullptr)
        return;
    if (GetMethod(MonoScript::kRenderImageFilter) != nullptr && GetGameObject() != nullptr)
    {
        if (Camera* camera = GetGameObject()->QueryComponentT<Camera>())
            camera->RemoveImageFilter(MakeImageFilter());
        if (GetInstance() == nullptr)
            return;
    }
    // Only a script that had its Awake is told about the removal, just as AddToManager runs Awake
    // before OnEnable.
    if (IsInstanceValid() && m_DidAwake)
    {
        DestructionWatch::Guard guard(m_DestructionWatch);
        CallMethodInactive(GetMethod(MonoScript::kRemoveFromManager));
        if (!guard.IsDestroyed() && IsInstanceValid())
            CallMethodInactive(GetMethod(MonoScript::kRemoveFromManagerInternal));
        if (guard.IsDestroyed())
            return;
    }
    // Withdraws a Start that is still pending; the next AddToManager schedules it again.
    if (IsInstanceValid() && (GetMethod(MonoScript::kCoroutineStart) != nullptr ||
                              GetMethod(MonoScript::kCoroutineMain) != nullptr))
        CancelCallDelayed(PPtr<Object>(this), DelayedStartCall, nullptr, nullptr);
}

void MonoBehaviour::Deactivate(DeactivateOperation operation)
{
    // Coroutines end with deactivation, except when a level load is the reason; the destructor
    // stops whatever is left then.
    if (operation != kDeactivateForLevelLoad)
        StopAllCoroutines();
    Super::Deactivate(operation);
}

// Runs the script's last calls before destruction. The mark is never taken back, so a second
// entry, such as one from an OnDestroy that destroys its own object, only logs the error.
void MonoBehaviour::WillDestroyComponent()
{
    if (m_IsDestroying)
    {
        ErrorStringObjectID("DestroyImmediate should not be called on the same game object when "
                            "destroying a MonoBehaviour",
                            GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    // A script that never had Awake gets no OnDestroy either.
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    // Only a behaviour that ran OnGUI has a GUI state, and only such a one has a layout tree.
    if (m_GUIState != nullptr)
        CallGuiLayoutUtilityRemoveLayoutCache(GetInstanceID());
    // Data objects are not active and so get their removal calls here, before OnDestroy. After
    // each call the instance is tested again.
    if (IsScriptableObject())
    {
        CallMethodInactive(GetMethod(MonoScript::kRemoveFromManager));
        if (IsInstanceValid())
            CallMethodInactive(GetMethod(MonoScript::kRemoveFromManagerInternal));
    }
    if (IsInstanceValid())
        CallMethodInactive(GetMethod(MonoScript::kOnDestroy));
}

// The script's Reset is found by name and called only while the world is not playing.
void MonoBehaviour::SmartReset()
{
    Super::SmartReset();
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodInactive("Reset");
}

// The order counts: native defaults first, then the script's Reset, then Awake. The mode given
// makes an active behaviour run Awake at once and not through a delayed call.
void MonoBehaviour::ResetAndApplyDefaultReferencesOnNewMonoBehaviour(MonoBehaviour& behaviour)
{
    behaviour.Reset();
    behaviour.SmartReset();
    behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Builds the mask from the methods the script has. One with an enter and a stay method gives 2 | 1
// = 3; with kOnWillRenderObject as well it is 3 | 16 = 19. Enter and exit share a bit, so either
// sets it, and without an instance the mask is 0.
int MonoBehaviour::CalculateSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    const int messageSlot = MonoScript::kMessageSlotStart;
    int mask = 0;
    if (GetMethod(messageSlot + kEnterContact.messageID) != nullptr ||
        GetMethod(messageSlot + kExitContact.messageID) != nullptr)
        mask |= kHasCollisionEnterExit;
    if (GetMethod(messageSlot + kStayContact.messageID) != nullptr)
        mask |= kHasCollisionStay;
    if (GetMethod(messageSlot + kOnWillRenderObject.messageID) != nullptr)
        mask |= kSupportsOnWillRenderObject;
    return mask;
}

// --- the script component helpers ----------------------------------------------------------------

void ReleaseMonoInstancesOfAllScriptComponents()
{
    // Only the instances are released; the behaviours stay.
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(ClassID(MonoBehaviour), &behaviours, false);
    for (Object* object : behaviours)
        static_cast<MonoBehaviour*>(object)->ReleaseMonoInstance();
}

// Takes the instance and the delayed calls from each behaviour that uses the script. The
// behaviours stay and keep their script pointer.
void ReleaseScriptComponentsOfScript(MonoScript& script)
{
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(ClassID(MonoBehaviour), &behaviours, false);
    for (Object* object : behaviours)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        // Resolving each behaviour's script would load the unloaded ones from disk, which takes
        // the persistent manager's mutex under the object-creation lock that deletion holds.
        if (behaviour->UsesScript(script))
            behaviour->SetInstanceNULLAndCreateBackup();
    }
}

// An object that is not a script component gives null, so callers may pass any component.
MonoClass* GetScriptComponentClass(Object& component)
{
    MonoBehaviour* behaviour = AsScriptComponent(component);
    return behaviour != nullptr ? behaviour->GetClass() : nullptr;
}

MonoScript* GetScriptComponentScript(Object& component)
{
    MonoBehaviour* behaviour = AsScriptComponent(component);
    return behaviour != nullptr ? behaviour->GetScript() : nullptr;
}

// Does nothing for an object that is not a script component.
void SetScriptComponentScript(Object& component, MonoScript* script, MonoObject* instance)
{
    if (MonoBehaviour* behaviour = AsScriptComponent(component))
        behaviour->SetScript(script, instance);
}

bool IsScriptComponentBeingDestroyed(Object& component)
{
    MonoBehaviour* behaviour = AsScriptComponent(component);
    return behaviour != nullptr && behaviour->IsBeingDestroyed();
}

// The null makes a new instance whose constructor runs. Unlike SetScript, this leaves the manager
// registration as it is.
void RebuildScriptComponentInstance(Object& component)
{
    if (MonoBehaviour* behaviour = AsScriptComponent(component))
        behaviour->RebuildMonoInstance(nullptr);
}

// An object that is not a script component has no script to ask and gives true.
bool WillUnloadScriptableObject(Object& component)
{
    MonoBehaviour* behaviour = AsScriptComponent(component);
    return behaviour == nullptr || behaviour->WillUnloadScriptableObject();
}
