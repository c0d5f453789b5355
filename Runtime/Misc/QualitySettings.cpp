/*
 * Keeps a list of quality levels and the index of the current one, and passes the current level's
 * values on to textures, the LOD groups and the screen. Loaded data goes through CheckConsistency,
 * which forces values into range; AwakeFromLoad then replaces the index with the player's stored
 * choice and applies the level. Changes arrive through SetCurrentIndex, which switches levels, or
 * through setters that edit the current level in place. ApplySettings does the cheap part, while
 * antialiasing and vertical sync go through a new resolution request, made only when asked for and
 * when one of them differs.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

IMPLEMENT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

namespace
{
const char* const kGraphicsQualityKey = "VektuGraphicsQuality";

// Cascade and bone-weight counts: 1, 2 or 4.
int ClampToOneTwoOrFour(int value)
{
    if (value < 1)
        return 1;
    if (value > 4)
        return 4;
    // Only 1 to 4 get here, and 3 is the one value that is not allowed; it goes down to 2.
    return value == 3 ? 2 : value;
}

// Multisample counts: 0, 2, 4 or 8.
int ClampAntiAliasing(int samples)
{
    // Rounds down to the next allowed count: 1 gives 0, 3 gives 2, 7 gives 4 and 16 gives 8.
    if (samples < 2)
        return 0;
    if (samples < 4)
        return 2;
    return samples < 8 ? 4 : 8;
}

// Arguments are matched by position and many neighbours are plain ints, so a swapped pair still
// compiles. In the "Good" row, 2, 2, 1, 1, 2, 40 are two pixel lights, shadows 2, shadow
// resolution 1, projection 1, two cascades and a shadow distance of 40.
QualitySettings::QualitySetting MakeLevel(const char* name, int pixelLights, int shadows,
                                          int shadowResolution, int projection, int cascades,
                                          float shadowDistance, int blendWeights,
                                          int textureQuality, int anisotropic, int antiAliasing,
                                          int vSync, bool softParticles, bool softVegetation,
                                          float lodBias, int maximumLOD)
{
    QualitySettings::QualitySetting level;
    level.name = name;
    level.pixelLightCount = pixelLights;
    level.shadows = shadows;
    level.shadowResolution = shadowResolution;
    level.shadowProjection = projection;
    level.shadowCascades = cascades;
    level.shadowDistance = shadowDistance;
    level.blendWeights = blendWeights;
    level.textureQuality = textureQuality;
    level.anisotropicTextures = anisotropic;
    level.antiAliasing = antiAliasing;
    level.vSyncCount = vSync;
    level.softParticles = softParticles;
    level.softVegetation = softVegetation;
    level.lodBias = lodBias;
    level.maximumLODLevel = maximumLOD;
    return level;
}
} // namespace

// Corrects values instead of rejecting them, so a level with bad data stays usable. The pixel
// light count has a lower bound only.
void QualitySettings::QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampToOneTwoOrFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    // Written so that a stored NaN becomes 0 as well.
    if (!(shadowDistance >= 0.0f))
        shadowDistance = 0.0f;
    blendWeights = ClampToOneTwoOrFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 3);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // The negated test catches NaN here too, since any comparison with NaN is false.
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

// Built once, on the first call, and shared by reference; Reset copies it. kDefaultQualityLevel
// must stay a valid index into this table, 0 to 5, as CheckConsistency uses it without a check.
const QualitySettings::QualitySettingsVector& QualitySettings::GetDefaultQualitySettings()
{
    static const QualitySettingsVector levels = {
        MakeLevel("Fastest", 0, 0, 0, 1, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 0),
        MakeLevel("Fast", 0, 0, 0, 1, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 0),
        MakeLevel("Simple", 1, 1, 0, 1, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 0),
        MakeLevel("Good", 2, 2, 1, 1, 2, 40, 2, 0, 1, 0, 1, false, true, 1.0f, 0),
        MakeLevel("Beautiful", 3, 2, 2, 1, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 0),
        MakeLevel("Fantastic", 4, 2, 2, 1, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 0),
    };
    return levels;
}

bool QualitySettings::ExpensiveSettingsDiffer(const QualitySetting& a, const QualitySetting& b)
{
    return a.antiAliasing != b.antiAliasing || a.vSyncCount != b.vSyncCount;
}

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

QualitySettings::~QualitySettings() = default;

// Restores the built-in levels and index in memory only; the player's stored choice is not touched
// and nothing is applied.
void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = GetDefaultQualitySettings();
    m_CurrentQuality = kDefaultQualityLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // An empty list gets one default level first, so that the index clamped at the end refers to a
    // level that exists.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultQualitySettings()[kDefaultQualityLevel]);
    for (QualitySetting& level : m_QualitySettings)
        level.CheckConsistency();
    m_CurrentQuality = ClampIndex(m_CurrentQuality);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The loaded index serves as the fallback for a missing preference. The stored choice may come
    // from a longer list, so it is clamped: 5 with three levels becomes 2.
    m_CurrentQuality = ClampIndex(PlayerPrefs::GetInt(kGraphicsQualityKey, m_CurrentQuality));
    // There is no previous level to compare with at this point; -1 is accepted because the
    // expensive part is switched off.
    ApplySettings(-1, false);
}

int QualitySettings::ClampIndex(int index) const
{
    const int count = static_cast<int>(m_QualitySettings.size());
    // An empty list is handled apart because std::clamp with an upper bound of -1 below the lower
    // bound 0 is undefined. The 0 answered then is no usable index, which is why callers that
    // access a level ask HasLevels first.
    return count == 0 ? 0 : std::clamp(index, 0, count - 1);
}

bool QualitySettings::HasLevels() const
{
    if (!m_QualitySettings.empty())
        return true;
    ErrorString("The quality settings have no quality levels");
    return false;
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensive)
{
    if (!HasLevels())
        return;
    // The old index is kept before it is overwritten, since ApplySettings compares the old and new
    // levels by it. An index out of range is clamped, not refused, and the clamped value is what
    // the preferences receive.
    const int previous = m_CurrentQuality;
    m_CurrentQuality = ClampIndex(index);
    PlayerPrefs::SetInt(kGraphicsQualityKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensive);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensive)
{
    if (!HasLevels())
        return;
    // An index that clamping changes is out of range: with six levels, 6 becomes 5 and -1 becomes
    // 0. The test comes before anything is applied, so the error leaves no half-applied level.
    if (applyExpensive && ClampIndex(previousIndex) != previousIndex)
    {
        ErrorString(Format("Quality level %d does not exist: its settings cannot be compared with "
                           "the current level's, nothing is applied",
                           previousIndex));
        return;
    }
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisoLimit(level.anisotropicTextures);
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    if (LODGroupManager* lodGroups = GetLODGroupManagerPtr())
    {
        lodGroups->SetLODBias(level.lodBias);
        int maximumLODLevel = level.maximumLODLevel;
        // In a playing world the stripped level can only raise the limit: a level's 0 with a
        // stripped value of 2 gives 2. The stored setting itself is not changed.
        if (IsWorldPlaying())
            maximumLODLevel = std::max(maximumLODLevel, m_StrippedMaximumLODLevel);
        lodGroups->SetMaximumLODLevel(maximumLODLevel);
    }
    // applyExpensive is tested first, so a previous index of -1 is not used to access the list
    // when the flag is false.
    if (applyExpensive && ExpensiveSettingsDiffer(m_QualitySettings[previousIndex], level))
        ApplyExpensiveSettings();
}

void QualitySettings::ApplyExpensiveSettings()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    // Requests the size, mode and refresh rate already in use; the request is how a changed
    // antialiasing or vertical sync value reaches the screen. Without a screen manager the value
    // is merely stored.
    screen->RequestResolution(screen->GetWidth(), screen->GetHeight(), screen->IsFullScreen(),
                              screen->GetCurrentResolution().refreshRate);
}

// The position of a name in the result is the index that SetCurrentIndex takes.
std::vector<std::string> QualitySettings::GetQualitySettingsNames() const
{
    std::vector<std::string> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

// Shared by the setters whose change has to be applied; the answer tells them whether to do so.
// The raw argument is compared, before clamping: 3 samples against a stored 2 count as a change,
// are stored, and CheckConsistency brings them back to 2.
template <class T>
bool QualitySettings::StoreIfChanged(T QualitySetting::*field, T value)
{
    if (!HasLevels() || Current().*field == value)
        return false;
    Current().*field = value;
    CheckConsistency();
    return true;
}

void QualitySettings::SetBlendWeights(int weights)
{
    if (StoreIfChanged(&QualitySetting::blendWeights, weights))
        ApplySettings(-1, false);
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    // The value applied is the clamped one: a level of 9 is stored as 7 before ApplySettings reads
    // it.
    if (StoreIfChanged(&QualitySetting::maximumLODLevel, level))
        ApplySettings(-1, false);
}

void QualitySettings::SetLODBias(float bias)
{
    if (StoreIfChanged(&QualitySetting::lodBias, bias))
        ApplySettings(-1, false);
}

// Calls ApplyExpensiveSettings directly, because the edit happens inside one level and
// ApplySettings compares two. A request for 16 samples ends as 8.
void QualitySettings::SetAntiAliasing(int samples)
{
    if (StoreIfChanged(&QualitySetting::antiAliasing, samples))
        ApplyExpensiveSettings();
}

void QualitySettings::SetVSyncCount(int count)
{
    if (StoreIfChanged(&QualitySetting::vSyncCount, count))
        ApplyExpensiveSettings();
}

// Just stored in the current level; unlike the setters above, this one and those below push
// nothing to another system.
void QualitySettings::SetSoftVegetation(bool enabled)
{
    if (HasLevels())
        Current().softVegetation = enabled;
}

void QualitySettings::SetPixelLightCount(int count)
{
    if (HasLevels())
        Current().pixelLightCount = count;
}

void QualitySettings::SetShadowCascades(int cascades)
{
    // Clamped here because this setter does not go through CheckConsistency: 3 cascades become 2,
    // and 8 become 4.
    if (HasLevels())
        Current().shadowCascades = ClampToOneTwoOrFour(cascades);
}

void QualitySettings::SetShadowProjection(int projection)
{
    if (HasLevels())
        Current().shadowProjection = std::clamp(projection, 0, 1);
}

void QualitySettings::SetShadowDistance(float distance)
{
    if (HasLevels())
        Current().shadowDistance = distance < 0.0f ? 0.0f : distance;
}

QualitySettings& GetQualitySettings()
{
    // The cast is not checked at run time and relies on this context slot holding a
    // QualitySettings. Code that may run without the manager should use the pointer version below
    // and test for null.
    return static_cast<QualitySettings&>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(
        GetManagerPtrFromContext(ManagerContext::kQualitySettings));
}
