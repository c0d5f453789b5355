/*
 * Stands in for an ad provider: the service hands out banners and interstitials, and the test
 * drives each one by hand through its load, failure and action methods, which update the ad's
 * flags and then call its delegate if it has one. Ads add themselves to the service's lists when
 * constructed and blank their entry when destroyed, so the service must outlive them.
 * ScopedAdService swaps the service in as the global one.
 */
#include "Tests/Support/Runtime/ScriptedAdService.h"

#include <algorithm>

// FindSizeIdentifierConstant returns the addresses of these two strings, and
// GetSizeFromContentSizeIdentifier compares by value, so a copied identifier works too.
const std::string ScriptedAdService::kPortraitIdentifier = "scripted-portrait";
const std::string ScriptedAdService::kLandscapeIdentifier = "scripted-landscape";

// --- banner --------------------------------------------------------------------------------------

ScriptedAdService::Banner::Banner(ScriptedAdService& service, const shell::Rect& frame)
    : social::AdBannerView(service, frame, kPortraitIdentifier)
    , m_Service(service)
{
    m_Service.m_Banners.push_back(this);
}

ScriptedAdService::Banner::~Banner()
{
    // The entry is set to null and not erased, so BannerAt indexes and GetBannerCount stay the
    // same. After the newest banner dies, LastBanner gives null even if an older one is still
    // alive.
    std::replace(m_Service.m_Banners.begin(), m_Service.m_Banners.end(), this,
                 static_cast<Banner*>(nullptr));
}

void ScriptedAdService::Banner::CancelBannerViewAction()
{
    // Cancelling a running action goes through FinishAction, so the delegate hears that it
    // finished; with none running the delegate hears nothing.
    if (m_ActionInProgress)
        FinishAction();
}

void ScriptedAdService::Banner::Load()
{
    // Set before the callback, so a delegate that asks IsBannerLoaded from inside it gets true.
    m_Loaded = true;
    if (GetDelegate() != nullptr)
        GetDelegate()->BannerViewDidLoadAd(*this);
}

void ScriptedAdService::Banner::Fail(const social::AdError& error)
{
    // Leaves m_Loaded as it was: a banner that loaded earlier still reports itself loaded after a
    // failure.
    if (GetDelegate() != nullptr)
        GetDelegate()->BannerViewDidFailToReceiveAd(*this, error);
}

bool ScriptedAdService::Banner::BeginAction(bool willLeaveApplication)
{
    // Having no delegate counts as a yes. The flag is written only after the answer, so the
    // delegate does not yet see this action as in progress.
    const bool allowed = GetDelegate() == nullptr ||
                         GetDelegate()->BannerViewActionShouldBegin(*this, willLeaveApplication);
    m_ActionInProgress = allowed;
    return allowed;
}

void ScriptedAdService::Banner::FinishAction()
{
    // Cleared before the callback, so the delegate already sees the action as over.
    m_ActionInProgress = false;
    if (GetDelegate() != nullptr)
        GetDelegate()->BannerViewActionDidFinish(*this);
}

// --- interstitial --------------------------------------------------------------------------------

ScriptedAdService::Interstitial::Interstitial(ScriptedAdService& service)
    : m_Service(service)
{
    m_Service.m_Interstitials.push_back(this);
}

ScriptedAdService::Interstitial::~Interstitial()
{
    std::replace(m_Service.m_Interstitials.begin(), m_Service.m_Interstitials.end(), this,
                 static_cast<Interstitial*>(nullptr));
}

bool ScriptedAdService::Interstitial::PresentInView(shell::GLView* view)
{
    // A refused call changes neither the presentation count nor the recorded view, so a test can
    // tell it from a real presentation.
    if (!m_Loaded)
        return false;
    ++m_Presentations;
    m_PresentedView = view;
    return true;
}

void ScriptedAdService::Interstitial::Load()
{
    m_Loaded = true;
    if (GetDelegate() != nullptr)
        GetDelegate()->InterstitialAdDidLoad(*this);
}

void ScriptedAdService::Interstitial::Unload()
{
    // The count and view of earlier presentations survive unloading; only a new Load makes
    // PresentInView succeed again.
    m_Loaded = false;
    if (GetDelegate() != nullptr)
        GetDelegate()->InterstitialAdDidUnload(*this);
}

void ScriptedAdService::Interstitial::Fail(const social::AdError& error)
{
    if (GetDelegate() != nullptr)
        GetDelegate()->InterstitialAdDidFail(*this, error);
}

bool ScriptedAdService::Interstitial::BeginAction(bool willLeaveApplication)
{
    // Same rule as the banner's, but the only way to end this action is CancelAction, which clears
    // the flag without telling the delegate.
    const bool allowed = GetDelegate() == nullptr || GetDelegate()->InterstitialAdActionShouldBegin(
                                                         *this, willLeaveApplication);
    m_ActionInProgress = allowed;
    return allowed;
}

// --- service -------------------------------------------------------------------------------------

ScriptedAdService::ScriptedAdService(bool hasClasses, Constants constants)
    : m_HasClasses(hasClasses)
    , m_Constants(constants)
{
}

ScriptedAdService::~ScriptedAdService() = default;

bool ScriptedAdService::HasClass(const std::string& className) const
{
    return m_HasClasses && (className == "ADBannerView" || className == "ADInterstitialAd");
}

const std::string* ScriptedAdService::FindSizeIdentifierConstant(const std::string& name) const
{
    // The chosen family decides which two names exist. With kPixelConstants, the name ending in
    // "320x50" gives kPortraitIdentifier, while the one ending in "Portrait" gives null; with
    // kNoConstants both pointers stay null and no name matches.
    const char* portrait = nullptr;
    const char* landscape = nullptr;
    if (m_Constants == kOrientationConstants)
    {
        portrait = "ADBannerContentSizeIdentifierPortrait";
        landscape = "ADBannerContentSizeIdentifierLandscape";
    }
    else if (m_Constants == kPixelConstants)
    {
        portrait = "ADBannerContentSizeIdentifier320x50";
        landscape = "ADBannerContentSizeIdentifier480x32";
    }
    if (portrait != nullptr && name == portrait)
        return &kPortraitIdentifier;
    if (landscape != nullptr && name == landscape)
        return &kLandscapeIdentifier;
    return nullptr;
}

social::AdSize
ScriptedAdService::GetSizeFromContentSizeIdentifier(const std::string& identifier) const
{
    if (identifier == kPortraitIdentifier)
        return social::AdSize{320.0f, 50.0f};
    if (identifier == kLandscapeIdentifier)
        return social::AdSize{480.0f, 32.0f};
    return social::AdSize{};
}

std::unique_ptr<social::AdBannerView> ScriptedAdService::CreateBannerView(const shell::Rect& frame)
{
    // A service made without classes gives null here, in line with HasClass answering false.
    return m_HasClasses ? std::make_unique<Banner>(*this, frame) : nullptr;
}

std::unique_ptr<social::AdInterstitial> ScriptedAdService::CreateInterstitialAd()
{
    return m_HasClasses ? std::make_unique<Interstitial>(*this) : nullptr;
}

ScriptedAdService::Banner* ScriptedAdService::LastBanner() const
{
    return m_Banners.empty() ? nullptr : m_Banners.back();
}

ScriptedAdService::Interstitial* ScriptedAdService::LastInterstitial() const
{
    return m_Interstitials.empty() ? nullptr : m_Interstitials.back();
}

ScopedAdService::ScopedAdService(social::AdService* service)
    : m_Previous(social::GetAdService())
{
    // Only the pointer is kept, so the service must live at least as long as this scope. Nested
    // scopes must end in reverse order, or an older service is put back too late.
    social::SetAdService(service);
}

ScopedAdService::~ScopedAdService()
{
    social::SetAdService(m_Previous);
}
