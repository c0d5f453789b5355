#include "Runtime/Graphics/DrawUtil.h"

// Left empty until the mesh renderers land.
void DrawUtil::DrawMeshRaw(const ShadeForm::ChannelAssigns&, Mesh&, int) {}
