#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Font;
class Texture;
class Texture2D;
class TextMeshGenerator2;

// One look of a control: a background image, drawn nine-sliced, and the text colour.
struct GUIStyleState
{
    PPtr<Texture2D> background;
    ColorRGBAf textColor = ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F);
};

// Four edge sizes in pixels: left, right, top, bottom.
struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // The rectangle grown by the offsets, and shrunk by them.
    Rectf Add(const Rectf& rect) const;
    Rectf Remove(const Rectf& rect) const;
};

// The native style record of the GUI's controls, and its drawing: a background nine-sliced over
// the control's rectangle grown by the overflow, and inside the rectangle shrunk by the padding
// its content (text, image or both) placed by the alignment, the image position and the offsets,
// clipped to the content area when it does not fit. It also draws the text cursor, a text field's
// selection and the underline of composed text, and measures content for the automatic layout.
// Text comes from the layout cache with the same key for drawing and measuring. The tints, the
// enabled flag and the default font are process-wide. Rectangles are in the current clip's local
// GUI coordinates. Main thread only.
class GUIStyle
{
public:
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    // None: the skin's default font, else the built-in font.
    PPtr<Font> font;
    // Text anchor 0-8, upper left to lower right.
    int alignment = 0;
    bool wordWrap = false;
    // 0 lets content overflow; any other value clips it to the content area.
    int clipping = 0;
    // 0 image left of the text, 1 above it, 2 image only, 3 text only.
    int imagePosition = 0;
    Vector2f contentOffset;
    // Added to the clip area and taken off cursor and selection positions.
    Vector2f clipOffset;
    // 0: none; else the control's size whatever its rectangle and content.
    float fixedWidth = 0.0F;
    float fixedHeight = 0.0F;
    int fontSize = 0;
    int fontStyle = 0;

    void Draw(const Rectf& rect, const UTF16String& text, Texture* image, bool isHover,
              bool isActive, bool on, bool hasKeyboardFocus);
    // The selection (or, composing, the underline and the cursor) goes under the text, and only
    // with keyboard focus.
    void DrawWithTextSelection(const Rectf& rect, const UTF16String& text, Texture* image,
                               bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                               bool drawSelectionAsComposition, int firstPos, int lastPos,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor);
    void DrawCursor(const Rectf& rect, const UTF16String& text, Texture* image, int cursorIndex,
                    const ColorRGBAf& cursorColor);

    Vector2f CalcSize(const UTF16String& text, Texture* image);
    float CalcHeight(const UTF16String& text, Texture* image, float width);
    void CalcMinMaxWidth(const UTF16String& text, Texture* image, float* minWidth, float* maxWidth);
    float GetLineHeight();
    Vector2f GetCursorPixelPosition(const Rectf& rect, const UTF16String& text, Texture* image,
                                    int cursorIndex);
    int GetCursorStringIndex(const Rectf& rect, const UTF16String& text, Texture* image,
                             const Vector2f& point);

    Rectf ClampRect(const Rectf& rect) const;
    const GUIStyleState& GetGuiStyleState(bool isHover, bool isActive, bool on,
                                          bool hasKeyboardFocus) const;
    // The style's font, else the default font, else the built-in font; null, reported, without.
    Font* GetCurrentFont();

    static void SetColor(const ColorRGBAf& color);
    static void SetBackgroundColor(const ColorRGBAf& color);
    static void SetContentColor(const ColorRGBAf& color);
    static void SetEnabled(bool enabled);
    // Null selects the built-in font.
    static void SetDefaultFont(Font* font);

    // The texture-clip rectangle, in the coordinates GUI geometry is emitted in: the clip matrix
    // maps its corners to 1/16 and 15/16 of the clip texture. An empty rectangle (no positive
    // width or height) maps everything onto the transparent border, so nothing shows.
    static void SetGUIClipRect(const Rectf& rect);
    static const Rectf& GetGUIClipRect();

private:
    void DrawBackground(const Rectf& rect, const GUIStyleState& state);
    void DrawContent(const Rectf& rect, const UTF16String& text, Texture* image,
                     const GUIStyleState& state);
    void RenderText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color);
    void DrawTextSelection(const Rectf& rect, const UTF16String& text, Texture* image, int firstPos,
                           int lastPos, const ColorRGBAf& cursorColor,
                           const ColorRGBAf& selectionColor);
    void DrawTextUnderline(const Rectf& rect, const UTF16String& text, Texture* image, int firstPos,
                           int lastPos, const GUIStyleState& state);
    // The content area of a selection or underline; with clipping, cut by the current clip,
    // moved by the offsets and set as the clip.
    Rectf SelectionArea(const Rectf& rect);
    // The cursor positions of the selection's start and end, less the clip offset.
    void SelectionEnds(const Rectf& rect, const UTF16String& text, Texture* image, int firstPos,
                       int lastPos, Vector2f* start, Vector2f* end);
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const UTF16String& text, Texture* image);
    // The size and style of a wrapping or measuring layout: the style's own only with its own font.
    int LayoutFontSize();
    int LayoutFontStyle();
    // Narrows the texture clip to the rectangle within the current one; the previous rectangle.
    static Rectf NarrowClip(const Rectf& rect);
};
