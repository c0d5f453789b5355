/*
 * Gives grab passes a texture holding a copy of the current camera's picture. ApplyGrabPass gets a
 * texture from the render buffer pool, fills it, binds it as a global property and sets the
 * projection that samples it. Grabbed textures stay in file-level variables between passes, until
 * ClearGrabPassFrameState hands them back or DidClearAllTempRenderTextures forgets them.
 */
#include "Runtime/Shaders/ShadeFormRuntime.h"

#include "Runtime/Shaders/Shader.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <vector>

namespace ShadeForm
{
namespace
{
struct NamedGrabTexture
{
    FastPropertyName name;
    RenderTexture* texture;
};

// The textures grabbed during the current camera's render loop.
RenderTexture* gUnnamedGrabTexture = nullptr;
std::vector<NamedGrabTexture> gNamedGrabTextures;

void ReleaseToPool(RenderTexture* texture)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (texture != nullptr && pool != nullptr)
        pool->ReleaseTempBuffer(texture);
}

RenderTexture* TakeGrabTexture(const Camera& camera)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    if (const RenderTexture* active = GetGfxDevice().GetActiveRenderTexture())
    {
        width = active->GetDataWidth();
        height = active->GetDataHeight();
    }
    else
    {
        const Rectf viewport = camera.GetScreenViewportRect();
        // Adding 0.5 before the cut rounds to the nearest pixel: 639.6 becomes 640.
        width = static_cast<int>(viewport.width + 0.5F);
        height = static_cast<int>(viewport.height + 0.5F);
    }
    const RenderTextureFormat format =
        camera.GetHDR() && camera.GetUsingHDR() ? kRTFormatDefaultHDR : kRTFormatDefault;
    return pool->GetTempBuffer(width, height, kDepthFormat24, format, false, false,
                               kRTReadWriteDefault);
}

void FillGrabTexture(RenderTexture& texture, const Camera& camera)
{
    int viewport[4];
    RectfToViewport(camera.GetRenderRectangle(), viewport);
    texture.GrabPixels(viewport[0], viewport[1], viewport[2], viewport[3]);
    texture.CorrectVerticalTexelSize(false);
}

// The grabbed screen is sampled by projecting each vertex with the camera: clip space to 0..1.
Matrix4x4f GrabTextureMatrix(const Camera& camera)
{
    const GfxDevice& device = GetGfxDevice();
    const float flip =
        device.GetInvertProjectionMatrix() || device.UsesOpenGLTextureCoords() ? 0.5F : -0.5F;
    // Scales by 0.5 and adds 0.5: after the divide by w, clip x of -1 gives 0 and 1 gives 1. With
    // a flip of -0.5, y runs the other way, so clip y of 1 gives 0.
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = 0.5F;
    matrix.Get(1, 1) = flip;
    matrix.Get(2, 2) = 0.5F;
    matrix.Get(0, 3) = 0.5F;
    matrix.Get(1, 3) = 0.5F;
    matrix.Get(2, 3) = 0.5F;
    matrix *= camera.GetProjectionMatrix();
    return matrix;
}

// The texture the grab pass samples this frame: the unnamed one grabbed anew every time, a named
// one grabbed once per camera render.
RenderTexture* GrabForPass(FastPropertyName grabName, const Camera& camera)
{
    if (!grabName.IsValid())
    {
        // The previous grab goes back to the pool first, so that unnamed grabs hold at most one
        // texture at a time.
        ReleaseToPool(gUnnamedGrabTexture);
        gUnnamedGrabTexture = TakeGrabTexture(camera);
        if (gUnnamedGrabTexture != nullptr)
            FillGrabTexture(*gUnnamedGrabTexture, camera);
        return gUnnamedGrabTexture;
    }
    NamedGrabTexture* entry = nullptr;
    for (NamedGrabTexture& named : gNamedGrabTextures)
    {
        if (named.name == grabName)
            entry = &named;
    }
    // An entry with a null texture is a grab that got none earlier; it is tried again in place,
    // without a second entry.
    if (entry != nullptr && entry->texture != nullptr)
        return entry->texture;
    if (entry == nullptr)
    {
        gNamedGrabTextures.push_back(NamedGrabTexture{grabName, nullptr});
        // Taken after push_back, which may move the entries and would leave an older pointer
        // dangling.
        entry = &gNamedGrabTextures.back();
    }
    entry->texture = TakeGrabTexture(camera);
    if (entry->texture != nullptr)
        FillGrabTexture(*entry->texture, camera);
    return entry->texture;
}
} // namespace

void Pass::ApplyGrabPass()
{
    RenderManager* renderManager = GetRenderManagerPtr();
    const Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    RenderTexture* texture = GrabForPass(m_GrabTextureName, *camera);
    if (texture == nullptr)
        return;
    texture->SetFilterMode(kTexFilterBilinear);
    const FastPropertyName property =
        m_GrabTextureName.IsValid() ? m_GrabTextureName : FastPropertyName("_GrabTexture");
    texture->SetGlobalProperty(property);
    if (TexEnv* texEnv = g_GlobalProperties->GetTexEnv(property))
    {
        // The matrix carries the projection but no view, because eye-linear generation feeds it
        // positions already in eye space.
        texEnv->SetTextureMatrix(GrabTextureMatrix(*camera));
        texEnv->SetTexGen(kTexGenEyeLinear);
    }
}

void Pass::DidClearAllTempRenderTextures()
{
    // Forgets the textures without returning them to the pool, unlike ClearGrabPassFrameState.
    gUnnamedGrabTexture = nullptr;
    gNamedGrabTextures.clear();
}

void ClearGrabPassFrameState()
{
    // Textures go back before the pointers are dropped, as nothing else here remembers them.
    ReleaseToPool(gUnnamedGrabTexture);
    gUnnamedGrabTexture = nullptr;
    for (const NamedGrabTexture& named : gNamedGrabTextures)
        ReleaseToPool(named.texture);
    gNamedGrabTextures.clear();
}
} // namespace ShadeForm

void CleanupShaders()
{
    // The default shader is let go while the library is still up.
    Shader::CleanupDefaultShader();
    ShadeForm::CleanupShadeForm();
}
