/*
 * Keeps the device's orientation, reports changes to observers and holds an unowned pointer to the
 * current device.
 */
#include "Platform/Shell/Device.h"

namespace shell
{
namespace
{
Device* gCurrentDevice = nullptr;
} // namespace

Device* Device::GetCurrent()
{
    return gCurrentDevice;
}

void Device::SetCurrent(Device* device)
{
    gCurrentDevice = device;
}

void Device::SetOrientation(DeviceOrientation orientation)
{
    if (orientation == m_Orientation)
        return;
    m_Orientation = orientation;
    if (m_Generating)
        PostOrientationDidChange();
}

void Device::AddOrientationObserver(std::function<void()> observer)
{
    m_Observers.push_back(std::move(observer));
}

void Device::PostOrientationDidChange()
{
    // Iterating over a copy lets an observer add another during the call; the new one is first
    // called at the next post.
    const std::vector<std::function<void()>> observers = m_Observers;
    for (const std::function<void()>& observer : observers)
        observer();
}
} // namespace shell
