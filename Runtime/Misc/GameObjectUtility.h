#pragma once

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdarg>
#include <mono/metadata/object-forward.h>
#include <string>
#include <vector>

class Camera;
class MonoScript;
class Object;
namespace Vektu
{
class Component;
class GameObject;
} // namespace Vektu

// The high-level operations on game objects that the script API, the loaders and the engine
// share: creating game objects with components, adding a component with every rule checked
// (requirements first, uniqueness, abstract classes, script validity), removing and destroying
// in the order that keeps callbacks safe, finding game objects by tag, messages to every active
// game object, text descriptions, and the primitive shapes. A refusal of an add or remove check
// comes back in the caller's error string (dropped when none is given); failures of nested adds
// and every refusal of destruction are logged as errors. Main thread only.

extern const char* const kVektuEngine;

// The kinds of CreatePrimitive.
enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
};

// --- creation ----------------------------------------------------------------------------------
// A new game object, active before its components are added (so behaviours register at once),
// with the components named by the null-terminated list; a name that cannot be added is logged
// and the next one tried.
Vektu::GameObject& CreateGameObject(const std::string& name, const char* component, ...);
// As above with the hide flags set first; unless activate, the game object stays inactive.
Vektu::GameObject& CreateGameObjectWithHideFlags(const std::string& name, bool activate,
                                                 int hideFlags, const char* component, ...);
void ActivateGameObject(Vektu::GameObject& gameObject, const std::string& name);
void SetNameAndResetGameObject(Vektu::GameObject& gameObject, const std::string& name);
void AddComponentsFromVAList(Vektu::GameObject& gameObject, const char* first, va_list names);
// Reset, SmartReset and AwakeFromLoad(0).
void SmartResetObject(Object& object);

// --- adding components -------------------------------------------------------------------------
// Adds what the class requires first, then the component; null on refusal. A script behaviour
// (class 114) needs a valid script.
Vektu::Component* AddComponent(Vektu::GameObject& gameObject, int classID, MonoScript* script,
                               std::string* error);
// By class name (a leading "VektuEngine." is ignored) or by script class name.
Vektu::Component* AddComponent(Vektu::GameObject& gameObject, const char* name, std::string* error);
// Creates the component and attaches it at the end of the list without any check: reset,
// attached, reset again, smart-reset and awoken as made at run time. Null when the class
// cannot be produced or the component's own awake destroyed it.
Vektu::Component* AddComponentUnchecked(Vektu::GameObject& gameObject, int classID,
                                        MonoScript* script, std::string* error);
// True for a class that is not abstract; otherwise names the concrete classes that would do.
bool CheckForAbstractClass(Vektu::GameObject& gameObject, int classID, std::string* error);

// --- removing and destroying -------------------------------------------------------------------
// False for a Transform, for a component not on a game object, and for a component another one
// depends on while no other component of its kind remains.
bool CanRemoveComponent(Vektu::Component& component, std::string* error);
// Destroys a component (after the removal check unless forced), a game object with its whole
// hierarchy, or any other object. Refused while immediate destruction is disabled, for objects
// already being destroyed and for asset bundles.
void DestroyObjectHighLevel(Object* object, bool forceDestroy = false);
// Every game object of the hierarchy is warned and deactivated (parents first), the root is
// detached from its parent, then children are destroyed before their parents. Each level's
// children are taken as they are when the walk reaches it, so callbacks that change the
// hierarchy do not disturb the walk.
void DestroyGameObjectHierarchy(Vektu::GameObject& gameObject);
// Deletes the loaded components and the game object without callbacks or messages.
void UnloadGameObjectAndComponents(Vektu::GameObject& gameObject);

// --- queries and messages ----------------------------------------------------------------------
Vektu::GameObject* FindGameObjectWithTag(unsigned long tag);
void FindGameObjectsWithTag(unsigned long tag, std::vector<Vektu::GameObject*>& gameObjects);
// The first enabled camera of the game objects tagged "MainCamera".
Camera* FindMainCamera();
// To every game object active at the call, in ascending instance ID, while it still exists and
// is still active.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data);
Vektu::Component* GetComponentWithScript(Vektu::GameObject& gameObject, int classID,
                                         MonoScript* script);
bool IsComponentSubclassOfMonoClass(Vektu::Component& component, MonoClass* klass);
// "<script> (Script)" for a script behaviour with a script, else the class name.
std::string GetComponentOrScriptName(Vektu::Component& component);
// "null", or "<name> (<namespace-qualified class>)".
std::string VektuObjectToString(Object* object);

// A game object with a mesh filter, a collider and a mesh renderer set up as the primitive;
// null for an unknown type.
Vektu::GameObject* CreatePrimitive(int type);
