/*
 * Stands in for the platform's location service in tests. While a provider lives, its factory
 * makes Manager objects that record starts and stops in the provider, and the Feed functions post
 * readings through the main run loop to the manager's delegate. gProvider tells the static
 * factory, late managers and queued tasks which provider is alive.
 */
#include "Tests/Support/Runtime/LocationProviderForTests.h"

#include "Platform/Shell/RunLoop.h"

namespace
{
LocationProviderForTests* gProvider = nullptr;
} // namespace

class LocationProviderForTests::Manager : public platform::LocationManager
{
public:
    explicit Manager(LocationProviderForTests& provider)
        : m_Provider(provider)
    {
        // The newest manager takes over the deliveries.
        m_Provider.m_Manager = this;
    }
    ~Manager() override
    {
        // A manager may outlive its provider, so gProvider is compared before m_Provider's members
        // are read. The second test keeps an older manager from unhooking a newer one.
        if (gProvider == &m_Provider && m_Provider.m_Manager == this)
            m_Provider.m_Manager = nullptr;
    }

    bool LocationServicesEnabled() const override { return m_Provider.m_ServicesEnabled; }
    bool HeadingAvailable() const override { return m_Provider.m_HeadingAvailable; }
    void SetDesiredAccuracy(double metres) override { m_DesiredAccuracy = metres; }
    void SetDistanceFilter(double metres) override { m_DistanceFilter = metres; }
    void StartUpdatingLocation() override
    {
        // Records the settings in force at this moment; values set later show up only with the
        // next start.
        m_Provider.m_LocationStarts.push_back({m_DesiredAccuracy, m_DistanceFilter});
        m_Provider.m_UpdatingLocation = true;
        // The first fix after a restart is delivered without a previous one.
        m_HasPrevious = false;
    }
    void StopUpdatingLocation() override
    {
        ++m_Provider.m_LocationStops;
        m_Provider.m_UpdatingLocation = false;
    }
    void StartUpdatingHeading() override
    {
        ++m_Provider.m_HeadingStarts;
        m_Provider.m_UpdatingHeading = true;
    }
    void StopUpdatingHeading() override
    {
        ++m_Provider.m_HeadingStops;
        m_Provider.m_UpdatingHeading = false;
    }

    // The fix before the one delivered now.
    const platform::LocationFix* TakeFix(const platform::LocationFix& fix)
    {
        // m_Previous is about to be overwritten, so the older fix is copied to a member that the
        // returned pointer can refer to until the next call. Fixes A then B return null, then A.
        m_Before = m_Previous;
        const bool hadPrevious = m_HasPrevious;
        m_Previous = fix;
        m_HasPrevious = true;
        return hadPrevious ? &m_Before : nullptr;
    }

private:
    LocationProviderForTests& m_Provider;
    double m_DesiredAccuracy = 0.0;
    double m_DistanceFilter = 0.0;
    platform::LocationFix m_Previous;
    platform::LocationFix m_Before;
    bool m_HasPrevious = false;
};

LocationProviderForTests::LocationProviderForTests()
{
    gProvider = this;
    platform::SetLocationManagerFactory(&MakeManager);
}

LocationProviderForTests::~LocationProviderForTests()
{
    // The factory goes first because MakeManager dereferences gProvider.
    platform::SetLocationManagerFactory(nullptr);
    gProvider = nullptr;
}

std::unique_ptr<platform::LocationManager> LocationProviderForTests::MakeManager()
{
    ++gProvider->m_ManagersMade;
    return std::make_unique<Manager>(*gProvider);
}

void LocationProviderForTests::FeedFix(const platform::LocationFix& fix)
{
    // The fix is captured by value, since the task may run after the caller's object is gone.
    // TakeFix runs at delivery, so a fix that is dropped never counts as the previous one.
    Deliver([fix](platform::LocationManagerDelegate& delegate, Manager& manager)
            { delegate.DidUpdateToLocation(fix, manager.TakeFix(fix)); });
}

void LocationProviderForTests::FeedHeading(const platform::HeadingReading& heading)
{
    Deliver([heading](platform::LocationManagerDelegate& delegate, Manager&)
            { delegate.DidUpdateHeading(heading); });
}

void LocationProviderForTests::FeedError(int error)
{
    Deliver([error](platform::LocationManagerDelegate& delegate, Manager&)
            { delegate.DidFailWithError(error); });
}

void LocationProviderForTests::Deliver(Answer answer)
{
    shell::RunLoop* loop = shell::RunLoop::GetMain();
    // Without a main run loop the reading is dropped.
    if (loop == nullptr)
        return;
    LocationProviderForTests* provider = this;
    loop->PerformOnLoopThread(
        [provider, answer]
        {
            // The provider may have died while the task was queued, so its address is compared
            // before it is used. The manager and delegate are looked up only now, so the reading
            // goes to whichever is in place at delivery, or nowhere.
            if (gProvider != provider || provider->m_Manager == nullptr)
                return;
            platform::LocationManagerDelegate* delegate = provider->m_Manager->GetDelegate();
            if (delegate != nullptr)
                answer(*delegate, *provider->m_Manager);
        },
        false);
}
