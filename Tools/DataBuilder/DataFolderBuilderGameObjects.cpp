// Game object hierarchies of levels, level bundles and prefabs, and the copies of prefabs inside
// them. Each level and each prefab is a scope of names for references to game objects; so is each
// copy of a prefab, whose objects keep the names the prefab gives them, so that references inside
// a copy stay inside it.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <algorithm>

namespace
{
// Turns described object trees into engine objects stored in a file. A pass over a level or over
// the prefabs clears the shared lists, builds its trees depth first through MakeGameObject, then
// sets the collected component fields and finishes the network views. A description that names a
// source goes to MakePrefabCopy, which runs MakeGameObject on the source and lays the copy's own
// lines over the result. On the way the lists fill that the navigation and occlusion bakes read,
// so a level's bakes have to run before the next pass clears them.
const char kActiveField[] = "m_IsActive";

// Relies on MakeGameObject having linked a Transform before anything asks for it.
Transform& TransformOf(Object& gameObject)
{
    return static_cast<Vektu::GameObject&>(gameObject).GetComponentT<Transform>();
}
} // namespace

// The names, marks and component lists belong to one pass. Entries left from the level before
// would bring its boxes, links and renderers into this level's bakes.
void DataFolderBuilder::BeginGameObjects()
{
    m_GameObjects.clear();
    m_LevelComponents.clear();
    m_LevelOcclusionObjects.clear();
    m_LevelNavigationBoxes.clear();
    m_LevelNavigationLinks.clear();
    m_PendingComponentFields.clear();
}

// Component fields are set once the whole level or every prefab exists, so that they may refer to
// any of its game objects.
void DataFolderBuilder::SetPendingComponentFields()
{
    // Runs in the order of collection. A source's fields are collected before the lines of the
    // copy that changes them, so where both set a field the copy's value is written last and
    // stays.
    for (const PendingFields& pending : m_PendingComponentFields)
        SetFields(*pending.component, pending.fields, pending.scope);
    m_PendingComponentFields.clear();
}

// Extends the path in each scope the parent is known in. A parent known as "Car/Wheel" in the
// level and as "Wheel" in a copy's scope gives a child "Hub" the paths "Car/Wheel/Hub" and
// "Wheel/Hub".
DataFolderBuilder::ScopePaths DataFolderBuilder::ChildPaths(const ScopePaths& parent,
                                                            const std::string& name)
{
    ScopePaths paths;
    for (const ScopePath& path : parent)
        paths.push_back({path.scope, name, path.path + "/" + name});
    return paths;
}

void DataFolderBuilder::MakeLevelGameObjects(StoredFile& file,
                                             const std::vector<GameObjectDescription>& gameObjects)
{
    BeginGameObjects();
    const int scope = NewScope();
    for (const GameObjectDescription& gameObject : gameObjects)
        MakeGameObject(file, gameObject, nullptr, {{scope, gameObject.name, gameObject.name}});
    SetPendingComponentFields();
    // Has to follow the pending fields, since a described view ID is one of them. Run earlier, it
    // would read 0 for such a view and hand out a number of its own.
    FinishNetworkViews();
}

void DataFolderBuilder::MakePrefabs()
{
    StoredFile& shared = m_SharedAssetsFiles[0];
    BeginGameObjects();
    // MakeGameObject reads this for the active state and FinishNetworkViews for the view IDs, so
    // it stays set until both are done.
    m_MakingPrefabs = true;
    for (const GameObjectDescription& prefab : m_Description.prefabs)
    {
        if (FindNamed(m_Assets, prefab.name) != nullptr)
        {
            Error(prefab.line, "the asset \"" + prefab.name + "\" is described twice");
            continue;
        }
        // The list starts with the prefab itself, so that a copy of it directly inside it is found
        // as well.
        m_PrefabsBeingCopied.assign(1, prefab.name);
        Object* root =
            MakeGameObject(shared, prefab, nullptr, {{NewScope(), prefab.name, prefab.name}});
        m_PrefabsBeingCopied.clear();
        // Null when the prefab is itself a copy whose source is missing or circular, which has
        // been reported by then.
        if (root != nullptr)
            m_Assets.emplace_back(prefab.name, root);
    }
    SetPendingComponentFields();
    FinishNetworkViews();
    // An occlusion mark on a prefab is an error, while navigation words are dropped silently: a
    // copy inside a level reads them again from the prefab's description and notes them for its
    // own boxes and links.
    RefuseOcclusionMarks();
    ForgetNavigationWords();
    m_MakingPrefabs = false;
}

// Makes the object, its Transform, its components and then its children, and returns the object.
// Null comes back only by way of MakePrefabCopy. The paths must not be empty, and the last one is
// the innermost scope, in which the object's fields look up their references.
Object* DataFolderBuilder::MakeGameObject(StoredFile& file,
                                          const GameObjectDescription& description,
                                          Transform* parent, const ScopePaths& paths)
{
    if (!description.prefab.empty())
        return MakePrefabCopy(file, description, parent, paths);
    Object* gameObject = MakeNext(file, ClassID(GameObject));
    // One entry for each scope, so the same object can be found from inside a copy by the prefab's
    // names and from outside by the longer path.
    for (const ScopePath& path : paths)
        m_GameObjects.push_back({path.scope, path.name, path.path, gameObject});
    SetField(*gameObject, "m_Name", FieldValue::String(description.name), description.line);
    // A scene's game objects are active unless the description says otherwise; a prefab's are
    // stored inactive, so that loading one wakes none of its components.
    SetField(*gameObject, kActiveField, FieldValue::Word(m_MakingPrefabs ? "0" : "1"),
             description.line);
    SetGameObjectFields(*gameObject, description.fields, paths.back().scope);

    Transform* transform = static_cast<Transform*>(MakeNext(file, ClassID(Transform)));
    LinkComponent(*gameObject, *transform);
    if (parent != nullptr)
    {
        // Both ends of the link are written by hand here; setting one alone would leave parent and
        // child disagreeing about the hierarchy.
        transform->GetParentPtrInternal() = parent;
        parent->GetChildrenInternal().push_back(transform);
    }
    AddComponents(file, *gameObject, description.components, paths.back().scope, false);
    for (const GameObjectDescription& child : description.children)
        MakeGameObject(file, child, transform, ChildPaths(paths, child.name));
    return gameObject;
}

// Sets the fields at once rather than with the pending ones, so a later call overrides an earlier
// one. MakePrefabCopy uses this to put the copy's fields over the prefab's.
void DataFolderBuilder::SetGameObjectFields(Object& gameObject,
                                            const std::vector<FieldAssignment>& fields, int scope)
{
    for (const FieldAssignment& field : fields)
    {
        FieldValue number;
        if (m_MakingPrefabs && field.path == kActiveField)
            Error(field.line, "a prefab's game objects are stored inactive; its copies are active");
        else if (ResolveTagOrLayer(field, &number))
            SetField(gameObject, field.path, number, field.line, scope);
        else
            SetField(gameObject, field.path, field.value, field.line, scope);
    }
}

// Builds the source's whole tree again from its description instead of cloning the finished
// object, then applies the copy's name, fields, components and extra children to the new root.
// Returns null, with an error reported, when the source is missing or circular.
Object* DataFolderBuilder::MakePrefabCopy(StoredFile& file,
                                          const GameObjectDescription& description,
                                          Transform* parent, const ScopePaths& paths)
{
    bool ofLevel = false;
    const GameObjectDescription* prefab = FindCopySource(description.prefab, &ofLevel);
    if (prefab == nullptr)
    {
        Error(description.line, "no prefab is named \"" + description.prefab + "\"");
        return nullptr;
    }
    // The list holds the sources now being built, outermost first. If A holds a copy of B and B
    // one of A, making A meets A again with the list at A, B and reports "A > B > A"; without the
    // test the recursion would not end.
    if (std::find(m_PrefabsBeingCopied.begin(), m_PrefabsBeingCopied.end(), description.prefab) !=
        m_PrefabsBeingCopied.end())
    {
        std::string chain;
        for (const std::string& name : m_PrefabsBeingCopied)
            chain += name + " > ";
        Error(description.line, "the prefab \"" + description.prefab +
                                    "\" holds a copy of itself (" + chain + description.prefab +
                                    ")");
        return nullptr;
    }
    m_PrefabsBeingCopied.push_back(description.prefab);
    // The copy stays known in the scopes around it and gains one of its own. A copy named
    // "LeftWheel" of the prefab "Wheel" is "Car/LeftWheel" to the level and "Wheel" to its own
    // objects. A copied level object gets no new scope, so its references are looked up in the
    // scope around it.
    ScopePaths own = paths;
    if (!ofLevel)
        own.push_back({NewScope(), prefab->name, prefab->name});
    Object* root = MakeGameObject(file, *prefab, parent, own);
    m_PrefabsBeingCopied.pop_back();
    if (root == nullptr)
        return nullptr;

    // The copy's own lines are written in the scope around it.
    const int scope = paths.back().scope;
    // Replaces the source's name, which MakeGameObject has just written.
    SetField(*root, "m_Name", FieldValue::String(description.name), description.line);
    SetGameObjectFields(*root, description.fields, scope);
    AddComponents(file, *root, description.components, scope, true);
    // The added children hang under the copy's root and are listed in its own scope as well as in
    // those around it.
    for (const GameObjectDescription& child : description.children)
        MakeGameObject(file, child, &TransformOf(*root), ChildPaths(own, child.name));
    return root;
}

// Prefabs are searched first, so a prefab whose name holds a slash wins over a level's object.
// Otherwise the text before the first slash is the level and the rest is a root object's full
// name: "Harbor/Crane" is the root "Crane" of the level "Harbor". Objects below a root cannot be
// named.
const GameObjectDescription* DataFolderBuilder::FindCopySource(const std::string& name,
                                                               bool* ofLevel) const
{
    *ofLevel = false;
    for (const GameObjectDescription& prefab : m_Description.prefabs)
        if (prefab.name == name)
            return &prefab;
    const size_t slash = name.find('/');
    if (slash == std::string::npos)
        return nullptr;
    for (const LevelDescription& level : m_Description.levels)
    {
        if (level.name.compare(0, std::string::npos, name, 0, slash) != 0)
            continue;
        for (const GameObjectDescription& root : level.gameObjects)
            if (root.name.compare(0, std::string::npos, name, slash + 1) == 0)
            {
                *ofLevel = true;
                return &root;
            }
    }
    return nullptr;
}

// Sets Transform fields at once and collects the others for SetPendingComponentFields. With
// addToExisting, a description first looks for a component already there, so a copy changes the
// prefab's component instead of gaining a second one; a component just made counts as existing for
// the next description.
void DataFolderBuilder::AddComponents(StoredFile& file, Object& gameObject,
                                      const std::vector<ComponentDescription>& components,
                                      int scope, bool addToExisting)
{
    bool transformDescribed = false;
    for (const ComponentDescription& component : components)
    {
        if (component.className == "Transform")
        {
            if (transformDescribed || !component.script.empty())
                Error(component.line, "a game object has one Transform, without a script");
            transformDescribed = true;
            SetFields(TransformOf(gameObject), component.fields, scope);
        }
        else if (Object* existing = addToExisting ? FindComponent(gameObject, component) : nullptr)
            m_PendingComponentFields.push_back(
                {existing, TakeNavigationWords(*existing, TakeOcclusionMark(*existing, component)),
                 scope});
        else if (Object* made = MakeComponent(file, component, scope))
            LinkComponent(gameObject, *made);
    }
}

// Returns the first component of exactly the described class, and with the described script if one
// is named. An unknown class name matches nothing, which leaves the error to MakeComponent.
Object* DataFolderBuilder::FindComponent(Object& gameObject,
                                         const ComponentDescription& description) const
{
    const int classID = Object::StringToClassID(description.className);
    const Object* script = FindNamed(m_Scripts, description.script);
    const Vektu::GameObject& owner = static_cast<Vektu::GameObject&>(gameObject);
    for (int i = 0; i < owner.GetComponentCount(); ++i)
    {
        Object& component = owner.GetComponentAtIndex(i);
        if (component.GetClassID() != classID)
            continue;
        if (description.script.empty() || GetScriptComponentScript(component) == script)
            return &component;
    }
    return nullptr;
}

// Refuses before anything is made, so a bad description leaves no stray object in the file. The
// caller links the returned component to its game object.
Object* DataFolderBuilder::MakeComponent(StoredFile& file, const ComponentDescription& description,
                                         int scope)
{
    const int classID = Object::StringToClassID(description.className);
    if (classID == -1 || !Object::IsDerivedFromClassID(classID, ClassID(Component)))
    {
        Error(description.line, description.className + " is not a component class");
        return nullptr;
    }
    if (!CanMake(classID))
    {
        Error(description.line, description.className + " cannot be made by this build");
        return nullptr;
    }
    const bool isScript = Object::IsDerivedFromClassID(classID, ClassID(MonoBehaviour));
    MonoScript* script = static_cast<MonoScript*>(FindNamed(m_Scripts, description.script));
    if (isScript && script == nullptr)
    {
        Error(description.line, description.script.empty()
                                    ? "a script component needs a script class"
                                    : "no assembly lists the script " + description.script);
        return nullptr;
    }
    if (!isScript && !description.script.empty())
    {
        Error(description.line, description.className + " takes no script");
        return nullptr;
    }
    // The script's kind is tested only once scripts are loaded; before that a script found by name
    // is accepted as it is.
    if (isScript && m_ScriptsLoaded &&
        script->GetScriptType() != MonoScript::kScriptTypeMonoBehaviourDerived)
    {
        // A class that could not be resolved was reported with its script.
        if (script->GetScriptType() == MonoScript::kScriptTypeScriptableObjectDerived)
            Error(description.line,
                  description.script + " is a script data class, not a component's");
        return nullptr;
    }

    Object* component = MakeNext(file, classID);
    // The script is attached now and the described fields wait in the pending list, so the script
    // is in place when they are set.
    if (isScript)
        SetScriptComponentScript(*component, script, nullptr);
    m_PendingComponentFields.push_back(
        {component, TakeNavigationWords(*component, TakeOcclusionMark(*component, description)),
         scope});
    // Kept with its line for the network views and the bakes, which run later and still have to
    // report errors against the description.
    m_LevelComponents.emplace_back(component, description.line);
    return component;
}

// Writes both directions: the owner's list of class ID and component, and the component's pointer
// back. The list keeps the order of the calls, so the Transform comes first.
void DataFolderBuilder::LinkComponent(Object& gameObject, Object& component)
{
    Vektu::GameObject& owner = static_cast<Vektu::GameObject&>(gameObject);
    Vektu::Component& added = static_cast<Vektu::Component&>(component);
    owner.GetComponentContainerInternal().push_back(
        Vektu::GameObject::ComponentPair(component.GetClassID(), &added));
    added.GetGameObjectPtrInternal() = &owner;
}
