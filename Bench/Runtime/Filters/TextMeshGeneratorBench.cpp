// Laying a text out as a text mesh does when a script changes its text, beside the plainest
// layout of the same text, for a 2,000-character text of 40 lines in the built-in font as the
// data builder bakes it (DejaVu Sans at 16 pixels, with its kerning pairs):
// - BM_TextMeshGenerate_Engine: TextMeshGenerator::Generate of the text centred on its anchor,
//   each line centred: it places each line from x 0 with its kerning, then moves the lines.
// - BM_TextMeshGenerate_GlyphLoop: a loop over flat glyph and kerning tables that writes the
//   same mesh: a glyph's four vertices and six indices, a blank slot for white space, each line
//   moved to the anchor and centred once the widest is known.
// Both write into buffers of four vertices and six indices a code unit, made once.

#include "Bench/Support/BakedBuiltinFont.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{
const float kScale = 0.1F;

// 40 lines of 49 characters and a newline: words of every length, capitals, digits, a few
// Latin-1 letters and kerned pairs.
std::string BenchText()
{
    const char* const words[] = {"AVATAR",       "Wave",  "to",   "the",  "quick", "brown",
                                 "fox",          "jumps", "over", "lazy", "dogs",  "caf\xC3\xA9",
                                 "na\xC3\xAFve", "Tower", "7",    "YAWN", "L'Ta",  "rhythm"};
    std::string text;
    size_t word = 0;
    for (int line = 0; line < 40; ++line)
    {
        std::string row;
        while (row.size() < 49)
        {
            row += words[word++ % std::size(words)];
            row += ' ';
        }
        row.resize(49);
        text += row + '\n';
    }
    return text;
}

struct Buffers
{
    explicit Buffers(size_t codeUnits)
        : vertices(4 * codeUnits)
        , indices(6 * codeUnits)
    {
    }
    std::vector<TextMeshGenerator::Vertex> vertices;
    std::vector<uint16_t> indices;
};

void BM_TextMeshGenerate_Engine(benchmark::State& state)
{
    Font& font = BakedBuiltinFont();
    const std::string text = BenchText();
    std::vector<UTF16> units;
    ConvertUTF8toUTF16(text, units);
    Buffers buffers(units.size());
    TextMeshGenerator generator;
    generator.SetFont(&font);
    generator.SetText(text);
    generator.SetScale(kScale);
    generator.SetLineSpacing(1.0F);
    generator.SetTabSize(4.0F * font.GetTabWidth() * kScale);
    generator.SetAnchor(1);
    generator.SetAlignment(1);
    for (auto _ : state)
    {
        int vertexCount = 0;
        int indexCount = 0;
        AABB bounds;
        generator.Generate(buffers.vertices.data(), buffers.indices.data(), vertexCount, indexCount,
                           bounds);
        benchmark::DoNotOptimize(bounds);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(units.size()));
}

// A glyph as the plain loop keeps it: quad, texture rectangle and advance, scaled.
struct FlatGlyph
{
    Rectf vert;
    Rectf uv;
    float advance;
};

// The plainest layout that keeps the generator's contract for this text: flat tables of the
// glyphs and of the kerning pairs, scaled, a blank slot and no triangles for white space, and
// each line moved to the anchor and centred once the widest is known.
class PlainLayout
{
public:
    PlainLayout(Font& font, const std::vector<UTF16>& units)
        : m_Units(units)
        , m_Glyphs(256)
        , m_Kerning(256 * 256, 0.0F)
        , m_LineHeight(font.GetLineSpacing() * kScale)
    {
        for (unsigned int c = 0; c < 256; ++c)
        {
            FlatGlyph& glyph = m_Glyphs[c];
            bool flipped;
            font.GetCharacterRenderInfo(c, 0, 0, glyph.vert, glyph.uv, flipped);
            glyph.vert = Rectf(glyph.vert.x * kScale, glyph.vert.y * kScale,
                               glyph.vert.width * kScale, glyph.vert.height * kScale);
            glyph.advance = font.GetCharacterWidth(c) * kScale;
        }
        for (const auto& [pair, offset] : font.GetKerningValues())
        {
            if (pair.first < 256 && pair.second < 256)
                m_Kerning[pair.first * 256 + pair.second] = offset * kScale;
        }
        m_Lines.reserve(units.size() + 1);
    }

    void Run(Buffers& buffers)
    {
        TextMeshGenerator::Vertex* const vertices = buffers.vertices.data();
        PlaceLines(vertices, buffers.indices.data());
        float width = 0.0F;
        for (const Line& line : m_Lines)
            width = std::max(width, line.length);
        const float x0 = width * -0.5F;
        for (const Line& line : m_Lines)
        {
            Move(vertices, line.start, line.end, x0 + (width - line.length) * 0.5F);
            if (line.end < static_cast<int>(m_Units.size()))
                Move(vertices, line.end, line.end + 1, x0);
        }
    }

private:
    struct Line
    {
        int start;
        int end;
        float length;
    };

    static void PutBlank(TextMeshGenerator::Vertex* quad, float x, float y)
    {
        for (int corner = 0; corner < 4; ++corner)
            quad[corner] = {Vector3f(x, y, 0.0F), Vector2f(0.0F, 0.0F)};
    }

    static void Move(TextMeshGenerator::Vertex* vertices, int start, int end, float offset)
    {
        for (int vertex = 4 * start; vertex < 4 * end; ++vertex)
            vertices[vertex].position.x += offset;
    }

    void PlaceLines(TextMeshGenerator::Vertex* vertices, uint16_t* index)
    {
        m_Lines.clear();
        const float spaceAdvance = m_Glyphs[' '].advance;
        float x = 0.0F;
        float y = 0.0F;
        float lineLength = 0.0F;
        int lineStart = 0;
        // No pair begins with code unit 0, so the first glyph is not kerned.
        UTF16 previous = 0;
        const int count = static_cast<int>(m_Units.size());
        for (int i = 0; i < count; ++i)
        {
            const UTF16 unit = m_Units[i];
            TextMeshGenerator::Vertex* const quad = vertices + 4 * i;
            const UTF16 left = previous;
            previous = unit;
            if (unit == ' ')
            {
                PutBlank(quad, x, y);
                x += spaceAdvance;
                continue;
            }
            if (unit == '\n')
            {
                m_Lines.push_back({lineStart, i, lineLength});
                lineStart = i + 1;
                lineLength = 0.0F;
                x = 0.0F;
                y -= m_LineHeight;
                PutBlank(quad, x, y);
                continue;
            }
            const FlatGlyph& glyph = m_Glyphs[unit & 0xFF];
            x += m_Kerning[(left & 0xFF) * 256 + (unit & 0xFF)];
            const float glyphLeft = x + glyph.vert.x;
            const float glyphRight = glyphLeft + glyph.vert.width;
            const float top = y + glyph.vert.y;
            const float bottom = top + glyph.vert.height;
            const Rectf& uv = glyph.uv;
            quad[0] = {Vector3f(glyphLeft, top, 0.0F), Vector2f(uv.x, uv.y + uv.height)};
            quad[1] = {Vector3f(glyphRight, top, 0.0F),
                       Vector2f(uv.x + uv.width, uv.y + uv.height)};
            quad[2] = {Vector3f(glyphRight, bottom, 0.0F), Vector2f(uv.x + uv.width, uv.y)};
            quad[3] = {Vector3f(glyphLeft, bottom, 0.0F), Vector2f(uv.x, uv.y)};
            const uint16_t base = static_cast<uint16_t>(4 * i);
            index[0] = base + 1;
            index[1] = base + 2;
            index[2] = base;
            index[3] = base + 2;
            index[4] = base + 3;
            index[5] = base;
            index += 6;
            x += glyph.advance;
            lineLength = x;
        }
        if (count > 0 && m_Units[count - 1] != '\n')
            m_Lines.push_back({lineStart, count, lineLength});
    }

    const std::vector<UTF16>& m_Units;
    std::vector<FlatGlyph> m_Glyphs;
    std::vector<float> m_Kerning;
    float m_LineHeight;
    std::vector<Line> m_Lines;
};

void BM_TextMeshGenerate_GlyphLoop(benchmark::State& state)
{
    Font& font = BakedBuiltinFont();
    const std::string text = BenchText();
    std::vector<UTF16> units;
    ConvertUTF8toUTF16(text, units);
    PlainLayout layout(font, units);
    Buffers buffers(units.size());
    for (auto _ : state)
    {
        layout.Run(buffers);
        benchmark::DoNotOptimize(buffers.vertices.data());
        benchmark::DoNotOptimize(buffers.indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(units.size()));
}
} // namespace

BENCHMARK(BM_TextMeshGenerate_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextMeshGenerate_GlyphLoop)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
