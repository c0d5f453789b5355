#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/UTF8.h"

#include <bit>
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
    // Starts with that font (null selects the built-in one), sparing a caller that has its font
    // the look-up of the built-in one.
    explicit TextMeshGenerator(Font* font);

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
    void SetFontSize(int size);
    void SetFontStyle(unsigned int style);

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
    // What the layout needs of a glyph, unscaled.
    struct Glyph
    {
        Rectf vert;
        Rectf uv;
        float advance;
        bool flipped;
    };
    static constexpr int kCachedCharacters = 256;
    // The kerning pairs of one left character below 256: a range of the font's sorted pairs, a
    // bit for each right character below 256 it pairs with, and the pairs before each 64 of
    // those bits, so that a pair of two such characters is found without a search.
    struct KerningRange
    {
        uint32_t begin;
        uint32_t end;
        uint64_t narrowRights[kCachedCharacters / 64];
        uint16_t pairsBefore[kCachedCharacters / 64];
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
    // The glyph of a code unit, looked up once per generator for the first 256.
    const Glyph& GlyphOf(UTF16 character) const
    {
        if (character < kCachedCharacters && m_GlyphCached[character])
            return m_Glyphs[character];
        return CacheGlyph(character);
    }
    const Glyph& CacheGlyph(UTF16 character) const;
    // The kerning offset before code unit `index`, scaled.
    float KerningBefore(int index) const
    {
        if (!m_HasKerning || index == 0)
            return 0.0F;
        const UTF16 left = m_Text[index - 1];
        if (left >= kCachedCharacters)
            return KerningOfWideLeft(left, m_Text[index]);
        // Most characters begin no pair: their range is empty and nothing is looked up.
        const KerningRange& range =
            m_KerningRangeCached[left] ? m_KerningRanges[left] : CacheKerningRange(left);
        if (range.begin == range.end)
            return 0.0F;
        const UTF16 right = m_Text[index];
        if (right >= kCachedCharacters)
            return SearchKerning(range, right);
        const uint64_t rights = range.narrowRights[right / 64];
        const uint64_t bit = uint64_t(1) << (right % 64);
        if ((rights & bit) == 0)
            return 0.0F;
        return KerningAt(range.begin + range.pairsBefore[right / 64] +
                         static_cast<uint32_t>(std::popcount(rights & (bit - 1))));
    }
    // The offset of the font's pair at that place among its sorted pairs, scaled.
    float KerningAt(uint32_t pair) const;
    const KerningRange& CacheKerningRange(UTF16 left) const;
    float SearchKerning(const KerningRange& range, UTF16 right) const;
    float KerningOfWideLeft(UTF16 left, UTF16 right) const;
    // Forgets the cached glyphs and kerning ranges, after the font, size or style changed.
    void ForgetCachedGlyphs();
    // Sizes the block; without measuring the lines its width and x are 0.
    Block MeasureBlock(bool measureLines);
    // Writes every code unit's quad with its line starting at x 0, and notes each line.
    template <bool kRounding>
    void PlaceLines(Vertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                    float y0);
    template <bool kRounding>
    void MoveLines(Vertex* vertices, const Block& block) const;
    AABB BoundsOf(const Block& block) const;
    // The size and style of the lookups: the font's own unless it is dynamic (reported once).
    void NormalizeRequest();

    Font* m_Font;
    std::vector<UTF16> m_Text;
    // Counted when the text is set: every Generate needs the line count before placing.
    int m_NewlineCount;
    // A line of the last Generate: its code units (its newline at end, if any) and length.
    struct Line
    {
        int start;
        int end;
        float length;
    };
    std::vector<Line> m_Lines;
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

    mutable Glyph m_Glyphs[kCachedCharacters];
    mutable bool m_GlyphCached[kCachedCharacters];
    mutable Glyph m_UncachedGlyph;
    mutable KerningRange m_KerningRanges[kCachedCharacters];
    mutable bool m_KerningRangeCached[kCachedCharacters];
};
