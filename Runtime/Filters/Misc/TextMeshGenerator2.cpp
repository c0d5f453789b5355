/*
 * Lays text out as a mesh, wrapped at a width if one is set, and keeps the results in a list so
 * that a repeated request reuses its mesh. Get searches the list and generates on a miss; Generate
 * walks the code units once, and a line end or wrap shifts slots already written. Each code unit,
 * and the end of the text, owns four vertices and one cursor position, which the cursor queries
 * read. RenderRaw marks a generator as used; GarbageCollect and Flush delete generators, which
 * ends the references Get gave out.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>

namespace
{
const uint32_t kPositionAndUv = kShaderChannelsVertex | kShaderChannelsTexCoord0;
const int kTextAnchorToAlignment[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
// Six indices a code unit make 12 bytes: 166 units (1992 bytes) stay on the stack, 167 (2004
// bytes) go to the heap.
const size_t kStackIndexBytes = 2000;
const int kAgeLimit = 5;

// The cache, in creation order.
std::vector<TextMeshGenerator2*>& Generators()
{
    // The list owns the generators it points to; GarbageCollect and Flush delete them.
    static std::vector<TextMeshGenerator2*> generators;
    return generators;
}

int CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float Round(float value)
{
    return std::floor(value + 0.5F);
}

void SetVertex(TextMeshGenerator2::Vertex& vertex, float x, float y, const Vector2f& uv)
{
    vertex.position = Vector3f(x, y, 0.0F);
    vertex.uv = uv;
}

// All four vertices of a slot at one point: a slot that shows nothing.
void CollapseSlot(TextMeshGenerator2::Vertex* slot, float x, float y)
{
    for (int k = 0; k < 4; ++k)
        SetVertex(slot[k], x, y, Vector2f(0.0F, 0.0F));
}

// The index buffer of one generation: on the stack when small, else from the geometry heap.
class IndexBuffer
{
public:
    explicit IndexBuffer(size_t count)
        : m_Indices(m_Stack)
    {
        const size_t bytes = count * sizeof(uint16_t);
        if (bytes >= kStackIndexBytes)
            m_Indices = static_cast<uint16_t*>(VEKTU_MALLOC_ALIGNED(kMemGeometry, bytes, 16));
    }
    ~IndexBuffer()
    {
        if (m_Indices != m_Stack)
            VEKTU_FREE(kMemGeometry, m_Indices);
    }
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    uint16_t* Get() { return m_Indices; }

private:
    uint16_t m_Stack[kStackIndexBytes / sizeof(uint16_t)];
    uint16_t* m_Indices;
};
} // namespace

struct TextMeshGenerator2::GlyphMetrics
{
    Rectf quad;
    Rectf uv;
    float advance = 0.0F;
    bool flipped = false;
};

// The state of one Generate call, handed from step to step. The pen is measured from the line's
// start at x 0; alignment is applied only when a line is closed.
struct TextMeshGenerator2::Walk
{
    // The metrics of code units below 256, looked up once per generation.
    static constexpr int kMemoSize = 256;
    GlyphMetrics memo[kMemoSize];
    std::bitset<kMemoSize> known;
    GlyphMetrics wide;
    Font* font = nullptr;
    Vertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    float lineHeight = 0.0F;
    bool wrap = false;
    bool kerning = false;
    float penX = 0.0F;
    float penY = 0.0F;
    // The first slots of the current line and word. While they are equal the line has no break
    // point.
    int lineStart = 0;
    int wordStart = 0;
    float lineWidth = 0.0F;
    float widestLine = 0.0F;
    float pendingWhiteSpace = 0.0F;
    // Where the last run of white space began, which is the line's width if it breaks there; wordX
    // is where the word after it starts.
    float breakX = 0.0F;
    float wordX = 0.0F;
    float wordWidth = 0.0F;
    int indexCount = 0;
};

TextMeshGenerator2::TextMeshGenerator2(const UTF16String& text, Font* font, int anchor,
                                       float wrapWidth, float tabSize, int fontSize, int fontStyle)
    : m_WrapWidth(wrapWidth)
    , m_Anchor(anchor)
    , m_TabSize(tabSize)
    , m_Font(font)
    , m_FontSize(fontSize)
    , m_FontStyle(fontStyle)
    , m_Text(text)
    , m_Mesh(nullptr)
    , m_LastUsedFrame(0)
{
}

TextMeshGenerator2::~TextMeshGenerator2()
{
    if (m_Mesh != nullptr)
        DestroySingleObject(m_Mesh);
}

TextMeshGenerator2& TextMeshGenerator2::Get(const UTF16String& text, Font* font, int anchor,
                                            float wrapWidth, float tabSize, int fontSize,
                                            int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    const bool dynamic = font != nullptr && font->IsDynamic();
    const bool droppedOverride = !dynamic && (fontSize != 0 || fontStyle != 0);
    if (!dynamic)
    {
        // The override is dropped from the key too, so such requests find the plain entry, and the
        // warning below comes only when an entry is made.
        fontSize = 0;
        fontStyle = 0;
    }
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    std::vector<TextMeshGenerator2*>& generators = Generators();
    for (TextMeshGenerator2* generator : generators)
        if (generator->Matches(text, fontID, anchor, wrapWidth, tabSize, fontSize, fontStyle))
        {
            generator->m_LastUsedFrame = CurrentFrame();
            return *generator;
        }
    if (droppedOverride)
        DebugStringToFile("Font size and style overrides are only supported for dynamic fonts.", 0,
                          __FILE__, __LINE__, kScriptingWarning);
    if (anchor == kAnyAnchor)
        anchor = 0;
    TextMeshGenerator2* generator =
        new TextMeshGenerator2(text, font, anchor, wrapWidth, tabSize, fontSize, fontStyle);
    generator->Generate();
    generators.push_back(generator);
    return *generator;
}

bool TextMeshGenerator2::Matches(const UTF16String& text, int fontID, int anchor, float wrapWidth,
                                 float tabSize, int fontSize, int fontStyle) const
{
    return m_Font.GetInstanceID() == fontID && (anchor == kAnyAnchor || m_Anchor == anchor) &&
           m_WrapWidth == wrapWidth && m_TabSize == tabSize && m_FontSize == fontSize &&
           m_FontStyle == fontStyle && m_Text == text;
}

int TextMeshGenerator2::GetCacheSize()
{
    return static_cast<int>(Generators().size());
}

void TextMeshGenerator2::GarbageCollect()
{
    const int frame = CurrentFrame();
    std::vector<TextMeshGenerator2*>& generators = Generators();
    // Backwards, so that an erase shifts only entries already visited.
    for (size_t i = generators.size(); i-- > 0;)
        if (frame - generators[i]->m_LastUsedFrame > kAgeLimit)
        {
            delete generators[i];
            generators.erase(generators.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void TextMeshGenerator2::Flush()
{
    std::vector<TextMeshGenerator2*>& generators = Generators();
    for (size_t i = generators.size(); i-- > 0;)
        delete generators[i];
    generators.clear();
}

Font* TextMeshGenerator2::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : GetBuiltinFont();
}

int TextMeshGenerator2::GetAlignment() const
{
    return m_Anchor >= 0 && m_Anchor < 9 ? kTextAnchorToAlignment[m_Anchor] : 0;
}

float TextMeshGenerator2::LineHeight() const
{
    const Font* font = GetFont();
    return font != nullptr ? Round(font->GetLineSpacing(m_FontSize)) : 0.0F;
}

void TextMeshGenerator2::OffsetCharacters(const Vector2f& offset, int begin, int end,
                                          Vertex* vertices)
{
    // end is inclusive, and a range whose end lies before its begin moves nothing. Cursor
    // positions move with the vertices, or they would no longer stand beside their glyphs.
    for (int slot = begin; slot <= end; ++slot)
    {
        for (int k = 0; k < 4; ++k)
        {
            vertices[slot * 4 + k].position.x += offset.x;
            vertices[slot * 4 + k].position.y += offset.y;
        }
        m_CursorPositions[slot] += offset;
    }
}

// Shifts a finished line so that x 0 is its right edge or centre, which GetTextOffset relies on.
// Centred, widths of 100 and 101 both move by -50; left alignment moves nothing.
void TextMeshGenerator2::FixLineOffset(float width, int begin, int end, Vertex* vertices)
{
    const int alignment = GetAlignment();
    if (alignment == 2)
        OffsetCharacters(Vector2f(-width, 0.0F), begin, end, vertices);
    else if (alignment == 1)
        OffsetCharacters(Vector2f(std::floor(0.5F - width * 0.5F), 0.0F), begin, end, vertices);
}

Mesh& TextMeshGenerator2::PrepareMesh(int vertexCount)
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateObjectFromCode<Mesh>(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(Object::kInternalObject);
    }
    else
        m_Mesh->Clear();
    m_Mesh->ResizeVertices(static_cast<uint32_t>(vertexCount), kPositionAndUv);
    return *m_Mesh;
}

void TextMeshGenerator2::Generate()
{
    Walk w;
    w.font = GetFont();
    const int count = std::min(m_Text.length, kMaxCodeUnits);
    if (w.font != nullptr && count > 0)
        w.font->CacheFontForText(m_Text.text, count, m_FontSize,
                                 static_cast<unsigned int>(m_FontStyle));
    // One slot more than code units: the end of the text has a cursor position too, and its
    // EndLine closes the last line. An empty text thus has one slot and one line.
    const int slots = count + 1;
    Mesh& mesh = PrepareMesh(slots * 4);
    w.vertices = reinterpret_cast<Vertex*>(
        mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex).GetPointer());
    m_CursorPositions.assign(static_cast<size_t>(slots), Vector2f(0.0F, 0.0F));
    // Room for every code unit to be a glyph. The buffer must live until SetTrianglesComplex has
    // been called.
    IndexBuffer indexBuffer(static_cast<size_t>(count) * 6);
    w.indices = indexBuffer.Get();
    w.lineHeight = LineHeight();
    // A wrap width of no positive size (or no number) wraps nothing, as 0 does.
    w.wrap = m_WrapWidth > 0.0F;
    w.kerning = w.font != nullptr && !w.font->GetKerningValues().empty();
    for (int i = 0; i < slots; ++i)
    {
        m_CursorPositions[i] = Vector2f(w.penX, w.penY);
        const UTF16 c = i < count ? m_Text.text[i] : 0;
        if (i == count || c == '\n')
            EndLine(w, i);
        else if (c == ' ')
            AddSpace(w, i);
        else if (c == '\t')
            AddTab(w, i);
        else
            AddGlyph(w, i);
    }

    const float widest = Round(w.widestLine);
    const int alignment = GetAlignment();
    const float x = alignment == 1   ? -std::floor(0.5F + w.widestLine * 0.5F)
                    : alignment == 2 ? -widest
                                     : 0.0F;
    // Every line end and wrap has added a line height to penY, so it is now the block's height:
    // three lines of 16 give 48.
    m_Bounds = Rectf(x, 0.0F, widest, w.penY);
    mesh.SetSubMeshCount(1);
    mesh.SetTrianglesComplex(w.indices, static_cast<uint32_t>(w.indexCount), 0,
                             Mesh::k16BitIndices);
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), false);
}

void TextMeshGenerator2::EndLine(Walk& w, int i)
{
    CollapseSlot(w.vertices + 4 * i, w.penX, w.penY);
    w.penY += w.lineHeight;
    // Slot i goes along, so the cursor after the last glyph stays on the aligned line. This must
    // come before lineStart and lineWidth are reset.
    FixLineOffset(w.lineWidth, w.lineStart, i, w.vertices);
    // breakX, wordX and wordWidth keep old values: while wordStart equals lineStart,
    // WrapBeforeGlyph sets them itself, and a space or tab sets them as it makes the two differ.
    w.lineStart = w.wordStart = i + 1;
    w.widestLine = std::max(w.widestLine, w.lineWidth);
    w.lineWidth = 0.0F;
    w.penX = 0.0F;
    w.pendingWhiteSpace = 0.0F;
}

// White space does not widen the line: only a glyph after it does.
void TextMeshGenerator2::AddSpace(Walk& w, int i)
{
    w.wordWidth = 0.0F;
    CollapseSlot(w.vertices + 4 * i, w.penX, w.penY);
    const float space =
        w.font != nullptr
            ? w.font->GetCharacterWidth(' ', m_FontSize, static_cast<unsigned int>(m_FontStyle))
            : 0.0F;
    w.wordStart = i + 1;
    // Only the first space of a run sets the break. After a word ending at 30, two spaces of 5
    // leave breakX at 30 and wordX at 40.
    if (w.pendingWhiteSpace == 0.0F)
        w.breakX = w.penX;
    w.penX += space;
    w.pendingWhiteSpace += space;
    w.wordX = w.penX;
}

void TextMeshGenerator2::AddTab(Walk& w, int i)
{
    if (w.pendingWhiteSpace == 0.0F)
        w.breakX = w.penX;
    // A tab size of no positive width has no stops: the tab moves nothing.
    const float stop = m_TabSize > 0.0F && std::isfinite(m_TabSize)
                           ? m_TabSize * (std::floor(w.penX / m_TabSize) + 1.0F)
                           : w.penX;
    // With stops every 40, a wrap width of 100 and the pen at 85, the stop is 120, so the tab
    // opens a new line and leaves the pen at 40, that line's first stop.
    if (w.wrap && stop > m_WrapWidth)
    {
        FixLineOffset(w.lineWidth, w.lineStart, i - 1, w.vertices);
        w.widestLine = std::max(w.widestLine, w.lineWidth);
        w.penY += w.lineHeight;
        w.penX = m_TabSize;
        w.lineWidth = m_TabSize;
        w.lineStart = w.wordStart = i + 1;
        w.pendingWhiteSpace = 0.0F;
        CollapseSlot(w.vertices + 4 * i, 0.0F, w.penY);
        return;
    }
    w.penX = stop;
    // The stop already includes the spaces before it, so they must not be added again. Unlike a
    // space, a tab widens the line at once.
    w.pendingWhiteSpace = 0.0F;
    w.wordWidth = 0.0F;
    w.lineWidth = w.penX;
    CollapseSlot(w.vertices + 4 * i, w.penX, w.penY);
    w.wordX = w.penX;
    w.wordStart = i + 1;
}

const TextMeshGenerator2::GlyphMetrics& TextMeshGenerator2::Metrics(Walk& w, UTF16 c) const
{
    const bool memoized = c < Walk::kMemoSize;
    GlyphMetrics& glyph = memoized ? w.memo[c] : w.wide;
    if (memoized && w.known[c])
        return glyph;
    glyph = GlyphMetrics();
    if (w.font != nullptr)
    {
        const unsigned int style = static_cast<unsigned int>(m_FontStyle);
        w.font->GetCharacterRenderInfo(c, m_FontSize, style, glyph.quad, glyph.uv, glyph.flipped);
        glyph.advance = Round(w.font->GetCharacterWidth(c, m_FontSize, style));
    }
    const Rectf& q = glyph.quad;
    glyph.quad = Rectf(Round(q.x), Round(q.y), Round(q.width), Round(q.height));
    if (memoized)
        w.known.set(c);
    return glyph;
}

void TextMeshGenerator2::AddGlyph(Walk& w, int i)
{
    const UTF16 c = m_Text.text[i];
    const GlyphMetrics& glyph = Metrics(w, c);
    const Rectf& q = glyph.quad;
    const Rectf& u = glyph.uv;
    const float advance = glyph.advance;
    if (w.kerning && i > 0)
    {
        float k = w.font->GetKerning(m_Text.text[i - 1], c);
        // The offset is scaled from the font's own size to the requested one: -1 in a font of size
        // 16 becomes -2 at 32. With a requested size of 0 it is used as it is.
        if (k != 0.0F && m_FontSize != 0 && w.font->GetFontSize() != 0)
            k = Round(static_cast<float>(m_FontSize) * k /
                      static_cast<float>(w.font->GetFontSize()));
        w.penX += k;
    }
    const float left = w.penX + q.x;
    // The pen's y grows downward and the quad's upward, hence the subtraction.
    const float top = w.penY - q.y;
    Vector2f uv[4] = {Vector2f(u.x, u.y + u.height), Vector2f(u.x + u.width, u.y + u.height),
                      Vector2f(u.x + u.width, u.y), Vector2f(u.x, u.y)};
    if (glyph.flipped)
        std::swap(uv[0], uv[2]);
    Vertex* slot = w.vertices + 4 * i;
    SetVertex(slot[0], left, top, uv[0]);
    SetVertex(slot[1], left + q.width, top, uv[1]);
    SetVertex(slot[2], left + q.width, top - q.height, uv[2]);
    SetVertex(slot[3], left, top - q.height, uv[3]);
    const uint16_t b = static_cast<uint16_t>(4 * i);
    const uint16_t quad[6] = {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                              static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
    std::memcpy(w.indices + w.indexCount, quad, sizeof(quad));
    // Tested after the quad is written, because WrapBeforeGlyph moves slots up to and including i.
    // Pen plus advance equal to the wrap width still fits.
    if (w.wrap && w.penX + advance > m_WrapWidth)
        WrapBeforeGlyph(w, i);
    w.penX += advance;
    w.wordWidth += advance;
    w.lineWidth += w.pendingWhiteSpace + advance;
    w.pendingWhiteSpace = 0.0F;
    w.indexCount += 6;
}

// The current word moves to a new line; a word that is the whole line breaks before this glyph.
void TextMeshGenerator2::WrapBeforeGlyph(Walk& w, int i)
{
    if (w.wordStart == w.lineStart)
    {
        w.wordStart = i;
        w.wordWidth = 0.0F;
        w.breakX = w.penX;
        w.wordX = w.penX;
    }
    // The old line keeps its spaces' slots up to wordStart - 1, but is aligned by breakX, so
    // trailing spaces do not shift it.
    FixLineOffset(w.breakX, w.lineStart, w.wordStart - 1, w.vertices);
    // With a wrap width of 100, breakX 60, wordX 70 and a glyph of 20 at pen 90, the word moves 70
    // left and one line down. The pen becomes 20, and so does lineWidth if the word was 20 wide so
    // far; AddGlyph then adds the new glyph to both.
    OffsetCharacters(Vector2f(-w.wordX, w.lineHeight), w.wordStart, i, w.vertices);
    w.penY += w.lineHeight;
    w.penX -= w.wordX;
    w.lineStart = w.wordStart;
    // The line that ended is as wide as where it broke: the moved word is not on it.
    w.widestLine = std::max(w.widestLine, w.breakX);
    w.lineWidth = w.wordWidth;
    w.wordX = 0.0F;
    w.pendingWhiteSpace = 0.0F;
}

Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0F, 0.0F);
    const int column = m_Anchor % 3;
    const int row = m_Anchor / 3;
    // The text's x 0 is already its left edge, centre or right edge, so only the height is needed.
    // A text 40 high in a rectangle at y 10 and 100 high starts at 40 in the middle row and at 70
    // in the lower.
    const float height = m_Bounds.height;
    const float x = column == 0   ? Round(rect.x)
                    : column == 1 ? Round(rect.x + rect.width * 0.5F)
                                  : Round(rect.x + rect.width);
    const float y = row == 0   ? Round(rect.y)
                    : row == 1 ? Round(rect.y + (rect.height - height) * 0.5F)
                               : Round(rect.y + rect.height - height);
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    const int last = static_cast<int>(m_CursorPositions.size()) - 1;
    index = std::clamp(index, 0, std::min(m_Text.length, last));
    return m_CursorPositions[static_cast<size_t>(index)] + GetTextOffset(rect);
}

int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f p = point - GetTextOffset(rect);
    const float lineHeight = LineHeight();
    const std::vector<Vector2f>& positions = m_CursorPositions;
    const int count = static_cast<int>(positions.size());
    int lo = 0;
    int hi = count - 1;
    // A binary search, since positions run line by line and by x within a line. The line is
    // settled first, then x.
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f& at = positions[mid];
        if (p.y - lineHeight >= at.y)
        {
            lo = mid + 1;
            continue;
        }
        if (p.y < at.y)
        {
            hi = mid - 1;
            continue;
        }
        const Vector2f& next = positions[mid + 1 < count ? mid + 1 : mid];
        const Vector2f& previous = positions[mid > 0 ? mid - 1 : mid];
        // A neighbour on another line is replaced by a far bound, so the first and last positions
        // of a line take points beyond its ends.
        const float right = next.y == at.y ? next.x : 10000.0F;
        const float left = previous.y == at.y ? previous.x : -10000.0F;
        // The halfway points decide: with positions at 0, 10 and 20, x 14 lies between 5 and 15
        // and gives the middle one.
        if ((at.x + right) / 2.0F < p.x)
            lo = mid + 1;
        else if (p.x < (left + at.x) / 2.0F)
            hi = mid - 1;
        else
            return mid;
    }
    // No position matched: hi is the last one before the point, or -1 for a point above the text,
    // which becomes 0.
    return std::max(hi, 0);
}

void TextMeshGenerator2::RenderRaw(const ShadeForm::ChannelAssigns& channels)
{
    if (m_Mesh != nullptr)
        DrawUtil::DrawMeshRaw(channels, *m_Mesh, 0);
    // Drawing counts as use, as a hit in Get does, and holds off GarbageCollect.
    m_LastUsedFrame = CurrentFrame();
}
