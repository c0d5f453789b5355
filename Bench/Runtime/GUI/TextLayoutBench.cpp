// Laying a GUI text out on a cache miss, beside the plainest wrapping layout of the same text, for
// a 600-character paragraph wrapped at 200 pixels in the built-in font as the data builder bakes it
// (DejaVu Sans at 16 pixels, with its kerning pairs):
// - BM_TextLayoutParagraph_Engine: TextMeshGenerator2::Get of the paragraph when the cache holds
//   nothing, then the cache emptied: a new layout with its mesh, cursor positions, kerning and
//   word wrap, and its deletion.
// - BM_TextLayoutParagraph_GlyphLoop: what a layout holds made the plainest way: new arrays for
//   four vertices per code unit, six indices per glyph and the cursor position before every code
//   unit, each glyph looked up in a flat table and kerned against the one before it through the
//   font's pair table, lines broken at spaces greedily (the word that overflows moves to the next
//   line).

#include "Bench/Support/BakedBuiltinFont.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const float kWrapWidth = 200.0F;
const size_t kParagraphLength = 600;

// Words of every length, capitals, digits and kerned pairs, single spaces between them.
std::vector<UTF16> Paragraph()
{
    const char* const words[] = {"AVATAR", "Wave",   "to",   "the",  "quick", "brown", "fox",
                                 "jumps",  "over",   "lazy", "dogs", "Tower", "7",     "YAWN",
                                 "L'Ta",   "rhythm", "and",  "a",    "very",  "long",  "line"};
    std::string text;
    for (size_t word = 0; text.size() < kParagraphLength; ++word)
        text += std::string(words[word % std::size(words)]) + ' ';
    text.resize(kParagraphLength);
    return std::vector<UTF16>(text.begin(), text.end());
}

void BM_TextLayoutParagraph_Engine(benchmark::State& state)
{
    Font& font = BakedBuiltinFont();
    const std::vector<UTF16> units = Paragraph();
    const UTF16String text(units.data(), static_cast<int>(units.size()));
    for (auto _ : state)
    {
        const TextMeshGenerator2& layout =
            TextMeshGenerator2::Get(text, &font, 0, kWrapWidth, 16.0F, 0, 0);
        benchmark::DoNotOptimize(layout.GetBounds());
        TextMeshGenerator2::Flush();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(units.size()));
}

// A glyph as the plain loop keeps it: quad, texture rectangle and rounded advance.
struct FlatGlyph
{
    Rectf vert;
    Rectf uv;
    float advance;
};

void BM_TextLayoutParagraph_GlyphLoop(benchmark::State& state)
{
    Font& font = BakedBuiltinFont();
    const std::vector<UTF16> units = Paragraph();
    std::vector<FlatGlyph> glyphs(256);
    for (unsigned int c = 0; c < 256; ++c)
    {
        bool flipped;
        font.GetCharacterRenderInfo(c, 0, 0, glyphs[c].vert, glyphs[c].uv, flipped);
        glyphs[c].advance = std::floor(font.GetCharacterWidth(c) + 0.5F);
    }
    const float lineHeight = std::floor(font.GetLineSpacing() + 0.5F);
    const size_t slots = units.size() + 1;
    for (auto _ : state)
    {
        std::vector<TextMeshGenerator2::Vertex> vertices(4 * slots);
        std::vector<uint16_t> indices;
        indices.reserve(6 * units.size());
        std::vector<Vector2f> cursorPositions(slots);
        float x = 0.0F;
        float y = 0.0F;
        size_t wordStart = 0;
        float wordX = 0.0F;
        for (size_t i = 0; i < units.size(); ++i)
        {
            cursorPositions[i] = Vector2f(x, y);
            const UTF16 unit = units[i];
            const FlatGlyph& glyph = glyphs[unit & 0xFF];
            TextMeshGenerator2::Vertex* vertex = &vertices[4 * i];
            if (unit == ' ')
            {
                x += glyph.advance;
                wordStart = i + 1;
                wordX = x;
                continue;
            }
            if (i > 0)
                x += font.GetKerning(units[i - 1], unit);
            if (x + glyph.advance > kWrapWidth && wordX > 0.0F)
            {
                for (size_t k = 4 * wordStart; k < 4 * i; ++k)
                {
                    vertices[k].position.x -= wordX;
                    vertices[k].position.y += lineHeight;
                }
                for (size_t k = wordStart; k < i; ++k)
                    cursorPositions[k] += Vector2f(-wordX, lineHeight);
                x -= wordX;
                y += lineHeight;
                wordX = 0.0F;
            }
            const float left = x + glyph.vert.x;
            const float right = left + glyph.vert.width;
            const float top = y - glyph.vert.y;
            const float bottom = top - glyph.vert.height;
            const Rectf& uv = glyph.uv;
            vertex[0] = {Vector3f(left, top, 0.0F), Vector2f(uv.x, uv.y + uv.height)};
            vertex[1] = {Vector3f(right, top, 0.0F), Vector2f(uv.x + uv.width, uv.y + uv.height)};
            vertex[2] = {Vector3f(right, bottom, 0.0F), Vector2f(uv.x + uv.width, uv.y)};
            vertex[3] = {Vector3f(left, bottom, 0.0F), Vector2f(uv.x, uv.y)};
            const uint16_t b = static_cast<uint16_t>(4 * i);
            indices.insert(indices.end(),
                           {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                            static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b});
            x += glyph.advance;
        }
        cursorPositions.back() = Vector2f(x, y);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(cursorPositions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(units.size()));
}
} // namespace

BENCHMARK(BM_TextLayoutParagraph_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLayoutParagraph_GlyphLoop)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
