/*
 * Drives an interstitial ad record against a scripted ad service and checks when it loads,
 * presents, fails and pauses the player. The fixture puts a pause recorder and a view getter into
 * the ad shell, so a pause the record asks for lands in one vector as true and a resume as false.
 * Tests play the service's side through Scripted(), then read the outcome from the record and the
 * vector. The hooks are free functions, so the vector and the view pointer live at namespace
 * scope.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneADInterstitialAd.h"

#include "Platform/Shell/GLView.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "Tests/Support/Runtime/ScriptedAdService.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
std::vector<bool> gInterstitialPauses;
shell::GLView* gInterstitialGLView = nullptr;

void RecordInterstitialPause(bool pause)
{
    gInterstitialPauses.push_back(pause);
}

shell::GLView* InterstitialGLView()
{
    return gInterstitialGLView;
}

class AdInterstitialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gInterstitialPauses.clear();
        gInterstitialGLView = &view;
        SetAdShell({&RecordInterstitialPause, &InterstitialGLView, nullptr});
    }
    void TearDown() override
    {
        // Empties the shell before the view pointer goes null. The fixture's ad is destroyed only
        // after this, so it then finds none of these hooks.
        SetAdShell({});
        gInterstitialGLView = nullptr;
    }
    // Needs a live record: the service answers null once the latest one is destroyed.
    ScriptedAdService::Interstitial& Scripted() { return *service.LastInterstitial(); }

    shell::GLView view{320.0f, 480.0f};
    ScriptedAdService service;
    // The order of these members matters: the service is installed before the ad is constructed,
    // and destruction in reverse removes the ad while the service is still in place.
    ScopedAdService installed{&service};
    iPhoneADInterstitialAd ad;
};

TEST_F(AdInterstitialTest, PresentingBeforeTheAdLoadsFailsWithoutPausing)
{
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_FALSE(ad.Present());
    EXPECT_FALSE(ad.IsPresented());
    EXPECT_TRUE(gInterstitialPauses.empty());
    EXPECT_EQ(Scripted().GetPresentationCount(), 0);
}

TEST_F(AdInterstitialTest, ALoadedAdIsPresentedOnceOverTheGLViewWhileThePlayerIsPaused)
{
    Scripted().Load();
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_FALSE(ad.IsPresented());
    EXPECT_TRUE(ad.Present());
    EXPECT_TRUE(ad.IsPresented());
    EXPECT_EQ(Scripted().GetPresentedView(), &view);
    EXPECT_TRUE(ad.Present()) << "a second present answers yes";
    EXPECT_EQ(Scripted().GetPresentationCount(), 1) << "without presenting again";
    EXPECT_EQ(gInterstitialPauses, (std::vector<bool>{true})) << "nor pausing twice";

    // Losing an ad that is on screen resumes the player, which adds the single false.
    Scripted().Unload();
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_FALSE(ad.IsPresented());
    EXPECT_EQ(gInterstitialPauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ad.Present()) << "unloaded";

    // Present() answers yes again after the reload, yet the count stays at 1 and the vector keeps
    // its two entries: this record has used up its presentation.
    Scripted().Load();
    EXPECT_TRUE(ad.Present()) << "the record has presented";
    EXPECT_TRUE(ad.IsPresented());
    EXPECT_EQ(Scripted().GetPresentationCount(), 1) << "one presentation per record";
    EXPECT_EQ(gInterstitialPauses.size(), 2u);
}

TEST_F(AdInterstitialTest, AnAdUnloadedBeforeItWasShownLeavesThePauseAlone)
{
    Scripted().Load();
    Scripted().Unload();
    EXPECT_TRUE(gInterstitialPauses.empty());
}

TEST_F(AdInterstitialTest, DestroyingARecordWhileItsAdIsShownResumesThePlayer)
{
    for (bool shown : {true, false})
    {
        gInterstitialPauses.clear();
        // The new record's interstitial becomes the service's latest one, so the calls below act
        // on it and not on the fixture's ad.
        auto doomed = std::make_unique<iPhoneADInterstitialAd>();
        service.LastInterstitial()->Load();
        if (shown)
            doomed->Present();
        doomed.reset();
        const std::vector<bool> expected =
            shown ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(gInterstitialPauses, expected) << "shown " << shown;
        // The service does not fall back to the fixture's ad, which still exists here, so
        // Scripted() cannot be used after this point.
        EXPECT_EQ(service.LastInterstitial(), nullptr);
    }
}

TEST_F(AdInterstitialTest, AFailureSetsTheErrorAndTheNextLoadClearsIt)
{
    EXPECT_EQ(ad.GetError(), nullptr);
    Scripted().Fail(social::AdError{3, "No ad to show", ""});
    ASSERT_NE(ad.GetError(), nullptr);
    EXPECT_EQ(ad.GetError()->code, 3);
    EXPECT_EQ(ad.GetError()->description, "No ad to show");
    EXPECT_EQ(ad.GetError()->reason, "");
    // A second failure replaces the stored error as a whole; nothing of code 3 remains.
    Scripted().Fail(social::AdError{5, "Other", "Reason"});
    EXPECT_EQ(ad.GetError()->code, 5);
    EXPECT_EQ(ad.GetError()->reason, "Reason");
    Scripted().Load();
    EXPECT_EQ(ad.GetError(), nullptr);
}

TEST_F(AdInterstitialTest, ActionsAreAllowedAndCancelled)
{
    Scripted().Load();
    EXPECT_TRUE(Scripted().BeginAction(false));
    EXPECT_TRUE(ad.IsActionInProgress());
    ad.CancelAction();
    EXPECT_FALSE(ad.IsActionInProgress());
    EXPECT_TRUE(gInterstitialPauses.empty()) << "an interstitial's action does not pause";
}

TEST(AdInterstitialWithoutClassTest, NothingLoadsOrPresents)
{
    ScriptedAdService withoutClasses(false);
    // Covers both ways of having no ad: no service at all, and a service built with false. The
    // casts give the list's two elements one common pointer type.
    for (social::AdService* service : {static_cast<social::AdService*>(nullptr),
                                       static_cast<social::AdService*>(&withoutClasses)})
    {
        ScopedAdService installed(service);
        iPhoneADInterstitialAd ad;
        ad.CancelAction();
        EXPECT_FALSE(ad.Present());
        EXPECT_FALSE(ad.IsLoaded());
        EXPECT_FALSE(ad.IsPresented());
        EXPECT_FALSE(ad.IsActionInProgress());
        EXPECT_EQ(ad.GetError(), nullptr);
    }
}
} // namespace
