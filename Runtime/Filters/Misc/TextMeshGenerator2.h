#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <vector>

class Font;
class Mesh;
namespace ShadeForm
{
class ChannelAssigns;
}

// One cached layout of a GUI text: for one string, font, anchor, wrap width, tab size, font size
// and style, a mesh of one quad per glyph (four vertices per code unit, in code-unit order), the
// cursor position before every code unit and after the last, and the size of the laid-out block.
// Lines lie one rounded line height below each other, y downward; lines break at the wrap width
// (0 or less: never) between words, or inside a word wider than the whole width. A layout is
// generated once and never changes: other parameters are another layout. Layouts nobody used for
// six frames are deleted once per frame, and all of them when fonts change or a level has loaded.
// Texts are cut after 16,382 code units so that every vertex index fits 16 bits. Main thread only.
class TextMeshGenerator2
{
public:
    using Vertex = TextMeshGenerator::Vertex;
    static constexpr int kAnyAnchor = 9;
    static constexpr int kMaxCodeUnits = 16382;

    // The cached layout, made and generated on a miss. A null font is the built-in font; anchor
    // 9 matches a layout of any anchor (and is upper left when one is made). A font that is not
    // dynamic cannot honour a size or style: they are dropped, with a warning on the miss.
    static TextMeshGenerator2& Get(const UTF16String& text, Font* font, int anchor, float wrapWidth,
                                   float tabSize, int fontSize, int fontStyle);
    // Deletes every layout last used more than 5 frames ago.
    static void GarbageCollect();
    // Deletes every layout.
    static void Flush();
    static int GetCacheSize();

    // The layout's font while it exists, else the built-in font.
    Font* GetFont() const;
    // Where the layout's origin goes when the text is placed in rect by its anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The cursor position before code unit index (clamped to the text), placed in rect.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // The code unit whose cursor position is nearest to the point, placed in rect.
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    // Draws the mesh with the pass that was just set and marks the layout used in this frame.
    void RenderRaw(const ShadeForm::ChannelAssigns& channels);

    // x, y (0), width and height of the laid-out block.
    const Rectf& GetBounds() const { return m_Bounds; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    Mesh* GetMesh() const { return m_Mesh; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

private:
    TextMeshGenerator2(const UTF16String& text, Font* font, int anchor, float wrapWidth,
                       float tabSize, int fontSize, int fontStyle);
    ~TextMeshGenerator2();
    TextMeshGenerator2(const TextMeshGenerator2&) = delete;
    TextMeshGenerator2& operator=(const TextMeshGenerator2&) = delete;

    // The pen and line state of one generation's walk over the slots, and what it walks with.
    struct Walk;
    // What a glyph needs of the font, its quad rounded to whole pixels.
    struct GlyphMetrics;

    bool Matches(const UTF16String& text, int fontID, int anchor, float wrapWidth, float tabSize,
                 int fontSize, int fontStyle) const;
    void Generate();
    void EndLine(Walk& w, int i);
    void AddSpace(Walk& w, int i);
    void AddTab(Walk& w, int i);
    void AddGlyph(Walk& w, int i);
    const GlyphMetrics& Metrics(Walk& w, UTF16 c) const;
    void WrapBeforeGlyph(Walk& w, int i);
    Mesh& PrepareMesh(int vertexCount);
    // 0 left, 1 centre, 2 right: the anchor's column.
    int GetAlignment() const;
    // Moves slots [begin, end] of a line of that width by the anchor's column.
    void FixLineOffset(float width, int begin, int end, Vertex* vertices);
    void OffsetCharacters(const Vector2f& offset, int begin, int end, Vertex* vertices);
    float LineHeight() const;

    float m_WrapWidth;
    int m_Anchor;
    float m_TabSize;
    PPtr<Font> m_Font;
    int m_FontSize;
    int m_FontStyle;
    Rectf m_Bounds;
    UTF16String m_Text;
    Mesh* m_Mesh;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame;
};
