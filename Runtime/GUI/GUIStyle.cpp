/*
 * Draws and measures one GUI control in a given style: a background, then text and an image placed
 * by padding, alignment and image position. The two main draw calls settle the rectangle, pick one
 * of the style's states from the hover, active, on and focus flags, and hand both to the
 * background and content steps. Drawing, caret placement and hit testing take their text layout
 * from GetGenerator, so a caret lands on the glyphs that are drawn. Tints, the enabled flag and
 * the default font are statics shared by every style and must be set before the call they should
 * affect. The clip rectangle is shared as well: a draw that narrows it puts the old one back
 * before it ends.
 */
#include "Runtime/GUI/GUIStyle.h"

#include "External/shadeform/Library/properties.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIControlRecord.h"
#include "Runtime/GUI/GUITextureClip.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/BuiltinShaderMaterial.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kTabSize = 16.0F;
// Upper limit on the minimum text width that CalcMinMaxWidth reports for a wrapping style.
const float kMinWrappedWidth = 32.0F;
// Height of the rectangle CalcHeight lays text out in. It matters when an image sits left of
// wrapped text: GetGenerator shrinks the image to the rectangle, and a small height here would
// shrink it and widen the room left for text.
const float kMeasureHeight = 1000.0F;

// The first tint multiplies everything the style draws. The second applies to the background
// alone, the third to text, images and the composition underline; selection and caret colours take
// neither of those two.
ColorRGBAf s_GUIColor(1.0F, 1.0F, 1.0F, 1.0F);
ColorRGBAf s_GUIBackgroundColor(1.0F, 1.0F, 1.0F, 1.0F);
ColorRGBAf s_GUIContentColor(1.0F, 1.0F, 1.0F, 1.0F);
bool s_GUIEnabled = true;
PPtr<Font> s_DefaultFont;
BuiltinShaderMaterial kGUITextMaterial("Internal-GUITextureClipText.shader",
                                       "GUI text draws nothing: the built-in resources have no "
                                       "Internal-GUITextureClipText.shader");

// Values the style's integer imagePosition is compared with. Any other value falls to the default
// cases below, where the content counts as empty and nothing but the background is drawn.
enum ImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// Share of the free space put left of and above the content, indexed by alignment in rows of
// three: 5 is row 1, column 2, so {1.0, 0.5} pushes the content to the right edge and centres it
// vertically.
const float kAlignmentFactors[9][2] = {
    {0.0F, 0.0F}, {0.5F, 0.0F}, {1.0F, 0.0F}, {0.0F, 0.5F}, {0.5F, 0.5F},
    {1.0F, 0.5F}, {0.0F, 1.0F}, {0.5F, 1.0F}, {1.0F, 1.0F},
};

// Offsets come from scripts and skins: summed as floats, so that no value overflows.
float Sum(int a, int b)
{
    return static_cast<float>(a) + static_cast<float>(b);
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. Moving a rectangle by whole
// pixels therefore never changes how its edges round, which std::round would not guarantee across
// zero.
float Round(float value)
{
    return std::floor(value + 0.5F);
}

// A state counts as set by its background alone; one with just a text colour is passed over when
// the state is chosen.
bool IsSet(const GUIStyleState& state)
{
    return static_cast<Texture2D*>(state.background) != nullptr;
}

// A disabled GUI draws everything at half alpha.
ColorRGBAf WithEnabledAlpha(ColorRGBAf color)
{
    if (!s_GUIEnabled)
        color.a *= 0.5F;
    return color;
}

ColorRGBA32 ToColor32(const ColorRGBAf& color)
{
    ColorRGBA32 result;
    result.Set(color);
    return result;
}

// A missing image measures zero, so callers test the size before they divide by it.
Vector2f ImageSize(Texture* image)
{
    if (image == nullptr)
        return Vector2f(0.0F, 0.0F);
    return Vector2f(static_cast<float>(image->GetDataWidth()),
                    static_cast<float>(image->GetDataHeight()));
}

Vector2f ScaleImage(const Vector2f& size, float k)
{
    return Vector2f(Round(k * size.x), Round(k * size.y));
}

// How much of an image fits beside or above the text, never more than its own size.
float FitFactor(float widthRatio, float heightRatio)
{
    // The ratio turns negative when the text alone is wider or taller than the room: 50 pixels of
    // room, 80 of text and an image 20 wide give -1.5, which becomes 0 and drops the image.
    return std::clamp(std::min(widthRatio, heightRatio), 0.0F, 1.0F);
}

void DrawWhiteRect(const Rectf& rect, const ColorRGBA32& color)
{
    Texture2D* white = builtintex::GetWhiteTexture();
    Vektu::Material* material = GetGUIBlendMaterial();
    if (white != nullptr && material != nullptr)
        DrawGUITexture(rect, white, color, material);
}

// The texture text is drawn with: the font's own, else its default material's main texture.
Texture* FontTexture(Font& font)
{
    if (Texture* texture = font.GetTexture())
        return texture;
    Vektu::Material* material = font.GetMaterial();
    return material != nullptr ? material->GetTexture(ShadeForm::FastPropertyName("_MainTex"))
                               : nullptr;
}
} // namespace

// The origin moves by left and top while the size grows by both sides: with left 3 and right 5, x
// 10 and width 100 become x 7 and width 108. The sums run in float from the left, so large offsets
// cannot overflow an int.
Rectf RectOffset::Add(const Rectf& rect) const
{
    return Rectf(rect.x - left, rect.y - top, rect.width + left + right,
                 rect.height + top + bottom);
}

// Nothing stops the size at zero: padding larger than the rectangle gives a negative width or
// height, which code using the result has to cope with.
Rectf RectOffset::Remove(const Rectf& rect) const
{
    return Rectf(rect.x + left, rect.y + top, rect.width - left - right,
                 rect.height - top - bottom);
}

void GUIStyle::SetColor(const ColorRGBAf& color)
{
    s_GUIColor = color;
}

void GUIStyle::SetBackgroundColor(const ColorRGBAf& color)
{
    s_GUIBackgroundColor = color;
}

void GUIStyle::SetContentColor(const ColorRGBAf& color)
{
    s_GUIContentColor = color;
}

void GUIStyle::SetEnabled(bool enabled)
{
    s_GUIEnabled = enabled;
}

// Null selects the built-in font, so a skin without a font does not keep the font of the skin set
// before it.
void GUIStyle::SetDefaultFont(Font* defaultFont)
{
    s_DefaultFont = defaultFont != nullptr ? defaultFont : GetBuiltinFont();
}

// Tries the style's own font, then the one from SetDefaultFont, then the built-in one. The last
// step covers calls made before SetDefaultFont has stored a font. The result can still be null,
// after a log line, and RenderText and GetLineHeight test for that.
Font* GUIStyle::GetCurrentFont()
{
    if (Font* own = font)
        return own;
    if (Font* skinFont = s_DefaultFont)
        return skinFont;
    if (Font* builtin = GetBuiltinFont())
        return builtin;
    DebugStringToFile("Couldn't load default font or font material!", 0, __FILE__, __LINE__, kLog);
    return nullptr;
}

// Zero means not fixed. A fixed size replaces the given one, larger or smaller, and the top left
// corner stays: a fixedWidth of 40 turns a rectangle 100 wide into one 40 wide.
Rectf GUIStyle::ClampRect(const Rectf& rect) const
{
    Rectf result = rect;
    if (fixedWidth != 0.0F)
        result.width = fixedWidth;
    if (fixedHeight != 0.0F)
        result.height = fixedHeight;
    return result;
}

// Later choices override earlier ones: hover, then keyboard focus, then pressed, each taken only
// if that state has a background. The reference points into this style, so it is valid only as
// long as the style lives.
const GUIStyleState& GUIStyle::GetGuiStyleState(bool isHover, bool isActive, bool on,
                                                bool hasKeyboardFocus) const
{
    const GUIStyleState& hovered = on ? onHover : hover;
    const GUIStyleState& focus = on ? onFocused : focused;
    const GUIStyleState& pressed = on ? onActive : active;
    const GUIStyleState* state = nullptr;
    if (isHover && IsSet(hovered))
        state = &hovered;
    // A focused control without a focus background borrows the hover look even when the pointer is
    // elsewhere.
    if (hasKeyboardFocus)
    {
        if (IsSet(focus))
            state = &focus;
        else if (IsSet(hovered))
            state = &hovered;
    }
    // Pressed needs the pointer over the control as well, so dragging off a held button shows it
    // released.
    if (isActive && isHover && IsSet(pressed))
        state = &pressed;
    if (on)
    {
        // An on control falls back to onNormal, and to normal when that has no background either.
        // A disabled one goes straight to this fallback whatever its flags.
        if (!s_GUIEnabled || state == nullptr || !IsSet(*state))
            return IsSet(onNormal) ? onNormal : normal;
        return *state;
    }
    if (!s_GUIEnabled)
        state = &normal;
    return state != nullptr && IsSet(*state) ? *state : normal;
}

void GUIStyle::Draw(const Rectf& rect, const UTF16String& text, Texture* image, bool isHover,
                    bool isActive, bool on, bool hasKeyboardFocus)
{
    const Rectf clamped = ClampRect(rect);
    const float x = Round(clamped.x);
    const float y = Round(clamped.y);
    // The edges are rounded, not the size, so two controls that share an edge meet without a gap
    // or overlap. With x 10.4 and width 20.3 the edges become 10 and 31, giving width 21 where
    // rounding the size would give 20.
    const Rectf r(x, y, Round(clamped.x + clamped.width) - x,
                  Round(clamped.y + clamped.height) - y);
    const GUIStyleState& state = GetGuiStyleState(isHover, isActive, on, hasKeyboardFocus);
    RecordGUIControl(text, r, *this, state);
    DrawBackground(r, state);
    DrawContent(r, text, image, state);
}

// The selection goes between background and content so that the glyphs stay readable on top of it.
// Without keyboard focus neither selection nor caret is drawn.
void GUIStyle::DrawWithTextSelection(const Rectf& rect, const UTF16String& text, Texture* image,
                                     bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                     bool drawSelectionAsComposition, int firstPos, int lastPos,
                                     const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor)
{
    const Rectf clamped = ClampRect(rect);
    // Here the size is rounded by itself, so it stays the same wherever the control is placed;
    // Draw rounds the edges instead.
    const Rectf r(Round(clamped.x), Round(clamped.y), Round(clamped.width), Round(clamped.height));
    const GUIStyleState& state = GetGuiStyleState(isHover, isActive, on, hasKeyboardFocus);
    RecordGUIControl(text, r, *this, state);
    DrawBackground(r, state);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawTextUnderline(r, text, image, firstPos, lastPos, state);
            // Passing lastPos twice makes an empty range, which DrawTextSelection draws as a caret
            // at the end of the composition.
            DrawTextSelection(r, text, image, lastPos, lastPos, cursorColor, selectionColor);
        }
        else
            DrawTextSelection(r, text, image, firstPos, lastPos, cursorColor, selectionColor);
    }
    DrawContent(r, text, image, state);
}

// The overflow enlarges the drawn background only; CalcSize and CalcHeight leave it out, so it can
// spill over neighbouring controls without moving them.
void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleState& state)
{
    Texture2D* background = state.background;
    if (background == nullptr)
        return;
    const ColorRGBAf color = WithEnabledAlpha(s_GUIColor * s_GUIBackgroundColor);
    DrawClippedTexture(overflow.Add(rect), background, static_cast<float>(border.left),
                       static_cast<float>(border.right), static_cast<float>(border.top),
                       static_cast<float>(border.bottom), color);
}

// Works in a fixed order: lay out the text, shrink the image to the room the text leaves, size the
// box around both, align that box inside the padding, then place text and image within it. The
// image depends on the text size and the alignment on both, so the steps cannot be swapped.
void GUIStyle::DrawContent(const Rectf& rect, const UTF16String& text, Texture* image,
                           const GUIStyleState& state)
{
    const Rectf c = padding.Remove(rect);
    TextMeshGenerator2* generator = nullptr;
    Vector2f textSize(0.0F, 0.0F);
    if (imagePosition != kImageOnly && text.length > 0)
    {
        generator = GetGenerator(rect, text, image);
        if (generator != nullptr)
            textSize = Vector2f(generator->GetBounds().width, generator->GetBounds().height);
    }
    Vector2f imageSize = imagePosition != kTextOnly ? ImageSize(image) : Vector2f(0.0F, 0.0F);

    Vector2f content(0.0F, 0.0F);
    const bool hasImage = imageSize.x > 0.0F;
    switch (imagePosition)
    {
    case kImageLeft:
        // Text keeps its size and the image gets the rest. In a padded area of 100 by 30 with text
        // 80 wide, a 40 by 20 image gets min(20/40, 30/20) = 0.5 and is drawn 20 by 10.
        if (hasImage)
            imageSize = ScaleImage(
                imageSize, FitFactor((c.width - textSize.x) / imageSize.x, c.height / imageSize.y));
        content = Vector2f(imageSize.x + textSize.x, std::max(imageSize.y, textSize.y));
        break;
    case kImageAbove:
        if (hasImage)
            imageSize = ScaleImage(
                imageSize, FitFactor(c.width / imageSize.x, (c.height - textSize.y) / imageSize.y));
        content = Vector2f(std::max(imageSize.x, textSize.x), imageSize.y + textSize.y);
        break;
    case kImageOnly:
        // Shrunk to fit, never grown; a padding larger than the rectangle leaves no image.
        if (hasImage)
            imageSize =
                ScaleImage(imageSize, FitFactor(c.width / imageSize.x, c.height / imageSize.y));
        content = imageSize;
        break;
    case kTextOnly:
        content = textSize;
        break;
    default:
        break;
    }

    // An alignment outside the table must not index it; it is treated as top left.
    const bool known = alignment >= 0 && alignment < 9;
    const float ax = known ? kAlignmentFactors[alignment][0] : 0.0F;
    const float ay = known ? kAlignmentFactors[alignment][1] : 0.0F;
    // Rounded once, after all terms are summed, so the box starts on a whole pixel. Content 40
    // wide centred in an area at x 10, 100 wide, starts at 40. Content wider than the area makes
    // the free space negative and spills out on both sides when centred.
    const float x0 = std::floor(c.x + (c.width - content.x) * ax + contentOffset.x + 0.5F);
    const float y0 = std::floor(c.y + (c.height - content.y) * ay + contentOffset.y + 0.5F);
    const ColorRGBAf contentTint = s_GUIColor * s_GUIContentColor;
    // The state's text colour affects the text alone; the image takes just the shared tints.
    const ColorRGBAf textColor = WithEnabledAlpha(state.textColor * contentTint);
    const ColorRGBAf imageColor = WithEnabledAlpha(contentTint);

    // A rectangle left unassigned must have zero width, because the width tests before the two
    // draw calls use that to skip a missing part.
    Rectf textRect, imageRect;
    switch (imagePosition)
    {
    case kImageLeft:
        if (imageSize.x > 0.0F)
            imageRect = Rectf(x0, y0 + (content.y - imageSize.y) * 0.5F, imageSize.x, imageSize.y);
        if (textSize.x > 0.0F)
        {
            const float textX = imageSize.x > 0.0F ? x0 + imageSize.x + 1.0F : x0;
            textRect = Rectf(textX, y0 + (content.y - textSize.y) * 0.5F, textSize.x, textSize.y);
        }
        break;
    case kImageAbove:
        if (imageSize.x > 0.0F)
            imageRect =
                Rectf(Round(x0 + (content.x - imageSize.x) * 0.5F), y0, imageSize.x, imageSize.y);
        if (textSize.x > 0.0F)
            textRect = Rectf(Round(x0 + (content.x - textSize.x) * 0.5F), y0 + imageSize.y,
                             textSize.x, textSize.y);
        break;
    case kImageOnly:
        if (imageSize.x > 0.0F)
            imageRect =
                Rectf(Round(x0 + (content.x - imageSize.x) * 0.5F), y0, imageSize.x, imageSize.y);
        break;
    case kTextOnly:
        if (textSize.x > 0.0F)
            textRect = Rectf(x0, y0, textSize.x, textSize.y);
        break;
    default:
        break;
    }

    // The clip is touched only when the style clips and the content is larger than the padded
    // area; the same flag guards the restore below, so the two must stay paired.
    const bool narrow = clipping != 0 && (content.x > c.width || content.y > c.height);
    Rectf previousClip;
    if (narrow)
        previousClip = NarrowClip(Rectf(c.x + contentOffset.x + clipOffset.x,
                                        c.y + contentOffset.y + clipOffset.y, c.width, c.height));
    if (textRect.width != 0.0F && generator != nullptr)
        RenderText(textRect, *generator, textColor);
    if (imageRect.width != 0.0F)
        DrawClippedTexture(imageRect, image, 0.0F, 0.0F, 0.0F, 0.0F, imageColor);
    if (narrow)
        SetGUIClipRect(previousClip);
}

// Clamps to the current clip, so nested content cannot show outside its parent. The caller must
// hand the returned rectangle back to SetGUIClipRect when it is done.
Rectf GUIStyle::NarrowClip(const Rectf& rect)
{
    const Rectf previous = GetGUIClipRect();
    Rectf narrowed = rect;
    narrowed.Clamp(previous);
    SetGUIClipRect(narrowed);
    return previous;
}

void GUIStyle::RenderText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color)
{
    Vektu::Material* material = kGUITextMaterial.Get();
    Font* textFont = GetCurrentFont();
    Texture* texture = textFont != nullptr ? FontTexture(*textFont) : nullptr;
    // Without a glyph texture the quads would show as solid boxes.
    if (material == nullptr || texture == nullptr)
        return;
    InitializeGUIClipTexture();
    // One material serves the text of every style, so colour and glyph texture have to be written
    // anew before the passes are set.
    ShadeForm::PropertySheet& sheet = material->GetWritableProperties();
    material->SetPropertiesChanged();
    sheet.SetVector(ShadeForm::FastPropertyName("_Color"), color.r, color.g, color.b, color.a);
    sheet.SetTexture(ShadeForm::FastPropertyName("_MainTex"), texture);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Vector2f origin = generator.GetTextOffset(rect);
    const Font* layoutFont = generator.GetFont();
    const float pixelScale = layoutFont != nullptr ? layoutFont->GetPixelScale() : 1.0F;
    // The layout is made at the font's pixel scale and drawn back at GUI size: a scale of 2 gives
    // 0.5. A missing font or a scale that is not positive counts as 1, which avoids a division by
    // zero.
    const float inverseScale = pixelScale > 0.0F ? 1.0F / pixelScale : 1.0F;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(origin.x, origin.y, 0.0F));
    view.Scale(Vector3f(inverseScale, inverseScale, 1.0F));
    device.SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ShadeForm::ChannelAssigns* channels = material->SetPass(pass))
            generator.RenderRaw(*channels);
    // Both matrices go back so that later GUI draws do not inherit the offset and scale of this
    // text.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

// Gives 0 when the style has no font of its own and so borrows the default or built-in one.
int GUIStyle::LayoutFontSize()
{
    return static_cast<Font*>(font) != nullptr ? fontSize : 0;
}

int GUIStyle::LayoutFontStyle()
{
    return static_cast<Font*>(font) != nullptr ? fontStyle : 0;
}

// Returns null only for a wrapping style that shows just the image, so callers test the result.
// The generator belongs to TextMeshGenerator2 and callers do not free it. A wrap width of 0 asks
// for unwrapped lines.
TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const UTF16String& text,
                                           Texture* image)
{
    Font* currentFont = GetCurrentFont();
    if (!wordWrap)
        return &TextMeshGenerator2::Get(text, currentFont, alignment, 0.0F, kTabSize, fontSize,
                                        fontStyle);
    if (imagePosition == kImageOnly)
        return nullptr;
    const Rectf c = padding.Remove(rect);
    float wrapWidth = c.width;
    const Vector2f imageSize = ImageSize(image);
    // The text width is not known yet, so the image is fitted to the whole padded area here. With
    // an area of 100 by 20 and a 40 by 40 image the factor is 0.5, the image takes 20 and the text
    // wraps at 80.
    if (imagePosition == kImageLeft && imageSize.x > 0.0F && imageSize.y > 0.0F)
        wrapWidth -= Round(FitFactor(c.width / imageSize.x, c.height / imageSize.y) * imageSize.x);
    return &TextMeshGenerator2::Get(text, currentFont, alignment, wrapWidth, kTabSize,
                                    LayoutFontSize(), LayoutFontStyle());
}

// Has a side effect: for a clipping style it also sets the clip rectangle to the area it returns.
// Callers must read the old clip before calling and restore it afterwards under the same clipping
// test.
Rectf GUIStyle::SelectionArea(const Rectf& rect)
{
    Rectf c = padding.Remove(rect);
    if (clipping == 0)
        return c;
    c.Clamp(GetGUIClipRect());
    c.x += contentOffset.x + clipOffset.x;
    c.y += contentOffset.y + clipOffset.y;
    SetGUIClipRect(c);
    return c;
}

// Puts the two ends in text order, so a selection dragged backwards, from 7 to 3, starts at 3.
// GetCursorPixelPosition adds clipOffset, which is taken off again because DrawContent places the
// text without it.
void GUIStyle::SelectionEnds(const Rectf& rect, const UTF16String& text, Texture* image,
                             int firstPos, int lastPos, Vector2f* start, Vector2f* end)
{
    *start = GetCursorPixelPosition(rect, text, image, std::min(firstPos, lastPos)) - clipOffset;
    *end = GetCursorPixelPosition(rect, text, image, std::max(firstPos, lastPos)) - clipOffset;
}

// An empty range gives a caret one pixel wide; otherwise the selection is one bar on a single
// line, or up to three over several lines.
void GUIStyle::DrawTextSelection(const Rectf& rect, const UTF16String& text, Texture* image,
                                 int firstPos, int lastPos, const ColorRGBAf& cursorColor,
                                 const ColorRGBAf& selectionColor)
{
    if (!s_GUIEnabled)
        return;
    const float lineHeight = GetLineHeight();
    const Rectf previousClip = GetGUIClipRect();
    const Rectf c = SelectionArea(rect);
    if (firstPos == lastPos)
    {
        const Vector2f p = GetCursorPixelPosition(rect, text, image, firstPos);
        float x = p.x - clipOffset.x;
        // A caret after the last character can fall just past the right edge, where it would not
        // be seen; it is moved back one pixel.
        if (firstPos == text.length && x >= rect.x + rect.width)
            x -= 1.0F;
        DrawWhiteRect(Rectf(x, p.y - clipOffset.y, 1.0F, lineHeight),
                      ToColor32(cursorColor * s_GUIColor));
    }
    else
    {
        const ColorRGBA32 color = ToColor32(selectionColor * s_GUIColor);
        Vector2f a, b;
        SelectionEnds(rect, text, image, firstPos, lastPos, &a, &b);
        if (a.y == b.y)
            DrawWhiteRect(Rectf(a.x, a.y, b.x - a.x + 1.0F, lineHeight), color);
        else
        {
            // With a line height of 16, a.y 10 and b.y 58, the first bar covers 10 to 26 up to the
            // right edge, the middle block 26 to 58 at full width, and the last bar starts at 58.
            // For two adjacent lines the middle block has height 0.
            DrawWhiteRect(Rectf(a.x, a.y, c.x + c.width - a.x, lineHeight), color);
            DrawWhiteRect(Rectf(c.x, a.y + lineHeight, c.width, b.y - a.y - lineHeight), color);
            // A selection that ends at the very start of a line has nothing selected on it, so the
            // one-pixel bar is left out.
            if (b.x != c.x)
                DrawWhiteRect(Rectf(c.x, b.y, b.x - c.x + 1.0F, lineHeight), color);
        }
    }
    if (clipping != 0)
        SetGUIClipRect(previousClip);
}

// Draws one line segment per text line: the first from the start position, the following ones from
// the left of the area, the last up to the end position.
void GUIStyle::DrawTextUnderline(const Rectf& rect, const UTF16String& text, Texture* image,
                                 int firstPos, int lastPos, const GUIStyleState& state)
{
    if (!s_GUIEnabled)
        return;
    const float lineHeight = GetLineHeight();
    const Rectf previousClip = GetGUIClipRect();
    const Rectf c = SelectionArea(rect);
    const ColorRGBA32 color = ToColor32(state.textColor * s_GUIColor * s_GUIContentColor);
    Vector2f a, b;
    SelectionEnds(rect, text, image, firstPos, lastPos, &a, &b);
    // At least one pixel, so the line stays visible under small fonts: a line height of 16 gives 1
    // and a drop of 14.2, while 40 gives 1.2 and 36.8.
    const float thickness = std::max(lineHeight * 0.03F, 1.0F);
    const float drop = lineHeight * 0.95F - thickness;
    float x = a.x;
    float y = a.y;
    // A line height of no positive size would never reach the last line.
    const float step = std::ceil(lineHeight);
    // The tolerance stops a y that float sums left a hair short of b.y from drawing one line too
    // many. From 10 to 42 in steps of 16 the loop draws at 10 and 26, and the segment after it
    // draws at 42.
    while (step > 0.0F && static_cast<double>(y) < static_cast<double>(b.y) - 0.01)
    {
        DrawWhiteRect(Rectf(x, y + drop, c.x + c.width - x + 1.0F, thickness), color);
        y += step;
        x = c.x;
    }
    DrawWhiteRect(Rectf(x, y + drop, b.x - x + 1.0F, thickness), color);
    if (clipping != 0)
        SetGUIClipRect(previousClip);
}

// Draws a caret without changing the clip rectangle or drawing a selection.
void GUIStyle::DrawCursor(const Rectf& rect, const UTF16String& text, Texture* image,
                          int cursorIndex, const ColorRGBAf& cursorColor)
{
    if (!s_GUIEnabled)
        return;
    const Vector2f p = GetCursorPixelPosition(rect, text, image, cursorIndex);
    DrawWhiteRect(Rectf(p.x - clipOffset.x, p.y - clipOffset.y, 1.0F, GetLineHeight()),
                  ToColor32(cursorColor * s_GUIColor));
}

// The result includes both contentOffset and clipOffset, so code that draws at it takes clipOffset
// off again. Without a generator it is the origin, not a point inside the rectangle.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const UTF16String& text,
                                          Texture* image, int cursorIndex)
{
    TextMeshGenerator2* generator = GetGenerator(rect, text, image);
    if (generator == nullptr)
        return Vector2f(0.0F, 0.0F);
    return generator->GetCursorPosition(padding.Remove(rect), cursorIndex) + contentOffset +
           clipOffset;
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const UTF16String& text, Texture* image,
                                   const Vector2f& point)
{
    TextMeshGenerator2* generator = GetGenerator(rect, text, image);
    if (generator == nullptr)
        return 0;
    // Takes off the same offsets that GetCursorPixelPosition adds, so a position from there maps
    // back to the same place in the layout. The two must change together.
    return generator->GetCursorIndexAtPosition(padding.Remove(rect),
                                               point - (contentOffset + clipOffset));
}

// The size the content needs at full image size, padding included. A fixed width or height
// replaces its axis whole, without padding added; when both are set no text is laid out.
Vector2f GUIStyle::CalcSize(const UTF16String& text, Texture* image)
{
    if (fixedWidth != 0.0F && fixedHeight != 0.0F)
        return Vector2f(fixedWidth, fixedHeight);
    Vector2f textSize(0.0F, 0.0F);
    if (text.length > 0 && imagePosition != kImageOnly)
        if (TextMeshGenerator2* generator = GetGenerator(Rectf(), text, image))
            textSize = Vector2f(generator->GetBounds().width, generator->GetBounds().height);
    const Vector2f imageSize = imagePosition != kTextOnly ? ImageSize(image) : Vector2f(0.0F, 0.0F);
    Vector2f content(0.0F, 0.0F);
    switch (imagePosition)
    {
    case kImageLeft:
        content = Vector2f(textSize.x + imageSize.x, std::max(textSize.y, imageSize.y));
        break;
    case kImageAbove:
        content = Vector2f(std::max(textSize.x, imageSize.x), textSize.y + imageSize.y);
        break;
    case kImageOnly:
        content = imageSize;
        break;
    case kTextOnly:
        content = textSize;
        break;
    default:
        break;
    }
    // Empty content keeps the height of one text line, so an empty text field does not collapse to
    // its padding.
    if (text.length == 0 && image == nullptr && imagePosition != kImageOnly)
        content.y = GetLineHeight();
    return Vector2f(fixedWidth != 0.0F ? fixedWidth : Sum(padding.left, padding.right) + content.x,
                    fixedHeight != 0.0F ? fixedHeight
                                        : Sum(padding.top, padding.bottom) + content.y);
}

// The width passed in includes the padding, which GetGenerator takes off before wrapping. The
// image counts at its full height, even if drawing would shrink it.
float GUIStyle::CalcHeight(const UTF16String& text, Texture* image, float width)
{
    if (fixedHeight != 0.0F)
        return fixedHeight;
    const float imageHeight = ImageSize(image).y;
    TextMeshGenerator2* generator =
        GetGenerator(Rectf(0.0F, 0.0F, width, kMeasureHeight), text, image);
    const float textHeight = generator != nullptr ? generator->GetBounds().height : 0.0F;
    float content = 0.0F;
    switch (imagePosition)
    {
    case kImageLeft:
        content = std::max(textHeight, imageHeight);
        break;
    case kImageAbove:
        content = textHeight + imageHeight;
        break;
    case kImageOnly:
        content = imageHeight;
        break;
    case kTextOnly:
        content = textHeight;
        break;
    default:
        break;
    }
    return Sum(padding.top, padding.bottom) + content;
}

void GUIStyle::CalcMinMaxWidth(const UTF16String& text, Texture* image, float* minWidth,
                               float* maxWidth)
{
    if (fixedWidth != 0.0F)
    {
        *minWidth = *maxWidth = fixedWidth;
        return;
    }
    // Laid out without wrapping even for a wrapping style, because the maximum is the width at
    // which no line has to break.
    const TextMeshGenerator2& layout = TextMeshGenerator2::Get(
        text, GetCurrentFont(), alignment, 0.0F, kTabSize, LayoutFontSize(), LayoutFontStyle());
    float high = layout.GetBounds().width;
    // Wrapped text 200 wide reports 32 to 200, and text 20 wide reports 20 for both. With a
    // 16-pixel image on the left and 8 of padding, the first case ends as 56 to 224.
    float low = wordWrap ? std::min(high, kMinWrappedWidth) : high;
    if (image != nullptr)
    {
        const float imageWidth = ImageSize(image).x;
        switch (imagePosition)
        {
        case kImageAbove:
            low = std::max(low, imageWidth);
            high = std::max(high, imageWidth);
            break;
        case kImageOnly:
            low = high = imageWidth;
            break;
        case kImageLeft:
            low += imageWidth;
            high += imageWidth;
            break;
        default:
            break;
        }
    }
    const float paddingWidth = Sum(padding.left, padding.right);
    *minWidth = low + paddingWidth;
    *maxWidth = high + paddingWidth;
}

// Gives 0 when no font can be found; carets and selection bars then have no height, and
// DrawTextUnderline guards its loop against it.
float GUIStyle::GetLineHeight()
{
    const Font* current = GetCurrentFont();
    return current != nullptr ? current->GetLineSpacing(fontSize) : 0.0F;
}
