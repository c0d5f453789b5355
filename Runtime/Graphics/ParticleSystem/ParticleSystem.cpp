/*
 * Holds one particle system's settings, modules, state and particles, and runs its life cycle.
 * Transfer reads and corrects each module and works out whether procedural evaluation is possible;
 * AwakeFromLoad may then start play and links the system into a global update list. Three state
 * flags, playing, stopEmitting and needRestart, carry control between playing, stopping, pausing,
 * clearing and manual emission. Simulate sets the clock back by the longest particle life and
 * steps forward from there to the wanted time. Walks along sub-emitter links are bounded in depth,
 * so that cycles end.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

IMPLEMENT_CLASS_HAS_INIT(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

namespace
{
// Shared by all systems and linked through each one's m_Node, so a system must take its node out
// before it is destroyed.
ParticleSystem::SystemList gParticleSystemManager;

const int kParticleSystemRendererClassID = 199;
const char kDefaultParticleMaterial[] = "Default-Particle.mat";
// Sub-emitters followed deeper than this are taken as a cycle of systems naming each other.
const int kMaxSubEmitterDepth = 8;
// The emission replay of a prewarm covers at most this many fixed steps of its last cycle.
const int64_t kMaxPrewarmReplaySteps = 100000;
// The replay's last step starts this far before the end at the latest.
const double kReplayEndTolerance = 0.0001;

// The receiver is taken as an Object pointer, so it is cast back to Object first; a direct cast
// from void to ParticleSystem would skip any base class adjustment.
ParticleSystem& SystemOf(void* receiver)
{
    return *static_cast<ParticleSystem*>(static_cast<Object*>(receiver));
}

void OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    SystemOf(receiver).GetShapeModule().DidDeleteMesh();
}

void OnDidModifyMesh(void* receiver, int, MessageData&)
{
    SystemOf(receiver).GetShapeModule().DidModifyMeshData();
}

// Whether every float of the record is finite: none has all its exponent bits set (infinite or
// NaN). The record is tested four lanes at a time without branches, the colour's lane masked out,
// so that the test costs little beside the copy.
bool IsFiniteRecord(const ParticleSystemParticle& record)
{
    typedef uint32_t Lanes __attribute__((vector_size(16)));
    constexpr size_t kVectors = sizeof(ParticleSystemParticle) / sizeof(Lanes);
    constexpr size_t kColorVector = offsetof(ParticleSystemParticle, color) / sizeof(Lanes);
    // The mask below clears lane 3 of one vector. If the record's layout changes so that the
    // colour sits elsewhere, a real float would go untested, and this stops the build instead.
    static_assert(sizeof(ParticleSystemParticle) % sizeof(Lanes) == 0 &&
                      offsetof(ParticleSystemParticle, color) % sizeof(Lanes) == 12,
                  "the colour is the last lane of its vector");
    constexpr uint32_t kExponent = 0x7F800000u;
    constexpr Lanes kExponents = {kExponent, kExponent, kExponent, kExponent};
    // Colour bytes can hold any bit pattern, also one that reads as an infinity. With a zero mask
    // the lane gives 0, which differs from kExponent and so is not flagged.
    constexpr Lanes kExponentsBesideColor = {kExponent, kExponent, kExponent, 0u};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    Lanes notFinite = {0u, 0u, 0u, 0u};
#pragma GCC unroll 5
    for (size_t v = 0; v < kVectors; ++v)
    {
        Lanes lanes;
        // Copied rather than read through a cast pointer, since the record need not be aligned to
        // 16 bytes.
        std::memcpy(&lanes, bytes + v * sizeof(Lanes), sizeof(lanes));
        const Lanes mask = v == kColorVector ? kExponentsBesideColor : kExponents;
        // The comparison sets all bits of a lane that matches: 1.0 is 0x3F800000 and does not
        // match, infinity is 0x7F800000 and does. The OR keeps a hit from any vector until the
        // end.
        notFinite |= reinterpret_cast<Lanes>((lanes & mask) == kExponents);
    }
    uint64_t halves[2];
    // The 16 bytes are folded as two 64-bit halves, so one test covers the four lanes.
    std::memcpy(halves, &notFinite, sizeof(halves));
    return (halves[0] | halves[1]) == 0;
}

// A record given from outside lives on when its lifetime is not negative and every value is
// finite: a NaN lifetime never falls below 0, and one value that is not finite spreads to the
// bounds and to every particle it is drawn or collided with.
bool IsLiveExternalRecord(const ParticleSystemParticle& record)
{
    return record.lifetime >= 0.0F && IsFiniteRecord(record);
}

template <class TransferFunction, class Module>
void TransferModule(TransferFunction& transfer, Module& module, bool& supportsProcedural)
{
    transfer.Transfer(module, module.GetName());
    // Must come before SupportsProcedural is asked, because the check may rebuild the optimised
    // curves that the answer depends on.
    module.CheckConsistency();
    // The flag goes from true to false and not back, so one enabled module is enough to rule it
    // out. A disabled module has no say.
    if (module.GetEnabled() && !module.SupportsProcedural())
        supportsProcedural = false;
}
} // namespace

ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_ReadOnlyState(VEKTU_NEW(ParticleSystemReadOnlyState, kMemParticles)())
    , m_State(VEKTU_NEW(ParticleSystemState, kMemParticles)())
    , m_SizeModule(VEKTU_NEW(SizeModule, kMemParticles)())
    , m_RotationModule(VEKTU_NEW(RotationModule, kMemParticles)())
    , m_ColorModule(VEKTU_NEW(ColorModule, kMemParticles)())
    , m_UVModule(VEKTU_NEW(UVModule, kMemParticles)())
    , m_VelocityModule(VEKTU_NEW(VelocityModule, kMemParticles)())
    , m_ForceModule(VEKTU_NEW(ForceModule, kMemParticles)())
    , m_ClampVelocityModule(VEKTU_NEW(ClampVelocityModule, kMemParticles)())
    , m_SizeBySpeedModule(VEKTU_NEW(SizeBySpeedModule, kMemParticles)())
    , m_RotationBySpeedModule(VEKTU_NEW(RotationBySpeedModule, kMemParticles)())
    , m_ColorBySpeedModule(VEKTU_NEW(ColorBySpeedModule, kMemParticles)())
    , m_CollisionModule(VEKTU_NEW(CollisionModule, kMemParticles)())
    , m_SubModule(VEKTU_NEW(SubModule, kMemParticles)())
    , m_JobDeltaTime(1.0F)
    , m_JobFixedTimeStep(false)
    , m_WarnedSubEmitterCycle(false)
    , m_Node(this)
{
}

ParticleSystem::~ParticleSystem()
{
    // Unlinked first, so that the update list does not reach a system whose state and modules are
    // already gone.
    m_Node.RemoveFromList();
    VEKTU_DELETE(m_State, kMemParticles);
    VEKTU_DELETE(m_ReadOnlyState, kMemParticles);
    VEKTU_DELETE(m_SizeModule, kMemParticles);
    VEKTU_DELETE(m_RotationModule, kMemParticles);
    VEKTU_DELETE(m_ColorModule, kMemParticles);
    VEKTU_DELETE(m_UVModule, kMemParticles);
    VEKTU_DELETE(m_VelocityModule, kMemParticles);
    VEKTU_DELETE(m_ForceModule, kMemParticles);
    VEKTU_DELETE(m_ClampVelocityModule, kMemParticles);
    VEKTU_DELETE(m_SizeBySpeedModule, kMemParticles);
    VEKTU_DELETE(m_RotationBySpeedModule, kMemParticles);
    VEKTU_DELETE(m_ColorBySpeedModule, kMemParticles);
    VEKTU_DELETE(m_CollisionModule, kMemParticles);
    VEKTU_DELETE(m_SubModule, kMemParticles);
}

void ParticleSystem::InitializeClass()
{
    using Vektu::GameObject;
    // Both mesh messages are passed on to the shape module, which is the part that works with a
    // mesh.
    GameObject::RegisterMessageHandler(ClassID(ParticleSystem), kDidDeleteMesh, &OnDidDeleteMesh,
                                       0);
    GameObject::RegisterMessageHandler(ClassID(ParticleSystem), kDidModifyMesh, &OnDidModifyMesh,
                                       0);
}

ParticleSystem::SystemList& ParticleSystem::GetUpdateList()
{
    return gParticleSystemManager;
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_ReadOnlyState->Transfer(transfer);
    // Corrected before the modules are read, and before AwakeFromLoad hands this state to them.
    m_ReadOnlyState->CheckConsistency();
    bool supportsProcedural = true;
    // The order of these calls is the order in which the modules are streamed, so moving one
    // changes the layout of the data.
    TransferModule(transfer, m_InitialModule, supportsProcedural);
    TransferModule(transfer, m_ShapeModule, supportsProcedural);
    TransferModule(transfer, m_EmissionModule, supportsProcedural);
    TransferModule(transfer, *m_SizeModule, supportsProcedural);
    TransferModule(transfer, *m_RotationModule, supportsProcedural);
    TransferModule(transfer, *m_ColorModule, supportsProcedural);
    TransferModule(transfer, *m_UVModule, supportsProcedural);
    TransferModule(transfer, *m_VelocityModule, supportsProcedural);
    TransferModule(transfer, *m_ForceModule, supportsProcedural);
    TransferModule(transfer, *m_ClampVelocityModule, supportsProcedural);
    TransferModule(transfer, *m_SizeBySpeedModule, supportsProcedural);
    TransferModule(transfer, *m_RotationBySpeedModule, supportsProcedural);
    TransferModule(transfer, *m_ColorBySpeedModule, supportsProcedural);
    TransferModule(transfer, *m_CollisionModule, supportsProcedural);
    TransferModule(transfer, *m_SubModule, supportsProcedural);
    // Stored after the last module has been asked; until then the local value is provisional.
    m_State->supportsProcedural = supportsProcedural;
}

// --- object-model hooks ----------------------------------------------------------------------

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The modules are prepared also for an inactive system, which returns below without playing or
    // being linked.
    m_InitialModule.AwakeFromLoad(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(this, *m_ReadOnlyState);
    if (!IsActive())
        return;
    // Set before Play, which may already run a prewarm from this state.
    m_State->oldPosition = GetGameObject()->GetComponentT<Transform>().GetPosition();
    if (IsWorldPlaying() && m_ReadOnlyState->playOnAwake)
        Play(true);
    // Linked also when it does not play: it is visited every frame but neither steps nor emits.
    LinkIntoUpdateList();
}

void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    m_Node.RemoveFromList();
}

void ParticleSystem::SmartReset()
{
    Super::SmartReset();
    AddParticleSystemRenderer();
}

void ParticleSystem::AddParticleSystemRenderer()
{
    Vektu::GameObject* gameObject = GetGameObject();
    // Leaves an existing renderer and its materials as they are, so a repeated reset does not add
    // a second one.
    if (gameObject == nullptr ||
        gameObject->QueryComponentImplementation(kParticleSystemRendererClassID) != nullptr)
        return;
    std::string error;
    Vektu::Component* added =
        AddComponent(*gameObject, kParticleSystemRendererClassID, nullptr, &error);
    if (!error.empty())
    {
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        DebugStringToFile(Format("%s", error.c_str()), 0,
                          "Runtime/Graphics/ParticleSystem/ParticleSystem", __LINE__, kLog,
                          GetInstanceID());
        return;
    }
    if (Renderer* renderer = dynamic_pptr_cast<Renderer>(added))
    {
        // Slot 0 must exist before a material can be put into it.
        if (renderer->GetMaterialCount() < 1)
            renderer->SetMaterialCount(1);
        renderer->SetMaterial(GetBuiltinResource<Vektu::Material>(kDefaultParticleMaterial), 0);
    }
}

void ParticleSystem::LinkIntoUpdateList()
{
    // Removing first makes linking repeatable: after Play has linked the node, AwakeFromLoad links
    // it again, and it moves to the end instead of being in the list twice.
    m_Node.RemoveFromList();
    gParticleSystemManager.push_back(m_Node);
}

// --- life cycle ------------------------------------------------------------------------------

void ParticleSystem::Play(bool autoPrewarm)
{
    ParticleSystemState& state = *m_State;
    // A sub-emitter is driven by its parent's recorded commands, so it does not start by itself.
    if (state.isSubEmitter)
        return;
    state.stopEmitting = false;
    // Set before the prewarm, because Simulate calls Play when it finds the system not playing and
    // would come back in here.
    state.playing = true;
    // Without needRestart this resumes after a pause or a simulation: clock, accumulators and
    // particles stay as they are.
    if (!state.needRestart)
    {
        // A Clear since the pause took the system off the list; resuming puts it back.
        if (!m_Node.IsInList())
            LinkIntoUpdateList();
        return;
    }
    // The start delay applies just without prewarm, since a prewarmed system is meant to look as
    // if it had been running already.
    if (!m_ReadOnlyState->prewarm)
        state.delayT = m_ReadOnlyState->startDelay;
    else if (autoPrewarm)
        AutoPrewarm();
    // Set again because Simulate leaves playing false when its run is complete.
    state.playing = true;
    state.t = 0.0F;
    state.accumulatedDt = 0.0F;
    state.emissionState = ParticleSystemEmissionState();
    LinkIntoUpdateList();
}

void ParticleSystem::Stop()
{
    // playing is left alone, so particles already alive go on being stepped while no new ones are
    // emitted. The next Play starts from the beginning.
    m_State->needRestart = true;
    m_State->stopEmitting = true;
}

void ParticleSystem::Pause()
{
    m_State->playing = false;
    // Cleared so that the next Play resumes at the current time; with it set, Play would reset the
    // clock.
    m_State->needRestart = false;
}

void ParticleSystem::Clear()
{
    m_Particles.array_resize(0);
    // With emission stopped and no particles left there is nothing more to play. A system still
    // emitting keeps playing set, and Play or KeepUpdating links it again.
    if (m_State->stopEmitting)
        m_State->playing = false;
    m_Node.RemoveFromList();
    // Done after the resize, so that the bounds are those of an empty system and do not keep the
    // old extent.
    CalculateAABB(*m_State, m_Particles);
    Update2(*this);
}

void ParticleSystem::Emit(int count)
{
    // Comes first so that a stopped or unlinked system is visited again and the request can be
    // served.
    KeepUpdating();
    // A negative count would cancel the other requests of the frame.
    const int64_t pending = static_cast<int64_t>(m_State->emitCount) + std::max(count, 0);
    // Summed in 64 bits and then capped: 2000000000 pending plus 500000000 would overflow an
    // int32_t, and is stored as 2147483647.
    m_State->emitCount = static_cast<int32_t>(std::min<int64_t>(pending, INT32_MAX));
}

void ParticleSystem::KeepUpdating()
{
    if (IsStopped())
    {
        // A stopped system is stepped again with its own emission held back, so that requested
        // particles can live out without a restart.
        m_State->playing = true;
        m_State->stopEmitting = true;
        LinkIntoUpdateList();
    }
    else if (m_State->playing && !m_Node.IsInList())
    {
        // Playing but taken off the list by Clear: it would never update nor die.
        LinkIntoUpdateList();
    }
}

bool ParticleSystem::IsAlive() const
{
    return IsStopped() ? GetParticleCount() > 0 : true;
}

void ParticleSystem::AutoPrewarm()
{
    // Simulating to time 0 still runs a full particle life, because the prewarm arithmetic may
    // start before 0 for a prewarmed system.
    if (m_ReadOnlyState->prewarm && m_ReadOnlyState->looping)
        Simulate(0.0F);
}

void ParticleSystem::Simulate(float t)
{
    // A negative time would run the prewarm arithmetic backwards.
    if (!std::isfinite(t) || t < 0.0F)
        t = 0.0F;
    // Passing false keeps Play from starting a prewarm, which would call back into this method.
    if (!m_State->playing)
        Play(false);
    // Any start delay left is taken off first, so t may be shorter from here on.
    ApplyStartDelay(m_State->delayT, t);
    float prewarmTime = 0.0F;
    if (!ComputePrewarmStartParameters(prewarmTime, t))
        return;
    SystemList only;
    // A second node for the same system, so that its place in the global list is not disturbed by
    // this private one.
    SystemNode node(this);
    only.push_back(node);
    // One system on the main thread: a scheduler of its own without workers runs the job inline.
    JobScheduler mainThreadOnly(0, 1, -1);
    UpdateList(only, prewarmTime, true, mainThreadOnly);
    // The system is left paused at the simulated time. With needRestart cleared, a later Play goes
    // on from here.
    m_State->playing = false;
    m_State->needRestart = false;
    // List and node are both locals, so they are parted while both still exist.
    node.RemoveFromList();
}

bool ParticleSystem::ComputePrewarmStartParameters(float& prewarmTime, float t)
{
    const ParticleSystemReadOnlyState& readOnlyState = *m_ReadOnlyState;
    const float fixedDt = GetTimeManager().GetFixedDeltaTime();
    const float length = readOnlyState.lengthInSec;
    const float lifetime = m_InitialModule.GetLifeTimeCurve().scalar;
    // The negated test also refuses a NaN step. A system that does not loop has no particles left
    // once t is past its length plus one lifetime, so there is nothing to simulate.
    if (!(fixedDt > 0.0F) || (!readOnlyState.looping && lifetime + length < t))
        return false;
    // Particles born longer ago than this are dead by t, so stepping can begin that far back.
    // Sub-emitters can stretch it beyond the system's own lifetime.
    const float life = std::max(
        lifetime, m_SubModule->GetEnabled() ? CalculateSubEmitterMaximumLifeTime(lifetime) : 0.0F);
    const float remainder = std::fmod(t, fixedDt);
    // With t 10.25, life 3 and a step of 0.5 the remainder is 0.25: start is 7 and prewarmTime
    // 3.25, which together reach 10.25 again.
    float start = t - life - remainder;
    prewarmTime = life + remainder;
    if (!readOnlyState.prewarm)
    {
        // Without prewarm nothing exists before time 0: t 2 and life 3 give a start of -1, which
        // becomes 0, and the run is cut from 3 to 2.
        start = std::max(start, 0.0F);
        prewarmTime = std::min(prewarmTime, t);
    }
    const float sign = start >= 0.0F ? 1.0F : -1.0F;
    // Taken before start is wrapped below, since it is the distance from time 0 that the replay
    // has to cover.
    const float span = std::abs(start);
    // Adding the length until the start is not negative could take for ever for a start far
    // below 0; the same times of the cycle follow from fmod.
    if (start < 0.0F)
        start = std::fmod(start, length) + length;
    // A start of -3 with length 5 wraps to 2 with span 3, so the replay runs from 2 to 5, the end
    // of a cycle.
    const float end = span + start;
    // Wrapped once more because a start of -5 with length 5 comes out as 5, which is time 0 of the
    // cycle.
    m_State->t = std::fmod(start, length);
    ParticleSystemEmissionState replay;
    ReplayEmission(replay, start, end, fixedDt);
    // From a positive start the replayed fraction is used as it is. A negative start lies before
    // time 0, so the fraction is counted backwards: a replay ending at 0.25 gives 0.75, and the
    // small addition keeps rounding from falling just short.
    m_State->emissionState.toEmitAccumulator =
        (sign > 0.0F ? replay.toEmitAccumulator : 1.0F - replay.toEmitAccumulator) + 0.0001F;
    return true;
}

void ParticleSystem::ReplayEmission(ParticleSystemEmissionState& replay, double from, double to,
                                    float fixedDt) const
{
    // Every cycle emits alike, so whole cycles but the last are skipped: a prewarm of a long time
    // would otherwise count emission over billions of steps.
    const double length = m_ReadOnlyState->lengthInSec;
    // From 2 to 25 with length 5 holds 4 whole cycles, of which 3 are skipped: from becomes 17,
    // the same place in the cycle, and 8 seconds remain.
    const double wholeCycles = std::floor((to - from) / length) - 1.0;
    if (wholeCycles > 0.0)
        from += wholeCycles * length;
    // The 8 seconds from 17 to 25 at a step of 0.5 give 16 steps. The tolerance keeps a rounding
    // error at the end from adding a 17th.
    const double total = std::ceil((to - kReplayEndTolerance - from) / fixedDt);
    if (!(total > 0.0))
        return;
    const int64_t steps =
        static_cast<int64_t>(std::min(total, static_cast<double>(kMaxPrewarmReplaySteps)));
    // The steps left out are the earliest ones: of 250000 steps the first 150000 are skipped, and
    // the replay still finishes at the end.
    const int64_t skipped = static_cast<int64_t>(total) - steps;
    for (int64_t i = 0; i < steps; ++i)
    {
        // Computed from the index instead of added up, so that rounding errors do not grow with
        // the number of steps.
        const double x = from + static_cast<double>(skipped + i) * fixedDt;
        // The count is thrown away; the replay is run for the accumulator it leaves in the
        // emission state.
        size_t numContinuous = 0;
        EmitFromModules(replay, numContinuous, Vector3f::zero,
                        static_cast<float>(std::fmod(x, length)),
                        static_cast<float>(std::fmod(x + fixedDt, length)), fixedDt);
    }
}

float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float parentLifetime) const
{
    return CalculateSubEmitterMaximumLifeTime(parentLifetime, 0);
}

float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float parentLifetime, int depth) const
{
    float result = 0.0F;
    // Returning 0 ends the walk without affecting the result, as the caller takes the largest
    // value.
    if (depth >= kMaxSubEmitterDepth)
        return result;
    ParticleSystem* subEmitters[ParticleSystemState::kNumSubEmitterSlots];
    // Slots that lead back to this system are already null here.
    GetSubEmitterPtrs(subEmitters);
    for (const ParticleSystem* sub : subEmitters)
    {
        if (sub == nullptr)
            continue;
        // A particle may be spawned at the very end of its parent's life, so the lifetimes add up:
        // parent 2, sub-emitter 3 and its own sub-emitter 1 give 5, then 6.
        const float life = parentLifetime + sub->GetStartLifeTime();
        result = std::max({result, life, sub->CalculateSubEmitterMaximumLifeTime(life, depth + 1)});
    }
    return result;
}

// --- particles -------------------------------------------------------------------------------

void ParticleSystem::AllocateAllStructuresOfArrays()
{
    SetUsesAxisOfRotation();
    SetUsesEmitAccumulator();
}

void ParticleSystem::SetUsesAxisOfRotation()
{
    if (!m_Particles.usesAxisOfRotation)
        m_Particles.SetUsesAxisOfRotation();
}

void ParticleSystem::SetUsesEmitAccumulator()
{
    if (!m_Particles.usesEmitAccumulator)
        m_Particles.SetUsesEmitAccumulator();
}

void ParticleSystem::GetParticlesExternal(ParticleSystemParticle* out, int count)
{
    // Switches on the optional arrays even when count is 0 or less and nothing is copied.
    AllocateAllStructuresOfArrays();
    if (count > 0)
        m_Particles.CopyToArrayAOS(out, static_cast<size_t>(count));
}

void ParticleSystem::SetParticlesExternal(const ParticleSystemParticle* in, int count)
{
    // Particles given from outside no longer follow from the modules' curves, so the procedural
    // way is closed to them.
    m_State->supportsProcedural = false;
    AllocateAllStructuresOfArrays();
    // A negative count is treated as 0, which empties the system.
    size_t remaining = count > 0 ? static_cast<size_t>(count) : 0;
    m_Particles.array_resize(remaining);
    // Each record is checked as it is copied, while it is at hand; removal then looks at the
    // lifetimes alone.
    for (size_t i = 0; i < remaining; ++i)
    {
        m_Particles.CopyFromRecord(i, in[i]);
        if (!IsLiveExternalRecord(in[i]))
            m_Particles.lifetime[i] = -1.0F;
    }
    size_t i = 0;
    while (i < remaining)
    {
        // After a kill i stays where it is, because the slot may now hold a particle that has not
        // been tested. The loop ends because KillParticle lowers remaining.
        if (m_Particles.lifetime[i] < 0.0F)
            KillParticle(*m_ReadOnlyState, *m_State, m_Particles, i, remaining);
        else
            ++i;
    }
    // Cuts off the slots that the kills left unused at the end.
    m_Particles.array_resize(remaining);
}

size_t ParticleSystem::AddNewParticles(ParticleSystemParticles& particles, size_t count) const
{
    const size_t oldSize = particles.array_size();
    const int64_t limit = std::max(m_InitialModule.GetMaxNumParticles(), 0);
    const int64_t wanted = static_cast<int64_t>(oldSize) + static_cast<int64_t>(count);
    // Fewer than count may be added: 90 particles plus 20 with a limit of 100 give 100. The result
    // is the old size, 90, so the caller must take the end of the new range from array_size.
    particles.array_resize(static_cast<size_t>(std::min(wanted, limit)));
    return oldSize;
}

void ParticleSystem::GetSubEmitterPtrs(
    ParticleSystem* subEmitters[ParticleSystemState::kNumSubEmitterSlots]) const
{
    m_SubModule->GetSubEmitterPtrs(subEmitters);
    for (int slot = 0; slot < ParticleSystemState::kNumSubEmitterSlots; ++slot)
    {
        ParticleSystem* sub = subEmitters[slot];
        if (sub == nullptr || !sub->ReachesThroughSubEmitters(this, 0))
            continue;
        // A system that is its own sub-emitter, directly or through others, would spawn itself
        // without end: that slot counts as empty.
        subEmitters[slot] = nullptr;
        // These pointers are fetched again and again, so the warning is given once per system.
        if (!m_WarnedSubEmitterCycle)
        {
            WarningStringObjectID(Format("The particle system \"%s\" is its own sub-emitter "
                                         "through its sub-emitters; that sub-emitter is ignored.",
                                         GetName()),
                                  GetInstanceID());
            m_WarnedSubEmitterCycle = true;
        }
    }
}

bool ParticleSystem::ReachesThroughSubEmitters(const ParticleSystem* target, int depth) const
{
    // A chain at the depth limit counts as reaching the target. This also ends the walk in a cycle
    // that does not contain the target.
    if (this == target || depth >= kMaxSubEmitterDepth)
        return true;
    // A disabled module spawns nothing, so links behind it cannot close a cycle.
    if (!m_SubModule->GetEnabled())
        return false;
    ParticleSystem* subEmitters[ParticleSystemState::kNumSubEmitterSlots];
    // Asks the module for its pointers directly. This class's own GetSubEmitterPtrs calls this
    // method, and going through it would start a new walk at depth 0 each time.
    m_SubModule->GetSubEmitterPtrs(subEmitters);
    for (const ParticleSystem* sub : subEmitters)
        if (sub != nullptr && sub->ReachesThroughSubEmitters(target, depth + 1))
            return true;
    return false;
}

// --- settings --------------------------------------------------------------------------------

void ParticleSystem::SetScalar(MinMaxCurve& curve, float value)
{
    curve.scalar = value;
    // The optimised form has to be rebuilt after each change of the scalar, or evaluation would go
    // on using the old value.
    curve.BuildOptimizedCurve();
}

float ParticleSystem::GetEmissionRate() const
{
    return m_EmissionModule.GetEmissionData().rate.scalar;
}

void ParticleSystem::SetEmissionRate(float value)
{
    SetScalar(m_EmissionModule.GetEmissionData().rate, value);
}

void ParticleSystem::SetSecPosition(float value)
{
    // A value that is not finite is ignored and the clock stays as it was, while a negative one
    // sets it to 0.
    if (std::isfinite(value))
        m_State->t = std::max(value, 0.0F);
}

ColorRGBAf ParticleSystem::GetStartColor() const
{
    // The start colour is the upper colour of the module's pair, and the setter writes the same
    // one. Bytes map to 0 to 1, so 51 gives 0.2.
    const ColorRGBA32& color = m_InitialModule.GetColor().maxColor;
    return ColorRGBAf(color.r / 255.0F, color.g / 255.0F, color.b / 255.0F, color.a / 255.0F);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule.GetColor().maxColor = ColorRGBA32(color);
}
