#pragma once

#include <string>
#include <vector>

class Shader;
struct VisibleNode;

// Draws the visible objects of the render manager's current camera with a replacement shader:
// each object keeps its materials (and so its property values), but its passes come from the
// replacement shader's sub-shader chosen by the tag of its own shader. With a tag, an object
// whose shader lacks the tag, or whose value no sub-shader of the replacement shares, is not
// drawn; with an empty tag every object draws with the first sub-shader. Objects draw by
// sub-shader, nearer first, one draw per material, without lights, lightmaps, fog or batching.
void RenderSceneShaderReplacement(std::vector<VisibleNode>& nodes, Shader* shader,
                                  const std::string& tag);
