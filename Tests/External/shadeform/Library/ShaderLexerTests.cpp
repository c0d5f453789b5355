/*
 * Checks the scanner by turning source text into one readable line of tokens and comparing it with
 * the expected line. LexAll drives a ShaderLexer from the first token to the end, Render turns
 * each code and value into text, and ExpectTokens runs tables of such pairs with a new lexer for
 * each. Many tables probe modes: some words switch the scanner to another vocabulary until a
 * closing word or brace, so one word can give different tokens depending on what came before it.
 * The last tests add line counting, directives and reported messages.
 */
#include "External/shadeform/Library/shader_lex.h"
#include "External/shadeform/Library/shadererrors.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

using ShadeForm::ShaderLexer;

namespace
{
struct TokenName
{
    int code;
    const char* name;
};

// In code order: the parser and the lexer agree on these numbers only.
const TokenName kTokenNames[] = {
    {SHADER, "SHADER"},
    {PASS, "PASS"},
    {USEPASS, "USEPASS"},
    {GRABPASS, "GRABPASS"},
    {MATRIX, "MATRIX"},
    {ZTEST, "ZTEST"},
    {ALPHATEST, "ALPHATEST"},
    {CULL, "CULL"},
    {BLEND, "BLEND"},
    {BLENDOP, "BLENDOP"},
    {COLORMASK, "COLORMASK"},
    {SEPARATESPECULAR, "SEPARATESPECULAR"},
    {COMBINE, "COMBINE"},
    {ONE, "ONE"},
    {LERP, "LERP"},
    {DOT3, "DOT3"},
    {DOT3RGBA, "DOT3RGBA"},
    {SETTEXTURE, "SETTEXTURE"},
    {SUBSHADER, "SUBSHADER"},
    {TEXGEN, "TEXGEN"},
    {LIGHTMAPMODE, "LIGHTMAPMODE"},
    {COLOR, "COLOR"},
    {CONSTANTCOLOR, "CONSTANTCOLOR"},
    {LIGHTING, "LIGHTING"},
    {ALPHATOMASK, "ALPHATOMASK"},
    {MATERIAL, "MATERIAL"},
    {AMBIENT, "AMBIENT"},
    {DIFFUSE, "DIFFUSE"},
    {SPECULAR, "SPECULAR"},
    {EMISSION, "EMISSION"},
    {SHININESS, "SHININESS"},
    {PROPERTIES, "PROPERTIES"},
    {FLOAT, "FLOAT"},
    {RANGE, "RANGE"},
    {VECTOR, "VECTOR"},
    {COLORMATERIAL, "COLORMATERIAL"},
    {ZWRITE, "ZWRITE"},
    {QUAD, "QUAD"},
    {DOUBLE, "DOUBLE"},
    {BINDCHANNELS, "BINDCHANNELS"},
    {BIND, "BIND"},
    {TAGS, "TAGS"},
    {FOG, "FOG"},
    {OFFSET, "OFFSET"},
    {NAME, "NAME"},
    {KEYWORDS, "KEYWORDS"},
    {PROGRAM, "PROGRAM"},
    {CATEGORY, "CATEGORY"},
    {FALLBACK, "FALLBACK"},
    {DEPENDENCY, "DEPENDENCY"},
    {LOD, "LOD"},
    {SUBPROGRAM, "SUBPROGRAM"},
    {CONSTBUFFER, "CONSTBUFFER"},
    {BINDCB, "BINDCB"},
    {DENSITY, "DENSITY"},
    {MODE, "MODE"},
    {ON, "ON"},
    {OFF, "OFF"},
    {ID, "ID"},
    {STRING, "STRING"},
    {BRACKET_NAME, "BRACKET_NAME"},
    {NUMBER, "NUMBER"},
    {CULL_FACE, "CULL_FACE"},
    {BLEND_FACTOR, "BLEND_FACTOR"},
    {BLEND_OPERATION, "BLEND_OPERATION"},
    {COMPARE_FUNCTION, "COMPARE_FUNCTION"},
    {TEXGEN_MODE, "TEXGEN_MODE"},
    {COLORMASK_BITS, "COLORMASK_BITS"},
    {CHANNEL, "CHANNEL"},
    {FOG_MODE, "FOG_MODE"},
    {COMBINE_SOURCE, "COMBINE_SOURCE"},
    {TEXTURE_DIMENSION, "TEXTURE_DIMENSION"},
    {COLORMATERIAL_MODE, "COLORMATERIAL_MODE"},
};

// These three kinds carry a string that the caller must release with delete[]. A new kind with
// text belongs in this list, or LexAll would leak it and Render would print it without its text.
bool HasStringValue(int code)
{
    return code == ID || code == STRING || code == BRACKET_NAME;
}

// One token as text: "PASS", "COMPARE_FUNCTION:4", "NUMBER:-0.25", "ID(_MainTex)", "'{'", and
// "byte:-128" for a negative code. With `withLine`, "@line" follows.
std::string Render(int code, const SHADER_YYSTYPE& value, int line, bool withLine)
{
    std::string text;
    // Codes from 1 to 255 are the character itself. A negative code is a byte above 127 seen as a
    // signed char, such as 0x80 as -128.
    if (code < 0)
        text = "byte:" + std::to_string(code);
    else if (code < 256)
        text = std::string("'") + static_cast<char>(code) + "'";
    for (const TokenName& name : kTokenNames)
    {
        if (name.code != code)
            continue;
        // Named codes start at 258, so a character form from above is never overwritten. The kind
        // decides which member of the value is read: the string, floatValue for NUMBER, or
        // intValue from CULL_FACE up. Keywords below ID print as the bare name because their value
        // means nothing.
        text = name.name;
        if (HasStringValue(code))
            text += std::string("(") + value.stringValue + ")";
        else if (code == NUMBER)
        {
            // With %g there are at most six significant digits, so even a sign and an exponent fit
            // in 32 characters.
            char number[32];
            std::snprintf(number, sizeof(number), ":%g", value.floatValue);
            text += number;
        }
        else if (code >= CULL_FACE)
            text += ":" + std::to_string(value.intValue);
    }
    if (withLine)
        text += "@" + std::to_string(line);
    return text;
}

// Every token up to the end of the input, blank-separated.
std::string LexAll(const std::string& source, ShaderErrors& errors, bool withLines = false)
{
    ShaderLexer lexer(source.data(), source.size(), errors);
    std::string tokens;
    SHADER_YYSTYPE value;
    // Zero alone ends the loop. A negative code is rendered and scanning goes on, which is how a
    // byte such as 0x80 shows up between two PASS tokens.
    for (int code; (code = lexer.Lex(value)) != 0;)
    {
        if (!tokens.empty())
            tokens += ' ';
        // The line is read after Lex, so a string that spans lines prints the line it ends on.
        // Rendering has to come before the delete[] below, since it copies the token's text.
        tokens += Render(code, value, lexer.GetLine(), withLines);
        if (HasStringValue(code))
            delete[] value.stringValue;
    }
    return tokens;
}

// For input that must scan without a message: the errors go to a local collection, and one that is
// not empty fails the calling test.
std::string LexAll(const std::string& source)
{
    ShaderErrors errors;
    std::string tokens = LexAll(source, errors);
    EXPECT_TRUE(errors.GetErrors().empty()) << source;
    return tokens;
}

struct LexCase
{
    const char* text;
    const char* tokens;
};

// Each text is a C string, so a zero byte inside would cut it short. Input with zero bytes has to
// go to LexAll as a std::string with an explicit length.
void ExpectTokens(const std::vector<LexCase>& cases)
{
    for (const LexCase& test : cases)
        EXPECT_EQ(LexAll(test.text), test.tokens) << test.text;
}

TEST(ShaderLexerTest, TokenCodesFollowTheirFixedOrder)
{
    for (size_t i = 0; i < std::size(kTokenNames); ++i)
        EXPECT_EQ(kTokenNames[i].code, 258 + static_cast<int>(i)) << kTokenNames[i].name;
    // The loop would still pass if names were missing at the end of the table. This fixes the last
    // code by itself: 73 names, so 258 + 72 = 330.
    EXPECT_EQ(COLORMATERIAL_MODE, 330);
}

// The longest match wins, and letters, digits, "_" and "#" all extend a name, so "Pass2" and
// "Pass#x" are names while "Pass." is a keyword and a dot. Names keep their spelling, keywords do
// not. True and False give the same tokens as On and Off.
TEST(ShaderLexerTest, KeywordsIgnoreCaseAndLoseToLongerNames)
{
    ExpectTokens({
        {"PROPERTIES properties pRoPeRtIeS _MainTex _maintex",
         "PROPERTIES PROPERTIES PROPERTIES ID(_MainTex) ID(_maintex)"},
        {"Pass Pass2 Pass_ Pass#x #Pass", "PASS ID(Pass2) ID(Pass_) ID(Pass#x) ID(#Pass)"},
        {"Pass.Pass(", "PASS '.' PASS '('"},
        {"Front Back On True Off False", "CULL_FACE:1 CULL_FACE:2 ON ON OFF OFF"},
        {"Blend One OneMinusConstantColor", "BLEND BLEND_FACTOR:1 BLEND_FACTOR:0"},
        {"Blend SrcAlpha OneMinusSrcAlpha, ConstantAlpha Zero",
         "BLEND BLEND_FACTOR:5 BLEND_FACTOR:10 ',' BLEND_FACTOR:1 BLEND_FACTOR:0"},
        {"BlendOp RevSub, Max", "BLENDOP BLEND_OPERATION:2 ',' BLEND_OPERATION:4"},
        {"Shader SubShader Category UsePass GrabPass Fallback Dependency LOD Tags Name",
         "SHADER SUBSHADER CATEGORY USEPASS GRABPASS FALLBACK DEPENDENCY LOD TAGS NAME"},
        {"Float Vector Matrix Range Program SubProgram Keywords ConstBuffer BindCB",
         "FLOAT VECTOR MATRIX RANGE PROGRAM SUBPROGRAM KEYWORDS CONSTBUFFER BINDCB"},
        {"Lighting SeparateSpecular Material Ambient Diffuse Specular Emission Shininess",
         "LIGHTING SEPARATESPECULAR MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS"},
        {"ZWrite AlphaToMask Cull Offset BindChannels Color",
         "ZWRITE ALPHATOMASK CULL OFFSET BINDCHANNELS COLOR"},
        // Combiner words are names outside texture blocks.
        {"Combine Previous One Double", "ID(Combine) ID(Previous) BLEND_FACTOR:1 ID(Double)"},
    });
}

// ZTest and AlphaTest make comparison words known until one has been read. In "ZTest LEqual Less"
// the first word gives 4 and ends the mode, so "Less" is a plain name. "LEqualX" is a longer name
// and does not end it, so the "Less" after it gives 2. While the mode waits, main keywords such as
// Pass are names too.
TEST(ShaderLexerTest, ComparisonModeLastsUntilItsWord)
{
    ExpectTokens({
        {"ZTest LEqual Less", "ZTEST COMPARE_FUNCTION:4 ID(Less)"},
        {"ZTest True", "ZTEST COMPARE_FUNCTION:4"},
        {"ZTest Off", "ZTEST OFF"},
        {"ZTest false", "ZTEST OFF"},
        {"AlphaTest Greater 0.5", "ALPHATEST COMPARE_FUNCTION:5 NUMBER:0.5"},
        {"ZTest Never Less Equal", "ZTEST COMPARE_FUNCTION:1 ID(Less) ID(Equal)"},
        {"ZTest [_ZTestMode] Pass Always Pass",
         "ZTEST BRACKET_NAME(_ZTestMode) ID(Pass) COMPARE_FUNCTION:8 PASS"},
        {"AlphaTest NotEqual GEqual", "ALPHATEST COMPARE_FUNCTION:6 ID(GEqual)"},
        {"ZTest GEqual Greater", "ZTEST COMPARE_FUNCTION:7 ID(Greater)"},
        {"ZTest Equal", "ZTEST COMPARE_FUNCTION:3"},
        {"ZTest LEqualX Less", "ZTEST ID(LEqualX) COMPARE_FUNCTION:2"},
    });
}

// R is 8, G is 4, B is 2 and A is 1, and the letters of one word are combined as bits: RGB gives
// 14 and GA gives 5. A repeated letter counts once, so RRGG is 12 and not 24, and a 0 in the word
// adds nothing.
TEST(ShaderLexerTest, ColorMaskWordsAddTheirBits)
{
    ExpectTokens({
        {"ColorMask RGB", "COLORMASK COLORMASK_BITS:14"},
        {"ColorMask A", "COLORMASK COLORMASK_BITS:1"},
        {"ColorMask 0", "COLORMASK COLORMASK_BITS:0"},
        {"ColorMask Off", "COLORMASK OFF"},
        {"ColorMask False", "COLORMASK OFF"},
        {"ColorMask rgba", "COLORMASK COLORMASK_BITS:15"},
        {"ColorMask RRGG", "COLORMASK COLORMASK_BITS:12"},
        {"ColorMask 0RGB", "COLORMASK COLORMASK_BITS:14"},
        {"ColorMask B Pass", "COLORMASK COLORMASK_BITS:2 PASS"},
        // A longer name or number wins, and the mode waits for its word.
        {"ColorMask RGBx Pass GA", "COLORMASK ID(RGBx) ID(Pass) COLORMASK_BITS:5"},
        {"ColorMask 0.5 R", "COLORMASK NUMBER:0.5 COLORMASK_BITS:8"},
    });
}

// SetTexture opens this mode at once, before any brace, and "}" closes it. Sources run previous 0,
// texture 1, constant 2, primary 3, and a following " Alpha" adds 4, so "texture alpha" is 5.
// "One" is the keyword ONE here, where outside it would be a blend factor.
TEST(ShaderLexerTest, TextureBlocksHaveCombinerWords)
{
    ExpectTokens({
        {"SetTexture [_MainTex] { Combine Previous Alpha }",
         "SETTEXTURE BRACKET_NAME(_MainTex) '{' COMBINE COMBINE_SOURCE:4 '}'"},
        {"SetTexture [_A] { combine texture alpha, constant ALPHA * primary Alpha }",
         "SETTEXTURE BRACKET_NAME(_A) '{' COMBINE COMBINE_SOURCE:5 ',' COMBINE_SOURCE:6 '*' "
         "COMBINE_SOURCE:7 '}'"},
        // Exactly one blank joins the two words.
        {"SetTexture [_A] { Previous  Alpha }",
         "SETTEXTURE BRACKET_NAME(_A) '{' COMBINE_SOURCE:0 ID(Alpha) '}'"},
        {"SetTexture [_A] { Previous\tAlpha Texture\nAlpha }",
         "SETTEXTURE BRACKET_NAME(_A) '{' COMBINE_SOURCE:0 ID(Alpha) COMBINE_SOURCE:1 ID(Alpha) "
         "'}'"},
        {"SetTexture [_A] { Combine texture * primary DOUBLE, texture }",
         "SETTEXTURE BRACKET_NAME(_A) '{' COMBINE COMBINE_SOURCE:1 '*' COMBINE_SOURCE:3 DOUBLE "
         "',' COMBINE_SOURCE:1 '}'"},
        {"SetTexture [_A] { one - constant lerp(previous) quad dot3 dot3rgba }",
         "SETTEXTURE BRACKET_NAME(_A) '{' ONE '-' COMBINE_SOURCE:2 LERP '(' COMBINE_SOURCE:0 ')' "
         "QUAD DOT3 DOT3RGBA '}'"},
        {"SetTexture [_A] { ConstantColor (1,0,1,1) Matrix [_M] LightmapMode SetTexture }",
         "SETTEXTURE BRACKET_NAME(_A) '{' CONSTANTCOLOR '(' NUMBER:1 ',' NUMBER:0 ',' NUMBER:1 ','"
         " NUMBER:1 ')' MATRIX BRACKET_NAME(_M) LIGHTMAPMODE SETTEXTURE '}'"},
        // Main keywords are names here; "Bind" does not switch to channel names; "}" ends it.
        {"SetTexture [_A] Pass Bind vertex } Pass",
         "SETTEXTURE BRACKET_NAME(_A) ID(Pass) BIND ID(vertex) '}' PASS"},
        {"SetTexture [_A] Float Vector Keywords ConstBuffer BindCB 3D",
         "SETTEXTURE BRACKET_NAME(_A) FLOAT VECTOR KEYWORDS CONSTBUFFER BINDCB "
         "TEXTURE_DIMENSION:3"},
        {"SetTexture [_A] { TexGen SphereMap Combine texture }",
         "SETTEXTURE BRACKET_NAME(_A) '{' TEXGEN TEXGEN_MODE:1 COMBINE COMBINE_SOURCE:1 '}'"},
    });
}

// TexGen opens a mode inside the texture block that lasts until a mode word is read. Until then
// "Combine" and "Float" are names and "2D" falls apart into the number 2 and the name D. After the
// word the texture block is back, so the "Combine" behind CubeNormal is a keyword again.
TEST(ShaderLexerTest, TexGenModeKnowsMainKeywordsButNotTextureWords)
{
    ExpectTokens({
        {"SetTexture [_A] { TexGen ObjectLinear }",
         "SETTEXTURE BRACKET_NAME(_A) '{' TEXGEN TEXGEN_MODE:2 '}'"},
        {"SetTexture [_A] { TexGen Pass Color CubeNormal Combine }",
         "SETTEXTURE BRACKET_NAME(_A) '{' TEXGEN PASS COLOR TEXGEN_MODE:5 COMBINE '}'"},
        {"SetTexture [_A] { TexGen SetTexture Float 2D Combine EyeLinear }",
         "SETTEXTURE BRACKET_NAME(_A) '{' TEXGEN ID(SetTexture) ID(Float) NUMBER:2 ID(D) "
         "ID(Combine) TEXGEN_MODE:3 '}'"},
        {"SetTexture [_A] { TexGen CubeReflect }",
         "SETTEXTURE BRACKET_NAME(_A) '{' TEXGEN TEXGEN_MODE:4 '}'"},
    });
}

// A dimension word switches to the texture block just as SetTexture does, which lets the
// property's options in braces be read; the closing brace brings the main keywords back. Rect
// gives the same 2 as 2D. "2.5D" is a number and a name because the longer number match beats the
// dimension.
TEST(ShaderLexerTest, TextureDimensionsOpenATextureBlock)
{
    ExpectTokens({
        {"_MainTex (\"Base\", 2D) = \"white\" { TexGen EyeLinear Matrix [_M] LightmapMode } Pass",
         "ID(_MainTex) '(' STRING(Base) ',' TEXTURE_DIMENSION:2 ')' '=' STRING(white) '{' TEXGEN "
         "TEXGEN_MODE:3 MATRIX BRACKET_NAME(_M) LIGHTMAPMODE '}' PASS"},
        {"2d 3D Cube Rect any", "TEXTURE_DIMENSION:2 TEXTURE_DIMENSION:3 TEXTURE_DIMENSION:4 "
                                "TEXTURE_DIMENSION:2 TEXTURE_DIMENSION:5"},
        {"2Dfoo", "TEXTURE_DIMENSION:2 ID(foo)"},
        {"2.5D", "NUMBER:2.5 ID(D)"},
        // Without its block the property leaves the scanner in the texture block.
        {"(\"A\", 2D) = \"white\" Color", "'(' STRING(A) ',' TEXTURE_DIMENSION:2 ')' '=' "
                                          "STRING(white) ID(Color)"},
    });
}

// Between Fog and "}" the words have their own meaning: Off is fog mode 0 instead of the OFF
// token, and Global is -1. Main keywords such as Pass and Shader are plain names until the brace
// closes.
TEST(ShaderLexerTest, FogBlocksHaveFogWords)
{
    ExpectTokens({
        {"Fog { Mode Exp2 Color (1,1,1,1) Density 0.5 Range 1, 2 } Color",
         "FOG '{' MODE FOG_MODE:3 COLOR '(' NUMBER:1 ',' NUMBER:1 ',' NUMBER:1 ',' NUMBER:1 ')' "
         "DENSITY NUMBER:0.5 RANGE NUMBER:1 ',' NUMBER:2 '}' COLOR"},
        {"Fog { Mode Off Linear Exp Global }",
         "FOG '{' MODE FOG_MODE:0 FOG_MODE:1 FOG_MODE:2 FOG_MODE:-1 '}'"},
        {"Fog { Pass Shader [_FogColor] }",
         "FOG '{' ID(Pass) ID(Shader) BRACKET_NAME(_FogColor) '}'"},
    });
}

// After ColorMaterial the scanner drops input until it finds Emission or AmbientAndDiffuse, even
// in the middle of a word: "xEmissionx" gives mode 1 and leaves "x" as a name. Comments and
// strings get no special treatment here. With neither word ahead, the rest of the input is
// swallowed.
TEST(ShaderLexerTest, ColorMaterialSkipsEverythingButItsTwoWords)
{
    ExpectTokens({
        {"ColorMaterial AmbientAndDiffuse Pass", "COLORMATERIAL COLORMATERIAL_MODE:2 PASS"},
        {"ColorMaterial // [x] \"y\" 12 Pass\n xEmissionx",
         "COLORMATERIAL COLORMATERIAL_MODE:1 ID(x)"},
        {"ColorMaterial ambientanddiffuse", "COLORMATERIAL COLORMATERIAL_MODE:2"},
        {"ColorMaterialX Emission", "ID(ColorMaterialX) EMISSION"},
        {"ColorMaterial Pass", "COLORMATERIAL"},
    });
}

// Outside a texture block, Bind makes channel words known until one is read, so in "Color Color"
// the first is channel 2 and the second the keyword. TexCoord alone is 4, TexCoordN is 5 + N and
// AttrN is 13 + N, so TexCoord7 is 12 and Attr15 is 28. Attr16 is past the range and stays a name.
TEST(ShaderLexerTest, ChannelModeNamesVertexInputs)
{
    ExpectTokens({
        {"Bind \"vertex\", texcoord0", "BIND STRING(vertex) ',' CHANNEL:5"},
        {"texcoord0 Vertex", "ID(texcoord0) ID(Vertex)"},
        {"Bind \"c\", Color0 Bind \"c\", Color Color",
         "BIND STRING(c) ',' CHANNEL:2 BIND STRING(c) ',' CHANNEL:2 COLOR"},
        {"Bind \"n\", Pass Normal", "BIND STRING(n) ',' PASS CHANNEL:3"},
        {"Bind \"t\", TexCoord Bind \"t\", TexCoord7 Bind \"a\", attr0 Bind \"a\", Attr15",
         "BIND STRING(t) ',' CHANNEL:4 BIND STRING(t) ',' CHANNEL:12 BIND STRING(a) ',' "
         "CHANNEL:13 BIND STRING(a) ',' CHANNEL:28"},
        {"Bind \"x\", SetTexture Float 2D Attr16 Vertex",
         "BIND STRING(x) ',' ID(SetTexture) ID(Float) NUMBER:2 ID(D) ID(Attr16) CHANNEL:1"},
    });
}

// A minus belongs to the number when digits or a dot with digits follow; a plus never does, and
// there is no exponent form. An opening quote or bracket without its match comes out as a single
// character, and what follows is scanned as usual. A bracketed name takes no blanks and cannot
// start with a digit.
TEST(ShaderLexerTest, NumbersStringsAndBracketedNames)
{
    ExpectTokens({
        {"12 -1. 0.5 .5 -.25", "NUMBER:12 NUMBER:-1 NUMBER:0.5 NUMBER:0.5 NUMBER:-0.25"},
        {"1.5e3", "NUMBER:1.5 ID(e3)"},
        {"+1", "'+' NUMBER:1"},
        {"1.2.3", "NUMBER:1.2 NUMBER:0.3"},
        {"- -x . 0x10", "'-' '-' ID(x) '.' NUMBER:0 ID(x10)"},
        {"\"a b\" \"\" \"Pass\"", "STRING(a b) STRING() STRING(Pass)"},
        // No escapes: the backslash stays and the quote after it ends the string.
        {"\"a\\\" b", "STRING(a\\) ID(b)"},
        {"\"open", "'\"' ID(open)"},
        {"[_X] [a1#] [ _X] [1] [_X", "BRACKET_NAME(_X) BRACKET_NAME(a1#) '[' ID(_X) ']' '[' "
                                     "NUMBER:1 ']' '[' ID(_X)"},
        {"{}(),=*+-;", "'{' '}' '(' ')' ',' '=' '*' '+' '-' ';'"},
    });
}

TEST(ShaderLexerTest, CommentsAndTheEndOfTheInput)
{
    ExpectTokens({
        {"/* a /* b */ c */ Pass", "PASS"},
        {"// Shader\nPass // x", "PASS"},
        {"/**/Pass/***/", "PASS"},
        {"/*/ */Pass", "PASS"},
        {"/* ** / ***/Pass", "PASS"},
        // The parser takes a negative code as the end of the input.
        {"Pass \x80 Pass", "PASS byte:-128 PASS"},
        {"Pass\xff", "PASS byte:-1"},
    });
    // The length given is the end, whatever follows; so is a zero byte.
    ShaderErrors errors;
    const char text[] = "PassXYZ";
    // Four of the seven characters are passed in. Reading on to the terminator would give the name
    // PassXYZ instead of the keyword.
    ShaderLexer lexer(text, 4, errors);
    SHADER_YYSTYPE value;
    EXPECT_EQ(lexer.Lex(value), PASS);
    EXPECT_EQ(lexer.Lex(value), 0);
    // Fourteen bytes, with the zero at the fifth. The comment opened behind it would report an
    // error if it were reached, and this form of LexAll fails on any message.
    EXPECT_EQ(LexAll(std::string("Pass\0Pass /* \"", 14)), "PASS");
    EXPECT_EQ(LexAll(std::string("\"ab\0cd\"", 7)), "'\"' ID(ab)");
}

TEST(ShaderLexerTest, LineBreaksOfEveryFormCountOnce)
{
    struct LineCase
    {
        const char* text;
        const char* tokens;
    };
    // "\r\n" and "\n\r" count as one break between tokens, but inside a block comment "\n\r"
    // counts as two. #line sets the number for the line after it, so its own break is not counted.
    // Blanks between its digits are dropped ("1 2" is 12), no digits give 0, and larger values
    // stop at 2147483647, where later breaks leave the count unchanged.
    const LineCase cases[] = {
        {"Pass\r\nPass\n\rPass\rPass\nPass", "PASS@1 PASS@2 PASS@3 PASS@4 PASS@5"},
        {"Pass\n\nPass\r\rPass", "PASS@1 PASS@3 PASS@5"},
        {"\"a\nb\r\nc\" Pass", "STRING(a\nb\r\nc)@3 PASS@3"},
        // Inside strings only line feeds count.
        {"\"a\rb\" Pass", "STRING(a\rb)@1 PASS@1"},
        {"/*\n*/Pass /*\r\n*/Pass /*\r*/Pass", "PASS@2 PASS@3 PASS@4"},
        {"/*\n\r*/Pass", "PASS@3"},
        {"/* /*\n*/\n */Pass", "PASS@3"},
        {"// a\r\nPass", "PASS@2"},
        {"a\nb\n#line 40\nPass", "ID(a)@1 ID(b)@2 PASS@40"},
        {"#line 10\r\nPass", "PASS@10"},
        {"#line 10\n\rPass", "PASS@11"},
        {"#LINE\t1 2 \nPass", "PASS@12"},
        {"#line\nPass", "PASS@0"},
        {"#line 7x Pass", "PASS@7"},
        {"#line5 Pass", "ID(#line5)@1 PASS@1"},
        {"#line 1234567890123456789012345678901234567890\nPass\nPass",
         "PASS@2147483647 PASS@2147483647"},
        {"#line 2147483647\nPass\nPass", "PASS@2147483647 PASS@2147483647"},
        {"#line 2147483648\nPass", "PASS@2147483647"},
    };
    for (const LineCase& test : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(LexAll(test.text, errors, true), test.tokens) << test.text;
        EXPECT_TRUE(errors.GetErrors().empty()) << test.text;
    }
}

TEST(ShaderLexerTest, DirectivesAndUnfinishedInputReportAtTheirLine)
{
    struct Message
    {
        const char* message;
        int line;
        bool warning;
    };
    struct DirectiveCase
    {
        const char* text;
        const char* tokens;
        std::vector<Message> messages;
    };
    const DirectiveCase cases[] = {
        {"\n\n\n\n#warning  careful here \nPass", "PASS@6", {{"careful here ", 5, true}}},
        {"#Error broken\r\nPass", "PASS@2", {{"broken", 1, false}}},
        {"Pass #warning\nPass", "PASS@1", {{"Parse error: #warning not terminated", 1, false}}},
        {"#warning   \nPass", "", {{"Parse error: #warning not terminated", 1, false}}},
        {"#error no line break", "", {{"Parse error: #error not terminated", 1, false}}},
        {"Pass\n/* open /* */\nPass",
         "PASS@1",
         {{"Parse error: Block comment not closed (EOF in comment)", 3, false}}},
        {"#warning#error x\n", "ID(#warning#error)@1 ID(x)@1", {}},
    };
    for (const DirectiveCase& test : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(LexAll(test.text, errors, true), test.tokens) << test.text;
        // The walk below steps the iterator once per expected message, so the counts have to match
        // first. A mismatch leaves the whole test, and the later cases do not run.
        ASSERT_EQ(errors.GetErrors().size(), test.messages.size()) << test.text;
        auto error = errors.GetErrors().begin();
        for (const Message& expected : test.messages)
        {
            EXPECT_EQ(error->message, expected.message) << test.text;
            EXPECT_EQ(error->line, expected.line) << test.text;
            EXPECT_EQ(error->warning, expected.warning) << test.text;
            ++error;
        }
    }
    ShaderErrors errors;
    LexAll("#error a\n", errors);
    EXPECT_TRUE(errors.HasErrors()) << "an #error directive fails the shader";
}
} // namespace
