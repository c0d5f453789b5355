#pragma once

#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <vector>

class ParticleEmitter;
class Camera;

// The texture-sheet animation of the legacy particle renderer.
struct UVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0F;

    static const char* GetTypeString() { return "UVAnimation"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", kMetaSimpleView);
        transfer.Transfer(yTile, "y Tile", kMetaSimpleView);
        transfer.Transfer(cycles, "cycles", kMetaSimpleView);
    }
};

// One vertex of a drawn particle quad, as the dynamic buffer holds it.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};

static_assert(sizeof(ParticleVertex) == 36);

typedef std::vector<Rectf, stl_allocator<Rectf, kMemParticles>> UVFrameArray;

// Draws the particles of the legacy emitter on its game object (class 26) as one quad each,
// built in view space at every draw straight into the device's dynamic buffer. It has no update
// of its own: the emitter's update queues it. Main thread only; the sorted mode's depth scratch
// is shared, so drawing is not re-entrant.
class ParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum RenderMode
    {
        kBillboard = 0,
        kForwardStretch = 1,
        kSortedBillboard = 2,
        kStretch = 3,
        kHorizontalBillboard = 4,
        kVerticalBillboard = 5,
    };

    // The most frames a sheet may have; larger tile counts give none.
    static constexpr int kMaxUVFrames = 1 << 16;

    ParticleRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    // Draws every particle for the current camera; the sub-mesh index is not used.
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels) override;

    // Widens the box by every moving particle's stretched tail.
    void AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& box) const;

    void GenerateUVFrames();
    // A copy of the frames; an empty table when their size does not fit.
    void SetUVFrames(const Rectf* frames, int count);
    const UVFrameArray& GetUVFrames() const { return m_UVFrames; }
    int GetNumUVFrames() const { return static_cast<int>(m_UVFrames.size()); }
    void SetUVAnimationXTile(int tiles);
    void SetUVAnimationYTile(int tiles);
    void SetUVAnimationCycles(float cycles);
    const UVAnimation& GetUVAnimation() const { return m_UVAnimation; }

    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float value) { m_CameraVelocityScale = value; }
    int GetRenderMode() const { return m_StretchParticles; }
    void SetRenderMode(int mode) { m_StretchParticles = mode; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float value) { m_LengthScale = value; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float value) { m_VelocityScale = value; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float value) { m_MaxParticleSize = value; }

    // Writes the quads of the particles (four vertices each) as seen from the camera through the
    // particle-to-view matrix, sorting the list first in the sorted mode.
    void FillVertices(ParticleArray& particles, const Matrix4x4f& toView,
                      const Vector3f& cameraVelocity, const Camera& camera, ParticleVertex* out);
    // Orders the particles far to near along the view's depth row; stable.
    static void SortByDepth(ParticleArray& particles, const Matrix4x4f& toView);

private:
    void RepairStoredValues();

    float m_CameraVelocityScale;
    int m_StretchParticles;
    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    UVAnimation m_UVAnimation;
    UVFrameArray m_UVFrames;
};

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", kMetaSimpleView);
    transfer.Transfer(m_LengthScale, "m_LengthScale", kMetaSimpleView);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
    if (transfer.IsReading())
        RepairStoredValues();
}
