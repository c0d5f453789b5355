// Native side of VektuTests.Terrain.TerrainProbe: a level on a 64 x 64 headless device, so that
// cameras can be made current and the terrain's renderers drawn, and the draws a camera has
// queued, which scripts cannot read.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"

#include <iterator>

namespace
{
MonoBoolean NewLevel()
{
    return NewScriptLevel();
}

// The draws queued on the camera since the last call, which drops them.
int TakeQueuedDraws(Reference<Camera> camera)
{
    Camera& target = camera.GetReference();
    const int count = int(target.GetIntermediateRenderers().size());
    ClearIntermediateRendererList(target.GetIntermediateRenderers(), 0);
    return count;
}

VEKTU_TEST_PROBE_REGISTRAR(Terrain, TerrainProbe, NewLevel, NewLevel)
VEKTU_TEST_PROBE_REGISTRAR(Terrain, TerrainProbe, TakeQueuedDraws, TakeQueuedDraws)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Terrain_TerrainProbe_NewLevel,
    Register_VektuTests_Terrain_TerrainProbe_TakeQueuedDraws,
};
const BindingUnit kTerrainProbeUnit = {"TerrainProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gTerrainProbes(kTerrainProbeUnit);
} // namespace
