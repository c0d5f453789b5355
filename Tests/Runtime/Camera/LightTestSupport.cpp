/*
 * Gives each test its own render settings manager and destroys what the test made before the
 * settings go. Objects are remembered by instance ID rather than by pointer, so one that the test
 * itself destroyed is looked up, found to be null and skipped.
 */
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

void LightTestBase::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void LightTestBase::SetUp()
{
    m_Settings = static_cast<RenderSettings*>(CreateManager(ClassID(RenderSettings)));
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
}

void LightTestBase::TearDown()
{
    for (int instanceID : m_ObjectIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    m_ObjectIDs.clear();
    DestroySingleObject(m_Settings);
    // The slot must be empty again, or the next test would start beside a leftover manager.
    EXPECT_EQ(GetRenderSettingsPtr(), nullptr);
}

Light& LightTestBase::MakeLight(const std::string& name, int type, const Vector3f& position,
                                const Quaternionf& rotation)
{
    Light& light = CreateLightObject(name, type, position, rotation);
    Keep(*light.GetGameObject());
    return light;
}

void LightTestBase::NextLevelSettings()
{
    DestroySingleObject(m_Settings);
    // The qualified call keeps a derived SetUp, such as one that checks a device, from running a
    // second time.
    LightTestBase::SetUp();
}

void LightTestBase::Keep(Object& object)
{
    m_ObjectIDs.push_back(object.GetInstanceID());
}

std::vector<std::string> LightTestBase::Listed()
{
    std::vector<std::string> names;
    for (ListNode<Light>& node : Manager().GetAllLights())
        names.push_back(node.GetData()->GetName());
    return names;
}
