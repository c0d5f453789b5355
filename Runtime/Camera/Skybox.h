#pragma once

class Camera;
namespace Vektu
{
class Material;
}

// Seam of the skybox (class 45), which lands with skyboxes: the camera's own sky component and
// the routine that draws a sky material around a camera. Until then no sky is drawn.
class Skybox
{
public:
    static void RenderSkybox(Vektu::Material* material, const Camera& camera);
};
