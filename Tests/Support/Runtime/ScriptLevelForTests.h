#pragma once

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

#include <string>

class Mesh;
class Shader;
namespace Vektu
{
class GameObject;
class Material;
} // namespace Vektu

// A level for managed tests that draw: a headless device of kScriptLevelSurfaceSize pixels
// square, made once and kept for the program, with the shader language, the render buffers, the
// screen manager and the quality settings around it.
inline constexpr int kScriptLevelSurfaceSize = 64;

// False without a headless GL device.
bool OpenScriptLevelDevice();
// The same with a surface of that size, for a program whose first level asks for it (a
// benchmark's); the device keeps the size it was first opened with.
bool OpenScriptLevelDevice(int width, int height);

// What loading a level gives: no game objects, and a scene, render settings and lightmap
// settings of its own; no current camera, the screen the target, the window the surface. False
// without a headless GL device.
bool NewScriptLevel();
bool NewScriptLevel(int width, int height);

// A shader with one unlit, two-sided pass of the colour.
std::string UnlitColorShaderText(const ColorRGBAf& color);
// A new shader of the text, and a new material on one.
Shader& NewShaderFromText(const std::string& text);
Vektu::Material* NewMaterialFromShaderText(const std::string& text);
// A game object at the position with a mesh filter of the mesh and a mesh renderer of one
// material on the shader.
Vektu::GameObject& NewMeshObject(const std::string& name, const Vector3f& position, Mesh& mesh,
                                 Shader& shader);
