/*
 * Checks the parser that turns shader text into a tree of sub-shaders, passes and states, and the
 * messages it records beside that tree. Tests parse short texts or the project's own shader files
 * and then look into the tree or, where null came back, into the errors. The fixture's errors
 * belong to the latest parse, so they have to be read before the next one. The shader's name is
 * also left in a global, which is set even when the parse fails.
 */
#include "External/shadeform/Library/shadertags.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/External/shadeform/Library/ShaderParseTestSupport.h"
#include "Tests/Support/Core/TestFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ShadeForm;

namespace
{
class PreParseShaderTest : public ShaderParseTest
{
};

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary keeps the bytes as they are in the file. A path that cannot be opened gives an empty
    // string, which then shows up as a failed parse.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string NestedCategories(int depth)
{
    std::string text = "Shader \"Deep\" { ";
    for (int i = 0; i < depth; ++i)
        text += "Category { ";
    text += "SubShader { Pass { } } ";
    for (int i = 0; i < depth; ++i)
        text += "} ";
    return text + "}";
}

TEST_F(PreParseShaderTest, APassThatSetsNothingHasTheDefaultState)
{
    const ParserShaderState& state = ParsePass("").m_State;
    EXPECT_TRUE(state.m_Name.empty());
    EXPECT_EQ(state.m_ZTest, kFuncLEqual);
    EXPECT_TRUE(state.m_ZWrite);
    EXPECT_EQ(state.m_Culling, kCullBack);
    EXPECT_EQ(state.m_SrcBlend, kBlendOne);
    EXPECT_EQ(state.m_DstBlend, kBlendZero);
    EXPECT_EQ(state.m_SrcBlendAlpha, kBlendOne);
    EXPECT_EQ(state.m_DstBlendAlpha, kBlendZero);
    EXPECT_EQ(state.m_BlendOp, 0);
    EXPECT_EQ(state.m_BlendOpAlpha, 0);
    EXPECT_EQ(state.m_ColorMask, 15);
    EXPECT_FALSE(state.m_Lighting);
    EXPECT_FALSE(state.m_SeparateSpecular);
    EXPECT_FALSE(state.m_AlphaToMask);
    EXPECT_EQ(state.m_AlphaTest, kFuncDisabled);
    EXPECT_EQ(state.m_AlphaTestValue.val, 0.0F);
    EXPECT_EQ(state.m_ColorMaterial, kColorMaterialNone);
    EXPECT_EQ(state.m_OffsetFactor, 0.0F);
    EXPECT_EQ(state.m_OffsetUnits, 0.0F);
    for (const ParserVectorValue* colour :
         {&state.m_Color, &state.m_Diffuse, &state.m_Ambient, &state.m_Specular, &state.m_Emission})
    {
        // No property is named, so the literal numbers count: black with an alpha of 1.
        EXPECT_FALSE(colour->var.IsValid());
        EXPECT_EQ(colour->x.val + colour->y.val + colour->z.val, 0.0F);
        EXPECT_EQ(colour->w.val, 1.0F);
    }
    // -1 says the pass states no fog mode, which lets it follow the global one. Its fog values
    // already refer to built-in vectors, so they are looked up when the pass is applied.
    EXPECT_EQ(state.m_FogMode, -1);
    EXPECT_EQ(state.m_FogStart.var, FastPropertyName("vektu_FogStart"));
    EXPECT_EQ(state.m_FogEnd.var, FastPropertyName("vektu_FogEnd"));
    EXPECT_EQ(state.m_FogDensity.var, FastPropertyName("vektu_FogDensity"));
    EXPECT_EQ(state.m_FogColor.var, FastPropertyName("vektu_FogColor"));
    EXPECT_TRUE(state.m_FogColor.var.IsBuiltinVector());
    EXPECT_EQ(state.m_Channels.GetTargetMask(), 0u);
    EXPECT_TRUE(state.m_Tags.empty());
    EXPECT_EQ(state.m_LOD, 0);
    EXPECT_TRUE(errors.GetErrors().empty());
}

TEST_F(PreParseShaderTest, TheProjectsShaderTextsParseWithoutErrors)
{
    const std::string source = GetSourceFolderForTests();
    const std::filesystem::path folder =
        std::filesystem::path(source) / "Runtime/Shaders/BuiltinShaders";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadFile(entry.path());
        parsed = Parse(text);
        ASSERT_NE(parsed, nullptr) << OnlyError();
        // The message is evaluated only if the check fails, so begin() is not read from an empty
        // collection.
        EXPECT_TRUE(errors.GetErrors().empty()) << errors.GetErrors().begin()->message;
        EXPECT_TRUE(BeginsWith(parsed->m_Name, "Vektu/"));
        ASSERT_FALSE(parsed->m_SubShaders.empty());
        EXPECT_FALSE(parsed->m_SubShaders[0]->m_Passes.empty());
        ++count;
    }
    // Keeps the loop from passing on an empty folder. Adding or removing a shader text there means
    // changing this number.
    EXPECT_EQ(count, 5);
}

TEST_F(PreParseShaderTest, TheAdditiveParticleShaderIsStatedInFull)
{
    const std::string source = GetSourceFolderForTests();
    parsed = Parse(ReadFile(std::filesystem::path(source) /
                            "Runtime/Shaders/BuiltinShaders/AdditiveParticle.shadeform"));
    ASSERT_NE(parsed, nullptr) << OnlyError();
    // The list holds passes by a common base, and the cast does not check the kind. It relies on
    // this shader's first pass being an ordinary one.
    const auto& pass = static_cast<const ParserPass&>(*parsed->m_SubShaders[0]->m_Passes[0]);
    const ParserShaderState& state = pass.m_State;
    EXPECT_EQ(state.m_SrcBlend, kBlendSrcAlpha);
    EXPECT_EQ(state.m_DstBlend, kBlendOne);
    EXPECT_EQ(state.m_ColorMask, 14);
    EXPECT_EQ(state.m_Culling, kCullOff);
    EXPECT_FALSE(state.m_ZWrite);
    EXPECT_FALSE(state.m_Lighting);
    EXPECT_EQ(state.m_FogMode, -1);
    // The shader gives its own fog colour, which replaces the default reference to vektu_FogColor
    // while the mode still follows the global one.
    EXPECT_FALSE(state.m_FogColor.var.IsValid());
    EXPECT_EQ(state.m_Channels.GetTargetMask(), (1u << 1) | (1u << 2) | (1u << 4));
    ASSERT_EQ(pass.m_TextureSetup.size(), 2u);
    EXPECT_EQ(pass.m_TextureSetup[0].m_CombColor, 0x01020103u);
    EXPECT_EQ(pass.m_TextureSetup[0].m_ConstantColor.var, FastPropertyName("_Color"));
    EXPECT_EQ(pass.m_TextureSetup[1].m_CombColor, 0x02010100u);
}

TEST_F(PreParseShaderTest, TheDefaultShaderTextParses)
{
    parsed = Parse("Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ "
                   "Cull Off SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t "
                   "\n}");
    ASSERT_NE(parsed, nullptr) << OnlyError();
    EXPECT_EQ(parsed->m_Name, "Default");
    const ParserSubShader& subShader = *parsed->m_SubShaders[0];
    // Both sides of a tag are stored as ids, so the value is compared with the id of "True" and
    // not with text.
    EXPECT_EQ(subShader.m_Tags.at(GetShaderTagID("ForceSupported")), GetShaderTagID("True"));
    const auto& pass = static_cast<const ParserPass&>(*subShader.m_Passes[0]);
    EXPECT_EQ(pass.m_State.m_Culling, kCullOff);
    EXPECT_EQ(pass.m_TextureSetup[0].m_CombColor, 0x01020000u);
}

TEST_F(PreParseShaderTest, TheInputEndsAtAZeroByteOrAHighByte)
{
    const std::string complete = "Shader \"T\" { SubShader { Pass { } } }";
    // The tails hold unbalanced braces, so reading on past the first byte would be a syntax error.
    // The zero byte is built as a string of its own because a literal would end at it.
    for (const std::string& tail : {std::string(1, '\0') + "garbage {", std::string("\x80 junk {"),
                                    std::string("\xc3\xa9 }")})
    {
        parsed = Parse(complete + tail);
        EXPECT_NE(parsed, nullptr) << OnlyError();
    }
    // The length is passed so that the string reaches beyond the zero byte. The parser stops at
    // that byte with the sub-shader still open.
    EXPECT_EQ(Parse(std::string("Shader \"T\" { SubShader {\0 Pass { } } }", 39)), nullptr);
    EXPECT_EQ(OnlyError(), "Parse error: syntax error");
}

TEST_F(PreParseShaderTest, LexerMessagesAreKeptBesideTheShader)
{
    parsed = Parse("Shader \"T\" {\n#warning check this\nSubShader { Pass { } }\n#error bad\n}");
    // An #error line is recorded without stopping the parse. A non-null result therefore does not
    // mean there were no errors, and HasErrors has to be asked.
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(errors.GetErrors().size(), 2u);
    EXPECT_EQ(errors.GetErrors().begin()->message, "check this");
    EXPECT_TRUE(errors.GetErrors().begin()->warning);
    EXPECT_EQ(errors.GetErrors().begin()->line, 2);
    EXPECT_TRUE(errors.HasErrors());

    EXPECT_EQ(Parse("Shader \"T\" { SubShader { Pass { } } /* }"), nullptr);
    // Two again and not four, so each parse starts with an empty list.
    ASSERT_EQ(errors.GetErrors().size(), 2u);
    EXPECT_EQ(errors.GetErrors().begin()->message,
              "Parse error: Block comment not closed (EOF in comment)");
}

TEST_F(PreParseShaderTest, TheLastParsedNameIsThatOfTheLastParse)
{
    Parse("Shader \"First\" { }");
    EXPECT_EQ(g_LastParsedShaderName, "First");
    // The text ends before a name, and the global is empty instead of still saying "First".
    Parse("Shader");
    EXPECT_TRUE(g_LastParsedShaderName.empty());
    Parse("Shader \"Broken\" { Pass");
    EXPECT_EQ(g_LastParsedShaderName, "Broken") << "set as soon as the name is read";
}

TEST_F(PreParseShaderTest, TheParserStackGrowsToTenThousandEntries)
{
    // Each level holds five entries, beyond the 200 the stack starts with.
    parsed = Parse(NestedCategories(1500));
    ASSERT_NE(parsed, nullptr) << OnlyError();
    ASSERT_EQ(parsed->m_SubShaders.size(), 1u);

    // 2100 levels would need about 10500 entries. The parse then gives up with null and a message,
    // so deep nesting in a text has a fixed limit.
    EXPECT_EQ(Parse(NestedCategories(2100)), nullptr);
    EXPECT_EQ(OnlyError(), "Parse error: memory exhausted");
}
} // namespace
