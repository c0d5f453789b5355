/*
 * Turns an emitter's particle list into camera-facing, flat or velocity-stretched textured quads,
 * and keeps the renderer's visibility and bounds in step with that list. Each update shows or
 * hides the renderer and marks its bounds changed; the bounds are later rebuilt from the box the
 * emitter keeps. A draw forms one particle-to-view matrix, sorts the list if the mode asks for it,
 * fills the vertices through the builder for the mode, and draws them under an identity view
 * matrix. The texture frames depend on the tile counts alone and are rebuilt when those change or
 * the object loads, so a draw only looks them up.
 */
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

IMPLEMENT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace
{
// Half the diagonal of a unit square, sqrt(2)/2. A square of size s turned by any angle about its
// centre reaches s * 0.7071 from it.
constexpr float kHalfDiagonal = 0.70710677F;
// Has to agree with the members of ParticleVertex: 12 bytes of position, 12 of normal, 4 of colour
// and 8 of texture coordinates make its 36.
constexpr uint32_t kParticleChannels =
    kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsColor | kShaderChannelsTexCoord0;
// Keeps the frame count of a life a whole number that fits the unsigned index.
constexpr float kMaxTotalFrames = 1.0e9F;

// In view space, where the camera looks along -z, this points back at the viewer. Flat and
// stretched quads carry it too, whatever way they face.
const Vector3f kNormal(0.0F, 0.0F, 1.0F);

// The sorted mode's depths, kept between draws and only grown.
std::vector<float> gDepthScratch;
// Grown together with gDepthScratch. Only the size of that one is tested, so the two must never be
// resized apart.
std::vector<uint32_t> gOrderScratch;
// The sorted list is built here and traded with the emitter's, so no draw allocates once warm.
ParticleArray gSortedScratch;

// Replaces NaN and both infinities, which the std::max clamps elsewhere would not all catch.
float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The widest a particle at view depth z may be drawn.
struct SizeLimit
{
    // Chooses how scale is read: a width per unit of depth when true, a fixed width when false.
    bool perspective;
    float scale;

    // The camera looks along -z, so -z is the distance in front of it. With a scale of 0.25, a
    // particle at z = -10 may be 2.5 wide.
    float At(float z) const { return perspective ? -z * scale : scale; }
};

SizeLimit MakeSizeLimit(const Camera& camera, float maxParticleSize)
{
    const float width = camera.CalculateFarPlaneWorldSpaceLength() * maxParticleSize;
    if (camera.GetOrthographic())
        return {false, width};
    // Dividing by the far distance turns the width allowed at the far plane into one per unit of
    // depth, which holds the limit to a constant share of the screen. A far length of 1000, a far
    // distance of 1000 and a maximum of 0.25 give 250 / 1000 = 0.25.
    return {true, width / camera.GetFar()};
}

// View-space corners in order around the quad. WriteQuad ties texture corners to these indices, so
// changing a builder's order turns or mirrors the image.
struct QuadCorners
{
    Vector3f corner[4];
};

void WriteVertex(const Vector3f& position, ColorRGBA32 color, float u, float v, ParticleVertex& out)
{
    out.position = position;
    out.normal = kNormal;
    out.color = color;
    out.uv = Vector2f(u, v);
}

// Vertex by vertex rather than through a table of corners, which the compiler kept on the stack.
void WriteQuad(const QuadCorners& quad, const Particle& particle, const Rectf& uv,
               ParticleVertex* out)
{
    // The upper edge of the frame goes to corners 0 and 1 and the left edge to 0 and 3. For
    // stretched quads this makes u run from the particle's position to the far end.
    const float right = uv.x + uv.width;
    const float top = uv.y + uv.height;
    WriteVertex(quad.corner[0], particle.color, uv.x, top, out[0]);
    WriteVertex(quad.corner[1], particle.color, right, top, out[1]);
    WriteVertex(quad.corner[2], particle.color, right, uv.y, out[2]);
    WriteVertex(quad.corner[3], particle.color, uv.x, uv.y, out[3]);
}

QuadCorners Billboard(const Vector3f& c, float h)
{
    return {{Vector3f(c.x - h, c.y + h, c.z), Vector3f(c.x + h, c.y + h, c.z),
             Vector3f(c.x + h, c.y - h, c.z), Vector3f(c.x - h, c.y - h, c.z)}};
}

// A positive angle turns the quad clockwise on screen. With h = 1 and a quarter turn, the top left
// corner (-1, 1) goes to (1, 1), the top right. Depth is the same at all four corners.
QuadCorners RotatedBillboard(const Vector3f& c, float h, float rotation)
{
    const float cosR = std::cos(rotation);
    const float sinR = std::sin(rotation);
    const float offsets[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    QuadCorners quad;
    for (int i = 0; i < 4; ++i)
    {
        const float dx = offsets[i][0];
        const float dy = offsets[i][1];
        quad.corner[i] = Vector3f(c.x + dx * cosR + dy * sinR, c.y - dx * sinR + dy * cosR, c.z);
    }
    return quad;
}

// Head and end keep their own depths, so a streak running away from the camera is foreshortened by
// the projection. The across offset is the half width, applied in the screen plane only.
QuadCorners StretchedQuad(const Vector3f& head, const Vector3f& end, const Vector2f& across)
{
    return {{Vector3f(head.x + across.x, head.y + across.y, head.z),
             Vector3f(end.x + across.x, end.y + across.y, end.z),
             Vector3f(end.x - across.x, end.y - across.y, end.z),
             Vector3f(head.x - across.x, head.y - across.y, head.z)}};
}

// The per-draw constants of the quad builders.
struct FillContext
{
    // Held by reference, so a context must not outlive the matrix it was built with.
    const Matrix4x4f& toView;
    SizeLimit limit;
    // The axes of the flat modes, in the same space as the particle positions; the other builders
    // ignore them.
    Vector3f right;
    Vector3f up;
    Vector3f cameraVelocity;
    float cameraVelocityScale;
    float lengthScale;
    float velocityScale;
};

// The result multiplies the velocity, giving a streak of speed * velocityScale + size *
// lengthScale. For speed 10, size 0.5 and scales 0.1 and 2, the factor is 0.1 + 1 / 10 = 0.2 and
// the streak 2 long.
float StretchFactor(const FillContext& context, const Vector3f& velocity, float size)
{
    // Near-zero speed would make the division blow up, so such a particle gets no stretch. The
    // negated test sends NaN the same way.
    const float speedSquared = SqrMagnitude(velocity);
    if (!(speedSquared > 1e-5F))
        return 0.0F;
    return context.velocityScale + size * context.lengthScale / std::sqrt(speedSquared);
}

// The camera velocity must already be in the particles' space; Render converts it for local-space
// emitters. A scale of 0 leaves the particle's own velocity.
Vector3f StretchVelocity(const FillContext& context, const Particle& particle)
{
    return particle.velocity - context.cameraVelocity * context.cameraVelocityScale;
}

// Stretches backwards: the particle's position is the head and the tail trails against the
// velocity. The width is limited at the tail's depth, the length not at all.
QuadCorners StretchQuad(const FillContext& context, const Particle& particle)
{
    const Vector3f v = StretchVelocity(context, particle);
    const Vector3f tail = particle.position - v * StretchFactor(context, v, particle.size);
    const Vector3f c = context.toView.MultiplyPoint3(particle.position);
    const Vector3f q = context.toView.MultiplyPoint3(tail);
    const float h = std::min(particle.size, context.limit.At(q.z)) * 0.5F;
    return StretchedQuad(c, q, Calculate2DLineExtrusion(c, c - q, h));
}

// The counterpart of StretchQuad that reaches ahead along the velocity, with the width limited at
// the front end's depth.
QuadCorners ForwardStretchQuad(const FillContext& context, const Particle& particle)
{
    const Vector3f v = StretchVelocity(context, particle);
    const Vector3f front = particle.position + v * StretchFactor(context, v, particle.size);
    const Vector3f c = context.toView.MultiplyPoint3(particle.position);
    const Vector3f f = context.toView.MultiplyPoint3(front);
    const float h = std::min(particle.size, context.limit.At(f.z)) * 0.5F;
    Vector2f d(f.x - c.x, f.y - c.y);
    // A particle that hardly moves on screen, or flies straight along the view, has no usable
    // direction here. The x axis stands in, so the division below never meets a zero length.
    if (!(d.x * d.x + d.y * d.y >= 1e-5F))
        d = Vector2f(1.0F, 0.0F);
    // Turns the direction by a quarter and scales it to length h. For d = (3, 4) and h = 1 the
    // scale is 0.2 and the offset (-0.8, 0.6).
    const float scale = h / std::sqrt(d.x * d.x + d.y * d.y);
    return StretchedQuad(c, f, Vector2f(-d.y * scale, d.x * scale));
}

// Lays the quad out in the particles' space along right and up and then transforms each corner, so
// it keeps its orientation as the camera turns. The limit is taken half a diagonal beyond the
// centre, which allows slightly more than at the centre itself.
QuadCorners FlatQuad(const FillContext& context, const Particle& particle)
{
    const Vector3f& p = particle.position;
    const Vector3f c = context.toView.MultiplyPoint3(p);
    const float h =
        std::min(particle.size, context.limit.At(c.z - kHalfDiagonal * particle.size)) * 0.5F;
    const Vector3f r = context.right * h;
    const Vector3f u = context.up * h;
    return {{context.toView.MultiplyPoint3(p - r + u), context.toView.MultiplyPoint3(p + r + u),
             context.toView.MultiplyPoint3(p + r - u), context.toView.MultiplyPoint3(p - r - u)}};
}

// Places the corners on the turned axes at distance h, so the particle's size is the diagonal
// here, not the edge as in FlatQuad: size 2 gives edges of about 1.41.
QuadCorners RotatedFlatQuad(const FillContext& context, const Particle& particle)
{
    const Vector3f& p = particle.position;
    const Vector3f c = context.toView.MultiplyPoint3(p);
    const float h = std::min(particle.size, context.limit.At(c.z)) * 0.5F;
    const float cosR = std::cos(particle.rotation);
    const float sinR = std::sin(particle.rotation);
    const Vector3f a = (context.right * cosR + context.up * sinR) * h;
    const Vector3f b = (context.up * cosR - context.right * sinR) * h;
    return {{context.toView.MultiplyPoint3(p + a), context.toView.MultiplyPoint3(p + b),
             context.toView.MultiplyPoint3(p - a), context.toView.MultiplyPoint3(p - b)}};
}

// The size limit applies to the full width before halving: size 4 under a limit of 2.5 gives h =
// 1.25.
QuadCorners BillboardQuad(const FillContext& context, const Particle& particle, bool rotating)
{
    const Vector3f c = context.toView.MultiplyPoint3(particle.position);
    const float h = std::min(particle.size, context.limit.At(c.z)) * 0.5F;
    return rotating ? RotatedBillboard(c, h, particle.rotation) : Billboard(c, h);
}

// The mode a stored value draws as; values outside the table draw as billboards.
int EffectiveMode(int mode)
{
    // The sorted mode also ends in the default, since its sorting is done by Render from the
    // stored value. The vertical mode shares the flat builders and differs only in the axes
    // FillVertices sets.
    switch (mode)
    {
    case ParticleRenderer::kForwardStretch:
    case ParticleRenderer::kStretch:
    case ParticleRenderer::kHorizontalBillboard:
        return mode;
    case ParticleRenderer::kVerticalBillboard:
        return ParticleRenderer::kHorizontalBillboard;
    default:
        return ParticleRenderer::kBillboard;
    }
}

Rectf FrameOf(const UVFrameArray& frames, float totalFrames, const Particle& particle)
{
    // No table means the whole texture, which is also how a sheet of one tile is drawn.
    if (frames.empty())
        return Rectf(0.0F, 0.0F, 1.0F, 1.0F);
    float life = particle.startEnergy > 0.0F ? particle.energy / particle.startEnergy : 0.0F;
    life = std::clamp(FiniteOr(life, 0.0F), 0.0F, 1.0F);
    // Frames advance as energy runs down. With 4 frames and 2 cycles totalFrames is 8, so at a
    // quarter of life left the step is 6 and the frame 6 % 4 = 2. At zero life the step is 8,
    // which the modulo wraps to frame 0 instead of reading past the table.
    const uint64_t frame = static_cast<uint64_t>(totalFrames * (1.0F - life));
    return frames[static_cast<size_t>(frame % frames.size())];
}
} // namespace

ParticleRenderer::ParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererParticle, label, mode)
    , m_CameraVelocityScale(0.0F)
    , m_StretchParticles(kBillboard)
    , m_LengthScale(2.0F)
    , m_VelocityScale(0.0F)
    , m_MaxParticleSize(0.25F)
{
    // Hidden until UpdateRenderer finds particles to draw.
    SetVisible(false);
}

ParticleRenderer::~ParticleRenderer() = default;

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_CameraVelocityScale = 0.0F;
    m_StretchParticles = kBillboard;
    m_LengthScale = 2.0F;
    m_VelocityScale = 0.0F;
    m_MaxParticleSize = 0.25F;
    m_UVAnimation = UVAnimation();
}

// The frame table is not stored, so it is rebuilt from the loaded tile counts. This also replaces
// frames given through SetUVFrames.
void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    GenerateUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0F);
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_UVAnimation.cycles = std::max(m_UVAnimation.cycles, 0.0F);
}

// A stored renderer may come from any file: non-finite scales take their defaults.
void ParticleRenderer::RepairStoredValues()
{
    // Has to come before CheckConsistency: std::max with NaN as its first argument returns the
    // NaN, so the clamps there would let it through.
    m_CameraVelocityScale = FiniteOr(m_CameraVelocityScale, 0.0F);
    m_LengthScale = FiniteOr(m_LengthScale, 2.0F);
    m_VelocityScale = FiniteOr(m_VelocityScale, 0.0F);
    m_MaxParticleSize = FiniteOr(m_MaxParticleSize, 0.25F);
    m_UVAnimation.cycles = FiniteOr(m_UVAnimation.cycles, 1.0F);
    CheckConsistency();
}

// --- texture frames ---------------------------------------------------------------------------

void ParticleRenderer::GenerateUVFrames()
{
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    // Multiplied in 64 bits, since two large tile counts would overflow an int before the limit is
    // checked.
    const int64_t x = m_UVAnimation.xTile;
    const int64_t y = m_UVAnimation.yTile;
    int64_t count = x * y;
    // A single tile is the whole texture, which FrameOf already returns for an empty table.
    if (count == 1)
        count = 0;
    m_UVFrames.clear();
    // The table has been cleared by now, so an oversized sheet draws with the whole texture on
    // each particle.
    if (count > kMaxUVFrames)
    {
        ErrorStringObjectID("ParticleRenderer: the texture sheet has too many tiles; it is not "
                            "animated",
                            GetInstanceID());
        return;
    }
    m_UVFrames.resize(static_cast<size_t>(count));
    const float width = 1.0F / static_cast<float>(x);
    const float height = 1.0F / static_cast<float>(y);
    for (int64_t i = 0; i < count; ++i)
    {
        const int64_t row = i / x;
        const int64_t column = i % x;
        // Tiles are numbered from the top left, while v grows upwards, hence the flip. In a 4 by 2
        // sheet tile 5 is row 1, column 1, giving x = 0.25 and y = 1 - 2 * 0.5 = 0.
        m_UVFrames[static_cast<size_t>(i)] =
            Rectf(static_cast<float>(column) * width, 1.0F - static_cast<float>(row + 1) * height,
                  width, height);
    }
}

// The given frames last until GenerateUVFrames next runs, on a load or a changed tile count.
// Unusable input leaves the table empty.
void ParticleRenderer::SetUVFrames(const Rectf* frames, int count)
{
    m_UVFrames.clear();
    if (count <= 0 || frames == nullptr || count > kMaxUVFrames)
        return;
    m_UVFrames.assign(frames, frames + count);
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    tiles = std::max(tiles, 1);
    // Returning early for an unchanged count also keeps frames set through SetUVFrames.
    if (tiles == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = tiles;
    GenerateUVFrames();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = tiles;
    GenerateUVFrames();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    // No rebuild is needed, because FillVertices multiplies the cycles in at each draw.
    m_UVAnimation.cycles = std::max(cycles, 0.0F);
}

// --- scene -----------------------------------------------------------------------------------

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = GetGameObject()->QueryComponentT<ParticleEmitter>())
    {
        // The bounds are reported changed even if the transform is still, since the particles move
        // by themselves. An empty list only hides the renderer.
        const bool hasParticles = !emitter->GetParticles().empty();
        SetVisible(hasParticles);
        if (hasParticles)
            BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty)
    {
        info.invScale = 1.0F;
        info.transformType = transform.CalculateTransformMatrix(info.worldMatrix);
    }
    if (!m_BoundsDirty)
        return;
    const ParticleEmitter* emitter = GetGameObject()->QueryComponentT<ParticleEmitter>();
    if (emitter == nullptr)
    {
        info.worldAABB = AABB::zero;
        info.localAABB = AABB::zero;
        return;
    }
    const PrivateParticleInfo& particleInfo = emitter->GetPrivateInfo();
    MinMaxAABB box = particleInfo.aabb;
    // Done before the expansion below, so that the tail ends are padded by the particle size as
    // well.
    if (m_StretchParticles == kStretch)
        AdjustBoundsForStretch(*emitter, box);
    // Particle positions are centres; the padding covers the corners of the largest particle at
    // any rotation. A largest size of 2 adds about 1.41 on each side.
    box.Expand(particleInfo.maxParticleSize * kHalfDiagonal);
    const AABB bounds = box.IsValid() ? AABB::FromMinMaxAABB(box) : AABB::zero;
    // The emitter's box is in the space the particles are simulated in; the other box is derived
    // from it. Position and rotation are used without scale, matching the unscaled matrix in
    // Render.
    if (particleInfo.useWorldSpace)
    {
        info.worldAABB = bounds;
        InverseTransformAABB(bounds, transform.GetPosition(), transform.GetRotation(),
                             info.localAABB);
    }
    else
    {
        info.localAABB = bounds;
        TransformAABB(bounds, transform.GetPosition(), transform.GetRotation(), info.worldAABB);
    }
}

void ParticleRenderer::AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& box) const
{
    for (const Particle& particle : emitter.GetParticles())
    {
        const float speedSquared = SqrMagnitude(particle.velocity);
        if (!(speedSquared > 1e-5F))
            continue;
        // The same formula as StretchFactor and must change with it, or the box no longer follows
        // the drawn tails.
        const float k = m_VelocityScale + m_LengthScale * particle.size / std::sqrt(speedSquared);
        box.Encapsulate(particle.position - particle.velocity * k);
    }
}

// --- drawing ---------------------------------------------------------------------------------

void ParticleRenderer::SortByDepth(ParticleArray& particles, const Matrix4x4f& toView)
{
    const size_t count = particles.size();
    if (gDepthScratch.size() < count)
    {
        gDepthScratch.resize(count);
        gOrderScratch.resize(count);
    }
    // The translation is left out, as it shifts all depths equally and cannot change their order.
    const Vector3f row(toView.Get(2, 0), toView.Get(2, 1), toView.Get(2, 2));
    bool sorted = true;
    for (size_t i = 0; i < count; ++i)
    {
        gDepthScratch[i] = Dot(row, particles[i].position);
        gOrderScratch[i] = static_cast<uint32_t>(i);
        if (i > 0 && gDepthScratch[i - 1] > gDepthScratch[i])
            sorted = false;
    }
    // The order persists in the list, so a calm scene is usually already sorted.
    if (sorted)
        return;
    const float* depth = gDepthScratch.data();
    // Farther particles have smaller depths, so ascending order draws them first: -5, -20, -10
    // gives the order 1, 2, 0. Stability keeps particles of equal depth from trading places
    // between draws.
    std::stable_sort(gOrderScratch.begin(), gOrderScratch.begin() + static_cast<ptrdiff_t>(count),
                     [depth](uint32_t a, uint32_t b) { return depth[a] < depth[b]; });
    gSortedScratch.clear();
    // The two arrays change owners in the swap, so the scratch must bring at least the capacity
    // the emitter's list had.
    gSortedScratch.reserve(particles.capacity());
    for (size_t i = 0; i < count; ++i)
        gSortedScratch.push_back(particles[gOrderScratch[i]]);
    // Pointers and iterators taken into the list before this call no longer refer to the emitter's
    // particles.
    particles.swap(gSortedScratch);
}

// The caller provides room for four vertices per particle and has already sorted the list if
// needed; the list's order is the drawing order.
void ParticleRenderer::FillVertices(ParticleArray& particles, const Matrix4x4f& toView,
                                    const Vector3f& cameraVelocity, const Camera& camera,
                                    ParticleVertex* out)
{
    FillContext context{toView,
                        MakeSizeLimit(camera, m_MaxParticleSize),
                        Vector3f(1.0F, 0.0F, 0.0F),
                        Vector3f(0.0F, 0.0F, 1.0F),
                        cameraVelocity,
                        m_CameraVelocityScale,
                        m_LengthScale,
                        m_VelocityScale};
    // Tests the stored mode, because EffectiveMode folds the vertical mode into the horizontal
    // one.
    if (m_StretchParticles == kVerticalBillboard)
    {
        const Vector3f forward =
            camera.GetGameObject()->GetComponentT<Transform>().TransformDirection(
                Vector3f(0.0F, 0.0F, 1.0F));
        context.up = Vector3f(0.0F, 1.0F, 0.0F);
        // Upright quads turn about the y axis only, to follow the camera's heading. A camera
        // looking straight up or down makes the cross product zero, hence the safe normalisation.
        context.right = NormalizeSafe(Cross(context.up, forward));
    }
    const int mode = EffectiveMode(m_StretchParticles);
    const bool canRotate = mode == kBillboard || mode == kHorizontalBillboard;
    const float totalFrames = std::clamp(
        static_cast<float>(m_UVFrames.size()) * m_UVAnimation.cycles, 0.0F, kMaxTotalFrames);
    // Drops a partial last frame: 3 frames at 1.5 cycles give 4 steps, not 4.5.
    const float wholeFrames = std::floor(totalFrames);
    bool rotating = false;
    for (const Particle& particle : particles)
    {
        // Stays set once a turned particle is met, so the ones after it take the rotated builder
        // even at angle 0. The stretched modes never set it, as their direction comes from the
        // velocity.
        rotating = rotating || (canRotate && particle.rotation != 0.0F);
        QuadCorners quad;
        switch (mode)
        {
        case kStretch:
            quad = StretchQuad(context, particle);
            break;
        case kForwardStretch:
            quad = ForwardStretchQuad(context, particle);
            break;
        case kHorizontalBillboard:
            quad = rotating ? RotatedFlatQuad(context, particle) : FlatQuad(context, particle);
            break;
        default:
            quad = BillboardQuad(context, particle, rotating);
            break;
        }
        WriteQuad(quad, particle, FrameOf(m_UVFrames, wholeFrames, particle), out);
        out += 4;
    }
}

void ParticleRenderer::Render(int, const ShadeForm::ChannelAssigns& channels)
{
    ParticleEmitter* emitter = GetGameObject()->QueryComponentT<ParticleEmitter>();
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (emitter == nullptr || camera == nullptr || emitter->GetParticles().empty())
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f toView = device.GetViewMatrix();
    Vector3f cameraVelocity = camera->GetVelocity();
    // Local-space particles need the object's matrix in front of the view, and the camera velocity
    // in their own space so that the stretch builders can subtract it.
    if (!emitter->GetPrivateInfo().useWorldSpace)
    {
        const Transform& transform = GetGameObject()->GetComponentT<Transform>();
        toView *= transform.GetLocalToWorldMatrixNoScale();
        cameraVelocity = transform.InverseTransformDirection(cameraVelocity);
    }
    ParticleArray& particles = emitter->GetParticles();
    // Reorders the emitter's own list, and must precede the fill because vertices are written in
    // list order.
    if (m_StretchParticles == kSortedBillboard)
        SortByDepth(particles, toView);

    const uint32_t count = static_cast<uint32_t>(particles.size());
    DynamicVBO& buffer = device.GetDynamicVBO();
    void* vertices = nullptr;
    // Without a chunk this draw is skipped; nothing has been changed on the device yet and there
    // is nothing to release.
    if (!buffer.GetChunk(kParticleChannels, count * 4U, 0, DynamicVBO::kDrawQuads, &vertices,
                         nullptr))
        return;
    FillVertices(particles, toView, cameraVelocity, *camera,
                 static_cast<ParticleVertex*>(vertices));
    buffer.ReleaseChunk(count * 4U, 0);

    // The vertices are already in view space, so the device's view must be identity or it would be
    // applied twice. The copy restores it for whatever is drawn next.
    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (m_CustomProperties != nullptr)
        device.SetMaterialProperties(*m_CustomProperties);
    // Two triangles per quad: 10 particles make 40 vertices and 20 triangles.
    buffer.DrawChunk(channels, static_cast<int>(count * 2U));
    device.SetViewMatrix(savedView.GetPtr());
}
