#include "PlatformDependent/zIzedoRadiru/LocationService.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Support/Runtime/LocationProviderForTests.h"
#include "Tests/Support/Runtime/ShellInputForTests.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
platform::LocationFix Fix(double latitude, double longitude, double timestamp)
{
    platform::LocationFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.altitude = 35.5;
    fix.horizontalAccuracy = 12.25;
    fix.verticalAccuracy = -1.0;
    fix.timestamp = timestamp;
    return fix;
}

platform::HeadingReading Heading(double magnetic, double trueHeading)
{
    platform::HeadingReading heading;
    heading.magneticHeading = magnetic;
    heading.trueHeading = trueHeading;
    heading.x = 1.5;
    heading.y = -2.5;
    heading.z = 40.0;
    heading.timestamp = 1.5e9;
    return heading;
}

// The record as at program start, a shell whose run loop delivers the answers, and the test's
// location service, installed before the record makes its manager.
class LocationServiceTest : public ::testing::Test
{
protected:
    LocationServiceTest()
        : m_Shell(std::make_unique<ShellInputForTests>())
        , m_Provider(std::make_unique<LocationProviderForTests>())
    {
        gLocationServiceStatus = LocationServiceInfo();
    }
    ~LocationServiceTest() override { gLocationServiceStatus = LocationServiceInfo(); }

    void Restart()
    {
        gLocationServiceStatus = LocationServiceInfo();
        m_Provider.reset();
        m_Provider = std::make_unique<LocationProviderForTests>();
    }
    void Deliver() { m_Shell->Deliver(); }
    LocationProviderForTests& Provider() { return *m_Provider; }

    std::unique_ptr<ShellInputForTests> m_Shell;
    std::unique_ptr<LocationProviderForTests> m_Provider;
};

TEST_F(LocationServiceTest, LocationUpdatesGoThroughTheirStates)
{
    enum Step
    {
        kStart,
        kFix,
        kStop,
        kError,
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        int status;
        int stops;
    } cases[] = {
        {"a start waits for its first fix", {kStart}, kLocationServiceInitializing, 0},
        {"the first fix runs it", {kStart, kFix}, kLocationServiceRunning, 0},
        {"stopping while running", {kStart, kFix, kStop}, kLocationServiceStopped, 1},
        {"stopping before the first fix", {kStart, kStop}, kLocationServiceStopped, 1},
        {"a fix after a stop is dropped", {kStart, kStop, kFix}, kLocationServiceStopped, 1},
        {"stopping while stopped", {kStop}, kLocationServiceStopped, 0},
        {"an error fails it", {kStart, kFix, kError}, kLocationServiceFailed, 0},
        {"stopping while failed keeps the failure",
         {kStart, kError, kStop},
         kLocationServiceFailed,
         0},
        {"an error after a stop is dropped", {kStart, kStop, kError}, kLocationServiceStopped, 1},
        {"a start after a failure", {kStart, kError, kStart}, kLocationServiceInitializing, 0},
        {"a fix after a failure runs it", {kStart, kError, kFix}, kLocationServiceRunning, 0},
    };
    for (const auto& c : cases)
    {
        Restart();
        for (Step step : c.steps)
        {
            switch (step)
            {
            case kStart:
                LocationService::StartUpdatingLocation();
                break;
            case kFix:
                Provider().FeedFix(Fix(1, 2, 3));
                break;
            case kStop:
                LocationService::StopUpdatingLocation();
                break;
            case kError:
                Provider().FeedError(platform::kLocationErrorLocationUnknown);
                break;
            }
            Deliver();
        }
        EXPECT_EQ(LocationService::GetLocationStatus(), c.status) << c.name;
        EXPECT_EQ(Provider().GetLocationStops(), c.stops) << c.name;
    }
}

TEST_F(LocationServiceTest, AStartAsksForTheStoredAccuracyAndFilterOnlyWhenNotRunning)
{
    LocationService::StartUpdatingLocation();
    LocationService::SetDesiredAccuracy(10.0F);
    LocationService::SetDistanceFilter(25.0F);
    LocationService::StartUpdatingLocation(); // initializing: asks again
    Provider().FeedFix(Fix(1, 2, 3));
    Deliver();
    LocationService::SetDesiredAccuracy(5.0F);
    LocationService::StartUpdatingLocation(); // running: nothing
    ASSERT_EQ(Provider().GetLocationStarts().size(), 2u);
    EXPECT_EQ(Provider().GetLocationStarts()[0].desiredAccuracy, 1000.0) << "kilometre accuracy";
    EXPECT_EQ(Provider().GetLocationStarts()[0].distanceFilter, 500.0);
    EXPECT_EQ(Provider().GetLocationStarts()[1].desiredAccuracy, 10.0);
    EXPECT_EQ(Provider().GetLocationStarts()[1].distanceFilter, 25.0);
    EXPECT_EQ(Provider().GetManagersMade(), 1);
}

TEST_F(LocationServiceTest, TheLastFixIsKeptAsFloatsWithItsTime)
{
    EXPECT_EQ(LocationService::GetLastLocation().timestamp, 0.0) << "zero before any fix";
    EXPECT_EQ(LocationService::GetLastLocation().latitude, 0.0F);
    LocationService::StartUpdatingLocation();
    Provider().FeedFix(Fix(48.137154, 11.576124, 1.7e9 + 0.25));
    Provider().FeedError(platform::kLocationErrorLocationUnknown);
    Deliver();
    const LocationInfo last = LocationService::GetLastLocation();
    EXPECT_EQ(last.timestamp, 1.7e9 + 0.25);
    EXPECT_EQ(last.latitude, 48.137154F);
    EXPECT_EQ(last.longitude, 11.576124F);
    EXPECT_EQ(last.altitude, 35.5F);
    EXPECT_EQ(last.horizontalAccuracy, 12.25F);
    EXPECT_EQ(last.verticalAccuracy, -1.0F);
    EXPECT_EQ(LocationService::GetLocationStatus(), kLocationServiceFailed)
        << "an error keeps the last fix";
}

TEST_F(LocationServiceTest, HeadingsRunOnlyWithACompassAndFailWithTheLocation)
{
    Provider().SetHeadingAvailable(false);
    LocationService::SetHeadingUpdatesEnabled(true);
    EXPECT_EQ(Provider().GetHeadingStarts(), 0) << "no compass";
    EXPECT_EQ(gLocationServiceStatus.headingStatus, kLocationServiceStopped);

    Provider().SetHeadingAvailable(true);
    LocationService::SetHeadingUpdatesEnabled(true);
    EXPECT_FALSE(LocationService::IsHeadingUpdatesEnabled()) << "no heading yet";
    LocationService::SetHeadingUpdatesEnabled(false);
    EXPECT_EQ(Provider().GetHeadingStops(), 1) << "disabling before the first heading";
    Provider().FeedHeading(Heading(10, 20));
    Deliver();
    EXPECT_FALSE(LocationService::IsHeadingUpdatesEnabled()) << "a late heading is dropped";

    LocationService::SetHeadingUpdatesEnabled(true);
    Provider().FeedHeading(Heading(10, 20));
    Deliver();
    EXPECT_TRUE(LocationService::IsHeadingUpdatesEnabled());
    LocationService::SetHeadingUpdatesEnabled(true);
    EXPECT_EQ(Provider().GetHeadingStarts(), 2) << "running: nothing";

    Provider().FeedError(platform::kLocationErrorHeadingFailure);
    Deliver();
    EXPECT_FALSE(LocationService::IsHeadingUpdatesEnabled());
    EXPECT_EQ(gLocationServiceStatus.headingStatus, kLocationServiceFailed);
    EXPECT_EQ(LocationService::GetLocationStatus(), kLocationServiceFailed) << "both fail";
    EXPECT_EQ(LocationService::GetLastHeading().magneticHeading, 10.0F) << "kept";
}

TEST_F(LocationServiceTest, HeadingsAreTurnedBackByTheScreensOrientation)
{
    const struct
    {
        ScreenOrientation orientation;
        double heading;
        float reported;
    } cases[] = {
        {kPortrait, 10, 10},           {kPortraitUpsideDown, 10, 190},
        {kLandscapeLeft, 10, 100},     {kLandscapeRight, 10, 280},
        {kLandscapeLeft, 300, 30},     {kAutoRotation, 359.5, 359.5F},
        {kPortraitUpsideDown, 180, 0}, {kLandscapeRight, 0.1, 270.1F},
    };
    LocationService::SetHeadingUpdatesEnabled(true);
    for (const auto& c : cases)
    {
        GetScreenManager().SetScreenOrientation(c.orientation);
        Provider().FeedHeading(Heading(c.heading, c.heading + 1.0));
        Deliver();
        const HeadingInfo heading = LocationService::GetLastHeading();
        EXPECT_FLOAT_EQ(heading.magneticHeading, c.reported) << c.orientation << " " << c.heading;
        EXPECT_FLOAT_EQ(heading.trueHeading,
                        CorrectHeadingForScreenOrientation(c.heading + 1.0, c.orientation));
        EXPECT_EQ(heading.rawZ, 40.0F);
        EXPECT_EQ(heading.timestamp, 1.5e9);
    }
}

TEST_F(LocationServiceTest, TheUsersSwitchIsTheManagers)
{
    EXPECT_TRUE(LocationService::IsServiceEnabledByUser());
    Provider().SetServicesEnabled(false);
    EXPECT_FALSE(LocationService::IsServiceEnabledByUser());
    EXPECT_EQ(Provider().GetManagersMade(), 1) << "made on first use, then kept";
}

TEST(LocationServiceWithoutAService, ADesktopFailsEveryStartAndHasNoCompass)
{
    ShellInputForTests shell;
    gLocationServiceStatus = LocationServiceInfo();
    EXPECT_FALSE(LocationService::IsServiceEnabledByUser());
    LocationService::SetHeadingUpdatesEnabled(true);
    EXPECT_EQ(gLocationServiceStatus.headingStatus, kLocationServiceStopped);
    LocationService::StartUpdatingLocation();
    EXPECT_EQ(LocationService::GetLocationStatus(), kLocationServiceInitializing);
    shell.Deliver();
    EXPECT_EQ(LocationService::GetLocationStatus(), kLocationServiceFailed);
    gLocationServiceStatus = LocationServiceInfo();
}
} // namespace
