#pragma once

#include "Platform/Social/AdService.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneADError.h"

#include <memory>

// The interstitial's delegate: keeps the last error and resumes the player when the ad it paused
// the player for unloads.
class iPhoneADInterstitialAdDelegate : public social::AdInterstitialDelegate
{
public:
    // Null without an error.
    const iPhoneADError* GetError() const { return m_Error.get(); }
    void ResetError() { m_Error.reset(); }
    // The record paused the player to show the ad; its unloading resumes it.
    void SetPausedForPresentation() { m_PausedForPresentation = true; }
    bool IsPausedForPresentation() const { return m_PausedForPresentation; }

    void InterstitialAdDidLoad(social::AdInterstitial& ad) override;
    void InterstitialAdDidUnload(social::AdInterstitial& ad) override;
    void InterstitialAdDidFail(social::AdInterstitial& ad, const social::AdError& error) override;
    bool InterstitialAdActionShouldBegin(social::AdInterstitial& ad,
                                         bool willLeaveApplication) override;
    void InterstitialAdActionDidFinish(social::AdInterstitial& ad) override;

private:
    std::unique_ptr<iPhoneADError> m_Error;
    bool m_PausedForPresentation = false;
};

// A full-screen interstitial ad: created, loaded, presented once (the player paused) and
// unloaded (the player resumed). Without the ad service's interstitial class every operation
// does nothing and answers false or null. Main thread only.
class iPhoneADInterstitialAd
{
public:
    iPhoneADInterstitialAd();
    ~iPhoneADInterstitialAd();
    iPhoneADInterstitialAd(const iPhoneADInterstitialAd&) = delete;
    iPhoneADInterstitialAd& operator=(const iPhoneADInterstitialAd&) = delete;

    // False while not loaded; true without a second presentation once presented.
    bool Present();
    void CancelAction();
    bool IsLoaded() const;
    bool IsPresented() const;
    bool IsActionInProgress() const;
    const iPhoneADError* GetError() const;

private:
    std::unique_ptr<social::AdInterstitial> m_InterstitialAd;
    std::unique_ptr<iPhoneADInterstitialAdDelegate> m_Delegate;
    bool m_Presented = false;
};
