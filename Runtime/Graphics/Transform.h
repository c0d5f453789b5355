#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"

#include <vector>

// The component that places a game object in the world and the only place where the object
// hierarchy lives: the local pose relative to the parent, the ordered children and the parent
// link. The hierarchy links are what the object model walks (activating a hierarchy); the pose,
// the cached matrix and the re-parenting land with the rest of the class, and so do its
// registration and factory: until then the class table registers Transform without a factory.
class Transform : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Transform, Vektu::Component)

public:
    typedef std::vector<ImmediatePtr<Transform>,
                        stl_allocator<ImmediatePtr<Transform>, kMemTransform>>
        TransformComList;

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    Transform* GetParent() const { return m_Father.GetPtr(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const { return m_Children[index].GetPtr(); }

    // The links as stored, for the code that builds the hierarchy directly (cloning, loading).
    TransformComList& GetChildrenInternal() { return m_Children; }
    ImmediatePtr<Transform>& GetParentPtrInternal() { return m_Father; }

private:
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
};
