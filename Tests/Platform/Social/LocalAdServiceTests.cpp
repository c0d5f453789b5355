/*
 * Runs the local ad service on a clock the tests move by hand, so load and action times are
 * checked without waiting. The fixture gives the service a function that reads its own time; a
 * test sets that time and polls, and a delegate turns callbacks into words in a list that the
 * tests compare. Taps go through the GL view's touch tracker, and the game's own touch count shows
 * whether an ad took a tap or let it pass. The test of the environment variable needs neither
 * clock nor view.
 */
#include "Platform/Social/LocalAdService.h"

#include "Platform/Shell/GLView.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using social::LocalAdService;

// Records the delegates' events as words; answers the action question as told.
class AdEventLog : public social::AdBannerViewDelegate, public social::AdInterstitialDelegate
{
public:
    void BannerViewDidLoadAd(social::AdBannerView&) override { events.push_back("loaded"); }
    void BannerViewDidFailToReceiveAd(social::AdBannerView&, const social::AdError& e) override
    {
        Failed(e);
    }
    bool BannerViewActionShouldBegin(social::AdBannerView&, bool willLeave) override
    {
        // Recorded before the answer is given, so a refused tap still leaves "action" in the list,
        // with no "finished" after it.
        events.push_back(willLeave ? "action leaving" : "action");
        return allowActions;
    }
    void BannerViewActionDidFinish(social::AdBannerView&) override { events.push_back("finished"); }
    void InterstitialAdDidLoad(social::AdInterstitial&) override { events.push_back("loaded"); }
    void InterstitialAdDidUnload(social::AdInterstitial&) override { events.push_back("unloaded"); }
    void InterstitialAdDidFail(social::AdInterstitial&, const social::AdError& e) override
    {
        Failed(e);
    }
    bool InterstitialAdActionShouldBegin(social::AdInterstitial&, bool) override { return true; }
    void InterstitialAdActionDidFinish(social::AdInterstitial&) override {}

    std::vector<std::string> events;
    bool allowActions = true;

private:
    void Failed(const social::AdError& error)
    {
        events.push_back("failed " + std::to_string(error.code) + " " + error.localizedDescription +
                         " / " + error.localizedFailureReason);
    }
};

// Stands for the game under the ads. It counts the calls that begin touches, so a count that stays
// the same after a tap means the tap did not reach the game.
class GameTouches : public shell::TouchDelegate
{
public:
    void TouchesBegan(const shell::TouchSet&, const shell::TouchSet&) override { ++count; }
    void TouchesMoved(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesEnded(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesCancelled(const shell::TouchSet&, const shell::TouchSet&) override {}
    int count = 0;
};

class LocalAdServiceTest : public ::testing::Test
{
protected:
    LocalAdServiceTest() { view.SetTouchDelegate(&game); }
    LocalAdService Make(LocalAdService::Mode mode)
    {
        // The clock function holds the fixture's address, not a copy of the time, so it follows
        // later changes to now and must not be called once the fixture is gone.
        return LocalAdService(mode, [this] { return now; });
    }
    void At(LocalAdService& service, double seconds)
    {
        now = seconds;
        service.Poll();
    }
    void Tap(float x, float y)
    {
        // Down and up are dispatched one after the other, 0.05 seconds apart. The service is not
        // polled here, so whatever a tap changes must happen during these dispatches.
        view.GetTouchTracker().FingerDown(1, x, y, now);
        view.GetTouchTracker().Dispatch();
        view.GetTouchTracker().FingerUp(1, x, y, now + 0.05);
        view.GetTouchTracker().Dispatch();
    }
    // A fill-mode banner, shown on the GL view with its first ad.
    std::unique_ptr<social::AdBannerView> LoadedBanner(LocalAdService& service)
    {
        auto banner = service.CreateBannerView(shell::Rect{});
        banner->SetDelegate(&log);
        banner->AddToView(view);
        // Relies on the time still being 0 when the banner is made: its first ad is due one second
        // later. The "loaded" word this brings is then cleared, so callers compare only their own
        // events.
        At(service, 1.0);
        log.events.clear();
        return banner;
    }

    double now = 0.0;
    AdEventLog log;
    GameTouches game;
    // Declared after the game delegate it points to, so it is destroyed before it.
    shell::GLView view{320.0f, 480.0f};
};

TEST_F(LocalAdServiceTest, ABannerLoadsASecondAfterItIsMadeAndAgainEvery30Seconds)
{
    LogCapture capture;
    LocalAdService service = Make(LocalAdService::kModeFill);
    auto banner = service.CreateBannerView(shell::Rect{});
    banner->SetDelegate(&log);
    // The first load is due at 1.0 and the next at 31.0 and 61.0, while 0.99 and 30.9 fall just
    // short. The loads are a running total, because the log is not cleared between steps.
    const struct
    {
        double time;
        size_t loads;
    } steps[] = {{0.99, 0}, {1.0, 1}, {30.9, 1}, {31.0, 2}, {61.0, 3}};
    for (const auto& step : steps)
    {
        At(service, step.time);
        EXPECT_EQ(log.events.size(), step.loads) << step.time;
    }
    EXPECT_TRUE(banner->IsBannerLoaded());
    EXPECT_TRUE(capture.Contains("Ads: banner loaded"));
}

TEST_F(LocalAdServiceTest, InFailModeEveryRequestFailsWithTheServicesTexts)
{
    LogCapture capture;
    LocalAdService service = Make(LocalAdService::kModeFail);
    auto banner = service.CreateBannerView(shell::Rect{});
    auto interstitial = service.CreateInterstitialAd();
    banner->SetDelegate(&log);
    interstitial->SetDelegate(&log);
    At(service, 0.5);
    EXPECT_TRUE(log.events.empty());
    At(service, 1.0);
    const std::string failure =
        "failed 3 No ad to show / The local ad service has no ads in this mode";
    EXPECT_EQ(log.events, (std::vector<std::string>{failure, failure}));
    EXPECT_FALSE(banner->IsBannerLoaded());
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(interstitial->PresentInView(&view));
    EXPECT_TRUE(capture.Contains("Ads: banner failed (3)"));
}

TEST_F(LocalAdServiceTest, TheModesOfferClassesAndSizes)
{
    const struct
    {
        LocalAdService::Mode mode;
        bool classes;
    } cases[] = {
        {LocalAdService::kModeFill, true},
        {LocalAdService::kModeFail, true},
        {LocalAdService::kModeNone, false},
    };
    for (const auto& test : cases)
    {
        LocalAdService service = Make(test.mode);
        EXPECT_EQ(service.HasClass("ADBannerView"), test.classes);
        EXPECT_EQ(service.HasClass("ADInterstitialAd"), test.classes);
        EXPECT_FALSE(service.HasClass("ADOther"));
        EXPECT_EQ(service.CreateBannerView(shell::Rect{}) != nullptr, test.classes);
        EXPECT_EQ(service.CreateInterstitialAd() != nullptr, test.classes);
        const std::string* portrait =
            service.FindSizeIdentifierConstant("ADBannerContentSizeIdentifierPortrait");
        const std::string* landscape =
            service.FindSizeIdentifierConstant("ADBannerContentSizeIdentifierLandscape");
        EXPECT_EQ(portrait != nullptr, test.classes);
        EXPECT_EQ(landscape != nullptr, test.classes);
        EXPECT_EQ(service.FindSizeIdentifierConstant("ADBannerContentSizeIdentifier320x50"),
                  nullptr);
        // Without classes both pointers are null, and the size checks below would dereference
        // them.
        if (portrait == nullptr || landscape == nullptr)
            continue;
        const social::AdSize portraitSize = service.GetSizeFromContentSizeIdentifier(*portrait);
        const social::AdSize landscapeSize = service.GetSizeFromContentSizeIdentifier(*landscape);
        EXPECT_EQ(portraitSize.width, 320.0f);
        EXPECT_EQ(portraitSize.height, 50.0f);
        EXPECT_EQ(landscapeSize.width, 480.0f);
        EXPECT_EQ(landscapeSize.height, 32.0f);
        EXPECT_EQ(service.GetSizeFromContentSizeIdentifier("").width, 0.0f);
    }
}

TEST_F(LocalAdServiceTest, ATapOnAShownBannerRunsItsActionUntilATapTimeOrCancel)
{
    LogCapture capture;
    LocalAdService service = Make(LocalAdService::kModeFill);
    auto banner = LoadedBanner(service);
    EXPECT_EQ(banner->GetFrame().height, 50.0f) << "a portrait banner";
    // Each ending starts at the time the last one left: the first action runs from 1.0 to 1.99,
    // the second from 1.99 to 4.99, and the third is cancelled at 5.48. That is well before the
    // next ad at 31.0, so no "loaded" word gets into the lists.
    const struct
    {
        const char* name;
        double runFor;
        bool tap;
        bool cancel;
    } endings[] = {
        {"a tap anywhere", 1.0, true, false},
        {"three seconds", 3.0, false, false},
        {"cancelled", 0.5, false, true},
    };
    for (const auto& ending : endings)
    {
        log.events.clear();
        Tap(10, 20);
        EXPECT_TRUE(banner->IsBannerViewActionInProgress()) << ending.name;
        At(service, now + ending.runFor - 0.01);
        EXPECT_TRUE(banner->IsBannerViewActionInProgress()) << ending.name;
        // A banner 50 high that holds (10, 20) cannot reach (300, 300), so a running action also
        // ends on a tap outside its banner.
        if (ending.tap)
            Tap(300, 300);
        else if (ending.cancel)
            banner->CancelBannerViewAction();
        else
            At(service, now + 0.01);
        EXPECT_FALSE(banner->IsBannerViewActionInProgress()) << ending.name;
        EXPECT_EQ(log.events, (std::vector<std::string>{"action", "finished"})) << ending.name;
    }
    EXPECT_EQ(game.count, 0) << "the game saw none of the taps";
    EXPECT_TRUE(capture.Contains("Ads: banner action began"));
    EXPECT_TRUE(capture.Contains("Ads: banner action finished"));
}

TEST_F(LocalAdServiceTest, ATapBeginsNoActionOnABannerThatIsNotShownOrLoadedOrRefused)
{
    LocalAdService service = Make(LocalAdService::kModeFill);
    {
        // Kept in a scope of its own so that this banner is gone before the clock reaches 1.0,
        // when it would load an ad and report to the same log.
        auto unloaded = service.CreateBannerView(shell::Rect{});
        unloaded->SetDelegate(&log);
        unloaded->AddToView(view);
        Tap(10, 20);
        EXPECT_EQ(game.count, 1) << "before its ad the tap goes to the game";
    }
    auto banner = LoadedBanner(service);
    banner->SetHidden(true);
    Tap(10, 20);
    EXPECT_EQ(game.count, 2) << "hidden";
    banner->SetHidden(false);
    log.allowActions = false;
    Tap(10, 20);
    EXPECT_FALSE(banner->IsBannerViewActionInProgress()) << "the delegate refused";
    // The delegate was asked once and said no. Nothing began, so nothing finishes, and the cancel
    // below adds no word either.
    EXPECT_EQ(log.events, (std::vector<std::string>{"action"}));
    banner->CancelBannerViewAction();
    EXPECT_EQ(log.events.size(), 1u) << "nothing to cancel";
}

TEST_F(LocalAdServiceTest, APresentedInterstitialCoversTheViewUntil3SecondsOrATap)
{
    LogCapture capture;
    for (bool tap : {false, true})
    {
        LocalAdService service = Make(LocalAdService::kModeFill);
        // The pass before leaves the time at 60, and the ad must be made at 0 to load at 1.0.
        now = 0.0;
        log.events.clear();
        auto ad = service.CreateInterstitialAd();
        ad->SetDelegate(&log);
        EXPECT_FALSE(ad->PresentInView(&view)) << "not loaded";
        At(service, 1.0);
        EXPECT_TRUE(ad->IsLoaded());
        At(service, 20.0);
        EXPECT_TRUE(ad->IsLoaded()) << "stays loaded until shown";
        EXPECT_TRUE(ad->PresentInView(&view));
        EXPECT_FALSE(ad->PresentInView(&view)) << "once";
        ASSERT_EQ(view.GetSubviews().size(), 1u);
        EXPECT_EQ(view.GetSubviews()[0]->GetFrame().height, 480.0f);
        // Shown at 20.0, the ad has three seconds, so it is still up at 22.99 and ends at 23.0 in
        // the pass without a tap.
        At(service, 22.99);
        EXPECT_TRUE(ad->IsLoaded());
        if (tap)
            Tap(10, 20);
        else
            At(service, 23.0);
        EXPECT_FALSE(ad->IsLoaded()) << "tap " << tap;
        EXPECT_TRUE(view.GetSubviews().empty());
        EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "unloaded"}));
        // Unlike a banner, it does not fetch a new ad: 37 seconds after the timed end there is
        // still no further event.
        At(service, 60.0);
        EXPECT_EQ(log.events.size(), 2u) << "nothing more";
    }
    EXPECT_EQ(game.count, 0);
    for (const char* line :
         {"Ads: interstitial loaded", "Ads: interstitial presented", "Ads: interstitial unloaded"})
        EXPECT_TRUE(capture.Contains(line)) << line;
}

TEST(LocalAdServiceModeTest, VEKTU_ADSChoosesTheMode)
{
    // The names are matched by exact case, so "FAIL" is not "fail": it gives a warning and falls
    // back to fill. An unset variable gives fill without a warning.
    const struct
    {
        const char* value;
        LocalAdService::Mode mode;
        bool warns;
    } cases[] = {
        {nullptr, LocalAdService::kModeFill, false}, {"fill", LocalAdService::kModeFill, false},
        {"fail", LocalAdService::kModeFail, false},  {"none", LocalAdService::kModeNone, false},
        {"FAIL", LocalAdService::kModeFill, true},   {"", LocalAdService::kModeFill, true},
    };
    for (const auto& test : cases)
    {
        ScopedEnvironment environment("VEKTU_ADS", test.value);
        // Made anew for each case, so that a warning from one case cannot count for the next.
        LogCapture capture;
        EXPECT_EQ(LocalAdService::ModeFromEnvironment(), test.mode)
            << (test.value != nullptr ? test.value : "unset");
        EXPECT_EQ(capture.Contains("VEKTU_ADS"), test.warns);
    }
}
} // namespace
