/*
 * Prepares, checks and hands out the presentation settings, whose one instance lives in the
 * manager context. InitializeClass registers older key names for reading stored data, and
 * CheckConsistency brings two of the numbers into range. GetActiveColorSpace answers with the
 * stored choice only as far as the graphics device supports it.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_CLASS_HAS_INIT(PlayerSettings)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

const char* const kAspectRatioSerializeNames[PlayerSettings::kAspectRatioCount] = {
    "Others", "4:3", "5:4", "16:10", "16:9"};

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

PlayerSettings::~PlayerSettings() = default;

void PlayerSettings::InitializeClass()
{
    // The last name has to match the key that Transfer uses for the field; otherwise a value
    // stored under the older key finds no field.
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenHeight",
                                "defaultScreenHeightWeb");
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Values out of range are corrected, not refused: a stored 5 becomes 2 and a stored -1 becomes
    // 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case kPortrait:
        return m_AllowedAutorotateToPortrait;
    case kPortraitUpsideDown:
        return m_AllowedAutorotateToPortraitUpsideDown;
    case kLandscapeRight:
        return m_AllowedAutorotateToLandscapeRight;
    case kLandscapeLeft:
        return m_AllowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetActiveColorSpace() const
{
    // The field itself is left alone, so GetDesiredColorSpace can still answer 1 where this
    // answers 0.
    return gGraphicsCaps.hasSRGBReadWrite ? m_ActiveColorSpace : 0;
}

PlayerSettings& GetPlayerSettings()
{
    return static_cast<PlayerSettings&>(GetManagerFromContext(ManagerContext::kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPtrFromContext(ManagerContext::kPlayerSettings));
}
