#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"

#include <string>

// The global manager (slot 0, the first of the main data file) with the presentation settings
// chosen when the game was built: names, default screen size and orientation, the orientations
// that may be auto-rotated to, display buffer depths, the activity indicator, the accelerometer
// rate, rendering path and colour space. The settings of other target platforms are stored and
// carried along unused. CheckConsistency keeps the rendering path in 0-2 and the colour space in
// 0-1; data written under the older web screen size keys is read into the current fields.
class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The aspect ratios a desktop player offers, stored as five flags.
    enum AspectRatio
    {
        kAspectOthers = 0,
        kAspect4by3,
        kAspect5by4,
        kAspect16by10,
        kAspect16by9,
        kAspectRatioCount,
    };
    struct AspectRatios
    {
        bool enabled[kAspectRatioCount] = {true, true, true, true, true};

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "AspectRatios"; }
    };

    // Orientation numbers of the orientation settings; 4 as the default orientation means
    // automatic rotation.
    enum Orientation
    {
        kPortrait = 0,
        kPortraitUpsideDown = 1,
        kLandscapeRight = 2,
        kLandscapeLeft = 3,
        kAutoRotation = 4,
    };

    PlayerSettings(MemLabelId label, ObjectCreationMode mode);
    ~PlayerSettings() override;

    // Registers the older stored names of the web screen size.
    static void InitializeClass();
    static void CleanupClass() {}

    void CheckConsistency() override;

    // The allowed flag of orientation 0 to 3; any other number is an error and answers false.
    bool GetAutoRotationAllowed(int orientation) const;
    // The stored colour space where the graphics device can choose it, else 0 (gamma).
    int GetActiveColorSpace() const;
    int GetDesiredColorSpace() const { return m_ActiveColorSpace; }

    const std::string& GetCompanyName() const { return m_CompanyName; }
    const std::string& GetProductName() const { return m_ProductName; }
    int GetDefaultScreenOrientation() const { return m_DefaultScreenOrientation; }
    int GetTargetResolution() const { return m_TargetResolution; }
    int GetAccelerometerFrequency() const { return m_AccelerometerFrequency; }
    int GetIOSShowActivityIndicatorOnLoading() const { return m_IOSShowActivityIndicatorOnLoading; }
    bool GetUseOSAutorotation() const { return m_UseOSAutorotation; }
    bool GetUse32BitDisplayBuffer() const { return m_Use32BitDisplayBuffer; }
    void SetUse32BitDisplayBuffer(bool use) { m_Use32BitDisplayBuffer = use; }
    bool GetOverrideIPodMusic() const { return m_OverrideIPodMusic; }
    int GetRenderingPath() const { return m_RenderingPath; }
    bool GetRunInBackground() const { return m_RunInBackground; }
    void SetRunInBackground(bool run) { m_RunInBackground = run; }
    int GetDefaultScreenWidth() const { return m_DefaultScreenWidth; }
    int GetDefaultScreenHeight() const { return m_DefaultScreenHeight; }
    int GetDefaultWebScreenWidth() const { return m_DefaultWebScreenWidth; }
    int GetDefaultWebScreenHeight() const { return m_DefaultWebScreenHeight; }
    const AspectRatios& GetSupportedAspectRatios() const { return m_SupportedAspectRatios; }
    // The hosting page's absolute URL and source value: there is no hosting page, so both are
    // empty; they are not stored.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool m_AndroidProfiler = false;
    int m_DefaultScreenOrientation = kPortrait;
    int m_TargetDevice = 2;
    int m_TargetPlatform = 1;
    int m_TargetResolution = 0;
    int m_AccelerometerFrequency = 60;
    std::string m_CompanyName;
    std::string m_ProductName;
    int m_DefaultScreenWidth = 1024;
    int m_DefaultScreenHeight = 768;
    int m_DefaultWebScreenWidth = 960;
    int m_DefaultWebScreenHeight = 600;
    int m_RenderingPath = 1;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    int m_IOSShowActivityIndicatorOnLoading = -1;
    int m_AndroidShowActivityIndicatorOnLoading = -1;
    int m_DisplayResolutionDialog = 1;
    bool m_AllowedAutorotateToPortrait = true;
    bool m_AllowedAutorotateToPortraitUpsideDown = true;
    bool m_AllowedAutorotateToLandscapeRight = true;
    bool m_AllowedAutorotateToLandscapeLeft = true;
    bool m_UseOSAutorotation = true;
    bool m_Use32BitDisplayBuffer = false;
    bool m_Use24BitDepthBuffer = false;
    bool m_DefaultIsFullScreen = false;
    bool m_RunInBackground = false;
    bool m_CaptureSingleScreen = false;
    bool m_OverrideIPodMusic = false;
    bool m_UsePlayerLog = true;
    bool m_XboxSkinOnGPU = true;
    bool m_XboxEnableAvatar = false;
    bool m_XboxEnableKinect = false;
    bool m_XboxEnableKinectAutoTracking = false;
    bool m_XboxEnableSpeech = false;
    int m_WiiHio2Usage = -1;
    int m_WiiLoadingScreenRectPlacement = 0;
    ColorRGBAf m_WiiLoadingScreenBackground{1.0f, 1.0f, 1.0f, 1.0f};
    int m_WiiLoadingScreenPeriod = 1000;
    std::string m_WiiLoadingScreenFileName;
    Rectf m_WiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

// The stored names of the aspect ratio flags, indexed by AspectRatio.
extern const char* const kAspectRatioSerializeNames[PlayerSettings::kAspectRatioCount];

template <class TransferFunction>
void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    for (int ratio : {kAspect4by3, kAspect5by4, kAspect16by10, kAspect16by9, kAspectOthers})
        transfer.Transfer(enabled[ratio], kAspectRatioSerializeNames[ratio]);
    transfer.Align();
}

template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(m_DefaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(m_TargetDevice, "targetDevice");
    transfer.Transfer(m_TargetPlatform, "targetPlatform");
    transfer.Transfer(m_TargetResolution, "targetResolution");
    transfer.Transfer(m_AccelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(m_CompanyName, "companyName");
    transfer.Transfer(m_ProductName, "productName");
    transfer.Transfer(m_DefaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(m_DefaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(m_DefaultWebScreenWidth, "defaultScreenWidthWeb");
    transfer.Transfer(m_DefaultWebScreenHeight, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Align();
    transfer.Transfer(m_IOSShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(m_AndroidShowActivityIndicatorOnLoading,
                      "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(m_DisplayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(m_AllowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(m_AllowedAutorotateToPortraitUpsideDown,
                      "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(m_AllowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(m_AllowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(m_UseOSAutorotation, "useOSAutorotation");
    transfer.Transfer(m_Use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(m_Use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(m_DefaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(m_RunInBackground, "runInBackground");
    transfer.Transfer(m_CaptureSingleScreen, "captureSingleScreen");
    transfer.Transfer(m_OverrideIPodMusic, "Override IPod Music");
    transfer.Transfer(m_UsePlayerLog, "usePlayerLog");
    transfer.Transfer(m_XboxSkinOnGPU, "xboxSkinOnGPU");
    transfer.Transfer(m_XboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(m_XboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(m_XboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(m_XboxEnableSpeech, "xboxEnableSpeech");
    transfer.Align();
    transfer.Transfer(m_WiiHio2Usage, "wiiHio2Usage");
    transfer.Transfer(m_WiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    transfer.Transfer(m_WiiLoadingScreenBackground, "wiiLoadingScreenBackground");
    transfer.Transfer(m_WiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(m_WiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    transfer.Transfer(m_WiiLoadingScreenRect, "wiiLoadingScreenRect");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
}

PlayerSettings& GetPlayerSettings();
// Null before the main data file's managers are loaded.
PlayerSettings* GetPlayerSettingsPtr();
