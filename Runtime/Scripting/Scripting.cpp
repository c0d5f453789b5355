/*
 * Carries engine objects between native code and the script runtime, and does the work behind
 * script calls that search for, create and destroy them. Results leave mostly through
 * ObjectToScriptingObjectImpl, which hands out the managed twin cached on the object or makes and
 * binds one under the object-creation lock. Searches turn a managed type into a native class ID or
 * keep the managed class, gather native objects into a vector and build a managed array from their
 * twins. The destroy path can run script callbacks, so it keeps instance IDs or PPtrs across them
 * and resolves these again afterwards.
 */
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/TrackedReference.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
const char kEngineNamespace[] = "VektuEngine";
// Twin lists of searches stay on the stack below this size.
const size_t kStackTwinListBytes = 2000;

// A handle whose native object is gone counts as null, just like a null handle. The test may load
// a persistent object that is not in memory.
bool IsNullLike(MonoObject* handle)
{
    return handle == nullptr || Reference<Object>(handle).GetPtr() == nullptr;
}

// Searches by native class ID, or by the managed class of script components.
struct ComponentSearch
{
    // Read only while scriptClass is null; a search by managed class leaves it at -1.
    int classID;
    MonoClass* scriptClass;
    bool firstOnly;
    bool descendants;
    bool includeInactive;
};

bool ComponentMatches(Vektu::Component& component, const ComponentSearch& search)
{
    // Without a managed class the native class decides, and native subclasses of classID match
    // too.
    if (search.scriptClass == nullptr)
        return component.IsDerivedFrom(search.classID);
    if (!component.IsDerivedFrom(ClassID(MonoBehaviour)))
        return false;
    // A script component may have no class to compare, which counts as no match. The last argument
    // of the subclass test makes interfaces count, so a search for an interface finds the
    // components that implement it.
    MonoClass* klass = GetScriptComponentClass(component);
    return klass != nullptr && mono_class_is_subclass_of(klass, search.scriptClass, true);
}

// True when the search is over (first match taken with firstOnly).
bool GetComponentsImplementation(Vektu::GameObject& gameObject, const ComponentSearch& search,
                                 std::vector<Object*>& result)
{
    // An inactive game object is skipped for its own components only; the walk below still goes on
    // to its children. An object's own matches come before those of its descendants.
    if (search.includeInactive || gameObject.IsActive())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Vektu::Component& component = gameObject.GetComponentAtIndex(i);
            if (!ComponentMatches(component, search))
                continue;
            result.push_back(&component);
            // True ends the walk at every level of the recursion: if the first child holds a
            // match, the second child is never visited.
            if (search.firstOnly)
                return true;
        }
    }
    if (!search.descendants)
        return false;
    Transform* transform = static_cast<Transform*>(
        gameObject.QueryComponentExactTypeImplementation(ClassID(Transform)));
    // Children are reached through the transform, so a game object without one ends its branch
    // here.
    if (transform == nullptr)
        return false;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        Vektu::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
        if (childObject != nullptr && GetComponentsImplementation(*childObject, search, result))
            return true;
    }
    return false;
}

// What a find tests of a found object's class.
struct FoundClass
{
    int classID;
    bool gameObject;
    bool component;
    bool script;
    // Script components and cube maps cannot tell their managed class by class ID alone.
    bool twinTellsClass;
};

// The found class of each object in turn. The last class is kept: a find meets its objects class
// by class more often than not, and one over a single class meets nothing else.
class FoundClasses
{
public:
    // The result refers to the kept record, which the next call overwrites when the class differs,
    // so it is good only until then.
    const FoundClass& Of(const Object& object)
    {
        const int classID = object.GetClassID();
        if (classID != m_Last.classID)
            m_Last = Describe(classID);
        return m_Last;
    }

private:
    static FoundClass Describe(int classID)
    {
        const bool script = Object::IsDerivedFromClassID(classID, ClassID(MonoBehaviour));
        return {classID, Object::IsDerivedFromClassID(classID, ClassID(GameObject)),
                Object::IsDerivedFromClassID(classID, ClassID(Component)), script,
                script || Object::IsDerivedFromClassID(classID, ClassID(Cubemap))};
    }

    // The class ID -1 stands for no class, so the first object is described instead of being taken
    // for this empty record.
    FoundClass m_Last = {-1, false, false, false, false};
};

bool KeptBySceneSearch(Object& object, const FoundClass& found)
{
    // Persistent objects are dropped before anything else is asked, whether they are game objects,
    // components or other objects.
    if (object.IsPersistent())
        return false;
    if (found.gameObject)
        return static_cast<Vektu::GameObject&>(object).IsActive();
    // An object that is neither a game object nor a component has no active state to test, so not
    // being persistent is enough.
    if (!found.component)
        return true;
    Vektu::Component& component = static_cast<Vektu::Component&>(object);
    // Active first: only a script data object, which has no game object, needs its script.
    if (component.IsActive())
        return true;
    if (!found.script)
        return false;
    // What is left is a script component that is not active. It is kept only if its script is of
    // the script data kind; a disabled or inactive ordinary script is dropped here.
    MonoScript* script = GetScriptComponentScript(component);
    return script != nullptr &&
           script->GetScriptType() == MonoScript::kScriptTypeScriptableObjectDerived;
}

bool KeptByFind(Object& object, const FoundClass& found, FindMode mode)
{
    // An object with any of the kNotSaved bits shows up in kFindAnything alone; the other modes
    // leave it out before the scene tests are reached.
    if ((object.GetHideFlags() & Object::kNotSaved) != 0)
        return mode == kFindAnything;
    return mode != kFindActiveSceneObjects || KeptBySceneSearch(object, found);
}

// The add's reason goes to the console as a log message, not as an error: the script asked. A
// component that its own script destroyed while it was added has no reason, and its game object
// may be gone with it: only the game object's ID, taken before the add, is used.
MonoObject* TwinOfAddedComponent(Vektu::Component* component, const std::string& error,
                                 int gameObjectID)
{
    if (component != nullptr)
        return ObjectToScriptingObjectImpl(component);
    if (!error.empty())
        DebugStringToFile(error, 0, __FILE__, __LINE__, kLog, gameObjectID);
    return nullptr;
}

// A script of a script data class that compiled; otherwise the reason is logged.
bool IsCreatableScriptableObjectScript(MonoScript& script, const char* name)
{
    // The kind of script is tested before its class, so a script of the wrong kind gets the
    // message about its base class even when it has no class either.
    if (script.GetScriptType() != MonoScript::kScriptTypeScriptableObjectDerived)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to "
                           "derive from ScriptableObject.",
                           name));
        return false;
    }
    if (script.GetClass() == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully "
                           "compile first!",
                           name));
        return false;
    }
    return true;
}

// A script data object: a script component without a game object, given its script (which makes
// the instance, or adopts the given one) and woken as one made at run time.
MonoObject* MakeScriptableObject(MonoScript& script, MonoObject* instance)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateOnMainThread));
    behaviour->SetScript(&script, instance);
    SmartResetObject(*behaviour);
    return behaviour->GetInstance();
}

// Whether a found object's twin is of the searched managed class. Where the class ID cannot tell,
// a search meets few such managed classes among many objects, so the runtime is asked once per
// managed class.
class SearchedClassMatch
{
public:
    explicit SearchedClassMatch(MonoClass* searched)
        : m_Searched(searched)
    {
    }

    bool Matches(const FoundClass& found, MonoObject* twin)
    {
        // The find already selected objects by native class ID, so for classes whose ID settles
        // the managed class there is nothing left to ask.
        if (!found.twinTellsClass)
            return true;
        MonoClass* klass = ScriptingObjectClass(twin);
        for (size_t i = 0; i < m_AnswerCount; ++i)
            if (m_Answers[i].klass == klass)
                return m_Answers[i].matches;
        const bool matches = mono_class_is_subclass_of(klass, m_Searched, true);
        // A full table changes the cost and not the answer: with 32 classes stored, a 33rd is
        // asked of the runtime again for each of its objects.
        if (m_AnswerCount < kMaxAnswers)
            m_Answers[m_AnswerCount++] = {klass, matches};
        return matches;
    }

private:
    // Beyond this many classes a linear look costs more than the runtime's answer.
    static const size_t kMaxAnswers = 32;
    struct Answer
    {
        MonoClass* klass;
        bool matches;
    };

    MonoClass* m_Searched;
    // Only the first m_AnswerCount entries are set; the rest are uninitialised and must not be
    // read.
    Answer m_Answers[kMaxAnswers];
    size_t m_AnswerCount = 0;
};
} // namespace

MonoObject* ObjectToScriptingObjectImpl(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // The cache is read without the lock. A miss is therefore only provisional, and
    // ConnectScriptingWrapperToObject looks again under the lock.
    if (MonoObject* twin = object->GetCachedScriptingObject())
        return twin;
    // The twin of a script component is the instance its script makes or adopts, so no wrapper is
    // made in its place. Without such an instance the result is null, and callers have to expect
    // that for a live object.
    if (object->IsDerivedFrom(ClassID(MonoBehaviour)))
        return nullptr;
    MonoObject* twin = InstantiateScriptingWrapperForClassID(object->GetClassID());
    if (twin == nullptr)
        return nullptr;
    // The twin returned may be another than the one just made, if a different thread bound its own
    // first.
    return ConnectScriptingWrapperToObject(twin, object);
}

MonoObject* ConnectScriptingWrapperToObject(MonoObject* twin, Object* object)
{
    LockObjectCreation();
    // Looked up again under the lock, since another thread may have bound a twin after the
    // caller's check. The first one bound wins; the twin passed in is then left unbound for the
    // collector, and the object keeps a single twin.
    MonoObject* bound = object->GetCachedScriptingObject();
    if (bound == nullptr)
    {
        // The fields are filled before the twin is cached, because ObjectToScriptingObjectImpl
        // hands out a cached twin without taking this lock.
        SetScriptingObjectFields(twin, object->GetInstanceID(), object);
        object->SetCachedScriptingObject(twin);
        bound = twin;
    }
    UnlockObjectCreation();
    return bound;
}

MonoObject* GetScriptingWrapperForInstanceID(int instanceID)
{
    // Instance ID 0 is the null reference, so it is answered without a look-up.
    if (instanceID == 0)
        return nullptr;
    return ObjectToScriptingObjectImpl(PPtr<Object>::Resolve(instanceID));
}

MonoObject* TransferPPtrToMonoObjectUnChecked(int instanceID, bool onLoadingThread)
{
    // Off the loading thread the ordinary route applies: resolve the ID, which may load the
    // object, then take its twin.
    if (!onLoadingThread)
        return GetScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;

    // The look-up and the making of the twin share one hold of the lock.
    // ConnectScriptingWrapperToObject takes the same lock again inside it, so the lock has to
    // allow nesting on one thread.
    LockObjectCreation();
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    MonoObject* twin = ObjectToScriptingObjectImpl(object);
    UnlockObjectCreation();
    // The object is tested and not the twin: a script component in memory without an instance
    // gives null here and must not be read from storage a second time.
    if (object != nullptr)
        return twin;

    // Reading takes the persistent manager's locks, which come before the object-creation lock.
    PersistentManager* persistentManager = GetPersistentManager();
    Object* loaded =
        persistentManager != nullptr ? persistentManager->ReadObjectThreaded(instanceID) : nullptr;
    return ObjectToScriptingObjectImpl(loaded);
}

MonoObject* TransferPPtrToMonoObject(int instanceID, MonoClass*, int, MonoClassField*, MonoObject*,
                                     bool onLoadingThread)
{
    return TransferPPtrToMonoObjectUnChecked(instanceID, onLoadingThread);
}

MonoObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* record,
                                                      MonoClass* klass)
{
    if (record == nullptr)
        return nullptr;
    // Handle 0 means that no twin has been made for this record yet.
    if (record->m_MonoObjectReference != 0)
    {
        if (MonoObject* twin = mono_gchandle_get_target(record->m_MonoObjectReference))
            return twin;
        // The handle no longer has a target. It is freed before a new one replaces it, or its slot
        // in the runtime's handle table would be lost.
        mono_gchandle_free(record->m_MonoObjectReference);
        record->m_MonoObjectReference = 0;
    }
    MonoObject* twin = mono_object_new(mono_domain_get(), klass);
    // The second argument asks for a pinned handle, which keeps the twin alive and at one address
    // until the handle is freed. The record can thus give out the same twin on later calls.
    record->m_MonoObjectReference = mono_gchandle_new(twin, 1);
    // The link runs both ways: the record reaches its twin through the handle, and the twin
    // reaches the record through this field.
    GetTrackedReferenceTwinField(twin) = record;
    return twin;
}

MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation)
{
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager a null class is passed on purpose: the callee then releases the operation,
    // which an early return here would not do.
    return CreateScriptingObjectFromNativeStruct(
        manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr, operation);
}

MonoObject* CreateScriptingObjectFromNativeStruct(MonoClass* klass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    if (klass == nullptr)
    {
        // The caller's reference to the operation passes to this method. With no class there is no
        // handle to carry it, so it is given up here.
        operation->Release();
        return nullptr;
    }
    MonoObject* handle = mono_object_new(mono_domain_get(), klass);
    SetScriptingAsyncOperation(handle, operation);
    return handle;
}

// The address is the handle's first field, right after the object header.
AsyncOperation* GetScriptingAsyncOperation(MonoObject* handle)
{
    // In a 64-bit process the object header is two pointers, 16 bytes, so the address is read at
    // offset 16. The handle must not be null.
    return *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(handle) +
                                               sizeof(MonoObject));
}

// Writes the slot that GetScriptingAsyncOperation reads, so both must use the same offset. The
// value is a native address and not a managed reference, so a plain store without a collector
// write barrier is enough.
void SetScriptingAsyncOperation(MonoObject* handle, AsyncOperation* operation)
{
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(handle) + sizeof(MonoObject)) =
        operation;
}

bool CompareBaseObjects(MonoObject* left, MonoObject* right)
{
    const bool leftNull = IsNullLike(left);
    const bool rightNull = IsNullLike(right);
    // Two null-like handles are equal, even if they once stood for different objects: a destroyed
    // object equals null and equals another destroyed one, but never a live one.
    if (leftNull || rightNull)
        return leftNull && rightNull;
    // Instance IDs are compared rather than handles, so two handles of the same object are equal.
    return GetScriptingObjectInstanceID(left) == GetScriptingObjectInstanceID(right);
}

int GetClassIDFromScriptingClass(MonoClass* klass)
{
    // The script component class, the one finds ask for most, is known without its names.
    MonoManager* manager = GetMonoManagerPtr();
    if (klass != nullptr && manager != nullptr &&
        klass == manager->GetCommonClasses().monoBehaviour)
        return ClassID(MonoBehaviour);
    // Climbs to the nearest engine class with a native counterpart. For a script class Enemy
    // derived from MonoBehaviour, Enemy is skipped for its namespace and its parent gives the ID.
    // A null class skips the loop and ends at -1.
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (strcmp(mono_class_get_namespace(current), kEngineNamespace) != 0)
            continue;
        const char* name = mono_class_get_name(current);
        // Script data objects are MonoBehaviour objects on the native side, as
        // MakeScriptableObject shows, so their managed base class is looked up under that name.
        if (strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        // An engine class unknown to the native side is no failure yet; the climb goes on with its
        // parent.
        if (classID != -1)
            return classID;
    }
    return -1;
}

const char* GetNameFromScriptingMethod(MonoMethod* method)
{
    // The string belongs to the runtime's metadata, so the caller must not free it.
    return mono_method_get_name(method);
}

MonoClass* GetReturnTypeFromScriptingMethod(MonoMethod* method)
{
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    // A method returning void gives the class System.Void here, not null.
    return returnType != nullptr ? mono_class_from_mono_type(returnType) : nullptr;
}

// Appends matches to result without clearing it, and leaves it as it was for a null class or a
// wrapper class with no native class ID.
void GetComponentsOfTypeFromGameObject(Vektu::GameObject& gameObject, MonoClass* klass,
                                       bool firstOnly, bool, bool descendants, bool includeInactive,
                                       std::vector<Object*>& result)
{
    if (klass == nullptr)
        return;
    ComponentSearch search = {-1, nullptr, firstOnly, descendants, includeInactive};
    // Exactly one of the two criteria is set before the search runs: the native class ID for a
    // wrapper class, or the managed class for anything else, such as a script class or an
    // interface.
    if (IsScriptingClassAWrapperClassForANativeClass(klass))
    {
        search.classID = Object::StringToClassID(mono_class_get_name(klass));
        if (search.classID == -1)
            return;
    }
    else
        search.scriptClass = klass;
    GetComponentsImplementation(gameObject, search, result);
}

MonoObject* ScriptingGetComponentOfType(Vektu::GameObject& gameObject, MonoReflectionType* type,
                                        bool flag)
{
    std::vector<Object*> found;
    // Stops at the first match, looks at this game object alone and accepts it while inactive.
    GetComponentsOfTypeFromGameObject(gameObject, GetScriptingClassFromScriptingTypeObject(type),
                                      true, flag, false, true, found);
    return found.empty() ? nullptr : ObjectToScriptingObjectImpl(found[0]);
}

MonoArray* ScriptingGetComponentsOfType(Vektu::GameObject& gameObject, MonoReflectionType* type,
                                        bool useSearchedTypeAsElementType, bool descendants,
                                        bool includeInactive)
{
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    std::vector<Object*> found;
    GetComponentsOfTypeFromGameObject(gameObject, klass, false, false, descendants, includeInactive,
                                      found);
    // A null type finds nothing, so the result is then an empty Component array. Otherwise the
    // flag chooses between an array of the searched class and one of Component.
    MonoClass* elementClass = useSearchedTypeAsElementType && klass != nullptr
                                  ? klass
                                  : ClassIDToScriptingType(ClassID(Component));
    return CreateScriptingArrayFromVektuObjects(found, elementClass);
}

MonoObject* ScriptingGetSiblingComponent(Vektu::GameObject& gameObject, int classID)
{
    if (classID == ClassID(Transform))
        return ObjectToScriptingObjectImpl(gameObject.QueryComponentT<Transform>());
    return ObjectToScriptingObjectImpl(gameObject.QueryComponentImplementation(classID));
}

MonoObject* GetScriptingWrapperOfComponentOfGameObject(Vektu::GameObject& gameObject,
                                                       const std::string& name)
{
    const int classID = Object::StringToClassID(name);
    // Native components are tried first, so a script that shares its name with one is not reached.
    // A native class that is no component, or an unknown name, falls through to the scripts.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return ObjectToScriptingObjectImpl(gameObject.QueryComponentImplementation(classID));

    MonoScript* script = GetMonoManager().GetScriptManager().FindRuntimeScript(name);
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vektu::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(ClassID(MonoBehaviour)))
            continue;
        MonoObject* twin = component.GetCachedScriptingObject();
        // Compares the class of the live instance, so derived scripts match: asking for Enemy also
        // finds a component whose class Boss derives from Enemy. Components without an instance
        // are passed over.
        if (twin != nullptr &&
            mono_class_is_subclass_of(mono_object_get_class(twin), script->GetClass(), true))
            return twin;
    }
    return nullptr;
}

MonoArray* CreateScriptingArrayFromScriptingObjects(MonoObject* const* objects, size_t count,
                                                    MonoClass* klass)
{
    // A count of 0 still gives an array, of length 0; only the copy is skipped.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, count);
    // One barrier call for the whole copy rather than one per element.
    if (array != nullptr && count != 0)
        mono_gc_wbarrier_arrayref_copy(mono_array_addr(array, MonoObject*, 0),
                                       const_cast<MonoObject**>(objects), static_cast<int>(count));
    return array;
}

MonoArray* CreateScriptingArrayFromVektuObjects(const std::vector<Object*>& objects,
                                                MonoClass* klass)
{
    MonoArray* array = mono_array_new(mono_domain_get(), klass, objects.size());
    // An object without a twin leaves null in its slot, so the array keeps the length and order of
    // the list.
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, ObjectToScriptingObjectImpl(objects[i]));
    return array;
}

MonoArray* ScriptingFindObjectsOfType(MonoReflectionType* type, FindMode mode)
{
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    if (klass == nullptr)
    {
        // An unusable type returns null after an error, whereas a valid type with no objects
        // returns an empty array.
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID == -1)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from "
                                "VektuEngine.Object. Type is ") +
                    mono_class_get_name(klass) + ".");
        return nullptr;
    }

    // Nothing below runs script code or destroys objects: the objects found stay alive.
    std::vector<Object*> objects;
    // This is a coarse selection by native class: for a script class it brings in objects of other
    // script classes too, which SearchedClassMatch sorts out below.
    Object::FindObjectsOfType(classID, &objects, true);

    MonoObject* stackTwins[kStackTwinListBytes / sizeof(MonoObject*)];
    std::vector<MonoObject*> heapTwins;
    MonoObject** twins = stackTwins;
    // With 8-byte pointers the stack list has 2000 / 8 = 250 slots. 249 objects need 1992 bytes
    // and use it, while 250 need 2000 and go to the heap. Either list has room for all objects
    // found, so count cannot run past its end.
    if (objects.size() * sizeof(MonoObject*) >= kStackTwinListBytes)
    {
        heapTwins.resize(objects.size());
        twins = heapTwins.data();
    }

    FoundClasses foundClasses;
    SearchedClassMatch match(klass);
    size_t count = 0;
    for (Object* object : objects)
    {
        const FoundClass& found = foundClasses.Of(*object);
        // Filtered before the twin is asked for, so no wrapper is made for an object that is
        // dropped anyway.
        if (!KeptByFind(*object, found, mode))
            continue;
        MonoObject* twin = ObjectToScriptingObjectImpl(object);
        if (twin != nullptr && match.Matches(found, twin))
            twins[count++] = twin;
    }
    // Each twin kept is of the searched class, which is what allows klass as the element type.
    return CreateScriptingArrayFromScriptingObjects(twins, count, klass);
}

MonoObject* GetMonoBuiltinResource(MonoReflectionType* type, const std::string& name)
{
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    if (klass == nullptr)
        return nullptr;
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID == -1)
        return nullptr;
    MonoObject* twin =
        ObjectToScriptingObjectImpl(GetBuiltinResourceManager().GetResource(classID, name));
    // The class ID may stand for a native base of the type asked for, so the resource found can be
    // of a broader managed class. Such a twin is refused instead of being returned under the wrong
    // type.
    if (twin == nullptr || !mono_class_is_subclass_of(mono_object_get_class(twin), klass, true))
        return nullptr;
    return twin;
}

void UnloadAssetFromScripting(Object* object)
{
    if (object != nullptr)
        UnloadObject(object);
}

int ExtractTagThrowing(MonoString* name)
{
    const std::string tagName = MonoStringToCpp(name);
    const int tag = StringToTag(tagName);
    // An unknown name raises a script exception, so native callers that get a value back have a
    // defined tag.
    if (tag == -1)
        RaiseMonoException("Tag: %s is not defined!", tagName.c_str());
    return tag;
}

void DestroyObjectFromScripting(int instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\n"
                    "Also think twice if you really want to destroy something in edit mode. "
                    "Since this will destroy objects permanently.");
        return;
    }
    Object* object = PPtr<Object>::Resolve(instanceID);
    if (object == nullptr)
        return;
    // With no delay the behaviours are switched off now, ahead of the destruction requested below.
    // With a positive delay they are left running.
    if (delay <= 0.0F)
    {
        if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (Vektu::GameObject* gameObject = dynamic_pptr_cast<Vektu::GameObject>(object))
        {
            DisableBehaviours(*gameObject);
            // Disabling runs script callbacks, which may destroy or re-parent anything.
            if (Transform* transform = gameObject->QueryComponentT<Transform>())
            {
                // The children are listed before the first one is disabled, since callbacks may
                // change the child list during the loop. Only direct children are listed, not
                // their own children.
                std::vector<PPtr<Vektu::GameObject>> children;
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Transform* child = transform->GetChild(i))
                        children.push_back(PPtr<Vektu::GameObject>(child->GetGameObject()));
                // A child destroyed by an earlier child's callback resolves to null and is
                // skipped.
                for (const PPtr<Vektu::GameObject>& child : children)
                    if (Vektu::GameObject* childObject = static_cast<Vektu::GameObject*>(child))
                        DisableBehaviours(*childObject);
            }
        }
        // The callbacks may have destroyed the object itself, which leaves the old pointer stale.
        // The instance ID tells whether there is still something to destroy.
        object = PPtr<Object>::Resolve(instanceID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectFromScriptingImmediate(Object* object, bool)
{
    // Unlike DestroyObjectFromScripting, this route has no play-mode test and no disabling step of
    // its own.
    DestroyObjectHighLevel(object, false);
}

void DisableBehaviours(Vektu::GameObject& gameObject)
{
    // Behaviours are collected first because SetEnabled can run scripts that add or remove
    // components, which would shift the indexes of a direct loop. The PPtrs let the second loop
    // skip those destroyed meanwhile.
    std::vector<PPtr<Behaviour>> behaviours;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Behaviour* behaviour =
                dynamic_pptr_cast<Behaviour>(gameObject.GetComponentPtrAtIndex(i)))
            behaviours.push_back(PPtr<Behaviour>(behaviour));
    for (const PPtr<Behaviour>& behaviour : behaviours)
        if (Behaviour* alive = static_cast<Behaviour*>(behaviour))
            alive->SetEnabled(false);
}

Vektu::GameObject& MonoCreateGameObject(MonoString* name)
{
    const std::string gameObjectName = name != nullptr ? MonoStringToCpp(name) : "New Game Object";
    return CreateGameObject(gameObjectName, "Transform", nullptr);
}

MonoObject* MonoAddComponent(Vektu::GameObject& gameObject, const char* className)
{
    const int gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Vektu::Component* component = AddComponent(gameObject, className, &error);
    return TwinOfAddedComponent(component, error, gameObjectID);
}

MonoObject* MonoAddComponentWithType(Vektu::GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    if (klass == nullptr)
        return nullptr;
    const int gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Vektu::Component* component = nullptr;
    // A wrapper class is added by its native class ID and needs no script; any other class is
    // added as a MonoBehaviour carrying the script found for it.
    if (IsScriptingClassAWrapperClassForANativeClass(klass))
    {
        const int classID = Object::StringToClassID(mono_class_get_name(klass));
        component = AddComponent(gameObject, classID, nullptr, &error);
    }
    else
    {
        MonoScript* script = GetMonoManager().GetScriptManager().FindRuntimeScript(klass);
        // A class with no registered script gets one made from the type. If that fails too, the
        // error text stays empty and the caller gets null with nothing logged here.
        if (script == nullptr)
            script = CreateMonoScriptFromScriptingType(klass);
        if (script != nullptr)
            component = AddComponent(gameObject, ClassID(MonoBehaviour), script, &error);
    }
    return TwinOfAddedComponent(component, error, gameObjectID);
}

MonoScript* FindScriptableObjectFromClass(MonoClass* klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const char* name = mono_class_get_name(klass);
    MonoScript* script = GetMonoManager().GetScriptManager().FindRuntimeScript(klass);
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with "
                           "that name.",
                           name));
        return nullptr;
    }
    // Each way to null has logged its own error by now, so callers need not report again.
    return IsCreatableScriptableObjectScript(*script, name) ? script : nullptr;
}

MonoObject* CreateScriptableObjectWithType(MonoReflectionType* type)
{
    MonoScript* script =
        FindScriptableObjectFromClass(GetScriptingClassFromScriptingTypeObject(type));
    return script != nullptr ? MakeScriptableObject(*script, nullptr) : nullptr;
}

MonoObject* CreateScriptableObject(const std::string& className)
{
    // Matches the class name without its namespace. If A.Item and B.Item are both registered, Item
    // gives the one that comes first in instance ID order, even if that one then fails the test
    // below.
    MonoScript* script = GetMonoManager().GetScriptManager().FindRuntimeScript(className);
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with "
                           "that name.",
                           className.c_str()));
        return nullptr;
    }
    return IsCreatableScriptableObjectScript(*script, className.c_str())
               ? MakeScriptableObject(*script, nullptr)
               : nullptr;
}

void CreateEngineScriptableObject(MonoObject* instance)
{
    // An instance that already has its native object needs no second one and gets no warning.
    if (GetCachedPtrFromScriptingWrapper(instance) != nullptr)
        return;
    MonoClass* klass = mono_object_get_class(instance);
    const std::string nameSpace = mono_class_get_namespace(klass);
    const char* name = mono_class_get_name(klass);
    // For class Item in namespace Game the text starts with Game.Item and ends with new Item;
    // without a namespace the dot is left out as well.
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance "
                         "method instead of new %s.",
                         nameSpace.c_str(), nameSpace.empty() ? "" : ".", name, name));
    // After the warning the instance is adopted all the same: it becomes the instance of a new
    // native object. If its script is missing or not creatable, an error is logged and the
    // instance stays without one.
    if (MonoScript* script = FindScriptableObjectFromClass(klass))
        MakeScriptableObject(*script, instance);
}
