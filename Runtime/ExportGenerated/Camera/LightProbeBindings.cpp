// Native side of VektuEngine.LightmapSettings, VektuEngine.LightProbes and
// VektuEngine.LightProbeGroup. The lightmap settings are those of the level loaded last; the
// lightmap slots cross as new LightmapData objects, whose two texture fields follow the object
// header. Array lengths are checked before the asset is resolved where the caller's mistake needs
// no asset to be seen.
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The fields of a managed LightmapData, after its object header.
struct ScriptingLightmapData
{
    // First reference after the header, at offset 0. It pairs with m_Lightmap in both directions.
    MonoObject* lightmapFar;
    // Second reference, at offset 8, paired with m_IndirectLightmap.
    MonoObject* lightmapNear;
};
// Two pointers of 8 bytes make 16, so this holds only for 64-bit builds. It checks the native
// struct alone; a change to the field order of the managed class would not be caught here.
static_assert(sizeof(ScriptingLightmapData) == 16 &&
                  offsetof(ScriptingLightmapData, lightmapNear) == 8,
              "the two references of VektuEngine.LightmapData");

// Steps over the MonoObject header to the fields. The argument must be a non-null LightmapData,
// since nothing is checked here: the getter passes objects it has just created, and the setter
// tests for null first.
ScriptingLightmapData& FieldsOf(MonoObject* data)
{
    return *reinterpret_cast<ScriptingLightmapData*>(reinterpret_cast<char*>(data) +
                                                     sizeof(MonoObject));
}

// The level always brings its lightmap settings; a world without a level has none to act on.
LightmapSettings& Settings()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    // The raise does not come back, so the dereference below is reached only with a real pointer.
    if (settings == nullptr)
        RaiseNullExceptionObject(nullptr);
    return *settings;
}

// Goes from the stored PPtr through the native pointer to the managed object; TextureFromScripting
// is the way back.
MonoObject* TextureToScripting(const PPtr<Texture2D>& texture)
{
    return ObjectToScriptingObjectImpl(static_cast<Texture2D*>(texture));
}

// Uses GetPtr, so a slot without a texture is accepted rather than raising.
PPtr<Texture2D> TextureFromScripting(MonoObject* texture)
{
    return PPtr<Texture2D>(Reference<Texture2D>(texture).GetPtr());
}

// Builds a new array with new elements on each read. Changing an element in managed code therefore
// has no effect on the settings until the array is assigned back.
MonoArray* LightmapSettings_Get_Custom_Prop_lightmaps()
{
    const std::vector<LightmapData>& lightmaps = Settings().GetLightmaps();
    MonoClass* dataClass = GetMonoManager().GetBuiltinMonoClass("LightmapData", false);
    MonoArray* array = mono_array_new(mono_domain_get(), dataClass, lightmaps.size());
    for (size_t i = 0; i < lightmaps.size(); ++i)
    {
        MonoObject* data = mono_object_new(mono_domain_get(), dataClass);
        // Stored before its fields are filled, so the array already refers to the object while its
        // textures are being turned into managed ones.
        mono_array_setref(array, i, data);
        // The field lies in managed memory, so the reference is stored through the collector's
        // write barrier. A plain assignment could leave a generational collector unaware of it.
        mono_gc_wbarrier_generic_store(&FieldsOf(data).lightmapFar,
                                       TextureToScripting(lightmaps[i].m_Lightmap));
        mono_gc_wbarrier_generic_store(&FieldsOf(data).lightmapNear,
                                       TextureToScripting(lightmaps[i].m_IndirectLightmap));
    }
    return array;
}

void LightmapSettings_Set_Custom_Prop_lightmaps(MonoArray* value)
{
    // Only null is refused. An empty array passes, gives a vector of length zero and so stores an
    // empty list.
    if (value == nullptr)
        RaiseNullException("(null)");
    std::vector<LightmapData> lightmaps(mono_array_length_safe(value));
    for (size_t i = 0; i < lightmaps.size(); ++i)
    {
        MonoObject* data = mono_array_get(value, MonoObject*, i);
        // One null element refuses the whole assignment. The settings are written only after the
        // loop, so with a null at index 2 of 3 the previous lightmaps stay as they were.
        if (data == nullptr)
        {
            // The raise does not unwind this frame's destructors.
            std::vector<LightmapData>().swap(lightmaps);
            RaiseNullException("(null)");
        }
        // Mirrors the getter: far goes to m_Lightmap and near to m_IndirectLightmap, so an array
        // read and assigned back keeps each texture in its slot.
        lightmaps[i].m_Lightmap = TextureFromScripting(FieldsOf(data).lightmapFar);
        lightmaps[i].m_IndirectLightmap = TextureFromScripting(FieldsOf(data).lightmapNear);
    }
    Settings().SetLightmaps(lightmaps);
}

int LightmapSettings_Get_Custom_Prop_lightmapsMode()
{
    return Settings().GetLightmapsMode();
}

void LightmapSettings_Set_Custom_Prop_lightmapsMode(int mode)
{
    // The integer is handed on without a range check.
    Settings().SetLightmapsMode(mode);
}

int LightmapSettings_Get_Custom_Prop_bakedColorSpace()
{
    return Settings().GetBakedColorSpace();
}

// Stored as the lightmap kind is: nothing reads it but the getter.
void LightmapSettings_Set_Custom_Prop_bakedColorSpace(int colorSpace)
{
    Settings().SetBakedColorSpace(colorSpace);
}

MonoObject* LightmapSettings_Get_Custom_Prop_lightProbes()
{
    return ObjectToScriptingObjectImpl(static_cast<LightProbes*>(Settings().GetLightProbes()));
}

void LightmapSettings_Set_Custom_Prop_lightProbes(Reference<LightProbes> probes)
{
    // GetPtr rather than GetReference, so assigning no probes does not raise.
    Settings().SetLightProbes(PPtr<LightProbes>(probes.GetPtr()));
}

VEKTU_ENGINE_REGISTRAR(LightmapSettings, get_lightmaps, LightmapSettings_Get_Custom_Prop_lightmaps)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, set_lightmaps, LightmapSettings_Set_Custom_Prop_lightmaps)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, get_lightmapsMode,
                       LightmapSettings_Get_Custom_Prop_lightmapsMode)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, set_lightmapsMode,
                       LightmapSettings_Set_Custom_Prop_lightmapsMode)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, get_bakedColorSpace,
                       LightmapSettings_Get_Custom_Prop_bakedColorSpace)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, set_bakedColorSpace,
                       LightmapSettings_Set_Custom_Prop_bakedColorSpace)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, get_lightProbes,
                       LightmapSettings_Get_Custom_Prop_lightProbes)
VEKTU_ENGINE_REGISTRAR(LightmapSettings, set_lightProbes,
                       LightmapSettings_Set_Custom_Prop_lightProbes)

MonoArray* LightProbes_Get_Custom_Prop_positions(Reference<LightProbes> self)
{
    const dynamic_array<Vector3f>& positions = self.GetReference().GetPositions();
    // The bytes are taken as they lie, so the element class given here has to have the layout of
    // the native Vector3f.
    return CreateScriptingArray(positions.data(), positions.size(),
                                GetMonoManager().GetCommonClasses().vector3);
}

// probe count * 27 floats; sets a damaged asset lacks read as zeros.
MonoArray* LightProbes_Get_Custom_Prop_coefficients(Reference<LightProbes> self)
{
    const LightProbes& probes = self.GetReference();
    const dynamic_array<LightProbeCoefficients>& sets = probes.GetCoefficients();
    // Without any sets the result is an empty array, not a run of zeros. Otherwise the probe count
    // decides the length: 4 probes give 4 * 27 = 108 floats, however many sets are stored.
    const size_t count = sets.empty() ? 0 : static_cast<size_t>(probes.GetProbeCount());
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().floatSingle,
                       count * LightProbeCoefficients::kCount);
    // Bounds the copy on both sides. With 4 probes and 3 sets, 81 floats are copied and the last
    // 27 keep the zeros of a new Mono array; with 5 sets, only 4 are copied.
    const size_t copied = std::min(count, sets.size());
    // Skips the copy when there is nothing to move, since memcpy wants valid pointers even for
    // zero bytes.
    if (copied != 0)
        memcpy(mono_array_addr_with_size(array, sizeof(float), 0), sets.data(),
               copied * sizeof(LightProbeCoefficients));
    return array;
}

void LightProbes_Set_Custom_Prop_coefficients(Reference<LightProbes> self, MonoArray* value)
{
    const int length = static_cast<int>(mono_array_length_safe(value));
    LightProbes& probes = self.GetReference();
    // The length must match exactly: 4 probes need 108 floats, and 107 or 109 are refused. A null
    // array counts as length 0, so it gets past this test only when the asset has no probes.
    if (length != probes.GetProbeCount() * LightProbeCoefficients::kCount)
        RaiseArgumentException("Coefficients array must have probeCount*9*3 elements");
    // A null array reaches the asset as no data, which it reports.
    const float* floats =
        value != nullptr
            ? reinterpret_cast<const float*>(mono_array_addr_with_size(value, sizeof(float), 0))
            : nullptr;
    probes.SetCoefficients(floats, length);
}

int LightProbes_Get_Custom_Prop_count(Reference<LightProbes> self)
{
    return self.GetReference().GetProbeCount();
}

int LightProbes_Get_Custom_Prop_cellCount(Reference<LightProbes> self)
{
    return self.GetReference().GetCellCount();
}

void LightProbes_CUSTOM_INTERNAL_CALL_GetInterpolatedLightProbe(Reference<LightProbes> self,
                                                                const Vector3f* position,
                                                                Reference<Renderer> renderer,
                                                                MonoArray* coefficients)
{
    // Tested before the probes are resolved, so a wrong array is reported even when the asset is
    // gone. Null counts as length 0 and fails here too, which guarantees room for the 27 floats
    // written below.
    if (mono_array_length_safe(coefficients) != LightProbeCoefficients::kCount)
        RaiseArgumentException("Coefficients array must have 9*3 elements");
    const LightProbes& probes = self.GetReference();
    // The result goes straight into the caller's array. The renderer is passed with GetPtr and may
    // be null, while a missing probe asset raises.
    probes.GetInterpolatedLightProbe(*position, renderer.GetPtr(),
                                     ScriptingArrayElements<float>(coefficients));
}

VEKTU_ENGINE_REGISTRAR(LightProbes, get_positions, LightProbes_Get_Custom_Prop_positions)
VEKTU_ENGINE_REGISTRAR(LightProbes, get_coefficients, LightProbes_Get_Custom_Prop_coefficients)
VEKTU_ENGINE_REGISTRAR(LightProbes, set_coefficients, LightProbes_Set_Custom_Prop_coefficients)
VEKTU_ENGINE_REGISTRAR(LightProbes, get_count, LightProbes_Get_Custom_Prop_count)
VEKTU_ENGINE_REGISTRAR(LightProbes, get_cellCount, LightProbes_Get_Custom_Prop_cellCount)
VEKTU_ENGINE_REGISTRAR(LightProbes, INTERNAL_CALL_GetInterpolatedLightProbe,
                       LightProbes_CUSTOM_INTERNAL_CALL_GetInterpolatedLightProbe)

// The group keeps no positions: neither call looks at the group.
MonoArray* LightProbeGroup_Get_Custom_Prop_probePositions(MonoObject*)
{
    // A fresh array of length 0 rather than null, so managed code can read its length or loop over
    // it.
    return mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().vector3, 0);
}

void LightProbeGroup_Set_Custom_Prop_probePositions(MonoObject*, MonoArray*) {}

VEKTU_ENGINE_REGISTRAR(LightProbeGroup, get_probePositions,
                       LightProbeGroup_Get_Custom_Prop_probePositions)
VEKTU_ENGINE_REGISTRAR(LightProbeGroup, set_probePositions,
                       LightProbeGroup_Set_Custom_Prop_probePositions)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_LightmapSettings_get_lightmaps,
    Register_VektuEngine_LightmapSettings_set_lightmaps,
    Register_VektuEngine_LightmapSettings_get_lightmapsMode,
    Register_VektuEngine_LightmapSettings_set_lightmapsMode,
    Register_VektuEngine_LightmapSettings_get_bakedColorSpace,
    Register_VektuEngine_LightmapSettings_set_bakedColorSpace,
    Register_VektuEngine_LightmapSettings_get_lightProbes,
    Register_VektuEngine_LightmapSettings_set_lightProbes,
    Register_VektuEngine_LightProbes_get_positions,
    Register_VektuEngine_LightProbes_get_coefficients,
    Register_VektuEngine_LightProbes_set_coefficients,
    Register_VektuEngine_LightProbes_get_count,
    Register_VektuEngine_LightProbes_get_cellCount,
    Register_VektuEngine_LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe,
    Register_VektuEngine_LightProbeGroup_get_probePositions,
    Register_VektuEngine_LightProbeGroup_set_probePositions,
};
// Eight calls for the settings, six for the probes and two for the group: 8 + 6 + 2 = 16.
static_assert(std::size(kRegistrars) == 16,
              "every internal call of the lightmap settings, light probes and probe groups");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
