/*
 * Turns text and a font into textured quads and a bounding box. Generate places every line from x
 * 0 in one pass while noting its length, then shifts the lines once the widest is known;
 * CalculateBoundingBox measures without writing vertices. Both first settle the size and style,
 * but only CalculateBoundingBox also asks the font to cache the glyphs. Glyphs and kerning are
 * read through tables that fill on first use and are emptied by the setters for font, size and
 * style.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
const UTF16 kTab = 9;
const UTF16 kNewline = 10;
const UTF16 kSpace = 32;

// Anchors by column (left, centre, right) and row (upper, middle, lower).
int AnchorColumn(int16_t anchor)
{
    // Anchor 5 gives column 5 % 3 = 2 and row 5 / 3 = 1. The range check keeps the result a valid
    // index into the three-entry factor tables, which the remainder of a negative anchor would not
    // be.
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}

int AnchorRow(int16_t anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
}

} // namespace

TextMeshGenerator::TextMeshGenerator()
    : TextMeshGenerator(nullptr)
{
}

TextMeshGenerator::TextMeshGenerator(Font* font)
    : m_Font(nullptr)
    , m_NewlineCount(0)
    , m_OffsetZ(0.0F)
    , m_Alignment(0)
    , m_Anchor(0)
    , m_Scale(1.0F)
    , m_LineSpacing(0.0F)
    , m_TabSize(0.0F)
    , m_PixelCorrect(false)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_HasKerning(false)
{
    // The cached flags have no initialiser; SetFont clears them, so no lookup may come before it.
    SetFont(font);
}

void TextMeshGenerator::SetFont(Font* font)
{
    m_Font = font != nullptr ? font : GetBuiltinFont();
    m_HasKerning = m_Font != nullptr && !m_Font->GetKerningValues().empty();
    ForgetCachedGlyphs();
}

void TextMeshGenerator::SetFontSize(int size)
{
    m_FontSize = size;
    ForgetCachedGlyphs();
}

void TextMeshGenerator::SetFontStyle(unsigned int style)
{
    m_FontStyle = style;
    ForgetCachedGlyphs();
}

void TextMeshGenerator::ForgetCachedGlyphs()
{
    // Resetting the flags is enough: a stale entry is overwritten before it is read again.
    std::fill(std::begin(m_GlyphCached), std::end(m_GlyphCached), false);
    std::fill(std::begin(m_KerningRangeCached), std::end(m_KerningRangeCached), false);
}

void TextMeshGenerator::SetText(const std::string& text)
{
    if (!ConvertUTF8toUTF16(text, m_Text))
        WarningString("The text is not valid UTF-8 and is left out.");
    // 16383 units times four vertices is 65532, so the highest index, 65531, still fits 16 bits.
    if (m_Text.size() > static_cast<size_t>(kMaxCodeUnits))
    {
        WarningString("A text mesh holds at most 16383 characters; the text is cut after them.");
        m_Text.resize(kMaxCodeUnits);
    }
    m_NewlineCount = static_cast<int>(std::count(m_Text.begin(), m_Text.end(), kNewline));
    // PlaceLines notes at most one line per newline plus a last one without, so its push_back
    // calls never reallocate.
    m_Lines.reserve(static_cast<size_t>(m_NewlineCount) + 1);
}

void TextMeshGenerator::NormalizeRequest()
{
    if (m_Font == nullptr || m_Font->IsDynamic())
        return;
    if (m_FontSize == m_Font->GetFontSize())
        m_FontSize = 0;
    if (m_FontSize == 0 && m_FontStyle == 0)
        return;
    // The result is dropped: the call is made for its effect, while the override is still set.
    // Afterwards both values are 0 and later calls return above.
    m_Font->FindCharacterInfo(0, m_FontSize, m_FontStyle);
    // The setters, not plain assignments, because the cached glyphs must go with the old request.
    SetFontSize(0);
    SetFontStyle(0);
}

void TextMeshGenerator::GenerateCachedFont()
{
    if (m_Font != nullptr)
        m_Font->CacheFontForText(m_Text.data(), GetTextLength(), m_FontSize, m_FontStyle);
}

float TextMeshGenerator::CalculateLineHeight() const
{
    if (m_Font == nullptr)
        return 0.0F;
    // The spacing factor starts at 0, so until SetLineSpacing is called every line lies at the
    // same y.
    return m_LineSpacing * m_Font->GetLineSpacing(m_FontSize) * m_Scale;
}

float TextMeshGenerator::CalculateTabPosition(float x) const
{
    // Negated so that a NaN size also counts as having no stops.
    if (!(m_TabSize > 0.0F))
        return x;
    // A pen that stands on a stop goes to the next one: with a size of 40, x 39 gives 40 and x 40
    // gives 80.
    return m_TabSize * (std::floor(x / m_TabSize) + 1.0F);
}

void TextMeshGenerator::LookUp(unsigned int character, Glyph& glyph) const
{
    // m_Font must not be null here; CalculateLineLength and Generate return before any lookup if
    // it is.
    if (m_Font->IsGridFont())
    {
        m_Font->GetCharacterRenderInfo(character, m_FontSize, m_FontStyle, glyph.vert, glyph.uv,
                                       glyph.flipped);
        glyph.advance = m_Font->GetCharacterWidth(character, m_FontSize, m_FontStyle);
        return;
    }
    // One table lookup gives the quad, the texture rectangle and the advance.
    const Font::CharacterInfo* info = m_Font->FindCharacterInfo(character, m_FontSize, m_FontStyle);
    if (info == nullptr)
    {
        glyph = Glyph{Rectf(), Rectf(), 0.0F, false};
        return;
    }
    glyph.vert = info->vert;
    glyph.uv = info->uv;
    glyph.flipped = info->flipped;
    glyph.advance = info->width * m_Font->GetKerningFactor();
}

const TextMeshGenerator::Glyph& TextMeshGenerator::CacheGlyph(UTF16 character) const
{
    if (character >= kCachedCharacters)
    {
        // Characters from 256 up share one entry, so the returned reference holds only until the
        // next such lookup.
        LookUp(character, m_UncachedGlyph);
        return m_UncachedGlyph;
    }
    LookUp(character, m_Glyphs[character]);
    m_GlyphCached[character] = true;
    return m_Glyphs[character];
}

// The pairs are sorted by left character, then right: one left character's pairs lie together.
const TextMeshGenerator::KerningRange& TextMeshGenerator::CacheKerningRange(UTF16 left) const
{
    const auto& pairs = m_Font->GetKerningValues().get_vector();
    const auto byKey = [](const Font::KerningValues::value_type& pair, const Font::KerningKey& key)
    { return Font::KerningCompare()(pair.first, key); };
    // (left, 0) is the smallest key the left character can have, and (left + 1, 0) the first key
    // past its pairs. left is below 256, so adding 1 cannot wrap.
    const auto begin =
        std::lower_bound(pairs.begin(), pairs.end(), Font::KerningKey(left, 0), byKey);
    const auto end = std::lower_bound(begin, pairs.end(),
                                      Font::KerningKey(static_cast<uint16_t>(left + 1), 0), byKey);
    KerningRange& range = m_KerningRanges[left];
    range.begin = static_cast<uint32_t>(begin - pairs.begin());
    range.end = static_cast<uint32_t>(end - pairs.begin());
    std::fill(std::begin(range.narrowRights), std::end(range.narrowRights), 0U);
    uint16_t pairCount = 0;
    int word = 0;
    // Pairs with a right character from 256 up stay inside begin and end but get no bit;
    // SearchKerning finds them.
    for (auto pair = begin; pair != end && pair->first.second < kCachedCharacters; ++pair)
    {
        const int right = pair->first.second;
        // Every word up to this pair's gets the count so far. Right characters 65, 70 and 130 give
        // pairsBefore 0, 0, 2, 3; a lookup of 130 takes the 2, finds no lower bit in its word and
        // so lands on the third pair.
        for (; word <= right / 64; ++word)
            range.pairsBefore[word] = pairCount;
        range.narrowRights[right / 64] |= uint64_t(1) << (right % 64);
        ++pairCount;
    }
    for (; word < kCachedCharacters / 64; ++word)
        range.pairsBefore[word] = pairCount;
    m_KerningRangeCached[left] = true;
    return m_KerningRanges[left];
}

float TextMeshGenerator::KerningOfWideLeft(UTF16 left, UTF16 right) const
{
    return m_Font->GetKerning(left, right) * m_Scale;
}

float TextMeshGenerator::KerningAt(uint32_t pair) const
{
    return m_Font->GetKerningValues().get_vector()[pair].second * m_Scale;
}

float TextMeshGenerator::SearchKerning(const KerningRange& range, UTF16 right) const
{
    const auto& pairs = m_Font->GetKerningValues().get_vector();
    const auto end = pairs.begin() + range.end;
    const auto found = std::lower_bound(pairs.begin() + range.begin, end, right,
                                        [](const Font::KerningValues::value_type& pair, UTF16 key)
                                        { return pair.first.second < key; });
    // The search stops at the first right character not below the wanted one; a larger one or the
    // range's end means no kerning.
    return found != end && found->first.second == right ? found->second * m_Scale : 0.0F;
}

// Measured as Generate places the glyphs of a line that starts at 0: tabs to the next stop,
// kerning applied, and the line ending at the advance of its last glyph.
float TextMeshGenerator::CalculateLineLength(int start, int& next) const
{
    const int length = GetTextLength();
    // start is checked against the length before m_Text is indexed. next always passes start, so a
    // loop over the lines also gets past empty ones.
    if (start >= length || m_Text[start] == kNewline || m_Font == nullptr)
    {
        next = start + 1;
        return 0.0F;
    }
    const float spaceAdvance = GlyphOf(kSpace).advance * m_Scale;
    float pen = 0.0F;
    float lineLength = 0.0F;
    int i = start;
    for (; i < length && m_Text[i] != kNewline; ++i)
    {
        const UTF16 c = m_Text[i];
        if (c == kSpace)
            pen += spaceAdvance;
        else if (c == kTab)
            pen = CalculateTabPosition(pen);
        else
        {
            pen += KerningBefore(i);
            pen += GlyphOf(c).advance * m_Scale;
            // Only a glyph extends the length. With A advancing 10 and a space 5, an A and two
            // spaces leave the pen at 20 and the length at 10.
            lineLength = pen;
        }
    }
    next = i + 1;
    return lineLength;
}

TextMeshGenerator::Block TextMeshGenerator::MeasureBlock(bool measureLines)
{
    Block block{0, 0.0F, 0.0F, 0.0F, 0.0F};
    const int length = GetTextLength();
    if (measureLines)
    {
        // start goes in by value and comes back as next. For "ab", a newline and "cd" it runs 0,
        // 3, 6 and stops with two lines; a newline at the very end opens no further line.
        for (int start = 0; start < length; ++block.lineCount)
            block.width = std::max(block.width, CalculateLineLength(start, start));
    }
    else if (length > 0)
        block.lineCount = m_NewlineCount + (m_Text.back() == kNewline ? 0 : 1);
    block.height = static_cast<float>(block.lineCount) * CalculateLineHeight();
    static const float kColumnFactor[3] = {0.0F, -0.5F, -1.0F};
    static const float kRowFactor[3] = {0.0F, 0.5F, 1.0F};
    // x0 and y0 are the block's upper left corner, with y upward: a block 100 wide and 40 high,
    // anchored at its middle centre, gets -50 and 20.
    block.x0 = block.width * kColumnFactor[AnchorColumn(m_Anchor)];
    block.y0 = block.height * kRowFactor[AnchorRow(m_Anchor)];
    return block;
}

AABB TextMeshGenerator::BoundsOf(const Block& block) const
{
    const Vector3f extent(block.width * 0.5F, block.height * 0.5F, 0.0F);
    const Vector3f center(block.x0 + extent.x, block.y0 - extent.y, m_OffsetZ);
    return AABB(center, extent);
}

void TextMeshGenerator::CalculateBoundingBox(AABB& bounds)
{
    NormalizeRequest();
    GenerateCachedFont();
    if (m_Font == nullptr)
    {
        bounds = AABB(Vector3f(0.0F, 0.0F, m_OffsetZ), Vector3f(0.0F, 0.0F, 0.0F));
        return;
    }
    bounds = BoundsOf(MeasureBlock(true));
}

// Lines are placed from x 0 in one pass, which measures them; then, once the widest is known,
// each line is moved to its anchor and alignment.
void TextMeshGenerator::Generate(Vertex* vertices, uint16_t* indices, int& vertexCount,
                                 int& indexCount, AABB& bounds)
{
    vertexCount = 0;
    indexCount = 0;
    NormalizeRequest();
    if (m_Font == nullptr)
    {
        bounds = AABB(Vector3f(0.0F, 0.0F, m_OffsetZ), Vector3f(0.0F, 0.0F, 0.0F));
        return;
    }
    // The line count alone fixes y0. The width needs the glyph advances, which PlaceLines walks
    // anyway, so it stays 0 until the lines are noted.
    Block block = MeasureBlock(false);
    const bool rounding = m_PixelCorrect && !m_Font->IsGridFont();
    if (rounding)
        PlaceLines<true>(vertices, indices, vertexCount, indexCount, block.y0);
    else
        PlaceLines<false>(vertices, indices, vertexCount, indexCount, block.y0);
    for (const Line& line : m_Lines)
        block.width = std::max(block.width, line.length);
    static const float kColumnFactor[3] = {0.0F, -0.5F, -1.0F};
    block.x0 = block.width * kColumnFactor[AnchorColumn(m_Anchor)];
    if (rounding)
        MoveLines<true>(vertices, block);
    else
        MoveLines<false>(vertices, block);
    bounds = BoundsOf(block);
}

// The running counts, the scale and each glyph are held in locals: the vertex stores are floats
// and could otherwise alias the generator's members, which would be read again after each one.
template <bool kRounding>
void TextMeshGenerator::PlaceLines(Vertex* vertices, uint16_t* indices, int& vertexCount,
                                   int& indexCount, float y0)
{
    const float scale = m_Scale;
    const float lineHeight = CalculateLineHeight();
    const float spaceAdvance = GlyphOf(kSpace).advance * scale;
    const float z = m_OffsetZ;
    const auto put = [z](Vertex& vertex, float x, float y)
    {
        if constexpr (kRounding)
            vertex.position = Vector3f(RoundHalfUp(x), RoundHalfUp(y), z);
        else
            vertex.position = Vector3f(x, y, z);
    };
    // White space keeps its slot as four equal points without indices, so code unit i stays at
    // vertices 4i to 4i + 3 for MoveLines.
    const auto putBlank = [&put](Vertex* quad, float x, float y)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            put(quad[corner], x, y);
            quad[corner].uv = Vector2f(0.0F, 0.0F);
        }
    };

    m_Lines.clear();
    int lineStart = 0;
    float penX = 0.0F;
    float penY = y0;
    float lineLength = 0.0F;
    Vertex* quad = vertices;
    uint16_t* triangles = indices;
    const int length = GetTextLength();
    for (int i = 0; i < length; ++i, quad += 4)
    {
        const UTF16 c = m_Text[i];
        if (c == kSpace)
        {
            putBlank(quad, penX, penY);
            penX += spaceAdvance;
            continue;
        }
        if (c == kTab)
        {
            penX = CalculateTabPosition(penX);
            putBlank(quad, penX, penY);
            continue;
        }
        if (c == kNewline)
        {
            m_Lines.push_back(Line{lineStart, i, lineLength});
            lineStart = i + 1;
            lineLength = 0.0F;
            penY -= lineHeight;
            penX = 0.0F;
            putBlank(quad, penX, penY);
            continue;
        }
        const Glyph glyph = GlyphOf(c);
        penX += KerningBefore(i);
        const float left = penX + glyph.vert.x * scale;
        const float right = left + glyph.vert.width * scale;
        const float quadY = penY + glyph.vert.y * scale;
        const float quadEndY = quadY + glyph.vert.height * scale;
        const Rectf& uv = glyph.uv;
        put(quad[0], left, quadY);
        put(quad[1], right, quadY);
        put(quad[2], right, quadEndY);
        put(quad[3], left, quadEndY);
        // A flipped glyph swaps the texture corners of vertices 0 and 2, which mirrors the texture
        // across the quad's other diagonal.
        const Vector2f cornerA(uv.x, uv.y + uv.height);
        const Vector2f cornerB(uv.x + uv.width, uv.y);
        quad[0].uv = glyph.flipped ? cornerB : cornerA;
        quad[1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
        quad[2].uv = glyph.flipped ? cornerA : cornerB;
        quad[3].uv = Vector2f(uv.x, uv.y);
        const uint16_t base = static_cast<uint16_t>(4 * i);
        triangles[0] = base + 1;
        triangles[1] = base + 2;
        triangles[2] = base;
        triangles[3] = base + 2;
        triangles[4] = base + 3;
        triangles[5] = base;
        // Only glyphs advance the index pointer: "a b" fills 12 vertices and 12 indices.
        triangles += 6;
        penX += glyph.advance * scale;
        // The pen is snapped too, so equal advances give equal steps: an advance of 7.4 puts
        // glyphs at 0, 7, 14, where rounding only the vertices would give 0, 7, 15.
        if constexpr (kRounding)
            penX = RoundHalfUp(penX);
        lineLength = penX;
    }
    vertexCount = static_cast<int>(quad - vertices);
    indexCount = static_cast<int>(triangles - indices);
    // A last line without a newline is noted here; after a final newline there is none, in step
    // with MeasureBlock's count.
    if (length > 0 && m_Text[length - 1] != kNewline)
        m_Lines.push_back(Line{lineStart, length, lineLength});
}

// A line's code units move by the anchor's x and the line's alignment; a newline's slots, which
// lie at the start of the next line, by the anchor's x alone.
template <bool kRounding>
void TextMeshGenerator::MoveLines(Vertex* vertices, const Block& block) const
{
    const bool aligned = m_Alignment == 1 || m_Alignment == 2;
    if (block.x0 == 0.0F && !aligned)
        return;
    // A code unit's four vertices at a time: one loop step a quad.
    const auto move = [vertices](int firstUnit, int endUnit, float offset)
    {
        Vertex* const end = vertices + 4 * endUnit;
        for (Vertex* quad = vertices + 4 * firstUnit; quad != end; quad += 4)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                const float x = quad[corner].position.x + offset;
                if constexpr (kRounding)
                    quad[corner].position.x = RoundHalfUp(x);
                else
                    quad[corner].position.x = x;
            }
        }
    };
    const int length = GetTextLength();
    for (const Line& line : m_Lines)
    {
        // In a block 100 wide, a line of 60 moves 20 when centred and 40 when right aligned, on
        // top of x0.
        const float free = block.width - line.length;
        move(line.start, line.end,
             block.x0 + (m_Alignment == 1   ? free * 0.5F
                         : m_Alignment == 2 ? free
                                            : 0.0F));
        if (line.end < length)
            move(line.end, line.end + 1, block.x0);
    }
}
