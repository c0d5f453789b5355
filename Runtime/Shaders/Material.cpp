#include "Runtime/Shaders/Material.h"

namespace Vektu
{
void Material::SetPropertiesChanged() {}
} // namespace Vektu
