// Native side of VektuTests.Terrain.TerrainProbe: a level on a 64 x 64 headless device, so that
// cameras can be made current and the terrain's renderers drawn.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptLevelForTests.h"

#include <iterator>

namespace
{
MonoBoolean NewLevel()
{
    return NewScriptLevel();
}

VEKTU_TEST_PROBE_REGISTRAR(Terrain, TerrainProbe, NewLevel, NewLevel)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Terrain_TerrainProbe_NewLevel,
};
const BindingUnit kTerrainProbeUnit = {"TerrainProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gTerrainProbes(kTerrainProbeUnit);
} // namespace
