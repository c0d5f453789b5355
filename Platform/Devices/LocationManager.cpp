#include "Platform/Devices/LocationManager.h"

#include "Platform/Shell/RunLoop.h"

namespace platform
{
namespace
{
LocationManagerFactory gLocationManagerFactory = nullptr;

// The manager of a machine without a location service. A failure is posted for each start and
// delivered only while the updates it answers still run and the manager still exists.
class NoLocationService : public LocationManager
{
public:
    NoLocationService()
        : m_Generation(std::make_shared<unsigned>(0))
    {
    }

    bool LocationServicesEnabled() const override { return false; }
    bool HeadingAvailable() const override { return false; }
    void SetDesiredAccuracy(double) override {}
    void SetDistanceFilter(double) override {}
    void StartUpdatingLocation() override;
    void StopUpdatingLocation() override { ++*m_Generation; }
    // No heading ever arrives.
    void StartUpdatingHeading() override {}
    void StopUpdatingHeading() override {}

private:
    // Counts starts and stops, so that a failure knows whether its start still stands.
    std::shared_ptr<unsigned> m_Generation;
};

void NoLocationService::StartUpdatingLocation()
{
    shell::RunLoop* loop = shell::RunLoop::GetMain();
    const unsigned start = ++*m_Generation;
    if (loop == nullptr)
        return;
    const std::weak_ptr<unsigned> generation = m_Generation;
    loop->PerformOnLoopThread(
        [this, generation, start]
        {
            const std::shared_ptr<unsigned> alive = generation.lock();
            if (!alive || *alive != start || m_Delegate == nullptr)
                return;
            m_Delegate->DidFailWithError(kLocationErrorDenied);
        },
        false);
}
} // namespace

std::unique_ptr<LocationManager> CreateLocationManager()
{
    std::unique_ptr<LocationManager> manager =
        gLocationManagerFactory != nullptr ? gLocationManagerFactory() : nullptr;
    return manager ? std::move(manager) : CreateNoLocationServiceManager();
}

std::unique_ptr<LocationManager> CreateNoLocationServiceManager()
{
    return std::make_unique<NoLocationService>();
}

void SetLocationManagerFactory(LocationManagerFactory factory)
{
    gLocationManagerFactory = factory;
}
} // namespace platform
