#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Math/Quaternionf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Lights on game objects of their own in a level with fresh render settings (so a light manager)
// in their slot; the lights, the other objects made and the settings go when the test ends.
class LightTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // An enabled light of that type, placed and turned as given.
    Light& MakeLight(const std::string& name, int type, const Vector3f& position = Vector3f::zero,
                     const Quaternionf& rotation = Quaternionf::identity);
    // Destroys the settings with their light manager and puts fresh ones in their slot, as the
    // next level brings its own.
    void NextLevelSettings();
    // Destroyed with the test.
    void Keep(Object& object);
    RenderSettings& Settings() { return *m_Settings; }
    LightManager& Manager() { return m_Settings->GetLightManager(); }
    // The names of the listed lights in list order.
    std::vector<std::string> Listed();

private:
    RenderSettings* m_Settings = nullptr;
    std::vector<int> m_ObjectIDs;
};
