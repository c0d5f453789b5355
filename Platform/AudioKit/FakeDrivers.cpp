/*
 * Holds a list of made-up output drivers that tests set and the query functions read. One mutex
 * guards the list, the active flag and the version, and each function takes it for its whole body.
 */
#include "Platform/AudioKit/FakeDrivers.h"

#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <cstdio>
#include <mutex>

namespace audiokit
{
namespace detail
{
namespace
{
std::mutex gFakeMutex;
bool gActive = false;
uint32_t gVersion = 0;
std::vector<testhooks::FakeDriver> gDrivers;
} // namespace

bool FakeDriversActive()
{
    std::lock_guard<std::mutex> guard(gFakeMutex);
    return gActive;
}

int FakeDriverCount()
{
    std::lock_guard<std::mutex> guard(gFakeMutex);
    return static_cast<int>(gDrivers.size());
}

bool FakeDriver(int id, DriverDescription* driver)
{
    std::lock_guard<std::mutex> guard(gFakeMutex);
    // The list can change between a count and this call, so the id is checked again under the
    // lock.
    if (id < 0 || id >= static_cast<int>(gDrivers.size()))
        return false;
    const testhooks::FakeDriver& fake = gDrivers[static_cast<size_t>(id)];
    // Cuts a long name to fit and still ends it with a zero.
    std::snprintf(driver->name, sizeof(driver->name), "%s", fake.name.c_str());
    driver->speakerMode = fake.speakerMode;
    driver->outputRate = fake.outputRate;
    return true;
}

uint32_t FakeDriverListVersion()
{
    std::lock_guard<std::mutex> guard(gFakeMutex);
    return gVersion;
}
} // namespace detail

void testhooks::SetFakeDrivers(const std::vector<FakeDriver>& drivers)
{
    std::lock_guard<std::mutex> guard(detail::gFakeMutex);
    // Active even with an empty list, which stands for a machine without drivers.
    detail::gActive = true;
    detail::gDrivers = drivers;
    ++detail::gVersion;
}

void testhooks::ClearFakeDrivers()
{
    std::lock_guard<std::mutex> guard(detail::gFakeMutex);
    detail::gActive = false;
    detail::gDrivers.clear();
    // Clearing counts as a change too, so the version never goes back to an earlier number here.
    ++detail::gVersion;
}
} // namespace audiokit
