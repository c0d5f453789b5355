/*
 * Draws the visible nodes with one shader in place of each material's own, seen from the render
 * manager's current camera. The entry point turns each renderer's materials into list entries,
 * leaves out those whose tag finds no matching sub-shader, and hands the list over to be sorted
 * and drawn. The replacement shader is checked for null and for having sub-shaders once, at the
 * entry point, and the later steps rely on that. The list lives for a single call.
 */
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/shadertags.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>

namespace
{
// One renderer-material pair drawn with the replacement shader.
struct RODataReplacement
{
    // View-space z of the renderer's bounds centre: negative in front of the camera.
    float depth;
    // Index into the replacement shader's sub-shaders, not into those of the material's own
    // shader.
    int subShaderIndex;
    Vektu::Material* material;
    VisibleNode* node;
    Shader* shader;
    int materialIndex;
};
typedef dynamic_array<RODataReplacement> RODataReplacementContainer;

void AddReplacementObject(RODataReplacementContainer& list, Vektu::Material& material,
                          Shader& shader, bool noTag, int tagID, VisibleNode& node, float depth,
                          int materialIndex)
{
    int subShaderIndex = 0;
    if (!noTag)
    {
        // The tag is read from the material's own shader; without a parsed shader the value is -1
        // and the object is left out. With an own value of 3, say, the entry takes the
        // replacement's sub-shader whose value for the tag is also 3.
        const ShadeForm::IntShader* own = material.GetShader()->GetShadeFormShader();
        const int value = own != nullptr ? own->GetTag(tagID, true) : -1;
        if (value < 0)
            return;
        subShaderIndex = shader.GetSubShaderWithTagValue(tagID, value);
        if (subShaderIndex < 0)
            return;
    }
    list.push_back({depth, subShaderIndex, &material, &node, &shader, materialIndex});
}

// Entries of one sub-shader and depth keep the order of the visible list and the materials.
void PerformRenderingReplacement(const Matrix4x4f& view, RODataReplacementContainer& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const RODataReplacement& a, const RODataReplacement& b)
                     {
                         // The sub-shader outranks depth, so depth only orders entries within one
                         // sub-shader. There a z of -2 comes before -10, which puts the nearer
                         // object first.
                         if (a.subShaderIndex != b.subShaderIndex)
                             return a.subShaderIndex < b.subShaderIndex;
                         return a.depth > b.depth;
                     });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.GetPtr());
    for (RODataReplacement& entry : list)
    {
        device.SetInverseScale(1.0F);
        const ShadeForm::IntShader* replacement = entry.shader->GetShadeFormShader();
        const int passCount = replacement->GetSubShader(entry.subShaderIndex).GetValidPassCount();
        const TransformInfo& transform = entry.node->transformInfo;
        BaseRenderer& renderer = *entry.node->renderer;
        for (int pass = 0; pass < passCount; ++pass)
        {
            const ShadeForm::ChannelAssigns* channels =
                entry.material->SetPassWithShader(pass, entry.shader, entry.subShaderIndex);
            // A pass that yields no channel assignments is skipped, but the entry's remaining
            // passes are still tried.
            if (channels == nullptr)
                continue;
            GLSetupMatrix(transform.worldMatrix, transform.transformType);
            renderer.Render(renderer.GetSubsetIndex(entry.materialIndex), *channels);
        }
    }
}
} // namespace

void RenderSceneShaderReplacement(std::vector<VisibleNode>& nodes, Shader* shader,
                                  const std::string& tag)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (shader == nullptr || camera == nullptr || shader->GetShadeFormShader() == nullptr ||
        shader->GetShadeFormShader()->GetSubShaderCount() == 0)
        return;
    // An empty tag leaves sub-shader 0 for every entry, which the count check above guarantees to
    // exist.
    const bool noTag = tag.empty();
    const int tagID = noTag ? -1 : ShadeForm::GetShaderTagID(tag);
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();

    RODataReplacementContainer list(kMemRendererTemp);
    list.reserve(nodes.size() / 4);
    for (VisibleNode& node : nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const Vector3f center = node.transformInfo.worldAABB.GetCenter();
        // One depth serves all materials of a renderer, so the stable sort leaves those that share
        // a sub-shader in material order.
        const float depth = view.MultiplyPoint3(center).z;
        const int count = renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
        {
            Vektu::Material* material = renderer->GetMaterial(i);
            // The default material fills an empty slot, and the slot's own index still goes along
            // to select the subset to draw.
            if (material == nullptr)
                material = Vektu::Material::GetDefault();
            if (material != nullptr)
                AddReplacementObject(list, *material, *shader, noTag, tagID, node, depth, i);
        }
    }
    PerformRenderingReplacement(view, list);
}
