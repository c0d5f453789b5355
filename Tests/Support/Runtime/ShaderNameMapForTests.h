#pragma once

#include <string>

class Shader;

// Lists the shader under the name in the shader name map, which Shader.Find and shader fallbacks
// look in; the whole map is read again from its stored entries, as the main data file gives it.
// The map is made and put in its slot on first use.
void MapShaderNameForTests(Shader& shader, const std::string& name);
