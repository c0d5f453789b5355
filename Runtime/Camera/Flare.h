#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

#include <vector>

class Texture;
struct StripVertex;
namespace ShadeForm
{
class ChannelAssigns;
}

// The lens flare asset (class 121): a texture holding several flare images in one of six fixed
// layouts, and the elements drawn for one flare, each an image placed on the line from the light
// to the screen centre. Drawing builds one camera-space quad per element into one dynamic-buffer
// chunk. Main thread only.
class Flare : public NamedObject
{
    REGISTER_DERIVED_CLASS(Flare, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        // One large image and four small ones; one large, two medium and eight small; then
        // square grids of 1, 2 x 2, 3 x 3 and 4 x 4 images.
        kLayoutLargeFourSmall = 0,
        kLayoutLargeTwoMediumEightSmall = 1,
        kLayoutCount = 6,
    };

    struct FlareElement
    {
        unsigned int m_ImageIndex = 0;
        // 0 at the light, 1 at the screen centre; other values extrapolate.
        float m_Position = 0.0F;
        float m_Size = 0.5F;
        ColorRGBAf m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
        bool m_UseLightColor = true;
        // Turns with the direction from the screen centre to the light.
        bool m_Rotate = false;
        // Grows with the flare's brightness.
        bool m_Zoom = true;
        // With the light's colour: fades with the brightness.
        bool m_Fade = true;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "FlareElement"; }
    };

    // An image's rectangle: u from u0 to u1, s (from the top edge, v = 1 - s) from s0 to s1.
    struct ImageRect
    {
        float u0, u1, s0, s1;
    };

    Flare(MemLabelId label, ObjectCreationMode mode);
    ~Flare() override;

    // One element (image 0 at the light, half size, light-coloured, zooming and fading), fogged,
    // layout 0.
    void Reset() override;
    // Forgets the cached half texel, so the next draw takes the current texture's.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The rectangle of an image of a layout, pulled inwards by the half texel where the layout
    // keeps neighbouring images apart.
    static ImageRect GetImageRect(int layout, int image, float halfTexelX, float halfTexelY);

    // Draws every element for a light at that camera-space position (the view is the identity),
    // with the active pass's channels.
    void Render(const Vector3f& position, float brightness, const ColorRGBAf& lightColor,
                const ShadeForm::ChannelAssigns& channels);
    // The four vertices of each element (the draw's geometry, after the fog), into room for
    // 4 x the element count.
    void WriteElements(const Vector3f& position, float brightness, const ColorRGBAf& lightColor,
                       StripVertex* out);
    // The brightness dimmed by the level's fog at that camera-space depth, when the flare is
    // fogged.
    float FoggedBrightness(float brightness, float depth) const;

    std::vector<FlareElement>& GetElements() { return m_Elements; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool use) { m_UseFog = use; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void CacheHalfTexel();

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    bool m_UseFog;
    // -1 until the first draw after a load.
    float m_HalfTexelX;
    float m_HalfTexelY;
};

template <class TransferFunction>
void Flare::FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
}
