#pragma once

#include "Platform/Social/AdService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace social
{
// The desktop's ad service. Nothing is drawn: each event is logged as an "Ads: " line. In fill
// mode a banner loads a house ad a second after it is made and a new one every 30 s; a tap on a
// loaded banner that is on screen begins its action inside the application, which ends at the
// next tap, after 3 s or when cancelled. An interstitial loads a second after it is made and,
// once presented, unloads after 3 s or at a tap. In fail mode every request fails a second after
// it is made. In none mode the service has no ad classes. Timers run in Poll, which the app
// shell calls every frame, paused or not. Main thread only.
class LocalAdService : public AdService
{
public:
    enum Mode
    {
        kModeNone,
        kModeFill,
        kModeFail,
    };
    using Clock = std::function<double()>;

    static constexpr double kRequestDelay = 1.0;
    static constexpr double kBannerRefreshInterval = 30.0;
    static constexpr double kBannerActionDuration = 3.0;
    static constexpr double kInterstitialShowDuration = 3.0;
    static constexpr int kNoAdErrorCode = 3;
    static constexpr float kPortraitWidth = 320.0f;
    static constexpr float kPortraitHeight = 50.0f;
    static constexpr float kLandscapeWidth = 480.0f;
    static constexpr float kLandscapeHeight = 32.0f;

    // VEKTU_ADS: "none", "fail" or "fill" (also when unset); another value warns and fills.
    static Mode ModeFromEnvironment();
    // Seconds of the system's monotonic clock.
    static double MonotonicNow();

    // The service outlives its ads.
    LocalAdService(Mode mode, Clock clock);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    bool HasClass(const std::string& className) const override;
    const std::string* FindSizeIdentifierConstant(const std::string& name) const override;
    AdSize GetSizeFromContentSizeIdentifier(const std::string& identifier) const override;
    std::unique_ptr<AdBannerView> CreateBannerView(const shell::Rect& frame) override;
    std::unique_ptr<AdInterstitial> CreateInterstitialAd() override;

    // Runs what has fallen due: requests, the ends of banner actions and of shown interstitials.
    void Poll();

private:
    class Banner;
    class Interstitial;
    class InterstitialView;

    static AdError NoAdError();

    Mode m_Mode;
    Clock m_Clock;
    std::vector<Banner*> m_Banners;
    std::vector<Interstitial*> m_Interstitials;
};
} // namespace social
