// Native side of VektuEngine.ProceduralMaterial: this device never rebuilds procedural
// materials, so stopping their rebuilds does nothing.
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
void ProceduralMaterial_CUSTOM_StopRebuilds()
{
    ProceduralMaterial::StopProcessing();
}

VEKTU_ENGINE_REGISTRAR(ProceduralMaterial, StopRebuilds, ProceduralMaterial_CUSTOM_StopRebuilds)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ProceduralMaterial_StopRebuilds,
};
static_assert(std::size(kRegistrars) == 1, "every internal call of ProceduralMaterial");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
