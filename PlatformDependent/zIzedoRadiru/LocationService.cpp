/*
 * Runs the location and heading services on the platform's location manager and keeps their state
 * in one global record. The engine's calls start and stop updates, the delegate writes each
 * reading into the record, and the getters just read it. A start sets a service to initializing,
 * its first reading to running, and a stop to stopped, while an error marks both services failed.
 */
#include "PlatformDependent/zIzedoRadiru/LocationService.h"

#include "Runtime/Graphics/ScreenManager.h"

#include <cmath>

// Shared by the delegate's callbacks and the engine's calls without a lock, so both have to run on
// the same thread.
LocationServiceInfo gLocationServiceStatus;

namespace
{
// A failed service does not count, so stopping it changes nothing and it still reads as failed; it
// can be started again from there.
bool IsStartedOrRunning(int status)
{
    return status == kLocationServiceInitializing || status == kLocationServiceRunning;
}

// Without a screen manager portrait is assumed, for which the heading correction is 0.
ScreenOrientation CurrentScreenOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : kPortrait;
}
} // namespace

// Creates the manager on first need. The record owns the delegate, since the manager is given a
// bare pointer to it.
platform::LocationManager& LocationServiceInfo::GetLocationManager()
{
    if (!locationManager)
    {
        delegate = std::make_unique<LocationServiceDelegate>();
        locationManager = platform::CreateLocationManager();
        locationManager->SetDelegate(delegate.get());
    }
    return *locationManager;
}

// Turns a heading measured against the device's upright position into one for the screen as it is
// held. The added 360 keeps the sum positive, because fmod keeps the sign of its first argument: a
// heading of 10 in kLandscapeRight would give -80, but 10 + 360 - 90 gives 280. In kLandscapeLeft
// it gives 100.
float CorrectHeadingForScreenOrientation(double heading, int screenOrientation)
{
    double offset = 0.0;
    switch (screenOrientation)
    {
    case kPortraitUpsideDown:
        offset = -180.0;
        break;
    case kLandscapeLeft:
        offset = -270.0;
        break;
    case kLandscapeRight:
        offset = -90.0;
        break;
    default:
        break;
    }
    return std::fmod(static_cast<float>(heading + 360.0 + offset), 360.0F);
}

// --- the system's answers ----------------------------------------------------------------------

void LocationServiceDelegate::DidUpdateToLocation(const platform::LocationFix& location,
                                                  const platform::LocationFix*)
{
    LocationServiceInfo& info = gLocationServiceStatus;
    // A fix that arrives after the stop is dropped, so it cannot set the service running again.
    // After a failure it is accepted and does so.
    if (info.locationStatus == kLocationServiceStopped)
        return;
    info.locationStatus = kLocationServiceRunning;
    info.lastLocation.latitude = static_cast<float>(location.latitude);
    info.lastLocation.longitude = static_cast<float>(location.longitude);
    info.lastLocation.altitude = static_cast<float>(location.altitude);
    info.lastLocation.horizontalAccuracy = static_cast<float>(location.horizontalAccuracy);
    info.lastLocation.verticalAccuracy = static_cast<float>(location.verticalAccuracy);
    info.lastLocation.timestamp = location.timestamp;
}

void LocationServiceDelegate::DidUpdateHeading(const platform::HeadingReading& heading)
{
    LocationServiceInfo& info = gLocationServiceStatus;
    if (info.headingStatus == kLocationServiceStopped)
        return;
    info.headingStatus = kLocationServiceRunning;
    // The correction uses the orientation at the time of the reading, so turning the screen leaves
    // the stored headings as they are until the next one. The raw axes are stored uncorrected.
    const int orientation = CurrentScreenOrientation();
    info.lastHeading.magneticHeading =
        CorrectHeadingForScreenOrientation(heading.magneticHeading, orientation);
    info.lastHeading.trueHeading =
        CorrectHeadingForScreenOrientation(heading.trueHeading, orientation);
    info.lastHeading.rawX = static_cast<float>(heading.x);
    info.lastHeading.rawY = static_cast<float>(heading.y);
    info.lastHeading.rawZ = static_cast<float>(heading.z);
    info.lastHeading.timestamp = heading.timestamp;
}

void LocationServiceDelegate::DidFailWithError(int)
{
    LocationServiceInfo& info = gLocationServiceStatus;
    if (info.locationStatus == kLocationServiceStopped &&
        info.headingStatus == kLocationServiceStopped)
        return;
    info.locationStatus = kLocationServiceFailed;
    info.headingStatus = kLocationServiceFailed;
}

// --- the engine's calls ------------------------------------------------------------------------

void LocationService::SetDesiredAccuracy(float metres)
{
    // Just stored: StartUpdatingLocation hands it to the manager. While the service runs, a change
    // needs a stop and a new start to take effect.
    gLocationServiceStatus.desiredAccuracy = metres;
}

void LocationService::SetDistanceFilter(float metres)
{
    gLocationServiceStatus.distanceFilter = metres;
}

void LocationService::StartUpdatingLocation()
{
    LocationServiceInfo& info = gLocationServiceStatus;
    // A start while still initializing is not turned away; it passes the settings on and starts
    // again.
    if (info.locationStatus == kLocationServiceRunning)
        return;
    platform::LocationManager& manager = info.GetLocationManager();
    manager.SetDesiredAccuracy(info.desiredAccuracy);
    manager.SetDistanceFilter(info.distanceFilter);
    manager.StartUpdatingLocation();
    info.locationStatus = kLocationServiceInitializing;
}

// Also before the first fix: a script that gives up waiting must be able to stop.
void LocationService::StopUpdatingLocation()
{
    LocationServiceInfo& info = gLocationServiceStatus;
    if (!IsStartedOrRunning(info.locationStatus))
        return;
    info.GetLocationManager().StopUpdatingLocation();
    info.locationStatus = kLocationServiceStopped;
}

bool LocationService::IsServiceEnabledByUser()
{
    // Asking creates the manager if there is none yet, but leaves both statuses alone.
    return gLocationServiceStatus.GetLocationManager().LocationServicesEnabled();
}

int LocationService::GetLocationStatus()
{
    return gLocationServiceStatus.locationStatus;
}

LocationInfo LocationService::GetLastLocation()
{
    return gLocationServiceStatus.lastLocation;
}

void LocationService::SetHeadingUpdatesEnabled(bool enabled)
{
    LocationServiceInfo& info = gLocationServiceStatus;
    if (!enabled)
    {
        if (!IsStartedOrRunning(info.headingStatus))
            return;
        info.GetLocationManager().StopUpdatingHeading();
        info.headingStatus = kLocationServiceStopped;
        return;
    }
    if (info.headingStatus == kLocationServiceRunning)
        return;
    platform::LocationManager& manager = info.GetLocationManager();
    // Without heading support the status stays as it was, so IsHeadingUpdatesEnabled goes on
    // returning false.
    if (!manager.HeadingAvailable())
        return;
    manager.StartUpdatingHeading();
    info.headingStatus = kLocationServiceInitializing;
}

bool LocationService::IsHeadingUpdatesEnabled()
{
    // Still false right after enabling, until the first reading arrives.
    return gLocationServiceStatus.headingStatus == kLocationServiceRunning;
}

HeadingInfo LocationService::GetLastHeading()
{
    // Stopping does not clear the reading, so this may be an old one; its timestamp tells.
    return gLocationServiceStatus.lastHeading;
}
