/*
 * Shows a full-screen ad and keeps the player paused while it is up. Present pauses the player and
 * marks the delegate; the unload callback clears the mark and resumes, and the destructor resumes
 * if the mark is still set. The delegate keeps the last error until an ad loads.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneADInterstitialAd.h"

#include "PlatformDependent/zIzedoRadiru/AdShell.h"

// --- delegate ------------------------------------------------------------------------------------

void iPhoneADInterstitialAdDelegate::InterstitialAdDidLoad(social::AdInterstitial&)
{
    ResetError();
}

// Only the record's own pause is undone: an ad unloaded while waiting to be shown must not resume
// a player paused by something else.
void iPhoneADInterstitialAdDelegate::InterstitialAdDidUnload(social::AdInterstitial&)
{
    if (!m_PausedForPresentation)
        return;
    // Cleared along with the resume, so a second unload does not resume the player again.
    m_PausedForPresentation = false;
    AdShellPause(false);
}

void iPhoneADInterstitialAdDelegate::InterstitialAdDidFail(social::AdInterstitial&,
                                                           const social::AdError& error)
{
    m_Error = std::make_unique<iPhoneADError>(MakeADError(error));
}

bool iPhoneADInterstitialAdDelegate::InterstitialAdActionShouldBegin(social::AdInterstitial&, bool)
{
    // Lets the action go ahead; no pause is needed, since Present has already paused the player.
    return true;
}

void iPhoneADInterstitialAdDelegate::InterstitialAdActionDidFinish(social::AdInterstitial&) {}

// --- record --------------------------------------------------------------------------------------

iPhoneADInterstitialAd::iPhoneADInterstitialAd()
{
    social::AdService* service = social::GetAdService();
    if (service == nullptr || !service->HasClass("ADInterstitialAd"))
        return;
    m_InterstitialAd = service->CreateInterstitialAd();
    if (m_InterstitialAd == nullptr)
        return;
    // Created only together with the ad, so Present and the destructor may use the delegate once
    // the ad is known to exist.
    m_Delegate = std::make_unique<iPhoneADInterstitialAdDelegate>();
    m_InterstitialAd->SetDelegate(m_Delegate.get());
}

// A record destroyed while its ad is shown resumes the player, which would stay paused for good.
iPhoneADInterstitialAd::~iPhoneADInterstitialAd()
{
    if (m_InterstitialAd == nullptr)
        return;
    // Read before the delegate is destroyed; the delegate is then detached from the ad before it
    // is freed.
    const bool resume = m_Delegate->IsPausedForPresentation();
    m_InterstitialAd->SetDelegate(nullptr);
    m_Delegate.reset();
    m_InterstitialAd.reset();
    if (resume)
        AdShellPause(false);
}

bool iPhoneADInterstitialAd::Present()
{
    if (!IsLoaded())
        return false;
    if (IsPresented())
        return true;
    // Pause and mark come before the presentation, so an unload reported during it already finds
    // the mark and resumes the player.
    AdShellPause(true);
    m_Delegate->SetPausedForPresentation();
    m_InterstitialAd->PresentInView(AdShellGLView());
    m_Presented = true;
    return true;
}

void iPhoneADInterstitialAd::CancelAction()
{
    if (m_InterstitialAd != nullptr)
        m_InterstitialAd->CancelAction();
}

bool iPhoneADInterstitialAd::IsLoaded() const
{
    return m_InterstitialAd != nullptr && m_InterstitialAd->IsLoaded();
}

bool iPhoneADInterstitialAd::IsPresented() const
{
    // m_Presented is not cleared after Present sets it; an ad that is no longer loaded counts as
    // not presented.
    return IsLoaded() && m_Presented;
}

bool iPhoneADInterstitialAd::IsActionInProgress() const
{
    return m_InterstitialAd != nullptr && m_InterstitialAd->IsActionInProgress();
}

// The pointer is good only until the next load or failure, or until this object is destroyed.
const iPhoneADError* iPhoneADInterstitialAd::GetError() const
{
    return m_Delegate != nullptr ? m_Delegate->GetError() : nullptr;
}
