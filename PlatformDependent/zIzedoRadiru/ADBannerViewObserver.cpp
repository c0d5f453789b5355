/*
 * Re-lays a banner around an interface rotation in two halves driven by notifications. The first
 * half records whether the banner is showing and hides it; the second sets the size class, derives
 * the position from it and restores the recorded visibility. That flag is what the first half
 * hands to the second, so they must run in this order.
 */
#include "PlatformDependent/zIzedoRadiru/ADBannerViewObserver.h"

#include "Platform/Shell/Orientation.h"
#include "PlatformDependent/zIzedoRadiru/ADSizeIdentifiers.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneADBannerView.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
enum AutoPosition
{
    kAutoPositionManual = 0,
    kAutoPositionTop = 1,
    kAutoPositionBottom = 2,
};

bool IsLandscape(ScreenOrientation orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

ScreenOrientation CurrentOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : kPortrait;
}

// The screen's height in points, truncated.
int ScreenHeightInPoints()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return 0;
    // A height of 960 at scale 2 gives 480; a scale of zero or below counts as 1, which avoids
    // dividing by it.
    const float scale = VektuGetInputScaleFactor();
    return static_cast<int>(static_cast<float>(screen->GetHeight()) /
                            (scale > 0.0f ? scale : 1.0f));
}
} // namespace

// The flag starts from the view's present state, so a did-rotate without an earlier will-rotate
// still shows a visible banner.
ADBannerViewObserver::ADBannerViewObserver(iPhoneADBannerView& view)
    : m_View(view)
    , m_Visible(view.IsVisible())
{
    platform::NotificationCenter& center = platform::NotificationCenter::GetDefault();
    m_WillRotate =
        center.AddObserver(shell::kViewWillRotateNotification, nullptr,
                           [this](const std::string&, const void*) { OrientationWillChange(); });
    m_DidRotate =
        center.AddObserver(shell::kViewDidRotateNotification, nullptr,
                           [this](const std::string&, const void*) { OrientationDidChange(); });
}

// Both callbacks hold a plain `this`; without the removal a later rotation would call into a
// destroyed observer.
ADBannerViewObserver::~ADBannerViewObserver()
{
    platform::NotificationCenter& center = platform::NotificationCenter::GetDefault();
    center.RemoveObserver(m_WillRotate);
    center.RemoveObserver(m_DidRotate);
}

void ADBannerViewObserver::OrientationWillChange()
{
    // Read before Hide, which would otherwise overwrite the state to be restored.
    m_Visible = m_View.IsVisible();
    m_View.Hide();
}

void ADBannerViewObserver::OrientationDidChange()
{
    const ScreenOrientation orientation = CurrentOrientation();
    // The size comes before the position, because bottom placement reads the height of the current
    // size.
    if (m_View.IsAutoSize())
        m_View.SetCurrentSizeIdentifier(IsLandscape(orientation) ? kADSizeLandscape
                                                                 : kADSizePortrait);
    const int autoPosition = m_View.GetAutoPosition();
    if (autoPosition == kAutoPositionBottom)
    {
        const float height =
            iPhoneADBannerView::GetSizeFromSizeIdentifier(m_View.GetCurrentSizeIdentifier()).y;
        // With a screen 480 points high and a banner 50 high, y is 430.
        m_View.SetPosition(Vector2f(0.0f, static_cast<float>(ScreenHeightInPoints()) - height));
    }
    else if (autoPosition != kAutoPositionManual)
    {
        // Every position code other than manual and bottom lands here. In landscape the bar's
        // thickness is taken from the frame's width: a frame 20 wide and 480 high gives y = 20.
        const shell::Rect statusBar = AdShellStatusBarFrame();
        m_View.SetPosition(
            Vector2f(0.0f, IsLandscape(orientation) ? statusBar.width : statusBar.height));
    }
    if (m_Visible)
        m_View.Show();
}
