#pragma once

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"

class Texture;
namespace Vektu
{
class Material;
}

// The texture clip of the GUI. GUI geometry is drawn full screen through materials that multiply
// their output by a 16 x 16 alpha texture, opaque inside and transparent on its one-texel border,
// addressed from eye space through the built-in matrix "_GUIClipTextureMatrix"; that matrix maps
// the current clip rectangle (GUIStyle::SetGUIClipRect) onto the opaque inside, so nothing drawn
// outside the rectangle shows. The texture and the materials are made on first use and kept for
// the process. Main thread only.

// Builds the clip texture and binds it as the global "_GUIClipTexture" with eye-linear texture
// coordinates through the clip matrix; later calls only bind it again should the global sheet
// have lost it.
void InitializeGUIClipTexture();
// The materials of "Internal-GUITextureClip.shader" and "Internal-GUITextureBlit.shader"; null,
// reported once, without the shader.
Vektu::Material* GetGUIBlendMaterial();
Vektu::Material* GetGUIBlitMaterial();
// The texture nine-sliced into the rectangle with the borders truncated to whole pixels, in the
// colour as 8-bit RGBA, through the blend material; nothing without the material. Drawn with no
// GUI matrix and wholly inside the clip rectangle it goes through
// "Internal-GUITextureUnclipped.shader" instead, the same pixels without the clip texture's lookup.
void DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top,
                        float bottom, const ColorRGBAf& color);
