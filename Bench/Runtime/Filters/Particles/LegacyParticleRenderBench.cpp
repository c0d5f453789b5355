// The legacy particle renderer's per-draw work beside plain references, over 10,000 particles:
// - BM_LegacyBillboards_Engine: ParticleRenderer::FillVertices in Billboard and in Stretch mode
//   into a block of the chunk's size; BM_LegacyBillboards_PlainLoop: a plain loop writing the
//   same 36-byte vertices.
// - BM_LegacySort_Engine: the sorted-billboard sort of the particles from the same shuffled order
//   each iteration; BM_LegacySort_StableSort: std::stable_sort of the same depths moving the same
//   particles.
// The set-up checks that both sides of each pair give the same bytes and the same order.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/ObjectModelInitialization.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
const int kCount = 10000;

// `view` is the camera's matrix, taken once in Objects(). Moving the camera later would leave it
// out of date.
struct Setup
{
    ParticleRenderer* renderer;
    Camera* camera;
    ParticleArray particles;
    Matrix4x4f view;
};

Setup& Objects()
{
    static Setup setup = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        // The managers are registered before the window rectangle is set through
        // GetRenderManager() and before the camera is made.
        SetManagerPtrInContext(ManagerContext::kRenderManager,
                               CreateManager(ClassID(RenderManager)));
        SetManagerPtrInContext(ManagerContext::kScene, CreateManager(ClassID(Scene)));
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 320.0F, 480.0F));
        Vektu::GameObject& fx = CreateGameObject("Bench", "Transform", "EllipsoidParticleEmitter",
                                                 "ParticleRenderer", nullptr);
        Vektu::GameObject& eye = CreateGameObject("Eye", "Transform", "Camera", nullptr);
        // Particles lie within 10 units of the origin on each axis, so from here they are all in
        // front of the camera, at distances from 20 to 40.
        eye.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, 0.0F, -30.0F));
        Setup made{&fx.GetComponentT<ParticleRenderer>(), &eye.GetComponentT<Camera>(),
                   ParticleArray(), Matrix4x4f::identity};
        // Read after the camera is moved, or the view would be from the origin, in the midst of
        // the particles.
        made.view = made.camera->GetWorldToCameraMatrix();
        // The fixed seed gives the same particles in each run of the program.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
        for (int i = 0; i < kCount; ++i)
        {
            // Zeroes the fields not set below, such as rotation, so that copies compared with
            // memcmp hold no random bytes.
            Particle particle{};
            particle.position =
                Vector3f(unit(random) * 10.0F, unit(random) * 10.0F, unit(random) * 10.0F);
            particle.velocity = Vector3f(unit(random), unit(random) * 3.0F, unit(random));
            particle.size = 0.2F + unit(random) * 0.1F;
            particle.energy = particle.startEnergy = 3.0F;
            particle.color = ColorRGBA32(200, 220, 255, 255);
            made.particles.push_back(particle);
        }
        return made;
    }();
    return setup;
}

// --- vertex fill -----------------------------------------------------------------------------

void PlainVertex(ParticleVertex* out, const Vector3f& position, const ColorRGBA32& color, float u,
                 float v)
{
    // Position, normal, colour and uv take 12 + 12 + 4 + 8 = 36 bytes. These fill the vertex, so
    // comparing whole blocks compares only written data.
    out->position = position;
    out->normal = Vector3f(0.0F, 0.0F, 1.0F);
    out->color = color;
    out->uv = Vector2f(u, v);
}

void PlainFill(const ParticleArray& particles, const Matrix4x4f& view, const Camera& camera,
               float maxParticleSize, float lengthScale, bool stretch, ParticleVertex* out)
{
    // Size limit per unit of distance. If the far plane were 1000 away and 1000 long, a limit of
    // 0.25 would give 0.25, so a particle 20 away could be at most 5 wide.
    const float scale =
        camera.CalculateFarPlaneWorldSpaceLength() * maxParticleSize / camera.GetFar();
    for (const Particle& particle : particles)
    {
        // The centre in view space, where the camera looks along negative z; -c.z is therefore the
        // distance.
        const Vector3f c = view.MultiplyPoint3(particle.position);
        if (!stretch)
        {
            // Half the side after the limit: a particle of size 0.3 has h = 0.15 unless the limit
            // at its distance is lower.
            const float h = std::min(particle.size, -c.z * scale) * 0.5F;
            PlainVertex(out + 0, Vector3f(c.x - h, c.y + h, c.z), particle.color, 0.0F, 1.0F);
            PlainVertex(out + 1, Vector3f(c.x + h, c.y + h, c.z), particle.color, 1.0F, 1.0F);
            PlainVertex(out + 2, Vector3f(c.x + h, c.y - h, c.z), particle.color, 1.0F, 0.0F);
            PlainVertex(out + 3, Vector3f(c.x - h, c.y - h, c.z), particle.color, 0.0F, 0.0F);
        }
        else
        {
            const Vector3f& v = particle.velocity;
            const float speedSquared = SqrMagnitude(v);
            // Scales the velocity to a tail of length size * lengthScale. With size 0.2,
            // lengthScale 2 and velocity (0, 3, 4), k is 0.4 / 5 = 0.08. An almost still particle
            // gets 0, which avoids dividing by zero and puts the tail on the centre.
            const float k =
                speedSquared > 1e-5F ? particle.size * lengthScale / std::sqrt(speedSquared) : 0.0F;
            // The tail end is found in world space, where the velocity is given, and only then
            // moved into view space.
            const Vector3f q = view.MultiplyPoint3(particle.position - v * k);
            // The width is limited by the distance of the tail end, not of the particle itself.
            // Using c here would change the bytes wherever the limit applies.
            const float h = std::min(particle.size, -q.z * scale) * 0.5F;
            const Vector2f e = Calculate2DLineExtrusion(c, c - q, h);
            // Vertices 0 and 3 sit at the particle and 1 and 2 at the tail, so u runs along the
            // streak and v across it.
            PlainVertex(out + 0, Vector3f(c.x + e.x, c.y + e.y, c.z), particle.color, 0.0F, 1.0F);
            PlainVertex(out + 1, Vector3f(q.x + e.x, q.y + e.y, q.z), particle.color, 1.0F, 1.0F);
            PlainVertex(out + 2, Vector3f(q.x - e.x, q.y - e.y, q.z), particle.color, 1.0F, 0.0F);
            PlainVertex(out + 3, Vector3f(c.x - e.x, c.y - e.y, c.z), particle.color, 0.0F, 0.0F);
        }
        out += 4;
    }
}

// Output shared by both fill benchmarks, four vertices for each particle or 40,000 in all. A
// caller that needs to keep one fill must use its own buffer, as CheckFillsAgree does.
std::vector<ParticleVertex>& Block()
{
    static std::vector<ParticleVertex> block(static_cast<size_t>(kCount) * 4);
    return block;
}

void EngineFill(Setup& setup, int mode)
{
    // Set on every call because the mode stays on the renderer and the benchmark alternates
    // between two.
    setup.renderer->SetRenderMode(mode);
    setup.renderer->FillVertices(setup.particles, setup.view, Vector3f::zero, *setup.camera,
                                 Block().data());
}

void CheckFillsAgree()
{
    Setup& setup = Objects();
    std::vector<ParticleVertex> plain(Block().size());
    for (int mode : {ParticleRenderer::kBillboard, ParticleRenderer::kStretch})
    {
        EngineFill(setup, mode);
        PlainFill(setup.particles, setup.view, *setup.camera, setup.renderer->GetMaxParticleSize(),
                  setup.renderer->GetLengthScale(), mode == ParticleRenderer::kStretch,
                  plain.data());
        // A comparison of bytes allows no rounding difference, so the plain fill must do its
        // arithmetic just as the renderer does.
        if (std::memcmp(plain.data(), Block().data(), plain.size() * sizeof(ParticleVertex)) != 0)
        {
            std::fprintf(stderr, "the plain fill differs from the renderer's in mode %d\n", mode);
            std::abort();
        }
    }
}

void BM_LegacyBillboards_Engine(benchmark::State& state)
{
    CheckFillsAgree();
    Setup& setup = Objects();
    for (auto _ : state)
    {
        // One iteration fills the block twice, so the time stands for 20,000 billboards. The plain
        // side runs the same two modes in the same order.
        EngineFill(setup, ParticleRenderer::kBillboard);
        EngineFill(setup, ParticleRenderer::kStretch);
        benchmark::DoNotOptimize(Block().data());
        // Makes the compiler treat the vertices as read, so it can't discard the writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LegacyBillboards_Engine)->Unit(benchmark::kMicrosecond);

void BM_LegacyBillboards_PlainLoop(benchmark::State& state)
{
    CheckFillsAgree();
    Setup& setup = Objects();
    for (auto _ : state)
    {
        for (bool stretch : {false, true})
            PlainFill(setup.particles, setup.view, *setup.camera,
                      setup.renderer->GetMaxParticleSize(), setup.renderer->GetLengthScale(),
                      stretch, Block().data());
        benchmark::DoNotOptimize(Block().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LegacyBillboards_PlainLoop)->Unit(benchmark::kMicrosecond);

// --- sort ------------------------------------------------------------------------------------

struct DepthParticle
{
    // The key travels with its particle, so the sort moves whole particles and needs no lookup
    // while comparing.
    float depth;
    Particle particle;
};

void ReferenceSort(ParticleArray& particles, const Matrix4x4f& view,
                   std::vector<DepthParticle>& scratch)
{
    // The third row of the view matrix gives view-space z. Its translation is left out because it
    // adds the same amount to each depth and can't change the order. Here the row is (0, 0, -1),
    // so world z of 10 gives -10 and sorts before world z of -10.
    const Vector3f row(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    scratch.clear();
    for (const Particle& particle : particles)
        scratch.push_back({Dot(row, particle.position), particle});
    // Ascending view z puts the farthest particles first, the order blending needs. Stability
    // keeps equal depths in input order, so there is a single right answer to compare with.
    std::stable_sort(scratch.begin(), scratch.end(),
                     [](const DepthParticle& a, const DepthParticle& b)
                     { return a.depth < b.depth; });
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i] = scratch[i].particle;
}

void CheckSortsAgree()
{
    Setup& setup = Objects();
    ParticleArray engine = setup.particles;
    ParticleArray reference = setup.particles;
    std::vector<DepthParticle> scratch;
    // Each side sorts its own copy, so the shared particles keep their shuffled order for the
    // benchmarks.
    ParticleRenderer::SortByDepth(engine, setup.view);
    ReferenceSort(reference, setup.view, scratch);
    if (std::memcmp(engine.data(), reference.data(), engine.size() * sizeof(Particle)) != 0)
    {
        std::fprintf(stderr, "the stable sort orders the particles otherwise than the renderer\n");
        std::abort();
    }
}

void BM_LegacySort_Engine(benchmark::State& state)
{
    CheckSortsAgree();
    Setup& setup = Objects();
    ParticleArray particles = setup.particles;
    for (auto _ : state)
    {
        // Restores the shuffled order; without it, iterations after the first would sort sorted
        // input. The copy is timed, as it is in the stable sort's loop.
        std::copy(setup.particles.begin(), setup.particles.end(), particles.begin());
        ParticleRenderer::SortByDepth(particles, setup.view);
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(BM_LegacySort_Engine)->Unit(benchmark::kMicrosecond);

void BM_LegacySort_StableSort(benchmark::State& state)
{
    CheckSortsAgree();
    Setup& setup = Objects();
    ParticleArray particles = setup.particles;
    std::vector<DepthParticle> scratch;
    // With clear() keeping the storage, filling the scratch list allocates nothing in the loop.
    // std::stable_sort may still take a temporary buffer of its own, which is timed.
    scratch.reserve(particles.size());
    for (auto _ : state)
    {
        std::copy(setup.particles.begin(), setup.particles.end(), particles.begin());
        ReferenceSort(particles, setup.view, scratch);
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(BM_LegacySort_StableSort)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_BENCHMARK_MAIN()
