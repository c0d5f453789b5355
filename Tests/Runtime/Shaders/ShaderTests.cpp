/*
 * Checks how shader text becomes a usable shader, how failed text ends on one shared default, and
 * how fallbacks, dependencies, levels of detail and keywords are resolved. The tests hand text to
 * SetScript and then look at the parsed shader behind the object. Where one text names another
 * shader, a ScriptMapper is first filled from hand-built bytes and registered as a manager,
 * because names are looked up through it. The mapper slot, the global level of detail and the
 * keyword table outlive a single test, so the tests that change them put them back.
 */
#include "External/shadeform/Library/intshader.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <string>

namespace
{
// Allowed difference per channel on the 0 to 255 scale: for an expected 255 a pixel value of 252
// passes and 251 fails.
const int kTolerance = 3;

// Compares red, green and blue; alpha takes no part in the result.
void ExpectNear(ColorRGBA32 actual, ColorRGBA32 expected)
{
    EXPECT_NEAR(actual.r, expected.r, kTolerance);
    EXPECT_NEAR(actual.g, expected.g, kTolerance);
    EXPECT_NEAR(actual.b, expected.b, kTolerance);
}

class ShaderTest : public ShaderAssetTest
{
};

TEST_F(ShaderTest, TextWithoutUsableSubShaderLeavesTheMagentaDefault)
{
    // One text has a pass with nothing but a vertex program, the other a pass with an unknown
    // word. Both give their name ahead of the part that fails, and the object keeps that name
    // although it runs the default shader.
    const struct
    {
        const char* text;
        const char* name;
    } cases[] = {
        {"Shader \"NeedsProgram\" { SubShader { Pass { Program \"vp\" { SubProgram \"opengl\" { "
         "\"!!ARBvp1.0 END\" } } } } }",
         "NeedsProgram"},
        {"Shader \"Broken\" { SubShader { Pass { Nonsense } } }", "Broken"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Built by hand because MakeShader drops the answer of SetScript, which is what is checked
        // here.
        Shader& shader = Track(CreateObjectFromCode<Shader>());
        EXPECT_FALSE(shader.SetScript(c.text));
        EXPECT_FALSE(shader.IsSupported());
        EXPECT_EQ(shader.GetShadeFormShader(), Shader::GetDefaultShadeFormShader());
        EXPECT_STREQ(shader.GetName(), c.name);
    }
}

TEST_F(ShaderTest, SetScriptAnswersWhetherTheTextGaveAUsableShader)
{
    Shader& shader = MakeShader(ColorTexture("Test/Good"));
    EXPECT_TRUE(shader.IsSupported());
    EXPECT_STREQ(shader.GetName(), "Test/Good");
    EXPECT_EQ(shader.GetScriptClassName(), "Test/Good");
    // The same object goes from usable to failed and back. Bad text swaps in the shared default,
    // and good text after it must replace that default again.
    EXPECT_FALSE(shader.SetScript("garbage"));
    EXPECT_EQ(shader.GetShadeFormShader(), Shader::GetDefaultShadeFormShader());
    EXPECT_TRUE(shader.SetScript(ColorTexture("Test/Good")));
}

TEST_F(ShaderTest, DefaultShaderDrawsMagenta)
{
    // The stage of "_Dummy" samples the engine's default texture.
    builtintex::GenerateBuiltinTextures();
    Shader* shader = Shader::GetDefault();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetHideFlags(), 13);
    // A second call must hand out the same object: the default is shared until
    // CleanupDefaultShader drops it in TearDown.
    EXPECT_EQ(Shader::GetDefault(), shader);
    Vektu::Material& material = MakeMaterial(*shader);
    ExpectNear(DrawWithMaterial(material), ColorRGBA32(255, 0, 255, 255));
}

TEST_F(ShaderTest, ReparseOfAShaderFallingBackToItselfDoesNotReachTheOldShader)
{
    // This first text puts the name on a living shader, so the fallback below has something to
    // find.
    Shader& shader = MakeShader(ColorTexture("Test/Self"));
    // The fallback's look-up finds this shader while its new text is being parsed.
    ScriptMapper& mapper = Track(NewObject<ScriptMapper>());
    ByteBuilder entries;
    // The mapper's stream is a count, then for each entry the shader's instance ID, a zero integer
    // and the name.
    entries.Int32(1);
    AppendString(entries.Int32(shader.GetInstanceID()).Int32(0), "Test/Self");
    ReadObject(mapper, entries.Array());
    SetManagerPtrInContext(ManagerContext::kScriptMapper, &mapper);
    EXPECT_TRUE(shader.SetScript("Shader \"Test/Self\" { SubShader { Pass { Color (1,0,0,1) } } "
                                 "Fallback \"Test/Self\" }"));
    EXPECT_TRUE(shader.IsSupported());
    // One sub-shader is the new text's own; a count of 2 would mean the old shader's had been
    // taken in through the fallback.
    EXPECT_EQ(shader.GetShadeFormShader()->GetSubShaderCount(), 1);
    // The mapper is destroyed with the other tracked objects, so the manager slot must not keep
    // pointing at it.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
}

TEST_F(ShaderTest, LevelOfDetailReselectsAndRequeuesMaterialsWithoutCustomQueue)
{
    Shader& shader = MakeShader(
        "Shader \"Test/LOD\" { SubShader { LOD 300 Tags { \"Queue\" = \"Transparent\" } Pass { "
        "Color (1,0,0,1) } } SubShader { LOD 100 Pass { Color (0,1,0,1) } } }");
    // The global limit is static and would carry over into later tests, so it is saved here and
    // restored at the end.
    const int globalLOD = Shader::GetGlobalMaximumShaderLOD();
    Vektu::Material& follows = MakeMaterial(shader);
    Vektu::Material& custom = MakeMaterial(shader);
    custom.SetCustomRenderQueue(2500);
    EXPECT_EQ(follows.GetRenderQueue(), 3000);
    // A limit of 200 rules out the sub-shader of LOD 300 and admits the one of LOD 100, so index 1
    // becomes active.
    shader.SetMaximumShaderLOD(200);
    EXPECT_EQ(shader.GetShadeFormShader()->GetActiveSubShaderIndex(ShadeForm::kPathForwardIndex),
              1);
    // The queue is the first sub-shader's, whichever is active.
    EXPECT_EQ(follows.GetRenderQueue(), 3000);
    EXPECT_EQ(custom.GetRenderQueue(), 2500);
    // With -1 the shader has no limit of its own and the global one decides: 150 still admits only
    // LOD 100, while 1000 admits LOD 300, which comes first.
    shader.SetMaximumShaderLOD(-1);
    Shader::SetGLobalMaximumShaderLOD(150);
    EXPECT_EQ(shader.GetShadeFormShader()->GetActiveSubShaderIndex(ShadeForm::kPathForwardIndex),
              1);
    Shader::SetGLobalMaximumShaderLOD(1000);
    EXPECT_EQ(shader.GetShadeFormShader()->GetActiveSubShaderIndex(ShadeForm::kPathForwardIndex),
              0);
    EXPECT_EQ(custom.GetRenderQueue(), 2500);
    Shader::SetGLobalMaximumShaderLOD(globalLOD);
}

// Every unsupported shader runs the one default shader: a level of detail set through one of
// them must not reach the others.
TEST_F(ShaderTest, ALevelOfDetailSetOnAnUnsupportedShaderLeavesTheSharedDefaultAsItIs)
{
    Shader& unsupported = Track(CreateObjectFromCode<Shader>());
    ASSERT_FALSE(unsupported.SetScript("garbage"));
    const ShadeForm::IntShader* shared = Shader::GetDefaultShadeFormShader();
    ASSERT_EQ(unsupported.GetShadeFormShader(), shared);
    const int before = shared->GetMaximumShaderLOD();
    // The new limit has to differ from the old one, or a write that reached the shared shader
    // would go unseen: 50 turns into 60, anything else into 50.
    unsupported.SetMaximumShaderLOD(before == 50 ? 60 : 50);
    EXPECT_EQ(shared->GetMaximumShaderLOD(), before);
    EXPECT_EQ(unsupported.GetMaximumShaderLOD(), before);
}

// What a renderer's property block may override: every name a pass reads from a sheet, once,
// in pass order; the device's built-in names are never read from a sheet.
TEST_F(ShaderTest, EachSubShaderListsThePropertiesItsPassesRead)
{
    // The first sub-shader repeats _Color within a pass and again in the second pass, and mixes
    // sheet names with built-in ones, so both duplicates and built-ins have to be filtered.
    Shader& shader = MakeShader(
        "Shader \"Test/Names\" { SubShader { Pass { Material { Diffuse [_Color] Ambient [_Color] "
        "Shininess [_Shininess] } Lighting On Color [_Color] AlphaTest Greater [_Cutoff] "
        "SetTexture [_MainTex] { Matrix [_Placement] constantColor [_Tint] combine texture * "
        "constant } } Pass { Fog { Color [_FogTint] } Color [_Color] SetTexture [vektu_Lightmap] "
        "{ Matrix [vektu_LightmapMatrix] combine texture } } } SubShader { Pass { Color (1, 0, 0, "
        "1) } } }");
    ASSERT_TRUE(shader.IsSupported());
    ASSERT_EQ(shader.GetShadeFormShader()->GetSubShaderCount(), 2);
    const auto namesOf = [&shader](int subShader)
    {
        std::vector<std::string> names;
        for (ShadeForm::FastPropertyName name : shader.GetSubShaderPropertyNames(subShader))
            names.push_back(name.GetName());
        return names;
    };
    // _Color is read four times but stands once, at its first use. The second pass adds only
    // _FogTint, because vektu_Lightmap and vektu_LightmapMatrix come from the device.
    EXPECT_EQ(namesOf(0), (std::vector<std::string>{"_Color", "_Shininess", "_Cutoff", "_MainTex",
                                                    "_Placement", "_Tint", "_FogTint"}));
    EXPECT_EQ(namesOf(1), std::vector<std::string>{});
    // The valid indices are 0 and 1; the values just outside give an empty list instead of
    // failing.
    for (int outOfRange : {-1, 2})
        EXPECT_TRUE(shader.GetSubShaderPropertyNames(outOfRange).empty()) << outOfRange;
    // The magenta default reads only its stage's texture.
    EXPECT_EQ(Shader::GetDefault()->GetSubShaderPropertyNames(0).size(), 1U);
}

TEST_F(ShaderTest, RemappingReportsTheUsedShadersAndTheFallbackWithoutChangingThem)
{
    Shader& base = MakeShader(ColorTexture("Test/Base"));
    Shader& other = MakeShader(ColorTexture("Test/Other"));
    ScriptMapper& mapper = Track(NewObject<ScriptMapper>());
    ByteBuilder entries;
    entries.Int32(2);
    AppendString(entries.Int32(base.GetInstanceID()).Int32(0), "Test/Base");
    AppendString(entries.Int32(other.GetInstanceID()).Int32(0), "Test/Other");
    ReadObject(mapper, entries.Array());
    SetManagerPtrInContext(ManagerContext::kScriptMapper, &mapper);
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<int> used;
        int fallback; // 0: no "m_Fallback" entry
    };
    // In the last case the expected order is base, then other, although the text writes the
    // dependency ahead of the fallback.
    const Case cases[] = {
        {"no references", "Shader \"Test/Plain\" { SubShader { Pass { } } }", {}, 0},
        {"a fallback",
         "Shader \"Test/Falls\" { SubShader { Pass { } } Fallback \"Test/Base\" }",
         {base.GetInstanceID()},
         base.GetInstanceID()},
        {"a dependency and a fallback",
         "Shader \"Test/Both\" { SubShader { Pass { } } Dependency \"Extra\" = \"Test/Other\" "
         "Fallback \"Test/Base\" }",
         {base.GetInstanceID(), other.GetInstanceID()},
         base.GetInstanceID()},
    };
    for (const Case& test : cases)
    {
        Shader& shader = MakeShader(test.text);
        // Written back, the new IDs must not reach the shader.
        RemapTable table;
        table.remap = {{base.GetInstanceID(), 1}, {other.GetInstanceID(), 2}};
        RemapObject(shader, table, true);
        // The used shaders are visited first and the fallback once more after them, so the last
        // case expects base, other, base.
        std::vector<std::pair<int, TransferMetaFlags>> expected;
        for (int id : test.used)
            expected.emplace_back(id, kMetaHidden);
        if (test.fallback != 0)
            expected.emplace_back(test.fallback, kMetaHidden);
        EXPECT_EQ(table.visited, expected) << test.name;
        EXPECT_EQ(shader.GetShadeFormShader()->GetUsedShaders(), test.used) << test.name;
    }
    // A fallback the map does not know is reported as no shader.
    Shader& lost =
        MakeShader("Shader \"Test/Lost\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    // Nothing is mapped here, as only the visited ID matters: an unresolved fallback shows up as 0
    // and is not skipped.
    RemapTable table;
    RemapObject(lost, table, false);
    EXPECT_EQ(table.visited, (std::vector<std::pair<int, TransferMetaFlags>>{{0, kMetaHidden}}));
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
}

TEST(ShaderKeywordsTest, BuiltinsFirstAndAtMost64Names)
{
    // The table is shared by the whole process, so names left by earlier tests would shift the
    // numbers below.
    keywords::Cleanup();
    EXPECT_EQ(keywords::Create("SPOT"), 0);
    EXPECT_EQ(keywords::Create("HDR_LIGHT_PREPASS_ON"), 18);
    // The built-in names hold 0 to 18, so 45 new names fill 19 to 63.
    for (int i = 19; i < 64; ++i)
        EXPECT_EQ(keywords::Create(("KEY_" + std::to_string(i)).c_str()), i);
    // 64 is one past the last index and means there was no room. Asking again gives 64 again, so a
    // refused name is not remembered.
    EXPECT_EQ(keywords::Create("ONE_TOO_MANY"), 64);
    EXPECT_EQ(keywords::Create("ONE_TOO_MANY"), 64);
    // A full table still finds the names it has. Case counts, so "spot" is a new name and is
    // refused although "SPOT" exists.
    EXPECT_EQ(keywords::Create("KEY_19"), 19);
    EXPECT_EQ(keywords::Create("spot"), 64);
    keywords::Cleanup();
    // Cleanup drops the added names but the built-ins keep their places, so the first new name
    // gets 19 again.
    EXPECT_EQ(keywords::Create("KEY_19"), 19);
    keywords::Cleanup();
}
} // namespace
