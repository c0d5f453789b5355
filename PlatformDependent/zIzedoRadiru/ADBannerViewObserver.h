#pragma once

#include "Platform/System/NotificationCenter.h"

class iPhoneADBannerView;

// Lays a banner out around every rotation of the interface: hides it while the interface turns,
// then chooses its size class (when automatic), sticks it to the top or bottom (when asked) and
// shows it again when it was visible as the rotation began. Registered with the default
// notification centre from any sender for its lifetime. Main thread only.
class ADBannerViewObserver
{
public:
    explicit ADBannerViewObserver(iPhoneADBannerView& view);
    ~ADBannerViewObserver();
    ADBannerViewObserver(const ADBannerViewObserver&) = delete;
    ADBannerViewObserver& operator=(const ADBannerViewObserver&) = delete;

    void OrientationWillChange();
    void OrientationDidChange();

private:
    iPhoneADBannerView& m_View;
    bool m_Visible;
    platform::NotificationCenter::ObserverId m_WillRotate;
    platform::NotificationCenter::ObserverId m_DidRotate;
};
