#include "Runtime/Filters/Renderer.h"

// Left empty until the renderers land.
void Renderer::SetMaterial(PPtr<Vektu::Material>, int) {}

void Renderer::UpdateAllRenderers() {}

void Renderer::InitStaticObjects() {}

void Renderer::CleanupStaticObjects() {}

bool Renderer::IsLightmappedForRendering() const
{
    return false;
}

int Renderer::GetLightmapIndexInt() const
{
    return -1;
}

void Renderer::SetLightmapIndexInt(int) {}
