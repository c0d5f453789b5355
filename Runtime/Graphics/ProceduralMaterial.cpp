#include "Runtime/Graphics/ProceduralMaterial.h"

void ProceduralMaterial::ReloadAll() {}
