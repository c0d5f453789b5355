#include "Runtime/Camera/Scene.h"

// No scene is made before the cameras land, so these members are never reached.

namespace Vektu
{
void Scene::NotifyInvisible() {}

void Scene::ClearIntermediateRenderers() {}
} // namespace Vektu

Vektu::Scene* GetScenePtr()
{
    return nullptr;
}
