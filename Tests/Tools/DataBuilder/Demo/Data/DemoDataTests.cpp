#include "Platform/Social/SocialStoreFormat.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Demo/DemoSourceTouches.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// The demo's player runs keep their preferences and screenshots in a folder of the program's own.
const bool gUserDataFolder = []
{
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
    return true;
}();

// The player's folder of the build, which holds the demo's Data folder as the build wrote it;
// absolute, as the player makes the data folder its current directory.
std::string PlayerFolder()
{
    return std::filesystem::absolute(GetBuildFolderForTests() + "/bin");
}

std::string PlayerDataFolder()
{
    return PlayerFolder() + "/Data";
}

// A bundle whose "Data" is the demo's but for the named file: copies of the data files, a link
// to the assemblies.
void CopyDemoBundleWithout(const TemporaryFolder& bundle, const std::string& left)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(mkdir((bundle / "Data").c_str(), 0755), 0);
    for (const fs::directory_entry& entry : fs::directory_iterator(PlayerDataFolder()))
    {
        const std::string name = entry.path().filename();
        if (name == left)
            continue;
        if (entry.is_directory())
            ASSERT_EQ(symlink(entry.path().c_str(), (bundle / "Data/" + name).c_str()), 0);
        else
            fs::copy_file(entry.path(), bundle / "Data/" + name);
    }
}

// The dancer's script hears the footstep of "Demo Bob" once, reports the bob half a second in
// (near its top) and cross-fades to "Demo Spin", whose turn it reports half a second later, by
// when the bob has faded out and stopped.
void ExpectDancerLines(const std::string& output)
{
    const char step[] = "Dancer: event Step 7 from Demo Bob at 0.25000 s\n";
    const size_t stepAt = output.find(step);
    ASSERT_NE(stepAt, std::string::npos) << output;
    EXPECT_EQ(output.find(step, stepAt + 1), std::string::npos) << "once";
    const size_t bobAt = output.find("Dancer: Demo Bob at ");
    ASSERT_NE(bobAt, std::string::npos) << output;
    float bobTime = 0.0F;
    float height = 0.0F;
    ASSERT_EQ(sscanf(output.c_str() + bobAt, "Dancer: Demo Bob at %f s, position y %f", &bobTime,
                     &height),
              2);
    EXPECT_GE(bobTime, 0.5F);
    EXPECT_LT(bobTime, 0.6F);
    EXPECT_GT(height, 0.95F);
    EXPECT_LE(height, 1.0F);
    const size_t spinAt = output.find("Dancer: Demo Spin at ", bobAt);
    ASSERT_NE(spinAt, std::string::npos) << output;
    float spinTime = 0.0F;
    float y = 0.0F;
    float w = 0.0F;
    char enabled[8] = {};
    ASSERT_EQ(sscanf(output.c_str() + spinAt,
                     "Dancer: Demo Spin at %f s, rotation y %f w %f, Demo Bob enabled %7s",
                     &spinTime, &y, &w, enabled),
              4);
    EXPECT_GE(spinTime, 0.5F);
    // A turn of 360 degrees a second about y: half the angle is pi t.
    const double halfAngle = 3.14159265358979 * spinTime;
    EXPECT_NEAR(y, std::sin(halfAngle), 2e-3);
    EXPECT_NEAR(w, std::cos(halfAngle), 2e-3);
    EXPECT_STREQ(enabled, "False");
    EXPECT_EQ(output.find("Dancer: Demo Spin at ", spinAt + 1), std::string::npos) << "once";
}

// The terrain probe's rays: one onto the ground at a place whose normalized coordinates it logs,
// the terrain data behind the ground, one onto the top of the first tree's capsule (6 m above the
// ground it stands on), the terrain 30 m high with its corner at 40 -30 -100.
void ExpectTerrainProbeLines(const std::string& output)
{
    const std::string ground =
        "TerrainProbe: ray down at x 103.7000 z 12.9000 hit \"Terrain Ground\" at y ";
    const size_t groundLine = output.find(ground);
    ASSERT_NE(groundLine, std::string::npos) << output;
    char rest[128] = {};
    float groundY = 0.0F;
    ASSERT_EQ(sscanf(output.c_str() + groundLine + ground.size(), "%f%127[^\n]", &groundY, rest), 2)
        << output;
    EXPECT_GT(groundY, -30.0F);
    EXPECT_LT(groundY, 0.0F);
    EXPECT_STREQ(rest, "; texcoord 0.3185 0.5645; terrain at 40.0000 -30.0000 -100.0000");
    // The collider's terrain data, its height at the probe the ground's above the corner.
    const std::string data =
        "TerrainProbe: terrain data \"Demo Terrain\" 129 x 129, size 200.0000 30.0000 200.0000, "
        "5 trees, 2 splat layers, 1 detail layer, height at the probe ";
    const size_t dataLine = output.find(data, groundLine);
    ASSERT_NE(dataLine, std::string::npos) << output;
    EXPECT_NEAR(std::stof(output.substr(dataLine + data.size())), groundY + 30.0F, 0.01F);
    const std::string tree =
        "TerrainProbe: ray down at x 80.0000 z -60.0000 hit \"Terrain Ground\" "
        "at y ";
    const size_t treeLine = output.find(tree, groundLine);
    ASSERT_NE(treeLine, std::string::npos) << output;
    const float treeTop = std::stof(output.substr(treeLine + tree.size()));
    EXPECT_GT(treeTop, -30.0F + 6.0F);
    EXPECT_LT(treeTop, 6.0F);
}

// The effects level's camera tries its image effects in component order: those that draw on this
// device stay on and change the picture, those that need what it lacks turn themselves off and
// change nothing.
void ExpectEffectsProbeLines(const std::string& output)
{
    const struct
    {
        const char* effect;
        bool on;
    } kEffects[] = {{"ColorCorrectionEffect", false},
                    {"GrayscaleEffect", false},
                    {"SepiaToneEffect", true},
                    {"EdgeDetectEffect", false},
                    {"TwirlEffect", false},
                    {"VortexEffect", false},
                    {"BlurEffect", true},
                    {"GlowEffect", true},
                    {"ContrastStretchEffect", false},
                    {"MotionBlur", true},
                    {"NoiseEffect", false},
                    {"SSAOEffect", false},
                    {"AntialiasingAsPostEffect", false},
                    {"BloomAndLensFlares", false},
                    {"ColorCorrectionCurves", false},
                    {"ContrastEnhance", false},
                    {"Crease", false},
                    {"EdgeDetectEffectNormals", false},
                    {"Fisheye", false},
                    {"GlobalFog", false},
                    {"DepthOfFieldScatter", false},
                    {"DepthOfField34", false},
                    {"ScreenOverlay", true},
                    {"Vignetting", false},
                    {"Tonemapping", false},
                    {"SunShafts", false},
                    {"TiltShift", false},
                    {"NoiseAndGrain", false}};
    size_t at = output.find("Crate: resting at y ");
    for (const auto& expected : kEffects)
    {
        SCOPED_TRACE(expected.effect);
        const std::string head =
            std::string("EffectsProbe: ") + expected.effect + (expected.on ? " on, " : " off, ");
        at = output.find(head, at);
        ASSERT_NE(at, std::string::npos) << output;
        int changed = -1;
        int probed = 0;
        ASSERT_EQ(
            sscanf(output.c_str() + at + head.size(), "%d of %d pixels changed", &changed, &probed),
            2);
        // Every fourth pixel of the 320 x 480 screen.
        EXPECT_EQ(probed, 320 * 480 / 4);
        if (expected.on)
            EXPECT_GT(changed, 0);
        else
            EXPECT_EQ(changed, 0);
    }
    EXPECT_NE(output.find("EffectsProbe: done, 5 on, 23 off\n", at), std::string::npos) << output;
    // The second generation's effects say why they turn off: each unsupported shader in the order
    // of the effect's resource check, then the turn-off.
    const struct
    {
        const char* effect;
        std::vector<const char*> shaders;
    } kTurnedOff[] = {
        {"AntialiasingAsPostEffect", {}},
        {"BloomAndLensFlares",
         {"screenBlendShader", "lensFlareShader", "vignetteShader", "separableBlurShader",
          "addShader", "streakShader", "brightPassShader"}},
        {"ColorCorrectionCurves", {"curvesShader", "depthCurvesShader", "selectiveShader"}},
        {"ContrastEnhance", {"compositeShader2", "blurShader2"}},
        {"Crease", {"creaseBlurShader", "depthFetchShader", "creaseApplyShader"}},
        {"EdgeDetectEffectNormals", {"edgeShader"}},
        {"Fisheye", {"fisheyeShader"}},
        {"GlobalFog", {"fogShader"}},
        {"DepthOfFieldScatter", {"scatterShader"}},
        {"DepthOfField34", {"dofBlurShader", "dofShader"}},
        {"Vignetting", {"vignetteShader", "separableBlurShader", "chromAberrationShader"}},
        {"Tonemapping", {"tonemapper"}},
        {"SunShafts", {"sunShaftsShader"}},
        {"TiltShift", {"tiltShiftShader"}},
        {"NoiseAndGrain", {"noiseShader"}},
    };
    std::vector<std::string> turnedOff;
    for (const auto& off : kTurnedOff)
    {
        const std::string effect = std::string("Main Camera (") + off.effect + ")";
        for (const char* shader : off.shaders)
            turnedOff.push_back(std::string("The shader Hidden/Effects/") + off.effect + "/" +
                                shader + " (VektuEngine.Shader) of " + effect +
                                " cannot run on this device, so the effect turns itself off.\n");
        turnedOff.push_back("The image effect " + effect +
                            " is off: this device does not support it.\n");
    }
    EXPECT_TRUE(PrintedInOrder(output, turnedOff)) << output;
    EXPECT_TRUE(
        PrintedInOrder(output, {"EffectsProbe: done, ", "Parley demo: no server, skipped\n"}));
}

// The scripted finger pushes the effects level's knob up for 30 frames, a second at the player's
// 30 frames a second, while the capsule it steers walks forward at 4 m/s; its stick read left to
// right nothing, up full.
void ExpectJoystickProbeLine(const std::string& output)
{
    const size_t at = output.find("JoystickProbe: output ");
    ASSERT_NE(at, std::string::npos) << output;
    float x = -1.0F;
    float y = -1.0F;
    float seconds = 0.0F;
    float moved = 0.0F;
    ASSERT_EQ(sscanf(output.c_str() + at, "JoystickProbe: output %f %f for %f s, moved %f m", &x,
                     &y, &seconds, &moved),
              4)
        << output.substr(at, 80);
    EXPECT_EQ(x, 0.0F);
    EXPECT_EQ(y, 1.0F);
    // Slow frames only lengthen the push.
    EXPECT_GE(seconds, 0.9F);
    EXPECT_LE(seconds, 3.0F);
    // A frame's lag either way between the stick and the walker.
    EXPECT_NEAR(moved / seconds, 4.0F, 0.4F);
    EXPECT_TRUE(PrintedInOrder(output, {"EffectsProbe: done, ", "JoystickProbe: output ",
                                        "Parley demo: no server, skipped\n"}));
}

// The effects level fires one burst of 20 fireball particles that live 2 s under a colour of
// alpha 0.8, and reads it back a frame later: the lives less that frame, the fade's five alphas.
void ExpectBurstProbeLine(const std::string& output)
{
    const size_t line = output.find("BurstProbe: ");
    ASSERT_NE(line, std::string::npos) << output;
    int particles = 0;
    float least = 0.0F;
    float most = 0.0F;
    char alphas[64] = {};
    ASSERT_EQ(sscanf(output.c_str() + line,
                     "BurstProbe: %d particles, energies %f..%f s, key alphas %63[^\n]", &particles,
                     &least, &most, alphas),
              4)
        << output;
    EXPECT_EQ(particles, 20);
    EXPECT_GE(least, 1.6F);
    EXPECT_LE(most, 2.0F);
    EXPECT_LE(least, most);
    EXPECT_STREQ(alphas, "0.56 0.80 0.40 0.24 0.00");
    EXPECT_TRUE(PrintedInOrder(
        output, {"EffectsProbe: done, ", "BurstProbe: ", "Parley demo: no server, skipped\n"}));
}

// The effects level then sets the explosion prefab off among three crates: the picture gets
// brighter, its eight layers burst (66 particles at full detail, some may already have gone), it
// pushes the crates within its reach and its light reaches 50 m for each 30 m of its size 10.
void ExpectExplosionProbeLine(const std::string& output)
{
    const size_t line = output.find("ExplosionProbe: ");
    ASSERT_NE(line, std::string::npos) << output;
    float before = 0.0F;
    float peak = 0.0F;
    int particles = 0;
    int layers = 0;
    int pushed = 0;
    int crates = 0;
    char range[16] = {};
    ASSERT_EQ(sscanf(output.c_str() + line,
                     "ExplosionProbe: brightness %f before, %f at peak; %d particles in %d layers; "
                     "%d of %d crates pushed; light range %15s",
                     &before, &peak, &particles, &layers, &pushed, &crates, range),
              7)
        << output.substr(line, 160);
    EXPECT_GE(peak, before + 0.05F);
    EXPECT_GE(particles, 60);
    EXPECT_LE(particles, 66);
    EXPECT_EQ(layers, 8);
    EXPECT_GE(pushed, 1);
    EXPECT_EQ(crates, 3);
    EXPECT_STREQ(range, "16.67");
    EXPECT_TRUE(PrintedInOrder(
        output, {"BurstProbe: ", "ExplosionProbe: ", "Parley demo: no server, skipped\n"}));
}

TEST(DemoDataTest, TheDemoPlaysItsLevelsThroughItsScriptsAndQuitsByItselfWithStatusZero)
{
    // No frame limit: the last level's script asks to quit, and the player ends after that frame,
    // without the system's termination. Between, the physics level's spawner sets down two
    // copies of the crate prefab it loads from the resources, with the prefab's spinning speed,
    // and its crate falls onto its platform, hears that it landed on it, and comes to rest there,
    // while its walker walks across the platform.
    // The demo's scripted touches reach the last level's touch probe as GUI presses and releases
    // and, after the menu's picture, toggle, slide, type into its name field and press Start.
    // Its GUI layer takes in the badge and the hint, whose screen rectangles the layer's hit test
    // and the hint's rectangle give in pixels of the 320 x 480 view.
    ScopedEnvironment touches("VEKTU_TOUCH_SCRIPT", kSourceTouches);
    ScopedEnvironment noServer("VEKTU_PARLEY_SERVER", nullptr);
    const PlayerRun run = RunPlayerForTests(PlayerFolder(), nullptr);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(PrintedInOrder(
        run.output,
        {"-> applicationDidFinishLaunching()\n",
         "Creating OpenGLES1.x graphics device\n",
         "Mover: Awake\n",
         "Mover: Start\n",
         "Mover: the main camera is Main Camera, enabled True\n",
         "Mover: the depot's main asset is Readme\n",
         "Mover: coroutine started\n",
         "Mover: Update\n",
         "Mover: hum playing True at ",
         "Mover: loading the next level after ",
         "Spawner: instantiated 2 of \"Crate\" with speed 3.5 from resources\n",
         "Crate: OnCollisionEnter Platform\n",
         "Crate: resting at y ",
         "Surveyor: SampleHeight at x 23.4000 z 17.8000 = ",
         "Navigator: path of 5 corners, status 0\n",
         "Navigator: at ",
         "Parley demo: no server, skipped\n",
         "Quitter: Awake in level Second\n",
         "Titler: \"Vektu Demo\" in font \"Arial\" is 4.90 x 0.95 m; has A True, has "
         "U+4E00 False\n",
         "DemoMenu: screen 320 x 480, dpi 160\n",
         "DemoMenu: label \"Welcome\" at 48 142 224 25\n",
         "DemoMenu: button \"Start\" at 48 171 224 25\n",
         "DemoMenu: toggle \"Sound\" at 48 200 224 25\n",
         "DemoMenu: slider \"\" at 48 229 224 12\n",
         "DemoMenu: field \"\" at 48 245 224 25\n",
         "HudProbe: hit \"Badge\" at 272 48; hint rect 124 24 72 19\n",
         "DemoMenu: took DemoMenu.png in frame 3\n",
         "TouchProbe: MouseDown at 160 212 clicks 1\n",
         "TouchProbe: MouseUp at 160 212 clicks 1\n",
         "TouchProbe: MouseDown at 160 183 clicks 1\n",
         "TouchProbe: MouseUp at 160 183 clicks 1\n",
         "DemoMenu: pressed Start in frame 23 (toggle True, slider 0.75, name \"Ada\")\n",
         "Quitter: quitting\n"}));
    // The press on the badge, held for a frame, reaches it as mouse messages; moving on to Start
    // takes the mouse off it.
    EXPECT_TRUE(PrintedInOrder(
        run.output,
        {"Quitter: Awake in level Second\n", "Badge: OnMouseDown\n", "Badge: OnMouseEnter\n",
         "Badge: OnMouseOver\n", "Badge: OnMouseDrag\n", "Badge: OnMouseUpAsButton\n",
         "Badge: OnMouseUp\n", "Badge: OnMouseExit\n",
         "DemoMenu: pressed Start in frame 23 (toggle True, slider 0.75, name \"Ada\")\n"}));
    // The movie plays between the press and the quitting, with the player waiting for its end.
    EXPECT_TRUE(PrintedInOrder(run.output, {"DemoMenu: pressed Start in frame 23",
                                            "/Data/Raw/DemoMovie.avi\" 20 frames of 160x120 in ",
                                            "MovieDemo: resumed after "}));
    EXPECT_EQ(run.output.find("MovieDemo: resumed after 0."), std::string::npos) << run.output;
    // The 320 x 480 screen is too small for the authorization dialog, which refuses the request.
    EXPECT_TRUE(PrintedInOrder(run.output, {"Quitter: Awake in level Second\n",
                                            "authorization dialog; the request is denied.",
                                            "AccessRequester: request done, granted False\n"}));
    EXPECT_NE(run.output.find("Sampler: Demo Bob at 0.25000 s, position y 0.84375\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Acoustics: zone preset 8, decay 3.92 s, room -1000\n"),
              std::string::npos)
        << run.output;
    // The social demo's player is alone on its board, whichever run of this program's data
    // folder this is.
    EXPECT_NE(run.output.find(" scores; 1234 reported, rank 1 of 1\n"), std::string::npos)
        << run.output;
    ExpectDancerLines(run.output);
    ExpectEffectsProbeLines(run.output);
    ExpectJoystickProbeLine(run.output);
    ExpectBurstProbeLine(run.output);
    ExpectExplosionProbeLine(run.output);
    // The 40 sparks have died at 0.6 s, each into three embers that live a second.
    EXPECT_NE(run.output.find("Sparks: 0 sparks, 120 embers after 1.2 s\n"), std::string::npos)
        << run.output;
    // The hum's time and samples agree at its 22,050 Hz, on the output's rate.
    const size_t humAt = run.output.find("Mover: hum playing True at ");
    ASSERT_NE(humAt, std::string::npos) << run.output;
    float humTime = 0.0F;
    int humSamples = 0;
    int outputRate = 0;
    ASSERT_EQ(sscanf(run.output.c_str() + humAt,
                     "Mover: hum playing True at %f s (%d samples), output %d Hz", &humTime,
                     &humSamples, &outputRate),
              3);
    EXPECT_GT(humSamples, 0);
    // The time is printed to two decimals, and the kit's mixer thread may mix a block or two of
    // 1,024 output frames between the script's two reads.
    EXPECT_NEAR(humTime, humSamples / 22050.0, 0.005 + 2 * 1024 / 44100.0);
    EXPECT_EQ(outputRate, 44100);
    // The walker keeps to the platform and walks its 2 m a second, less its first frame, in
    // which it lands, and give or take the frame that passes the second.
    const size_t walker = run.output.find("Walker: grounded True, moved ");
    ASSERT_NE(walker, std::string::npos) << run.output;
    const float moved = std::stof(run.output.substr(walker + 29));
    EXPECT_GT(moved, 1.5F) << run.output;
    EXPECT_LT(moved, 2.5F) << run.output;
    // The fountain emits 40 drops a second that live 3 s, and they have bounced off the platform
    // a second into the physics level.
    const size_t bounceLine = run.output.find("Fountain: ");
    const size_t dropLine = run.output.find(" particles after 1.0 s\n");
    ASSERT_NE(bounceLine, std::string::npos) << run.output;
    ASSERT_NE(dropLine, std::string::npos) << run.output;
    int bounces = 0;
    int drops = 0;
    ASSERT_EQ(sscanf(run.output.c_str() + bounceLine,
                     "Fountain: %d bounces off Platform after 1.0 s", &bounces),
              1)
        << run.output;
    ASSERT_EQ(sscanf(run.output.c_str() + run.output.rfind("Fountain: ", dropLine),
                     "Fountain: %d particles", &drops),
              1)
        << run.output;
    EXPECT_GT(bounces, 0);
    EXPECT_NEAR(drops, 40, 2);
    const size_t rest = run.output.find("Crate: resting at y ");
    ASSERT_NE(rest, std::string::npos) << run.output;
    EXPECT_NEAR(std::stof(run.output.substr(rest + 20)), 0.0F, 0.03F) << run.output;
    // A second and a half in, the navigator's agent walks past the wall's end, at z = 2.5 with
    // the walkable radius, about 5 m short of its goal. Its path has a fifth corner where the
    // corridor crosses the tile corner at (2, 2).
    const size_t navigator = run.output.find("Navigator: at ");
    ASSERT_NE(navigator, std::string::npos) << run.output;
    float x = 0, y = 0, z = 0, remaining = 0;
    ASSERT_EQ(sscanf(run.output.c_str() + navigator, "Navigator: at %f %f %f, remaining %f m", &x,
                     &y, &z, &remaining),
              4)
        << run.output;
    EXPECT_GT(x, -1.0F);
    EXPECT_LT(x, 1.0F);
    EXPECT_NEAR(y, 0.0F, 0.01F);
    EXPECT_NEAR(z, 2.5F, 0.4F);
    EXPECT_NEAR(remaining, 5.0F, 0.6F);
    ExpectTerrainProbeLines(run.output);
    EXPECT_EQ(run.output.find("-> applicationWillTerminate()"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("OpenGLES error"), std::string::npos) << run.output;
    // The default shader and the demo's shader with its fallback through the built-in resources
    // all parse into shaders this device runs.
    EXPECT_EQ(run.output.find("Default Shader has errors!"), std::string::npos) << run.output;
    // Only the image effects that need fragment programs and the tree and grass billboards,
    // which the terrain's shaders name and which need a vertex program, have shaders this device
    // cannot run.
    for (size_t at = run.output.find("Unsupported: "); at != std::string::npos;
         at = run.output.find("Unsupported: ", at + 1))
    {
        const std::string shader = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_TRUE(shader.starts_with("Unsupported: Hidden/Effects/") ||
                    shader == "Unsupported: Hidden/TerrainEngine/BillboardTree" ||
                    shader == "Unsupported: Hidden/TerrainEngine/Details/BillboardWavingDoublePass")
            << shader;
    }
    EXPECT_EQ(run.output.find("fallback shader"), std::string::npos) << run.output;
    // The physics kit starts, and the physics manager takes the demo's default material.
    EXPECT_NE(run.output.find("Physics kit 1 started over Bullet"), std::string::npos);
    EXPECT_EQ(run.output.find("Couldn't load physics"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("physic material"), std::string::npos) << run.output;
    // The platform's collider gets its shape, which the prober's ray finds.
    EXPECT_NE(run.output.find("Prober: ray down hit Platform at 1.50\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("collider"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Could not create actor"), std::string::npos) << run.output;
    // The flag's cloth is cooked and made, hanging on its pole.
    EXPECT_EQ(run.output.find("Failed cooking cloth"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("cloth description is refused"), std::string::npos) << run.output;
    // Level switches, unused-asset collection and clean-up keep the persistent manager's lock
    // order.
    EXPECT_EQ(run.output.find("Lock order violated"), std::string::npos) << run.output;
}

TEST(DemoDataTest, AMalformedTouchScriptStopsThePlayerBeforeItsFirstFrame)
{
    TemporaryFolder folder;
    const std::string script = folder / "bad.touches";
    std::ofstream(script) << "# fine\nSecond 5 down 0 100 120\nSecond 7 lift 0 100 120\n";
    ScopedEnvironment touches("VEKTU_TOUCH_SCRIPT", script);
    const PlayerRun run = RunPlayerForTests(PlayerFolder(), "3");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.output.find(script + ":3: the action \"lift\""), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("applicationDidFinishLaunching"), std::string::npos) << run.output;
}

TEST(DemoDataTest, WithoutMainDataTheDemoFailsStartUpWithStatusOne)
{
    ASSERT_TRUE(IsFileCreated(PlayerDataFolder() + "/mainData"));
    TemporaryFolder bundle;
    CopyDemoBundleWithout(bundle, "mainData");
    ASSERT_TRUE(IsFileCreated(bundle / "Data/level0"));
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "3");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(PrintedInOrder(run.output, {"No mainData file was found, quitting player!\n",
                                            "   engine intialization failed\n"}));
    EXPECT_EQ(run.output.find("Initialize engine version"), std::string::npos) << run.output;
}
TEST(DemoDataTest, TheDemosBundleIsInRawCompressedAndReadableInPlace)
{
    const std::string raw = PlayerDataFolder() + "/Raw";
    EXPECT_TRUE(IsFileCreated(raw + "/Depot.bundle"));
    ASSERT_TRUE(IsFileCreated(raw + "/Depot.raw.bundle"));
    InitializeObjectModelForTests();
    auto manager = std::make_unique<PathNamePersistentManager>(0, 2);
    AssetBundle* bundle = ExtractAssetBundle(raw + "/Depot.raw.bundle");
    ASSERT_NE(bundle, nullptr);
    TextAsset* readme = dynamic_pptr_cast<TextAsset>(bundle->m_MainAsset.asset);
    ASSERT_NE(readme, nullptr);
    EXPECT_NE(std::string(readme->GetScript().c_str()), "");
    UnloadAssetBundle(*bundle, true);
    ReleasePreloadManager();
    UnloadStoredObjectsForTests();
}

TEST(DemoDataTest, TheSocialDataTitlesTheBoardTheSocialScriptReportsTo)
{
    std::string leaderboards;
    std::string achievements;
    ASSERT_TRUE(
        ReadStringFromFile(&leaderboards, DemoDataFolder() + "/Raw/Social/leaderboards.txt"));
    ASSERT_TRUE(
        ReadStringFromFile(&achievements, DemoDataFolder() + "/Raw/Social/achievements.txt"));
    std::vector<std::string> warnings;
    const std::vector<social::LeaderboardTitle> titles =
        social::ParseLeaderboardTitles(leaderboards, "leaderboards.txt", warnings);
    EXPECT_EQ(
        social::ParseAchievementDescriptions(achievements, "achievements.txt", warnings).size(),
        1u);
    EXPECT_EQ(warnings, std::vector<std::string>());
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].category, "demo.scores");
    EXPECT_EQ(titles[0].title, "Demo Scores");
}

TEST(DemoDataTest, TheDemoTextureIsReadBackWithItsMipsAndSettings)
{
    InitializeObjectModelForTests();
    HeadlessGfxDevice headless(16, 16);
    ASSERT_TRUE(headless.IsOpen());
    Texture2D* checker = nullptr;
    {
        PathNamePersistentManager manager(0, 2);
        ScopedCurrentDirectory current(PlayerDataFolder());
        for (int fileID = 1; fileID < 1024 && checker == nullptr; ++fileID)
        {
            Texture2D* texture = dynamic_pptr_cast<Texture2D>(
                PPtr<Object>(manager.GetInstanceIDFromPathAndFileID("sharedassets0.assets", fileID))
                    .
                    operator Object*());
            if (texture != nullptr && std::string(texture->GetName()) == "Demo Checker")
                checker = texture;
        }
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(checker->GetDataWidth(), 16);
        EXPECT_EQ(checker->GetDataHeight(), 16);
        EXPECT_EQ(checker->GetTextureFormat(), kTextureFormatARGB32);
        EXPECT_TRUE(checker->HasMipMap());
        EXPECT_TRUE(checker->IsUploaded());
        EXPECT_EQ(checker->GetSettings().m_FilterMode, 0);
        EXPECT_EQ(checker->GetSettings().m_WrapMode, 1);
        const ColorRGBA32 orange(255, 128, 0, 255);
        const ColorRGBA32 teal(0, 128, 128, 255);
        // The file's top-left square is orange; rows are stored bottom first.
        EXPECT_EQ(ColorRGBA32(checker->GetPixel(0, 0, 15)), orange);
        EXPECT_EQ(ColorRGBA32(checker->GetPixel(0, 4, 15)), teal);
        EXPECT_EQ(ColorRGBA32(checker->GetPixel(0, 5, 9)), orange);
        EXPECT_EQ(ColorRGBA32(checker->GetPixel(0, 15, 0)), orange);
        ColorRGBA32 last;
        ASSERT_TRUE(checker->GetPixels32(4, &last));
        EXPECT_NE(last, orange) << "the 1 x 1 level mixes both colours";
        UnloadStoredObjectsForTests();
    }
}

// The network level against a realtime server in this process: the client reaches the lobby,
// creates a room, instantiates the drone prefab and greets it through its view, leaves the room
// for the lobby, disconnects, and the last level follows.
TEST(DemoDataTest, TheNetworkLevelConnectsToTheServerItIsGivenAndMovesOn)
{
    LoopbackParleyServer server;
    ASSERT_TRUE(server.IsRunning());
    const std::string master = server.GetAddress(ParleyRole::Master);
    ScopedEnvironment touches("VEKTU_TOUCH_SCRIPT", kSourceTouches);
    ScopedEnvironment named("VEKTU_PARLEY_SERVER", master);
    const PlayerRun run = RunPlayerForTests(PlayerFolder(), nullptr);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(PrintedInOrder(
        run.output, {"Crate: resting at y ", "Parley demo: connected to " + master + "\n",
                     "Parley demo: joined room \"Demo\" as actor 1, master client True\n",
                     "Parley demo: spawned \"Demo Drone\" with view 1000\n",
                     "Parley demo: view 1000 greeted 1 time(s)\n",
                     "Parley demo: left the room, back in the lobby (InLobby)\n",
                     "Parley demo: disconnected (Idle)\n", "Quitter: Awake in level Second\n"}))
        << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}

// The first level's sun and lighting environment, as the player reads them from its file.
TEST(DemoDataTest, TheFirstLevelCarriesItsSunAndRenderSettings)
{
    InitializeObjectModelForTests();
    PathNamePersistentManager manager(0, 2);
    ScopedCurrentDirectory current(PlayerDataFolder());
    Light* sun = nullptr;
    RenderSettings* settings = nullptr;
    for (int fileID = 1; fileID < 1024; ++fileID)
    {
        const int classID = manager.GetClassIDFromPathAndFileID("mainData", fileID);
        if (classID != ClassID(Light) && classID != ClassID(RenderSettings))
            continue;
        Object* object = PPtr<Object>(manager.GetInstanceIDFromPathAndFileID("mainData", fileID));
        if (classID == ClassID(Light))
            sun = dynamic_pptr_cast<Light>(object);
        else
            settings = dynamic_pptr_cast<RenderSettings>(object);
    }
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetType(), kLightDirectional);
    EXPECT_FLOAT_EQ(sun->GetIntensity(), 0.6F);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetUseFog());
    EXPECT_EQ(settings->GetFogMode(), 1);
    EXPECT_EQ(settings->GetLinearFogEnd(), 150.0F);
    EXPECT_FLOAT_EQ(settings->GetAmbientLight().b, 0.32F);
    UnloadStoredObjectsForTests();
}

// The default particle material's texture, as the built-in resource manager finds it.
TEST(DemoDataTest, TheDefaultResourcesHoldTheDefaultParticleTexture)
{
    InitializeObjectModelForTests();
    HeadlessGfxDevice headless(16, 16);
    ASSERT_TRUE(headless.IsOpen());
    PathNamePersistentManager manager(0, 2);
    manager.SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                         PlayerDataFolder() + "/vektu default resources");
    BuiltinResourceManager resources;
    resources.InitializeResources();
    Texture2D* particle = dynamic_pptr_cast<Texture2D>(
        resources.GetResource(ClassID(Texture2D), "Default-Particle.psd"));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->GetDataWidth(), 32);
    EXPECT_EQ(particle->GetDataHeight(), 32);
    EXPECT_TRUE(particle->HasMipMap());
    EXPECT_TRUE(particle->IsUploaded());
    EXPECT_EQ(particle->GetSettings().m_WrapMode, 1);
    // A white disc that fades out towards its rim.
    const ColorRGBA32 centre(particle->GetPixel(0, 16, 16));
    EXPECT_EQ(centre, ColorRGBA32(255, 255, 255, centre.a));
    EXPECT_GT(centre.a, 250);
    EXPECT_EQ(ColorRGBA32(particle->GetPixel(0, 0, 0)).a, 0);
    EXPECT_LT(ColorRGBA32(particle->GetPixel(0, 16, 31)).a, 5);
    const int halfway = ColorRGBA32(particle->GetPixel(0, 24, 16)).a;
    EXPECT_GT(halfway, 60);
    EXPECT_LT(halfway, 200);
    UnloadStoredObjectsForTests();
}
} // namespace
