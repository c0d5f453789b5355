#pragma once

#include "PlatformDependent/zIzedoRadiru/iPhoneADError.h"

// A full-screen interstitial ad, answering as without ad classes until the ad service exists.
class iPhoneADInterstitialAd
{
public:
    bool Present() { return false; }
    void CancelAction() {}
    bool IsLoaded() const { return false; }
    bool IsPresented() const { return false; }
    bool IsActionInProgress() const { return false; }
    const iPhoneADError* GetError() const { return nullptr; }
};
