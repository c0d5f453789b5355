// Native side of VektuEngine.Component: the game object, the sibling accessors, the component
// queries by type, the game object's active state and tag, and messages to its scripts.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/SiblingComponentAccessors.h"

using Vektu::GameObject;

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Gives scripts access, through any component, to the game object it belongs to. Most calls start
// in GetGameObjectThrow, which has two ways to fail: a destroyed component raises in GetReference,
// and a live but unattached one raises the message below. Since RaiseMonoException does not
// return, callers get a usable reference and test nothing. The gameObject and active getters
// resolve the component themselves, because for them a missing game object is an answer and not an
// error. Queries, tags and messages then go to shared helpers that work on the game object.
GameObject& GetGameObjectThrow(MonoObject* self)
{
    Vektu::Component& component = Reference<Vektu::Component>(self).GetReference();
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr)
        RaiseMonoException("The component is not attached to any game object!");
    return *gameObject;
}

// Defines one getter per sibling kind, each differing only in the class ID it asks for.
#define VEKTU_DEFINE_COMPONENT_SIBLING_ACCESSOR(Suffix, property, classID)                         \
    MonoObject* Component_Get_Custom_Prop##Suffix(MonoObject* self)                                \
    {                                                                                              \
        return ScriptingGetSiblingComponent(GetGameObjectThrow(self), classID);                    \
    }
// The list macro applies the given macro to each sibling kind. It is expanded three times in this
// unit, for the functions, the registrars and the table entries, so a kind added to the list shows
// up in all three.
VEKTU_COMPONENT_SIBLING_ACCESSORS(VEKTU_DEFINE_COMPONENT_SIBLING_ACCESSOR)

MonoObject* Component_Get_Custom_PropGameObject(MonoObject* self)
{
    Vektu::Component& component = Reference<Vektu::Component>(self).GetReference();
    // An unattached component passes a null game object on to the conversion and does not raise.
    return ObjectToScriptingObjectImpl(component.GetGameObject());
}

MonoObject* Component_CUSTOM_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return ScriptingGetComponentOfType(GetGameObjectThrow(self), type, true);
}

MonoArray* Component_CUSTOM_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    return ScriptingGetComponentsOfType(GetGameObjectThrow(self), type, false, false, true);
}

MonoArray* Component_CUSTOM_GetComponentsWithCorrectReturnType(MonoObject* self,
                                                               MonoReflectionType* type)
{
    // Differs from GetComponents only in the third argument, true here and false there.
    return ScriptingGetComponentsOfType(GetGameObjectThrow(self), type, true, false, true);
}

MonoBoolean Component_Get_Custom_PropActive(MonoObject* self)
{
    Vektu::Component& component = Reference<Vektu::Component>(self).GetReference();
    GameObject* gameObject = component.GetGameObject();
    // A component without a game object counts as inactive, while setting active on it raises.
    return gameObject != nullptr && gameObject->IsActive();
}

void Component_Set_Custom_PropActive(MonoObject* self, MonoBoolean value)
{
    GameObject& gameObject = GetGameObjectThrow(self);
    if (value)
        gameObject.Activate();
    else
        gameObject.Deactivate(kDeactivateNormal);
}

MonoString* Component_Get_Custom_PropTag(MonoObject* self)
{
    // An empty name is how TagToString reports a tag number it has no name for, so it becomes an
    // exception and not an empty string.
    const std::string& name = TagToString(GetGameObjectThrow(self).GetTag());
    if (name.empty())
        RaiseMonoException("GameObject has undefined tag!");
    return CreateScriptingString(name);
}

void Component_Set_Custom_PropTag(MonoObject* self, MonoString* value)
{
    // The game object is resolved first, so an unattached component is reported before a bad tag
    // name, and the tag is changed only once both have succeeded.
    GameObject& gameObject = GetGameObjectThrow(self);
    gameObject.SetTag(ExtractTagThrowing(value));
}

MonoBoolean Component_CUSTOM_CompareTag(MonoObject* self, MonoString* tag)
{
    // Here the tag comes first: an unknown tag name raises, even for an unattached component, and
    // does not simply compare as false.
    const int tagNumber = ExtractTagThrowing(tag);
    // Tags are compared as numbers, not as text; the cast matches the unsigned type to avoid a
    // mixed-sign comparison.
    return GetGameObjectThrow(self).GetTag() == static_cast<unsigned long>(tagNumber);
}

// The options only say whether a receiver is required; a missing one is not reported.
typedef bool SendFunction(GameObject&, const char*, MonoObject*);

// Shared path of the three message calls, which differ only in the function passed as send. Its
// bool result is dropped, so a script cannot learn whether anything received the message.
void Send(MonoObject* self, MonoString* methodName, MonoObject* value, SendFunction* send)
{
    GameObject& gameObject = GetGameObjectThrow(self);
    // Held in a local so that the pointer from c_str stays valid for the whole send.
    const std::string name = ScriptingStringToCpp(methodName);
    send(gameObject, name.c_str(), value);
}

// The unnamed int is the options argument; it stays in the signature because managed code passes
// it.
void Component_CUSTOM_SendMessageUpwards(MonoObject* self, MonoString* methodName,
                                         MonoObject* value, int)
{
    Send(self, methodName, value, SendMonoMessageUpwards);
}

void Component_CUSTOM_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    Send(self, methodName, value, SendMonoMessage);
}

void Component_CUSTOM_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value,
                                       int)
{
    Send(self, methodName, value, BroadcastMonoMessage);
}

// Builds the getter's name from Suffix just as the defining macro does, so the two patterns must
// change together.
#define VEKTU_COMPONENT_SIBLING_REGISTRAR(Suffix, property, classID)                               \
    VEKTU_ENGINE_REGISTRAR(Component, get_##property, Component_Get_Custom_Prop##Suffix)
VEKTU_COMPONENT_SIBLING_ACCESSORS(VEKTU_COMPONENT_SIBLING_REGISTRAR)
VEKTU_ENGINE_REGISTRAR(Component, get_gameObject, Component_Get_Custom_PropGameObject)
VEKTU_ENGINE_REGISTRAR(Component, GetComponent, Component_CUSTOM_GetComponent)
VEKTU_ENGINE_REGISTRAR(Component, GetComponents, Component_CUSTOM_GetComponents)
VEKTU_ENGINE_REGISTRAR(Component, GetComponentsWithCorrectReturnType,
                       Component_CUSTOM_GetComponentsWithCorrectReturnType)
VEKTU_ENGINE_REGISTRAR(Component, get_active, Component_Get_Custom_PropActive)
VEKTU_ENGINE_REGISTRAR(Component, set_active, Component_Set_Custom_PropActive)
VEKTU_ENGINE_REGISTRAR(Component, get_tag, Component_Get_Custom_PropTag)
VEKTU_ENGINE_REGISTRAR(Component, set_tag, Component_Set_Custom_PropTag)
VEKTU_ENGINE_REGISTRAR(Component, CompareTag, Component_CUSTOM_CompareTag)
VEKTU_ENGINE_REGISTRAR(Component, SendMessageUpwards, Component_CUSTOM_SendMessageUpwards)
VEKTU_ENGINE_REGISTRAR(Component, SendMessage, Component_CUSTOM_SendMessage)
VEKTU_ENGINE_REGISTRAR(Component, BroadcastMessage, Component_CUSTOM_BroadcastMessage)

#define VEKTU_COMPONENT_SIBLING_REGISTRAR_ENTRY(Suffix, property, classID)                         \
    Register_VektuEngine_Component_get_##property,

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Component_get_gameObject,
    Register_VektuEngine_Component_GetComponent,
    Register_VektuEngine_Component_GetComponents,
    Register_VektuEngine_Component_GetComponentsWithCorrectReturnType,
    Register_VektuEngine_Component_get_active,
    Register_VektuEngine_Component_set_active,
    Register_VektuEngine_Component_get_tag,
    Register_VektuEngine_Component_set_tag,
    Register_VektuEngine_Component_CompareTag,
    Register_VektuEngine_Component_SendMessageUpwards,
    Register_VektuEngine_Component_SendMessage,
    Register_VektuEngine_Component_BroadcastMessage,
    VEKTU_COMPONENT_SIBLING_ACCESSORS(VEKTU_COMPONENT_SIBLING_REGISTRAR_ENTRY)};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The sibling entries sit last in kRegistrars because each brings its own trailing comma, which an
// initializer list allows before the closing brace.
VEKTU_BINDING_UNIT(kRegistrars);
