/*
 * Cloning runs in separate passes over one table that pairs source and clone instance IDs. The
 * first pass makes empty clones and links components, parents and children; the table is then
 * sorted, and the second pass copies each source's fields and redirects the references inside the
 * clone. Naming and placing follow, and awakening comes last, so that the clones awake with their
 * final fields, links and position. The table is what carries the copied set from one pass to the
 * next.
 */
#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>
#include <utility>

using Vektu::GameObject;

namespace
{
const size_t kReservedClonePairs = 64;

// Leaves the table out of order, so lookups by source ID must wait for the sort in
// CollectAndProduceClonedIsland.
void AppendPair(TempRemapTable& remap, const Object& source, const Object& clone)
{
    remap.push_unsorted(std::make_pair(source.GetInstanceID(), clone.GetInstanceID()));
}

// The suffix accumulates: cloning "Rock" gives "Rock(Clone)", and cloning that gives
// "Rock(Clone)(Clone)".
void AppendCloneSuffix(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}

// Writes source from position 0 of the stream and reads the bytes straight back into clone, so
// one set of blocks serves every object of the island.
void CopyFields(Object& source, Object& clone, BlockMemoryCacheWriter& stream)
{
    StreamedBinaryWrite<false> write;
    write.Init(kTransferCloning, kBuildNoTargetPlatform);
    CachedWriter& writer = write.GetCachedWriter();
    writer.InitWrite(stream);
    source.VirtualRedirectTransfer(write);
    if (!writer.CompleteWriting())
        ErrorStringObjectID("Error while writing an object to be cloned.", source.GetInstanceID());

    // Taken only once writing is complete; it bounds the read that follows.
    const size_t length = stream.GetFileLength();
    MemoryCacherReadBlocks blocks(stream.GetCacheBlocks(), length,
                                  BlockMemoryCacheWriter::kBlockSize);
    StreamedBinaryRead<false> read(kTransferCloning);
    CachedReader& reader = read.GetCachedReader();
    reader.InitRead(blocks, 0, length);
    clone.VirtualRedirectTransfer(read);
    // A read position beyond the length means that reading consumed more bytes than writing
    // produced.
    if (reader.End() > length)
        ErrorStringObjectID("Error while reading the copy of a cloned object.",
                            clone.GetInstanceID());
}

// The component's clone linked to the game object's clone; null (with nothing appended) when
// the component cannot be copied.
Vektu::Component* ProduceLinkedComponent(Vektu::Component& component, GameObject& gameObjectClone,
                                         TempRemapTable& remap)
{
    Vektu::Component* clone = static_cast<Vektu::Component*>(ProduceClone(component));
    if (clone == nullptr)
        return nullptr;
    clone->GetGameObjectPtrInternal() = &gameObjectClone;
    AppendPair(remap, component, *clone);
    return clone;
}
} // namespace

Object* CloneObject(Object& source)
{
    TempRemapTable remap;
    Object* clone = CloneObjectImpl(&source, remap);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // Runs even when no clone came back; the table then holds whatever was produced, possibly
    // nothing.
    AwakeAndActivateClonedObjects(remap);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remap;
    Object* clone = InstantiateObject(source, position, rotation, remap);
    AwakeAndActivateClonedObjects(remap);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation,
                          TempRemapTable& remap)
{
    Object* clone = CloneObjectImpl(&source, remap);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    // For a cloned component this is the cloned game object that holds it, so the whole copied
    // hierarchy is placed; for an object such as a material it is null and placement is skipped.
    GameObject* gameObject = GetGameObjectPtr(*clone);
    Transform* transform =
        gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
    if (transform != nullptr)
    {
        // The copy is a root, so these are its local values too.
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return clone;
}

Object* CloneObjectImpl(Object* source, TempRemapTable& remap)
{
    if (source == nullptr)
        return nullptr;
    const int sourceID = source->GetInstanceID();
    // The clones must exist before the first one is filled: when A refers to B and B to A,
    // redirecting either one needs the other's pair in the table.
    CollectAndProduceClonedIsland(*source, &remap);

    BlockMemoryCacheWriter stream(kMemIOTemp);
    RemapFunctorTempRemapTable functor(remap);
    RemapPPtrTransfer remapTransfer(kTransferCloning, true);
    remapTransfer.SetGenerateIDFunctor(&functor);
    for (const std::pair<int32_t, int32_t>& pair : remap)
    {
        Object* original = PPtr<Object>(pair.first);
        Object* clone = PPtr<Object>(pair.second);
        if (original == nullptr || clone == nullptr)
            continue;
        CopyFields(*original, *clone, stream);
        // Has to follow the copy, or the state read from an inactive source could replace it.
        if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(clone))
            gameObject->SetIsActiveInternal(true);
        // Until this step the clone holds the source's references. If the table pairs 10 with 52,
        // a reference to 10 becomes 52, while a reference to an ID without a pair stays as it is.
        clone->VirtualRedirectTransfer(remapTransfer);
    }

    // The search relies on the sorted table. When source is a component, the result is that
    // component's clone, not the game object's.
    TempRemapTable::const_iterator found = remap.find(sourceID);
    return found != remap.end() ? static_cast<Object*>(PPtr<Object>(found->second)) : nullptr;
}

void CollectAndProduceClonedIsland(Object& source, TempRemapTable* remap)
{
    remap->reserve(kReservedClonePairs);
    if (GameObject* gameObject = GetGameObjectPtr(source))
        CollectAndProduceGameObjectHierarchy(*gameObject, gameObject->QueryComponentT<Transform>(),
                                             remap);
    else
        CollectAndProduceSingleObject(source, remap);
    // Collection appends; one sort at the end keeps building large hierarchies linear.
    remap->sort();
}

// Works depth first: the game object, its components, then each child by recursion, so stack use
// grows with the depth of the hierarchy. The topmost clone's parent is left unset, since parents
// are assigned only in the child loop.
Transform* CollectAndProduceGameObjectHierarchy(GameObject& gameObject, Transform* transform,
                                                TempRemapTable* remap)
{
    GameObject* clone = static_cast<GameObject*>(
        Object::Produce(ClassID(GameObject), 0, kMemBaseObject, kCreateOnMainThread));
    AppendPair(*remap, gameObject, *clone);

    const GameObject::Container& components = gameObject.GetComponentContainerInternal();
    GameObject::Container& cloneComponents = clone->GetComponentContainerInternal();
    cloneComponents.reserve(components.size());
    for (const GameObject::ComponentPair& entry : components)
    {
        Vektu::Component* component = entry.second;
        Vektu::Component* componentClone =
            component != nullptr ? ProduceLinkedComponent(*component, *clone, *remap) : nullptr;
        // A missing or uncopyable component leaves no gap: from entries A, null, B the clone gets
        // A, B.
        if (componentClone != nullptr)
            cloneComponents.push_back(GameObject::ComponentPair(entry.first, componentClone));
    }

    if (transform == nullptr)
        return nullptr;
    // Can be found only now, since the transform is itself one of the components cloned above.
    // Without it there is nothing to attach children to, and they are not cloned.
    Transform* cloneTransform = clone->QueryComponentT<Transform>();
    if (cloneTransform == nullptr)
        return nullptr;
    Transform::TransformComList& cloneChildren = cloneTransform->GetChildrenInternal();
    cloneChildren.reserve(transform->GetChildrenCount());
    for (Transform::iterator child = transform->begin(); child != transform->end(); ++child)
    {
        Transform* childTransform = *child;
        GameObject* childGameObject =
            childTransform != nullptr ? childTransform->GetGameObject() : nullptr;
        if (childGameObject == nullptr)
            continue;
        Transform* childClone =
            CollectAndProduceGameObjectHierarchy(*childGameObject, childTransform, remap);
        if (childClone == nullptr)
            continue;
        childClone->GetParentPtrInternal() = cloneTransform;
        cloneChildren.push_back(childClone);
    }
    return cloneTransform;
}

void CollectAndProduceSingleObject(Object& source, TempRemapTable* remap)
{
    if (Object* clone = ProduceClone(source))
        AppendPair(*remap, source, *clone);
}

Object* ProduceClone(Object& source)
{
    Object* clone = Object::Produce(source.GetClassID(), 0, kMemBaseObject, kCreateOnMainThread);
    // The script has to be in place before CopyFields runs, because a script component's stored
    // fields are defined by its script.
    if (clone != nullptr && clone->IsDerivedFrom(ClassID(MonoBehaviour)))
        SetScriptComponentScript(*clone, GetScriptComponentScript(source), nullptr);
    return clone;
}

void AwakeAndActivateClonedObjects(const TempRemapTable& remap)
{
    AwakeFromLoadQueue queue;
    queue.Reserve(remap.size());
    for (const std::pair<int32_t, int32_t>& pair : remap)
    {
        Object* clone = PPtr<Object>(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone, nullptr, false, kDefaultAwakeFromLoadInvalid);
    }
    // One call after the loop lets the queue order the whole set; awakening inside the loop would
    // follow source IDs alone, across all kinds of object.
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

GameObject* GetGameObjectPtr(Object& object)
{
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(&object))
        return gameObject;
    if (Vektu::Component* component = dynamic_pptr_cast<Vektu::Component>(&object))
        return component->GetGameObject();
    return nullptr;
}
