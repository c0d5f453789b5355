/*
 * Makes and refreshes the materials a terrain is drawn with. GetMaterials walks the texture layers
 * in order, takes a pass material from PassMaterial for each group of four and has SetupSplat put
 * each layer's texture and tiling on it. GetSplatBaseMaterial gives the one material that shows
 * the base map. Both call LoadSplatShaders first, since new materials are made from the shader
 * pointers it fills. The materials stay in members between calls, and Cleanup destroys them.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <string>

namespace
{
const char kBaseShaderName[] = "Diffuse";
const char kFirstPassShaderName[] = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
const char kAddPassShaderName[] = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";

// Interned per call: the shader language's name table goes with it at shut-down.
ShadeForm::FastPropertyName MainTexName()
{
    return ShadeForm::FastPropertyName("_MainTex");
}

ShadeForm::FastPropertyName ControlName()
{
    return ShadeForm::FastPropertyName("_Control");
}

// No shader while the shader name map is missing.
Shader* FindShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// A pass shader the built-in resources lack draws with the base shader, so that the terrain
// still shows its first layers' material rather than none.
Shader* FindPassShader(const char* name, Shader* fallback, bool reportMissing)
{
    Shader* shader = FindShader(name);
    if (shader == nullptr && reportMissing)
        ErrorString(Format("The terrain shader \"%s\" is missing; its passes draw with \"%s\"",
                           name, kBaseShaderName));
    return shader != nullptr ? shader : fallback;
}
} // namespace

SplatMaterials::SplatMaterials(PPtr<TerrainData> terrainData)
    : m_TerrainData(terrainData)
{
}

SplatMaterials::~SplatMaterials()
{
    Cleanup();
}

void SplatMaterials::LoadSplatShaders()
{
    // Only the base shader is tested: once it is found, the pass shaders are not looked up again,
    // even where the base shader took their place.
    if (m_BaseShader != nullptr)
        return;
    m_BaseShader = FindShader(kBaseShaderName);
    // Without the base shader this runs every frame: a missing pass shader is reported once.
    m_FirstPassShader =
        FindPassShader(kFirstPassShaderName, m_BaseShader, !m_ReportedMissingShaders);
    m_AddPassShader = FindPassShader(kAddPassShaderName, m_BaseShader, !m_ReportedMissingShaders);
    m_ReportedMissingShaders = true;
}

Vektu::Material* SplatMaterials::GetSplatBaseMaterial()
{
    LoadSplatShaders();
    TerrainData* terrainData = m_TerrainData;
    if (terrainData == nullptr)
        return nullptr;
    // The kept material is reused while it has a texture or is known to be unable to hold one. If
    // the texture is gone, or there was no base map when it was made, a new material takes the
    // current map.
    if (m_BaseMaterial != nullptr &&
        (m_BaseMaterial->GetTexture(MainTexName()) != nullptr || !m_BaseMaterialHoldsMap))
        return m_BaseMaterial;
    DestroySingleObject(m_BaseMaterial);
    Shader* shader = m_BaseShader != nullptr ? m_BaseShader : Shader::GetDefault();
    m_BaseMaterial = Vektu::Material::CreateMaterial(*shader, kRunTimeHideFlags);
    Texture2D* basemap = terrainData->GetSplatDatabase().GetBasemap();
    m_BaseMaterial->SetTexture(MainTexName(), basemap);
    // A shader without the main texture never shows the base map: its material is kept rather
    // than remade every frame for a map it cannot hold.
    m_BaseMaterialHoldsMap =
        basemap == nullptr || m_BaseMaterial->GetTexture(MainTexName()) != nullptr;
    return m_BaseMaterial;
}

Shader* SplatMaterials::PassShader(int pass) const
{
    Shader* shader = pass == 0 ? m_FirstPassShader : m_AddPassShader;
    return shader != nullptr ? shader : Shader::GetDefault();
}

Vektu::Material* SplatMaterials::PassMaterial(int pass)
{
    Vektu::Material*& material = m_PassMaterials[pass];
    if (material == nullptr)
    {
        material = Vektu::Material::CreateMaterial(*PassShader(pass), kRunTimeHideFlags);
        // Each queue is shifted by its pass so that later passes sort after earlier ones: a
        // material reporting 2000 gets 2002 as pass 2. Shifting only on creation keeps the offset
        // from adding up call after call.
        material->SetCustomRenderQueue(material->GetRenderQueue() + pass);
    }
    return material;
}

Vektu::Material** SplatMaterials::GetMaterials(int& passCount)
{
    LoadSplatShaders();
    passCount = 0;
    TerrainData* terrainData = m_TerrainData;
    if (terrainData == nullptr)
        return m_PassMaterials;
    const SplatDatabase& splats = terrainData->GetSplatDatabase();
    const int layers = int(splats.GetSplatPrototypes().size());
    // At least one layer is walked, so a terrain without layers still gets pass 0. The top is 32 *
    // 4 = 128: of 130 layers 128 are drawn, and the pass index stays inside the table.
    const int drawnLayers = std::min(std::max(layers, 1), kMaxPasses * kLayersPerPass);
    if (layers > drawnLayers && !m_WarnedOfTooManyLayers)
    {
        WarningString(Format("Terrain '%s' has %d texture layers; only the first %d are drawn",
                             terrainData->GetName(), layers, drawnLayers));
        m_WarnedOfTooManyLayers = true;
    }
    int lastPass = -1;
    Vektu::Material* material = nullptr;
    for (int i = 0; i < drawnLayers; ++i)
    {
        const int pass = i / kLayersPerPass;
        if (pass != lastPass)
        {
            material = PassMaterial(pass);
            if (material->HasProperty(MainTexName()))
                material->SetTexture(MainTexName(), splats.GetBasemap());
            // A shader not tagged for four splats ends the chain: its pass is counted but gets no
            // alpha map or layers here, and the remaining layers are left out.
            if (material->GetTag("SplatCount", true, std::string()) != "4")
            {
                passCount = pass + 1;
                return m_PassMaterials;
            }
        }
        material->SetTexture(ControlName(), pass < layers ? splats.GetAlphaTexture(pass) : nullptr);
        // Layer 6 falls in pass 6 / 4 = 1 and goes to "_Splat2", as 6 - 4 * 1 = 2.
        const std::string name = "_Splat" + std::to_string(i - kLayersPerPass * pass);
        SetupSplat(*material, name.c_str(), i);
        lastPass = pass;
    }
    passCount = lastPass + 1;
    return m_PassMaterials;
}

void SplatMaterials::SetupSplat(Vektu::Material& material, const char* propertyName, int layer)
{
    const ShadeForm::FastPropertyName name(propertyName);
    TerrainData* terrainData = m_TerrainData;
    const std::vector<SplatPrototype>* layers =
        terrainData != nullptr ? &terrainData->GetSplatDatabase().GetSplatPrototypes() : nullptr;
    if (layers == nullptr || layer < 0 || size_t(layer) >= layers->size())
    {
        material.SetTexture(name, nullptr);
        return;
    }
    const SplatPrototype& splat = (*layers)[size_t(layer)];
    material.SetTexture(name, splat.texture);
    const Heightmap& heightmap = terrainData->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // A side of n samples spans n - 1 cells: 513 samples at scale 2 are 1024 units, which 16-unit
    // tiles repeat 64 times.
    const float sizeX = scale.x * float(heightmap.GetWidth() - 1);
    const float sizeZ = scale.z * float(heightmap.GetHeight() - 1);
    const float tilesX = sizeX / splat.tileSize.x;
    const float tilesZ = sizeZ / splat.tileSize.y;
    material.SetTextureScale(name, Vector2f(tilesX, tilesZ));
    // The offset is in tiles, not units: 4 units on that terrain give 64 * 4 / 1024 = 0.25.
    material.SetTextureOffset(
        name, Vector2f(tilesX * splat.tileOffset.x / sizeX, tilesZ * splat.tileOffset.y / sizeZ));
}

void SplatMaterials::Cleanup()
{
    // The slots are nulled because PassMaterial takes a non-null slot as a live material; the next
    // GetMaterials then makes new ones.
    for (Vektu::Material*& material : m_PassMaterials)
    {
        DestroySingleObject(material);
        material = nullptr;
    }
    DestroySingleObject(m_BaseMaterial);
    m_BaseMaterial = nullptr;
}
