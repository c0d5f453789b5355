#include "Runtime/Camera/Scene.h"

// No scene is made before the scene lands, so these members are never reached.

namespace Vektu
{
void Scene::NotifyInvisible() {}

void Scene::ClearIntermediateRenderers() {}

void Scene::BeginCameraRender() {}

void Scene::EndCameraRender() {}
} // namespace Vektu

Vektu::Scene* GetScenePtr()
{
    return nullptr;
}
