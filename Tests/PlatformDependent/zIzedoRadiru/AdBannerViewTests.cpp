/*
 * Checks iPhoneADBannerView against a scripted ad service that loads ads, fails and runs actions
 * on demand. The shell around the banner is reduced to three callbacks, which record pauses and
 * hand out the GL view and the status bar. Rotations are played by posting the shell's
 * notifications around a change of the screen orientation. The screen is set in pixels, while
 * banner positions and sizes are in points, at two pixels a point in the fixture.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneADBannerView.h"

#include "Platform/Shell/GLView.h"
#include "Platform/Shell/Orientation.h"
#include "Platform/System/NotificationCenter.h"
#include "PlatformDependent/zIzedoRadiru/ADSizeIdentifiers.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Support/Runtime/ScriptedAdService.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// The shell callbacks are plain functions without a context argument, so they reach the running
// test through these variables, which SetUp resets.
std::vector<bool> gBannerPauses;
shell::GLView* gBannerGLView = nullptr;
shell::Rect gBannerStatusBar;

void RecordBannerPause(bool pause)
{
    gBannerPauses.push_back(pause);
}

shell::GLView* BannerGLView()
{
    return gBannerGLView;
}

shell::Rect BannerStatusBar()
{
    return gBannerStatusBar;
}

// Keeps the order of a real turn: the orientation changes between the two notifications, so the
// banner hides under the old one and is laid out under the new one.
void PostRotation(ScreenOrientation to)
{
    platform::NotificationCenter& center = platform::NotificationCenter::GetDefault();
    center.Post(shell::kViewWillRotateNotification, nullptr);
    // The tests outside the fixture install no screen manager, so there may be none.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(to);
    center.Post(shell::kViewDidRotateNotification, nullptr);
}

// A phone of 640 by 960 pixels at two pixels a point, a 320 by 480 point GL view.
class AdBannerViewTest : public ::testing::Test
{
protected:
    // The members, banner included, are already constructed when this runs, so creating the banner
    // must not depend on the shell or the screen set here.
    void SetUp() override
    {
        gBannerPauses.clear();
        gBannerGLView = &view;
        gBannerStatusBar = shell::Rect{};
        SetAdShell({&RecordBannerPause, &BannerGLView, &BannerStatusBar});
        m_PreviousScreen = ExchangeScreenManager(VEKTU_NEW(ScreenManager, kMemDefault)());
        GetScreenManager().SetupScreenManagerEditor(640, 960);
        // Turns the 640 by 960 pixels into the 320 by 480 points of the view.
        VektuSetInputScaleFactor(2.0f);
    }
    // Runs before the members are destroyed, so the fixture's banner goes away with an empty shell
    // and no GL view.
    void TearDown() override
    {
        SetAdShell({});
        gBannerGLView = nullptr;
        // The exchange puts the previous manager back and returns the test's own, which is
        // deleted.
        VEKTU_DELETE(ExchangeScreenManager(m_PreviousScreen), kMemDefault);
        VektuSetInputScaleFactor(1.0f);
    }
    // The service's most recent banner, which must still exist: LastBanner gives null once that
    // one has been destroyed.
    ScriptedAdService::Banner& Scripted() { return *service.LastBanner(); }
    void SetScreen(int width, int height, ScreenOrientation orientation)
    {
        GetScreenManager().SetupScreenManagerEditor(width, height);
        GetScreenManager().SetScreenOrientation(orientation);
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the service is installed before the banner is created, and the view and the
    // service outlive it.
    shell::GLView view{320.0f, 480.0f};
    ScriptedAdService service;
    ScopedAdService installed{&service};
    iPhoneADBannerView banner;

private:
    ScreenManager* m_PreviousScreen = nullptr;
};

TEST_F(AdBannerViewTest, ANewBannerIsHiddenOffScreenWithoutAnAdOrError)
{
    ASSERT_NE(banner.GetBannerView(), nullptr);
    EXPECT_TRUE(banner.GetBannerView()->IsHidden());
    EXPECT_EQ(banner.GetBannerView()->GetSuperview(), nullptr);
    EXPECT_FALSE(banner.IsLoaded());
    EXPECT_FALSE(banner.IsVisible());
    EXPECT_EQ(banner.GetError(), nullptr);
    EXPECT_FALSE(banner.IsAutoSize());
    EXPECT_EQ(banner.GetAutoPosition(), 0);
    EXPECT_EQ(banner.GetPosition(), Vector2f(0.0f, 0.0f));
}

TEST_F(AdBannerViewTest, ABannerShownBeforeItsFirstAdGoesOnScreenWithTheAd)
{
    banner.Show();
    EXPECT_TRUE(banner.IsVisible());
    EXPECT_EQ(banner.GetBannerView()->GetSuperview(), nullptr) << "not a subview before an ad";
    Scripted().Load();
    EXPECT_TRUE(banner.IsLoaded());
    EXPECT_EQ(banner.GetBannerView()->GetSuperview(), &view);
    // A second ad must not add the view again, so the count stays at one.
    Scripted().Load();
    EXPECT_EQ(view.GetSubviews().size(), 1u) << "later ads leave it where it is";
}

TEST_F(AdBannerViewTest, ShowHideAndPositionKeepTheSize)
{
    banner.SetCurrentSizeIdentifier(kADSizeLandscape);
    banner.SetPosition(Vector2f(12.5f, 40.0f));
    banner.Hide();
    EXPECT_FALSE(banner.IsVisible());
    banner.Show();
    EXPECT_TRUE(banner.IsVisible());
    EXPECT_EQ(banner.GetPosition(), Vector2f(12.5f, 40.0f));
    // Neither moving, hiding nor showing the banner may reset the landscape size of 480 by 32
    // points.
    const shell::Rect& frame = banner.GetBannerView()->GetFrame();
    EXPECT_FLOAT_EQ(frame.width, 480.0f);
    EXPECT_FLOAT_EQ(frame.height, 32.0f);
}

TEST_F(AdBannerViewTest, SizeCodesMapToTheServicesIdentifiers)
{
    const struct
    {
        int code;
        int readBack;
        Vector2f size;
    } cases[] = {
        {kADSizePortrait, kADSizePortrait, Vector2f(320.0f, 50.0f)},
        {kADSizeLandscape, kADSizeLandscape, Vector2f(480.0f, 32.0f)},
        {kADSizeUnknown, kADSizeUnknown, Vector2f(0.0f, 0.0f)},
        {3, kADSizeUnknown, Vector2f(0.0f, 0.0f)},
        {-1, kADSizeUnknown, Vector2f(0.0f, 0.0f)},
    };
    // One banner goes through all rows, so the unknown code after the landscape row must replace
    // the landscape size rather than leave it in place.
    for (const auto& test : cases)
    {
        banner.SetCurrentSizeIdentifier(test.code);
        EXPECT_EQ(banner.GetCurrentSizeIdentifier(), test.readBack) << test.code;
        EXPECT_EQ(iPhoneADBannerView::GetSizeFromSizeIdentifier(test.code), test.size) << test.code;
    }
}

TEST_F(AdBannerViewTest, RequiredSizesKeepOnlyKnownCodes)
{
    // Unknown codes such as 5, 0 and 0xFFFFFFFF are dropped and duplicates merge, so {2, 2, 0}
    // reads back as {2}. The order given is not kept.
    const struct
    {
        std::vector<unsigned> codes;
        std::vector<unsigned> readBack;
    } cases[] = {
        {{1, 5}, {1}}, {{2, 2, 0}, {2}},    {{1, 2}, {2, 1}}, // the identifiers' set order
        {{}, {}},      {{0xFFFFFFFFu}, {}},
    };
    for (const auto& test : cases)
    {
        banner.SetRequiredSizeIdentifiers(test.codes);
        EXPECT_EQ(banner.GetRequiredSizeIdentifiers(), test.readBack);
    }
}

TEST(AdSizeIdentifierTest, TheConstantsComeFromTheFirstFamilyTheServiceOffers)
{
    const struct
    {
        const char* name;
        ScriptedAdService::Constants constants;
        bool mapped;
    } cases[] = {
        {"orientation constants", ScriptedAdService::kOrientationConstants, true},
        {"pixel constants", ScriptedAdService::kPixelConstants, true},
        {"no constants", ScriptedAdService::kNoConstants, false},
    };
    for (const auto& test : cases)
    {
        ScriptedAdService service(true, test.constants);
        ScopedAdService installed(&service);
        const std::string* portrait = IntegerToSizeIdentifier(kADSizePortrait);
        const std::string* landscape = IntegerToSizeIdentifier(kADSizeLandscape);
        if (!test.mapped)
        {
            EXPECT_EQ(portrait, nullptr) << test.name;
            EXPECT_EQ(landscape, nullptr) << test.name;
            // Without constants even the portrait identifier itself is not recognised.
            EXPECT_EQ(SizeIdentifierToInteger(ScriptedAdService::kPortraitIdentifier), 0);
            continue;
        }
        ASSERT_NE(portrait, nullptr) << test.name;
        ASSERT_NE(landscape, nullptr) << test.name;
        EXPECT_EQ(*portrait, ScriptedAdService::kPortraitIdentifier) << test.name;
        EXPECT_EQ(*landscape, ScriptedAdService::kLandscapeIdentifier) << test.name;
        EXPECT_EQ(SizeIdentifierToInteger(*landscape), kADSizeLandscape) << test.name;
        EXPECT_EQ(SizeIdentifierToInteger("something else"), kADSizeUnknown) << test.name;
    }
    // The last ScopedAdService ended with its pass of the loop, so no service is installed here.
    EXPECT_EQ(IntegerToSizeIdentifier(kADSizePortrait), nullptr) << "without a service";
}

TEST(AdBannerViewWithoutClassTest, EveryOperationAnswersEmpty)
{
    // The argument false makes a service that offers no banner class. The loop covers this and
    // having no service at all, and both must act alike.
    ScriptedAdService withoutClasses(false);
    // The casts give both list elements one type, which the range needs.
    for (social::AdService* service : {static_cast<social::AdService*>(nullptr),
                                       static_cast<social::AdService*>(&withoutClasses)})
    {
        ScopedAdService installed(service);
        iPhoneADBannerView banner;
        // The setters get values other than the defaults, so the empty answers below show that
        // nothing was stored.
        banner.Show();
        banner.SetAutoSize(true);
        banner.SetAutoPosition(2);
        banner.SetPosition(Vector2f(3.0f, 4.0f));
        banner.SetCurrentSizeIdentifier(kADSizeLandscape);
        banner.SetRequiredSizeIdentifiers({1, 2});
        banner.CancelAction();
        PostRotation(kLandscapeLeft);
        EXPECT_EQ(banner.GetBannerView(), nullptr);
        EXPECT_FALSE(banner.IsVisible());
        EXPECT_FALSE(banner.IsLoaded());
        EXPECT_FALSE(banner.IsActionInProgress());
        EXPECT_FALSE(banner.IsAutoSize());
        EXPECT_EQ(banner.GetAutoPosition(), 0);
        EXPECT_EQ(banner.GetPosition(), Vector2f(0.0f, 0.0f));
        EXPECT_EQ(banner.GetCurrentSizeIdentifier(), 0);
        EXPECT_TRUE(banner.GetRequiredSizeIdentifiers().empty());
        EXPECT_EQ(banner.GetError(), nullptr);
        EXPECT_EQ(iPhoneADBannerView::GetSizeFromSizeIdentifier(1), Vector2f(0.0f, 0.0f));
    }
}

TEST_F(AdBannerViewTest, AFailureReplacesTheErrorAndTheNextAdClearsIt)
{
    Scripted().Fail(social::AdError{3, "No ad to show", "Nothing in this mode"});
    ASSERT_NE(banner.GetError(), nullptr);
    EXPECT_EQ(banner.GetError()->code, 3);
    EXPECT_EQ(banner.GetError()->description, "No ad to show");
    EXPECT_EQ(banner.GetError()->reason, "Nothing in this mode");
    // Empty texts must overwrite the earlier ones, which shows that the whole error is replaced
    // and not merged.
    Scripted().Fail(social::AdError{7, "", ""});
    ASSERT_NE(banner.GetError(), nullptr);
    EXPECT_EQ(banner.GetError()->code, 7);
    EXPECT_EQ(banner.GetError()->description, "");
    EXPECT_EQ(banner.GetError()->reason, "");
    Scripted().Load();
    EXPECT_EQ(banner.GetError(), nullptr);
}

TEST_F(AdBannerViewTest, AnActionInsideTheApplicationPausesThePlayerUntilItFinishes)
{
    const struct
    {
        const char* name;
        bool willLeave;
        bool cancel;
        // The pause calls expected, in order. Leaving the application records no pause at the
        // start, but finishing still records a false.
        std::vector<bool> pauses;
    } cases[] = {
        {"inside, finished", false, false, {true, false}},
        {"inside, cancelled", false, true, {true, false}},
        {"leaving the application", true, false, {false}},
    };
    for (const auto& test : cases)
    {
        // The rows share the fixture's banner, so calls recorded by the previous row have to go.
        gBannerPauses.clear();
        Scripted().Load();
        EXPECT_TRUE(Scripted().BeginAction(test.willLeave)) << test.name << ": always allowed";
        EXPECT_TRUE(banner.IsActionInProgress()) << test.name;
        if (test.cancel)
            banner.CancelAction();
        else
            Scripted().FinishAction();
        EXPECT_FALSE(banner.IsActionInProgress()) << test.name;
        EXPECT_EQ(gBannerPauses, test.pauses) << test.name;
    }
}

TEST_F(AdBannerViewTest, DestroyingABannerDuringItsActionResumesThePlayer)
{
    // Created after the fixture's banner, so LastBanner refers to this one until it is destroyed.
    auto doomed = std::make_unique<iPhoneADBannerView>();
    service.LastBanner()->Load();
    service.LastBanner()->BeginAction(false);
    doomed.reset();
    // The action never finished, so the false can only come from the destruction.
    EXPECT_EQ(gBannerPauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(service.LastBanner(), nullptr);
    EXPECT_EQ(view.GetSubviews().size(), 0u) << "removed from the GL view";
    PostRotation(kLandscapeLeft); // its observer is gone
}

TEST_F(AdBannerViewTest, ARotationHidesTheBannerAndShowsItAfterOnlyIfItWasVisible)
{
    for (bool visible : {true, false})
    {
        if (visible)
            banner.Show();
        else
            banner.Hide();
        platform::NotificationCenter& center = platform::NotificationCenter::GetDefault();
        // Posted directly so that the state between the two notifications can be checked, and with
        // a sender, unlike in PostRotation, so the banner must not depend on who posts.
        center.Post(shell::kViewWillRotateNotification, this);
        EXPECT_FALSE(banner.IsVisible()) << "hidden while turning, visible " << visible;
        center.Post(shell::kViewDidRotateNotification, this);
        EXPECT_EQ(banner.IsVisible(), visible);
    }
}

TEST_F(AdBannerViewTest, AutomaticPlacementFollowsTheOrientation)
{
    // At the bottom, y is the screen height in points less the banner height: 960 / 2 - 50 = 430
    // in portrait, 640 / 2 - 32 = 288 in landscape, and 320 - 50 = 270 when the portrait size is
    // kept. At the top, y is the thickness of the status bar, 20, which in the landscape row is
    // the width of its rectangle. The manual row keeps its place but still takes the landscape
    // size, which follows the orientation and not the pixel counts.
    const struct
    {
        const char* name;
        int autoPosition;
        bool autoSize;
        int widthPixels, heightPixels;
        ScreenOrientation orientation;
        shell::Rect statusBar;
        Vector2f position;
        int sizeCode;
    } cases[] = {
        {"bottom, portrait", 2, true, 640, 960, kPortrait, {}, Vector2f(0, 430), 1},
        {"bottom, landscape", 2, true, 960, 640, kLandscapeLeft, {}, Vector2f(0, 288), 2},
        {"bottom, fixed size", 2, false, 960, 640, kLandscapeRight, {}, Vector2f(0, 270), 1},
        {"top, portrait", 1, true, 640, 960, kPortrait, {0, 0, 320, 20}, Vector2f(0, 20), 1},
        {"top, landscape", 1, true, 960, 640, kLandscapeRight, {0, 0, 20, 480}, Vector2f(0, 20), 2},
        {"out of range is top",
         7,
         false,
         640,
         960,
         kPortraitUpsideDown,
         {0, 0, 320, 20},
         Vector2f(0, 20),
         1},
        {"manual keeps its place", 0, true, 640, 960, kLandscapeLeft, {}, Vector2f(5, 6), 2},
    };
    for (const auto& test : cases)
    {
        // A new banner for each row starts with the portrait size and manual placement, so nothing
        // carries over.
        iPhoneADBannerView placed;
        placed.SetPosition(Vector2f(5, 6));
        // The status bar and the screen must be in place before the settings below, because each
        // setting lays the banner out at once.
        gBannerStatusBar = test.statusBar;
        SetScreen(test.widthPixels, test.heightPixels, test.orientation);
        placed.SetAutoSize(test.autoSize);
        placed.SetAutoPosition(test.autoPosition);
        EXPECT_EQ(placed.GetPosition(), test.position) << test.name << ", laid out at once";
        EXPECT_EQ(placed.GetCurrentSizeIdentifier(), test.sizeCode) << test.name;
        // The code is kept as given, so 7 reads back as 7 although it is placed like 1.
        EXPECT_EQ(placed.GetAutoPosition(), test.autoPosition) << test.name;
        // Moved away again, so that only a new layout during the rotation can bring the expected
        // position back.
        placed.SetPosition(Vector2f(5, 6));
        PostRotation(test.orientation);
        EXPECT_EQ(placed.GetPosition(), test.position) << test.name << ", after a rotation";
    }
}

// The layout after a setting shows the banner when it was visible as the last rotation began,
// even though a script has hidden it since.
TEST_F(AdBannerViewTest, ASettingShowsABannerThatWasVisibleAtTheLastRotation)
{
    // This setting lays the banner out too, but no rotation has yet noted it as visible, so it
    // stays hidden.
    banner.SetAutoPosition(2);
    EXPECT_FALSE(banner.IsVisible()) << "not visible before the first rotation";
    banner.Show();
    // The banner is visible as this rotation begins; that is noted, and the later Hide does not
    // change the note.
    PostRotation(kPortrait);
    banner.Hide();
    // Any setting that triggers a layout would do; this one shows the banner because of the note
    // from the rotation.
    banner.SetAutoSize(true);
    EXPECT_TRUE(banner.IsVisible());
}
} // namespace
