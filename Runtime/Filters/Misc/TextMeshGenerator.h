#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/UTF8.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;

// Lays a text out in a font as quads: lines placed by an anchor, aligned within the block, with
// tab stops, a scale, a line spacing and optional pixel rounding. Every code unit takes four
// vertex slots and every glyph six 16-bit indices, so the caller sizes its buffers from the text
// length; Generate allocates nothing. A short-lived value, configured, used once and dropped.
class TextMeshGenerator
{
public:
    // Position then texture coordinate: a vertex of the vertex and first texture-coordinate
    // channels.
    struct Vertex
    {
        Vector3f position;
        Vector2f uv;
    };
    static_assert(sizeof(Vertex) == 20, "the vertex layout of a mesh with channel mask 9");

    // Four vertices a code unit must stay within 16-bit indices: longer texts are cut.
    static constexpr int kMaxCodeUnits = 16383;

    TextMeshGenerator();

    // Null selects the built-in font.
    void SetFont(Font* font);
    Font* GetFont() const { return m_Font; }
    // UTF-8 in; an ill-formed sequence ends the text before it. Cut, with a warning, after
    // kMaxCodeUnits code units.
    void SetText(const std::string& text);
    int GetTextLength() const { return static_cast<int>(m_Text.size()); }
    UTF16 GetCharacter(int index) const { return m_Text[index]; }

    void SetOffsetZ(float z) { m_OffsetZ = z; }
    // 0 left, 1 centre, 2 right.
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    // 0-8, upper left to lower right; any other value is upper left.
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetScale(float scale) { m_Scale = scale; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    // In output units; a size of 0 or below places no tab stops, so tabs move nothing.
    void SetTabSize(float size) { m_TabSize = size; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(unsigned int style) { m_FontStyle = style; }

    // Brings the text's glyphs into a dynamic font's cache.
    void GenerateCachedFont();
    float CalculateLineHeight() const;
    // The first tab stop right of x.
    float CalculateTabPosition(float x) const;
    // The length of the line starting at `start` as it is laid out, trailing white space left
    // out; `next` is the index past its newline (text length + 1 at the end of the text).
    float CalculateLineLength(int start, int& next) const;

    void CalculateBoundingBox(AABB& bounds);
    // The caller gives room for four vertices and six indices per code unit.
    void Generate(Vertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                  AABB& bounds);

private:
    struct Glyph
    {
        Rectf vert;
        Rectf uv;
        float advance;
        bool flipped;
    };
    struct Block
    {
        int lineCount;
        float width;
        float height;
        float x0;
        float y0;
    };

    void LookUp(unsigned int character, Glyph& glyph) const;
    float Advance(unsigned int character) const;
    float KerningBefore(int index) const;
    // Sizes the block; the line lengths are measured only when the layout needs them before
    // placing (any alignment or anchor column but left).
    Block MeasureBlock(bool measureLines);
    bool NeedsLineLengths() const;
    AABB BoundsOf(const Block& block) const;
    // The size and style of the lookups: the font's own unless it is dynamic (reported once).
    void NormalizeRequest();

    Font* m_Font;
    std::vector<UTF16> m_Text;
    std::vector<float> m_LineLengths;
    float m_OffsetZ;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_Scale;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    int m_FontSize;
    unsigned int m_FontStyle;
    bool m_HasKerning;
};
