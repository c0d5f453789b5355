/*
 * Times ShadeForm::PreParseShader against a character loop over identical input, so the two byte
 * rates can be compared directly. Both benchmarks build the same text before their timed loops,
 * from a fixed header, repeated copies of one sub-shader block, padding comments and a closing
 * fallback. Only the parsing side checks the line count and stops with an error if the text is
 * rejected.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <string>

// Lexing and parsing a 300-line shader text into its records, beside a plain scan of the same
// bytes that counts words and lines: the floor any scanner of the text pays.

namespace
{
const char kSubShader[] = R"(    SubShader {
        Tags { "Queue" = "Transparent" }
        LOD 200
        Blend SrcAlpha OneMinusSrcAlpha
        Pass {
            Name "BASE"
            Material {
                Diffuse [_Color]
                Ambient (0.2, 0.2, 0.2, 1)
                Shininess [_Shininess]
            }
            Lighting On
            ZWrite Off
            Cull Back
            Fog { Mode Linear Range 10, [_FogEnd] }
            // The detail texture brightens the base twice over.
            SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
            SetTexture [_Detail] {
                ConstantColor (1, 1, 1, 0.5)
                Combine previous * texture + constant, previous alpha
            }
        }
    }
)";

// Nine header lines plus twelve 23-line blocks make 285, thirteen padding lines bring that to 298,
// and the two closing lines end it at 300.
std::string ThreeHundredLineShader()
{
    std::string text = "/* A shader of many sub-shaders. */\n"
                       "Shader \"Bench/Layered\" {\n"
                       "    Properties {\n"
                       "        _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                       "        _Shininess (\"Shininess\", Range(0.01, 1)) = 0.7\n"
                       "        _MainTex (\"Base\", 2D) = \"white\" {}\n"
                       "        _Detail (\"Detail\", 2D) = \"gray\" { TexGen ObjectLinear }\n"
                       "        _FogEnd (\"Fog End\", Float) = 100\n"
                       "    }\n";
    // Must equal the number of newlines in the header above, since the block and padding loops
    // both count on from it.
    int lines = 9;
    const int subShaderLines =
        static_cast<int>(std::count(std::begin(kSubShader), std::end(kSubShader), '\n'));
    // The 2 reserves room for the closing lines. At 262 lines another block still fits (262 + 23 +
    // 2 = 287), but at 285 it would not.
    while (lines + subShaderLines + 2 <= 300)
    {
        text += kSubShader;
        lines += subShaderLines;
    }
    for (; lines < 298; ++lines)
        text += "    // padding\n";
    text += "    Fallback Off\n}\n";
    return text;
}

void BM_ParseShader(benchmark::State& state)
{
    const std::string text = ThreeHundredLineShader();
    if (std::count(text.begin(), text.end(), '\n') != 300)
        state.SkipWithError("the bench shader is not 300 lines long");
    for (auto _ : state)
    {
        // A fresh collector for each pass keeps HasErrors from reporting an earlier pass's errors.
        ShaderErrors errors;
        ShadeForm::ParserShader* shader =
            ShadeForm::PreParseShader(text.data(), text.size(), kGfxRendererOpenGLES, errors);
        if (shader == nullptr || errors.HasErrors())
        {
            state.SkipWithError("the bench shader does not parse");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(shader->m_SubShaders.size());
        // Freeing the parsed records falls inside the timed loop, so it is part of the measured
        // cost.
        delete shader;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ScanWordsAndLines(benchmark::State& state)
{
    const std::string text = ThreeHundredLineShader();
    for (auto _ : state)
    {
        size_t words = 0;
        size_t lines = 1;
        bool inWord = false;
        for (const char c : text)
        {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            // A word is counted at its first character only, so "LOD 200" adds two.
            words += !blank && !inWord;
            inWord = !blank;
            lines += c == '\n';
        }
        benchmark::DoNotOptimize(words);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
} // namespace

BENCHMARK(BM_ParseShader)->Name("BM_ShaderText_Parse");
BENCHMARK(BM_ScanWordsAndLines)->Name("BM_ShaderText_ScanWordsAndLines");

VEKTU_BENCHMARK_MAIN()
