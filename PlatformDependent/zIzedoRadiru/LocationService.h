#pragma once

#include "Platform/Devices/LocationManager.h"

#include <cstddef>
#include <memory>

// The device's location and compass for the engine and the scripts, over the system's location
// service (Platform/Devices/LocationManager.h). One process-wide record holds the location
// manager, created on first use and kept for the run, the state of the location and the heading
// updates, the accuracy and distance filter of the next start, and the last fix and heading
// received. A system error fails both kinds of update and keeps the last values. Stopping acts
// while updates are starting or running, and answers that arrive while their kind of update is
// stopped (errors: while both are) are dropped, so a stop holds. Main thread only: the system
// answers on the main run loop.

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

// The last fix: the same bytes as the script LocationInfo.
struct LocationInfo
{
    // Seconds since 1970.
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};
static_assert(sizeof(LocationInfo) == 32, "the script LocationInfo has the same bytes");
static_assert(offsetof(LocationInfo, latitude) == 8 && offsetof(LocationInfo, longitude) == 12 &&
                  offsetof(LocationInfo, altitude) == 16 &&
                  offsetof(LocationInfo, horizontalAccuracy) == 20 &&
                  offsetof(LocationInfo, verticalAccuracy) == 24,
              "the script LocationInfo's field offsets");

// The last heading, corrected for the screen's orientation.
struct HeadingInfo
{
    float magneticHeading;
    float trueHeading;
    float rawX;
    float rawY;
    float rawZ;
    // Seconds since 1970.
    double timestamp;
};

// Receives the system's answers and writes them into the record.
class LocationServiceDelegate : public platform::LocationManagerDelegate
{
public:
    void DidUpdateToLocation(const platform::LocationFix& location,
                             const platform::LocationFix* previous) override;
    void DidUpdateHeading(const platform::HeadingReading& heading) override;
    void DidFailWithError(int error) override;
    bool ShouldDisplayHeadingCalibration() override { return false; }
};

struct LocationServiceInfo
{
    // The manager, made with its delegate on first use.
    platform::LocationManager& GetLocationManager();

    std::unique_ptr<LocationServiceDelegate> delegate;
    std::unique_ptr<platform::LocationManager> locationManager;
    int locationStatus = kLocationServiceStopped;
    int headingStatus = kLocationServiceStopped;
    float desiredAccuracy = static_cast<float>(platform::kLocationAccuracyKilometer);
    float distanceFilter = 500.0F;
    LocationInfo lastLocation = {};
    HeadingInfo lastHeading = {};
};

// The one record of the process; assigning a new record releases the manager.
extern LocationServiceInfo gLocationServiceStatus;

// The heading the script sees for a heading of the system (degrees, 0 to 360) with the screen in
// the given orientation: turned back by the screen's turn from portrait.
float CorrectHeadingForScreenOrientation(double heading, int screenOrientation);

class LocationService
{
public:
    // Stored for the next start.
    static void SetDesiredAccuracy(float metres);
    static void SetDistanceFilter(float metres);
    // Asks the manager for fixes with the stored accuracy and filter; nothing while running.
    static void StartUpdatingLocation();
    // While starting or running: the manager stops and the status is stopped.
    static void StopUpdatingLocation();
    static bool IsServiceEnabledByUser();
    static int GetLocationStatus();
    static LocationInfo GetLastLocation();
    // Enabling asks for headings when none run and the device has a compass; disabling stops
    // headings that are starting or running.
    static void SetHeadingUpdatesEnabled(bool enabled);
    static bool IsHeadingUpdatesEnabled();
    static HeadingInfo GetLastHeading();
};
