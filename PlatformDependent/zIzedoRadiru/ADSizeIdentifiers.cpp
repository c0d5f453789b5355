/*
 * Maps size codes to the ad service's identifier strings and back. Each conversion first looks the
 * pair up again and copies it into strings shared by the whole file. The pointers handed out refer
 * to those copies, so a later conversion in either direction can change the text behind them.
 */
#include "PlatformDependent/zIzedoRadiru/ADSizeIdentifiers.h"

#include "Platform/Social/AdService.h"

namespace
{
std::string kPortraitBanner;
std::string kLandscapeBanner;
// A failed lookup leaves the strings as an earlier one set them, so they count only while this is
// true.
bool gHaveIdentifiers = false;

bool ChooseConstants(const social::AdService& service, const char* portrait, const char* landscape)
{
    const std::string* portraitIdentifier = service.FindSizeIdentifierConstant(portrait);
    const std::string* landscapeIdentifier = service.FindSizeIdentifierConstant(landscape);
    // A pair is taken whole or not at all, so a portrait name from one pair never joins a
    // landscape name from the other.
    if (portraitIdentifier == nullptr || landscapeIdentifier == nullptr)
        return false;
    kPortraitBanner = *portraitIdentifier;
    kLandscapeBanner = *landscapeIdentifier;
    return true;
}
} // namespace

// Chosen again on every use: a service may be replaced by one at the same address.
void InitializeADSizeIdentifierConstants()
{
    const social::AdService* service = social::GetAdService();
    // The second pair is tried only when the first is incomplete; without a service neither is.
    gHaveIdentifiers =
        service != nullptr && (ChooseConstants(*service, "ADBannerContentSizeIdentifierPortrait",
                                               "ADBannerContentSizeIdentifierLandscape") ||
                               ChooseConstants(*service, "ADBannerContentSizeIdentifier320x50",
                                               "ADBannerContentSizeIdentifier480x32"));
}

const std::string* IntegerToSizeIdentifier(int code)
{
    InitializeADSizeIdentifierConstants();
    if (!gHaveIdentifiers)
        return nullptr;
    switch (code)
    {
    case kADSizePortrait:
        return &kPortraitBanner;
    case kADSizeLandscape:
        return &kLandscapeBanner;
    default:
        return nullptr;
    }
}

int SizeIdentifierToInteger(const std::string& identifier)
{
    InitializeADSizeIdentifierConstants();
    if (gHaveIdentifiers && identifier == kPortraitBanner)
        return kADSizePortrait;
    if (gHaveIdentifiers && identifier == kLandscapeBanner)
        return kADSizeLandscape;
    return kADSizeUnknown;
}
