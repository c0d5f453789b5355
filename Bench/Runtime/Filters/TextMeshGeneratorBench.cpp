// Laying a text out as a text mesh does when a script changes its text, beside the plainest
// layout of the same text, for a 2,000-character text of 40 lines in the built-in font as the
// data builder bakes it (DejaVu Sans at 16 pixels, with its kerning pairs):
// - BM_TextMeshGenerate_Engine: TextMeshGenerator::Generate of the text centred on its anchor,
//   each line centred: it measures every line first, then places each glyph with its kerning.
// - BM_TextMeshGenerate_GlyphLoop: a loop that looks each code unit up in a flat glyph array
//   and writes its four vertices and six indices, moving down a line at each newline.
// Both write into buffers of four vertices and six indices a code unit, made once.

#include "Bench/Support/BakedBuiltinFont.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Utilities/UTF8.h"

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

void BM_TextMeshGenerate_GlyphLoop(benchmark::State& state)
{
    Font& font = BakedBuiltinFont();
    const std::string text = BenchText();
    std::vector<UTF16> units;
    ConvertUTF8toUTF16(text, units);
    std::vector<FlatGlyph> glyphs(256);
    for (unsigned int c = 0; c < 256; ++c)
    {
        bool flipped;
        font.GetCharacterRenderInfo(c, 0, 0, glyphs[c].vert, glyphs[c].uv, flipped);
        glyphs[c].vert = Rectf(glyphs[c].vert.x * kScale, glyphs[c].vert.y * kScale,
                               glyphs[c].vert.width * kScale, glyphs[c].vert.height * kScale);
        glyphs[c].advance = font.GetCharacterWidth(c) * kScale;
    }
    const float lineHeight = font.GetLineSpacing() * kScale;
    Buffers buffers(units.size());
    for (auto _ : state)
    {
        TextMeshGenerator::Vertex* vertex = buffers.vertices.data();
        uint16_t* index = buffers.indices.data();
        float x = 0.0F;
        float y = 0.0F;
        for (UTF16 unit : units)
        {
            const FlatGlyph& glyph = glyphs[unit & 0xFF];
            if (unit == '\n')
            {
                x = 0.0F;
                y -= lineHeight;
            }
            const float left = x + glyph.vert.x;
            const float right = left + glyph.vert.width;
            const float top = y + glyph.vert.y;
            const float bottom = top + glyph.vert.height;
            const Rectf& uv = glyph.uv;
            vertex[0] = {Vector3f(left, top, 0.0F), Vector2f(uv.x, uv.y + uv.height)};
            vertex[1] = {Vector3f(right, top, 0.0F), Vector2f(uv.x + uv.width, uv.y + uv.height)};
            vertex[2] = {Vector3f(right, bottom, 0.0F), Vector2f(uv.x + uv.width, uv.y)};
            vertex[3] = {Vector3f(left, bottom, 0.0F), Vector2f(uv.x, uv.y)};
            const uint16_t base = static_cast<uint16_t>(vertex - buffers.vertices.data());
            index[0] = base + 1;
            index[1] = base + 2;
            index[2] = base;
            index[3] = base + 2;
            index[4] = base + 3;
            index[5] = base;
            vertex += 4;
            index += 6;
            x += glyph.advance;
        }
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
