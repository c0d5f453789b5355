#include "Runtime/Animation/AnimationEventCall.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdint>

namespace
{
const char kEventFile[] = "Runtime/Animation/AnimationEvent";

MonoClass* ManagedAnimationEventClass()
{
    return GetMonoManager().GetCommonClasses().animationEvent;
}

void SetManagedEventFields(MonoObject* managedEvent, void* record, int32_t ownsRecord)
{
    MonoClass* klass = mono_object_get_class(managedEvent);
    mono_field_set_value(managedEvent, mono_class_get_field_from_name(klass, "m_Ptr"), &record);
    mono_field_set_value(managedEvent, mono_class_get_field_from_name(klass, "m_OwnsRecord"),
                         &ownsRecord);
}

void ReportUnsupportedSignature(const AnimationEvent& event, MonoBehaviour& behaviour)
{
    const std::string message =
        Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or "
               "1 parameters and the parameter can only be: string, float, int, enum, Object and "
               "AnimationEvent.",
               event.functionName.c_str(), behaviour.GetScriptClassName().c_str());
    DebugStringToFile(message, 0, kEventFile, __LINE__, kError, behaviour.GetInstanceID());
}

// The engine object the event names, when it is of the parameter's class; null otherwise, so
// that a stored reference to an object of another class never reaches the script as that class.
MonoObject* ObjectArgument(const AnimationEvent& event, MonoClass* parameterClass)
{
    MonoObject* twin = ObjectToScriptingObjectImpl(event.objectReferenceParameter);
    return twin != nullptr ? mono_object_isinst(twin, parameterClass) : nullptr;
}

// The argument of a one-parameter handler. Value arguments point into the event, an enum's into
// enumStorage (the int widened, so that an enum of any size reads its low bytes); object
// arguments are kept in object for the call. False for a parameter no event can give.
bool EventArgument(AnimationEvent& event, MonoType* parameter, MonoObject*& object,
                   int64_t& enumStorage, void*& argument)
{
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    switch (mono_type_get_type(parameter))
    {
    case MONO_TYPE_R4:
        argument = &event.floatParameter;
        return true;
    case MONO_TYPE_I4:
        argument = &event.intParameter;
        return true;
    case MONO_TYPE_STRING:
        object = reinterpret_cast<MonoObject*>(CreateScriptingString(event.data));
        argument = object;
        return true;
    case MONO_TYPE_VALUETYPE:
        if (!mono_class_is_enum(parameterClass))
            return false;
        enumStorage = event.intParameter;
        argument = &enumStorage;
        return true;
    case MONO_TYPE_CLASS:
        if (parameterClass == classes.animationEvent && parameterClass != nullptr)
            object = CreateBorrowedManagedAnimationEvent(event);
        else if (classes.engineObject != nullptr &&
                 (parameterClass == classes.engineObject ||
                  mono_class_is_subclass_of(parameterClass, classes.engineObject, false)))
            object = ObjectArgument(event, parameterClass);
        else
            return false;
        argument = object;
        return true;
    default:
        return false;
    }
}

// An exception is logged against the behaviour; an enumerator it returns becomes a coroutine
// unless the call destroyed the behaviour.
void InvokeHandler(MonoBehaviour& behaviour, MonoMethod* method, void** arguments)
{
    const int instanceID = behaviour.GetInstanceID();
    DestructionWatch::Guard guard(behaviour.GetDestructionWatch());
    MonoObject* exception = nullptr;
    MonoObject* returned =
        mono_runtime_invoke(method, behaviour.GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), instanceID, "");
    else if (returned != nullptr && !guard.IsDestroyed())
        behaviour.HandleCoroutineReturnValue(method, returned);
}

void CallHandler(MonoBehaviour& behaviour, MonoMethod* method, AnimationEvent& event,
                 AnimationState& state)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    const uint32_t parameterCount = mono_signature_get_param_count(signature);
    if (parameterCount == 0)
    {
        InvokeHandler(behaviour, method, nullptr);
        return;
    }
    void* iterator = nullptr;
    MonoType* parameter =
        parameterCount == 1 ? mono_signature_get_params(signature, &iterator) : nullptr;
    MonoObject* object = nullptr;
    void* argument = nullptr;
    int64_t enumStorage = 0;
    if (parameter == nullptr || !EventArgument(event, parameter, object, enumStorage, argument))
    {
        ReportUnsupportedSignature(event, behaviour);
        return;
    }
    const bool borrowsEvent = object != nullptr && parameter != nullptr &&
                              mono_object_get_class(object) == ManagedAnimationEventClass();
    if (borrowsEvent)
        event.sendingState = &state;
    void* arguments[] = {argument};
    InvokeHandler(behaviour, method, arguments);
    if (borrowsEvent)
    {
        event.sendingState = nullptr;
        UnlinkManagedAnimationEvent(object);
    }
}

DestructionWatch* OwnerWatch(Vektu::Component& owner)
{
    return owner.IsDerivedFrom(ClassID(Animation))
               ? &static_cast<Animation&>(owner).GetDestructionWatch()
               : nullptr;
}
} // namespace

MonoObject* CreateBorrowedManagedAnimationEvent(AnimationEvent& event)
{
    MonoClass* klass = ManagedAnimationEventClass();
    if (klass == nullptr)
        return nullptr;
    MonoObject* managedEvent = mono_object_new(mono_domain_get(), klass);
    SetManagedEventFields(managedEvent, &event, 0);
    return managedEvent;
}

void UnlinkManagedAnimationEvent(MonoObject* managedEvent)
{
    SetManagedEventFields(managedEvent, nullptr, 0);
}

// Every script component in component order, enabled or not. A handler may remove components
// or destroy the owner and its game object: the list is re-read by index after each call and
// the walk ends with the owner.
bool AnimationState::FireEvent(AnimationEvent& event, AnimationState& state,
                               Vektu::Component& owner)
{
    Vektu::GameObject* gameObject = owner.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    DestructionWatch* watch = OwnerWatch(owner);
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        MonoMethod* method = behaviour->FindMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;
        if (watch == nullptr)
        {
            CallHandler(*behaviour, method, event, state);
            continue;
        }
        DestructionWatch::Guard guard(*watch);
        CallHandler(*behaviour, method, event, state);
        if (guard.IsDestroyed())
            break;
    }
    return true;
}
