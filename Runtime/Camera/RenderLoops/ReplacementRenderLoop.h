#pragma once

#include <string>
#include <vector>

class Shader;
struct VisibleNode;

// Seam of the replacement-shader render loop, which lands with replacement shaders: draws the
// visible objects with sub-shaders of the replacement shader chosen by the tag of each object's
// own shader. Until then nothing is drawn.
void RenderSceneShaderReplacement(std::vector<VisibleNode>& nodes, Shader* shader,
                                  const std::string& tag);
