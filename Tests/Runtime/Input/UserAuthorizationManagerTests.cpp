#include "Runtime/Input/UserAuthorizationManager.h"

#include "Runtime/Misc/AsyncOperation.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Bits 1 and 2 are granted from the start; bits above them stand for kinds not yet granted.
const int kNotGranted = 4;
const int kAlsoNotGranted = 8;

TEST(UserAuthorizationManager, GrantedKindsNeedNoAnswer)
{
    UserAuthorizationManager manager;
    const int modes[] = {0, UserAuthorizationManager::kWebCam,
                         UserAuthorizationManager::kMicrophone,
                         UserAuthorizationManager::kWebCam | UserAuthorizationManager::kMicrophone};
    for (int mode : modes)
    {
        EXPECT_TRUE(manager.HasUserAuthorization(mode)) << mode;
        AsyncOperation* operation = manager.RequestUserAuthorization(mode);
        EXPECT_TRUE(operation->IsDone()) << mode;
        EXPECT_EQ(0, manager.GetAuthorizationRequestMode());
        operation->Release();
    }
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog()) << "nothing is requested";
}

TEST(UserAuthorizationManager, ARequestWaitsForTheReply)
{
    UserAuthorizationManager manager;
    AsyncOperation* pending = manager.RequestUserAuthorization(kNotGranted | 1);
    EXPECT_FALSE(pending->IsDone());
    EXPECT_EQ(kNotGranted | 1, manager.GetAuthorizationRequestMode());

    LogCapture log;
    AsyncOperation* second = manager.RequestUserAuthorization(kAlsoNotGranted);
    EXPECT_TRUE(second->IsDone()) << "refused at once";
    EXPECT_TRUE(log.Contains("A RequestUserAuthorization is already pending."));
    second->Release();

    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_TRUE(manager.HasUserAuthorization(kNotGranted));
    EXPECT_EQ(0, manager.GetAuthorizationRequestMode());
    pending->Release();
}

TEST(UserAuthorizationManager, ARefusalGrantsNothing)
{
    UserAuthorizationManager manager;
    AsyncOperation* pending = manager.RequestUserAuthorization(kAlsoNotGranted);
    manager.ReplyToUserAuthorizationRequest(false, true);
    EXPECT_TRUE(pending->IsDone()) << "answered, if not granted";
    EXPECT_FALSE(manager.HasUserAuthorization(kAlsoNotGranted));
    pending->Release();
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_FALSE(manager.HasUserAuthorization(kAlsoNotGranted)) << "a reply without a request";
}
} // namespace
