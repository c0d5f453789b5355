#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

// No skinned mesh exists before the renderers land.
void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int) {}

void SkinnedMeshRenderer::UploadSkinnedClothes() {}
