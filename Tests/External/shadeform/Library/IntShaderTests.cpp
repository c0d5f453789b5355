/*
 * Checks what a loaded shader answers about itself: which sub-shader serves each lighting path
 * under the level-of-detail limit, its render queue and projector flag, its tags, and its passes
 * by light mode. Each test builds a small shader text, loads it and queries the result. The
 * answers also depend on globals, namely the maximum level of detail and the graphics
 * capabilities, so a test sets these before the load or post-load that reads them.
 */
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/shadertags.h"
#include "Tests/External/shadeform/Library/RuntimeShaderTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <array>
#include <limits>

using namespace ShadeForm;

namespace
{
class IntShaderTest : public RuntimeShaderTest
{
protected:
    void TearDown() override
    {
        // LevelOfDetailLimitsTheSubShaders lowers this global. Left low, it would shut out
        // sub-shaders in the tests that follow.
        g_GlobalMaximumShaderLOD = std::numeric_limits<int>::max();
        RuntimeShaderTest::TearDown();
    }

    static std::array<int, 4> ActivePaths(const IntShader& shader)
    {
        // The order is vertex lit, vertex lit with lightmaps, forward, deferred, and -1 stands for
        // a path without a sub-shader. The expected arrays below rely on this order.
        return {shader.GetActiveSubShaderIndex(kPathVertexLitIndex),
                shader.GetActiveSubShaderIndex(kPathVertexLitLightmapIndex),
                shader.GetActiveSubShaderIndex(kPathForwardIndex),
                shader.GetActiveSubShaderIndex(kPathDeferredIndex)};
    }

    // A sub-shader of one pass per light mode given ("" for a pass without the tag).
    static std::string SubShaderOf(std::initializer_list<const char*> lightModes, int lod = 0)
    {
        std::string text = "SubShader { LOD " + std::to_string(lod) + " ";
        for (const char* lightMode : lightModes)
        {
            text += "Pass { ";
            if (*lightMode != '\0')
                text += std::string("Tags { \"LightMode\" = \"") + lightMode + "\" } ";
            text += "} ";
        }
        return text + "} ";
    }
};

TEST_F(IntShaderTest, EachLightingPathTakesTheFirstSubShaderServingIt)
{
    struct Case
    {
        const char* name;
        std::string subShaders;
        std::array<int, 4> paths;
    };
    // Vertex lit, forward and deferred are ranked, and a richer path gets -1 if its sub-shader
    // comes after that of a simpler one. In "forward before vertex lit", forward keeps 0 because
    // vertex lit is at 1, while deferred would be at 2 and is dropped. The lightmap path is
    // outside this ranking and may come later.
    const Case cases[] = {
        {"only always passes serve vertex lit and forward",
         SubShaderOf({"Always"}),
         {0, -1, 0, -1}},
        {"a richer path may not use a later sub-shader",
         SubShaderOf({"Vertex"}) + SubShaderOf({"ForwardBase"}),
         {0, -1, -1, -1}},
        {"lightmaps are not compared with vertex lit",
         SubShaderOf({"Vertex"}) + SubShaderOf({"VertexLM"}),
         {0, 1, -1, -1}},
        {"one sub-shader for every path",
         SubShaderOf({"Vertex", "VertexLMRGBM", "ForwardBase", "ForwardAdd", "PrePassBase",
                      "PrePassFinal"}),
         {0, 0, 0, 0}},
        {"forward before vertex lit",
         SubShaderOf({"ForwardBase"}) + SubShaderOf({"Vertex"}) + SubShaderOf({"PrePassBase"}),
         {1, -1, 0, -1}},
        {"shadow passes serve no path",
         SubShaderOf({"ShadowCaster", "ShadowCollector"}),
         {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const IntShader& shader = Load("Shader \"T\" { " + c.subShaders + "}");
        EXPECT_EQ(ActivePaths(shader), c.paths);
    }
}

TEST_F(IntShaderTest, LevelOfDetailLimitsTheSubShaders)
{
    IntShader& shader =
        Load("Shader \"T\" { " + SubShaderOf({"Always"}, 300) + SubShaderOf({"Always"}, 200) + "}");
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{0, -1, 0, -1}));
    // A limit of 250 rules out the sub-shader of 300 and leaves the one of 200. The limit is
    // inclusive, as 300 admits the first again, and the setter takes effect without a separate
    // post-load.
    shader.SetMaximumShaderLOD(250);
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{1, -1, 1, -1}));
    shader.SetMaximumShaderLOD(300);
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{0, -1, 0, -1}));
    shader.SetMaximumShaderLOD(100);
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{-1, -1, -1, -1}));

    // -1 hands the limit to the global maximum, read at every post-load.
    g_GlobalMaximumShaderLOD = 250;
    shader.SetMaximumShaderLOD(-1);
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{1, -1, 1, -1}));
    // Changing the global does nothing to a loaded shader until PostLoad. A limit of 200 still
    // admits the second sub-shader, and 199 leaves none.
    g_GlobalMaximumShaderLOD = 200;
    shader.PostLoad();
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{1, -1, 1, -1}));
    g_GlobalMaximumShaderLOD = 199;
    shader.PostLoad();
    EXPECT_EQ(ActivePaths(shader), (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST_F(IntShaderTest, QueueNamesWithOffsets)
{
    struct Case
    {
        const char* text;
        bool parses;
        int queue;
    };
    // The number after the sign is added to the queue's base, so "Transparent-100" is 3000 - 100 =
    // 2900. Text after the digits is ignored, but text straight after the name is an error. The
    // last two cases overflow: one offset does not fit an int by itself, the other when 4000 is
    // added.
    const Case cases[] = {
        {"Background", true, 1000},
        {"geometry", true, 2000},
        {"Geometry+1", true, 2001},
        {"AlphaTest", true, 2450},
        {"Transparent+1", true, 3001},
        {"Transparent-100", true, 2900},
        {"OVERLAY", true, 4000},
        {"Overlay+10junk", true, 4010},
        {"Geometryx", false, -7},
        {"Geometry+", false, -7},
        {"Geo", false, -7},
        {"", false, -7},
        {"Opaque", false, -7},
        {"Geometry+99999999999", false, -7},
        {"Overlay+2147483647", false, -7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A value no queue has, to show that a failed parse leaves the output alone.
        int queue = -7;
        EXPECT_EQ(ParseQueueAndOffset(c.text, queue), c.parses);
        EXPECT_EQ(queue, c.queue);
    }
}

TEST_F(IntShaderTest, TheFirstSubShaderDecidesTheQueueAndProjector)
{
    struct Case
    {
        const char* tags;
        int queue;
        bool ignoreProjector;
    };
    const Case cases[] = {
        {"", 2000, false},
        {"\"Queue\" = \"Transparent+1\"", 3001, false},
        {"\"Queue\" = \"Overlay\" \"IgnoreProjector\" = \"True\"", 4000, true},
        {"\"IgnoreProjector\" = \"False\"", 2000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tags);
        // The second sub-shader asks for Background, so 1000 would appear if it were consulted.
        // Without tags the first one gives 2000, the Geometry queue.
        const IntShader& shader =
            Load(std::string("Shader \"T\" { SubShader { LOD 900 Tags { ") + c.tags +
                 " } Pass { } } SubShader { Tags { \"Queue\" = \"Background\" } Pass { } } }");
        EXPECT_EQ(shader.GetRenderQueue(), c.queue);
        EXPECT_EQ(shader.GetIgnoreProjector(), c.ignoreProjector);
    }

    // Capturing starts before the load, because the message is logged while the shader is loaded.
    // An unknown queue falls back to Geometry and the load still succeeds.
    LogCapture log;
    const IntShader& undefined = Load(OneSubShader("Tags { \"Queue\" = \"Sideways\" } Pass { }"));
    EXPECT_EQ(undefined.GetRenderQueue(), 2000);
    EXPECT_TRUE(log.Contains("Undefined Queue: 'Sideways'")) << log.Console();
}

TEST_F(IntShaderTest, TagsAnswerFromTheFirstSubShaderOrTheFirstThatHasThem)
{
    const IntShader& shader = Load(R"(Shader "T" {
        SubShader { Tags { "RenderType" = "Opaque" } Pass { } }
        SubShader { Tags { "RenderType" = "Cutout" "Special" = "Yes" } Pass { } }
    })");
    // Tag names and values share one set of ids that ignores case, so "SPECIAL" finds "Special"
    // and a value can be compared with the id of "yes".
    const int renderType = GetShaderTagID("RenderType");
    const int special = GetShaderTagID("SPECIAL");
    EXPECT_EQ(shader.GetTag(renderType, true), GetShaderTagID("Opaque"));
    EXPECT_EQ(shader.GetTag(renderType, false), GetShaderTagID("Opaque"));
    // With true the search stops at the first sub-shader. With false it goes on to the next until
    // one has the tag.
    EXPECT_EQ(shader.GetTag(special, true), -1);
    EXPECT_EQ(shader.GetTag(special, false), GetShaderTagID("yes"));
    EXPECT_EQ(shader.GetTag(GetShaderTagID("Missing"), false), -1);
}

TEST_F(IntShaderTest, LightModePassesAreFoundAmongTheUsablePasses)
{
    const IntShader& shader = Load(R"(Shader "T" {
        SubShader {
            Pass { Name "PLAIN" }
            Pass { Name "CASTER" Tags { "LightMode" = "shadowcaster" } }
        }
        SubShader {
            Pass { Name "LATER" Tags { "LightMode" = "ShadowCaster" } }
            Pass { Name "COLLECTOR" Tags { "LightMode" = "ShadowCollector" } }
        }
    })");
    ASSERT_NE(FindLightModePass(shader, kPassShadowCaster), nullptr);
    // CASTER comes before LATER, so the first match in order wins, and its lower-case tag value
    // still counts. COLLECTOR shows that the search goes beyond the first sub-shader.
    EXPECT_EQ(FindLightModePass(shader, kPassShadowCaster)->GetName(), "CASTER");
    ASSERT_NE(FindLightModePass(shader, kPassShadowCollector), nullptr);
    EXPECT_EQ(FindLightModePass(shader, kPassShadowCollector)->GetName(), "COLLECTOR");
    EXPECT_EQ(FindLightModePass(shader, kPassForwardBase), nullptr);

    // A shadow pass past the usable count is not found.
    gGraphicsCaps.hasFixedFunction = false;
    const IntShader& unusable = Load(R"(Shader "T" {
        SubShader { Pass { Tags { "LightMode" = "ShadowCaster" } } }
    })");
    ASSERT_EQ(unusable.GetSubShaderCount(), 1);
    EXPECT_EQ(unusable.GetSubShader(0).GetListedPassCount(), 1);
    EXPECT_EQ(unusable.GetSubShader(0).GetValidPassCount(), 0);
    EXPECT_EQ(FindLightModePass(unusable, kPassShadowCaster), nullptr);
}
} // namespace
