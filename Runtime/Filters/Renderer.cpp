#include "Runtime/Filters/Renderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Scene.h"

IMPLEMENT_ABSTRACT_CLASS(Renderer)

Renderer::Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , BaseRenderer(type)
    , m_SceneHandle(-1)
    , m_LODGroup(nullptr)
{
}

// A node or a group link left behind would point at freed memory.
Renderer::~Renderer()
{
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    if (m_SceneHandle != -1)
        if (Vektu::Scene* scene = GetScenePtr())
            scene->RemoveRenderer(m_SceneHandle);
}

int Renderer::GetLayer() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// The player keeps no changed marks on objects.
void Renderer::SetLightmapIndexInt(int index)
{
    SetLightmapIndexIntNoDirty(index);
}

// Left empty until the renderers land.
void Renderer::SetMaterial(PPtr<Vektu::Material>, int) {}

void Renderer::UpdateAllRenderers() {}

void Renderer::InitStaticObjects() {}

void Renderer::CleanupStaticObjects() {}
