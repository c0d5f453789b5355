#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A renderer of the tests: its world bounds are the box it is given, it counts the updates of
// its transform info, and it notes its became-visible and became-invisible calls as
// "<game object>:Visible" and "<game object>:Invisible", running its hook after each. Registered
// under a class ID that no class of the player uses.

class TestRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(TestRenderer, Renderer)

public:
    TestRenderer(MemLabelId label, ObjectCreationMode mode);
    ~TestRenderer() override;

    void Render(int, const ShadeForm::ChannelAssigns&) override {}
    void UpdateTransformInfo() override;
    int GetMaterialCount() const override { return 0; }
    PPtr<Vektu::Material> GetMaterial(int) const override { return PPtr<Vektu::Material>(); }
    int GetStaticBatchIndex() const override { return staticBatchIndex; }
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    void SetLightmapST(const Vector4f& st) { m_LightmapST = st; }
    // Marks the renderer's node stale, as a moved renderer does.
    void Move(const AABB& newBounds);

    AABB bounds;
    int transformUpdates = 0;
    int staticBatchIndex = 0;
    std::function<void(TestRenderer&, const std::string& call)> hook;
};

// Every became-visible and became-invisible call of this program's test renderers.
std::vector<std::string>& RendererCalls();

// A scene in the level's slot, made for each test, with renderers on game objects of their own
// that join it as the renderers do; what is left is destroyed at the end of the test, the game
// objects first.
class SceneTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    Vektu::Scene& GetTestScene() { return *m_Scene; }
    // An active game object with that one component beside its transform.
    Vektu::GameObject& MakeGameObject(const std::string& name, const char* component);
    // A renderer on a new game object of that name and layer, not yet in the scene.
    TestRenderer& MakeRenderer(const std::string& name, int layer = 0);
    // Joins the scene and keeps the handle, as a renderer does.
    static Vektu::SceneHandle Join(TestRenderer& renderer);
    TestRenderer& MakeRendererInScene(const std::string& name, int layer = 0);
    // The game object names of the nodes in handle order, "null" for a placeholder.
    std::vector<std::string> NodeNames();
    static void Destroy(Object& object);
    // Drops the scene before the end of the test.
    void DestroyScene();

private:
    Vektu::Scene* m_Scene = nullptr;
    std::vector<int> m_ObjectIDs;
};

// A box of half size 1 around the point.
AABB BoxAt(float x, float y, float z);
