#pragma once

namespace shell
{
// The drawable behind a GL view: what a context gives colour storage from and presents. Its
// pixel size follows the view (bounds times content scale); its colour format is chosen through
// the drawable properties before storage is taken.
class GLLayer
{
public:
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    // Retained backing keeps the presented contents for the next frame; the shell never asks
    // for it, and a presented drawable's contents are undefined afterwards either way.
    void SetDrawableProperties(bool retainedBacking, bool rgba8Color)
    {
        m_RetainedBacking = retainedBacking;
        m_RGBA8Color = rgba8Color;
    }
    bool IsRetainedBacking() const { return m_RetainedBacking; }
    // RGBA8 when true, RGB565 otherwise.
    bool UsesRGBA8Color() const { return m_RGBA8Color; }

    int GetDrawableWidth() const { return m_DrawableWidth; }
    int GetDrawableHeight() const { return m_DrawableHeight; }
    void SetDrawableSize(int width, int height)
    {
        m_DrawableWidth = width;
        m_DrawableHeight = height;
    }

private:
    bool m_Opaque = false;
    bool m_RetainedBacking = false;
    bool m_RGBA8Color = true;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
};
} // namespace shell
