/*
 * Drives the manager's microphone calls against three fake recording drivers. The tests follow a
 * recording from the device's name and capabilities, through the check of the arguments and a
 * sound in the device's format, to the clip that carries it. Results are read from the log, the
 * recorded kit calls and the manager itself. The fixture sets the drivers before it wakes the
 * manager; the last test swaps that manager for one whose kit was never started.
 */
#include "Tests/Runtime/Audio/AudioManagerFixture.h"

#include "Runtime/Audio/AudioClip.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
// Recording drivers of the kit's fake recording layer.
class AudioManagerMicrophoneTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        // Two drivers share a name to force numbering, and their formats differ: device 0 offers
        // 16-bit and float, device 1 float only, device 2 8-bit only. The two rates after the
        // formats are the range that GetDeviceCaps answers.
        audiokit::testhooks::SetFakeRecordDrivers({
            {"Headset", audiokit::kCapsPCM16 | audiokit::kCapsPCMFloat, 8000, 48000, 440.0, 0.5F},
            {"Headset", audiokit::kCapsPCMFloat, 8000, 48000, 440.0, 0.5F},
            {"Array", audiokit::kCapsPCM8, 8000, 16000, 440.0, 0.5F},
        });
        WakeManager();
    }
    static std::string CreateSoundRecord()
    {
        const std::string arguments = ArgumentsAfterHandle("System::createSound");
        return arguments;
    }
};

TEST_F(AudioManagerMicrophoneTest, DevicesOfOneNameAreNumbered)
{
    const std::vector<std::string> devices = manager->GetRecordDevices();
    // The first device of a name keeps it bare and the next one gets " 1". A device's place in
    // this list is also its ID.
    EXPECT_EQ((std::vector<std::string>{"Headset", "Headset 1", "Array"}), devices);
    EXPECT_EQ(1, manager->GetMicrophoneDeviceIDFromName("Headset 1"));
    EXPECT_EQ(2, manager->GetMicrophoneDeviceIDFromName("Array"));
    // An unknown or empty name falls back to device 0, so an answer of 0 does not prove that the
    // name was found.
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("Nobody's"));
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName(""));
}

TEST_F(AudioManagerMicrophoneTest, DeviceCapsAnswerTheRangeOrKeepTheOutputs)
{
    int minimum = -1;
    int maximum = -1;
    manager->GetDeviceCaps(2, &minimum, &maximum);
    EXPECT_EQ(8000, minimum);
    EXPECT_EQ(16000, maximum);
    LogCapture log;
    minimum = -1;
    maximum = -1;
    // Only devices 0 to 2 exist. The outputs were set to -1 beforehand so that a write on failure
    // would show.
    manager->GetDeviceCaps(9, &minimum, &maximum);
    EXPECT_EQ(-1, minimum);
    EXPECT_EQ(-1, maximum);
    EXPECT_TRUE(log.Contains("Failed to get record driver caps. result="));
}

TEST_F(AudioManagerMicrophoneTest, TheFirstFormatCapabilityDecides)
{
    struct Case
    {
        unsigned int caps;
        int format;
        int bytes;
    };
    // The rows with two bits fix the precedence: 16-bit wins over float, 8-bit over 24-bit and
    // 24-bit over 32-bit. No bits at all falls back to 16-bit. The 24-bit format is packed, hence
    // 3 bytes.
    const Case cases[] = {
        {0, audiokit::kFormatPCM16, 2},
        {audiokit::kCapsPCM16 | audiokit::kCapsPCMFloat, audiokit::kFormatPCM16, 2},
        {audiokit::kCapsPCMFloat, audiokit::kFormatPCMFloat, 4},
        {audiokit::kCapsPCM8 | audiokit::kCapsPCM24, audiokit::kFormatPCM8, 1},
        {audiokit::kCapsPCM24 | audiokit::kCapsPCM32, audiokit::kFormatPCM24, 3},
        {audiokit::kCapsPCM32, audiokit::kFormatPCM32, 4},
    };
    for (const Case& row : cases)
    {
        int format = 0;
        int bytes = 0;
        AudioManager::CapsToSoundFormat(row.caps, &format, &bytes);
        EXPECT_EQ(row.format, format) << row.caps;
        EXPECT_EQ(row.bytes, bytes) << row.caps;
    }
}

TEST_F(AudioManagerMicrophoneTest, RecordingSoundsTakeTheDevicesFormat)
{
    audiokit::testhooks::StartCallRecord();
    // 2 seconds at 8000 Hz are 16000 samples: 32000 bytes in device 0's 16-bit format, and 64000
    // in the float format of device 1 below.
    audiokit::Sound sixteen = manager->CreateSound(0, 2, 8000);
    ASSERT_FALSE(sixteen.isNull());
    EXPECT_NE(CreateSoundRecord().find("0x448, {length 32000, offset 0, channels 1, frequency "
                                       "8000, format 2"),
              std::string::npos)
        << CreateSoundRecord();
    // Restarted because CreateSoundRecord finds the first createSound in the record, which would
    // still be the 16-bit one.
    audiokit::testhooks::StartCallRecord();
    audiokit::Sound floats = manager->CreateSound(1, 2, 8000);
    ASSERT_FALSE(floats.isNull());
    unsigned int bytes = 0;
    floats.getLength(&bytes, audiokit::kTimeUnitPCMBytes);
    EXPECT_EQ(64000u, bytes);
    EXPECT_NE(CreateSoundRecord().find("format 5"), std::string::npos) << CreateSoundRecord();
    sixteen.release();
    floats.release();
}

TEST_F(AudioManagerMicrophoneTest, StartRecordChecksItsArgumentsInOrder)
{
    struct Case
    {
        int device;
        int length;
        int frequency;
        const char* report;
    };
    // The first row breaks both rules and must report the length only. 100000 s at 48000 Hz with 2
    // bytes each would be 9.6 billion bytes, more than 32 bits can count, and is refused instead
    // of wrapping round. Device 7 does not exist, so its capabilities cannot be read.
    const Case cases[] = {
        {0, 0, 0, "Length of the recording must be greater than zero (0)"},
        {0, -3, 8000, "Length of the recording must be greater than zero (0)"},
        {0, 1, 0, "Frequency must be greater than zero (0)"},
        {0, 100000, 48000, "The recording is too long. result=37"},
        {0, 0x7FFFFFFF, 0x7FFFFFFF, "The recording is too long. result=37"},
        {7, 1, 8000, "Failed to get record driver caps. result="},
    };
    for (const Case& row : cases)
    {
        LogCapture log;
        EXPECT_TRUE(manager->StartRecord(row.device, false, row.length, row.frequency).IsNull());
        EXPECT_TRUE(log.Contains(row.report)) << row.report;
        if (std::string(row.report).find("Length") == 0)
        {
            EXPECT_FALSE(log.Contains("Frequency")) << "the length is checked first";
        }
    }
}

TEST_F(AudioManagerMicrophoneTest, AFailedStartReleasesTheSound)
{
    // The fault strikes after the sound has been made, so the manager still owns that sound and
    // has to release it before it answers null.
    audiokit::testhooks::InjectFault("System::recordStart", audiokit::kResultInUse);
    LogCapture log;
    audiokit::testhooks::StartCallRecord();
    EXPECT_TRUE(manager->StartRecord(0, true, 1, 8000).IsNull());
    EXPECT_TRUE(log.Contains("Starting Microphone failed. result=106"));
    EXPECT_TRUE(WasCalled("Sound::release"));
    EXPECT_FALSE(manager->IsRecording(0));
}

TEST_F(AudioManagerMicrophoneTest, TheRecordingGoesIntoTheMicrophoneClip)
{
    audiokit::testhooks::StartCallRecord();
    AudioClip* clip = manager->StartRecord(0, true, 1, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(WasCalled("System::recordStart"));
    // Starting on an idle device must not stop anything first.
    EXPECT_FALSE(WasCalled("System::recordStop"));
    EXPECT_TRUE(manager->IsRecording(0));
    EXPECT_STREQ("Microphone", clip->GetName());
    EXPECT_EQ(8000, clip->GetFrequency());
    EXPECT_EQ(1, clip->GetChannelCount());
    EXPECT_EQ(8000u, clip->GetSampleCount());
    void* userData = nullptr;
    clip->GetSound().getUserData(&userData);
    // The sound's user data leads back to the clip, so code that holds only the sound can find its
    // owner.
    EXPECT_EQ(clip, userData);
    EXPECT_TRUE(clip->ReadyToPlay());
    EXPECT_TRUE(manager->EndRecord(0));
    EXPECT_FALSE(manager->IsRecording(0));
    DestroySingleObject(clip);
}

TEST_F(AudioManagerMicrophoneTest, WithoutAKitEveryCallAnswersEmpty)
{
    DestroySingleObject(manager);
    MakeManager();
    LogCapture log;
    EXPECT_TRUE(manager->GetRecordDevices().empty());
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("Headset 1"));
    // A length and frequency of 0 would be reported if the arguments were checked first; the empty
    // log shows that the missing kit is noticed before them.
    EXPECT_TRUE(manager->StartRecord(0, false, 0, 0).IsNull());
    EXPECT_FALSE(manager->EndRecord(0));
    EXPECT_FALSE(manager->IsRecording(0));
    EXPECT_EQ(0u, manager->GetRecordPosition(0));
    EXPECT_TRUE(manager->CreateSound(0, 1, 8000).isNull());
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
