#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class AudioSource;
class MoviePlayback;
class WWW;

// The audio asset (class 83): encoded audio held inline, streamed from the asset file's streaming
// resource file, arriving through a download, fed by a movie, produced by script callbacks or
// recorded from the microphone, and the kit's sound made from it. It decides how the kit creates
// the sound for each kind of source, makes it again after a kit restart, hands every playing
// source a paused channel (one private stream instance per simultaneous playback when it
// streams), feeds downloads to the kit through file callbacks and lets scripts read and write the
// samples of a sample that does not stream. A clip whose data the kit refuses has no sound: its
// sources stay silent. LoadSound may run on the loading thread; everything else but the kit
// callbacks runs on the main thread.
class AudioClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    // How the stored bytes are kept: decoded when loaded, compressed in memory, or streamed from
    // the streaming resource file.
    enum StreamMode
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisc = 2,
    };

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    // --- the sound -----------------------------------------------------------------------------
    // Makes the clip's sound again; false when there is none.
    bool LoadSound();
    // After a kit restart: re-reads the stored bytes when they were given to the kit, then loads.
    bool Reload();
    // Releases every sound and stream instance of the clip.
    void Cleanup();
    audiokit::Sound CreateSound();
    unsigned int GetMode() const;
    audiokit::CreateSoundInfo GetExInfo() const;
    // Whether the clip's sound is made as a kit stream.
    bool IsStreamed() const;
    // A paused channel playing the clip, or null; the source is not used.
    audiokit::Channel CreateChannel(AudioSource* source);
    // Whether the clip has a sound to play, trying again for a download or a movie.
    bool ReadyToPlay();

    // Reads from the download (or the movie) while it arrives; the type 0 is taken from the URL's
    // extension. False (reported) when no type can be found.
    bool InitStream(WWW* www, MoviePlayback* movie, bool streamWhileDownloading, int type);
    // Replaces the data and settings and loads the sound.
    bool SetAudioData(const unsigned char* data, unsigned int size, bool threeD, bool useHardware,
                      int stream, bool externalStream, int type, int format);
    // Takes a sound made elsewhere (the microphone's recording sound).
    bool InitWSound(audiokit::Sound sound);

    // The kit's sound type for an extension (any case); 0 when it has none.
    static int GetFormatFromExtension(const std::string& extension);

    // --- properties ----------------------------------------------------------------------------
    void GetSoundProps();
    float GetLengthSec() const;
    unsigned int GetSampleCount() const;
    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetStream() const { return m_Stream; }
    bool Is3D() const { return m_3D; }
    bool GetUseHardware() const { return m_UseHardware; }
    MoviePlayback* GetMovie() const { return m_MoviePlayback; }
    // Bytes the clip's audio takes.
    unsigned int GetSize() const;
    audiokit::Sound GetSound() const { return m_Sound; }
    const dynamic_array<unsigned char>& GetAudioData() const { return m_AudioData; }
    const StreamingInfo& GetStreamingInfo() const { return m_StreamingInfo; }
    size_t GetCachedSoundCount() const { return m_CachedSounds.size(); }
    bool IsStreamingWhileDownloading() const { return m_StreamWhileDownloading; }
    // Whether scripts may read the downloaded data (cleared for a download without access).
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    void Set3D(bool threeD) { m_3D = threeD; }

    // --- downloads and movies ------------------------------------------------------------------
    // The kit's file callbacks over a download (the "name" is the download).
    static audiokit::Result WWWOpen(const char* name, int unicode, unsigned int* fileSize,
                                    void** handle, void** userData);
    static audiokit::Result WWWClose(void* handle, void* userData);
    static audiokit::Result WWWRead(void* handle, void* buffer, unsigned int size,
                                    unsigned int* bytesRead, void* userData);
    static audiokit::Result WWWSeek(void* handle, unsigned int position, void* userData);
    // The kit's read callback of movie audio.
    static audiokit::Result pcmread(audiokit::Sound sound, void* data, unsigned int length);
    // Takes size bytes from the front of the movie audio queue when that many are there.
    bool GetQueuedAudioData(void* buffer, unsigned int size);
    // Appends decoded movie audio to the back of the queue.
    void QueueAudioData(const void* data, unsigned int size);

    // --- script clips and sample access --------------------------------------------------------
    // A clip whose samples come from its managed twin's reader. False (reported, naming the clip)
    // for 0 channels or a length whose bytes do not fit in 32 bits.
    bool CreateUserSound(const std::string& name, uint32_t lengthSamples, int16_t channels,
                         uint32_t frequency, bool threeD, bool stream);
    // Captures the domain and finds the twin's two managed callbacks.
    void CreateScriptCallback();
    static audiokit::Result ScriptPCMReadCallback(audiokit::Sound sound, void* data,
                                                  unsigned int length);
    static audiokit::Result ScriptPCMSetPositionCallback(audiokit::Sound sound, int subsound,
                                                         unsigned int position,
                                                         unsigned int timeUnit);
    // Interleaved floats of frames sample frames from offsetFrames on (a sample only).
    void GetData(float* destination, uint32_t frames, uint32_t offsetFrames);
    void SetData(const float* source, uint32_t frames, uint32_t offsetFrames);
    bool IsUserGenerated() const { return m_UserGenerated; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    typedef std::pair<audiokit::Sound, audiokit::Channel> CachedSound;

    audiokit::Channel GetCachedChannel();
    audiokit::Channel CreateIOSStreamChannel();
    void ReleaseDownload();
    bool DownloadFinished() const;
    // The record of this clip's sound in the current settings (streaming path and data).
    const void* SoundSourceName() const;
    void FreeAudioData();
    // Whether the streamed bytes lie within the resource file (reported when not).
    bool StreamingSliceLiesInFile() const;
    // Calls the managed method with one argument on the twin, on an attached thread; false (an
    // exception logged) when it threw or there is no twin.
    bool InvokeScriptCallback(MonoMethod* method, void* argument);

    int m_Frequency;
    int m_Type;
    int m_Format;
    int m_Channels;
    bool m_3D;
    bool m_UseHardware;
    int m_BitsPerSample;
    dynamic_array<unsigned char> m_AudioData;
    std::vector<unsigned char> m_AudioQueue;
    Mutex m_AudioQueueMutex;
    int m_Stream;
    StreamingInfo m_StreamingInfo;
    bool m_UserGenerated;
    uint32_t m_UserLengthSamples;
    bool m_UserIsStream;
    WWW* m_WWW;
    bool m_ExternalStream;
    MoviePlayback* m_MoviePlayback;
    audiokit::Sound m_Sound;
    int m_LoadState;
    MonoDomain* m_MonoDomain;
    MonoMethod* m_PCMReaderMethod;
    MonoMethod* m_PCMSetPositionMethod;
    std::vector<CachedSound> m_CachedSounds;
    bool m_StreamWhileDownloading;
    bool m_ReadAllowed;
};

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_3D, "m_3D");
    transfer.Transfer(m_UseHardware, "m_UseHardware");
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
    {
        m_StreamingInfo = StreamingInfo();
        if (m_Stream == kStreamFromDisc)
        {
            transfer.GetCachedReader().SetActiveResourceImage(kStreamingResourceImage);
            if (transfer.ReadStreamingInfo(&m_StreamingInfo))
            {
                m_AudioData.clear();
                return;
            }
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

// Every loaded clip, in the object model's order.
std::vector<AudioClip*> FindLoadedAudioClips();

// The twin of a new clip (3D flag, streamed or not, the kit's sound type, 0 to detect it) that
// reads from the download while it arrives; without read access the clip is not readable. Null
// when the clip cannot be set up.
MonoObject* CreateAudioClipFromDownload(WWW& download, bool threeD, bool stream, int audioType,
                                        bool readAllowed);

// The twin of a new clip named after the download's file, kept through level loads, holding the
// sound decoded from the bytes (the kit's sound type, 16-bit samples). Null when they do not
// decode.
MonoObject* CreateAudioClipFromData(const std::string& name, const unsigned char* data, int size,
                                    int soundType);
