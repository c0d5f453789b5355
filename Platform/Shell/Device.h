#pragma once

#include "Platform/Shell/Orientation.h"

#include <functional>
#include <vector>

namespace shell
{
// The device itself: how it is held. Its orientation is set by the desktop keys or the test
// injector; observers hear of a change only while orientation notifications are generated, and
// whenever someone posts the orientation-changed notification. The running application's device
// is the current one, which the engine asks how the device is held. Main thread only.
class Device
{
public:
    // The device of the application that exists now; null while there is none.
    static Device* GetCurrent();
    // The application makes its device current for its life; null clears it.
    static void SetCurrent(Device* device);

    void BeginGeneratingOrientationNotifications() { m_Generating = true; }
    void EndGeneratingOrientationNotifications() { m_Generating = false; }
    bool IsGeneratingOrientationNotifications() const { return m_Generating; }

    DeviceOrientation GetOrientation() const { return m_Orientation; }
    void SetOrientation(DeviceOrientation orientation);

    void AddOrientationObserver(std::function<void()> observer);
    // Tells every observer that the orientation changed.
    void PostOrientationDidChange();

private:
    DeviceOrientation m_Orientation = kDeviceOrientationPortrait;
    bool m_Generating = false;
    std::vector<std::function<void()>> m_Observers;
};
} // namespace shell
