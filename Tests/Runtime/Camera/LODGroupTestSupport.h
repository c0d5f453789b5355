#pragma once

#include "Runtime/Camera/LODGroup.h"
#include "Tests/Runtime/Camera/SceneTestSupport.h"

#include <string>
#include <vector>

// One level of a stored group: its height and the instance IDs of its renderer references.
struct StoredLOD
{
    float height;
    std::vector<int> renderers;
};

// A group's stored record, field by field.
struct StoredLODGroup
{
    Vector3f localReferencePoint{0.0F, 0.0F, 0.0F};
    float size = 1.0F;
    float transitionHeight = 0.0F;
    std::vector<StoredLOD> levels;
    bool enabled = true;
};

// Scene tests with level-of-detail groups loaded from stored records onto game objects of their
// own; the manager starts each test with bias 1 and maximum level 0.
class LODGroupTestBase : public SceneTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A group on a new active game object, read from the record and awoken as loaded.
    LODGroup& MakeGroup(const std::string& name, const StoredLODGroup& stored);
    static void Load(LODGroup& group, const StoredLODGroup& stored);
    // The three default heights with these renderers per level.
    static StoredLODGroup Levels(const std::vector<std::vector<int>>& renderers);
};
