#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

const float kTolerance = 1e-4F;

// Within kTolerance, relative for vectors longer than 1.
::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected);

// A component that notes, at each pre-cull message of its game object, the game object's name
// and then runs its hook. Registered under a class ID that no class of the player uses.

class PreCullProbe : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(PreCullProbe, Vektu::Component)

public:
    PreCullProbe(MemLabelId label, ObjectCreationMode mode);
    ~PreCullProbe() override;
    static void InitializeClass();
    static void CleanupClass() {}

    std::function<void(Camera& camera)> hook;
};

// Every pre-cull message of this program's probes, as "<game object>" or, when the render
// manager's current camera is another one, "<game object> (current <its game object>)".
std::vector<std::string>& PreCulls();

// Makes game objects with a camera as code makes them and destroys those still there when it
// ends; the render manager starts each test with a 480 x 320 window and no current camera.
class CameraTestBase : public ::testing::Test
{
public:
    // "none" for null.
    static std::string NameOf(const Camera* camera);

protected:
    static constexpr float kWindowWidth = 480.0F;
    static constexpr float kWindowHeight = 320.0F;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A camera of that depth on its own game object, enabled.
    Camera& MakeCamera(const std::string& name, float depth = 0.0F);
    PreCullProbe& Probe(Camera& camera);
    // A render texture of that size, not created.
    RenderTexture& MakeTexture(int width, int height);
    static RenderManager& Manager() { return GetRenderManager(); }
    // The names of the cameras of a list, "gone" for one that no longer exists.
    static std::vector<std::string> Listed(const RenderManager::CameraContainer& cameras);

private:
    // Cameras render through the graphics device.
    HeadlessGfxDevice m_Device{64, 64};
    std::vector<int> m_ObjectIDs;
};
