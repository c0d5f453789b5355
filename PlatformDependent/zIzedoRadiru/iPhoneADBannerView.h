#pragma once

#include "Platform/Social/AdService.h"
#include "PlatformDependent/zIzedoRadiru/ADBannerViewObserver.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneADError.h"
#include "Runtime/Math/Vector2f.h"

#include <memory>
#include <vector>

// The banner's delegate: keeps the last error, puts the banner on the GL view with its first ad,
// and pauses the player while an action inside the application runs.
class iPhoneADBannerViewDelegate : public social::AdBannerViewDelegate
{
public:
    // Null without an error.
    const iPhoneADError* GetError() const { return m_Error.get(); }
    void ResetError() { m_Error.reset(); }
    // Whether an action this delegate paused the player for has not finished.
    bool IsPausedForAction() const { return m_PausedForAction; }

    void BannerViewDidLoadAd(social::AdBannerView& banner) override;
    void BannerViewDidFailToReceiveAd(social::AdBannerView& banner,
                                      const social::AdError& error) override;
    bool BannerViewActionShouldBegin(social::AdBannerView& banner,
                                     bool willLeaveApplication) override;
    void BannerViewActionDidFinish(social::AdBannerView& banner) override;

private:
    std::unique_ptr<iPhoneADError> m_Error;
    bool m_PausedForAction = false;
};

// An ad banner over the game view. Without the ad service's banner class every operation does
// nothing and answers false, 0, null or (0, 0). Positions and sizes are in the interface's
// points, origin top left. Main thread only.
class iPhoneADBannerView
{
public:
    iPhoneADBannerView();
    ~iPhoneADBannerView();
    iPhoneADBannerView(const iPhoneADBannerView&) = delete;
    iPhoneADBannerView& operator=(const iPhoneADBannerView&) = delete;

    void Show();
    void Hide();
    bool IsLoaded() const;
    bool IsVisible() const;
    bool IsActionInProgress() const;
    void CancelAction();
    // Null without an error.
    const iPhoneADError* GetError() const;
    // Both store the value and lay the banner out at once.
    void SetAutoSize(bool autoSize);
    bool IsAutoSize() const { return m_AutoSize; }
    void SetAutoPosition(int mode);
    int GetAutoPosition() const { return m_AutoPosition; }
    void SetPosition(const Vector2f& position);
    Vector2f GetPosition() const;
    void SetCurrentSizeIdentifier(int code);
    int GetCurrentSizeIdentifier() const;
    // Unknown codes are dropped.
    void SetRequiredSizeIdentifiers(const std::vector<unsigned>& codes);
    std::vector<unsigned> GetRequiredSizeIdentifiers() const;
    static Vector2f GetSizeFromSizeIdentifier(int code);

    // The ad service's view, or null without a banner class.
    social::AdBannerView* GetBannerView() const { return m_BannerView.get(); }

private:
    void PostLayout();

    std::unique_ptr<social::AdBannerView> m_BannerView;
    std::unique_ptr<iPhoneADBannerViewDelegate> m_Delegate;
    std::unique_ptr<ADBannerViewObserver> m_RotationObserver;
    bool m_AutoSize = false;
    int m_AutoPosition = 0;
};
