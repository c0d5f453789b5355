#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"

class Texture;
namespace Vektu
{
class Material;
}

// The textured screen rectangle of the GUI and of Graphics.DrawTexture: one quad, or with any
// border a three-by-three grid whose corners keep their size in texels while the middle
// stretches, in the given vertex colour, drawn through the device's dynamic vertex buffer with
// every pass of the material (the built-in GUI texture material for null) after binding the
// texture as its main texture. The rectangle is in GUI pixels, y growing downward, its edges
// rounded to whole pixels; the source rectangle is in texture coordinates. A null texture is
// reported and draws nothing, as does a full dynamic buffer.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left,
                    int right, int top, int bottom, ColorRGBA32 color, Vektu::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Vektu::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color,
                    Vektu::Material* material);

// The material of the built-in "Internal-GUITexture.shader", made on first use; null, reported
// once, when the built-in resources have no such shader.
Vektu::Material* GetGUITextureMaterial();
