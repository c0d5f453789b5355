/*
 * Exercises asking the user for permissions: a mask of kinds is requested, an operation is handed
 * back, and a later reply or a reset completes it. One request can be pending at a time, and its
 * mask stays readable until then. The operation tells only that the request is over; what was
 * granted has to be asked of the manager. The tests release the operations they receive.
 */
#include "Runtime/Input/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <vector>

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
    // Modes 0 to 3 hold nothing beyond the granted bits, so the operation comes back done and no
    // mode is left pending.
    for (int mode : modes)
    {
        EXPECT_TRUE(manager.HasUserAuthorization(mode)) << mode;
        AsyncOperation* operation = manager.RequestUserAuthorization(mode);
        EXPECT_TRUE(operation->IsDone()) << mode;
        // Progress is 0 even when the operation is done, so completion has to be read from
        // IsDone().
        EXPECT_EQ(operation->GetProgress(), 0.0F) << mode;
        EXPECT_EQ(0, manager.GetAuthorizationRequestMode());
        operation->Release();
    }
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog()) << "nothing is requested";
}

TEST(UserAuthorizationManager, ARequestWaitsForTheReply)
{
    UserAuthorizationManager manager;
    // 4 | 1 mixes a missing kind with a granted one. The whole mask, 5, becomes the pending mode,
    // not just the missing bit.
    AsyncOperation* pending = manager.RequestUserAuthorization(kNotGranted | 1);
    EXPECT_FALSE(pending->IsDone());
    EXPECT_EQ(pending->GetProgress(), 0.0F);
    EXPECT_EQ(kNotGranted | 1, manager.GetAuthorizationRequestMode());

    LogCapture log;
    // A refused request still returns an operation, already done, which must be released too. The
    // first request stays pending and gets the reply below.
    AsyncOperation* second = manager.RequestUserAuthorization(kAlsoNotGranted);
    EXPECT_TRUE(second->IsDone()) << "refused at once";
    EXPECT_TRUE(log.Contains("A RequestUserAuthorization is already pending."));
    second->Release();

    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(pending->GetProgress(), 0.0F);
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
    // The refusal ended the request, so no pending mask is left for this reply to grant.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_FALSE(manager.HasUserAuthorization(kAlsoNotGranted)) << "a reply without a request";
}

TEST(UserAuthorizationManager, AResetGivesUpThePendingRequest)
{
    UserAuthorizationManager manager;
    AsyncOperation* abandoned = manager.RequestUserAuthorization(kNotGranted);
    // The reset completes the operation without a grant, so a holder waiting for IsDone() is not
    // left waiting.
    manager.Reset();
    EXPECT_TRUE(abandoned->IsDone());
    EXPECT_EQ(0, manager.GetAuthorizationRequestMode());
    EXPECT_FALSE(manager.HasUserAuthorization(kNotGranted));

    LogCapture log;
    AsyncOperation* next = manager.RequestUserAuthorization(kNotGranted);
    EXPECT_FALSE(log.Contains("already pending")) << "nothing is pending after the reset";
    EXPECT_FALSE(next->IsDone());
    EXPECT_TRUE(abandoned->IsDone()) << "a later request is not the abandoned one's";
    manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_TRUE(next->IsDone());
    abandoned->Release();
    next->Release();
}

TEST(UserAuthorizationManager, APendingRequestHasAHiddenDialogUntilTheReply)
{
    // The dialog is a GameObject with a Transform, so the object model has to be set up before it
    // is made.
    InitializeObjectModelForTests();
    UserAuthorizationManager manager;
    AsyncOperation* pending = manager.RequestUserAuthorization(kNotGranted);
    {
        // The dialog's script is a built-in resource, not loaded here.
        LogCapture log;
        manager.GetAuthorizationDialog();
        // A second call during the same request must reuse the first dialog; the count of 1 below
        // depends on it.
        manager.GetAuthorizationDialog();
    }
    std::vector<Object*> dialogs;
    Object::FindObjectsOfType(ClassID(GameObject), &dialogs, false);
    ASSERT_EQ(dialogs.size(), 1u) << "made once";
    EXPECT_STREQ(dialogs[0]->GetName(), "UserAuthorizationDialog");
    EXPECT_EQ(dialogs[0]->GetHideFlags(), Object::kHidden);
    EXPECT_NE(static_cast<Vektu::GameObject*>(dialogs[0])
                  ->QueryComponentImplementation(ClassID(Transform)),
              nullptr);

    manager.ReplyToUserAuthorizationRequest(true, false);
    dialogs.clear();
    Object::FindObjectsOfType(ClassID(GameObject), &dialogs, false);
    EXPECT_TRUE(dialogs.empty()) << "destroyed with the reply";
    // Without a pending request the getter returns null instead of making a dialog.
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    pending->Release();
}
} // namespace
