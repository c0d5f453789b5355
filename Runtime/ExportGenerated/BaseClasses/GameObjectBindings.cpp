// Native side of VektuEngine.GameObject: creation, components by type and by name, the sibling
// accessors, layer, tag and active state, the searches by tag and path, messages to its scripts,
// and animation sampling.
#include "Runtime/Animation/AnimationUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/SiblingComponentAccessors.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

using Vektu::GameObject;

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Serves the script-side GameObject calls. An instance call that does real work turns its managed
// wrapper into the native object through this helper, converts strings, types and booleans, and
// hands the job to the engine; native objects found or made on the way are wrapped again for the
// script. Between calls nothing is kept except the scratch list of the tag search. Scripts reach
// these functions through the registrars near the end: a macro makes one registration function per
// call, and the table of those functions is what the binding unit hands over, so each call needs
// both.
GameObject& Self(MonoObject* self)
{
    return Reference<GameObject>(self).GetReference();
}

void GameObject_CUSTOM_Internal_CreateGameObject(MonoObject* mono, MonoString* name)
{
    // The managed object already exists when this runs, so nothing is returned. The native object
    // is made first, as the argument, and then tied to the wrapper the script is already holding.
    ConnectScriptingWrapperToObject(mono, &MonoCreateGameObject(name));
}

MonoObject* GameObject_CUSTOM_CreatePrimitive(int type)
{
    return ObjectToScriptingObjectImpl(CreatePrimitive(type));
}

MonoObject* GameObject_CUSTOM_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return ScriptingGetComponentOfType(Self(self), type, true);
}

MonoObject* GameObject_CUSTOM_GetComponentByName(MonoObject* self, MonoString* type)
{
    // The wrapper is resolved in a statement of its own because C++ does not fix the order in
    // which arguments are evaluated. In one expression the string could be built first, and a
    // raise from the resolve would then skip its destructor.
    GameObject& gameObject = Self(self);
    return GetScriptingWrapperOfComponentOfGameObject(gameObject, ScriptingStringToCpp(type));
}

MonoArray* GameObject_CUSTOM_GetComponentsInternal(MonoObject* self, MonoReflectionType* type,
                                                   MonoBoolean useSearchTypeAsArrayReturnType,
                                                   MonoBoolean recursive,
                                                   MonoBoolean includeInactive)
{
    // Managed booleans arrive as small integers. Comparing with zero turns each nonzero value into
    // true before it reaches the C++ parameters.
    return ScriptingGetComponentsOfType(Self(self), type, useSearchTypeAsArrayReturnType != 0,
                                        recursive != 0, includeInactive != 0);
}

// Applied to each entry of the shared sibling list. An entry with the suffix Abc and the property
// abc yields the function GameObject_Get_Custom_PropAbc, which the registrar pass below publishes
// as get_abc. The class ID is the only thing that differs in the bodies.
#define VEKTU_DEFINE_SIBLING_ACCESSOR(Suffix, property, classID)                                   \
    MonoObject* GameObject_Get_Custom_Prop##Suffix(MonoObject* self)                               \
    {                                                                                              \
        return ScriptingGetSiblingComponent(Self(self), classID);                                  \
    }
// First of three expansions of the same list; the others produce the registrars and the table
// entries. An accessor added to the list therefore gets its function, its registration and its
// table entry without an edit here.
VEKTU_GAME_OBJECT_SIBLING_ACCESSORS(VEKTU_DEFINE_SIBLING_ACCESSOR)

MonoBoolean GameObject_Get_Custom_PropIsStatic(MonoObject* self)
{
    return Self(self).GetIsStatic();
}

void GameObject_Set_Custom_PropIsStatic(MonoObject* self, MonoBoolean value)
{
    Self(self).SetIsStatic(value != 0);
}

MonoBoolean GameObject_Get_Custom_PropIsStaticBatchable(MonoObject* self)
{
    return Self(self).IsStaticBatchable();
}

int GameObject_Get_Custom_PropLayer(MonoObject* self)
{
    return Self(self).GetLayer();
}

void GameObject_Set_Custom_PropLayer(MonoObject* self, int value)
{
    Self(self).SetLayer(value);
}

MonoBoolean GameObject_Get_Custom_PropActive(MonoObject* self)
{
    return Self(self).IsActive();
}

void GameObject_Set_Custom_PropActive(MonoObject* self, MonoBoolean value)
{
    // Resolved once, ahead of the test, so that a dead wrapper raises whichever state was asked
    // for.
    GameObject& gameObject = Self(self);
    // Switching on and switching off are separate operations on the object, and only the second
    // takes a reason. A script's request is passed as the normal one.
    if (value)
        gameObject.Activate();
    else
        gameObject.Deactivate(kDeactivateNormal);
}

void GameObject_CUSTOM_SetActiveRecursively(MonoObject* self, MonoBoolean state)
{
    Self(self).SetActiveRecursively(state != 0);
}

MonoString* GameObject_Get_Custom_PropTag(MonoObject* self)
{
    const std::string& name = TagToString(Self(self).GetTag());
    // An empty name means that the object's tag number has no text. The raise does not return, so
    // the script gets an exception and never an empty string.
    if (name.empty())
        RaiseMonoException("GameObject has undefined tag!");
    return CreateScriptingString(name);
}

void GameObject_Set_Custom_PropTag(MonoObject* self, MonoString* value)
{
    // The object is resolved before the tag name is looked up, so a failure of the object is the
    // one reported when both are bad.
    GameObject& gameObject = Self(self);
    gameObject.SetTag(ExtractTagThrowing(value));
}

MonoBoolean GameObject_CUSTOM_CompareTag(MonoObject* self, MonoString* tag)
{
    // The name is turned into a number once and the numbers are compared, so no string is built
    // for the object's own tag. The lookup runs before the object is resolved, the reverse of the
    // order in the tag setter.
    const int tagNumber = ExtractTagThrowing(tag);
    // The cast keeps the comparison unsigned. A tag number of -1 would turn into the largest
    // unsigned long and not into a small value that an ordinary tag could match.
    return Self(self).GetTag() == static_cast<unsigned long>(tagNumber);
}

MonoObject* GameObject_CUSTOM_FindGameObjectWithTag(MonoString* tag)
{
    return ObjectToScriptingObjectImpl(FindGameObjectWithTag(ExtractTagThrowing(tag)));
}

MonoArray* GameObject_CUSTOM_FindGameObjectsWithTag(MonoString* tag)
{
    // Kept for the process so that frequent searches do not allocate; not reentrant.
    static std::vector<GameObject*> found;
    // Drops the raw pointers of the previous search, whose objects may have been destroyed since,
    // but keeps the capacity, which is what saves the allocation.
    found.clear();
    // The tag lookup runs before the search and may leave by a raise. That is harmless to the
    // list: it is static, so no destructor is skipped, and it has just been emptied.
    FindGameObjectsWithTag(ExtractTagThrowing(tag), found);
    // The length is fixed here from the number found and each slot is filled below. Without a
    // match the script gets an array of length zero, not null.
    MonoArray* array = mono_array_new(mono_domain_get(),
                                      ClassIDToScriptingType(ClassID(GameObject)), found.size());
    // The store goes through mono_array_setref because the garbage collector has to be told about
    // a reference written into a managed array. A plain write to the slot would not do that.
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, ObjectToScriptingObjectImpl(found[i]));
    // The list still holds its raw pointers after the return. They can go stale at any time, so
    // nothing may read them before the next search clears them.
    return array;
}

MonoObject* GameObject_CUSTOM_Find(MonoString* name)
{
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // stays valid for the whole search. It must not be stored for use after this line.
    Transform* transform = FindActiveTransformWithPath(ScriptingStringToCpp(name).c_str());
    // The search yields a transform, while the script expects the object that carries it. No match
    // gives null and not an exception.
    return transform != nullptr ? ObjectToScriptingObjectImpl(transform->GetGameObject()) : nullptr;
}

// The options only say whether a receiver is required; a missing one is not reported.
typedef bool SendFunction(GameObject&, const char*, MonoObject*);

// Common body of the three message calls, which differ only in the sender function they pass. The
// sender's bool result is dropped here, so the script cannot learn from it whether anything
// happened.
void Send(MonoObject* self, MonoString* methodName, MonoObject* value, SendFunction* send)
{
    GameObject& gameObject = Self(self);
    // Made after the object is resolved, so that no string is alive if that raises. The named copy
    // also keeps the characters valid while the sender runs.
    const std::string name = ScriptingStringToCpp(methodName);
    send(gameObject, name.c_str(), value);
}

// The unnamed int holds the options. It has to stay in the signature because the managed side
// passes it, although it is not read.
void GameObject_CUSTOM_SendMessageUpwards(MonoObject* self, MonoString* methodName,
                                          MonoObject* value, int)
{
    Send(self, methodName, value, SendMonoMessageUpwards);
}

void GameObject_CUSTOM_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    Send(self, methodName, value, SendMonoMessage);
}

void GameObject_CUSTOM_BroadcastMessage(MonoObject* self, MonoString* methodName,
                                        MonoObject* parameter, int)
{
    Send(self, methodName, parameter, BroadcastMonoMessage);
}

MonoObject* GameObject_CUSTOM_AddComponent(MonoObject* self, MonoString* className)
{
    GameObject& gameObject = Self(self);
    // The class name only needs to live as long as this expression, which covers the whole call.
    // The result is already a managed object and is returned without further wrapping.
    return MonoAddComponent(gameObject, ScriptingStringToCpp(className).c_str());
}

MonoObject* GameObject_CUSTOM_Internal_AddComponentWithType(MonoObject* self,
                                                            MonoReflectionType* componentType)
{
    // A type needs no string conversion, so the object can be resolved right in the argument list.
    return MonoAddComponentWithType(Self(self), componentType);
}

void GameObject_CUSTOM_SampleAnimation(MonoObject* self, MonoObject* animation, float time)
{
    GameObject& gameObject = Self(self);
    // Read as a plain Object and as a pointer, so that a null argument, a destroyed clip and an
    // object of another class all end up at the one test below.
    Object* clip = Reference<Object>(animation).GetPtr();
    // The null test has to stand first, since the class test dereferences the pointer. The raise
    // does not return, so the dereference below is reached only with an AnimationClip or a class
    // derived from it.
    if (clip == nullptr || !clip->IsDerivedFrom(ClassID(AnimationClip)))
        RaiseNullExceptionObject(animation);
    SampleAnimation(gameObject, *clip, time);
}

// Only logs the error. The arguments are unnamed and never resolved, so a null or destroyed object
// leads to the same message and not to an exception.
void GameObject_CUSTOM_PlayAnimation(MonoObject*, MonoObject*)
{
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();");
}

// Like PlayAnimation above, this leaves the object untouched and points the script to the
// replacement.
void GameObject_CUSTOM_StopAnimation(MonoObject*)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

// Each registrar ties a managed class and method name to its native function and defines
// Register_VektuEngine_ followed by the class and the method. The table below lists exactly those
// names, so a misspelt entry does not compile, while a registrar left out of the table is simply
// not handed over.
VEKTU_ENGINE_REGISTRAR(GameObject, Internal_CreateGameObject,
                       GameObject_CUSTOM_Internal_CreateGameObject)
VEKTU_ENGINE_REGISTRAR(GameObject, CreatePrimitive, GameObject_CUSTOM_CreatePrimitive)
VEKTU_ENGINE_REGISTRAR(GameObject, GetComponent, GameObject_CUSTOM_GetComponent)
VEKTU_ENGINE_REGISTRAR(GameObject, GetComponentByName, GameObject_CUSTOM_GetComponentByName)
VEKTU_ENGINE_REGISTRAR(GameObject, GetComponentsInternal, GameObject_CUSTOM_GetComponentsInternal)
#define VEKTU_SIBLING_REGISTRAR(Suffix, property, classID)                                         \
    VEKTU_ENGINE_REGISTRAR(GameObject, get_##property, GameObject_Get_Custom_Prop##Suffix)
VEKTU_GAME_OBJECT_SIBLING_ACCESSORS(VEKTU_SIBLING_REGISTRAR)
VEKTU_ENGINE_REGISTRAR(GameObject, get_isStatic, GameObject_Get_Custom_PropIsStatic)
VEKTU_ENGINE_REGISTRAR(GameObject, set_isStatic, GameObject_Set_Custom_PropIsStatic)
VEKTU_ENGINE_REGISTRAR(GameObject, get_isStaticBatchable,
                       GameObject_Get_Custom_PropIsStaticBatchable)
VEKTU_ENGINE_REGISTRAR(GameObject, get_layer, GameObject_Get_Custom_PropLayer)
VEKTU_ENGINE_REGISTRAR(GameObject, set_layer, GameObject_Set_Custom_PropLayer)
VEKTU_ENGINE_REGISTRAR(GameObject, get_active, GameObject_Get_Custom_PropActive)
VEKTU_ENGINE_REGISTRAR(GameObject, set_active, GameObject_Set_Custom_PropActive)
VEKTU_ENGINE_REGISTRAR(GameObject, SetActiveRecursively, GameObject_CUSTOM_SetActiveRecursively)
VEKTU_ENGINE_REGISTRAR(GameObject, get_tag, GameObject_Get_Custom_PropTag)
VEKTU_ENGINE_REGISTRAR(GameObject, set_tag, GameObject_Set_Custom_PropTag)
VEKTU_ENGINE_REGISTRAR(GameObject, CompareTag, GameObject_CUSTOM_CompareTag)
VEKTU_ENGINE_REGISTRAR(GameObject, FindGameObjectWithTag, GameObject_CUSTOM_FindGameObjectWithTag)
VEKTU_ENGINE_REGISTRAR(GameObject, FindGameObjectsWithTag, GameObject_CUSTOM_FindGameObjectsWithTag)
VEKTU_ENGINE_REGISTRAR(GameObject, Find, GameObject_CUSTOM_Find)
VEKTU_ENGINE_REGISTRAR(GameObject, SendMessageUpwards, GameObject_CUSTOM_SendMessageUpwards)
VEKTU_ENGINE_REGISTRAR(GameObject, SendMessage, GameObject_CUSTOM_SendMessage)
VEKTU_ENGINE_REGISTRAR(GameObject, BroadcastMessage, GameObject_CUSTOM_BroadcastMessage)
VEKTU_ENGINE_REGISTRAR(GameObject, AddComponent, GameObject_CUSTOM_AddComponent)
VEKTU_ENGINE_REGISTRAR(GameObject, Internal_AddComponentWithType,
                       GameObject_CUSTOM_Internal_AddComponentWithType)
VEKTU_ENGINE_REGISTRAR(GameObject, SampleAnimation, GameObject_CUSTOM_SampleAnimation)
VEKTU_ENGINE_REGISTRAR(GameObject, PlayAnimation, GameObject_CUSTOM_PlayAnimation)
VEKTU_ENGINE_REGISTRAR(GameObject, StopAnimation, GameObject_CUSTOM_StopAnimation)

#define VEKTU_SIBLING_REGISTRAR_ENTRY(Suffix, property, classID)                                   \
    Register_VektuEngine_GameObject_get_##property,

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GameObject_Internal_CreateGameObject,
    Register_VektuEngine_GameObject_CreatePrimitive,
    Register_VektuEngine_GameObject_GetComponent,
    Register_VektuEngine_GameObject_GetComponentByName,
    Register_VektuEngine_GameObject_GetComponentsInternal,
    Register_VektuEngine_GameObject_get_isStatic,
    Register_VektuEngine_GameObject_set_isStatic,
    Register_VektuEngine_GameObject_get_isStaticBatchable,
    Register_VektuEngine_GameObject_get_layer,
    Register_VektuEngine_GameObject_set_layer,
    Register_VektuEngine_GameObject_get_active,
    Register_VektuEngine_GameObject_set_active,
    Register_VektuEngine_GameObject_SetActiveRecursively,
    Register_VektuEngine_GameObject_get_tag,
    Register_VektuEngine_GameObject_set_tag,
    Register_VektuEngine_GameObject_CompareTag,
    Register_VektuEngine_GameObject_FindGameObjectWithTag,
    Register_VektuEngine_GameObject_FindGameObjectsWithTag,
    Register_VektuEngine_GameObject_Find,
    Register_VektuEngine_GameObject_SendMessageUpwards,
    Register_VektuEngine_GameObject_SendMessage,
    Register_VektuEngine_GameObject_BroadcastMessage,
    Register_VektuEngine_GameObject_AddComponent,
    Register_VektuEngine_GameObject_Internal_AddComponentWithType,
    Register_VektuEngine_GameObject_SampleAnimation,
    Register_VektuEngine_GameObject_PlayAnimation,
    Register_VektuEngine_GameObject_StopAnimation,
    VEKTU_GAME_OBJECT_SIBLING_ACCESSORS(VEKTU_SIBLING_REGISTRAR_ENTRY)};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Stands last because it needs the finished table, sibling entries included. A call that is
// missing from the table is not passed on, however complete its function and registrar are.
VEKTU_BINDING_UNIT(kRegistrars);
