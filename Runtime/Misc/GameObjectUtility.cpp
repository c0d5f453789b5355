/*
 * Creates game objects, adds components to them, destroys them and searches among them. Adding by
 * name resolves the name to a class or script, the class-number overload checks the request and
 * recursively adds what the class requires, and AddComponentUnchecked then builds the component.
 * Destroying a hierarchy takes two passes: callbacks from parent to child, then deletion from
 * child to parent. Callbacks and script code can destroy objects midway, so the code keeps
 * instance ids and looks them up again before touching a pointer. Refusals travel as text through
 * an optional error string that the caller logs or passes on.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/ComponentRequirement.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <set>

using Vektu::Component;
using Vektu::GameObject;

// Used in three ways: as the managed namespace that marks a required type as native, as the
// optional prefix cut from component names, and as the prefix printed by VektuObjectToString. A
// change affects all three.
const char* const kVektuEngine = "VektuEngine";

namespace
{
const unsigned long kMainCameraTag = 5;
// The type attribute of interfaces in class flags.
const uint32_t kInterfaceClassFlag = 0x20;

// Returns null so that a caller can store the reason and fail in one statement; callers that
// return bool ignore the result. Without an error string the reason is dropped.
Component* Refuse(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
    return nullptr;
}

// Compares the exact class number rather than testing for derivation.
bool IsScriptBehaviour(const Object& object)
{
    return object.GetClassID() == ClassID(MonoBehaviour);
}

// The class of a script behaviour's script.
MonoClass* ScriptClassOf(Component& component)
{
    MonoScript* script = GetScriptComponentScript(component);
    // Null covers both a behaviour without a script and a script without a class, so callers need
    // a single test.
    return script != nullptr ? script->GetClass() : nullptr;
}

// Null while no script manager is loaded.
ScriptingManager* GetScriptingManagerIfExists()
{
    return static_cast<ScriptingManager*>(GetManagerPtrFromContext(ManagerContext::kMonoManager));
}

// The component types a script class asks for (null entries included), from the managed
// attribute helper.
std::vector<MonoClass*> GetRequiredComponents(MonoClass* klass)
{
    std::vector<MonoClass*> types;
    ScriptingManager* scripting = GetScriptingManagerIfExists();
    MonoMethod* method =
        scripting != nullptr ? scripting->GetCommonClasses().getRequiredComponents : nullptr;
    // Without a scripting manager, a helper method or a class the list is empty, which callers
    // read as nothing required.
    if (method == nullptr || klass == nullptr)
        return types;
    void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(klass))};
    MonoArray* array = reinterpret_cast<MonoArray*>(CallStaticMonoMethod(method, arguments));
    for (size_t i = 0; i < mono_array_length_safe(array); ++i)
    {
        MonoReflectionType* type = mono_array_get(array, MonoReflectionType*, i);
        // A null entry keeps its place in the list as a null class, so every caller has to test
        // the entries before using them.
        types.push_back(type != nullptr
                            ? mono_class_from_mono_type(mono_reflection_type_get_type(type))
                            : nullptr);
    }
    return types;
}

MonoScript* FindRuntimeScript(MonoClass* klass)
{
    ScriptingManager* scripting = GetScriptingManagerIfExists();
    // Null also while no scripting manager exists, so callers treat that case like a type that has
    // no script.
    return scripting != nullptr ? scripting->GetScriptManager().FindRuntimeScript(klass) : nullptr;
}

bool IsSameOrSubclass(MonoClass* klass, MonoClass* parent)
{
    // The last argument leaves interfaces out of the test, so a component that merely implements a
    // required interface does not satisfy it.
    return klass == parent || mono_class_is_subclass_of(klass, parent, false);
}

bool IsGenericClass(MonoClass* klass)
{
    // Two tests are needed: the type kind recognises a generic class with its arguments filled in,
    // while an open definition is recognised by the backquote that metadata puts before the number
    // of type parameters.
    return mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST ||
           std::strchr(mono_class_get_name(klass), '`') != nullptr;
}

bool Exists(int instanceID)
{
    // An id outlives the object it named, so this can be asked after a callback, when reading
    // through the old pointer would no longer be allowed.
    return Object::IDToPointer(instanceID) != nullptr;
}

void LogIfAny(const std::string& error, int instanceID)
{
    // An empty text accompanies a failure that has already been logged further down, as when a
    // nested requirement fails, or a component that destroyed itself while being set up. Neither
    // needs another message.
    if (!error.empty())
        ErrorStringObjectID(error, instanceID);
}

// Adds a required class (with its own requirements) that the game object lacks; false, with
// the reason logged, when it could not be added.
bool AddRequiredComponent(GameObject& gameObject, int classID, MonoScript* script)
{
    std::string error;
    // The abstract check goes first because its message lists the derived classes to choose from,
    // whereas AddComponent would name only the abstract class itself. AddComponent then brings in
    // the requirements of this requirement.
    if (!CheckForAbstractClass(gameObject, classID, &error) ||
        AddComponent(gameObject, classID, script, &error) == nullptr)
    {
        LogIfAny(error, gameObject.GetInstanceID());
        return false;
    }
    return true;
}

bool HasComponentSatisfying(GameObject& gameObject, MonoClass* type)
{
    // A subclass of the asked type counts as well, so a component derived from the required one
    // prevents a second add.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsComponentSubclassOfMonoClass(gameObject.GetComponentAtIndex(i), type))
            return true;
    return false;
}

// The native class a required script type names, or -1 when it names none.
int NativeComponentClassOf(MonoClass* type)
{
    if (StrICmp(mono_class_get_namespace(type), kVektuEngine) != 0)
        return -1;
    const int classID = Object::StringToClassID(mono_class_get_name(type));
    // A class in the engine namespace that is not a component also gives -1, and the caller then
    // looks for a script of that type.
    return Object::IsDerivedFromClassID(classID, ClassID(Component)) ? classID : -1;
}

// The components a script class asks for; each failure is logged and the next type tried.
void AddComponentsRequiredByScript(GameObject& gameObject, MonoClass* scriptClass)
{
    for (MonoClass* type : GetRequiredComponents(scriptClass))
    {
        // The live component list is searched for every entry, so a type listed twice, or already
        // brought in by an earlier entry's own requirements, is not added again.
        if (type == nullptr || HasComponentSatisfying(gameObject, type))
            continue;
        const int classID = NativeComponentClassOf(type);
        if (classID != -1)
        {
            // The result is ignored on purpose of the loop: the reason is already logged and the
            // remaining types still get their turn.
            AddRequiredComponent(gameObject, classID, nullptr);
            continue;
        }
        // A type that is neither a native component nor a known script is passed over without a
        // message.
        if (MonoScript* script = FindRuntimeScript(type))
            AddRequiredComponent(gameObject, ClassID(MonoBehaviour), script);
    }
}

// Null when the script may be added; otherwise the reason.
const char* ScriptRefusal(MonoScript& script)
{
    // The order of the tests decides which reason is reported when several apply: an editor script
    // is named as such before its compilation state or abstractness is looked at. Each text must
    // hold exactly one %s, which PrepareScriptBehaviour fills with the script's name.
    const MonoScript::ScriptType status = script.GetScriptType();
    if (status == MonoScript::kScriptTypeClassNotFound)
        return "Can't add script behaviour %s. The scripts file name does not match the name of "
               "the class defined in the script!";
    if (status != MonoScript::kScriptTypeMonoBehaviourDerived)
    {
        if (script.IsEditorScript())
            return "Can't add script behaviour %s because it is an editor script. To attach a "
                   "script it needs to be outside the 'Editor' folder.";
        if (status == MonoScript::kScriptTypeNotInitialized)
            return "Script %s has not finished compilation yet. Please wait until compilation of "
                   "the script has finished and try again.";
        if (status == MonoScript::kScriptTypeClassIsAbstract)
        {
            // Interfaces count as abstract in metadata, so the class flags are needed to tell the
            // two apart. A missing class falls back to the wording for abstract classes.
            MonoClass* klass = script.GetClass();
            const bool isInterface =
                klass != nullptr && (mono_class_get_flags(klass) & kInterfaceClassFlag) != 0;
            return isInterface ? "Can't add script behaviour %s. The script can't be an interface!"
                               : "Can't add script behaviour %s. The script class can't be "
                                 "abstract!";
        }
        return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    }
    // Must precede the generic test, which reads the type and the name of the class.
    if (script.GetClass() == nullptr)
        return "Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!";
    if (IsGenericClass(script.GetClass()))
        return "Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.";
    return nullptr;
}

// The checks and requirements of a script behaviour; false when refused.
bool PrepareScriptBehaviour(GameObject& gameObject, MonoScript* script, std::string* error)
{
    if (script == nullptr)
    {
        // Refuse returns a component pointer, so its null is dropped here and false is returned
        // separately.
        Refuse(error, "Can't add script behaviour because the script couldn't be found.");
        return false;
    }
    if (const char* refusal = ScriptRefusal(*script))
    {
        Refuse(error, Format(refusal, script->GetName()));
        return false;
    }
    // Runs only once the script is accepted, so a refused script brings in none of the types it
    // asks for. A type that cannot be added does not stop the script, unlike a native requirement
    // in AddComponent, which ends the add.
    AddComponentsRequiredByScript(gameObject, script->GetClass());
    return true;
}
} // namespace

// --- creation ----------------------------------------------------------------------------------

namespace
{
GameObject& CreateGameObjectFromVAList(const std::string& name, bool activate, int hideFlags,
                                       const char* component, va_list names)
{
    GameObject& gameObject = *static_cast<GameObject*>(
        Object::Produce(ClassID(GameObject), 0, kMemBaseObject, kCreateOnMainThread));
    // Set before the object wakes and before the components are added, because AddComponent reads
    // these flags to refuse changes to read-only persistent objects.
    gameObject.SetHideFlags(hideFlags);
    if (activate)
        ActivateGameObject(gameObject, name);
    else
        SetNameAndResetGameObject(gameObject, name);
    // Comes after the activation, so with activate set the components join an object that is
    // already active. A component that fails is only logged, and the game object is returned
    // regardless.
    AddComponentsFromVAList(gameObject, component, names);
    return gameObject;
}
} // namespace

// The names must end with a null pointer, as in a call with "Camera" and then nullptr, since the
// walk over them stops only there. A null first name creates the object without extra components.
GameObject& CreateGameObject(const std::string& name, const char* component, ...)
{
    va_list names;
    va_start(names, component);
    GameObject& gameObject = CreateGameObjectFromVAList(name, true, 0, component, names);
    va_end(names);
    return gameObject;
}

// Follows the same rule for the closing null as CreateGameObject. With activate false the object
// is reset, named and woken but not activated, which leaves the activation to the caller.
GameObject& CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags,
                                          const char* component, ...)
{
    va_list names;
    va_start(names, component);
    GameObject& gameObject =
        CreateGameObjectFromVAList(name, activate, hideFlags, component, names);
    va_end(names);
    return gameObject;
}

// Activation comes last, so whatever it triggers finds the object already reset, named and woken.
// An object that already exists goes through the reset too.
void ActivateGameObject(GameObject& gameObject, const std::string& name)
{
    SetNameAndResetGameObject(gameObject, name);
    gameObject.Activate();
}

void SetNameAndResetGameObject(GameObject& gameObject, const std::string& name)
{
    gameObject.Reset();
    // Set after the reset, so that the reset cannot undo it, and before the awake, so that the
    // awake already finds the name.
    gameObject.SetName(name.c_str());
    gameObject.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void AddComponentsFromVAList(GameObject& gameObject, const char* first, va_list names)
{
    for (const char* name = first; name != nullptr; name = va_arg(names, const char*))
    {
        // Declared inside the loop, so the reason for one name is never logged again for the next.
        // A failed name does not stop the ones after it.
        std::string error;
        if (AddComponent(gameObject, name, &error) == nullptr)
            LogIfAny(error, gameObject.GetInstanceID());
    }
}

// Restores the defaults, lets the object adapt itself to its surroundings, and wakes it last so
// that it starts from the final values. CreatePrimitive relies on this to fit a collider to its
// mesh.
void SmartResetObject(Object& object)
{
    object.Reset();
    object.SmartReset();
    object.AwakeFromLoad(kDefaultAwakeFromLoad);
}

// --- adding components -------------------------------------------------------------------------

Component* AddComponent(GameObject& gameObject, int classID, MonoScript* script, std::string* error)
{
    const char* className = Object::ClassIDToString(classID).c_str();
    if (!Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return Refuse(
            error,
            Format("Can't add component because '%s' is not derived from Component.", className));
    // Both conditions must hold: a second component of a class is refused only where that class
    // does not allow several.
    if (gameObject.QueryComponentImplementation(classID) != nullptr &&
        !DoesComponentAllowMultipleInclusion(classID))
        return Refuse(error, Format("Can't add component '%s' to %s because such a component is "
                                    "already added to the game object!",
                                    className, gameObject.GetName()));
    // A read-only object that is not persistent can still be extended, as can a persistent one
    // that is not read-only.
    if ((gameObject.GetHideFlags() & Object::kReadOnly) != 0 && gameObject.IsPersistent())
        return Refuse(error, Format("Can't add component '%s' to %s because the game object is a "
                                    "generated prefab and can only be modified through an "
                                    "AssetPostprocessor.",
                                    className, gameObject.GetName()));

    // Copied: the nested adds look up further classes in the same table.
    const std::set<int> required = FindRequiredComponentsForComponent(classID);
    for (int requiredID : required)
    {
        // Each requirement is looked up just before its turn, because an earlier one may have
        // brought it along. AddRequiredComponent has already logged a failure, so null goes back
        // without a reason, and the requirements added before it stay.
        if (gameObject.QueryComponentImplementation(requiredID) == nullptr &&
            !AddRequiredComponent(gameObject, requiredID, nullptr))
            return nullptr;
    }
    if (classID == ClassID(MonoBehaviour) && !PrepareScriptBehaviour(gameObject, script, error))
        return nullptr;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti != nullptr && rtti->isAbstract)
        return Refuse(error, Format("Cannot add component of type '%s' because it is abstract. "
                                    "Add component of type that is derived from '%s' instead.",
                                    className, className));
    return AddComponentUnchecked(gameObject, classID, script, error);
}

Component* AddComponent(GameObject& gameObject, const char* name, std::string* error)
{
    // The prefix is 11 letters and a dot, so 12 characters are cut: "VektuEngine.Camera" becomes
    // "Camera", while plain "Camera" is used as it stands.
    const size_t prefixLength = std::strlen(kVektuEngine) + 1;
    const std::string qualified = std::string(kVektuEngine) + ".";
    const char* className =
        std::strncmp(name, qualified.c_str(), prefixLength) == 0 ? name + prefixLength : name;
    const int classID = Object::StringToClassID(className);
    // Native components win over scripts of the same name. An engine class that is not a component
    // falls through to the script lookup.
    if (Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return AddComponent(gameObject, classID, nullptr, error);
    if (ScriptingManager* scripting = GetScriptingManagerIfExists())
    {
        if (MonoScript* script = scripting->GetScriptManager().FindRuntimeScript(className))
            return AddComponent(gameObject, ClassID(MonoBehaviour), script, error);
    }
    // Reached when no script matches either. -1 means the class registry does not know the name;
    // any other number is a known class of the wrong kind. The messages quote the name as given,
    // prefix included.
    if (classID == -1)
        return Refuse(error, Format("Can't add component because class '%s' doesn't exist!", name));
    return Refuse(error,
                  Format("Can't add component because '%s' is not derived from Component.", name));
}

// Applies none of AddComponent's checks and adds no requirements, so callers must have settled
// both. Null with the error left untouched means that the component was destroyed during its own
// set-up.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, MonoScript* script,
                                 std::string* error)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread);
    Component* component = dynamic_pptr_cast<Component>(object);
    if (component == nullptr)
    {
        DestroySingleObject(object);
        return Refuse(error,
                      Format("Can't add component because the component '%s' can't be produced.",
                             Object::ClassIDToString(classID).c_str()));
    }
    // Taken while the component surely exists; after the callbacks below, only the id may be used
    // to find out whether it still does.
    const int instanceID = component->GetInstanceID();
    // Gives the component its defaults before the game object takes it in, since joining may
    // already wake it.
    component->Reset();
    gameObject.AddComponent(component);
    // Its own awake may have destroyed it.
    if (!Exists(instanceID))
        return nullptr;
    // So may the script's Awake and OnEnable, and its Reset, each of which runs script code.
    if (IsScriptBehaviour(*component))
        SetScriptComponentScript(*component, script, nullptr);
    if (!Exists(instanceID))
        return nullptr;
    // Repeated because the script is in place only now, so that a script behaviour's own Reset can
    // take part.
    component->Reset();
    component->SmartReset();
    if (!Exists(instanceID))
        return nullptr;
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // This awake can destroy the component too, so the pointer is handed out only while its id
    // still resolves.
    return Exists(instanceID) ? component : nullptr;
}

// True means that the class may be added, which includes a class without type information. For an
// abstract class the reason lists the derived classes to pick from: two classes A and B read as
// 'A' or 'B'.
bool CheckForAbstractClass(GameObject& gameObject, int classID, std::string* error)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti == nullptr || !rtti->isAbstract)
        return true;
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(classID, &concrete, true);
    std::string names;
    for (int concreteID : concrete)
    {
        if (!names.empty())
            names += " or ";
        names += "'" + Object::ClassIDToString(concreteID) + "'";
    }
    Refuse(error, Format("Adding component failed. Add required component of type %s to the game "
                         "object '%s' first.",
                         names.c_str(), gameObject.GetName()));
    return false;
}

// --- removing and destroying -------------------------------------------------------------------

namespace
{
bool IsSameKind(Component& component, int classID, Component& other, int otherClassID)
{
    // Native components match by exact class number. Script behaviours all share one number, so
    // they match by script class, and two whose scripts have no class count as alike.
    if (classID != ClassID(MonoBehaviour))
        return otherClassID == classID;
    return otherClassID == ClassID(MonoBehaviour) &&
           ScriptClassOf(other) == ScriptClassOf(component);
}

// Whether the other component's script asks for a type the component satisfies.
bool ScriptRequires(Component& other, Component& component)
{
    MonoClass* otherClass = ScriptClassOf(other);
    if (otherClass == nullptr)
        return false;
    // Subclasses count here as they do when requirements are added, so a component that satisfied
    // a requirement is also seen as the one needed.
    for (MonoClass* type : GetRequiredComponents(otherClass))
        if (type != nullptr && IsComponentSubclassOfMonoClass(component, type))
            return true;
    return false;
}

void AppendDependant(std::string& dependants, const std::string& name)
{
    if (!dependants.empty())
        dependants += ", ";
    dependants += name;
}
} // namespace

// Gathers the components on the same game object that need this one, and refuses only if no other
// of its kind would remain. A component that no game object lists is refused without a reason.
bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    if (component.GetClassID() == ClassID(Transform))
    {
        Refuse(error, "Can't destroy Transform component. If you want to destroy the game object "
                      "please call 'Destroy' on the game object instead. Destroying the transform "
                      "component is not allowed.");
        return false;
    }
    const int classID = component.GetClassID();
    std::string dependants;
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component& other = gameObject->GetComponentAtIndex(i);
        const int otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        if (FindRequiredComponentsForComponent(otherClassID).count(classID) != 0)
            AppendDependant(dependants, Object::ClassIDToString(otherClassID));
        // The native table is keyed by class number and cannot tell scripts apart, so what a
        // particular script asks for comes from its attributes.
        if (otherClassID == ClassID(MonoBehaviour) && ScriptRequires(other, component))
            AppendDependant(dependants,
                            std::string(mono_class_get_name(ScriptClassOf(other))) + " (Script)");
        if (IsSameKind(component, classID, other, otherClassID))
            ++sameKind;
    }
    // The loop counts the component itself. One of two box colliders gives 2 and may go despite
    // its dependants; a single one gives 1 and is held if anything needs it.
    if (dependants.empty() || sameKind > 1)
    {
        // Clears text left from an earlier call, so that a caller testing for an empty string does
        // not take it for a refusal.
        if (error != nullptr)
            error->clear();
        return true;
    }
    Refuse(error, Format("Can't remove %s because %s depends on it",
                         GetComponentOrScriptName(component).c_str(), dependants.c_str()));
    return false;
}

namespace
{
const char kDestroyedTwice[] = "Destroying object multiple times. Don't use DestroyImmediate on "
                               "the same object in OnDisable or OnDestroy.";

// Deactivates, notifies, detaches and deletes, in that order. Forcing skips only the dependency
// check; the guards against a second destruction still apply.
void DestroyComponentHighLevel(Component& component, bool forceDestroy)
{
    const int instanceID = component.GetInstanceID();
    // Catches a script that destroys itself again from the callbacks its destruction runs, which
    // would otherwise enter this sequence a second time.
    if (IsScriptBehaviour(component) && IsScriptComponentBeingDestroyed(component))
    {
        ErrorStringObjectID(kDestroyedTwice, instanceID);
        return;
    }
    GameObject* gameObject = component.GetGameObject();
    // Without a game object there are no dependants to check and no list to leave, so only the
    // notification and the deletion remain.
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        if (Exists(instanceID))
            DestroySingleObject(&component);
        return;
    }
    // The game object's own destruction deletes its components, so a separate request for one of
    // them is turned away.
    if (gameObject->IsDestroying())
    {
        ErrorStringObjectID(kDestroyedTwice, instanceID);
        return;
    }
    std::string error;
    if (!forceDestroy && !CanRemoveComponent(component, &error))
    {
        LogIfAny(error, instanceID);
        return;
    }
    // Runs while the component is still attached, so its callbacks can reach the game object and
    // its neighbours.
    if (gameObject->IsActive())
    {
        component.Deactivate(kDeactivateForComponentDestroy);
        if (!Exists(instanceID))
            return;
    }
    component.WillDestroyComponent();
    if (!Exists(instanceID))
        return;
    // The callbacks may have moved the component; it leaves whichever game object holds it now.
    GameObject* owner = component.GetGameObject();
    // -1 stands for having no owner as well as for an owner that does not list the component. Both
    // are logged, and the component is deleted all the same.
    const int index = owner != nullptr ? owner->GetComponentIndex(&component) : -1;
    if (index == -1)
        ErrorStringObjectID("Component Removing internal failure", instanceID);
    else
        owner->RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
}

// Parents before children. Once marked as being destroyed a game object can neither leave the
// hierarchy nor receive new children, so what a level holds after its own callbacks is what gets
// destroyed. A child whose own destruction is already under way has been warned.
void DeactivatePreDestroyRecursive(GameObject& gameObject)
{
    const int instanceID = gameObject.GetInstanceID();
    gameObject.WillDestroyGameObject();
    if (!Exists(instanceID))
        return;
    for (const PPtr<GameObject>& child : Vektu::GetChildGameObjects(gameObject))
    {
        // The reference is resolved only when its turn comes, so a child destroyed by an earlier
        // sibling's callbacks reads as null and is skipped.
        GameObject* childGameObject = child;
        if (childGameObject != nullptr && !childGameObject->IsDestroying())
            DeactivatePreDestroyRecursive(*childGameObject);
    }
}

// Children before their parents; every object is looked up again before it is deleted, since the
// destroyed-component notification may reach observers that destroy objects themselves.
void DestroyGameObjectRecursive(GameObject& gameObject)
{
    const int instanceID = gameObject.GetInstanceID();
    for (const PPtr<GameObject>& child : Vektu::GetChildGameObjects(gameObject))
        if (GameObject* childGameObject = child)
            DestroyGameObjectRecursive(*childGameObject);
    if (!Exists(instanceID))
        return;
    // The ids are collected first because deletions and their observers may change the container,
    // which would upset a walk over it. They are read from the links themselves.
    std::vector<int> components;
    components.reserve(gameObject.GetComponentCount());
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        components.push_back(gameObject.GetComponentContainerInternal()[i].second.GetInstanceID());
    for (int componentID : components)
        if (Object* component = Object::IDToPointer(componentID))
            DestroySingleObject(component);
    if (Object* self = Object::IDToPointer(instanceID))
        DestroySingleObject(self);
}
} // namespace

// Routes by kind: components and game objects get their full sequence with callbacks, asset
// bundles are refused, and other objects are deleted directly. The force flag matters only for
// components.
void DestroyObjectHighLevel(Object* object, bool forceDestroy)
{
    // Tested before anything else, so while immediate destruction is disabled every call is
    // refused and logged, whatever it was given.
    if (GetDisableImmediateDestruction())
    {
        ErrorString("Destroying object immediately is not permitted during physics trigger and "
                    "contact callbacks. You must use Destroy instead.");
        return;
    }
    if (object == nullptr)
        return;
    if (Component* component = dynamic_pptr_cast<Component>(object))
    {
        DestroyComponentHighLevel(*component, forceDestroy);
        return;
    }
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(object))
    {
        if (gameObject->IsDestroying())
            ErrorStringObjectID(kDestroyedTwice, gameObject->GetInstanceID());
        else
            DestroyGameObjectHierarchy(*gameObject);
        return;
    }
    if (object->IsDerivedFrom(ClassID(AssetBundle)))
    {
        ErrorStringObjectID("Destroying AssetBundle directly is not permitted.\nUse "
                            "AssetBundle.UnloadBundle to destroy an asset bundle.",
                            object->GetInstanceID());
        return;
    }
    DestroySingleObject(object);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    const int instanceID = gameObject.GetInstanceID();
    // The callbacks of the whole tree finish before this function deletes anything, so they run
    // with parents and children still in place.
    DeactivatePreDestroyRecursive(gameObject);
    if (!Exists(instanceID))
        return;
    // Only the root has to leave its parent, which survives and would otherwise keep an entry for
    // a deleted child. Below the root, the parents are deleted as well.
    if (Transform* transform = gameObject.QueryComponentT<Transform>())
        transform->RemoveFromParent();
    DestroyGameObjectRecursive(gameObject);
}

// Deletes a single game object with its components. Unlike the high-level destruction, it runs no
// deactivation or destroy notification first and does not visit the children.
void UnloadGameObjectAndComponents(GameObject& gameObject)
{
    // Held across the whole walk and the deletion of the game object, so the lookups and deletions
    // happen under one lock.
    LockObjectCreation();
    for (GameObject::ComponentPair& pair : gameObject.GetComponentContainerInternal())
    {
        // The lowest bit of the stored word tells the two forms of a link apart: an odd word holds
        // an instance id that is still unresolved, an even one a direct pointer.
        const ImmediatePtr<Component>& link = pair.second;
        // An unresolved link is not followed: nothing is loaded for unloading.
        Object* component = (link.GetStoredWord() & 1) != 0
                                ? Object::IDToPointerNoThreadCheck(link.GetInstanceID())
                                : static_cast<Object*>(link.GetPtr());
        delete_object_internal(component);
    }
    // Goes last because the loop above walks the container that belongs to it.
    delete_object_internal(&gameObject);
    UnlockObjectCreation();
}

// --- queries and messages ----------------------------------------------------------------------

GameObject* FindGameObjectWithTag(unsigned long tag)
{
    // Searches the manager's tagged list alone. When several objects share the tag, the first in
    // list order is returned.
    for (ListNode<GameObject>& node : Vektu::GetGameObjectManager().m_TaggedNodes)
        if (node.GetData()->GetTag() == tag)
            return node.GetData();
    return nullptr;
}

// Appends to the vector without clearing it, so one vector can collect several tags.
void FindGameObjectsWithTag(unsigned long tag, std::vector<GameObject*>& gameObjects)
{
    for (ListNode<GameObject>& node : Vektu::GetGameObjectManager().m_TaggedNodes)
        if (node.GetData()->GetTag() == tag)
            gameObjects.push_back(node.GetData());
}

Camera* FindMainCamera()
{
    for (ListNode<GameObject>& node : Vektu::GetGameObjectManager().m_TaggedNodes)
    {
        GameObject& gameObject = *node.GetData();
        if (gameObject.GetTag() != kMainCameraTag)
            continue;
        Component* component = gameObject.QueryComponentImplementation(ClassID(Camera));
        Camera* camera = static_cast<Camera*>(component);
        // A tagged object without a camera, or with a disabled one, does not end the search; a
        // later object with an enabled camera can still be chosen.
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

// Collects the ids of all receivers before sending, since handlers may create, destroy or
// deactivate objects and so change the lists. The set keeps an object found in both lists from
// getting the message twice, and makes the sending order that of the ids.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data)
{
    std::set<int> receivers;
    Vektu::GameObjectManager& manager = Vektu::GetGameObjectManager();
    for (ListNode<GameObject>& node : manager.m_TaggedNodes)
        receivers.insert(node.GetData()->GetInstanceID());
    for (ListNode<GameObject>& node : manager.m_ActiveNodes)
        receivers.insert(node.GetData()->GetInstanceID());
    for (int instanceID : receivers)
    {
        GameObject* gameObject = dynamic_pptr_cast<GameObject>(Object::IDToPointer(instanceID));
        // Checked again for each receiver, because an earlier handler may have destroyed or
        // deactivated it.
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

// For a script behaviour, returns the first component, in component order, whose class is the
// script's class or derives from it. A missing script or class gives null rather than just any
// script behaviour.
Component* GetComponentWithScript(GameObject& gameObject, int classID, MonoScript* script)
{
    if (classID != ClassID(MonoBehaviour))
        return gameObject.QueryComponentImplementation(classID);
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        Component& component = gameObject.GetComponentAtIndex(i);
        MonoClass* instanceClass = GetScriptComponentClass(component);
        if (instanceClass != nullptr && IsSameOrSubclass(instanceClass, scriptClass))
            return &component;
    }
    return nullptr;
}

// A script behaviour is judged by its script's class, because its class number would say only that
// it is a script. False when either class is unknown, as it is for a native component without a
// scripting manager.
bool IsComponentSubclassOfMonoClass(Component& component, MonoClass* klass)
{
    MonoClass* componentClass = nullptr;
    if (IsScriptBehaviour(component))
        componentClass = ScriptClassOf(component);
    else if (ScriptingManager* scripting = GetScriptingManagerIfExists())
        componentClass = scripting->ClassIDToScriptingClass(component.GetClassID());
    return componentClass != nullptr && klass != nullptr && IsSameOrSubclass(componentClass, klass);
}

std::string GetComponentOrScriptName(Component& component)
{
    if (IsScriptBehaviour(component))
    {
        if (MonoScript* script = GetScriptComponentScript(component))
            return std::string(script->GetName()) + " (Script)";
    }
    // Also reached by a script behaviour whose script is missing, which then goes by its native
    // class name.
    return component.GetClassName();
}

std::string VektuObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    if (IsScriptBehaviour(*object))
    {
        MonoScript* script = GetScriptComponentScript(*object);
        const std::string className =
            script != nullptr ? script->GetScriptFullClassName() : std::string();
        // An object named Player with the script class Game.Mover gives "Player (Game.Mover)";
        // without a script the parentheses stay empty.
        return Format("%s (%s)", object->GetName(), className.c_str());
    }
    return Format("%s (%s.%s)", object->GetName(), kVektuEngine, object->GetClassName().c_str());
}

// --- primitives --------------------------------------------------------------------------------

namespace
{
struct Primitive
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// Indexed directly by the type passed to CreatePrimitive, so the rows must keep the order of the
// primitive constants from kPrimitiveSphere to kPrimitivePlane. The cylinder shares the capsule's
// collider.
const Primitive kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
    {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
};

int BuiltinResourceID(int classID, const char* name)
{
    Object* resource = GetBuiltinResourceManager().GetResource(classID, name);
    // 0 stands for a resource that was not found, so the caller needs no branch for it.
    return resource != nullptr ? resource->GetInstanceID() : 0;
}
} // namespace

GameObject* CreatePrimitive(int type)
{
    // Guards the table index below, which has no check of its own.
    if (type < kPrimitiveSphere || type > kPrimitivePlane)
        return nullptr;
    const Primitive& primitive = kPrimitives[type];
    // The collider is created before the filter has a mesh, which is why it is reset further down.
    // The closing null ends the list of names.
    GameObject& gameObject =
        CreateGameObject(primitive.name, "MeshFilter", primitive.collider, "MeshRenderer", nullptr);
    // Each part is looked up again because a component that failed to be added was only logged.
    if (Component* filter = gameObject.QueryComponentImplementation(ClassID(MeshFilter)))
        static_cast<MeshFilter*>(filter)->SetSharedMesh(
            PPtr<Mesh>(BuiltinResourceID(ClassID(Mesh), primitive.mesh)));
    // The collider fits itself to the mesh it now finds.
    if (Component* collider = gameObject.QueryComponentImplementation(ClassID(Collider)))
        SmartResetObject(*collider);
    // The lookup uses the base class, as for the collider above, so it does not depend on the
    // exact renderer type. The material goes into slot 0.
    if (Component* renderer = gameObject.QueryComponentImplementation(ClassID(Renderer)))
        static_cast<Renderer*>(renderer)->SetMaterial(
            PPtr<Vektu::Material>(BuiltinResourceID(ClassID(Material), "Default-Diffuse.mat")), 0);
    return &gameObject;
}
