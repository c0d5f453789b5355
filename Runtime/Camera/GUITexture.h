#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

class Texture;
namespace Vektu
{
class Material;
}
namespace ShadeForm
{
class PropertySheet;
}

// The screen-space image element (class 131): draws its texture into a box whose centre and size
// its transform gives in viewport units, grown by a pixel inset, tinted by its colour, with
// optional borders that keep the image's edges at their pixel size. It draws with the built-in
// GUI texture shader through a property sheet of its own, rebuilt when the texture, its size or
// the mip limit it was built for changes. Main thread only.
class GUITexture : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUITexture, GUIElement)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUITexture(MemLabelId label, ObjectCreationMode mode);
    ~GUITexture() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    Texture* GetTexture() const;
    // Records the texture's data size and the mip limit it is drawn at, then builds the sheet.
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);
    // Null until a texture gave one.
    const ShadeForm::PropertySheet* GetPropertySheet() const { return m_Sheet; }

    // A new sheet from the GUI texture shader's defaults with the texture bound, a texture
    // padded to a power of two sampled over its data only; without a texture the sheet stays.
    void BuildSheet();
    // The box in camera pixels, y upward.
    Rectf CalculateDrawBox(const Rectf& cameraRect) const;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    void RenderGUIElement(const Rectf& cameraRect) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Texture, "m_Texture", kMetaSimpleView);
        transfer.Transfer(m_Color, "m_Color", kMetaSimpleView);
        transfer.Transfer(m_PixelInset, "m_PixelInset");
        transfer.Transfer(m_LeftBorder, "m_LeftBorder");
        transfer.Transfer(m_RightBorder, "m_RightBorder");
        transfer.Transfer(m_TopBorder, "m_TopBorder");
        transfer.Transfer(m_BottomBorder, "m_BottomBorder");
    }

private:
    void DrawGUITexture(const Rectf& box);
    void ReleaseSheet();

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;
    ShadeForm::PropertySheet* m_Sheet;
    int m_SheetDataWidth;
    int m_SheetDataHeight;
    int m_SheetMipLimit;
};

// Binds the texture as the sheet's "_MainTex" for GUI drawing: a 2D texture padded to a power of
// two is sampled over its data area only, through its unscaled device texture.
void HandleGuiTextureProps(ShadeForm::PropertySheet* sheet, Texture* texture);

// One dynamic vertex buffer chunk of the sixteen-vertex, eighteen-triangle border grid, y upward,
// in rounded pixels; false when the buffer has no room.
bool FillGuiTextureVBOChunk(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                            int left, int right, int top, int bottom, ColorRGBA32 color);
// The same with y downward: the third border is that of the larger-y edge, the fourth that of the
// smaller-y edge. Without borders a single quad; `triangles` is 2 or 18.
bool FillGuiTextureVBOChunkInverted(const Rectf& screenRect, Texture* texture,
                                    const Rectf& sourceRect, int left, int right, int largerYBorder,
                                    int smallerYBorder, ColorRGBA32 color, int& triangles);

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
// The smallest rectangle holding every vertex DrawGUITexture puts out for the rectangle and
// borders, in the same GUI pixels: borders larger than the rectangle push the inner lines out.
Rectf GUITextureVertexBounds(const Rectf& screenRect, int left, int right, int top, int bottom);

// The material of the built-in "Internal-GUITexture.shader", made on first use; null, reported
// once, when the built-in resources have no such shader.
Vektu::Material* GetGUITextureMaterial();
