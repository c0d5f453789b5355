// Clips fed by downloads: the kit's four file callbacks over a download whose bytes the test
// hands out, and real downloads of generated MP3, WAV and Ogg Vorbis files from the loopback
// server, streamed while they arrive or played once they are complete.
#include "Tests/Runtime/Audio/AudioClipFixture.h"

#include "Platform/System/URLLoader.h"
#include "Tests/Runtime/Audio/FakeDownload.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/LoopbackHttp.h"

namespace
{
class AudioClipDownloadTest : public AudioClipFixture
{
protected:
    // The base class destroys the clips first, while the downloads they read from are still held.
    // Only then are the downloads released, and the connection count is read last, when none may
    // be left open. Fake downloads aren't in the list; the tests release those themselves.
    void TearDown() override
    {
        AudioClipFixture::TearDown();
        for (WWW* www : m_Downloads)
            www->Release();
        EXPECT_EQ(0u, platform::URLLoader::GetConnectionCount());
    }

    // The reference taken here is the one that TearDown gives back, so the returned download stays
    // valid for the whole test.
    WWW& Start(const std::string& path)
    {
        WWW* www = WWW::Create(http.URL(path).c_str(), nullptr, -1, WWWHeaders(), true, false, 0);
        www->Retain();
        m_Downloads.push_back(www);
        return *www;
    }
    // A reset clip reading from the download, as the download's script API makes it.
    AudioClip* ClipOf(WWW& www, bool stream, int type = 0)
    {
        AudioClip& clip = NewClip();
        clip.Reset();
        clip.Set3D(false);
        // Null tells the test that the stream was refused. The clip itself stays in m_Clips and is
        // still destroyed in TearDown.
        return clip.InitStream(&www, nullptr, stream, type) ? &clip : nullptr;
    }
    void AddSound(const std::string& name, SoundEncoding encoding)
    {
        const std::vector<uint8_t> bytes = Encode(encoding, tone);
        // The string is built from iterators, so zero bytes in the encoded sound don't cut it
        // short.
        http.AddFixture(name, std::string(bytes.begin(), bytes.end()));
    }
    // Plays the clip's channel for a while; the loudest sample heard.
    float Heard(AudioClip& clip)
    {
        const audiokit::Channel channel = clip.CreateChannel(nullptr);
        // Without a channel the answer is silence, which fails the callers' check for a peak above
        // 0.05.
        if (channel.isNull())
            return 0.0F;
        channel.setPaused(false);
        // The first 4096 frames are mixed and thrown away, so that a quiet start of the decoder
        // doesn't count; the peak comes from the 8192 frames after them.
        Mix(4096);
        const float peak = Peak(Mix(8192));
        channel.stop();
        return peak;
    }

    // One second at 22050 Hz in mono, which is where the expected count of about 22050 samples
    // comes from.
    const ToneDescription tone = {{440.0}, 1.0, 22050, 1};
    LoopbackHttp http;
    std::vector<WWW*> m_Downloads;
};

// Drives open, seek, read and close by hand. Each call must return at once with a result code, and
// every lock taken on the download must be given back, also on the paths that answer not ready.
TEST_F(AudioClipDownloadTest, TheFileCallbacksNeverWaitForData)
{
    FakeDownload* download = FakeDownload::Make("http://127.0.0.1/files/tone.mp3");
    // The open callback gets the download object itself in place of a file name, cast to a
    // character pointer.
    const char* name = reinterpret_cast<const char*>(download);
    unsigned int size = 0;
    void* handle = nullptr;
    void* record = nullptr;
    EXPECT_EQ(audiokit::kResultInvalidParameter,
              AudioClip::WWWOpen(nullptr, 0, &size, &handle, &record));
    EXPECT_EQ(audiokit::kResultNotReady, AudioClip::WWWOpen(name, 0, &size, &handle, &record))
        << "nothing has arrived";
    download->received.assign(50000, 0x5A);
    EXPECT_EQ(audiokit::kResultNotReady, AudioClip::WWWOpen(name, 0, &size, &handle, &record))
        << "bytes without a known total";
    download->progress = 0.25F;
    // The total is worked out from what has arrived and the progress: 50000 bytes at 0.25 give
    // 200000.
    ASSERT_EQ(audiokit::kResultOK, AudioClip::WWWOpen(name, 0, &size, &handle, &record));
    EXPECT_EQ(200000u, size);
    EXPECT_EQ(download, handle);
    EXPECT_EQ(download->locks, download->unlocks);

    EXPECT_EQ(audiokit::kResultCannotSeek, AudioClip::WWWSeek(handle, 200001, record));
    // A position inside the announced total is accepted even before its bytes arrive. It is the
    // read that then answers not ready, and the position can be moved back afterwards.
    EXPECT_EQ(audiokit::kResultOK, AudioClip::WWWSeek(handle, 60000, record));
    unsigned char buffer[64] = {};
    // Starts at a value that isn't zero, so the check for 0 proves that the callback wrote the
    // count.
    unsigned int read = 7;
    EXPECT_EQ(audiokit::kResultNotReady, AudioClip::WWWRead(handle, buffer, 64, &read, record))
        << "the position lies beyond what arrived";
    EXPECT_EQ(0u, read);
    EXPECT_EQ(audiokit::kResultOK, AudioClip::WWWSeek(handle, 49990, record));
    // Ten of the 50000 bytes lie after 49990, so a request for 64 is answered with those ten and
    // end of file. The next read starts at exactly 50000 and gets end of file with no bytes, not
    // the not-ready answer given further out.
    EXPECT_EQ(audiokit::kResultEndOfFile, AudioClip::WWWRead(handle, buffer, 64, &read, record));
    EXPECT_EQ(10u, read);
    EXPECT_EQ(0x5A, buffer[9]);
    EXPECT_EQ(audiokit::kResultEndOfFile, AudioClip::WWWRead(handle, buffer, 64, &read, record));
    EXPECT_EQ(0u, read);
    EXPECT_EQ(audiokit::kResultOK, AudioClip::WWWSeek(handle, 0, record));
    EXPECT_EQ(audiokit::kResultOK, AudioClip::WWWRead(handle, buffer, 64, &read, record));
    EXPECT_EQ(64u, read);
    EXPECT_EQ(download->locks, download->unlocks);
    EXPECT_EQ(audiokit::kResultInvalidParameter,
              AudioClip::WWWRead(nullptr, buffer, 64, &read, record));
    EXPECT_EQ(audiokit::kResultInvalidParameter, AudioClip::WWWSeek(nullptr, 0, record));
    EXPECT_EQ(audiokit::kResultInvalidParameter, AudioClip::WWWClose(nullptr, record));
    EXPECT_EQ(audiokit::kResultOK, AudioClip::WWWClose(handle, record));

    // Without an announced length the size is known once the download is done.
    download->progress = 0.0F;
    // With progress at 0 there is no ratio to work from, so the size is the 50000 bytes received,
    // and only because the download counts as done.
    download->done = true;
    ASSERT_EQ(audiokit::kResultOK, AudioClip::WWWOpen(name, 0, &size, &handle, &record));
    EXPECT_EQ(50000u, size);
    EXPECT_EQ(audiokit::kResultOK, AudioClip::WWWClose(handle, record));
    download->Release();
}

TEST_F(AudioClipDownloadTest, AClipPlayingWhileItDownloadsCannotSeek)
{
    FakeDownload* download = FakeDownload::Make("http://127.0.0.1/files/tone.ogg");
    download->received.assign(1000, 0);
    download->progress = 0.5F;
    // Asking for streaming links clip and download, and that link is what changes the seek result:
    // in the test above, without a clip, a seek to 0 was accepted.
    AudioClip* clip = ClipOf(*download, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, download->GetAudioClip());
    unsigned int size = 0;
    void* handle = nullptr;
    void* record = nullptr;
    ASSERT_EQ(audiokit::kResultOK, AudioClip::WWWOpen(reinterpret_cast<const char*>(download), 0,
                                                      &size, &handle, &record));
    EXPECT_EQ(audiokit::kResultCannotSeek, AudioClip::WWWSeek(handle, 0, record));
    AudioClip::WWWClose(handle, record);
    DestroySingleObject(clip);
    // The clip was destroyed by hand, so it must leave the list or TearDown would destroy it a
    // second time.
    m_Clips.clear();
    EXPECT_EQ(nullptr, download->GetAudioClip()) << "the clip's end unlinks the download";
    download->Release();
}

TEST_F(AudioClipDownloadTest, TheTypeComesFromTheURLsExtensionUnlessGiven)
{
    struct Case
    {
        const char* url;
        int type;
        int expected;
    };
    // The extension is matched without regard to case, a query or fragment is cut off first, and
    // the dot in the folder name files.v2 isn't taken for the start of an extension. An explicit
    // type lets an unknown extension through.
    const Case cases[] = {
        {"http://127.0.0.1/files/TONE.MP3", 0, audiokit::kSoundTypeMPEG},
        {"http://127.0.0.1/files/tone.mp3?id=1", 0, audiokit::kSoundTypeMPEG},
        {"http://127.0.0.1/files/tone.ogg#start", 0, audiokit::kSoundTypeOggVorbis},
        {"http://127.0.0.1/files.v2/tone.wav", 0, audiokit::kSoundTypeWAV},
        {"http://127.0.0.1/files/tone.bin", audiokit::kSoundTypeWAV, audiokit::kSoundTypeWAV},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.url);
        FakeDownload* download = FakeDownload::Make(row.url);
        AudioClip* clip = ClipOf(*download, false, row.type);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(row.expected, clip->GetType());
        EXPECT_FALSE(clip->ReadyToPlay()) << "nothing has arrived";
        download->Release();
    }
    // The second address has a dot only in its folder name, so it has no extension at all. Both
    // must fail with the logged message and leave the download without a clip.
    for (const char* url : {"http://127.0.0.1/files/tone.bin", "http://127.0.0.1/files.v2/tone"})
    {
        SCOPED_TRACE(url);
        FakeDownload* download = FakeDownload::Make(url);
        LogCapture log;
        EXPECT_EQ(nullptr, ClipOf(*download, false));
        EXPECT_TRUE(log.Contains(std::string("Unable to determine the audio type from the URL (") +
                                 url + ") . Please specify the type."));
        EXPECT_EQ(nullptr, download->GetAudioClip());
        download->Release();
    }
}

TEST_F(AudioClipDownloadTest, ACompleteDownloadPlaysOnceItHasFullyArrived)
{
    struct Case
    {
        const char* name;
        SoundEncoding encoding;
        const char* path;
    };
    const Case cases[] = {
        {"tone.mp3", kSoundEncodingMp3, "/drip/tone.mp3?chunk=4096&pause=2"},
        {"tone.wav", kSoundEncodingWav, "/drip/tone.wav?chunk=8192&pause=2"},
        {"tone.ogg", kSoundEncodingVorbis, "/files/tone.ogg"},
        {"plain.wav", kSoundEncodingWav, "/nolength/plain.wav"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.path);
        AddSound(row.name, row.encoding);
        WWW& www = Start(row.path);
        AudioClip* clip = ClipOf(www, false);
        ASSERT_NE(clip, nullptr);
        bool readyEarly = false;
        ASSERT_TRUE(PumpURLLoaderUntil(
            [&]
            {
                // Readiness counts as early only while progress is below 1, since the last byte
                // can be in before the download reports that it is done.
                if (!www.IsDone())
                    readyEarly = readyEarly || (www.GetProgress() < 1.0F && clip->ReadyToPlay());
                return www.IsDone();
            }));
        EXPECT_FALSE(readyEarly);
        ASSERT_TRUE(clip->ReadyToPlay());
        // The margin of 2200 leaves room for the padding that lossy encoders add.
        EXPECT_NEAR(22050.0, static_cast<double>(clip->GetSampleCount()), 2200.0);
        EXPECT_EQ(22050, clip->GetFrequency());
        EXPECT_GT(Heard(*clip), 0.05F);
    }
}

TEST_F(AudioClipDownloadTest, AStreamedDownloadPlaysWhileItArrives)
{
    struct Case
    {
        const char* name;
        SoundEncoding encoding;
        const char* path;
    };
    const Case cases[] = {
        {"stream.ogg", kSoundEncodingVorbis, "/drip/stream.ogg?chunk=2048&pause=10&until=8192"},
        {"stream.mp3", kSoundEncodingMp3, "/drip/stream.mp3?chunk=2048&pause=10&until=8192"},
        {"stream.wav", kSoundEncodingWav, "/drip/stream.wav?chunk=4096&pause=5"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.path);
        AddSound(row.name, row.encoding);
        WWW& www = Start(row.path);
        AudioClip* clip = ClipOf(www, true);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->IsStreamingWhileDownloading());
        // The wait also ends when the download does, so a clip that never gets ready fails on the
        // next line instead of holding up the loop.
        ASSERT_TRUE(PumpURLLoaderUntil([&] { return clip->ReadyToPlay() || www.IsDone(); }));
        EXPECT_TRUE(clip->ReadyToPlay());
        EXPECT_EQ(kBase2D | 0xC0, clip->GetMode());
        // The rest of the file is let in before listening, so the peak doesn't depend on how fast
        // the bytes arrive.
        EXPECT_TRUE(PumpURLLoaderUntil([&] { return www.IsDone(); }));
        EXPECT_GT(Heard(*clip), 0.05F);
        EXPECT_EQ(0u, clip->GetCachedSoundCount()) << "each playback streams the download anew";
    }
}
} // namespace
