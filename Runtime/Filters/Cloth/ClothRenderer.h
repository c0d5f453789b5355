#pragma once

#include "Runtime/Filters/Renderer.h"

#include <cstdint>

class VBO;
namespace ShadeForm
{
class ChannelAssigns;
}
namespace Vektu
{
class Cloth;
}

// Draws the simulated mesh of the cloth component on its game object (class 161, renderer type
// 3). The cloth owns the vertices, in world space; the renderer copies them into a dynamic vertex
// buffer of its own only when they changed or the pass wants channels it has not uploaded, keeps
// bounds that follow them each time it draws after a change, and, with m_PauseWhenNotVisible,
// suspends the cloth while no camera sees it (once per time out of view). A cloth array of the
// wrong length is drawn as a missing channel; colours the cloth lacks are made up as white.
// Stored as the renderer base, then "m_PauseWhenNotVisible". Main thread only.
class ClothRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ClothRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    ClothRenderer(MemLabelId label, ObjectCreationMode mode);
    // Deletes the buffer through the device.
    ~ClothRenderer() override;

    void Reset() override;
    // Makes the buffer once a device exists (else at the first draw).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // The identity drawing matrix; the bounds are the cloth's, read from it the first time.
    void UpdateTransformInfo() override;
    // The sub-mesh index is not used: a cloth has one.
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    // Only stores the flag.
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    // This renderer holds one of the cloth's suspend requests.
    bool IsPausedByVisibility() const { return m_IsPaused; }
    // The world box of the cloth's vertices when they were last read.
    const AABB& GetClothBounds() const { return m_AABB; }
    uint32_t GetUploadedChannels() const { return m_ChannelsInVBO; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    VBO* GetClothVBO() const { return m_ClothVBO; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vektu::Cloth* GetCloth() const;
    void CreateClothVBO();
    void UpdateClothVerticesFromPhysics(Vektu::Cloth& cloth);
    void UpdateAABB(const Vektu::Cloth& cloth);
    void UpdateClothVBOImmediate(Vektu::Cloth& cloth, uint32_t channels, uint32_t& missing);

    VBO* m_ClothVBO;
    uint32_t m_ChannelsInVBO;
    uint32_t m_MissingChannels;
    AABB m_AABB;
    bool m_PauseWhenNotVisible;
    bool m_IsPaused;
    bool m_AABBDirty;
};

template <class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
    transfer.Align();
}
