#include "Platform/Social/PushPayload.h"
#include "Platform/Social/PushService.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneRemoteNotification.h"

#include <gtest/gtest.h>

namespace
{
using social::PropertyList;

iPhoneRemoteNotification FromJson(const std::string& json)
{
    PropertyList payload;
    std::string error;
    EXPECT_TRUE(social::ReadPushPayload(json, &payload, &error)) << error;
    return iPhoneRemoteNotification(payload);
}

TEST(RemoteNotificationTest, ReadsThePayloadRules)
{
    const struct
    {
        const char* json;
        const char* alertBody;
        bool hasAction;
        int badge;
        const char* sound;
        size_t userInfoKeys;
    } cases[] = {
        {R"({"aps":{"alert":"Hello","badge":3,"sound":"ping.wav"}})", "Hello", true, 3, "ping.wav",
         0},
        {R"({"aps":{"alert":{"body":"Body","show-view":false}}})", "Body", false, 0, "", 0},
        {R"({"aps":{"alert":{"show-view":true}}})", "", true, 0, "", 0},
        {R"({"id":7,"aps":{"alert":"A"},"name":"x"})", "A", true, 0, "", 2},
        {R"({"id":7,"name":"x"})", "", true, 0, "", 2},
        // Kinds the record does not expect inside "aps" are passed over.
        {R"({"aps":{"alert":{"body":5,"show-view":"no"},"sound":1}})", "", true, 0, "", 0},
    };
    for (const auto& testCase : cases)
    {
        const iPhoneRemoteNotification record = FromJson(testCase.json);
        EXPECT_EQ(record.GetAlertBody(), testCase.alertBody) << testCase.json;
        EXPECT_EQ(record.HasAction(), testCase.hasAction) << testCase.json;
        EXPECT_EQ(record.GetApplicationIconBadgeNumber(), testCase.badge) << testCase.json;
        EXPECT_EQ(record.GetSoundName(), testCase.sound) << testCase.json;
        const size_t keys = record.GetUserInfo() ? record.GetUserInfo()->GetEntries().size() : 0;
        EXPECT_EQ(keys, testCase.userInfoKeys) << testCase.json;
        EXPECT_EQ(record.GetUserInfo().has_value(), testCase.userInfoKeys > 0) << testCase.json;
    }
}

TEST(RemoteNotificationTest, WrongKindsBuiltInCodeAreIgnoredToo)
{
    PropertyList payload;
    payload.Set("aps", PropertyList::MakeString("not a dictionary"));
    payload.Set("extra", PropertyList::MakeInt64(1LL << 40));
    const iPhoneRemoteNotification record(payload);
    EXPECT_EQ(record.GetAlertBody(), "");
    EXPECT_EQ(record.GetUserInfo()->Find("extra")->GetInteger(), 1LL << 40);
    EXPECT_EQ(record.GetUserInfo()->Find("aps"), nullptr);
}

TEST(RemoteNotificationTest, CopiesKeepTheirOwnUserInfo)
{
    iPhoneRemoteNotification original = FromJson(R"({"key":"value"})");
    const iPhoneRemoteNotification copy(original);
    original = FromJson(R"({"other":1})");
    EXPECT_EQ(copy.GetUserInfo()->Find("key")->GetString(), "value");
    EXPECT_EQ(copy.GetUserInfo()->Find("other"), nullptr);
}

class RecordingPushService : public social::PushService
{
public:
    void Register(int typeMask) override
    {
        registered.push_back(typeMask);
        enabled = typeMask;
    }
    void Unregister() override { enabled = 0; }
    int GetEnabledTypes() const override { return enabled; }

    std::vector<int> registered;
    int enabled = 0;
};

class RemoteNotificationRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { social::SetPushService(&m_Service); }
    void TearDown() override
    {
        iPhoneRemoteNotification::Unregister();
        social::SetPushService(nullptr);
    }

    RecordingPushService m_Service;
};

TEST_F(RemoteNotificationRegistrationTest, RegistrationClearsTheLastAnswerUntilTheNextOne)
{
    const std::vector<uint8_t> token = {1, 2, 3};
    iPhoneRemoteNotification::SetDeviceToken(&token);
    iPhoneRemoteNotification::SetError("old");
    iPhoneRemoteNotification::Register(7);
    EXPECT_EQ(m_Service.registered, std::vector<int>{7});
    EXPECT_EQ(iPhoneRemoteNotification::GetEnabledTypes(), 7);
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceToken(), nullptr);
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceTokenLength(), 0u);
    EXPECT_EQ(iPhoneRemoteNotification::GetError(), nullptr);

    iPhoneRemoteNotification::SetDeviceToken(&token);
    ASSERT_EQ(iPhoneRemoteNotification::GetDeviceTokenLength(), 3u);
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceToken()[2], 3);

    iPhoneRemoteNotification::Unregister();
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceToken(), nullptr);
    EXPECT_EQ(iPhoneRemoteNotification::GetEnabledTypes(), 0);
}

TEST_F(RemoteNotificationRegistrationTest, AnErrorWithoutDescriptionReadsUnknownError)
{
    iPhoneRemoteNotification::SetError("push notifications are not available here");
    EXPECT_STREQ(iPhoneRemoteNotification::GetError(), "push notifications are not available here");
    iPhoneRemoteNotification::SetError("");
    EXPECT_STREQ(iPhoneRemoteNotification::GetError(), "unknown error");
}

TEST(RemoteNotificationTest, WithoutAServiceNothingIsEnabled)
{
    iPhoneRemoteNotification::Register(3);
    EXPECT_EQ(iPhoneRemoteNotification::GetEnabledTypes(), 0);
}
} // namespace
