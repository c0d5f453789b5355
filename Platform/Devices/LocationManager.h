#pragma once

#include <memory>

namespace platform
{
// One position fix. Angles in degrees, distances and accuracies in metres (a negative accuracy
// marks a value that is not known), the time in seconds since 1970.
struct LocationFix
{
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
    double timestamp = 0.0;
};

// One compass reading: headings in degrees from north for the device held upright, the raw
// magnetometer vector in microteslas on the device's axes, the time in seconds since 1970.
struct HeadingReading
{
    double magneticHeading = 0.0;
    double trueHeading = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// The system's error codes that the location service reports.
enum LocationError
{
    kLocationErrorLocationUnknown = 0,
    kLocationErrorDenied = 1,
    kLocationErrorHeadingFailure = 3,
};

// The accuracy the system calls "kilometre", in metres.
constexpr double kLocationAccuracyKilometer = 1000.0;

class LocationManagerDelegate
{
public:
    virtual ~LocationManagerDelegate() = default;
    // `previous` is the fix before it; null for the first fix of the updates.
    virtual void DidUpdateToLocation(const LocationFix& location, const LocationFix* previous) = 0;
    virtual void DidUpdateHeading(const HeadingReading& heading) = 0;
    virtual void DidFailWithError(int error) = 0;
    // Whether the system may ask the user to wave the device to calibrate the compass.
    virtual bool ShouldDisplayHeadingCalibration() = 0;
};

// The device's location service: position fixes aimed at an accuracy and filtered by a distance
// moved, and compass headings. Each kind of update runs between its start and stop; what the
// service finds reaches the delegate on the main run loop, never inside the call that asked, as
// the system's location manager delivers it. Main thread only.
class LocationManager
{
public:
    virtual ~LocationManager() = default;

    void SetDelegate(LocationManagerDelegate* delegate) { m_Delegate = delegate; }
    LocationManagerDelegate* GetDelegate() const { return m_Delegate; }

    // The user's switch for location services.
    virtual bool LocationServicesEnabled() const = 0;
    virtual bool HeadingAvailable() const = 0;
    // Take effect with the next start.
    virtual void SetDesiredAccuracy(double metres) = 0;
    virtual void SetDistanceFilter(double metres) = 0;
    virtual void StartUpdatingLocation() = 0;
    virtual void StopUpdatingLocation() = 0;
    virtual void StartUpdatingHeading() = 0;
    virtual void StopUpdatingHeading() = 0;

protected:
    LocationManagerDelegate* m_Delegate = nullptr;
};

typedef std::unique_ptr<LocationManager> (*LocationManagerFactory)();

// A new manager of this machine's location service. Without an installed factory the machine has
// no location service, as a desktop has none: the user's switch reads off, no heading is ever
// available, and every start of location updates fails on the next turn of the main run loop
// with kLocationErrorDenied. Tests and device layers install a factory; one that makes no
// manager leaves the machine without a location service too. Never null.
std::unique_ptr<LocationManager> CreateLocationManager();
// The manager of a machine without a location service, whatever factory is installed.
std::unique_ptr<LocationManager> CreateNoLocationServiceManager();
// Null restores the default.
void SetLocationManagerFactory(LocationManagerFactory factory);
} // namespace platform
