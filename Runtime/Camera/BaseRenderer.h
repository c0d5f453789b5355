#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class Shader;
namespace ShadeForm
{
class ChannelAssigns;
class PropertySheet;
} // namespace ShadeForm
namespace Vektu
{
class Material;
}

enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererParticle = 4,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererIntermediate = 7,
};

// Where a renderer is and how large, as the culler copies it into each visible node.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0F;
    // The classification of the world matrix (TransformType bits).
    int transformType = 0;
};

// The rendering half of everything a camera can draw (the renderer components and the transient
// draws): the cached transform information and bounds, the lightmap index with its scale and
// offset, the shadow flags, the visibility flag the scene sets, and optional per-renderer
// property overrides (not owned). Not an engine object.
class BaseRenderer
{
public:
    enum
    {
        // No lightmap; 254 and 255 both sample none.
        kNoLightmap = 255,
        kFirstNonLightmappedIndex = 254,
    };

    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();

    virtual void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) = 0;
    // Recomputes the transform info and bounds.
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    // The layer (0-31) of the renderer's game object.
    virtual int GetLayer() const = 0;
    // Subtracted from the sort distance.
    virtual float GetSortingFudge() const { return 0.0F; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Vektu::Material> GetMaterial(int index) const = 0;
    // Material i draws sub-mesh i.
    virtual int GetSubsetIndex(int index) const { return index; }
    // Not 0 for a renderer whose combined mesh already carries final lightmap coordinates.
    virtual int GetStaticBatchIndex() const { return 0; }

    RendererType GetRendererType() const { return static_cast<RendererType>(m_RendererType); }

    // Brought up to date first when the transform info or the bounds are marked dirty.
    void GetWorldAABB(AABB& result);
    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    void SetTransformInfoDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }
    bool IsTransformInfoDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // -1 for none.
    int GetLightmapIndexInt() const;
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // -1 and 0 to 255 are stored, -1 as none; anything else logs an error and stores none.
    void SetLightmapIndexIntNoDirty(int index);
    bool IsLightmappedForRendering() const { return m_LightmapIndex < kFirstNonLightmappedIndex; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    // The statically batched renderer's combined mesh needs no further scale and offset.
    Vector4f GetLightmapSTForRendering() const;

    bool GetCastShadows() const { return m_CastShadows; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }

    const MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    void SetCustomProperties(const MaterialPropertyBlock* properties)
    {
        m_CustomProperties = properties;
    }
    // False without custom properties. Otherwise answers true, which makes the render loop set
    // the pass up again for this renderer even when nothing applies, and gives `drawSheet` a new
    // sheet for this draw: the material's values with those of the block that the shader's
    // sub-shader reads over them (null when it reads none). The material, an asset other
    // renderers share, never takes them. The caller releases the sheet.
    bool ApplyCustomProperties(Vektu::Material& material, Shader* shader, int subShaderIndex,
                               ShadeForm::PropertySheet*& drawSheet);

protected:
    Vector4f m_LightmapST;
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex;
    bool m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    bool m_TransformDirty;
    bool m_BoundsDirty;
    TransformInfo m_TransformInfo;
    const MaterialPropertyBlock* m_CustomProperties;
};

// Sets each property of the block that the names list, in block order, on the target (a
// material or a sheet taking values as a material does): single floats with SetFloat, four-float
// vectors with SetColor, 4 x 4 matrices with SetMatrix; other shapes are skipped.
template <class Target>
void ApplyPropertiesNamed(const MaterialPropertyBlock& block,
                          const std::vector<ShadeForm::FastPropertyName>& names, Target& target);

template <class Target>
void ApplyPropertiesNamed(const MaterialPropertyBlock& block,
                          const std::vector<ShadeForm::FastPropertyName>& names, Target& target)
{
    // The shape codes: columns in the high byte, rows in the low one.
    enum
    {
        kFloat = 0x0101,
        kVector = 0x0401,
        kMatrix = 0x0404,
    };
    for (const MaterialPropertyBlock::Property& property : block.GetProperties())
    {
        if (std::find(names.begin(), names.end(), property.name) == names.end())
            continue;
        const float* values = block.GetValues(property);
        switch ((property.cols << 8) | property.rows)
        {
        case kFloat:
            target.SetFloat(property.name, values[0]);
            break;
        case kVector:
            target.SetColor(property.name, ColorRGBAf(values[0], values[1], values[2], values[3]));
            break;
        case kMatrix:
        {
            Matrix4x4f matrix;
            std::memcpy(matrix.GetPtr(), values, sizeof(matrix.m_Data));
            target.SetMatrix(property.name, matrix);
            break;
        }
        default:
            break;
        }
    }
}
