#pragma once

#include "Runtime/Camera/Camera.h"

#include <cstdint>
#include <vector>

class RenderTexture;
class Texture;
struct Vector2f;
namespace Vektu
{
class Material;
}

// A camera's image filters (the OnRenderImage effects of the scripts on its game object) and the
// full-screen copies they draw with. Filters marked to run after opaque geometry form one chain,
// run between the opaque and the transparent objects; the others form the final chain, run once
// the camera has drawn everything. Each chain passes the picture through temporary render
// textures, each filter reading the previous result and writing the next, the last one writing
// the camera's real target. Filters run in the order of their components on the game object.
// Every temporary texture a render takes goes back to the pool by the end of that render. Main
// thread only; one chain runs at a time.
class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Into its chain behind the filters of components before or at its own position.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry of the same behaviour and function, from both chains.
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasImageFilter() const;
    bool HasAfterOpaqueFilters() const;
    // The texture the camera renders into while it filters (with a depth buffer), null without.
    RenderTexture* GetTargetBeforeOpaque() const { return m_TargetBeforeOpaque; }
    // The texture the last chain wrote into, or the one active when it began.
    RenderTexture* GetTargetFinal() const { return m_TargetFinal; }
    // Where the picture is once the after-opaque chain ran: the target before opaque when that
    // chain is empty or its result goes straight to the camera's target.
    RenderTexture* GetTargetAfterOpaque(bool needsRT, bool usesScreen) const;
    // Takes this render's targets from the pool, when there are filters or the scene must go into
    // a texture. Where render textures cannot be used the error is logged once per run and the
    // camera renders to its own target.
    void Prepare(bool needsRT, bool hdr);
    // Runs the chain of one stage into `target` (the camera's target texture, null for the
    // screen). The final stage copies the picture there when no filter does and gives both
    // targets back.
    void DoRender(RenderTexture* target, bool needsRT, bool afterOpaqueStage, bool usesScreen,
                  bool hdr);
    // Gives back the targets a render took and did not give back in its final stage (a camera
    // switched off during its render).
    void ReleaseTargets();

    // Makes the texture (null: the screen) the render target. Inside a chain the chain's final
    // texture, when it has the size of the chain's source, is drawn into with the source's depth
    // buffer, so that geometry drawn later still depth-tests against the scene.
    static void SetCurrentRenderTarget(RenderTexture* texture, uint32_t flags);
    // A full-screen copy with the built-in copy material; nothing, with the error logged once,
    // when the built-in copy shader is missing.
    static void Blit(Texture* source, RenderTexture* destination);
    // A full-screen quad with the material's "_MainTex" set to the source (when it has that
    // property): every pass for -1, else that pass; any other pass is refused with an error.
    // The device's matrices are as before afterwards.
    static void Blit(Texture* source, RenderTexture* destination, Vektu::Material* material,
                     int pass, bool setRenderTarget);
    // Every pass of the material drawn with `count` texture coordinate sets, set k offset by
    // offsets[k] texels of the source; "_BlurOffsets" holds the first offset.
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Vektu::Material* material,
                             int count, const Vector2f* offsets);

private:
    typedef std::vector<ImageFilter> FilterList;

    // Replaces the spare texture of a chain that turns low dynamic range by an LDR one.
    RenderTexture* SwitchTargetToLDR(RenderTexture* spare);
    // Gives back the high dynamic range source a filter turned into LDR.
    void ReleaseTargetForLDR(RenderTexture* source);
    // Gives back a texture the chain took, neither one of the targets nor the final texture.
    void GiveBackTemporary(RenderTexture* texture, const RenderTexture* finalTexture);
    bool IsTarget(const RenderTexture* texture) const;

    FilterList m_AfterOpaqueFilters;
    FilterList m_FinalFilters;
    RenderTexture* m_TargetBeforeOpaque = nullptr;
    RenderTexture* m_TargetAfterOpaque = nullptr;
    RenderTexture* m_TargetFinal = nullptr;
};
