/*
 * Follows one component through storing, loading, cloning and destruction, to show that it adds no
 * data of its own to the component record. The object it hangs on stays alive until the end,
 * because the stored record and the final lookups refer to it.
 */
#include "Runtime/Graphics/LightProbeGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class LightProbeGroupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

TEST_F(LightProbeGroupTest, StoresOnlyTheComponentRecordAndClonesAndDestroysAsAPlainComponent)
{
    Vektu::GameObject& source = CreateGameObject("Probes", "Transform", "LightProbeGroup", nullptr);
    LightProbeGroup& group = source.GetComponentT<LightProbeGroup>();
    EXPECT_EQ(FieldLines(DescribeObject(group)),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>"}));
    // The record is one object reference: the instance ID, then a second int that is 0 here.
    const dynamic_array<unsigned char> stored =
        ByteBuilder().Int32(source.GetInstanceID()).Int32(0).Array();
    EXPECT_EQ(ToVector(WriteObject(group)), ToVector(stored));
    LightProbeGroup& loaded = *NewObject<LightProbeGroup>();
    EXPECT_EQ(ReadObject(loaded, stored), stored.size());
    DestroySingleObject(&loaded);

    Vektu::GameObject* clone = dynamic_cast<Vektu::GameObject*>(CloneObject(source));
    ASSERT_NE(clone, nullptr);
    LightProbeGroup* cloned = clone->QueryComponentT<LightProbeGroup>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, &group);
    // The reference must lead to the clone, not back to the source it was copied from.
    EXPECT_EQ(cloned->GetGameObject(), clone);

    // Taken now, because the component can't be asked once it is destroyed.
    const int groupID = group.GetInstanceID();
    DestroyObjectHighLevel(&group);
    EXPECT_EQ(Object::IDToPointer(groupID), nullptr);
    EXPECT_EQ(source.QueryComponentT<LightProbeGroup>(), nullptr);
    DestroyObjectHighLevel(clone);
    DestroyObjectHighLevel(&source);
}
} // namespace
