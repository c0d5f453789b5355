#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <string>
#include <vector>

// The global manager (slot 13) with the named quality levels and the index of the current one,
// which the player preferences remember across runs under "VektuGraphicsQuality". Selecting a
// level pushes its cheap settings (texture filtering and size, level of detail) to the engine at
// once and, when asked, re-requests the screen resolution if anti-aliasing or vertical sync
// changed, so that the display surface is rebuilt. After CheckConsistency there is at least one
// level, every level holds valid values and the current index names a level.
class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct QualitySetting
    {
        std::string name;
        int pixelLightCount = 0;
        int shadows = 0;
        int shadowResolution = 0;
        int shadowProjection = 0;
        int shadowCascades = 1;
        float shadowDistance = 0.0f;
        int blendWeights = 1;
        int textureQuality = 0;
        int anisotropicTextures = 0;
        int antiAliasing = 0;
        bool softParticles = false;
        bool softVegetation = false;
        int vSyncCount = 0;
        float lodBias = 1.0f;
        int maximumLODLevel = 0;

        // Clamps every value into its valid range.
        void CheckConsistency();

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "QualitySetting"; }
    };
    typedef std::vector<QualitySetting> QualitySettingsVector;

    // The six default levels, "Fastest" to "Fantastic"; "Good" is index 3.
    static const QualitySettingsVector& GetDefaultQualitySettings();
    enum
    {
        kDefaultQualityLevel = 3,
    };
    // Whether going from one level to the other needs the display surface rebuilt.
    static bool ExpensiveSettingsDiffer(const QualitySetting& a, const QualitySetting& b);

    QualitySettings(MemLabelId label, ObjectCreationMode mode);
    ~QualitySettings() override;

    // All six default levels, the current one "Good".
    void Reset() override;
    void CheckConsistency() override;
    // Makes the remembered level current (clamped to the levels) and applies it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int GetCurrentIndex() const { return m_CurrentQuality; }
    // Selects a level (clamped to the levels), remembers it and applies it.
    void SetCurrentIndex(int index, bool applyExpensive);
    // Pushes the current level to the engine; with applyExpensive, re-requests the resolution
    // when the previous level's anti-aliasing or vertical sync differ. A previous index that
    // names no level cannot be compared and is refused with an error when applyExpensive is set.
    void ApplySettings(int previousIndex, bool applyExpensive);

    const QualitySettingsVector& GetQualitySettings() const { return m_QualitySettings; }
    // The current level; valid once there is at least one level.
    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    std::vector<std::string> GetQualitySettingsNames() const;
    float GetShadowDistanceForRendering() const { return GetCurrent().shadowDistance; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // Setters of the current level. The first five compare first: an equal value does nothing.
    void SetBlendWeights(int weights);
    void SetMaximumLODLevel(int level);
    void SetLODBias(float bias);
    void SetAntiAliasing(int samples);
    void SetVSyncCount(int count);
    void SetSoftVegetation(bool enabled);
    void SetPixelLightCount(int count);
    // 1, 2 or 4: below 1 gives 1, above 4 gives 4, 3 gives 2.
    void SetShadowCascades(int cascades);
    // Clamped to 0-1.
    void SetShadowProjection(int projection);
    // A negative distance is stored as 0.
    void SetShadowDistance(float distance);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(5);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kMetaSimpleView);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kMetaSimpleView);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }

private:
    QualitySetting& Current() { return m_QualitySettings[m_CurrentQuality]; }
    int ClampIndex(int index) const;
    // Re-requests the current resolution so that the display surface is rebuilt.
    void ApplyExpensiveSettings();
    // Whether any level exists; reports the refused call when none does.
    bool HasLevels() const;
    // Stores a value of the current level that differs from the stored one, then checks the
    // levels' consistency; whether it stored.
    template <class T>
    bool StoreIfChanged(T QualitySetting::*field, T value);

    QualitySettingsVector m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};

template <class TransferFunction>
void QualitySettings::QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kMetaSimpleView);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kMetaSimpleView);
    transfer.Transfer(shadows, "shadows", kMetaSimpleView);
    transfer.Transfer(shadowResolution, "shadowResolution", kMetaSimpleView);
    transfer.Transfer(shadowProjection, "shadowProjection", kMetaSimpleView);
    transfer.Transfer(shadowCascades, "shadowCascades", kMetaSimpleView);
    transfer.Transfer(shadowDistance, "shadowDistance", kMetaSimpleView);
    transfer.Transfer(blendWeights, "blendWeights", kMetaSimpleView);
    transfer.Transfer(textureQuality, "textureQuality", kMetaSimpleView);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kMetaSimpleView);
    transfer.Transfer(antiAliasing, "antiAliasing", kMetaSimpleView);
    transfer.Transfer(softParticles, "softParticles", kMetaSimpleView);
    transfer.Transfer(softVegetation, "softVegetation", kMetaSimpleView | kMetaHidden);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kMetaSimpleView);
    transfer.Transfer(lodBias, "lodBias", kMetaSimpleView);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kMetaSimpleView);
    transfer.Align();
}

QualitySettings& GetQualitySettings();
// Null before the main data file's managers are loaded.
QualitySettings* GetQualitySettingsPtr();
