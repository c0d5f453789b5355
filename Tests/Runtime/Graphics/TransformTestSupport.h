#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <string>
#include <vector>

// A component that records every "OnTransformChanged" mask its game object receives. Registered
// under a class ID that no class of the player uses.

class TransformListener : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(TransformListener, Vektu::Component)

public:
    TransformListener(MemLabelId label, ObjectCreationMode mode);
    ~TransformListener() override;
    static void InitializeClass();
    static void CleanupClass() {}

    std::vector<int> masks;
};

// Game objects with a transform, made as code makes them, destroyed (with their hierarchies) by
// the owner of the set.
class TransformSet
{
public:
    ~TransformSet();
    Transform& Make(const std::string& name, Transform* parent = nullptr);
    TransformListener& Listen(Transform& transform);

private:
    std::vector<int> m_GameObjectIDs;
};
