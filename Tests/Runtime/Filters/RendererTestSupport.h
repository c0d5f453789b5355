#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A renderer of the tests: its local bounds are the box it is given, and it notes in Events()
// its updates ("<game object>:Update"), its draws ("<game object>:Render <subset>") and the
// visibility messages its game object receives ("<game object>:OnBecameVisible",
// "<game object>:OnBecameInvisible"). Registered under a class ID no class of the player uses.

class BoxRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(BoxRenderer, Renderer)

public:
    BoxRenderer(MemLabelId label, ObjectCreationMode mode);
    ~BoxRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Render(int subsetIndex, const ShadeForm::ChannelAssigns&) override;
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = box; }
    void UpdateRenderer() override;
    // Draws as another kind of renderer.
    void SetRendererType(RendererType type) { m_RendererType = static_cast<uint8_t>(type); }

    AABB box = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 1.0F, 1.0F));
    // Run by UpdateRenderer before the base's update.
    std::function<void()> onUpdate;
};

std::vector<std::string>& Events();

// A scene in the level's slot, made for each test, with renderers on game objects of their own;
// what is left is destroyed at the end of the test, the game objects first.
class RendererTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    Vektu::Scene& GetTestScene() { return *m_Scene; }
    // An active game object with that one component beside its transform.
    Vektu::GameObject& MakeGameObject(const std::string& name, const char* component);
    BoxRenderer& MakeRenderer(const std::string& name);
    // Made, then put into the scene by the frame's update.
    BoxRenderer& MakeRendererInScene(const std::string& name);
    // A cull that saw the renderer, with its became-visible call.
    void SeeInCull(Renderer& renderer);
    static void Destroy(Object& object);

private:
    Vektu::Scene* m_Scene = nullptr;
    std::vector<int> m_ObjectIDs;
};
