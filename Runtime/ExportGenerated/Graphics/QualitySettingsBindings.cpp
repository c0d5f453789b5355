// Native side of VektuEngine.QualitySettings: the script face of the global quality manager. Level
// changes and the setters go through the manager, which clamps, checks consistency and applies
// the level's cheap values and, where asked, its expensive ones; queued frames are device-wide and
// belong to no level (the texture limit and anisotropic filtering are the texture's own settings,
// which the managed class reads through Texture). Without a manager or a level (only before the
// main data is loaded) the getters read zero, false or an empty array and the setters do nothing.
#include "Runtime/GfxDevice/GfxDeviceQueuedFrames.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <algorithm>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The manager when it has a current level to read.
const QualitySettings* ReadableQuality()
{
    // Looked up again on each call and not kept, so a getter that ran before the manager existed
    // starts to answer once it does.
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The null test has to come first, since the level list is read through the same pointer. An
    // empty list gives null as well, so a caller that gets a pointer may read GetCurrent without
    // testing for a level itself.
    return quality != nullptr && !quality->GetQualitySettings().empty() ? quality : nullptr;
}

// Reads one field of the current level through a pointer to member. T is deduced from the field,
// so the fallback T() has the field's own type: 0 for an int, 0.0F for a float, false for a bool.
template <class T>
T CurrentLevelValue(T QualitySettings::QualitySetting::*field)
{
    const QualitySettings* quality = ReadableQuality();
    return quality != nullptr ? quality->GetCurrent().*field : T();
}

// Each use defines a getter, a setter and the registrars for both. The getter converts the field's
// native type to the type the script sees; the setter needs just the manager and leaves the
// value's range to it. The macro does not fill kRegistrars: the two names it creates, such as
// Register_VektuEngine_QualitySettings_get_lodBias and its set_ partner, must be listed there by
// hand.
#define VEKTU_DEFINE_QUALITY_PROPERTY(property, Type, Field, Setter)                               \
    Type QualitySettings_Get_Custom_Prop_##property()                                              \
    {                                                                                              \
        return static_cast<Type>(CurrentLevelValue(&QualitySettings::QualitySetting::Field));      \
    }                                                                                              \
    void QualitySettings_Set_Custom_Prop_##property(Type value)                                    \
    {                                                                                              \
        if (QualitySettings* quality = GetQualitySettingsPtr())                                    \
            quality->Setter(value);                                                                \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(QualitySettings, get_##property,                                        \
                           QualitySettings_Get_Custom_Prop_##property)                             \
    VEKTU_ENGINE_REGISTRAR(QualitySettings, set_##property,                                        \
                           QualitySettings_Set_Custom_Prop_##property)

// The first argument is the script's property name and is pasted into the function and registrar
// names, while the third names the native field and the fourth the manager's setter, so the
// spellings may differ, as with lodBias and SetLODBias. These nine lines produce eighteen internal
// calls.
VEKTU_DEFINE_QUALITY_PROPERTY(pixelLightCount, int, pixelLightCount, SetPixelLightCount)
VEKTU_DEFINE_QUALITY_PROPERTY(shadowProjection, int, shadowProjection, SetShadowProjection)
VEKTU_DEFINE_QUALITY_PROPERTY(shadowCascades, int, shadowCascades, SetShadowCascades)
VEKTU_DEFINE_QUALITY_PROPERTY(shadowDistance, float, shadowDistance, SetShadowDistance)
VEKTU_DEFINE_QUALITY_PROPERTY(blendWeights, int, blendWeights, SetBlendWeights)
VEKTU_DEFINE_QUALITY_PROPERTY(lodBias, float, lodBias, SetLODBias)
VEKTU_DEFINE_QUALITY_PROPERTY(maximumLODLevel, int, maximumLODLevel, SetMaximumLODLevel)
VEKTU_DEFINE_QUALITY_PROPERTY(antiAliasing, int, antiAliasing, SetAntiAliasing)
VEKTU_DEFINE_QUALITY_PROPERTY(vSyncCount, int, vSyncCount, SetVSyncCount)

MonoBoolean QualitySettings_Get_Custom_Prop_softVegetation()
{
    // Written out instead of using the macro, because the macro's setter hands its value on as it
    // came, while the setter below first turns the script's MonoBoolean into a bool.
    return CurrentLevelValue(&QualitySettings::QualitySetting::softVegetation);
}

void QualitySettings_Set_Custom_Prop_softVegetation(MonoBoolean value)
{
    // Whatever is not zero counts as true, so a 2 from the script arrives at the manager as plain
    // true.
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->SetSoftVegetation(value != 0);
}

MonoArray* QualitySettings_Get_Custom_Prop_names()
{
    // Asks the manager directly and not through ReadableQuality, because no current level is read
    // here.
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Both branches go through the conversion, so without a manager the script still gets an
    // array, one of length zero. The conditional yields a temporary vector, which lives until the
    // conversion has returned.
    return StringVectorToMono(quality != nullptr ? quality->GetQualitySettingsNames()
                                                 : std::vector<std::string>());
}

// Shared by both level getters and by the two step functions. Without a manager it gives 0, which
// a script cannot tell from the first level being selected.
int CurrentIndex()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrentIndex() : 0;
}

// The level changes of this unit all end here. The index is passed on as given, so callers may
// step outside the list and leave the clamping to the manager.
void SelectLevel(int index, bool applyExpensiveChanges)
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->SetCurrentIndex(index, applyExpensiveChanges);
}

int QualitySettings_CUSTOM_GetQualityLevel()
{
    // The same value as the currentLevel property; the two names differ for the script alone.
    return CurrentIndex();
}

void QualitySettings_CUSTOM_SetQualityLevel(int index, MonoBoolean applyExpensiveChanges)
{
    SelectLevel(index, applyExpensiveChanges != 0);
}

int QualitySettings_Get_Custom_Prop_currentLevel()
{
    return CurrentIndex();
}

void QualitySettings_Set_Custom_Prop_currentLevel(int value)
{
    // A property assignment has no room for a second argument, so the expensive changes are
    // applied here each time. A script that wants to skip them calls SetQualityLevel with false.
    SelectLevel(value, true);
}

// One past the last level selects the last level again, which still applies it.
void QualitySettings_CUSTOM_IncreaseLevel(MonoBoolean applyExpensiveChanges)
{
    // Without a manager CurrentIndex gives 0 and the request for level 1 is dropped in
    // SelectLevel, which finds no manager either.
    SelectLevel(CurrentIndex() + 1, applyExpensiveChanges != 0);
}

void QualitySettings_CUSTOM_DecreaseLevel(MonoBoolean applyExpensiveChanges)
{
    // At level 0 this asks for -1, which the manager clamps back to 0, so the first level is
    // applied again.
    SelectLevel(CurrentIndex() - 1, applyExpensiveChanges != 0);
}

int QualitySettings_Get_Custom_Prop_maxQueuedFrames()
{
    // Goes straight to the device setting, so it answers even when there is no quality manager.
    return GetGfxDeviceMaxQueuedFrames();
}

void QualitySettings_Set_Custom_Prop_maxQueuedFrames(int value)
{
    // Negative values all become -1 and values above 10 become 10: -5 gives -1, 0 stays 0, 3 stays
    // 3 and 25 gives 10.
    SetGfxDeviceMaxQueuedFrames(value < 0 ? -1 : std::min(value, 10));
}

int QualitySettings_Get_Custom_Prop_desiredColorSpace()
{
    // The colour space comes from the player settings and not from a quality level, so a level
    // change does not pass through here. With no settings it reads 0.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetDesiredColorSpace() : 0;
}

int QualitySettings_Get_Custom_Prop_activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Uses a different accessor from the desired one, so scripts should not assume that the two
    // values agree.
    return settings != nullptr ? settings->GetActiveColorSpace() : 0;
}

// The first two arguments form the registrar's name used in the table below, and the third is the
// function it binds. Renaming a property therefore means changing this line and its table entry
// together.
VEKTU_ENGINE_REGISTRAR(QualitySettings, get_softVegetation,
                       QualitySettings_Get_Custom_Prop_softVegetation)
VEKTU_ENGINE_REGISTRAR(QualitySettings, set_softVegetation,
                       QualitySettings_Set_Custom_Prop_softVegetation)
VEKTU_ENGINE_REGISTRAR(QualitySettings, get_names, QualitySettings_Get_Custom_Prop_names)
VEKTU_ENGINE_REGISTRAR(QualitySettings, GetQualityLevel, QualitySettings_CUSTOM_GetQualityLevel)
VEKTU_ENGINE_REGISTRAR(QualitySettings, SetQualityLevel, QualitySettings_CUSTOM_SetQualityLevel)
VEKTU_ENGINE_REGISTRAR(QualitySettings, get_currentLevel,
                       QualitySettings_Get_Custom_Prop_currentLevel)
VEKTU_ENGINE_REGISTRAR(QualitySettings, set_currentLevel,
                       QualitySettings_Set_Custom_Prop_currentLevel)
VEKTU_ENGINE_REGISTRAR(QualitySettings, IncreaseLevel, QualitySettings_CUSTOM_IncreaseLevel)
VEKTU_ENGINE_REGISTRAR(QualitySettings, DecreaseLevel, QualitySettings_CUSTOM_DecreaseLevel)
VEKTU_ENGINE_REGISTRAR(QualitySettings, get_maxQueuedFrames,
                       QualitySettings_Get_Custom_Prop_maxQueuedFrames)
VEKTU_ENGINE_REGISTRAR(QualitySettings, set_maxQueuedFrames,
                       QualitySettings_Set_Custom_Prop_maxQueuedFrames)
VEKTU_ENGINE_REGISTRAR(QualitySettings, get_desiredColorSpace,
                       QualitySettings_Get_Custom_Prop_desiredColorSpace)
VEKTU_ENGINE_REGISTRAR(QualitySettings, get_activeColorSpace,
                       QualitySettings_Get_Custom_Prop_activeColorSpace)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_QualitySettings_get_names,
    Register_VektuEngine_QualitySettings_GetQualityLevel,
    Register_VektuEngine_QualitySettings_SetQualityLevel,
    Register_VektuEngine_QualitySettings_get_currentLevel,
    Register_VektuEngine_QualitySettings_set_currentLevel,
    Register_VektuEngine_QualitySettings_IncreaseLevel,
    Register_VektuEngine_QualitySettings_DecreaseLevel,
    Register_VektuEngine_QualitySettings_get_pixelLightCount,
    Register_VektuEngine_QualitySettings_set_pixelLightCount,
    Register_VektuEngine_QualitySettings_get_shadowProjection,
    Register_VektuEngine_QualitySettings_set_shadowProjection,
    Register_VektuEngine_QualitySettings_get_shadowCascades,
    Register_VektuEngine_QualitySettings_set_shadowCascades,
    Register_VektuEngine_QualitySettings_get_shadowDistance,
    Register_VektuEngine_QualitySettings_set_shadowDistance,
    Register_VektuEngine_QualitySettings_get_blendWeights,
    Register_VektuEngine_QualitySettings_set_blendWeights,
    Register_VektuEngine_QualitySettings_get_lodBias,
    Register_VektuEngine_QualitySettings_set_lodBias,
    Register_VektuEngine_QualitySettings_get_maximumLODLevel,
    Register_VektuEngine_QualitySettings_set_maximumLODLevel,
    Register_VektuEngine_QualitySettings_get_antiAliasing,
    Register_VektuEngine_QualitySettings_set_antiAliasing,
    Register_VektuEngine_QualitySettings_get_vSyncCount,
    Register_VektuEngine_QualitySettings_set_vSyncCount,
    Register_VektuEngine_QualitySettings_get_softVegetation,
    Register_VektuEngine_QualitySettings_set_softVegetation,
    Register_VektuEngine_QualitySettings_get_maxQueuedFrames,
    Register_VektuEngine_QualitySettings_set_maxQueuedFrames,
    Register_VektuEngine_QualitySettings_get_desiredColorSpace,
    Register_VektuEngine_QualitySettings_get_activeColorSpace,
};
// Eighteen entries come from the macro and thirteen are written by hand. The assertion compares
// the count alone, so a new read and write property needs two table entries and a number raised by
// two.
static_assert(std::size(kRegistrars) == 31, "every QualitySettings internal call is registered");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Stands last because it needs the finished table.
VEKTU_BINDING_UNIT(kRegistrars);
