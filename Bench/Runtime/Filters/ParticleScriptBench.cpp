// The legacy emitter's particles crossing to scripts beside plain conversion loops:
// - BM_LegacyParticlesRead_Script: the managed `particles` getter on an emitter of 16,250
//   particles (a new array of 60-byte records, degrees and float colours).
// - BM_LegacyParticlesRead_PlainCopy: a plain loop converting the same particles into the same
//   records in a new buffer.
// - BM_LegacyParticlesWrite_Script: the managed setter with one array of those records.
// - BM_LegacyParticlesWrite_PlainCopy: the same conversions, checks and drops back into a particle
//   vector, with the bounds.
// The set-up checks that both sides of each pair produce the same records and particles.

#include "Bench/Support/ScriptBenchStart.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kCount = kMaxParticleCount;

// Shared by all four benchmarks, which also change it: the setter leaves the emitter with fewer
// particles than the getter is to be measured on.
struct Fixture
{
    ParticleEmitter* emitter = nullptr;
    MonoObject* script = nullptr;
    MonoMethod* getter = nullptr;
    MonoMethod* setter = nullptr;
    // What the getter returns, kept for the setter.
    MonoArray* records = nullptr;
    // The full set from MakeParticles, dead particles included. Both read benchmarks start from
    // it.
    ParticleArray source;
};

ParticleArray MakeParticles()
{
    ParticleArray particles(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        Particle& p = particles[i];
        const float f = static_cast<float>(i);
        p.position = Vector3f(f * 0.01F, std::sin(f), -f * 0.02F);
        p.velocity = Vector3f(std::cos(f), 1.0F, 0.5F);
        p.size = 0.1F + 0.001F * static_cast<float>(i % 100);
        p.rotation = 0.01F * f;
        p.angularVelocity = 0.5F;
        // Every tenth particle is dead, so the write side drops some.
        p.energy = i % 10 == 0 ? 0.0F : 1.0F + 0.0001F * f;
        // Above the highest energy, 1 + 0.0001 * 16,249 = 2.6249, so raising the start energy to
        // the energy on the write side changes nothing here.
        p.startEnergy = 3.0F;
        // The casts keep the low eight bits, so particle 300 gets red 44 and green 1. Neighbouring
        // particles thus differ in colour.
        p.color = ColorRGBA32(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 200, 255);
    }
    return particles;
}

// Converts one to one and in order, dead particles included, so `out` must have room for
// particles.size() records.
void PlainRead(const ParticleArray& particles, SimpleParticle* out)
{
    for (size_t i = 0; i < particles.size(); ++i)
    {
        const Particle& p = particles[i];
        SimpleParticle& s = out[i];
        s.position = p.position;
        s.velocity = p.velocity;
        s.size = p.size;
        s.rotation = Rad2Deg(p.rotation);
        s.angularVelocity = Rad2Deg(p.angularVelocity);
        s.energy = p.energy;
        s.startEnergy = p.startEnergy;
        s.color = p.color;
    }
}

void PlainWrite(const SimpleParticle* in, int count, ParticleArray& particles, MinMaxAABB& bounds)
{
    bounds.Init();
    // Sized for the case where no record is dropped, then cut to `kept` at the end. On a reused
    // vector the storage stays, so later calls need no allocation.
    particles.resize(count);
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const SimpleParticle& s = in[i];
        // Writes into the next free slot, and `kept` moves on only when the particle stays, so a
        // dropped one is overwritten by its successor. With MakeParticles, records 1 to 9 fill
        // slots 0 to 8, dead record 10 goes to slot 9 and record 11 replaces it there.
        Particle& p = particles[kept];
        p.position = s.position;
        // Done before the drop test, so the positions of dropped records widen the bounds too.
        bounds.Encapsulate(s.position);
        p.velocity = s.velocity;
        p.size = s.size;
        p.rotation = Deg2Rad(s.rotation);
        p.angularVelocity = Deg2Rad(s.angularVelocity);
        p.energy = s.energy;
        // Keeps the start energy from falling below the energy: a record with energy 5 and start
        // energy 3 gets 5.
        p.startEnergy = std::max(s.startEnergy, s.energy);
        p.color = ColorRGBA32(s.color);
        // Energy is not tested here; a NaN energy is dropped all the same, because its comparison
        // with zero below is false.
        const bool finite = IsFinite(s.position) && IsFinite(s.velocity) && std::isfinite(s.size) &&
                            std::isfinite(s.rotation) && std::isfinite(s.angularVelocity);
        if (p.energy > 0.0F && finite)
            ++kept;
    }
    particles.resize(kept);
}

// Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 count as different. The
// size test comes first so that memcmp stays inside both arrays.
bool SameParticles(const ParticleArray& a, const ParticleArray& b)
{
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(Particle)) == 0;
}

Fixture& GetFixture()
{
    // Runs once, at the first benchmark that asks for it and before its timed loop, so neither the
    // set-up nor the checks are measured.
    static Fixture fixture = []
    {
        Fixture f;
        Vektu::GameObject& go =
            CreateGameObject("Particles", "Transform", "EllipsoidParticleEmitter", nullptr);
        f.emitter = &go.GetComponentT<EllipsoidParticleEmitter>();
        // Emission is off, so the list holds just what is assigned below.
        f.emitter->SetEmit(false);
        f.source = MakeParticles();
        f.emitter->GetParticles() = f.source;
        f.script = ObjectToScriptingObjectImpl(f.emitter);
        // The handle is dropped on purpose of lifetime: the object stays pinned until the program
        // ends, which keeps the raw pointer in the fixture valid.
        mono_gchandle_new(f.script, true);
        MonoClass* klass = mono_object_get_class(f.script);
        f.getter = mono_class_get_method_from_name(klass, "get_particles", 0);
        f.setter = mono_class_get_method_from_name(klass, "set_particles", 1);
        if (f.getter == nullptr || f.setter == nullptr)
            std::abort();
        // Read while the emitter still holds the whole source, so the array has 16,250 records,
        // dead ones included, and gives the setter something to drop.
        f.records = reinterpret_cast<MonoArray*>(InvokeOrAbort(f.getter, f.script, nullptr));
        mono_gchandle_new(reinterpret_cast<MonoObject*>(f.records), true);

        // Both sides of each pair give the same records and the same particles.
        std::vector<SimpleParticle> plain(kCount);
        PlainRead(f.source, plain.data());
        // The length is compared first, so memcmp can't run past the end of the managed array.
        if (mono_array_length_safe(f.records) != static_cast<size_t>(kCount) ||
            std::memcmp(ScriptingArrayElements<SimpleParticle>(f.records), plain.data(),
                        plain.size() * sizeof(SimpleParticle)) != 0)
            std::abort();
        void* arguments[1] = {f.records};
        InvokeOrAbort(f.setter, f.script, arguments);
        ParticleArray written;
        MinMaxAABB bounds;
        PlainWrite(plain.data(), kCount, written, bounds);
        // Both sides started from equal records in degrees, so rounding in the trip from radians
        // and back can't make them differ. Of 16,250 records 1,625 are dead, which leaves 14,625
        // in each list.
        if (!SameParticles(written, f.emitter->GetParticles()))
            std::abort();
        return f;
    }();
    return fixture;
}

void BM_ReadScript(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // The fixture's own check and BM_WriteScript leave only the surviving particles in the
    // emitter. Without this the getter would convert fewer particles than BM_ReadPlain.
    f.emitter->GetParticles() = f.source;
    // Each call makes a new managed array, so any collection these cause falls into the timing.
    for (auto _ : state)
        benchmark::DoNotOptimize(InvokeOrAbort(f.getter, f.script, nullptr));
}

void BM_ReadPlain(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        // Made inside the loop because the getter also allocates its result each time. The vector
        // clears its records before PlainRead fills them, and that is timed as well.
        std::vector<SimpleParticle> records(f.source.size());
        PlainRead(f.source, records.data());
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_WriteScript(benchmark::State& state)
{
    Fixture& f = GetFixture();
    void* arguments[1] = {f.records};
    for (auto _ : state)
        InvokeOrAbort(f.setter, f.script, arguments);
    benchmark::DoNotOptimize(f.emitter->GetParticles().data());
}

void BM_WritePlain(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Taken once outside the loop, which holds because the array is pinned.
    const SimpleParticle* records = ScriptingArrayElements<SimpleParticle>(f.records);
    // Lives across iterations, so only the first one pays for the storage.
    ParticleArray particles;
    MinMaxAABB bounds;
    for (auto _ : state)
    {
        PlainWrite(records, kCount, particles, bounds);
        benchmark::DoNotOptimize(particles.data());
    }
}

BENCHMARK(BM_ReadScript)->Name("BM_LegacyParticlesRead_Script")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPlain)->Name("BM_LegacyParticlesRead_PlainCopy")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteScript)->Name("BM_LegacyParticlesWrite_Script")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePlain)->Name("BM_LegacyParticlesWrite_PlainCopy")->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN()
