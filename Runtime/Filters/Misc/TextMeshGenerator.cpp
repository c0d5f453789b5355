#include "Runtime/Filters/Misc/TextMeshGenerator.h"

#include "Runtime/Filters/Misc/Font.h"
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
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}

int AnchorRow(int16_t anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
}

float RoundToPixel(float value)
{
    return std::floor(value + 0.5F);
}
} // namespace

TextMeshGenerator::TextMeshGenerator()
    : m_Font(nullptr)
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
    SetFont(nullptr);
}

void TextMeshGenerator::SetFont(Font* font)
{
    m_Font = font != nullptr ? font : GetBuiltinFont();
    m_HasKerning = m_Font != nullptr && !m_Font->GetKerningValues().empty();
}

void TextMeshGenerator::SetText(const std::string& text)
{
    if (!ConvertUTF8toUTF16(text, m_Text))
        WarningString("The text is not valid UTF-8 and is left out.");
    if (m_Text.size() > static_cast<size_t>(kMaxCodeUnits))
    {
        WarningString("A text mesh holds at most 16383 characters; the text is cut after them.");
        m_Text.resize(kMaxCodeUnits);
    }
    m_LineLengths.reserve(static_cast<size_t>(std::count(m_Text.begin(), m_Text.end(), kNewline)) +
                          1);
}

void TextMeshGenerator::NormalizeRequest()
{
    if (m_Font == nullptr || m_Font->IsDynamic())
        return;
    if (m_FontSize == m_Font->GetFontSize())
        m_FontSize = 0;
    if (m_FontSize == 0 && m_FontStyle == 0)
        return;
    m_Font->FindCharacterInfo(0, m_FontSize, m_FontStyle);
    m_FontSize = 0;
    m_FontStyle = 0;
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
    return m_LineSpacing * m_Font->GetLineSpacing(m_FontSize) * m_Scale;
}

float TextMeshGenerator::CalculateTabPosition(float x) const
{
    if (!(m_TabSize > 0.0F))
        return x;
    return m_TabSize * (std::floor(x / m_TabSize) + 1.0F);
}

void TextMeshGenerator::LookUp(unsigned int character, Glyph& glyph) const
{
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

float TextMeshGenerator::Advance(unsigned int character) const
{
    return m_Font->GetCharacterWidth(character, m_FontSize, m_FontStyle);
}

float TextMeshGenerator::KerningBefore(int index) const
{
    if (!m_HasKerning || index == 0)
        return 0.0F;
    return m_Font->GetKerning(m_Text[index - 1], m_Text[index]) * m_Scale;
}

// Measured as Generate places the glyphs of a line that starts at 0: tabs to the next stop,
// kerning applied, and the line ending at the advance of its last glyph.
float TextMeshGenerator::CalculateLineLength(int start, int& next) const
{
    const int length = GetTextLength();
    if (start >= length || m_Text[start] == kNewline || m_Font == nullptr)
    {
        next = start + 1;
        return 0.0F;
    }
    const float spaceAdvance = Advance(kSpace) * m_Scale;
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
            pen += KerningBefore(i) + Advance(c) * m_Scale;
            lineLength = pen;
        }
    }
    next = i + 1;
    return lineLength;
}

bool TextMeshGenerator::NeedsLineLengths() const
{
    return m_Alignment == 1 || m_Alignment == 2 || AnchorColumn(m_Anchor) != 0;
}

TextMeshGenerator::Block TextMeshGenerator::MeasureBlock(bool measureLines)
{
    Block block{0, 0.0F, 0.0F, 0.0F, 0.0F};
    m_LineLengths.clear();
    const int length = GetTextLength();
    if (measureLines)
    {
        for (int start = 0; start < length;)
        {
            const float lineLength = CalculateLineLength(start, start);
            m_LineLengths.push_back(lineLength);
            block.width = std::max(block.width, lineLength);
        }
        block.lineCount = static_cast<int>(m_LineLengths.size());
    }
    else if (length > 0)
        block.lineCount = static_cast<int>(std::count(m_Text.begin(), m_Text.end(), kNewline)) +
                          (m_Text.back() == kNewline ? 0 : 1);
    block.height = static_cast<float>(block.lineCount) * CalculateLineHeight();
    static const float kColumnFactor[3] = {0.0F, -0.5F, -1.0F};
    static const float kRowFactor[3] = {0.0F, 0.5F, 1.0F};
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
    const bool measured = NeedsLineLengths();
    Block block = MeasureBlock(measured);
    const bool rounding = m_PixelCorrect && !m_Font->IsGridFont();
    const float lineHeight = CalculateLineHeight();
    const float spaceAdvance = Advance(kSpace) * m_Scale;
    const float z = m_OffsetZ;
    const auto put = [rounding, z](Vertex& vertex, float x, float y) {
        vertex.position =
            rounding ? Vector3f(RoundToPixel(x), RoundToPixel(y), z) : Vector3f(x, y, z);
    };
    const auto putBlank = [&put](Vertex* quad, float x, float y)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            put(quad[corner], x, y);
            quad[corner].uv = Vector2f(0.0F, 0.0F);
        }
    };

    float penX = block.x0;
    float penY = block.y0;
    float lineStartX = block.x0;
    float widest = 0.0F;
    bool atLineStart = true;
    size_t line = 0;
    Glyph glyph;
    const int length = GetTextLength();
    for (int i = 0; i < length; ++i)
    {
        const UTF16 c = m_Text[i];
        if (atLineStart)
        {
            if (measured && line < m_LineLengths.size())
            {
                const float free = block.width - m_LineLengths[line];
                penX += m_Alignment == 1 ? free * 0.5F : m_Alignment == 2 ? free : 0.0F;
            }
            ++line;
            lineStartX = penX;
            atLineStart = false;
        }
        Vertex* quad = vertices + vertexCount;
        vertexCount += 4;
        if (c == kSpace)
        {
            putBlank(quad, penX, penY);
            penX += spaceAdvance;
            continue;
        }
        if (c == kTab)
        {
            penX = lineStartX + CalculateTabPosition(penX - lineStartX);
            putBlank(quad, penX, penY);
            continue;
        }
        if (c == kNewline)
        {
            penY -= lineHeight;
            penX = block.x0;
            putBlank(quad, penX, penY);
            atLineStart = true;
            continue;
        }
        LookUp(c, glyph);
        penX += KerningBefore(i);
        const float left = penX + glyph.vert.x * m_Scale;
        const float right = left + glyph.vert.width * m_Scale;
        const float quadY = penY + glyph.vert.y * m_Scale;
        const float quadEndY = quadY + glyph.vert.height * m_Scale;
        const Rectf& uv = glyph.uv;
        put(quad[0], left, quadY);
        put(quad[1], right, quadY);
        put(quad[2], right, quadEndY);
        put(quad[3], left, quadEndY);
        const Vector2f cornerA(uv.x, uv.y + uv.height);
        const Vector2f cornerB(uv.x + uv.width, uv.y);
        quad[0].uv = glyph.flipped ? cornerB : cornerA;
        quad[1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
        quad[2].uv = glyph.flipped ? cornerA : cornerB;
        quad[3].uv = Vector2f(uv.x, uv.y);
        const uint16_t base = static_cast<uint16_t>(quad - vertices);
        uint16_t* triangles = indices + indexCount;
        triangles[0] = base + 1;
        triangles[1] = base + 2;
        triangles[2] = base;
        triangles[3] = base + 2;
        triangles[4] = base + 3;
        triangles[5] = base;
        indexCount += 6;
        penX += glyph.advance * m_Scale;
        if (rounding)
            penX = RoundToPixel(penX);
        widest = std::max(widest, penX - lineStartX);
    }
    if (!measured)
        block.width = widest;
    bounds = BoundsOf(block);
}
