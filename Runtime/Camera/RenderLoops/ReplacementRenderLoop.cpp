#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

// Left empty until replacement shaders land.
void RenderSceneShaderReplacement(std::vector<VisibleNode>&, Shader*, const std::string&) {}
