/*
 * Translates between built-in shader parameter names and their table indices. Four constant tables
 * give index to name directly; for name to index, each table is copied with its synonyms into a
 * ParamNameLookup, and the four look-ups live together in gLookups. The public tests all go
 * through FindIn, which takes the mutex, builds the look-ups if they are absent and searches one
 * of them. The index-to-name functions read only the constant tables, so they need neither the
 * lock nor the look-ups.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// The order must match BuiltinShaderVectorParam entry for entry, since the position is the index
// handed out. Add a name and its enumerator at the same place: a table shorter than
// kShaderVecCount still compiles, but its tail would be null pointers that reach strcmp.
const char* const kVectorParamNames[kShaderVecCount] = {
    "vektu_LightColor0",
    "vektu_LightColor1",
    "vektu_LightColor2",
    "vektu_LightColor3",
    "vektu_LightPosition0",
    "vektu_LightPosition1",
    "vektu_LightPosition2",
    "vektu_LightPosition3",
    "glstate_light0_spotDirection",
    "glstate_light1_spotDirection",
    "glstate_light2_spotDirection",
    "glstate_light3_spotDirection",
    "vektu_LightAtten0",
    "vektu_LightAtten1",
    "vektu_LightAtten2",
    "vektu_LightAtten3",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "vektu_Ambient",
    "vektu_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "vektu_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "vektu_ShadowSplitSpheres0",
    "vektu_ShadowSplitSpheres1",
    "vektu_ShadowSplitSpheres2",
    "vektu_ShadowSplitSpheres3",
    "vektu_ShadowSplitSqRadii",
    "vektu_ShadowFadeCenterAndType",
    "vektu_Scale",
    "vektu_SHAr",
    "vektu_SHAg",
    "vektu_SHAb",
    "vektu_SHBr",
    "vektu_SHBg",
    "vektu_SHBb",
    "vektu_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "vektu_4LightPosX0",
    "vektu_4LightPosY0",
    "vektu_4LightPosZ0",
    "vektu_4LightAtten0",
    "vektu_LightmapST",
    "vektu_FogStart",
    "vektu_FogEnd",
    "vektu_FogDensity",
    "vektu_FogColor",
    "vektu_ColorSpaceGrey",
    "vektu_NPOTScale",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "vektu_Lightmap_TexelSize",
    "vektu_LightmapInd_TexelSize",
    "vektu_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "vektu_RandomRotation16_TexelSize",
};

// Ordered as BuiltinShaderMatrixParam: "_World2Shadow" is at position 2, the value of
// kShaderMatWorld2Shadow.
const char* const kMatrixParamNames[kShaderMatCount] = {
    "_WorldToCamera",     "_CameraToWorld", "_World2Shadow",         "_World2Shadow1",
    "_World2Shadow2",     "_World2Shadow3", "vektu_LightmapMatrix",  "_Projector",
    "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};

// Ordered as BuiltinShaderTexEnvParam. Both spellings, such as "gray" (3) and "grey" (4), are
// entries of their own with separate indices, not synonyms.
const char* const kTexEnvParamNames[kShaderTexEnvCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "lightmap",
    "vektu_Lightmap",
    "vektu_LightmapInd",
    "vektu_LightmapThird",
    "_DitherMaskLOD",
    "vektu_RandomRotation16",
};

// Ordered as BuiltinShaderInternalMatrixParam. These indices are a separate range from
// kMatrixParamNames: 0 is "glstate_matrix_mvp" here but "_WorldToCamera" there, so an index means
// nothing without its table.
const char* const kInternalMatrixParamNames[kShaderInternalMatCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "glstate_matrix_projection",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
};

struct ParamNameIndex
{
    // Not owned: it points at a string literal from the tables, which lives as long as the
    // program.
    const char* name;
    int index;
};

// Further names for entries of kVectorParamNames. "glstate_light2_diffuse" gives index 2, and
// GetBuiltinVectorParamName(2) answers "vektu_LightColor2", so a synonym does not survive the
// round trip.
const ParamNameIndex kVectorSynonyms[] = {
    {"glstate_light0_diffuse", kShaderVecVektuLightColor0},
    {"glstate_light1_diffuse", kShaderVecVektuLightColor1},
    {"glstate_light2_diffuse", kShaderVecVektuLightColor2},
    {"glstate_light3_diffuse", kShaderVecVektuLightColor3},
    {"glstate_light0_position", kShaderVecVektuLightPosition0},
    {"glstate_light1_position", kShaderVecVektuLightPosition1},
    {"glstate_light2_position", kShaderVecVektuLightPosition2},
    {"glstate_light3_position", kShaderVecVektuLightPosition3},
    {"glstate_light0_attenuation", kShaderVecVektuLightAtten0},
    {"glstate_light1_attenuation", kShaderVecVektuLightAtten1},
    {"glstate_light2_attenuation", kShaderVecVektuLightAtten2},
    {"glstate_light3_attenuation", kShaderVecVektuLightAtten3},
};

// Two of these share a target: "vektu_World2Shadow" and "vektu_World2Shadow0" both give
// kShaderMatWorld2Shadow.
const ParamNameIndex kMatrixSynonyms[] = {
    {"vektu_World2Shadow", kShaderMatWorld2Shadow},
    {"vektu_World2Shadow0", kShaderMatWorld2Shadow},
    {"vektu_World2Shadow1", kShaderMatWorld2Shadow1},
    {"vektu_World2Shadow2", kShaderMatWorld2Shadow2},
    {"vektu_World2Shadow3", kShaderMatWorld2Shadow3},
};

// A table's names, then its synonyms, sorted by name. Searched from the start with whole-string
// comparisons: each name is looked up once, at interning, so a linear search is enough.
class ParamNameLookup
{
public:
    template <size_t N>
    explicit ParamNameLookup(const char* const (&names)[N])
    {
        // Stores the table position in the entry now, because sorting later moves the entry away
        // from it.
        for (size_t i = 0; i < N; ++i)
            m_Entries.push_back({names[i], static_cast<int>(i)});
    }
    template <size_t N>
    void AddSynonyms(const ParamNameIndex (&synonyms)[N])
    {
        m_Entries.insert(m_Entries.end(), std::begin(synonyms), std::end(synonyms));
    }
    void Sort()
    {
        // Compares bytes with strcmp, so upper case sorts before underscore and lower case. Find
        // does not depend on this order.
        std::sort(m_Entries.begin(), m_Entries.end(),
                  [](const ParamNameIndex& a, const ParamNameIndex& b)
                  { return std::strcmp(a.name, b.name) < 0; });
    }
    bool Find(const char* name, int* index) const
    {
        for (const ParamNameIndex& entry : m_Entries)
        {
            if (std::strcmp(entry.name, name) != 0)
                continue;
            // Written only on a match; after a miss the caller's value is unchanged.
            if (index != nullptr)
                *index = entry.index;
            return true;
        }
        return false;
    }

private:
    std::vector<ParamNameIndex> m_Entries;
};

struct ParamNameLookups
{
    // Synonyms are added before each Sort so that they are merged into the order. Internal
    // matrices and texture environments have none.
    ParamNameLookups()
        : internalMatrices(kInternalMatrixParamNames)
        , vectors(kVectorParamNames)
        , matrices(kMatrixParamNames)
        , texEnvs(kTexEnvParamNames)
    {
        internalMatrices.Sort();
        vectors.AddSynonyms(kVectorSynonyms);
        vectors.Sort();
        matrices.AddSynonyms(kMatrixSynonyms);
        matrices.Sort();
        texEnvs.Sort();
    }

    ParamNameLookup internalMatrices;
    ParamNameLookup vectors;
    ParamNameLookup matrices;
    ParamNameLookup texEnvs;
};

// Guards building and freeing the look-ups; names are looked up once per distinct name, so the
// lock costs nothing at draw time.
Mutex& GetLookupsMutex()
{
    // Created on the first call, so the mutex is ready even when a name is looked up during static
    // initialization.
    static Mutex mutex;
    return mutex;
}

// Null until the first build and again after cleanup; read and changed only under GetLookupsMutex.
std::unique_ptr<ParamNameLookups> gLookups;

// Takes a pointer to member rather than a reference to a look-up, because the object holding the
// look-ups may not exist until the build below has run.
bool FindIn(ParamNameLookup ParamNameLookups::*lookup, const char* name, int* index)
{
    if (name == nullptr)
        return false;
    // Held through both the build and the search, so a cleanup on another thread cannot free the
    // look-ups in between. InitializeBuiltinShaderParamNames locks the same mutex again, which
    // requires Mutex to allow nested locking by one thread.
    Mutex::AutoLock lock(GetLookupsMutex());
    InitializeBuiltinShaderParamNames();
    return ((*gLookups).*lookup).Find(name, index);
}

template <size_t N>
const char* NameAt(const char* const (&names)[N], int index)
{
    // The lower bound matters because the index is signed: -1 gives null instead of reading before
    // the table.
    return index >= 0 && index < static_cast<int>(N) ? names[index] : nullptr;
}
} // namespace

void InitializeBuiltinShaderParamNames()
{
    Mutex::AutoLock lock(GetLookupsMutex());
    if (gLookups == nullptr)
        gLookups = std::make_unique<ParamNameLookups>();
}

// Not final: the next name test builds the look-ups again through FindIn.
void CleanupBuiltinShaderParamNames()
{
    Mutex::AutoLock lock(GetLookupsMutex());
    gLookups.reset();
}

bool IsVectorBuiltinParam(const char* name, int* index)
{
    return FindIn(&ParamNameLookups::vectors, name, index);
}

bool IsMatrixBuiltinParam(const char* name, int* index)
{
    return FindIn(&ParamNameLookups::matrices, name, index);
}

bool IsTexEnvBuiltinParam(const char* name, int* index)
{
    return FindIn(&ParamNameLookups::texEnvs, name, index);
}

bool IsMatrixInternalParam(const char* name, int* index)
{
    return FindIn(&ParamNameLookups::internalMatrices, name, index);
}

const char* GetBuiltinVectorParamName(int index)
{
    return NameAt(kVectorParamNames, index);
}

const char* GetBuiltinMatrixParamName(int index)
{
    return NameAt(kMatrixParamNames, index);
}

const char* GetBuiltinTexEnvParamName(int index)
{
    return NameAt(kTexEnvParamNames, index);
}
