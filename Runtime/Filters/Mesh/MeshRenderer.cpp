#include "Runtime/Filters/Mesh/MeshRenderer.h"

// Left empty until the mesh renderers land.
void MeshRenderer::RenderMultiple(const MeshInstanceData*, int, const ShadeForm::ChannelAssigns&) {}
