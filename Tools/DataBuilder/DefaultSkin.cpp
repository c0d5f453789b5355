/*
 * Draws the textures of the GUI skin pixel by pixel and lists the field values that make up its
 * styles. Two constant tables drive it: kPanels gives the size and greys of each image, kStyles
 * the backgrounds, text grey and spacing of each style. A texture name is looked up in kPanels and
 * PanelGrey then decides every pixel, while Fields turns each row of kStyles into assignments of
 * stored paths to values. The halves meet only in the resource names, so a background named in
 * kStyles must be spelled as in kPanels. No state is kept between calls, so they may come in any
 * order.
 */
#include "Tools/DataBuilder/DefaultSkin.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

const char DefaultSkin::kSkinResource[] = "GameSkin/GameSkin.guiskin";
const char DefaultSkin::kScriptResource[] = "GUISkin";

namespace
{
// A panel: a one-pixel edge, a one-pixel bevel between edge and fill, the fill, and optionally a
// title band along the top or a lighter mark inside (the "on" look of toggles).
struct PanelLook
{
    // The full resource name with folder and extension; FindPanel compares it exactly, including
    // case.
    const char* name;
    int width;
    int height;
    // Greys and alpha run from 0 for black or clear to 1 for white or opaque; Byte turns them into
    // 0 to 255.
    float fill;
    float edge;
    // One alpha for the whole panel, its edge included.
    float alpha;
    // Rows below the top edge row, counting the bevel row; 0 for no band.
    int titleBand;
    bool mark;
};

// Sides of powers of two, which every device samples without padding.
const PanelLook kPanels[] = {
    {"GameSkin/box.png", 16, 16, 0.20F, 0.50F, 0.85F, 0, false},
    {"GameSkin/button.png", 16, 16, 0.36F, 0.70F, 1.0F, 0, false},
    {"GameSkin/button hover.png", 16, 16, 0.46F, 0.85F, 1.0F, 0, false},
    {"GameSkin/button active.png", 16, 16, 0.22F, 0.60F, 1.0F, 0, false},
    {"GameSkin/button on.png", 16, 16, 0.56F, 0.90F, 1.0F, 0, false},
    {"GameSkin/button on hover.png", 16, 16, 0.64F, 0.95F, 1.0F, 0, false},
    {"GameSkin/toggle.png", 16, 16, 0.30F, 0.65F, 1.0F, 0, false},
    {"GameSkin/toggle hover.png", 16, 16, 0.40F, 0.80F, 1.0F, 0, false},
    {"GameSkin/toggle active.png", 16, 16, 0.18F, 0.55F, 1.0F, 0, false},
    {"GameSkin/toggle on.png", 16, 16, 0.30F, 0.65F, 1.0F, 0, true},
    {"GameSkin/toggle on hover.png", 16, 16, 0.40F, 0.80F, 1.0F, 0, true},
    {"GameSkin/toggle on active.png", 16, 16, 0.18F, 0.55F, 1.0F, 0, true},
    {"GameSkin/horizontalslider.png", 16, 16, 0.12F, 0.40F, 1.0F, 0, false},
    {"GameSkin/verticalslider.png", 16, 16, 0.12F, 0.40F, 1.0F, 0, false},
    {"GameSkin/slider thumb.png", 16, 16, 0.60F, 0.85F, 1.0F, 0, false},
    {"GameSkin/slidert humb hover.png", 16, 16, 0.70F, 0.95F, 1.0F, 0, false},
    {"GameSkin/slider thumb active.png", 16, 16, 0.45F, 0.75F, 1.0F, 0, false},
    {"GameSkin/horizontal scrollbar.png", 16, 16, 0.14F, 0.35F, 1.0F, 0, false},
    {"GameSkin/vertical scrollbar.png", 16, 16, 0.14F, 0.35F, 1.0F, 0, false},
    {"GameSkin/horizontal scrollbar thumb.png", 16, 16, 0.50F, 0.75F, 1.0F, 0, false},
    {"GameSkin/vertical scrollbar thumb.png", 16, 16, 0.50F, 0.75F, 1.0F, 0, false},
    {"GameSkin/window.png", 32, 32, 0.16F, 0.45F, 0.95F, 14, false},
    {"GameSkin/window on.png", 32, 32, 0.20F, 0.65F, 0.95F, 14, false},
    {"GameSkin/textfield.png", 16, 16, 0.08F, 0.45F, 1.0F, 0, false},
    {"GameSkin/textfield hover.png", 16, 16, 0.10F, 0.65F, 1.0F, 0, false},
    {"GameSkin/textfield on.png", 16, 16, 0.10F, 0.95F, 1.0F, 0, false},
    // The authorization dialog's own look, which it loads by these names.
    {"Authorization/box.png", 16, 16, 0.24F, 0.55F, 0.90F, 0, false},
    {"Authorization/button.png", 16, 16, 0.34F, 0.72F, 1.0F, 0, false},
    {"Authorization/button hover.png", 16, 16, 0.44F, 0.88F, 1.0F, 0, false},
    {"Authorization/button pressed.png", 16, 16, 0.20F, 0.62F, 1.0F, 0, false},
    {"Authorization/window.png", 32, 32, 0.14F, 0.50F, 0.97F, 16, false},
    {"Authorization/icon.png", 32, 32, 0.30F, 0.85F, 1.0F, 0, true},
};

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F + 0.5F);
}

// Grey of the panel at (x, y), row 0 the bottom one.
float PanelGrey(const PanelLook& look, int x, int y)
{
    // The distance to the nearest side, 0 on the outermost pixels. In a 16 x 16 panel the point
    // (3, 9) gives min(3, 9, 12, 6) = 3. The tests below run from the outside in, so edge and
    // bevel win over band and mark.
    const int edgeDistance = std::min({x, y, look.width - 1 - x, look.height - 1 - y});
    if (edgeDistance == 0)
        return look.edge;
    // The bevel lies halfway between fill and edge: for a button, (0.36 + 0.70) / 2 = 0.53.
    if (edgeDistance == 1)
        return (look.fill + look.edge) * 0.5F;
    // Row 0 is the bottom, so the band takes the high rows. With height 32 and a band of 14 it
    // starts at row 17; rows 30 and 31 have already been taken by bevel and edge.
    if (look.titleBand > 0 && y >= look.height - 1 - look.titleBand)
        return look.fill + 0.12F;
    // The mark fills everything from four pixels inward: the middle 8 x 8 of a 16 x 16 panel, at
    // 0.30 + 0.45 = 0.75 for the resting "on" toggle.
    if (look.mark && edgeDistance >= 4)
        return look.fill + 0.45F;
    return look.fill;
}

// The result points into the constant table, so it stays valid and is not to be freed; null means
// the name is not in the table.
const PanelLook* FindPanel(const char* name)
{
    for (const PanelLook& look : kPanels)
        if (std::strcmp(look.name, name) == 0)
            return &look;
    return nullptr;
}

// Numbers travel as words, as if read from a description. %g keeps six significant digits and
// drops trailing zeros, so 12 becomes "12" and 0.92F becomes "0.92" without the float's rounding
// noise.
FieldValue Number(float number)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", number);
    return FieldValue::Word(text);
}

// The list keeps the order of the arguments, which must be the order of the components in the
// stored field.
FieldValue Numbers(std::initializer_list<float> numbers)
{
    std::vector<FieldValue> items;
    for (float number : numbers)
        items.push_back(Number(number));
    return FieldValue::List(std::move(items));
}

// The backgrounds of a style's eight states, in the order normal, hover, active, focused,
// onNormal, onHover, onActive, onFocused; null for none.
struct StateImages
{
    const char* images[8];
};

// The order is left, right, top, bottom. The tables fill it by position and AddOffsets writes it
// in the same order, so the members cannot be rearranged alone. Values may be negative, as in the
// slider paddings.
struct Offsets
{
    int left, right, top, bottom;
};

struct StyleLook
{
    // Must begin with "m_": AddStyle uses the whole text as the path and drops the first two
    // characters to make the style's name.
    const char* field;
    StateImages backgrounds;
    // Used for the normal and onNormal states only; AddStyle gives the other six white text.
    float textGrey;
    Offsets border;
    Offsets padding;
    Offsets margin;
    int alignment;
    bool wordWrap;
    float fixedWidth;
    float fixedHeight;
    // Vertical shift only; AddStyle writes 0 for the horizontal part.
    float contentOffsetY;
};

// Images that a row names beside others or that several rows share. Each text must match its entry
// in kPanels letter for letter, or DrawTexture would not know it.
const char kButton[] = "GameSkin/button.png";
const char kButtonHover[] = "GameSkin/button hover.png";
const char kButtonActive[] = "GameSkin/button active.png";
const char kButtonOn[] = "GameSkin/button on.png";
const char kButtonOnHover[] = "GameSkin/button on hover.png";
const char kToggle[] = "GameSkin/toggle.png";
const char kToggleHover[] = "GameSkin/toggle hover.png";
const char kToggleActive[] = "GameSkin/toggle active.png";
const char kToggleOn[] = "GameSkin/toggle on.png";
const char kToggleOnHover[] = "GameSkin/toggle on hover.png";
const char kToggleOnActive[] = "GameSkin/toggle on active.png";
const char kThumb[] = "GameSkin/slider thumb.png";
// Spelled as in kPanels; changing only one of the two would break the match.
const char kThumbHover[] = "GameSkin/slidert humb hover.png";
const char kThumbActive[] = "GameSkin/slider thumb active.png";
const char kTextField[] = "GameSkin/textfield.png";
const char kTextFieldHover[] = "GameSkin/textfield hover.png";
const char kTextFieldOn[] = "GameSkin/textfield on.png";

// The values count three to a row, so a row times three plus a column: middle centre is 1 * 3 + 1
// = 4.
const int kUpperLeft = 0;
const int kUpperCentre = 1;
const int kMiddleLeft = 3;
const int kMiddleCentre = 4;

const Offsets kNone = {0, 0, 0, 0};
// Four pixels cover the edge, the bevel and two pixels of fill, leaving the middle 8 x 8 of a 16 x
// 16 image to stretch. The mark of a toggle starts at distance 4, so it lies wholly in that
// middle.
const Offsets kPanelBorder = {4, 4, 4, 4};
const Offsets kTextPadding = {6, 6, 3, 3};
const Offsets kControlMargin = {4, 4, 4, 4};

// The built-in font's line is 19 pixels: with three pixels above and below, a one-line control
// is 25 pixels high.
const StyleLook kStyles[] = {
    {"m_Box",
     {{"GameSkin/box.png"}},
     0.85F,
     kPanelBorder,
     {4, 4, 4, 4},
     kControlMargin,
     kUpperCentre,
     false,
     0,
     0,
     0},
    {"m_Button",
     {{kButton, kButtonHover, kButtonActive, nullptr, kButtonOn, kButtonOnHover, kButtonActive}},
     0.92F,
     kPanelBorder,
     kTextPadding,
     kControlMargin,
     kMiddleCentre,
     false,
     0,
     0,
     0},
    {"m_Toggle",
     {{kToggle, kToggleHover, kToggleActive, nullptr, kToggleOn, kToggleOnHover, kToggleOnActive}},
     0.92F,
     kPanelBorder,
     kTextPadding,
     kControlMargin,
     kMiddleLeft,
     false,
     0,
     0,
     0},
    {"m_Label", {{}}, 0.92F, kNone, {0, 0, 3, 3}, kControlMargin, kUpperLeft, true, 0, 0, 0},
    {"m_TextField",
     {{kTextField, kTextFieldHover, kTextFieldHover, kTextFieldOn, kTextFieldOn}},
     0.95F,
     kPanelBorder,
     {4, 4, 3, 3},
     kControlMargin,
     kUpperLeft,
     false,
     0,
     0,
     0},
    {"m_TextArea",
     {{kTextField, kTextFieldHover, kTextFieldHover, kTextFieldOn, kTextFieldOn}},
     0.95F,
     kPanelBorder,
     {4, 4, 3, 3},
     kControlMargin,
     kUpperLeft,
     true,
     0,
     0,
     0},
    {"m_Window",
     {{"GameSkin/window.png", nullptr, nullptr, nullptr, "GameSkin/window on.png"}},
     0.92F,
     {6, 6, 16, 6},
     {8, 8, 22, 8},
     {0, 0, 0, 0},
     kUpperCentre,
     false,
     0,
     0,
     -20},
    {"m_HorizontalSlider",
     {{"GameSkin/horizontalslider.png"}},
     0.92F,
     {4, 4, 4, 4},
     {-2, -2, 0, 0},
     kControlMargin,
     kUpperLeft,
     false,
     0,
     12,
     0},
    {"m_HorizontalSliderThumb",
     {{kThumb, kThumbHover, kThumbActive}},
     0.92F,
     kPanelBorder,
     {6, 6, 0, 0},
     kNone,
     kUpperLeft,
     false,
     12,
     12,
     0},
    {"m_VerticalSlider",
     {{"GameSkin/verticalslider.png"}},
     0.92F,
     {4, 4, 4, 4},
     {0, 0, -2, -2},
     kControlMargin,
     kUpperLeft,
     false,
     12,
     0,
     0},
    {"m_VerticalSliderThumb",
     {{kThumb, kThumbHover, kThumbActive}},
     0.92F,
     kPanelBorder,
     {0, 0, 6, 6},
     kNone,
     kUpperLeft,
     false,
     12,
     12,
     0},
    {"m_HorizontalScrollbar",
     {{"GameSkin/horizontal scrollbar.png"}},
     0.92F,
     kPanelBorder,
     kNone,
     {4, 4, 1, 4},
     kUpperLeft,
     false,
     0,
     12,
     0},
    {"m_HorizontalScrollbarThumb",
     {{"GameSkin/horizontal scrollbar thumb.png"}},
     0.92F,
     kPanelBorder,
     {6, 6, 0, 0},
     kNone,
     kUpperLeft,
     false,
     0,
     12,
     0},
    {"m_HorizontalScrollbarLeftButton",
     {{}},
     0.92F,
     kNone,
     kNone,
     kNone,
     kUpperLeft,
     false,
     0,
     0,
     0},
    {"m_HorizontalScrollbarRightButton",
     {{}},
     0.92F,
     kNone,
     kNone,
     kNone,
     kUpperLeft,
     false,
     0,
     0,
     0},
    {"m_VerticalScrollbar",
     {{"GameSkin/vertical scrollbar.png"}},
     0.92F,
     kPanelBorder,
     kNone,
     {1, 4, 4, 4},
     kUpperLeft,
     false,
     12,
     0,
     0},
    {"m_VerticalScrollbarThumb",
     {{"GameSkin/vertical scrollbar thumb.png"}},
     0.92F,
     kPanelBorder,
     {0, 0, 6, 6},
     kNone,
     kUpperLeft,
     false,
     12,
     0,
     0},
    {"m_VerticalScrollbarUpButton", {{}}, 0.92F, kNone, kNone, kNone, kUpperLeft, false, 0, 0, 0},
    {"m_VerticalScrollbarDownButton", {{}}, 0.92F, kNone, kNone, kNone, kUpperLeft, false, 0, 0, 0},
    {"m_ScrollView", {{}}, 0.92F, kNone, kNone, kNone, kUpperLeft, false, 0, 0, 0},
};

// Runs parallel to StateImages::images: AddStyle uses one index for both, so the two orders must
// stay the same.
const char* const kStateFields[8] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                     "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

// The line is 0 because these assignments come from code and have no line in a description.
void Add(std::vector<FieldAssignment>* fields, const std::string& path, FieldValue value)
{
    fields->push_back({path, std::move(value), 0});
}

void AddOffsets(std::vector<FieldAssignment>* fields, const std::string& path,
                const Offsets& offsets)
{
    Add(fields, path,
        Numbers({static_cast<float>(offsets.left), static_cast<float>(offsets.right),
                 static_cast<float>(offsets.top), static_cast<float>(offsets.bottom)}));
}

// Writes one style as separate assignments, one for each stored field, with nested paths such as
// "m_Button.m_Hover.m_TextColor".
void AddStyle(std::vector<FieldAssignment>* fields, const StyleLook& look)
{
    const std::string style = look.field;
    for (int state = 0; state < 8; ++state)
    {
        const std::string path = style + "." + kStateFields[state];
        // A state without an image gets no background assignment at all. Rows may list fewer than
        // eight images, since the rest are then null: "m_Box" sets only the normal one.
        if (const char* image = look.backgrounds.images[state])
            Add(fields, path + ".m_Background", FieldValue::Reference(image));
        // Hovered and pressed text is brighter than the resting text.
        const float grey = state == 0 || state == 4 ? look.textGrey : 1.0F;
        // The text colour is written for all eight states, with or without a background, and is
        // opaque.
        Add(fields, path + ".m_TextColor", Numbers({grey, grey, grey, 1.0F}));
    }
    AddOffsets(fields, style + ".m_Border", look.border);
    AddOffsets(fields, style + ".m_Padding", look.padding);
    AddOffsets(fields, style + ".m_Margin", look.margin);
    // The alignment passes through float only to share Number; such small whole numbers stay
    // exact, so 4 is written "4".
    Add(fields, style + ".m_Alignment", Number(static_cast<float>(look.alignment)));
    Add(fields, style + ".m_WordWrap", FieldValue::Word(look.wordWrap ? "true" : "false"));
    Add(fields, style + ".m_FixedWidth", Number(look.fixedWidth));
    Add(fields, style + ".m_FixedHeight", Number(look.fixedHeight));
    Add(fields, style + ".m_ContentOffset", Numbers({0.0F, look.contentOffsetY}));
    // Skipping "m_" and lowering the case turns "m_HorizontalSlider" into "horizontalslider".
    Add(fields, style + ".m_Name", FieldValue::String(ToLower(std::string(look.field + 2))));
}
} // namespace

// Uses the same lookup as DrawTexture, so the two agree on which names belong to the skin.
bool DefaultSkin::IsTexture(const char* resourceName)
{
    return FindPanel(resourceName) != nullptr;
}

bool DefaultSkin::DrawTexture(const char* resourceName, Texture2D& texture)
{
    // The name is checked before the texture is touched, so an unknown name leaves it as it was.
    // False can also mean that InitTexture failed.
    const PanelLook* look = FindPanel(resourceName);
    if (look == nullptr)
        return false;
    if (!texture.InitTexture(look->width, look->height, kTextureFormatARGB32))
        return false;
    // Filled row by row from y = 0, the bottom row in PanelGrey, with x running fastest. The title
    // band therefore ends up in the last rows of the buffer.
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < look->height; ++y)
        for (int x = 0; x < look->width; ++x)
        {
            const uint8_t grey = Byte(PanelGrey(*look, x, y));
            pixels.push_back(ColorRGBA32(grey, grey, grey, Byte(look->alpha)));
        }
    texture.SetPixels32(0, pixels.data());
    // The nine slices stretch their middles: sampling between texels would smear the edges.
    texture.GetSettings().m_FilterMode = 0;
    // Clamped, so that sampling at one side does not bring in the opposite edge.
    texture.GetSettings().m_WrapMode = 1;
    const std::string name = resourceName;
    // Keeps what lies between the first slash and the last dot: "GameSkin/button hover.png" has
    // them at 8 and 21, so 12 characters from 9 give "button hover". Every name in kPanels has
    // both.
    texture.SetName(name.substr(name.find('/') + 1, name.rfind('.') - name.find('/') - 1).c_str());
    return true;
}

std::vector<FieldAssignment> DefaultSkin::Fields()
{
    std::vector<FieldAssignment> fields;
    // Name and font come first, then the styles in table order. Font and images are references by
    // name, left for whoever applies the fields to resolve.
    Add(&fields, "m_Name", FieldValue::String("GameSkin"));
    Add(&fields, "m_Font", FieldValue::Reference("Arial.ttf"));
    for (const StyleLook& look : kStyles)
        AddStyle(&fields, look);
    return fields;
}
