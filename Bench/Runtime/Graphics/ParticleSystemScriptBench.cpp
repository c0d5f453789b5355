// Particles of a modular system exchanged with a script as 80-byte records, 10,000 of them:
// - BM_ParticleSystemGet_Script: GetParticles into a managed array, called from a script
//   (ParticleSystemScriptBench.cs); BM_ParticleSystemGet_PlainCopy: a plain loop gathering the
//   same system's arrays into the same array's records.
// - BM_ParticleSystemSet_Script: SetParticles of that array, every hundredth record dead, called
//   from a script; BM_ParticleSystemSet_PlainCopy: a plain loop scattering the same records into
//   plain arrays of one attribute each and removing the dead ones as the system does, the last
//   particle moved into each hole.
// The set-up checks that both sides of each pair give the same records and particles.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/ScriptBenchStart.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// One number serves as the particle count, the managed array's length and the system's particle
// limit, so a full set fits in each of them.
const size_t kCount = 10000;
// Indices 99, 199 and so on up to 9999 are dead: 100 of the 10,000, which leaves 9,900. The very
// last record is among them, so the removal also meets a tail particle that is dead itself.
const size_t kDeadEvery = 100;

// Ends the whole process with status 1, so a set-up whose two sides disagree yields no timings.
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Depends on the index alone, so the array can be refilled with identical records at any time.
// Position and velocity differ from one index to the next, which lets a misplaced particle show up
// in the comparisons.
ParticleSystemParticle Record(size_t i)
{
    const float f = static_cast<float>(i);
    ParticleSystemParticle record;
    record.position = Vector3f(f, 0.5F * f, -f);
    record.velocity = Vector3f(1.0F, f * 0.01F, 0.0F);
    record.animatedVelocity = Vector3f(0.0F, 0.25F, 0.0F);
    record.axisOfRotation = Vector3f(0.0F, 1.0F, 0.0F);
    record.rotation = f * 0.001F;
    record.angularVelocity = 0.5F;
    record.size = 0.2F;
    // Red keeps the low eight bits of the index: record 300 gets 44.
    record.color = ColorRGBA32(static_cast<uint8_t>(i), 128, 64, 255);
    record.randomValue = static_cast<float>(i % 97) / 97.0F;
    // Living records get 2.0 up to 2.9998 at index 9998, below the start lifetime of 3. Record 99
    // gives 99 % 100 == 99 and so -1, which the scatter takes as dead.
    record.lifetime = i % kDeadEvery == kDeadEvery - 1 ? -1.0F : 2.0F + f * 0.0001F;
    record.startLifetime = 3.0F;
    record.emitAccumulator = 0.0F;
    return record;
}

// The particles as plain arrays of one attribute each.
struct PlainParticles
{
    // Element i of each array belongs to particle i, so the arrays must keep equal lengths, and an
    // attribute added here also has to go into Resize, Assign and both copy loops.
    std::vector<Vector3f> position, velocity, animatedVelocity, axisOfRotation;
    std::vector<float> rotation, angularVelocity, size;
    std::vector<ColorRGBA32> color;
    std::vector<float> randomValue, lifetime, startLifetime, emitAccumulator;

    void Resize(size_t n)
    {
        position.resize(n);
        velocity.resize(n);
        animatedVelocity.resize(n);
        axisOfRotation.resize(n);
        rotation.resize(n);
        angularVelocity.resize(n);
        size.resize(n);
        color.resize(n);
        randomValue.resize(n);
        lifetime.resize(n);
        startLifetime.resize(n);
        emitAccumulator.resize(n);
    }

    // Copies one particle over another and leaves the source in place. Both indices must lie
    // within the arrays' current size; equal indices just rewrite the same values.
    void Assign(size_t dst, size_t src)
    {
        position[dst] = position[src];
        velocity[dst] = velocity[src];
        animatedVelocity[dst] = animatedVelocity[src];
        axisOfRotation[dst] = axisOfRotation[src];
        rotation[dst] = rotation[src];
        angularVelocity[dst] = angularVelocity[src];
        size[dst] = size[src];
        color[dst] = color[src];
        randomValue[dst] = randomValue[src];
        lifetime[dst] = lifetime[src];
        startLifetime[dst] = startLifetime[src];
        emitAccumulator[dst] = emitAccumulator[src];
    }
};

// Writes one record per particle in index order. The caller provides room for array_size()
// records, as nothing here checks the length.
void PlainGather(const ParticleSystemParticles& particles, ParticleSystemParticle* records)
{
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        ParticleSystemParticle& record = records[i];
        record.position = particles.position[i];
        record.velocity = particles.velocity[i];
        record.animatedVelocity = particles.animatedVelocity[i];
        record.axisOfRotation = particles.axisOfRotation[i];
        record.rotation = particles.rotation[i];
        record.angularVelocity = particles.angularVelocity[i];
        record.size = particles.size[i];
        record.color = particles.color[i];
        record.randomValue = particles.randomValue[i];
        record.lifetime = particles.lifetime[i];
        record.startLifetime = particles.startLifetime[i];
        record.emitAccumulator = particles.emitAccumulator[i];
    }
}

// Copies all records first and removes the dead in a second pass, then returns how many stay. The
// survivors do not keep their order, since holes are filled from the end.
size_t PlainScatter(const ParticleSystemParticle* records, size_t n, PlainParticles& plain)
{
    plain.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const ParticleSystemParticle& record = records[i];
        plain.position[i] = record.position;
        plain.velocity[i] = record.velocity;
        plain.animatedVelocity[i] = record.animatedVelocity;
        plain.axisOfRotation[i] = record.axisOfRotation;
        plain.rotation[i] = record.rotation;
        plain.angularVelocity[i] = record.angularVelocity;
        plain.size[i] = record.size;
        plain.color[i] = record.color;
        plain.randomValue[i] = record.randomValue;
        plain.lifetime[i] = record.lifetime;
        plain.startLifetime[i] = record.startLifetime;
        plain.emitAccumulator[i] = record.emitAccumulator;
    }
    size_t i = 0;
    while (i < n)
    {
        // The index stays put after a move because the particle moved in may be dead too. At i =
        // 99 the first move brings in record 9999, which is dead; the next test brings in 9998,
        // which lives, and only then does i advance. A lifetime of exactly 0 is kept.
        if (plain.lifetime[i] < 0.0F)
            plain.Assign(i, --n);
        else
            ++i;
    }
    // The arrays stay at full length until here, because each move reads from index n just after n
    // was lowered. Shrinking keeps the vectors' capacity, so a reused object need not allocate
    // again for the same count.
    plain.Resize(n);
    return n;
}

// A system holding every record, its script twin and a managed array of kCount records, all
// kept from the collector for the program.
struct Fixture
{
    ParticleSystem* system = nullptr;
    MonoObject* script = nullptr;
    MonoArray* array = nullptr;
    MonoMethod* get = nullptr;
    MonoMethod* set = nullptr;

    // Points straight into the managed array's storage, which stays valid because GetFixture pins
    // the array.
    ParticleSystemParticle* Records() const
    {
        return ScriptingArrayElements<ParticleSystemParticle>(array);
    }
};

// Looks the method up by name and a parameter count of two, matching the system and array that
// Invoke passes.
MonoMethod* ScriptCall(const char* name)
{
    MonoClass* klass = GetMonoManager().GetMonoClass("ScriptCalls", "VektuBench.ParticleSystems");
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, name, 2) : nullptr;
    if (method == nullptr)
        Fail("the script calls are missing");
    return method;
}

int Invoke(const Fixture& fixture, MonoMethod* method)
{
    // Mono takes reference-type arguments as the object pointers themselves, not as addresses of
    // them. The null target in the call below means the method has to be static.
    void* arguments[] = {fixture.script, fixture.array};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr || result == nullptr)
        Fail("a script call threw");
    // The script's int comes back boxed; unboxing gives the address of the value inside the
    // object.
    return *static_cast<int*>(mono_object_unbox(result));
}

void FillRecords(const Fixture& fixture)
{
    for (size_t i = 0; i < kCount; ++i)
        fixture.Records()[i] = Record(i);
}

// Every record alive in the system, the array filled with the records the set side gives.
void ResetSystem(const Fixture& fixture)
{
    FillRecords(fixture);
    // The system is given a copy with all lifetimes set to 2, so none is removed, while the
    // managed array keeps its dead records until a Get overwrites them.
    std::vector<ParticleSystemParticle> alive(fixture.Records(), fixture.Records() + kCount);
    for (ParticleSystemParticle& record : alive)
        record.lifetime = 2.0F;
    fixture.system->SetParticlesExternal(alive.data(), static_cast<int>(kCount));
}

// Tests the Get pair, then the Set pair. It leaves the system without the dead particles and the
// array with dead records in it, so each benchmark sets up its own starting state afterwards.
void CheckBothSidesAgree(const Fixture& fixture)
{
    ResetSystem(fixture);
    if (Invoke(fixture, fixture.get) != static_cast<int>(kCount))
        Fail("GetParticles copied fewer records");
    std::vector<ParticleSystemParticle> plain(kCount);
    PlainGather(fixture.system->GetParticles(), plain.data());
    // Comparing raw bytes works because the twelve attributes fill the 80 bytes exactly: 48 for
    // four vectors, 28 for seven floats and 4 for the colour, with no padding between them.
    if (std::memcmp(plain.data(), fixture.Records(), kCount * sizeof(ParticleSystemParticle)) != 0)
        Fail("the plain gather differs from GetParticles");

    // The Get above replaced the array's records with living ones, so the dead ones must be put
    // back before Set is tried.
    FillRecords(fixture);
    const int kept = Invoke(fixture, fixture.set);
    PlainParticles scattered;
    // Both sides must keep 10000 - 10000 / 100 = 9900 particles.
    if (PlainScatter(fixture.Records(), kCount, scattered) != static_cast<size_t>(kept) ||
        kept != static_cast<int>(kCount - kCount / kDeadEvery))
        Fail("the plain scatter keeps another count");
    const ParticleSystemParticles& particles = fixture.system->GetParticles();
    // Comparing index by index demands the same order as well as the same survivors, so a system
    // that filled its holes differently would fail here.
    for (int i = 0; i < kept; ++i)
        if (!(particles.position[i] == scattered.position[i]) ||
            particles.lifetime[i] != scattered.lifetime[i] ||
            !(particles.color[i] == scattered.color[i]))
            Fail("the plain scatter keeps other particles");
}

const Fixture& GetFixture()
{
    // Built on the first call and shared by all four benchmarks; the check runs inside the
    // initializer, so none of them can time a pair that has not passed it.
    static const Fixture fixture = []
    {
        Fixture made;
        Vektu::GameObject& gameObject =
            CreateGameObject("Bench", "Transform", "ParticleSystem", nullptr);
        made.system = &gameObject.GetComponentT<ParticleSystem>();
        made.system->GetInitialModule().SetMaxNumParticles(static_cast<int>(kCount));
        made.system->Stop();
        made.script = ObjectToScriptingObjectImpl(made.system);
        // A pinned handle keeps the collector from moving or freeing the object, which the raw
        // pointer in the fixture relies on. The handle is never released, so it lasts as long as
        // the process.
        mono_gchandle_new(made.script, true);
        // The slash is Mono's notation for a nested class, here Particle inside ParticleSystem.
        MonoClass* particleClass = mono_class_from_name(GetMonoManager().GetEngineImage(),
                                                        "VektuEngine", "ParticleSystem/Particle");
        if (particleClass == nullptr)
            Fail("the particle record class is missing");
        made.array = mono_array_new(mono_domain_get(), particleClass, kCount);
        mono_gchandle_new(reinterpret_cast<MonoObject*>(made.array), true);
        made.get = ScriptCall("Get");
        made.set = ScriptCall("Set");
        CheckBothSidesAgree(made);
        return made;
    }();
    return fixture;
}

void BM_GetScript(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    // The set-up check or a Set benchmark may have left 9,900 particles, so the system is filled
    // again to make each Get copy 10,000.
    ResetSystem(fixture);
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoke(fixture, fixture.get));
}

void BM_GetPlainCopy(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    ResetSystem(fixture);
    for (auto _ : state)
    {
        PlainGather(fixture.system->GetParticles(), fixture.Records());
        // Makes the compiler treat the written records as observed, so it cannot drop the copy
        // whose result is not read.
        benchmark::ClobberMemory();
    }
}

void BM_SetScript(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    // Refilled because a Get run leaves only living records in the array, and Set would then have
    // nothing to remove.
    FillRecords(fixture);
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoke(fixture, fixture.set));
}

void BM_SetPlainCopy(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    FillRecords(fixture);
    // Kept outside the loop so that the arrays are allocated in the first pass and reused in later
    // ones.
    PlainParticles plain;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainScatter(fixture.Records(), kCount, plain));
}

BENCHMARK(BM_GetScript)->Name("BM_ParticleSystemGet_Script")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPlainCopy)->Name("BM_ParticleSystemGet_PlainCopy")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetScript)->Name("BM_ParticleSystemSet_Script")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetPlainCopy)->Name("BM_ParticleSystemSet_PlainCopy")->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN(kBenchAssembly)
