/*
 * Turns clip curve identifiers into writable targets. FindTargetObject walks from a root transform
 * to the component an identifier names, and CalculateTargetPtr then resolves the attribute to a
 * transform channel, a material property, or a float or bool field located through a type tree.
 * BindCurves runs that path for a whole lookup, drops what fails, merges material bindings and
 * uses the transforms' temporary flags to find the topmost animated ones. The lookup must hold
 * dense indices from 0, as InsertCurveIDIntoLookup hands them out, because they index the curve
 * array directly.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>

namespace
{
const int kTransformClassID = 4;
const int kMaterialClassID = 21;
const int kRendererClassID = 25;
const int kScriptClassID = 114;
const TransferMetaFlags kBoolFlag = kMetaCheckBox;

// "[N]." in front of a material attribute: N a decimal index of at most nine digits. Moves
// attribute past the prefix; false for a malformed or negative index.
bool ParseMaterialIndex(const char*& attribute, int& index)
{
    index = 0;
    // An attribute without a prefix is valid and keeps index 0.
    if (attribute[0] != '[')
        return true;
    const char* dot = std::strchr(attribute, '.');
    // The shortest valid prefix is "[0].", with its dot at offset 3, so "[]." fails here. In
    // "[12]._Tint.g" the dot sits at offset 4 and the index becomes 12.
    if (dot == nullptr || dot - attribute < 3 || dot[-1] != ']')
        return false;
    const char* digits = attribute + 1;
    const char* close = dot - 1;
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the accumulation below
    // cannot overflow.
    if (close - digits > 9)
        return false;
    for (const char* c = digits; c != close; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;
        index = index * 10 + (*c - '0');
    }
    attribute = dot + 1;
    return true;
}

// The kind and component a material attribute's suffix names; false for an unknown suffix.
bool ParseMaterialSuffix(const char* suffix, int& kind, int& component)
{
    const size_t length = std::strlen(suffix);
    const char last = length > 0 ? suffix[length - 1] : '\0';
    kind = kBindMaterialColor;
    switch (suffix[0])
    {
    case 'a':
    case 'w':
        component = 3;
        return true;
    case 'b':
    case 'z':
        component = 2;
        return true;
    case 'g':
    case 'y':
        component = 1;
        return true;
    case 'x':
        component = 0;
        return true;
    case 'r':
        component = 0;
        // A lone "r" is the red channel; a longer suffix starting with r selects texture rotation.
        if (length != 1)
            kind = kBindMaterialTextureRotation;
        return true;
    case 's':
        kind = kBindMaterialScaleAndOffset;
        // Scale uses components 0 and 1, offset 2 and 3, so "offset.x" gives 2. Any last letter
        // but x counts as the second axis.
        component = last == 'x' ? 0 : 1;
        return true;
    case 'o':
        kind = kBindMaterialScaleAndOffset;
        component = last == 'x' ? 2 : 3;
        return true;
    default:
        return false;
    }
}

// Checks the entire attribute before touching bound, so a failure leaves it unchanged. The target
// stays null because the value goes through a material instance, not a memory address.
// "[2]._Tint.g" becomes material 2, component 1 and kBindMaterialColor.
bool BindMaterialAttribute(const char* attribute, BoundCurve& bound)
{
    int index = 0;
    if (!ParseMaterialIndex(attribute, index))
        return false;
    const char* dot = std::strchr(attribute, '.');
    std::string name = dot != nullptr ? std::string(attribute, dot) : std::string(attribute);
    int kind = kBindMaterialFloat;
    int component = 0;
    if (dot != nullptr && !ParseMaterialSuffix(dot + 1, kind, component))
        return false;
    if (name.empty())
        return false;
    bound.target = nullptr;
    bound.bindType = kind;
    bound.material = index;
    bound.propertyName = ShadeForm::FastPropertyName(name.c_str()).index;
    bound.component = component;
    return true;
}

// Matches whole channels by exact name. "m_LocalPosition.x" returns false here, and
// CalculateTargetPtr then tries it as a type tree field.
bool BindTransformChannel(Transform& transform, const char* attribute, BoundCurve& bound)
{
    if (std::strcmp(attribute, "m_LocalPosition") == 0)
    {
        bound.target = transform.GetLocalPositionPtr();
        bound.bindType = kBindPosition;
    }
    else if (std::strcmp(attribute, "m_LocalScale") == 0)
    {
        bound.target = transform.GetLocalScalePtr();
        bound.bindType = kBindScale;
    }
    else if (std::strcmp(attribute, "m_LocalRotation") == 0)
    {
        bound.target = transform.GetLocalRotationPtr();
        bound.bindType = kBindRotation;
    }
    else
        return false;
    return true;
}

// Where the node's value lies in target, or null.
void* FieldAddress(const TypeTree& node, Object& target)
{
    if (node.m_ByteOffset != -1)
        return reinterpret_cast<char*>(&target) + node.m_ByteOffset;
    return node.m_DirectAddress;
}

bool HasFlag(const Transform& transform)
{
    return transform.GetTemporaryFlags() != 0;
}
} // namespace

unsigned int hash_cstring(const char* text)
{
    unsigned int h = 0;
    for (; *text != '\0'; ++text)
    {
        h = (h << 4) + static_cast<unsigned int>(static_cast<signed char>(*text));
        const unsigned int g = h & 0xF0000000u;
        // Clears the top four bits after folding them into bits 4 to 7, so the next shift loses
        // nothing. "ab" gives 97 * 16 + 98 = 1650.
        h = h ^ g ^ (g >> 24);
    }
    return h;
}

CurveID::CurveID()
    : path("")
    , classID(-1)
    , attribute("")
    , script(nullptr)
    , hash(0)
{
}

// A hash of 0 asks for it to be calculated. A caller passing its own must derive it the same way
// for equal identifiers, since operator== compares hashes too.
CurveID::CurveID(const char* path, int classID, MonoScript* script, const char* attribute,
                 unsigned int hash)
    : path(path)
    , classID(classID)
    , attribute(attribute)
    , script(script)
    , hash(hash != 0 ? hash : CalculateHash(path, classID, attribute))
{
}

unsigned int CurveID::CalculateHash(const char* path, int classID, const char* attribute)
{
    const unsigned int hash =
        hash_cstring(path) ^ hash_cstring(attribute) ^ static_cast<unsigned int>(classID);
    // Moves 0 and 1 out of the reserved range: empty strings with class ID 0 hash to 0 and come
    // back as 2.
    return hash <= 1 ? 2 : hash;
}

bool CurveID::operator==(const CurveID& other) const
{
    // The integer and pointer tests come first, so the string compares run only on likely matches.
    // The script is not part of the calculated hash, so this is what separates identifiers
    // differing only in script.
    return hash == other.hash && classID == other.classID && script == other.script &&
           std::strcmp(path, other.path) == 0 && std::strcmp(attribute, other.attribute) == 0;
}

// dense_hash_map needs its empty key before the first insert and its deleted key before the first
// erase, which BindCurves performs.
CurveIDLookup::CurveIDLookup(size_t buckets)
    : google::dense_hash_map<CurveID, int, hash_curve>(buckets)
{
    CurveID empty;
    empty.hash = 0;
    set_empty_key(empty);
    CurveID deleted;
    deleted.hash = 1;
    set_deleted_key(deleted);
}

AnimationBinder::~AnimationBinder()
{
    for (auto& entry : m_TypeTrees)
        delete entry.second;
}

// The first object seen of a class supplies the layout for all later ones, so only offsets from
// this tree may be applied to another object. The binder owns the tree until its destructor.
const TypeTree& AnimationBinder::NativeTypeTree(int classID, Object& target)
{
    TypeTree*& tree = m_TypeTrees[classID];
    if (tree == nullptr)
    {
        tree = new TypeTree();
        GenerateTypeTree(target, tree);
    }
    return *tree;
}

// Transforms fall through to the type tree when the attribute is not a whole channel, while a
// material attribute that fails to parse ends the search. A successful material binding returns
// true with a null target.
bool AnimationBinder::CalculateTargetPtr(int classID, Object* target, const char* attribute,
                                         BoundCurve& bound)
{
    bound.target = nullptr;
    bound.bindType = kUnbound;
    if (target == nullptr || attribute == nullptr)
        return false;
    if (classID == kTransformClassID &&
        BindTransformChannel(*static_cast<Transform*>(target), attribute, bound))
        return true;
    if (classID == kMaterialClassID)
    {
        if (BindMaterialAttribute(attribute, bound))
            return true;
        bound.bindType = kUnbound;
        return false;
    }
    const bool isScript = classID == kScriptClassID;
    // Lives only for this call; bound receives the field's address, never a pointer into the tree.
    TypeTree scriptTree;
    if (isScript)
        GenerateTypeTree(*target, &scriptTree);
    const TypeTree& tree = isScript ? scriptTree : NativeTypeTree(classID, *target);
    const TypeTree* node = FindAttributeInTypeTreeNoArrays(tree, attribute);
    if (!IsAnimatableProperty(node, isScript, target))
        return false;
    bound.bindType = GetAnimatableBindType(*node);
    if (bound.bindType == kUnbound)
        return false;
    bound.target = FieldAddress(*node, *target);
    return bound.target != nullptr;
}

Object* AnimationBinder::FindTargetObject(const CurveID& id, Transform& root)
{
    Transform* transform =
        id.path[0] == '\0' ? &root : FindRelativeTransformWithPath(root, id.path);
    if (transform == nullptr || transform->GetGameObject() == nullptr)
        return nullptr;
    // Material curves are bound through the renderer that holds the material, so targetObject
    // becomes that renderer.
    const int componentClass = id.classID == kMaterialClassID ? kRendererClassID : id.classID;
    return GetComponentWithScript(*transform->GetGameObject(), componentClass, id.script);
}

bool AnimationBinder::BindCurve(const CurveID& id, BoundCurve& bound, Transform& root)
{
    Object* component = FindTargetObject(id, root);
    if (component == nullptr || !CalculateTargetPtr(id.classID, component, id.attribute, bound))
        return false;
    bound.targetObject = component;
    return true;
}

void AnimationBinder::BindCurves(CurveIDLookup& lookup, Transform& root, BoundCurves& curves,
                                 BoundMaterials& materials, TransformRoots& roots,
                                 int& transformChangeMask)
{
    curves.assign(lookup.size(), BoundCurve());
    materials.clear();
    roots.clear();
    transformChangeMask = 0;
    // Flags left by an earlier binding would otherwise show up as roots in the final step.
    ClearTransformTemporaryFlag(root);

    bool erased = false;
    for (auto entry = lookup.begin(); entry != lookup.end(); ++entry)
    {
        const CurveID& id = entry->first;
        BoundCurve& bound = curves[entry->second];
        if (!BindCurve(id, bound, root))
        {
            bound = BoundCurve();
            // Erasing only marks the entry as deleted, so the iterator stays usable, but id must
            // not be read afterwards. The reset bound has kUnbound, which the compaction below
            // looks for.
            lookup.erase(entry);
            erased = true;
            continue;
        }
        if (id.classID == kTransformClassID)
        {
            Transform& transform = *static_cast<Transform*>(bound.targetObject);
            transform.SetTemporaryFlags(transform.GetTemporaryFlags() | kAnimatedTransform);
            // The prefix compare also catches single components such as "m_LocalRotation.x", bound
            // as plain floats. Position and scale curves together give a mask of 1 | 8 = 9.
            if (std::strncmp(id.attribute, "m_LocalRotation", 15) == 0)
                transformChangeMask |= 2;
            if (std::strncmp(id.attribute, "m_LocalPosition", 15) == 0)
                transformChangeMask |= 1;
            if (std::strncmp(id.attribute, "m_LocalScale", 12) == 0)
                transformChangeMask |= 8;
        }
        if (IsMaterialBinding(bound.bindType))
        {
            Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
            size_t slot = 0;
            // Curves on the same renderer and material index share one entry. The material field
            // then changes meaning, from the renderer's index to the position in materials.
            while (slot < materials.size() && (materials[slot].materialIndex != bound.material ||
                                               materials[slot].renderer != renderer))
                ++slot;
            if (slot == materials.size())
                materials.push_back({bound.material, renderer});
            bound.material = static_cast<int>(slot);
        }
    }

    if (erased)
    {
        // If curve 1 of 0 to 3 failed, this becomes 0, -1, 1, 2 and three curves remain. Copying
        // in place works because kept never passes k, and -1 belongs only to erased identifiers.
        std::vector<int> renumbered(curves.size(), -1);
        size_t kept = 0;
        for (size_t k = 0; k < curves.size(); ++k)
        {
            if (curves[k].bindType == kUnbound)
                continue;
            renumbered[k] = static_cast<int>(kept);
            curves[kept++] = curves[k];
        }
        curves.resize(kept);
        for (auto& entry : lookup)
            entry.second = renumbered[entry.second];
    }
    CalculateTransformRoots(root, roots);
}

// One binder shared by all callers, so its cached native type trees are too.
AnimationBinder& GetAnimationBinder()
{
    static AnimationBinder binder;
    return binder;
}

// Count advances only when the insert succeeds, so a duplicate keeps its first index and leaves no
// gap.
void InsertCurveIDIntoLookup(const CurveID& id, CurveIDLookup& lookup, int& count)
{
    if (lookup.insert(std::make_pair(id, count)).second)
        ++count;
}

bool IsAnimatableProperty(const TypeTree* node, bool isScript, Object* target)
{
    if (node == nullptr)
        return false;
    // Native trees are shared between objects, so a node without an offset cannot be located in
    // this one.
    if (!isScript)
        return node->m_ByteOffset != -1;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target);
    MonoObject* instance = behaviour->GetInstance();
    if (instance == nullptr || behaviour->GetClass() == nullptr || node->m_ByteSize <= 0)
        return false;
    // The whole field must lie inside the managed object.
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(node->m_DirectAddress) - reinterpret_cast<uintptr_t>(instance);
    const uintptr_t size = static_cast<uintptr_t>(mono_class_instance_size(behaviour->GetClass()));
    // An address below the instance wraps to a huge offset and fails the first test. Subtracting
    // avoids overflow: with size 32 and offset 28, a 4-byte field fits and an 8-byte one does not.
    return offset < size && size - offset >= static_cast<uintptr_t>(node->m_ByteSize);
}

int GetAnimatableBindType(const TypeTree& node)
{
    if (node.m_TypeName == "float")
        return kBindFloat;
    if (node.m_TypeName == "bool")
        return kBindBool;
    // A UInt8 counts as a bool only with the checkbox flag; otherwise it is not animatable.
    if (node.m_TypeName == "UInt8" && (node.m_MetaFlags & kBoolFlag) != 0)
        return kBindBool;
    return kUnbound;
}

Vektu::Material* GetInstantiatedMaterial(const BoundMaterial& bound)
{
    if (bound.renderer == nullptr || bound.materialIndex < 0 ||
        bound.materialIndex >= bound.renderer->GetMaterialCount())
        return nullptr;
    return bound.renderer->GetAndAssignInstantiatedMaterial(bound.materialIndex, true);
}

void ClearTransformTemporaryFlag(Transform& transform)
{
    transform.SetTemporaryFlags(0);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            ClearTransformTemporaryFlag(*child);
}

// Stops at the first flagged transform on each branch, so flagged descendants are not listed
// separately. Needs the flags BindCurves has just set.
void CalculateTransformRoots(Transform& root, TransformRoots& roots)
{
    if (HasFlag(root))
    {
        roots.push_back(&root);
        return;
    }
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChild(i))
            CalculateTransformRoots(*child, roots);
}
