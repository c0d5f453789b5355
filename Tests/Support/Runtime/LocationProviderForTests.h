#pragma once

#include "Platform/Devices/LocationManager.h"

#include <functional>
#include <memory>
#include <vector>

// A location service that tests drive. While it exists it is the location manager factory: each
// manager it makes records what it is asked to do, and the test feeds it fixes, headings and
// errors, which reach the newest manager's delegate on the main run loop as the system's answers
// do (the test runs the loop to deliver them). The user's switch and the compass are the test's
// to set; both are on at first. One at a time.
class LocationProviderForTests
{
public:
    struct Start
    {
        double desiredAccuracy;
        double distanceFilter;
    };

    LocationProviderForTests();
    ~LocationProviderForTests();
    LocationProviderForTests(const LocationProviderForTests&) = delete;
    LocationProviderForTests& operator=(const LocationProviderForTests&) = delete;

    void SetServicesEnabled(bool enabled) { m_ServicesEnabled = enabled; }
    void SetHeadingAvailable(bool available) { m_HeadingAvailable = available; }

    int GetManagersMade() const { return m_ManagersMade; }
    // Every start of location updates, with the accuracy and filter in force then.
    const std::vector<Start>& GetLocationStarts() const { return m_LocationStarts; }
    int GetLocationStops() const { return m_LocationStops; }
    int GetHeadingStarts() const { return m_HeadingStarts; }
    int GetHeadingStops() const { return m_HeadingStops; }
    bool IsUpdatingLocation() const { return m_UpdatingLocation; }
    bool IsUpdatingHeading() const { return m_UpdatingHeading; }

    // Queued on the main run loop; dropped when no manager exists by then.
    void FeedFix(const platform::LocationFix& fix);
    void FeedHeading(const platform::HeadingReading& heading);
    void FeedError(int error);

private:
    class Manager;

    typedef std::function<void(platform::LocationManagerDelegate&, Manager&)> Answer;

    static std::unique_ptr<platform::LocationManager> MakeManager();
    void Deliver(Answer answer);

    Manager* m_Manager = nullptr;
    bool m_ServicesEnabled = true;
    bool m_HeadingAvailable = true;
    int m_ManagersMade = 0;
    std::vector<Start> m_LocationStarts;
    int m_LocationStops = 0;
    int m_HeadingStarts = 0;
    int m_HeadingStops = 0;
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
};
