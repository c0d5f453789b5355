#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/ReceivedNotifications.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
using social::PropertyList;

class NotificationQueueTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ClearLocalNotifications();
        ClearRemoteNotifications();
    }

    static social::LocalNotification Local(const char* body)
    {
        social::LocalNotification notification;
        notification.alertBody = body;
        return notification;
    }

    static PropertyList Payload(const char* body)
    {
        PropertyList aps;
        aps.Set("alert", PropertyList::MakeString(body));
        PropertyList payload;
        payload.Set("aps", aps);
        return payload;
    }
};

TEST_F(NotificationQueueTest, KeepsArrivalOrderAndHandsOutIndependentCopies)
{
    VektuSendLocalNotification(Local("first"));
    VektuSendLocalNotification(Local("second"));
    ASSERT_EQ(GetLocalNotificationCount(), 2u);
    std::unique_ptr<iPhoneLocalNotification> a(CopyLocalNotification(0));
    std::unique_ptr<iPhoneLocalNotification> b(CopyLocalNotification(0));
    std::unique_ptr<iPhoneLocalNotification> second(CopyLocalNotification(1));
    EXPECT_STREQ(a->GetAlertBody(), "first");
    EXPECT_STREQ(second->GetAlertBody(), "second");
    a->SetAlertBody("changed");
    EXPECT_STREQ(b->GetAlertBody(), "first");
    std::unique_ptr<iPhoneLocalNotification> again(CopyLocalNotification(0));
    EXPECT_STREQ(again->GetAlertBody(), "first");
}

TEST_F(NotificationQueueTest, ClearingEmptiesOneQueueAndLeavesCopiesValid)
{
    VektuSendRemoteNotification(Payload("one"));
    VektuSendLocalNotification(Local("local"));
    std::unique_ptr<iPhoneRemoteNotification> held(CopyRemoteNotification(0));
    ClearRemoteNotifications();
    EXPECT_EQ(GetRemoteNotificationCount(), 0u);
    EXPECT_EQ(GetLocalNotificationCount(), 1u);
    EXPECT_EQ(held->GetAlertBody(), "one");
    VektuSendRemoteNotification(Payload("two"));
    ASSERT_EQ(GetRemoteNotificationCount(), 1u);
    std::unique_ptr<iPhoneRemoteNotification> next(CopyRemoteNotification(0));
    EXPECT_EQ(next->GetAlertBody(), "two");
}

TEST_F(NotificationQueueTest, TokenAndErrorReachTheRegistrationState)
{
    const std::vector<uint8_t> token(32, 0xAB);
    VektuSendDeviceToken(&token);
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceTokenLength(), 32u);
    VektuSendDeviceToken(nullptr);
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceToken(), nullptr);
    VektuSendRemoteNotificationError("");
    EXPECT_STREQ(iPhoneRemoteNotification::GetError(), "unknown error");
    iPhoneRemoteNotification::Unregister();
}
} // namespace
