/*
 * Turns shader text into parser tokens, one for each call of Lex. Lex skips blanks, line breaks
 * and comments, then tries strings, bracketed names, words and numbers in turn and falls back to a
 * single character. Words are looked up in the keyword tables that m_Mode selects, and the keyword
 * found may set the mode for the next call, so a token depends on those before it. The helpers
 * share m_Cursor, which only moves forward, and m_Line, at which messages are reported.
 */
#include "External/shadeform/Library/shader_lex.h"

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cstring>
#include <iterator>

namespace ShadeForm
{
namespace
{
// Returned by the scanning helpers when nothing of theirs starts at the cursor, or when they
// consumed text that is no token (a directive).
const int kNoMatch = INT_MIN;
// 0 could not serve for either code: LexNameStart returns it through LexWord when an unterminated
// directive has ended the input.
const int kSkipped = INT_MIN + 1;
// "#line" saturates here rather than overflow; so does counting lines.
const int kMaxLine = INT_MAX;
const size_t kMaxLineDigits = 255;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c)
{
    return IsLetter(c) || c == '_' || c == '#';
}

bool IsNameCharacter(char c)
{
    return IsNameStart(c) || IsDigit(c);
}

// The digit 0 belongs to a mask though it sets no bit: "ColorMask 0" writes no channel.
bool IsColorMaskCharacter(char c)
{
    const char upper = ToUpper(c);
    return upper == 'R' || upper == 'G' || upper == 'B' || upper == 'A' || c == '0';
}

// The predicate must reject the zero byte, since that is what stops the run at the end of the
// buffer.
size_t RunLength(const char* text, bool (*belongs)(char))
{
    size_t length = 0;
    while (belongs(text[length]))
        ++length;
    return length;
}

// The text begins with the word, compared without case; the zero byte that ends the buffer
// stops the comparison.
bool BeginsWithWord(const char* text, const char* word)
{
    for (; *word != '\0'; ++text, ++word)
    {
        if (ToLower(*text) != ToLower(*word))
            return false;
    }
    return true;
}

bool EqualsWord(const char* text, size_t length, const char* word)
{
    return std::strlen(word) == length && BeginsWithWord(text, word);
}

// "-"? then digits with an optional "." and fraction, or "." and digits. 0 when no number starts.
size_t NumberLength(const char* text)
{
    size_t length = text[0] == '-' ? 1 : 0;
    const size_t digits = RunLength(text + length, IsDigit);
    length += digits;
    if (text[length] == '.')
    {
        // "-.5" has 1 for the sign, no digits and a fraction of 1, giving 1 + 1 + 1 = 3; "5."
        // gives 1 + 1 + 0 = 2. A "." or "-." has digits on neither side and gives 0.
        const size_t fraction = RunLength(text + length + 1, IsDigit);
        if (digits == 0 && fraction == 0)
            return 0;
        return length + 1 + fraction;
    }
    return digits == 0 ? 0 : length;
}

int ColorMaskBits(const char* text, size_t length)
{
    int bits = 0;
    for (size_t i = 0; i < length; ++i)
    {
        switch (ToUpper(text[i]))
        {
        case 'R':
            bits |= kColorWriteR;
            break;
        case 'G':
            bits |= kColorWriteG;
            break;
        case 'B':
            bits |= kColorWriteB;
            break;
        case 'A':
            bits |= kColorWriteA;
            break;
        default:
            break;
        }
    }
    return bits;
}
} // namespace

namespace
{
// Modes count up from 0, so -1 cannot be one of them. The aliases below are ints because nextMode
// has to hold both.
const int kStay = -1;
const int kNormal = ShaderLexer::kModeNormal;
const int kComparison = ShaderLexer::kModeComparison;
const int kColorMask = ShaderLexer::kModeColorMask;
const int kTextureBlock = ShaderLexer::kModeTextureBlock;
const int kFog = ShaderLexer::kModeFog;
const int kColorMaterial = ShaderLexer::kModeColorMaterial;
const int kTexGen = ShaderLexer::kModeTexGen;
const int kChannel = ShaderLexer::kModeChannel;

// Which modes besides normal mode leave a main keyword out.
enum KeywordFlags
{
    // "Float", "Vector", "Matrix", "Keywords", "ConstBuffer", "BindCB": also texture-block words,
    // neither texgen nor channel words.
    kProgramWord = 1,
    // "SetTexture": neither a texgen nor a channel word.
    kNotInTexGenOrChannel = 2,
    // "Color": not a channel word.
    kNotInChannel = 4
};

// A word of a mode's vocabulary: its token, the token's value and the mode it switches to.
struct Keyword
{
    const char* word;
    int token;
    int value;
    int nextMode;
    // KeywordFlags bits. Only kMainKeywords sets any, and FindIn's filters are applied only to
    // that table.
    int flags;
};
} // namespace

namespace
{
// clang-format off
const Keyword kMainKeywords[] = {
    {"Shader", SHADER, 0, kStay, 0},
    {"Properties", PROPERTIES, 0, kStay, 0},
    {"SubShader", SUBSHADER, 0, kStay, 0},
    {"Category", CATEGORY, 0, kStay, 0},
    {"Pass", PASS, 0, kStay, 0},
    {"UsePass", USEPASS, 0, kStay, 0},
    {"GrabPass", GRABPASS, 0, kStay, 0},
    {"Fallback", FALLBACK, 0, kStay, 0},
    {"Dependency", DEPENDENCY, 0, kStay, 0},
    {"LOD", LOD, 0, kStay, 0},
    {"Tags", TAGS, 0, kStay, 0},
    {"Name", NAME, 0, kStay, 0},
    {"Range", RANGE, 0, kStay, 0},
    {"Float", FLOAT, 0, kStay, kProgramWord},
    {"Vector", VECTOR, 0, kStay, kProgramWord},
    {"Matrix", MATRIX, 0, kStay, kProgramWord},
    {"Color", COLOR, 0, kStay, kNotInChannel},
    {"Lighting", LIGHTING, 0, kStay, 0},
    {"SeparateSpecular", SEPARATESPECULAR, 0, kStay, 0},
    {"Material", MATERIAL, 0, kStay, 0},
    {"Ambient", AMBIENT, 0, kStay, 0},
    {"Diffuse", DIFFUSE, 0, kStay, 0},
    {"Specular", SPECULAR, 0, kStay, 0},
    {"Emission", EMISSION, 0, kStay, 0},
    {"Shininess", SHININESS, 0, kStay, 0},
    {"ColorMaterial", COLORMATERIAL, 0, kColorMaterial, 0},
    {"ZWrite", ZWRITE, 0, kStay, 0},
    {"ZTest", ZTEST, 0, kComparison, 0},
    {"AlphaTest", ALPHATEST, 0, kComparison, 0},
    {"AlphaToMask", ALPHATOMASK, 0, kStay, 0},
    {"ColorMask", COLORMASK, 0, kColorMask, 0},
    {"Cull", CULL, 0, kStay, 0},
    {"Front", CULL_FACE, kCullFront, kStay, 0},
    {"Back", CULL_FACE, kCullBack, kStay, 0},
    {"Blend", BLEND, 0, kStay, 0},
    {"BlendOp", BLENDOP, 0, kStay, 0},
    {"Offset", OFFSET, 0, kStay, 0},
    {"Fog", FOG, 0, kFog, 0},
    {"On", ON, 0, kStay, 0},
    {"True", ON, 0, kStay, 0},
    {"Off", OFF, 0, kStay, 0},
    {"False", OFF, 0, kStay, 0},
    {"BindChannels", BINDCHANNELS, 0, kStay, 0},
    {"Bind", BIND, 0, kChannel, 0},
    {"SetTexture", SETTEXTURE, 0, kTextureBlock, kNotInTexGenOrChannel},
    {"Program", PROGRAM, 0, kStay, 0},
    {"SubProgram", SUBPROGRAM, 0, kStay, 0},
    {"Keywords", KEYWORDS, 0, kStay, kProgramWord},
    {"ConstBuffer", CONSTBUFFER, 0, kStay, kProgramWord},
    {"BindCB", BINDCB, 0, kStay, kProgramWord},
};

// The constant-colour factors fold into One and Zero.
const Keyword kBlendKeywords[] = {
    {"Zero", BLEND_FACTOR, kBlendZero, kStay, 0},
    {"One", BLEND_FACTOR, kBlendOne, kStay, 0},
    {"DstColor", BLEND_FACTOR, kBlendDstColor, kStay, 0},
    {"SrcColor", BLEND_FACTOR, kBlendSrcColor, kStay, 0},
    {"OneMinusDstColor", BLEND_FACTOR, kBlendOneMinusDstColor, kStay, 0},
    {"SrcAlpha", BLEND_FACTOR, kBlendSrcAlpha, kStay, 0},
    {"OneMinusSrcColor", BLEND_FACTOR, kBlendOneMinusSrcColor, kStay, 0},
    {"DstAlpha", BLEND_FACTOR, kBlendDstAlpha, kStay, 0},
    {"OneMinusDstAlpha", BLEND_FACTOR, kBlendOneMinusDstAlpha, kStay, 0},
    {"SrcAlphaSaturate", BLEND_FACTOR, kBlendSrcAlphaSaturate, kStay, 0},
    {"OneMinusSrcAlpha", BLEND_FACTOR, kBlendOneMinusSrcAlpha, kStay, 0},
    {"ConstantColor", BLEND_FACTOR, kBlendOne, kStay, 0},
    {"ConstantAlpha", BLEND_FACTOR, kBlendOne, kStay, 0},
    {"OneMinusConstantColor", BLEND_FACTOR, kBlendZero, kStay, 0},
    {"OneMinusConstantAlpha", BLEND_FACTOR, kBlendZero, kStay, 0},
    {"Add", BLEND_OPERATION, 0, kStay, 0},
    {"Sub", BLEND_OPERATION, 1, kStay, 0},
    {"RevSub", BLEND_OPERATION, 2, kStay, 0},
    {"Min", BLEND_OPERATION, 3, kStay, 0},
    {"Max", BLEND_OPERATION, 4, kStay, 0},
};

// Normal and texture-block modes; "2D" and "3D" are matched apart, as they begin with a digit.
const Keyword kDimensionKeywords[] = {
    {"2D", TEXTURE_DIMENSION, kTexDimension2D, kTextureBlock, 0},
    {"3D", TEXTURE_DIMENSION, kTexDimension3D, kTextureBlock, 0},
    {"Cube", TEXTURE_DIMENSION, kTexDimensionCube, kTextureBlock, 0},
    {"Rect", TEXTURE_DIMENSION, kTexDimension2D, kTextureBlock, 0},
    {"Any", TEXTURE_DIMENSION, kTexDimensionAny, kTextureBlock, 0},
};

// Each entry returns to normal mode, so the vocabulary lasts for one of its words; an unlisted
// word becomes an ID and leaves the mode on. "True" means LEqual here, where normal mode gives ON.
const Keyword kComparisonKeywords[] = {
    {"Never", COMPARE_FUNCTION, kFuncNever, kNormal, 0},
    {"Less", COMPARE_FUNCTION, kFuncLess, kNormal, 0},
    {"Equal", COMPARE_FUNCTION, kFuncEqual, kNormal, 0},
    {"LEqual", COMPARE_FUNCTION, kFuncLEqual, kNormal, 0},
    {"Greater", COMPARE_FUNCTION, kFuncGreater, kNormal, 0},
    {"NotEqual", COMPARE_FUNCTION, kFuncNotEqual, kNormal, 0},
    {"GEqual", COMPARE_FUNCTION, kFuncGEqual, kNormal, 0},
    {"Always", COMPARE_FUNCTION, kFuncAlways, kNormal, 0},
    {"True", COMPARE_FUNCTION, kFuncLEqual, kNormal, 0},
    {"False", OFF, 0, kNormal, 0},
    {"Off", OFF, 0, kNormal, 0},
};

const Keyword kColorMaskKeywords[] = {
    {"Off", OFF, 0, kNormal, 0},
    {"False", OFF, 0, kNormal, 0},
};

// The alpha sources ("Previous Alpha"...) are matched apart: they are two words.
const Keyword kTextureBlockKeywords[] = {
    {"SetTexture", SETTEXTURE, 0, kStay, 0},
    {"Bind", BIND, 0, kStay, 0},
    {"ConstantColor", CONSTANTCOLOR, 0, kStay, 0},
    {"Combine", COMBINE, 0, kStay, 0},
    {"Previous", COMBINE_SOURCE, 0, kStay, 0},
    {"Texture", COMBINE_SOURCE, 1, kStay, 0},
    {"Constant", COMBINE_SOURCE, 2, kStay, 0},
    {"Primary", COMBINE_SOURCE, 3, kStay, 0},
    {"One", ONE, 0, kStay, 0},
    {"Quad", QUAD, 0, kStay, 0},
    {"Double", DOUBLE, 0, kStay, 0},
    {"Lerp", LERP, 0, kStay, 0},
    {"Dot3", DOT3, 0, kStay, 0},
    {"Dot3RGBA", DOT3RGBA, 0, kStay, 0},
    {"LightmapMode", LIGHTMAPMODE, 0, kStay, 0},
    {"TexGen", TEXGEN, 0, kTexGen, 0},
};

// Every entry goes back to the texture block, because only kTextureBlockKeywords has the "TexGen"
// that leads here.
const Keyword kTexGenKeywords[] = {
    {"SphereMap", TEXGEN_MODE, kTexGenSphereMap, kTextureBlock, 0},
    {"ObjectLinear", TEXGEN_MODE, kTexGenObject, kTextureBlock, 0},
    {"EyeLinear", TEXGEN_MODE, kTexGenEyeLinear, kTextureBlock, 0},
    {"CubeReflect", TEXGEN_MODE, kTexGenCubeReflect, kTextureBlock, 0},
    {"CubeNormal", TEXGEN_MODE, kTexGenCubeNormal, kTextureBlock, 0},
};

// Fog mode consults no other table, so "Color" and "Range" are repeated here, and "Off" is a fog
// mode instead of the OFF token. The entries keep the mode on until LexSingleCharacter meets '}'.
// The -1 of "Global" stands for g_GlobalFogMode.
const Keyword kFogKeywords[] = {
    {"Color", COLOR, 0, kStay, 0},
    {"Mode", MODE, 0, kStay, 0},
    {"Density", DENSITY, 0, kStay, 0},
    {"Range", RANGE, 0, kStay, 0},
    {"Off", FOG_MODE, kFogDisabled, kStay, 0},
    {"Linear", FOG_MODE, kFogLinear, kStay, 0},
    {"Exp", FOG_MODE, kFogExp, kStay, 0},
    {"Exp2", FOG_MODE, kFogExp2, kStay, 0},
    {"Global", FOG_MODE, -1, kStay, 0},
};

// The numbers run on without gaps: "TexCoordN" is 5 + N and "AttrN" is 13 + N, so "Attr15" is 28.
// "TexCoord" without a digit has its own number, 4, while "Color" and "Color0" share 2.
const Keyword kChannelKeywords[] = {
    {"Vertex", CHANNEL, 1, kNormal, 0},      {"Color", CHANNEL, 2, kNormal, 0},
    {"Color0", CHANNEL, 2, kNormal, 0},      {"Normal", CHANNEL, 3, kNormal, 0},
    {"TexCoord", CHANNEL, 4, kNormal, 0},    {"TexCoord0", CHANNEL, 5, kNormal, 0},
    {"TexCoord1", CHANNEL, 6, kNormal, 0},   {"TexCoord2", CHANNEL, 7, kNormal, 0},
    {"TexCoord3", CHANNEL, 8, kNormal, 0},   {"TexCoord4", CHANNEL, 9, kNormal, 0},
    {"TexCoord5", CHANNEL, 10, kNormal, 0},  {"TexCoord6", CHANNEL, 11, kNormal, 0},
    {"TexCoord7", CHANNEL, 12, kNormal, 0},  {"Attr0", CHANNEL, 13, kNormal, 0},
    {"Attr1", CHANNEL, 14, kNormal, 0},      {"Attr2", CHANNEL, 15, kNormal, 0},
    {"Attr3", CHANNEL, 16, kNormal, 0},      {"Attr4", CHANNEL, 17, kNormal, 0},
    {"Attr5", CHANNEL, 18, kNormal, 0},      {"Attr6", CHANNEL, 19, kNormal, 0},
    {"Attr7", CHANNEL, 20, kNormal, 0},      {"Attr8", CHANNEL, 21, kNormal, 0},
    {"Attr9", CHANNEL, 22, kNormal, 0},      {"Attr10", CHANNEL, 23, kNormal, 0},
    {"Attr11", CHANNEL, 24, kNormal, 0},     {"Attr12", CHANNEL, 25, kNormal, 0},
    {"Attr13", CHANNEL, 26, kNormal, 0},     {"Attr14", CHANNEL, 27, kNormal, 0},
    {"Attr15", CHANNEL, 28, kNormal, 0},
};
// clang-format on

const char* const kAlphaSourceWords[] = {"Previous", "Texture", "Constant", "Primary"};

// Returns the first entry that passes both filters and equals the word. One excluded bit is enough
// to drop an entry, but all required bits must be present; the default zeros drop nothing.
template <size_t N>
const Keyword* FindIn(const Keyword (&table)[N], const char* word, size_t length, int excluded = 0,
                      int required = 0)
{
    for (const Keyword& keyword : table)
    {
        if ((keyword.flags & excluded) != 0 || (keyword.flags & required) != required)
            continue;
        if (EqualsWord(word, length, keyword.word))
            return &keyword;
    }
    return nullptr;
}

// Tries the mode's tables in order, so its own words win: "One" is ONE in a texture block but
// BLEND_FACTOR in normal mode. Comparison, colour-mask and fog modes see one table; texture-block,
// texgen and channel modes fall back to the main keywords, filtered by their flags. Null means the
// word is a plain name.
const Keyword* FindKeyword(int mode, const char* word, size_t length)
{
    const Keyword* found = nullptr;
    switch (mode)
    {
    case kNormal:
        found = FindIn(kMainKeywords, word, length);
        if (found == nullptr)
            found = FindIn(kBlendKeywords, word, length);
        if (found == nullptr)
            found = FindIn(kDimensionKeywords, word, length);
        return found;
    case kComparison:
        return FindIn(kComparisonKeywords, word, length);
    case kColorMask:
        return FindIn(kColorMaskKeywords, word, length);
    case kTextureBlock:
        found = FindIn(kTextureBlockKeywords, word, length);
        if (found == nullptr)
            found = FindIn(kDimensionKeywords, word, length);
        // Requiring kProgramWord lets just the six program words through, so "Pass" in a texture
        // block is a name.
        if (found == nullptr)
            found = FindIn(kMainKeywords, word, length, 0, kProgramWord);
        return found;
    case kFog:
        return FindIn(kFogKeywords, word, length);
    case kTexGen:
        found = FindIn(kTexGenKeywords, word, length);
        if (found == nullptr)
            found = FindIn(kMainKeywords, word, length, kProgramWord | kNotInTexGenOrChannel);
        return found;
    case kChannel:
        found = FindIn(kChannelKeywords, word, length);
        if (found == nullptr)
            found = FindIn(kMainKeywords, word, length,
                           kProgramWord | kNotInTexGenOrChannel | kNotInChannel);
        return found;
    default:
        return nullptr;
    }
}
} // namespace

char* CreateTokenString(const char* text, size_t length)
{
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// The length counts both delimiters and must be at least 2, or the subtraction wraps. "[_Tex]" has
// 6 and yields the 4 characters "_Tex"; a pair of quotes with nothing between has 2 and yields an
// empty string.
char* CreateBracketString(const char* text, size_t length)
{
    return CreateTokenString(text + 1, length - 2);
}

ShaderLexer::ShaderLexer(const char* text, unsigned long length, ShaderErrors& errors)
    : m_Errors(errors)
    , m_TokenLength(0)
    , m_Line(1)
    , m_Mode(kModeNormal)
    , m_Ended(false)
{
    size_t used = 0;
    if (text != nullptr && length != 0)
    {
        const void* zero = std::memchr(text, '\0', length);
        used = zero != nullptr ? static_cast<const char*>(zero) - text : length;
    }
    // Null or zero-length text gives a buffer of just the two zeros, and the first Lex returns 0.
    m_Buffer.assign(used + 2, '\0');
    if (used != 0)
        std::memcpy(m_Buffer.data(), text, used);
    m_Cursor = m_Buffer.data();
    m_TokenStart = m_Cursor;
}

void ShaderLexer::ReportParseError(const char* message)
{
    m_Errors.AddShaderError(Format("Parse error: %s", message), m_Line, false, false);
}

// Each pass of the loop either skips one piece of text and starts over or returns. value is
// written only for tokens that carry one; single characters and the end leave it as it was.
// Comments are tested before '/' can become a single character, and strings are taken whole, so a
// comment opener inside quotes starts no comment.
int ShaderLexer::Lex(SHADER_YYSTYPE& value)
{
    for (;;)
    {
        m_TokenStart = m_Cursor;
        m_TokenLength = 0;
        if (m_Ended || *m_Cursor == '\0')
            return 0;
        // Has to come before blanks and comments are handled, since this mode scans the raw text
        // for its word.
        if (m_Mode == kModeColorMaterial)
            return LexColorMaterial(value);

        const char c = *m_Cursor;
        if (c == ' ' || c == '\t')
        {
            while (*m_Cursor == ' ' || *m_Cursor == '\t')
                ++m_Cursor;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            SkipLineBreak();
            continue;
        }
        if (c == '/' && m_Cursor[1] == '/')
        {
            SkipLineComment();
            continue;
        }
        if (c == '/' && m_Cursor[1] == '*')
        {
            if (!SkipBlockComment())
                return 0;
            continue;
        }
        // A quote or bracket that LexString or LexBracketName turns down has not been consumed; it
        // falls through LexWord and comes out as a single character.
        if (c == '"' && LexString(value))
            return STRING;
        if (c == '[' && LexBracketName(value))
            return BRACKET_NAME;
        const int word = LexWord(value);
        if (word == kSkipped)
            continue;
        if (word != kNoMatch)
            return word;
        return LexSingleCharacter();
    }
}

// Commits a token: records its place, moves the cursor past it and gives the code back for the
// caller to return. The start is set again because LexColorMaterial may have moved the cursor
// since Lex set it.
int ShaderLexer::Token(int token, size_t length)
{
    m_TokenStart = m_Cursor;
    m_TokenLength = length;
    m_Cursor += length;
    return token;
}

void ShaderLexer::CountLine()
{
    if (m_Line < kMaxLine)
        ++m_Line;
}

// A mixed pair of carriage return and line feed, in either order, is one line. Two equal
// characters are two breaks, the second left for Lex's next pass.
void ShaderLexer::SkipLineBreak()
{
    const char first = *m_Cursor++;
    if ((first == '\r' && *m_Cursor == '\n') || (first == '\n' && *m_Cursor == '\r'))
        ++m_Cursor;
    CountLine();
}

void ShaderLexer::SkipLineComment()
{
    while (*m_Cursor != '\0' && *m_Cursor != '\r' && *m_Cursor != '\n')
        ++m_Cursor;
}

// Comments nest: one opened and closed inside another takes depth through 1, 2 and 1, and the
// outer close is still needed to reach 0.
bool ShaderLexer::SkipBlockComment()
{
    m_Cursor += 2;
    size_t depth = 1;
    for (;;)
    {
        const char c = *m_Cursor;
        if (c == '\0')
        {
            ReportParseError("Block comment not closed (EOF in comment)");
            m_Ended = true;
            return false;
        }
        ++m_Cursor;
        if (c == '/' && *m_Cursor == '*')
        {
            ++m_Cursor;
            ++depth;
        }
        else if (c == '*')
        {
            while (*m_Cursor == '*')
                ++m_Cursor;
            if (*m_Cursor == '/')
            {
                ++m_Cursor;
                if (--depth == 0)
                    return true;
            }
        }
        else if (c == '\n')
            CountLine();
        else if (c == '\r')
        {
            CountLine();
            if (*m_Cursor == '\n')
                ++m_Cursor;
        }
    }
}

// Takes everything up to the next quote; there are no escapes, so a backslash does not protect a
// quote. Strings may span lines, and their line feeds are counted. With no closing quote nothing
// is consumed.
bool ShaderLexer::LexString(SHADER_YYSTYPE& value)
{
    const char* close = std::strchr(m_Cursor + 1, '"');
    if (close == nullptr)
        return false;
    for (const char* c = m_Cursor + 1; c != close; ++c)
    {
        if (*c == '\n')
            CountLine();
    }
    const size_t length = close + 1 - m_Cursor;
    value.stringValue = CreateBracketString(m_Cursor, length);
    Token(STRING, length);
    return true;
}

// Accepts one name without blanks: "[_Color]" matches, "[ _Color ]" and "[2]" do not. The checks
// come before anything is allocated or consumed, so on false Lex can return '[' alone.
bool ShaderLexer::LexBracketName(SHADER_YYSTYPE& value)
{
    if (!IsNameStart(m_Cursor[1]))
        return false;
    const size_t name = RunLength(m_Cursor + 1, IsNameCharacter);
    if (m_Cursor[1 + name] != ']')
        return false;
    value.stringValue = CreateBracketString(m_Cursor, name + 2);
    Token(BRACKET_NAME, name + 2);
    return true;
}

int ShaderLexer::LexWord(SHADER_YYSTYPE& value)
{
    const char c = *m_Cursor;
    if (IsNameStart(c))
        return LexNameStart(value, RunLength(m_Cursor, IsNameCharacter));
    if (IsDigit(c) || c == '-' || c == '.')
        return LexNumberStart(value);
    return kNoMatch;
}

// Tries the meanings of a name run from special to general: directives, two-word alpha sources,
// colour masks, keywords of the current mode, and last a plain name. run covers the whole word, so
// "#line5" is no directive but a name.
int ShaderLexer::LexNameStart(SHADER_YYSTYPE& value, size_t run)
{
    if (EqualsWord(m_Cursor, run, "#line"))
    {
        m_Cursor += run;
        ScanLineDirective();
        return kSkipped;
    }
    const bool warning = EqualsWord(m_Cursor, run, "#warning");
    if (warning || EqualsWord(m_Cursor, run, "#error"))
    {
        m_Cursor += run;
        return ScanErrorOrWarning(warning) ? kSkipped : 0;
    }
    // Checked before the keyword table, which would stop at "Previous". Exactly one space may
    // stand between the words; run + 6 covers it and five letters, so "Previous Alpha" is 8 + 6 =
    // 14 characters. The order of kAlphaSourceWords follows the values in kTextureBlockKeywords:
    // "Texture" is 1 and "Texture Alpha" is 1 + kCombinerSourceAlpha.
    if (m_Mode == kModeTextureBlock)
    {
        for (int source = 0; source < 4; ++source)
        {
            if (EqualsWord(m_Cursor, run, kAlphaSourceWords[source]) && m_Cursor[run] == ' ' &&
                BeginsWithWord(m_Cursor + run + 1, "Alpha"))
            {
                value.intValue = source + kCombinerSourceAlpha;
                return Token(COMBINE_SOURCE, run + 6);
            }
        }
    }
    // The entire run has to consist of mask characters: "RGB" has 3 of 3, while "Red" has 1 of 3
    // and becomes an ID with the mode still on.
    if (m_Mode == kModeColorMask && RunLength(m_Cursor, IsColorMaskCharacter) == run)
    {
        value.intValue = ColorMaskBits(m_Cursor, run);
        m_Mode = kModeNormal;
        return Token(COLORMASK_BITS, run);
    }
    if (const Keyword* keyword = FindKeyword(m_Mode, m_Cursor, run))
        return KeywordToken(keyword->token, keyword->value, keyword->nextMode, run, value);
    value.stringValue = CreateTokenString(m_Cursor, run);
    return Token(ID, run);
}

int ShaderLexer::LexNumberStart(SHADER_YYSTYPE& value)
{
    const size_t number = NumberLength(m_Cursor);
    const bool dimensions = m_Mode == kModeNormal || m_Mode == kModeTextureBlock;
    // "2D" has to be caught here, as NumberLength would cut it to the number 2. Subtracting '2'
    // indexes kDimensionKeywords, so its first two entries must stay 2D and 3D, in that order.
    if (dimensions && (m_Cursor[0] == '2' || m_Cursor[0] == '3') && ToUpper(m_Cursor[1]) == 'D')
    {
        const Keyword& dimension = kDimensionKeywords[m_Cursor[0] - '2'];
        return KeywordToken(dimension.token, dimension.value, dimension.nextMode, 2, value);
    }
    if (m_Mode == kModeColorMask && m_Cursor[0] == '0')
    {
        const size_t mask = RunLength(m_Cursor, IsColorMaskCharacter);
        // The longer match wins and a tie goes to the mask: "0" is 1 against 1 and "0A" is 2
        // against 1, both masks, but "0.5" is 1 against 3 and stays a number.
        if (mask >= number)
        {
            value.intValue = ColorMaskBits(m_Cursor, mask);
            m_Mode = kModeNormal;
            return Token(COLORMASK_BITS, mask);
        }
    }
    if (number == 0)
        return kNoMatch;
    value.floatValue = SimpleStringToFloat(m_Cursor);
    return Token(NUMBER, number);
}

// The mode set here takes effect with the next call of Lex. nextMode must be kStay or a value of
// Mode, as the cast checks nothing.
int ShaderLexer::KeywordToken(int token, int tokenValue, int nextMode, size_t length,
                              SHADER_YYSTYPE& value)
{
    value.intValue = tokenValue;
    if (nextMode != kStay)
        m_Mode = static_cast<Mode>(nextMode);
    return Token(token, length);
}

// Steps one character at a time until one of the two words begins at the cursor, dropping the text
// before it whatever it is. Normal mode is restored only when a word is found; otherwise the input
// is used up.
int ShaderLexer::LexColorMaterial(SHADER_YYSTYPE& value)
{
    static const char* const kModes[] = {"Emission", "AmbientAndDiffuse"};
    for (; *m_Cursor != '\0'; ++m_Cursor)
    {
        for (size_t mode = 0; mode < std::size(kModes); ++mode)
        {
            if (BeginsWithWord(m_Cursor, kModes[mode]))
            {
                // Relies on the two mode values being consecutive in the order of kModes:
                // "AmbientAndDiffuse" is 1 + kColorMaterialEmission.
                value.intValue = static_cast<int>(mode) + kColorMaterialEmission;
                m_Mode = kModeNormal;
                return Token(COLORMATERIAL_MODE, std::strlen(kModes[mode]));
            }
        }
    }
    m_TokenStart = m_Cursor;
    return 0;
}

// The signed cast gives the same code whether or not the platform's char is signed: byte 233
// becomes -23.
int ShaderLexer::LexSingleCharacter()
{
    const char c = *m_Cursor;
    // No word of these two modes leads back to normal, so the closing brace does. Braces are not
    // counted: the first '}' ends the mode.
    if (c == '}' && (m_Mode == kModeTextureBlock || m_Mode == kModeFog))
        m_Mode = kModeNormal;
    Token(0, 1);
    return static_cast<signed char>(c);
}

void ShaderLexer::ScanLineDirective()
{
    long long line = 0;
    size_t digits = 0;
    for (;; ++m_Cursor)
    {
        const char c = *m_Cursor;
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c))
            break;
        // line is below kMaxLine before each step, so it reaches at most about 21.5 billion and
        // fits a long long; once at the limit, further digits are consumed but ignored.
        if (digits++ < kMaxLineDigits && line < kMaxLine)
            line = line * 10 + (c - '0');
    }
    m_Line = line < kMaxLine ? static_cast<int>(line) : kMaxLine;
    // The character that ends the number is consumed; a line break without counting it.
    const char end = *m_Cursor;
    if (end == '\0')
        return;
    ++m_Cursor;
    if (end == '\r' && *m_Cursor == '\n')
        ++m_Cursor;
}

// Takes the rest of the line after the blanks as the message. An empty message counts as not
// terminated, and so does one that runs to the end of the text. The line break is left for Lex to
// count.
bool ShaderLexer::ScanErrorOrWarning(bool warning)
{
    while (*m_Cursor == ' ' || *m_Cursor == '\t')
        ++m_Cursor;
    const char* message = m_Cursor;
    while (*m_Cursor != '\0' && *m_Cursor != '\r' && *m_Cursor != '\n')
        ++m_Cursor;
    if (m_Cursor == message || *m_Cursor == '\0')
    {
        ReportParseError(warning ? "#warning not terminated" : "#error not terminated");
        m_Ended = true;
        return false;
    }
    m_Errors.AddShaderError(std::string(message, m_Cursor), m_Line, warning, false);
    return true;
}
} // namespace ShadeForm
