#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>
#include <string>
#include <utility>

class Font;
class TextMeshGenerator;
namespace Vektu
{
class Material;
}

// The screen-space text element (class 132): its transform places it in viewport coordinates,
// the text geometry builder lays its text out in its font (the built-in font when it names none)
// and it draws with its material (the font's when it names none). Pixel correct, it draws at the
// font's own pixel size on whole screen pixels; otherwise at 0.05 viewport units per font unit
// times its scale. Nothing is cached: every draw and every rectangle lays the text out again.
// Main thread only.
class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUIText(MemLabelId label, ObjectCreationMode mode);
    ~GUIText() override;

    void Reset() override;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    Font* GetFont() const;
    void SetFont(PPtr<Font> font) { m_Font = font; }
    Vektu::Material* GetMaterial();
    void SetMaterial(Vektu::Material* material);
    // The font and material to draw with, each falling back to the built-in font's; neither when
    // the built-in font or its material is missing (reported).
    std::pair<Font*, Vektu::Material*> GetFontAndMaterial();
    // Clears a size or style override on a font that is not dynamic (reported).
    void Configure(TextMeshGenerator& generator, Font* font);

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The stored fields as they are; nothing happens until the next draw.
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    PPtr<Font> GetStoredFont() const { return m_Font; }
    PPtr<Vektu::Material> GetStoredMaterial() const { return m_Material; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Text, "m_Text", kMetaSimpleView);
        transfer.Transfer(m_Anchor, "m_Anchor", kMetaSimpleView);
        transfer.Transfer(m_Alignment, "m_Alignment", kMetaSimpleView);
        transfer.Transfer(m_PixelOffset, "m_PixelOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Align();
    }

private:
    // The view matrix that places the laid-out text for the camera.
    Matrix4x4f PlacementMatrix(const Rectf& cameraRect, const Font& font) const;

    std::string m_Text;
    int16_t m_Anchor;
    int16_t m_Alignment;
    Vector2f m_PixelOffset;
    float m_LineSpacing;
    float m_TabSize;
    PPtr<Font> m_Font;
    PPtr<Vektu::Material> m_Material;
    int m_FontSize;
    int m_FontStyle;
    bool m_PixelCorrect;
};
