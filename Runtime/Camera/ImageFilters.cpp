/*
 * Runs a camera's chains of image filters and the full-screen copies they are built from. Filters
 * sit in two lists, one for the stage after opaque geometry and one for the final stage. Prepare
 * takes pooled targets, then DoRender runs once per stage, handing the picture from filter to
 * filter, and the final stage gives the targets back. Blit and BlitMultiTap choose their target
 * through SetCurrentRenderTarget, which reads the file-level chain state that DoRender sets, so
 * only one chain can be in progress at a time.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Shaders/BuiltinShaderMaterial.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// The chain in progress.
bool s_InsideFilterChain = false;
// Both are set for the length of DoRender, so that SetCurrentRenderTarget can recognise the final
// texture and lend it the source's depth.
RenderTexture* s_CurrentSrcRT = nullptr;
RenderTexture* s_CurrentFinalRT = nullptr;

// Keeps Prepare from logging the same error on every render.
bool s_ReportedUnusableTextures = false;
// A data folder without the copy shader is reported once; every copy then draws nothing.
BuiltinShaderMaterial s_CopyMaterial("Internal-BlitCopy.shader",
                                     "Graphics.Blit draws nothing: the built-in resources have no "
                                     "Internal-BlitCopy.shader");

// Lies within the -1 to 100 depth range that both blits give the orthographic matrix.
const float kQuadDepth = 0.1F;

// The targets have the size of the screen, which is rarely a power of two, so support for other
// sizes is required.
bool CanUseRenderTextures()
{
    return RenderTexture::IsEnabled() && gGraphicsCaps.npotLevel > 0;
}

// A screen-sized texture of the pool, made ready to be rendered into; null when none is given.
RenderTexture* TakeTemporary(bool depth, bool hdr)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    // High dynamic range targets hold linear values, so sRGB encoding is asked for only in linear
    // colour space without HDR.
    const bool sRGB = GetActiveColorSpace() == kLinearColorSpace && !hdr;
    RenderTexture* texture =
        pool->GetTempBuffer(-1, -1, depth ? kDepthFormat24 : kDepthFormatNone,
                            hdr ? kRTFormatDefaultHDR : kRTFormatDefault, false, false,
                            sRGB ? kRTReadWriteSRGB : kRTReadWriteLinear);
    if (texture != nullptr)
        texture->CorrectVerticalTexelSize(true);
    return texture;
}

void GiveBack(RenderTexture* texture)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(texture);
}

// The component's place on its game object. A behaviour that no longer exists, is not a component
// or has no game object gives -1 and sorts first.
int SortIndex(const ImageFilter& filter)
{
    Object* object = filter.behaviour;
    if (object == nullptr || !object->IsDerivedFrom(ClassID(Component)))
        return -1;
    const Vektu::Component* component = static_cast<Vektu::Component*>(object);
    const Vektu::GameObject* gameObject = component->GetGameObject();
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

void InsertInComponentOrder(std::vector<ImageFilter>& list, const ImageFilter& filter)
{
    const int index = SortIndex(filter);
    size_t at = list.size();
    // Stops at an equal index, so filters with the same index keep the order they were added in: a
    // new 3 put into 1, 3, 5 lands between the old 3 and the 5.
    while (at > 0 && SortIndex(list[at - 1]) > index)
        --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), filter);
}

// The source as the material's main texture; whether its contents are stored upside down.
bool BindSource(Texture* source, Vektu::Material& material)
{
    if (source == nullptr)
        return false;
    const ShadeForm::FastPropertyName mainTexture("_MainTex");
    if (material.HasProperty(mainTexture))
        material.SetTexture(mainTexture, source);
    // A negative vertical texel size marks a picture stored upside down; the draw functions then
    // swap the rows.
    return source->GetTexelSizeY() < 0.0F;
}

// The unit square's corners in drawing order, with the texture row each samples.
struct QuadCorner
{
    float x, y;
    bool top;
};
const QuadCorner kQuadCorners[4] = {{0, 0, false}, {0, 1, true}, {1, 1, true}, {1, 0, false}};

float CornerV(const QuadCorner& corner, bool flipped)
{
    // The top corners sample row 1 and the bottom ones row 0, the other way round when flipped.
    return corner.top != flipped ? 1.0F : 0.0F;
}

void DrawFullScreenQuad(bool flipped)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
    for (const QuadCorner& corner : kQuadCorners)
    {
        device.ImmediateTexCoordAll(corner.x, CornerV(corner, flipped), 0.0F);
        device.ImmediateVertex(corner.x, corner.y, kQuadDepth);
    }
    device.ImmediateEnd();
}

// Tap n goes out as texture coordinate set n. Offsets are in texels, so an offset of 2 on a
// texture 256 wide moves the coordinate by 2 / 256 = 0.0078125.
void DrawMultiTapQuad(bool flipped, int count, const Vector2f* offsets, float width, float height)
{
    GfxDevice& device = GetGfxDevice();
    // Reversed with the rows, so an offset points the same way in the picture whether or not the
    // source is flipped.
    const float ySign = flipped ? -1.0F : 1.0F;
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
    for (const QuadCorner& corner : kQuadCorners)
    {
        const float v = CornerV(corner, flipped);
        for (int tap = 0; tap < count; ++tap)
            device.ImmediateTexCoord(tap, corner.x + offsets[tap].x / width,
                                     v + ySign * offsets[tap].y / height, 0.0F);
        device.ImmediateVertex(corner.x, corner.y, kQuadDepth);
    }
    device.ImmediateEnd();
}
} // namespace

ImageFilters::~ImageFilters()
{
    // A render that was prepared but never reached its final stage still holds pooled textures.
    ReleaseTargets();
}

// --- the filter lists ----------------------------------------------------------------------

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    InsertInComponentOrder(filter.afterOpaque ? m_AfterOpaqueFilters : m_FinalFilters, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    // The stage flag is not compared and both lists are searched, so a filter is found even if its
    // flag has changed since it was added.
    const auto same = [&filter](const ImageFilter& entry)
    { return entry.behaviour == filter.behaviour && entry.function == filter.function; };
    for (FilterList* list : {&m_AfterOpaqueFilters, &m_FinalFilters})
        list->erase(std::remove_if(list->begin(), list->end(), same), list->end());
}

bool ImageFilters::HasImageFilter() const
{
    return !m_AfterOpaqueFilters.empty() || !m_FinalFilters.empty();
}

bool ImageFilters::HasAfterOpaqueFilters() const
{
    return !m_AfterOpaqueFilters.empty();
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool needsRT, bool usesScreen) const
{
    // The opposite of the test by which DoRender sends the after-opaque chain into
    // m_TargetAfterOpaque. The two must stay in step, or the final stage would read a texture that
    // nothing wrote.
    if (m_AfterOpaqueFilters.empty() || (!needsRT && (m_FinalFilters.empty() || usesScreen)))
        return m_TargetBeforeOpaque;
    return m_TargetAfterOpaque;
}

// --- a render's targets --------------------------------------------------------------------

void ImageFilters::Prepare(bool needsRT, bool hdr)
{
    if (!HasImageFilter() && !needsRT)
        return;
    if (!CanUseRenderTextures())
    {
        if (!s_ReportedUnusableTextures)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled "
                        "completely)");
        s_ReportedUnusableTextures = true;
        return;
    }
    // Targets left from an earlier render go back first, as overwriting the pointers would lose
    // them to the pool.
    ReleaseTargets();
    const bool afterOpaqueTurnsLDR =
        std::any_of(m_AfterOpaqueFilters.begin(), m_AfterOpaqueFilters.end(),
                    [](const ImageFilter& filter) { return filter.transformsToLDR; });
    // Only this target has depth of its own. The second one becomes low dynamic range as soon as
    // one after-opaque filter turns the picture so, since it receives that chain's result.
    m_TargetBeforeOpaque = TakeTemporary(true, hdr);
    m_TargetAfterOpaque = TakeTemporary(false, hdr && !afterOpaqueTurnsLDR);
}

void ImageFilters::ReleaseTargets()
{
    // Done while the two pointers are still set, because IsTarget compares against them;
    // afterwards m_TargetFinal would be left naming a texture already back in the pool.
    if (IsTarget(m_TargetFinal))
        m_TargetFinal = nullptr;
    GiveBack(m_TargetBeforeOpaque);
    GiveBack(m_TargetAfterOpaque);
    m_TargetBeforeOpaque = nullptr;
    m_TargetAfterOpaque = nullptr;
}

void ImageFilters::GiveBackTemporary(RenderTexture* texture, const RenderTexture* finalTexture)
{
    // The chain's final texture is the caller's.
    if (texture != finalTexture && !IsTarget(texture))
        GiveBack(texture);
}

bool ImageFilters::IsTarget(const RenderTexture* texture) const
{
    return texture != nullptr &&
           (texture == m_TargetBeforeOpaque || texture == m_TargetAfterOpaque);
}

// Swaps the spare for a low dynamic range texture. If the spare is one of the two held targets,
// the new texture takes its place there, so ReleaseTargets later returns the new one and not the
// old one again. A null spare stays null and DoRender takes a texture itself.
RenderTexture* ImageFilters::SwitchTargetToLDR(RenderTexture* spare)
{
    if (spare == nullptr)
        return nullptr;
    RenderTexture* ldr = TakeTemporary(false, false);
    if (spare == m_TargetBeforeOpaque)
        m_TargetBeforeOpaque = ldr;
    else if (spare == m_TargetAfterOpaque)
        m_TargetAfterOpaque = ldr;
    GiveBack(spare);
    return ldr;
}

// Gives the source back early, clearing each member that names it so that ReleaseTargets does not
// return it a second time.
void ImageFilters::ReleaseTargetForLDR(RenderTexture* source)
{
    if (source == nullptr)
        return;
    if (source == m_TargetBeforeOpaque)
        m_TargetBeforeOpaque = nullptr;
    else if (source == m_TargetAfterOpaque)
        m_TargetAfterOpaque = nullptr;
    if (source == m_TargetFinal)
        m_TargetFinal = nullptr;
    GiveBack(source);
}

// --- the chains ----------------------------------------------------------------------------

void ImageFilters::DoRender(RenderTexture* target, bool needsRT, bool afterOpaqueStage,
                            bool usesScreen, bool hdr)
{
    if (!CanUseRenderTextures())
        return;
    // Starts as whatever is active now and is replaced below only if a filter ran or the picture
    // was copied.
    m_TargetFinal = RenderTexture::GetActive();
    // A copy: scripts may add or remove filters from their callbacks.
    const FilterList filters = afterOpaqueStage ? m_AfterOpaqueFilters : m_FinalFilters;
    RenderTexture* source;
    RenderTexture* finalTexture = target;
    if (afterOpaqueStage)
    {
        source = m_TargetBeforeOpaque;
        // With a later reader the result goes into the second target; otherwise this stage writes
        // straight to the caller's target.
        if ((!m_FinalFilters.empty() && !usesScreen) || needsRT)
            finalTexture = m_TargetAfterOpaque;
    }
    else
        source = GetTargetAfterOpaque(needsRT, usesScreen);
    s_CurrentSrcRT = source;
    s_CurrentFinalRT = finalTexture;

    // Two textures take turns as source and destination. With filters A, B, C, source S and final
    // texture F, A draws S into a new T, B draws T back into S, and C draws S into F. T is given
    // back after C, while S, a held target, is left to ReleaseTargets.
    RenderTexture* spare = nullptr;
    bool chainIsHDR = hdr;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        RenderTexture* destination = finalTexture;
        bool turnedLDR = false;
        if (i + 1 < filters.size())
        {
            // Applies only to a filter with another after it, as the last one writes a final
            // texture whose format is already settled. Clearing chainIsHDR means the switch
            // happens once per chain.
            if (filter.transformsToLDR && chainIsHDR)
            {
                spare = SwitchTargetToLDR(spare);
                chainIsHDR = false;
                turnedLDR = true;
            }
            // True in the first round, and again after a switch that found no spare or a round
            // that released its source.
            if (spare == nullptr)
                spare = TakeTemporary(false, chainIsHDR);
            destination = spare;
        }
        // Raised only around the callback, so a blit made outside a filter never borrows the
        // source's depth.
        s_InsideFilterChain = true;
        filter.function(filter.behaviour, source, destination);
        s_InsideFilterChain = false;
        if (turnedLDR)
        {
            // The high dynamic range picture is not read again; it must not be written again
            // either, as the pool may hand it out.
            ReleaseTargetForLDR(source);
            source = nullptr;
        }
        // The last filter writes the final texture: a spare it left unused would be lost.
        if (spare != destination)
            GiveBackTemporary(spare, finalTexture);
        spare = source;
        // The old source may be the next filter's destination, so it is prepared just as
        // TakeTemporary prepares a new texture.
        if (spare != nullptr)
            spare->CorrectVerticalTexelSize(true);
        source = destination;
    }

    bool copied = false;
    // Without final filters nothing has moved the picture to the target, so a plain copy does it.
    if (!afterOpaqueStage && needsRT && filters.empty())
    {
        Blit(source, finalTexture);
        copied = true;
    }
    if (!filters.empty() || copied)
        m_TargetFinal = finalTexture;
    GiveBackTemporary(spare, finalTexture);
    GiveBackTemporary(source, finalTexture);
    // The after-opaque stage has to keep the targets, because the final stage reads one of them.
    if (!afterOpaqueStage)
        ReleaseTargets();
    s_CurrentSrcRT = nullptr;
    s_CurrentFinalRT = nullptr;
    // Blits leave this state as their last destination needed it, so it is switched off for the
    // drawing that follows.
    GetGfxDevice().SetSRGBWrite(false);
}

// --- full-screen copies --------------------------------------------------------------------

void ImageFilters::SetCurrentRenderTarget(RenderTexture* texture, uint32_t flags)
{
    RenderTexture* source = s_CurrentSrcRT;
    // Holds only for the chain's final texture, and only when its size equals the source's, since
    // colour and depth are bound together. Create stands last so that a texture is created here
    // only once every other condition is met. A null texture takes the plain path.
    const bool withSourceDepth = s_InsideFilterChain && texture != nullptr &&
                                 texture == s_CurrentFinalRT && source != nullptr &&
                                 source->IsCreated() &&
                                 texture->GetDataWidth() == source->GetDataWidth() &&
                                 texture->GetDataHeight() == source->GetDataHeight() &&
                                 (texture->IsCreated() || texture->Create());
    if (withSourceDepth)
    {
        RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        RenderTexture::SetActive(1, &color, source->GetDepthSurfaceHandle(), texture,
                                 texture->GetDataWidth(), texture->GetDataHeight(),
                                 kCubeFaceUnknown, flags);
    }
    else
        RenderTexture::SetActive(texture, kCubeFaceUnknown, flags);
    RenderTexture::FindAndSetSRGBWrite(texture);
}

// Without the copy shader nothing is drawn, but the destination is still made the target.
void ImageFilters::Blit(Texture* source, RenderTexture* destination)
{
    Blit(source, destination, s_CopyMaterial.Get(), -1, true);
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination, Vektu::Material* material,
                        int pass, bool setRenderTarget)
{
    // Without this the quad goes to whatever target is already active.
    if (setRenderTarget)
        SetCurrentRenderTarget(destination, 0);
    if (material == nullptr)
        return;
    const bool flipped = BindSource(source, *material);
    const int passCount = material->GetPassCount();
    // With three passes, -1 and 0 to 2 are accepted and 3 is reported. By then the target has been
    // switched and the source bound, so only the drawing is left out.
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        ErrorString("Invalid pass number for Graphics.Blit");
        return;
    }
    DeviceMVPMatricesState savedMatrices;
    LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false);
    const int first = pass == -1 ? 0 : pass;
    // The end is exclusive: pass 1 runs just 1, while -1 with three passes runs 0, 1 and 2.
    const int end = pass == -1 ? passCount : pass + 1;
    for (int i = first; i < end; ++i)
        if (material->SetPass(i) != nullptr)
            DrawFullScreenQuad(flipped);
}

void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* destination,
                                Vektu::Material* material, int count, const Vector2f* offsets)
{
    SetCurrentRenderTarget(destination, 0);
    if (material == nullptr)
        return;
    const bool flipped = BindSource(source, *material);
    // A missing source counts as one texel by one, which keeps the division of the offsets
    // defined.
    const float width = source != nullptr ? static_cast<float>(source->GetDataWidth()) : 1.0F;
    const float height = source != nullptr ? static_cast<float>(source->GetDataHeight()) : 1.0F;
    const Vector2f first = count > 0 && offsets != nullptr ? offsets[0] : Vector2f(0.0F, 0.0F);
    // Without offsets no texture coordinates are sent, though the quad is still drawn.
    const int taps = offsets != nullptr ? count : 0;
    const ShadeForm::FastPropertyName blurOffsets("_BlurOffsets");
    DeviceMVPMatricesState savedMatrices;
    LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // Carries the first tap's offset in texels and, in the last component, 1 for a flipped
        // source. It is set before SetPass so that the pass is applied with it.
        material->SetColor(blurOffsets, ColorRGBAf(first.x, first.y, 0.0F, flipped ? 1.0F : 0.0F));
        if (material->SetPass(pass) != nullptr)
            DrawMultiTapQuad(flipped, taps, offsets, width, height);
    }
}
