#pragma once

#include "Platform/Shell/View.h"

#include <memory>
#include <set>
#include <string>

namespace shell
{
class GLView;
} // namespace shell

namespace social
{
// Why an ad request failed; texts are UTF-8, empty when the service gives none.
struct AdError
{
    int code = 0;
    std::string localizedDescription;
    std::string localizedFailureReason;
};

// A banner size in points.
struct AdSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class AdBannerView;
class AdInterstitial;
class AdService;

class AdBannerViewDelegate
{
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void BannerViewDidLoadAd(AdBannerView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(AdBannerView& banner, const AdError& error) = 0;
    // False keeps the action from beginning.
    virtual bool BannerViewActionShouldBegin(AdBannerView& banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(AdBannerView& banner) = 0;
};

class AdInterstitialDelegate
{
public:
    virtual ~AdInterstitialDelegate() = default;
    virtual void InterstitialAdDidLoad(AdInterstitial& ad) = 0;
    virtual void InterstitialAdDidUnload(AdInterstitial& ad) = 0;
    virtual void InterstitialAdDidFail(AdInterstitial& ad, const AdError& error) = 0;
    virtual bool InterstitialAdActionShouldBegin(AdInterstitial& ad, bool willLeaveApplication) = 0;
    virtual void InterstitialAdActionDidFinish(AdInterstitial& ad) = 0;
};

// A banner of the ad service: a view over the game whose frame takes the size of its current
// size identifier. Its events go to its delegate, none until one is set. Main thread only.
class AdBannerView : public shell::View
{
public:
    // The service outlives its banners.
    AdBannerView(const AdService& service, const shell::Rect& frame,
                 const std::string& currentSizeIdentifier);

    void SetDelegate(AdBannerViewDelegate* delegate) { m_Delegate = delegate; }
    AdBannerViewDelegate* GetDelegate() const { return m_Delegate; }

    virtual bool IsBannerLoaded() const = 0;
    virtual bool IsBannerViewActionInProgress() const = 0;
    // Ends the action at once; the delegate hears that it finished.
    virtual void CancelBannerViewAction() = 0;

    const std::string& GetCurrentContentSizeIdentifier() const { return m_CurrentSizeIdentifier; }
    // The frame keeps its origin and takes the size of an identifier the service knows.
    void SetCurrentContentSizeIdentifier(const std::string& identifier);
    const std::set<std::string>& GetRequiredContentSizeIdentifiers() const { return m_Required; }
    void SetRequiredContentSizeIdentifiers(std::set<std::string> identifiers)
    {
        m_Required = std::move(identifiers);
    }

private:
    const AdService& m_Service;
    AdBannerViewDelegate* m_Delegate = nullptr;
    std::string m_CurrentSizeIdentifier;
    std::set<std::string> m_Required;
};

// A full-screen ad of the ad service, presented over a view. Main thread only.
class AdInterstitial
{
public:
    virtual ~AdInterstitial() = default;

    void SetDelegate(AdInterstitialDelegate* delegate) { m_Delegate = delegate; }
    AdInterstitialDelegate* GetDelegate() const { return m_Delegate; }

    virtual bool IsLoaded() const = 0;
    virtual bool IsActionInProgress() const = 0;
    virtual void CancelAction() = 0;
    // Shows the loaded ad over the view (none: over nothing the service can reach); false when it
    // is not loaded or already shown.
    virtual bool PresentInView(shell::GLView* view) = 0;

private:
    AdInterstitialDelegate* m_Delegate = nullptr;
};

// The ad service: the classes it offers by name ("ADBannerView", "ADInterstitialAd"), its size
// identifier constants by name, and its banners and interstitials. Main thread only.
class AdService
{
public:
    virtual ~AdService() = default;
    virtual bool HasClass(const std::string& className) const = 0;
    // Null for a constant the service does not offer.
    virtual const std::string* FindSizeIdentifierConstant(const std::string& name) const = 0;
    // (0, 0) for an identifier the service does not know.
    virtual AdSize GetSizeFromContentSizeIdentifier(const std::string& identifier) const = 0;
    // Null when the service has no banner class.
    virtual std::unique_ptr<AdBannerView> CreateBannerView(const shell::Rect& frame) = 0;
    // Null when the service has no interstitial class.
    virtual std::unique_ptr<AdInterstitial> CreateInterstitialAd() = 0;
};

// The application's ad service, or null (then there are no ad classes).
AdService* GetAdService();
void SetAdService(AdService* service);
} // namespace social
