/*
 * Checks what the manager asks of the kit when it makes sounds from memory, from downloads and for
 * movies. A test starts a call record, makes a sound and compares the recorded createSound text:
 * mode bits, type, format and decode buffer. Some inputs cannot become a sound at all, because
 * there it is the request that counts, along with the null sound that must come back on refusal.
 * The movie test goes through an AudioClip and so needs the manager registered in the
 * ManagerContext.
 */
#include "Tests/Runtime/Audio/AudioManagerFixture.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Runtime/Audio/FakeDownload.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstring>

namespace
{
class AudioManagerSoundCreationTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        WakeManager();
    }
    // The createSound calls recorded: their arguments after the system's handle.
    static std::vector<std::string> CreateSoundArguments()
    {
        // Keeps each createSound call in order, where ArgumentsAfterHandle would answer only the
        // first. A retry can be seen only this way.
        std::vector<std::string> calls;
        for (const audiokit::testhooks::RecordedCall& call :
             audiokit::testhooks::GetRecordedCalls())
            if (call.name == "System::createSound")
                calls.push_back(call.arguments.substr(call.arguments.find(", ") + 2));
        return calls;
    }
    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(AudioManagerSoundCreationTest, StoredMpegStreamTriesTheHardwareDecoderThenMpeg)
{
    // 64 zero bytes hold no MPEG frame, so both decoders have to refuse them and the whole
    // sequence of attempts is run.
    const unsigned char notMpeg[64] = {};
    for (bool useHardware : {true, false})
    {
        SCOPED_TRACE(useHardware);
        audiokit::CreateSoundInfo info{};
        info.size = sizeof(info);
        info.length = sizeof(notMpeg);
        info.suggestedSoundType = audiokit::kSoundTypeMPEG;
        LogCapture log;
        audiokit::testhooks::StartCallRecord();
        const audiokit::Sound sound = manager->CreateKitSound(
            notMpeg, info, audiokit::kModeStream | audiokit::kModeMemory, useHardware);
        EXPECT_TRUE(sound.isNull());
        const std::vector<std::string> calls = CreateSoundArguments();
        ASSERT_EQ(2u, calls.size()) << "the hardware decoder's format refusal is retried once";
        const std::string policy = useHardware ? "policy 0" : "policy 1";
        // Type 24 asks for the hardware decoder and type 13 for the ordinary MPEG one. The order
        // is the same whether or not hardware is wanted; that wish shows only in the policy, 0 for
        // true and 1 for false.
        EXPECT_TRUE(Contains(calls[0], "type 24, " + policy)) << calls[0];
        EXPECT_TRUE(Contains(calls[1], "type 13, " + policy)) << calls[1];
        EXPECT_TRUE(log.Messages().empty()) << "failures answer null silently";
    }
}

TEST_F(AudioManagerSoundCreationTest, ASampleIsMadeWithLoopingOff)
{
    const int16_t samples[256] = {};
    audiokit::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = sizeof(samples);
    info.channels = 1;
    info.defaultFrequency = 22050;
    info.format = audiokit::kFormatPCM16;
    audiokit::testhooks::StartCallRecord();
    const audiokit::Sound sound = manager->CreateKitSound(
        samples, info,
        audiokit::kModeMemory | audiokit::kModeRawPCM | audiokit::kModeSample | audiokit::kModeLoop,
        true);
    ASSERT_FALSE(sound.isNull());
    const std::vector<std::string> calls = CreateSoundArguments();
    // A sample gets a single attempt; the second try belongs to the stored MPEG stream above.
    ASSERT_EQ(1u, calls.size());
    EXPECT_TRUE(Contains(calls[0], "type 0, policy 0")) << "only streams are given a policy";
    // The request carried kModeLoop, yet the finished sound is switched to mode 0x1, so a caller
    // that wants looping has to set it later.
    EXPECT_EQ("0x1", ArgumentsAfterHandle("Sound::setMode"));
}

TEST_F(AudioManagerSoundCreationTest, DownloadsAreOpenedThroughTheClipsFileCallbacks)
{
    struct Case
    {
        bool threeD;
        int type;
        bool stream;
        const char* mode;
    };
    // The expected mode bits as the record prints them. The last two rows are both 2D and not
    // streamed, and differ by 0x1000 alone, the bit added for raw PCM.
    const Case cases[] = {
        {true, audiokit::kSoundTypeMPEG, true, "0x40080d2"},
        {false, audiokit::kSoundTypeWAV, false, "0x600014a"},
        {false, audiokit::kSoundTypeRawPCM, false, "0x600114a"},
    };
    FakeDownload* download = FakeDownload::Make("http://127.0.0.1/nothing-yet");
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mode);
        audiokit::testhooks::StartCallRecord();
        const audiokit::Sound sound = manager->CreateKitSoundFromWWW(
            download, row.threeD, row.type, audiokit::kFormatPCM16, 44100, 2, row.stream);
        // The download holds no bytes, so the kit cannot open it. The arguments are recorded all
        // the same, and one call per row shows that a refusal here is not retried.
        EXPECT_TRUE(sound.isNull()) << "nothing has arrived yet";
        const std::vector<std::string> calls = CreateSoundArguments();
        ASSERT_EQ(1u, calls.size());
        EXPECT_TRUE(Contains(calls[0], std::string(row.mode) + ", ")) << calls[0];
        EXPECT_TRUE(Contains(calls[0], "channels 2, frequency 44100, format 2, decode buffer "
                                       "16384, type " +
                                           std::to_string(row.type)))
            << calls[0];
        EXPECT_TRUE(Contains(calls[0], "files, user data")) << calls[0];
    }
    download->Release();
}

TEST_F(AudioManagerSoundCreationTest, MovieAudioIsAUserStreamOfTheClip)
{
    // The clip never looks into the movie that feeds it.
    int movie = 0;
    // The clip is not handed a manager and finds it through this context. The entry is cleared at
    // the end of the test, because TearDown destroys the manager and the pointer would be left
    // dangling.
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    for (bool threeD : {false, true})
    {
        AudioClip* clip = static_cast<AudioClip*>(
            Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
        // Has to come before InitStream, since the 2D or 3D choice goes into the mode the sound is
        // created with.
        clip->Set3D(threeD);
        audiokit::testhooks::StartCallRecord();
        clip->InitStream(nullptr, reinterpret_cast<MoviePlayback*>(&movie), false, 0);
        // The clip can go before the checks because the record holds text and not the sound
        // itself.
        DestroySingleObject(clip);
        const std::vector<std::string> calls = CreateSoundArguments();
        ASSERT_EQ(1u, calls.size());
        // The two modes differ in two bits: 0x10 is set for 3D and 0x08 for 2D.
        EXPECT_TRUE(Contains(calls[0], threeD ? "0x60004d2" : "0x60004ca")) << calls[0];
        EXPECT_TRUE(Contains(calls[0], "length 0, offset 0, channels 1, frequency 22050, format "
                                       "2, decode buffer 4096"))
            << calls[0];
        EXPECT_TRUE(Contains(calls[0], "read")) << calls[0];
    }
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
}

TEST_F(AudioManagerSoundCreationTest, WithoutAKitNothingIsMade)
{
    DestroySingleObject(manager);
    MakeManager();
    audiokit::testhooks::StartCallRecord();
    // Null data and zero sizes are fine here: without a kit each of the three calls answers null
    // before it gets as far as a kit call.
    EXPECT_TRUE(manager->CreateKitSound(nullptr, {}, 0, false).isNull());
    EXPECT_TRUE(manager->CreateKitSoundFromMovie(nullptr, false).isNull());
    EXPECT_TRUE(manager->CreateKitSoundFromWWW(nullptr, false, 0, 0, 0, 0, false).isNull());
    EXPECT_TRUE(RecordedNames().empty());
}
} // namespace
