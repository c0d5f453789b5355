// Native sides of VektuTests.Filters.ParticleProbe: a frame of the legacy particles and the
// time manager's pause, which scripts cannot drive here.
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <iterator>

namespace
{
void Frame(float deltaTime)
{
    // From a fixed whole time the step comes back exactly.
    const double start = 1000.0;
    GetTimeManager().SetTime(start);
    GetTimeManager().SetTime(start + static_cast<double>(deltaTime));
    ParticleEmitter::UpdateAllParticleSystems();
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
}

void SetPaused(MonoBoolean paused)
{
    GetTimeManager().SetPause(paused != 0);
}

VEKTU_TEST_PROBE_REGISTRAR(Filters, ParticleProbe, Frame, Frame)
VEKTU_TEST_PROBE_REGISTRAR(Filters, ParticleProbe, SetPaused, SetPaused)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Filters_ParticleProbe_Frame,
    Register_VektuTests_Filters_ParticleProbe_SetPaused,
};
const BindingUnit kParticleProbeUnit = {"ParticleProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gParticleProbes(kParticleProbeUnit);
} // namespace
