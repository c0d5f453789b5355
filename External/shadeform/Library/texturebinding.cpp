/*
 * Finds a stage's texture environment by name and writes the stage's matrix name into it.
 */
#include "External/shadeform/Library/texturebinding.h"

#include "External/shadeform/Library/shaderprops.h"
#include "External/shadeform/Library/texenv.h"

namespace ShadeForm
{
TexEnv* GetTexEnvForBinding(const TextureBinding& binding, const PropertySheet* props)
{
    TexEnv* texEnv = shaderprops::GetTexEnv(props, binding.textureName, kTexDimensionAny);
    // An invalid matrix name leaves the environment's current one untouched.
    if (texEnv != nullptr && binding.matrixName.IsValid())
        texEnv->SetMatrixName(binding.matrixName);
    return texEnv;
}
} // namespace ShadeForm
