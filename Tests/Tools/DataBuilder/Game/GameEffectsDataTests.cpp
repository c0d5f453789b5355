// The game's explosions and camera effects in the data the build wrote, and the runner's effects
// drive in a run of the player on it.
#include "Tests/Support/Core/PlayerRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string EffectsGameFolder()
{
    return std::filesystem::absolute(GetBuildFolderForTests() + "/game");
}

std::string ReadDataFile(const std::string& name)
{
    std::ifstream file(EffectsGameFolder() + "/Data/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A name as the data stores it: its length, then its bytes.
std::string StoredText(const std::string& name)
{
    const uint32_t length = static_cast<uint32_t>(name.size());
    return std::string(reinterpret_cast<const char*>(&length), sizeof length) + name;
}

// The shared assets keep both whole explosions with their debris, sounds, textures under the
// resource paths the explosion's materials load and the heat wave's shader; the camera's effects'
// shaders and the overlay's gradient.
TEST(GameEffectsDataTests, TheExplosionsTheirPartsAndTheEffectsShadersAreStored)
{
    const std::string shared = ReadDataFile("sharedassets0.assets");
    ASSERT_FALSE(shared.empty());
    const char* const kNames[] = {"Grenade Explosion",
                                  "Kamikaze Explosion",
                                  "Explosion Debris",
                                  "Explosion Embers",
                                  "Explosion Near A",
                                  "Explosion Near B",
                                  "Explosion Far A",
                                  "Explosion Far B",
                                  "Explosion Fireball",
                                  "Explosion Heatwave",
                                  "Effects/Heat Refraction",
                                  "Hidden/Effects/GlowEffect/compositeShader",
                                  "Hidden/Effects/MotionBlur/shader",
                                  "Hidden/Effects/SepiaToneEffect/shader",
                                  "Hidden/Effects/DepthOfField34/dofShader",
                                  "Hidden/Effects/ScreenOverlay/overlayShader",
                                  "Hidden/Effects/BlurEffect/blurShader",
                                  "Overlay Gradient"};
    for (const char* name : kNames)
        EXPECT_NE(shared.find(StoredText(name)), std::string::npos) << name;
    const std::string main = ReadDataFile("mainData");
    for (const char* path : {"effects/fireball", "effects/smoke", "effects/sparks",
                             "effects/shockwave", "effects/glow", "effects/heatwave"})
        EXPECT_NE(main.find(StoredText(path)), std::string::npos) << path;
}

struct SlotLine
{
    const char* slot;
    const char* effect;
    bool on;
};

// The effects drive tries the camera's slots in order, the menu's blur once as the last slot's:
// those that draw on this device stay on and change the picture, the depth of field needs what
// the device lacks and turns itself off. Game time all but stands still while the slots are
// tried, yet what moves with it (the view's standing bob, the weapon's edges) may still move a few
// edge pixels between two frames, so an effect that is off changes at most a thousandth of the
// probed pixels. The grenade's explosion, small on this touch device, set off along a fixed
// heading whichever way the soldier spawned facing, then brightens the view, bursts in its eight
// layers (66 particles, counted a fixed time after the burst) and lights 50 m for each 30 m of its
// size 3.
TEST(GameEffectsDataTests, TheEffectsDriveTriesEachSlotAndSetsTheGrenadesExplosionOff)
{
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        EffectsGameFolder(),
        {{"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline", "VEKTU_MATCH_TEAM=1",
          "VEKTU_MATCH_SECONDS=8", "VEKTU_MATCH_DRIVE=effects"}});
    ASSERT_EQ(runs.size(), 1u);
    const std::string& output = runs[0].output;
    EXPECT_EQ(runs[0].exitStatus, 0) << output;
    const SlotLine kSlots[] = {
        {"imageEffect1", "GlowEffect", true},      {"imageEffect2", "MotionBlur", true},
        {"imageEffect3", "SepiaToneEffect", true}, {"depthOfField", "DepthOfField34", false},
        {"imageEffect5", "ScreenOverlay", true},   {"imageEffect6", "BlurEffect", true}};
    // Every fourth pixel of the 320 x 480 screen.
    const int kProbed = 320 * 480 / 4;
    size_t at = output.find("Match: camera rig ");
    for (const SlotLine& expected : kSlots)
    {
        SCOPED_TRACE(expected.slot);
        const std::string head = std::string("Effects: ") + expected.slot + " " + expected.effect +
                                 (expected.on ? " on, " : " off, ");
        at = output.find(head, at);
        ASSERT_NE(at, std::string::npos) << output;
        int changed = -1;
        int probed = 0;
        ASSERT_EQ(
            sscanf(output.c_str() + at + head.size(), "%d of %d pixels changed", &changed, &probed),
            2);
        EXPECT_EQ(probed, kProbed);
        if (expected.on)
            EXPECT_GT(changed, 0);
        else
            EXPECT_LE(changed, kProbed / 1000);
    }
    EXPECT_EQ(output.find("Effects: menuEffect"), std::string::npos);

    const size_t line = output.find("Explosion: ", at);
    ASSERT_NE(line, std::string::npos) << output;
    float before = 0.0F;
    float peak = 0.0F;
    int particles = 0;
    int layers = 0;
    char range[16] = {};
    ASSERT_EQ(sscanf(output.c_str() + line,
                     "Explosion: brightness %f before, %f at peak; %d particles in %d layers; "
                     "light range %15s",
                     &before, &peak, &particles, &layers, range),
              5)
        << output.substr(line, 160);
    EXPECT_GT(peak, before + 0.02F);
    EXPECT_EQ(particles, 66);
    EXPECT_EQ(layers, 8);
    EXPECT_STREQ(range, "5.00");
    EXPECT_NE(output.find("Match: ended after 8", line), std::string::npos) << output;
}
} // namespace
