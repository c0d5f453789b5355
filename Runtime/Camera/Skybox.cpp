#include "Runtime/Camera/Skybox.h"

// Left empty until skyboxes land.
void Skybox::RenderSkybox(Vektu::Material*, const Camera&) {}
