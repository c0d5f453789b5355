// The demo's two sounds as the build wrote them into its Data folder, read back through the
// persistent manager as the player reads them and loaded on a kit that mixes nothing unasked:
// the hum streamed from the shared assets' streaming resource file, the steps kept inline.
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Demo/DemoDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// A bare name, found because SetUp makes the demo's data folder the working directory.
const char kFile[] = "sharedassets0.assets";

class DemoAudioClipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        // Both hooks are set before the audio manager is created and woken, so it meets the manual
        // output and the one fake stereo driver instead of the machine's own devices.
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputManual);
        audiokit::testhooks::SetFakeDrivers({{"Speakers", audiokit::kSpeakerModeStereo, 44100}});
        m_Audio = static_cast<AudioManager*>(
            Object::Produce(ClassID(AudioManager), 0, kMemBaseObject, kCreateOnMainThread));
        m_Audio->AwakeFromLoad(kDefaultAwakeFromLoad);
        // The slot is filled before a test loads its first clip, and it stays filled until the
        // clips are unloaded in TearDown.
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Audio);
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        m_InFolder = std::make_unique<ScopedCurrentDirectory>(BuiltDemoDataFolder());
    }
    void TearDown() override
    {
        // The clips go first, while the persistent manager and the audio manager still exist. The
        // slot is emptied before the audio manager is destroyed, so it never points to a dead
        // object, and the hooks are put back last for the tests that follow.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        m_InFolder.reset();
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(m_Audio);
        audiokit::testhooks::ClearFakeDrivers();
        audiokit::testhooks::SetDefaultOutput(audiokit::kOutputAutodetect);
    }

    // Returns the first clip with this name, or null when the IDs 1 to 1023 hold none, so callers
    // assert the result before using it.
    AudioClip* FindClip(const char* name)
    {
        // Only clips are loaded: the file's textures would need a device.
        for (int fileID = 1; fileID < 1024; ++fileID)
        {
            if (m_Manager->GetClassIDFromPathAndFileID(kFile, fileID) != ClassID(AudioClip))
                continue;
            Object* object = PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(kFile, fileID));
            AudioClip* clip = dynamic_pptr_cast<AudioClip>(object);
            if (clip != nullptr && std::string(clip->GetName()) == name)
                return clip;
        }
        return nullptr;
    }

    AudioManager* m_Audio = nullptr;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_InFolder;
};

TEST_F(DemoAudioClipTest, TheHumStreamsFromTheSharedAssetsResourceFile)
{
    AudioClip* hum = FindClip("Demo Hum");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(audiokit::kSoundTypeOggVorbis, hum->GetType());
    EXPECT_EQ(AudioClip::kStreamFromDisc, hum->GetStream());
    // A streamed clip keeps no encoded bytes in memory; its path names the resource file to read
    // from.
    EXPECT_TRUE(hum->GetAudioData().empty());
    EXPECT_NE(std::string::npos, hum->GetStreamingInfo().path.find("sharedassets0.assets.resS"));
    EXPECT_EQ(0x4008012u | 0xC0u, hum->GetMode());
    ASSERT_FALSE(hum->GetSound().isNull());
    EXPECT_EQ(22050, hum->GetFrequency());
    EXPECT_EQ(1, hum->GetChannelCount());
    EXPECT_TRUE(hum->Is3D());
    EXPECT_NEAR(2.0, hum->GetLengthSec(), 0.05);
    EXPECT_EQ(1u, hum->GetCachedSoundCount());
}

TEST_F(DemoAudioClipTest, TheStepsAreADecompressedSampleOfTheirRecord)
{
    AudioClip* steps = FindClip("Demo Steps");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(audiokit::kSoundTypeWAV, steps->GetType());
    EXPECT_EQ(AudioClip::kDecompressOnLoad, steps->GetStream());
    EXPECT_TRUE(steps->GetStreamingInfo().path.empty());
    ASSERT_FALSE(steps->GetSound().isNull());
    // At 22050 samples a second this is half a second of sound.
    EXPECT_EQ(11025u, steps->GetSampleCount());
    EXPECT_EQ(22050, steps->GetFrequency());
    std::vector<float> samples(11025);
    steps->GetData(samples.data(), 11025, 0);
    // Starting from zero and taking the signed maximum measures the positive side of the wave
    // alone.
    float peak = 0.0F;
    for (float sample : samples)
        peak = std::max(peak, sample);
    EXPECT_NEAR(0.5F, peak, 0.01F);
}
TEST_F(DemoAudioClipTest, AKitRestartReadsTheGivenUpBytesAgainFromTheFile)
{
    AudioClip* steps = FindClip("Demo Steps");
    AudioClip* hum = FindClip("Demo Hum");
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(hum, nullptr);
    // This is the premise of the test: with no bytes left in memory, the reload below can get the
    // steps back only by reading the file.
    ASSERT_TRUE(steps->GetAudioData().empty()) << "the kit holds the decoded sample";
    m_Audio->ReloadKitSounds();
    ASSERT_FALSE(steps->GetSound().isNull());
    EXPECT_EQ(11025u, steps->GetSampleCount());
    ASSERT_FALSE(hum->GetSound().isNull());
    // The streamed clip must come back as well, with its full length.
    EXPECT_NEAR(2.0, hum->GetLengthSec(), 0.05);
}
} // namespace
