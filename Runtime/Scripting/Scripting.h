#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>
#include <vector>

class AsyncOperation;
class MonoScript;
class Object;
struct TrackedReferenceBase;
namespace Vektu
{
class GameObject;
}

// Managed twins and the utilities script bindings share. Every engine object that script code
// sees has exactly one twin, made on first use and bound under the object-creation lock, so two
// threads asking at once get the same twin. The twin lives as long as its native object; once the
// object is destroyed the twin stays but compares equal to null. Main thread unless stated.

// --- twins ---------------------------------------------------------------------------------------
// The object's twin, made now when it has none (script components excepted: their twin is their
// script instance); null for null and for a class without a managed class.
MonoObject* ObjectToScriptingObjectImpl(Object* object);
// Binds the twin to the object unless the object already has one; the object's twin.
MonoObject* ConnectScriptingWrapperToObject(MonoObject* twin, Object* object);
// The twin of the object with that instance ID, loading a persistent object; null for 0.
MonoObject* GetScriptingWrapperForInstanceID(int instanceID);
// The twin for a stored script field. On the loading thread the object is looked up under the
// object-creation lock, which is released before an object that is not in memory is read from its
// file, so that the persistent manager's locks are never taken inside it.
MonoObject* TransferPPtrToMonoObject(int instanceID, MonoClass* klass, int index,
                                     MonoClassField* field, MonoObject* instance,
                                     bool onLoadingThread);
MonoObject* TransferPPtrToMonoObjectUnChecked(int instanceID, bool onLoadingThread);
// The tracked reference's twin, made as an object of the class when it has none alive.
MonoObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* record,
                                                      MonoClass* klass);

// A managed VektuEngine.AsyncOperation made without its constructor, holding the operation; it
// takes over the caller's reference, which its finalizer gives up. Null for a null operation,
// and, with the reference given up, when the engine assembly has no such class.
MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation);
// The same with a class derived from VektuEngine.AsyncOperation (a null class counts as missing).
MonoObject* CreateScriptingObjectFromNativeStruct(MonoClass* klass, AsyncOperation* operation);
// The operation a managed AsyncOperation holds; null for a handle made by script code.
AsyncOperation* GetScriptingAsyncOperation(MonoObject* handle);
void SetScriptingAsyncOperation(MonoObject* handle, AsyncOperation* operation);

// Null-like: a null reference, or one whose native object is gone. Either side null-like: true
// exactly when both are; otherwise whether the instance IDs are equal.
bool CompareBaseObjects(MonoObject* left, MonoObject* right);

// --- classes -------------------------------------------------------------------------------------
// The native class ID of a "VektuEngine" class named like a native class (ScriptableObject counts
// as MonoBehaviour), or of its nearest base that is; -1 when none is.
int GetClassIDFromScriptingClass(MonoClass* klass);
const char* GetNameFromScriptingMethod(MonoMethod* method);
// The class of the declared return type, or null.
MonoClass* GetReturnTypeFromScriptingMethod(MonoMethod* method);

// --- components ----------------------------------------------------------------------------------
// The components of the game object (and, with descendants, of every game object below it) whose
// class is the searched one: a native class's twin class searches by class ID, any other class by
// script class. Inactive game objects are skipped unless includeInactive is set. With firstOnly
// the search ends at the first component taken. The flag has no effect.
void GetComponentsOfTypeFromGameObject(Vektu::GameObject& gameObject, MonoClass* klass,
                                       bool firstOnly, bool flag, bool descendants,
                                       bool includeInactive, std::vector<Object*>& result);
MonoObject* ScriptingGetComponentOfType(Vektu::GameObject& gameObject, MonoReflectionType* type,
                                        bool flag);
// As twins, in an array of the searched class when asked, else of the managed Component class.
MonoArray* ScriptingGetComponentsOfType(Vektu::GameObject& gameObject, MonoReflectionType* type,
                                        bool useSearchedTypeAsElementType, bool descendants,
                                        bool includeInactive);
// The twin of the first component whose class derives from the class ID (for Transform, the
// transform itself); what the sibling accessors of components and game objects answer.
MonoObject* ScriptingGetSiblingComponent(Vektu::GameObject& gameObject, int classID);
// By native class name, else by the class name of a runtime script.
MonoObject* GetScriptingWrapperOfComponentOfGameObject(Vektu::GameObject& gameObject,
                                                       const std::string& name);

// --- arrays and searches ------------------------------------------------------------------------
MonoArray* CreateScriptingArrayFromScriptingObjects(MonoObject* const* objects, size_t count,
                                                    MonoClass* klass);
MonoArray* CreateScriptingArrayFromVektuObjects(const std::vector<Object*>& objects,
                                                MonoClass* klass);

// Which objects a search by type answers.
enum FindMode
{
    kFindAssets = 0,
    kFindActiveSceneObjects = 1,
    kFindAnything = 2,
};
// Every loaded object of the type as twins, in ascending instance-ID order; null with an error
// for a missing type or one that is no engine object class.
MonoArray* ScriptingFindObjectsOfType(MonoReflectionType* type, FindMode mode);

// --- scripts' object operations ------------------------------------------------------------------
// Destroys the object of the instance ID at the end of the frame, or after the delay; nothing
// when there is no such object. With no delay, a behaviour is disabled at once, and a game
// object's behaviours and those of its direct children, so that their OnDisable runs now.
void DestroyObjectFromScripting(int instanceID, float delay);
// Destroys the object now (the object model's checks apply); assets are not treated apart.
void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets);
// Disables every behaviour of the game object, in component order.
void DisableBehaviours(Vektu::GameObject& gameObject);
// The built-in resource of that name whose class is the type's native class, as its twin; null
// when there is none or its twin is not of the type.
MonoObject* GetMonoBuiltinResource(MonoReflectionType* type, const std::string& name);
// Deletes the object from memory; a persistent one is read again from its file when next needed.
void UnloadAssetFromScripting(Object* object);
// The tag number of the name; raises the engine exception for an undefined tag.
int ExtractTagThrowing(MonoString* name);

// --- script data objects -------------------------------------------------------------------------
// The script asset of a script data class; null, with the reason logged, for a null class, a
// class without a runtime script, one that did not compile and one that is no script data class.
MonoScript* FindScriptableObjectFromClass(MonoClass* klass);
// A new script data object of the class, its instance made by its constructor; null with the
// reason logged.
MonoObject* CreateScriptableObjectWithType(MonoReflectionType* type);
MonoObject* CreateScriptableObject(const std::string& className);
// What the managed constructor asks for: nothing for an instance the engine made; an instance
// script code made with new is logged and gets its native object.
void CreateEngineScriptableObject(MonoObject* instance);

// --- game objects and components ---------------------------------------------------------------
// An active game object with a Transform, named by the string ("New Game Object" for null).
Vektu::GameObject& MonoCreateGameObject(MonoString* name);
// The new component's twin, or null with the reason logged against the game object.
MonoObject* MonoAddComponent(Vektu::GameObject& gameObject, const char* className);
// By a native class's twin class, else by a script class (its script asset made when it has none).
MonoObject* MonoAddComponentWithType(Vektu::GameObject& gameObject, MonoReflectionType* type);
