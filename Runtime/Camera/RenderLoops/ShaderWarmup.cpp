/*
 * Runs through the loaded shaders and draws one zero-area triangle with each ordinary pass. The
 * triangle is written once into the shared dynamic buffer, and the later draws reuse that chunk,
 * so it must be filled before the first pass is applied. A set of visited passes spans all
 * shaders, and the two counters feed the line printed at the end.
 */
#include "Runtime/Camera/RenderLoops/ShaderWarmup.h"

#include "External/shadeform/Library/intshader.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
// Every vertex channel, three vertices drawn as one triangle.
const uint32_t kAllChannels = 63;
const uint32_t kWarmupVertices = 3;

// Fills a chunk of the dynamic buffer with zeros, so that every later draw of it is degenerate.
bool PrepareDegenerateChunk(DynamicVBO& vbo)
{
    // Stays unset when no chunk can be had; the caller then gives up before it touches matrices or
    // shaders, and prints nothing.
    void* vertices = nullptr;
    if (!vbo.GetChunk(kAllChannels, kWarmupVertices, 0, DynamicVBO::kDrawTriangleStrip, &vertices,
                      nullptr))
        return false;
    // All three vertices become identical, so the triangle covers no area whatever the pass does
    // with the other channels.
    std::memset(vertices, 0, CalculateVertexSize(kAllChannels) * kWarmupVertices);
    vbo.ReleaseChunk(kWarmupVertices, 0);
    return true;
}

void DrawPass(ShadeForm::Pass& pass, const ShadeForm::PropertySheet* properties, DynamicVBO& vbo)
{
    if (const ShadeForm::ChannelAssigns* channels = pass.ApplyPass(properties))
        vbo.DrawChunk(*channels, 1);
}

// Applies the shader's unseen ordinary passes; the number of combinations drawn.
int WarmupShader(const ShadeForm::IntShader& shader, std::set<const ShadeForm::Pass*>& seen,
                 DynamicVBO& vbo)
{
    int combinations = 0;
    for (const ShadeForm::SubShader* sub : shader.GetSubShaders())
    {
        for (int k = 0; k < sub->GetValidPassCount(); ++k)
        {
            ShadeForm::Pass* pass = sub->GetPass(k);
            // The type is tested first, so only ordinary passes enter the set. A pass shared by
            // two shaders is drawn with the default properties of the first one visited.
            if (pass->GetPassType() != ShadeForm::Pass::kPassNormal || !seen.insert(pass).second)
                continue;
            DrawPass(*pass, shader.GetDefaultProperties(), vbo);
            // Counts the pass as applied, including one for which ApplyPass returned no channels
            // and nothing was drawn.
            ++combinations;
        }
    }
    return combinations;
}
} // namespace

void WarmupAllShaders()
{
    const double start = GetTimeSinceStartup();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    if (!PrepareDegenerateChunk(vbo))
        return;
    // Must come before the orthographic matrices are loaded, as it keeps the ones to put back.
    DeviceMVPMatricesState savedMatrices;
    LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false);

    std::vector<int> shaderIDs;
    Object::FindAllDerivedObjects(ClassID(Shader), &shaderIDs, false);
    std::set<const ShadeForm::Pass*> seen;
    int shaders = 0;
    int combinations = 0;
    for (int instanceID : shaderIDs)
    {
        const Shader* shader = static_cast<const Shader*>(Object::IDToPointer(instanceID));
        const ShadeForm::IntShader* parsed =
            shader != nullptr ? shader->GetShadeFormShader() : nullptr;
        if (parsed == nullptr)
            continue;
        // Saved and restored around each shader, so that keyword changes made while applying its
        // passes do not carry over into the next shader.
        const ShaderKeywordSet savedKeywords = g_ShaderKeywords;
        combinations += WarmupShader(*parsed, seen, vbo);
        g_ShaderKeywords = savedKeywords;
        ++shaders;
    }
    printf_console("Shader warmup: %i shaders %i combinations %.3fs\n", shaders, combinations,
                   GetTimeSinceStartup() - start);
}
