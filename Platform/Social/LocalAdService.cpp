/*
 * Plays the part of an ad network inside the process, with ads that load, run and end by the
 * clock. Each banner and interstitial enters itself in a list of the service when made and leaves
 * it when destroyed; Poll walks these lists and lets each ad make its request or end what has run
 * its time. Touches reach an ad through its view and begin or end its action between polls. The
 * mode decides whether ads exist at all and whether their requests load or fail. Delegates are
 * called directly from within these steps.
 */
#include "Platform/Social/LocalAdService.h"

#include "Platform/Shell/GLView.h"
#include "Platform/System/Clock.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace social
{
namespace
{
// The constants are the names that callers look up; the identifiers below are the values they get
// back and pass on to choose a size.
const char* const kPortraitConstant = "ADBannerContentSizeIdentifierPortrait";
const char* const kLandscapeConstant = "ADBannerContentSizeIdentifierLandscape";
const std::string kPortraitIdentifier = "banner-portrait";
const std::string kLandscapeIdentifier = "banner-landscape";

void LogAdEvent(const char* event)
{
    printf_console("Ads: %s\n", event);
}
} // namespace

// --- banner --------------------------------------------------------------------------------------

class LocalAdService::Banner : public AdBannerView, public shell::TouchDelegate
{
public:
    // The banner starts with the portrait identifier, so of the given frame the origin is kept
    // while the size is replaced. The first request waits for a poll at least kRequestDelay from
    // now.
    Banner(LocalAdService& service, const shell::Rect& frame)
        : AdBannerView(service, frame, kPortraitIdentifier)
        , m_Service(service)
        , m_NextRequest(service.m_Clock() + kRequestDelay)
    {
        m_Service.m_Banners.push_back(this);
    }
    // The service's list holds plain pointers, so the banner must leave it here; Poll also relies
    // on this to notice ads that are gone.
    ~Banner() override { std::erase(m_Service.m_Banners, this); }

    bool IsBannerLoaded() const override { return m_Loaded; }
    bool IsBannerViewActionInProgress() const override { return m_ActionInProgress; }
    void CancelBannerViewAction() override
    {
        if (m_ActionInProgress)
            FinishAction();
    }

    void Poll(double now)
    {
        // The end of an action is handled before the request, so a refresh that came due while the
        // ad covered the screen is made in the same poll that finishes the action.
        if (m_ActionInProgress && now >= m_ActionEnd)
            FinishAction();
        if (!m_ActionInProgress && now >= m_NextRequest)
        {
            // Counted from this poll and not from the time that was due, so after a long gap
            // between polls one request is made instead of a burst to catch up.
            m_NextRequest = now + kBannerRefreshInterval;
            Request();
        }
    }

    // While its action runs the ad covers the screen and takes every touch.
    shell::TouchDelegate* GetTouchReceiver() override
    {
        // A banner that has not loaded gives no receiver, so touches on its frame pass through to
        // the game. Once loaded it stays loaded, as later requests never clear the flag.
        return m_Loaded || m_ActionInProgress ? this : nullptr;
    }
    bool ContainsPoint(const shell::TouchPoint& point) const override
    {
        return m_ActionInProgress || AdBannerView::ContainsPoint(point);
    }

    void TouchesBegan(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesMoved(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesCancelled(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesEnded(const shell::TouchSet&, const shell::TouchSet&) override
    {
        // The same gesture toggles: a lift while the ad covers the screen closes it, and otherwise
        // opens it.
        if (m_ActionInProgress)
            FinishAction();
        else
            BeginAction();
    }

private:
    void Request()
    {
        if (m_Service.m_Mode == kModeFail)
        {
            printf_console("Ads: banner failed (%d)\n", kNoAdErrorCode);
            if (AdBannerViewDelegate* delegate = GetDelegate())
                delegate->BannerViewDidFailToReceiveAd(*this, NoAdError());
            return;
        }
        // Set before the delegate is called, so that it already finds the banner loaded.
        m_Loaded = true;
        LogAdEvent("banner loaded");
        if (AdBannerViewDelegate* delegate = GetDelegate())
            delegate->BannerViewDidLoadAd(*this);
    }

    void BeginAction()
    {
        // A banner can run its action only while it is loaded, shown and part of a view.
        if (!m_Loaded || IsHidden() || GetSuperview() == nullptr)
            return;
        AdBannerViewDelegate* delegate = GetDelegate();
        // The delegate may refuse, and then no state has changed yet. Without a delegate the
        // action begins unasked; false says that the application is not left.
        if (delegate != nullptr && !delegate->BannerViewActionShouldBegin(*this, false))
            return;
        m_ActionInProgress = true;
        // The clock is read after the delegate has answered, so time it spends does not shorten
        // the action.
        m_ActionEnd = m_Service.m_Clock() + kBannerActionDuration;
        LogAdEvent("banner action began");
    }

    void FinishAction()
    {
        // Cleared before the delegate hears of it, so a CancelBannerViewAction from inside that
        // call does nothing instead of finishing the action again.
        m_ActionInProgress = false;
        LogAdEvent("banner action finished");
        if (AdBannerViewDelegate* delegate = GetDelegate())
            delegate->BannerViewActionDidFinish(*this);
    }

    LocalAdService& m_Service;
    double m_NextRequest;
    double m_ActionEnd = 0.0;
    bool m_Loaded = false;
    bool m_ActionInProgress = false;
};

// --- interstitial --------------------------------------------------------------------------------

// The shown interstitial: covers the view it is presented over, and a tap anywhere closes it.
class LocalAdService::InterstitialView : public shell::View, public shell::TouchDelegate
{
public:
    InterstitialView(const shell::Rect& frame, Interstitial& ad)
        : shell::View(frame)
        , m_Ad(ad)
    {
    }

    shell::TouchDelegate* GetTouchReceiver() override { return this; }
    // Every point counts as inside, so a touch beyond the frame, for instance after the view has
    // grown, still lands on the ad.
    bool ContainsPoint(const shell::TouchPoint&) const override { return true; }
    void TouchesBegan(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesMoved(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesCancelled(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesEnded(const shell::TouchSet&, const shell::TouchSet&) override;

private:
    Interstitial& m_Ad;
};

class LocalAdService::Interstitial : public AdInterstitial
{
public:
    explicit Interstitial(LocalAdService& service)
        : m_Service(service)
        , m_RequestTime(service.m_Clock() + kRequestDelay)
    {
        m_Service.m_Interstitials.push_back(this);
    }
    ~Interstitial() override { std::erase(m_Service.m_Interstitials, this); }

    bool IsLoaded() const override { return m_Loaded; }
    bool IsActionInProgress() const override { return false; }
    void CancelAction() override {}

    bool PresentInView(shell::GLView* view) override
    {
        // Nothing resets m_Presented, so an interstitial can be shown once in its life; showing
        // another takes a new object.
        if (!m_Loaded || m_Presented)
            return false;
        m_Presented = true;
        // Without a view the ad still counts as presented, but there is nothing to tap and the
        // time limit in Poll is what ends it.
        if (view != nullptr)
        {
            m_View = std::make_unique<InterstitialView>(
                shell::Rect{0.0f, 0.0f, view->GetWidth(), view->GetHeight()}, *this);
            m_View->AddToView(*view);
        }
        m_UnloadTime = m_Service.m_Clock() + kInterstitialShowDuration;
        LogAdEvent("interstitial presented");
        return true;
    }

    void Poll(double now)
    {
        // An interstitial makes a single request, unlike a banner: one that failed does not ask
        // again.
        if (!m_Requested && now >= m_RequestTime)
            Request();
        // The test of m_Presented matters because m_UnloadTime is 0 until the ad is shown; without
        // it a loaded ad would unload in the next poll. A loaded ad that is not presented waits
        // without limit.
        if (m_Loaded && m_Presented && now >= m_UnloadTime)
            Unload();
    }

    // The view stays alive, as it may be the one calling.
    void Unload()
    {
        // Both a tap and the time limit lead here; whichever comes second finds the ad unloaded,
        // so the delegate hears of it once.
        if (!m_Loaded)
            return;
        m_Loaded = false;
        if (m_View != nullptr)
            m_View->RemoveFromSuperview();
        LogAdEvent("interstitial unloaded");
        if (AdInterstitialDelegate* delegate = GetDelegate())
            delegate->InterstitialAdDidUnload(*this);
    }

private:
    void Request()
    {
        m_Requested = true;
        if (m_Service.m_Mode == kModeFail)
        {
            printf_console("Ads: interstitial failed (%d)\n", kNoAdErrorCode);
            if (AdInterstitialDelegate* delegate = GetDelegate())
                delegate->InterstitialAdDidFail(*this, NoAdError());
            return;
        }
        // Set before the delegate is called, so that it can present the ad from within
        // InterstitialAdDidLoad.
        m_Loaded = true;
        LogAdEvent("interstitial loaded");
        if (AdInterstitialDelegate* delegate = GetDelegate())
            delegate->InterstitialAdDidLoad(*this);
    }

    LocalAdService& m_Service;
    double m_RequestTime;
    double m_UnloadTime = 0.0;
    bool m_Requested = false;
    bool m_Loaded = false;
    bool m_Presented = false;
    std::unique_ptr<InterstitialView> m_View;
};

// Defined down here because it calls into Interstitial, whose definition has to come first.
void LocalAdService::InterstitialView::TouchesEnded(const shell::TouchSet&, const shell::TouchSet&)
{
    m_Ad.Unload();
}

// --- service -------------------------------------------------------------------------------------

LocalAdService::Mode LocalAdService::ModeFromEnvironment()
{
    // An unset variable means ads that fill. The comparison is exact, so "None" is not "none": it
    // logs the warning and ads fill.
    const char* choice = std::getenv("VEKTU_ADS");
    if (choice == nullptr || std::strcmp(choice, "fill") == 0)
        return kModeFill;
    if (std::strcmp(choice, "none") == 0)
        return kModeNone;
    if (std::strcmp(choice, "fail") == 0)
        return kModeFail;
    WarningString(std::string("Ads: VEKTU_ADS \"") + choice +
                  "\" is none of none, fill and fail; ads fill");
    return kModeFill;
}

double LocalAdService::MonotonicNow()
{
    uint32_t numerator;
    uint32_t denominator;
    platform::GetAbsoluteTimebase(&numerator, &denominator);
    // Ticks times numerator over denominator are nanoseconds, and 1e9 turns them into seconds:
    // with a timebase of 125/3, 24000000 ticks make 1000000000 ns, or 1 second. The cast comes
    // first so that the product is formed in floating point and cannot overflow an integer.
    return static_cast<double>(platform::GetAbsoluteTicks()) * numerator / denominator / 1e9;
}

LocalAdService::LocalAdService(Mode mode, Clock clock)
    : m_Mode(mode)
    , m_Clock(std::move(clock))
{
}

LocalAdService::~LocalAdService() = default;

AdError LocalAdService::NoAdError()
{
    return AdError{kNoAdErrorCode, "No ad to show", "The local ad service has no ads in this mode"};
}

bool LocalAdService::HasClass(const std::string& className) const
{
    // In the failing mode the classes do exist, so ads can be created and then report their error;
    // only kModeNone hides them, and the two create methods then return null.
    return m_Mode != kModeNone && (className == "ADBannerView" || className == "ADInterstitialAd");
}

const std::string* LocalAdService::FindSizeIdentifierConstant(const std::string& name) const
{
    if (m_Mode == kModeNone)
        return nullptr;
    if (name == kPortraitConstant)
        return &kPortraitIdentifier;
    if (name == kLandscapeConstant)
        return &kLandscapeIdentifier;
    return nullptr;
}

AdSize LocalAdService::GetSizeFromContentSizeIdentifier(const std::string& identifier) const
{
    if (identifier == kPortraitIdentifier)
        return AdSize{kPortraitWidth, kPortraitHeight};
    if (identifier == kLandscapeIdentifier)
        return AdSize{kLandscapeWidth, kLandscapeHeight};
    // The zero size tells SetCurrentContentSizeIdentifier to leave the banner's frame as it is.
    return AdSize{};
}

std::unique_ptr<AdBannerView> LocalAdService::CreateBannerView(const shell::Rect& frame)
{
    if (!HasClass("ADBannerView"))
        return nullptr;
    return std::make_unique<Banner>(*this, frame);
}

std::unique_ptr<AdInterstitial> LocalAdService::CreateInterstitialAd()
{
    if (!HasClass("ADInterstitialAd"))
        return nullptr;
    return std::make_unique<Interstitial>(*this);
}

// A delegate may destroy ads while they are polled: each is checked before its turn.
void LocalAdService::Poll()
{
    // Read once, so every ad in this round is judged by the same time.
    const double now = m_Clock();
    // The loop runs over a copy because delegates may create or destroy banners and so change
    // m_Banners; a banner made during the loop waits for the next poll.
    for (Banner* banner : std::vector<Banner*>(m_Banners))
        if (std::find(m_Banners.begin(), m_Banners.end(), banner) != m_Banners.end())
            banner->Poll(now);
    for (Interstitial* ad : std::vector<Interstitial*>(m_Interstitials))
        if (std::find(m_Interstitials.begin(), m_Interstitials.end(), ad) != m_Interstitials.end())
            ad->Poll(now);
}
} // namespace social
