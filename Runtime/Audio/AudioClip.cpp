/*
 * Turns a clip's source (inline bytes, a slice of a resource file, a download, a movie or script
 * callbacks) into a kit sound and hands out channels that play it. LoadSound drives the work: it
 * releases the old sounds, has CreateSound build a new one with the flags from GetMode and the
 * record from GetExInfo, then reads the real properties back. CreateChannel later plays that sound
 * directly or, for streams, finds or makes an instance for each playback. m_Sound and
 * m_CachedSounds share ownership: once the list has entries, Cleanup releases through the list
 * alone, so a new instance has to be either listed or released.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace
{
// The two values m_LoadState takes here; ReadyToPlay stops retrying once it sees kLoaded.
const int kLoaded = 0;
const int kNotLoaded = 3;
const unsigned int kBaseMode =
    audiokit::kModeLoop | audiokit::kModeExactMpegLength | audiokit::kModeEngineRolloff;
const unsigned int kStreamMode = audiokit::kModeSoftwareMix | audiokit::kModeStream;
const unsigned int kUserMode = audiokit::kModeSoftwareMix | audiokit::kModeUserData;
const unsigned int kMemoryMode = audiokit::kModeSoftwareMix | audiokit::kModeMemory;

// Types the kit keeps compressed as samples rather than streaming from memory.
bool KeepsCompressedSample(int type)
{
    switch (type)
    {
    case audiokit::kSoundTypeAIFF:
    case audiokit::kSoundTypeDeviceADPCM:
    case audiokit::kSoundTypeTrackerModuleIT:
    case audiokit::kSoundTypeTrackerModule:
    case audiokit::kSoundTypeMPEG:
    case audiokit::kSoundTypeTrackerModuleS3M:
    case audiokit::kSoundTypeWAV:
    case audiokit::kSoundTypeTrackerModuleXM:
    case audiokit::kSoundTypeDeviceCodec:
        return true;
    default:
        return false;
    }
}

audiokit::System KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetKitSystem() : audiokit::System();
}

// Gives a null channel when there is no manager or no sound, so callers can pass on the result of
// a failed CreateSound unchecked.
audiokit::Channel FreeChannel(audiokit::Sound sound)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || sound.isNull())
        return {};
    return manager->GetFreeKitChannel(sound, true);
}

// What dataOrName points to depends on the mode: the encoded bytes for memory modes, a file path
// for streamed resources, and the clip's name for script clips.
audiokit::Sound CreateKitSound(const void* dataOrName, const audiokit::CreateSoundInfo& info,
                               unsigned int mode, bool useHardware)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return {};
    return manager->CreateKitSound(dataOrName, info, mode, useHardware);
}

// A paused channel counts as busy because channels are handed out paused: one whose source has not
// started it yet must not be given away again. Both flags start false, so a query that writes
// nothing reads as idle.
bool IsBusy(audiokit::Channel channel)
{
    bool playing = false;
    bool paused = false;
    channel.isPlaying(&playing);
    channel.getPaused(&paused);
    return playing || paused;
}
} // namespace

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Frequency(0)
    , m_Type(0)
    , m_Format(0)
    , m_Channels(0)
    , m_3D(true)
    , m_UseHardware(false)
    , m_BitsPerSample(0)
    , m_AudioData(kMemAudio)
    , m_Stream(kDecompressOnLoad)
    , m_UserGenerated(false)
    , m_UserLengthSamples(0)
    , m_UserIsStream(true)
    , m_WWW(nullptr)
    , m_ExternalStream(false)
    , m_MoviePlayback(nullptr)
    , m_LoadState(kNotLoaded)
    , m_MonoDomain(nullptr)
    , m_PCMReaderMethod(nullptr)
    , m_PCMSetPositionMethod(nullptr)
    , m_StreamWhileDownloading(false)
    , m_ReadAllowed(true)
{
}

AudioClip::~AudioClip()
{
    // The sounds go first, since a stream may still be reading from the download that is released
    // next.
    Cleanup();
    ReleaseDownload();
}

void AudioClip::ReleaseDownload()
{
    if (m_WWW == nullptr)
        return;
    // The download's back pointer is cleared only while it still names this clip; another clip's
    // registration is left alone.
    if (m_WWW->GetAudioClip() == this)
        m_WWW->SetAudioClip(nullptr);
    m_WWW->Release();
    m_WWW = nullptr;
}

// Restores the settings only. The current sound, the stored bytes and any download stay as they
// are until a load or Cleanup.
void AudioClip::Reset()
{
    Super::Reset();
    m_Frequency = 0;
    m_Type = 0;
    m_Format = 0;
    m_Channels = 0;
    m_3D = true;
    m_UseHardware = false;
    m_BitsPerSample = 0;
    m_Stream = kDecompressOnLoad;
    m_UserGenerated = false;
    m_UserLengthSamples = 0;
    m_UserIsStream = true;
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // AwakeFromLoadThreaded makes the sound in this case; loading here too would release it and
    // build it a second time.
    if ((mode & kDidLoadThreaded) != 0)
        return;
    LoadSound();
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    LoadSound();
}

// The order of the tests is the precedence: external source, script clip, resource file, then
// inline bytes. For inline bytes kept compressed, an MPEG clip becomes a compressed sample while
// an Ogg Vorbis clip becomes a stream over m_AudioData. Other inline clips become plain samples,
// even when m_Stream says kStreamFromDisc but no path was read.
unsigned int AudioClip::GetMode() const
{
    const unsigned int base = kBaseMode | (m_3D ? audiokit::kMode3D : audiokit::kMode2D);
    if (m_ExternalStream)
        return base | kStreamMode;
    if (m_UserGenerated)
        return base | kUserMode | (m_UserIsStream ? audiokit::kModeStream : 0u);
    if (!m_StreamingInfo.path.empty())
        return base | kStreamMode;
    if (m_Stream != kCompressedInMemory)
        return base | kMemoryMode;
    if (KeepsCompressedSample(m_Type))
        return base | kMemoryMode | audiokit::kModeCompressedSample;
    return base | kMemoryMode | audiokit::kModeStream;
}

bool AudioClip::IsStreamed() const
{
    return (GetMode() & audiokit::kModeStream) != 0;
}

audiokit::CreateSoundInfo AudioClip::GetExInfo() const
{
    audiokit::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.length = static_cast<uint32_t>(m_AudioData.size());
    info.defaultFrequency = m_Frequency;
    info.channels = m_Channels;
    // Script clips have no stored bytes, so the length is computed at four bytes per sample: 2
    // channels of 44100 frames give 2 * 44100 * 4 = 352800 bytes.
    if (m_UserGenerated)
    {
        // CreateUserSound refused every length whose bytes do not fit.
        info.length = static_cast<uint32_t>(m_Channels) * m_UserLengthSamples * 4u;
        info.pcmReadCallback = &AudioClip::ScriptPCMReadCallback;
        info.pcmSetPositionCallback = &AudioClip::ScriptPCMSetPositionCallback;
    }
    // Replaces the inline length, which is 0 for a clip read from a resource file, with the
    // slice's own size and position.
    if (!m_StreamingInfo.path.empty())
    {
        info.length = m_StreamingInfo.size;
        info.fileOffset = m_StreamingInfo.offset;
    }
    // The kit's callbacks are static and receive only the sound, so the user data is their way
    // back to the clip. The cast is needed because this method is const.
    info.userData = const_cast<AudioClip*>(this);
    return info;
}

const void* AudioClip::SoundSourceName() const
{
    if (!m_StreamingInfo.path.empty())
        return m_StreamingInfo.path.c_str();
    return m_AudioData.data();
}

bool AudioClip::StreamingSliceLiesInFile() const
{
    // Widened to 64 bits before adding, so a large offset cannot wrap past the check. Offset
    // 4294967000 plus size 1000 is 4294968000, but 32-bit arithmetic would give 704 and pass. A
    // size of 0 is refused as well.
    const uint64_t end = static_cast<uint64_t>(m_StreamingInfo.offset) + m_StreamingInfo.size;
    if (m_StreamingInfo.size != 0 && end <= GetFileOrDirectorySize(m_StreamingInfo.path))
        return true;
    ErrorStringObjectID(Format("The audio clip '%s' lies beyond its resource file %s", GetName(),
                               m_StreamingInfo.path.c_str()),
                        GetInstanceID());
    return false;
}

void AudioClip::FreeAudioData()
{
    // Swapping moves the buffer into a local that frees it on return, so the capacity counted by
    // GetSize drops too.
    dynamic_array<unsigned char> none(kMemAudio);
    m_AudioData.swap(none);
}

bool AudioClip::DownloadFinished() const
{
    // A download without an announced length never reaches progress 1: it has finished once it
    // is done without an error.
    return m_WWW->GetProgress() == 1.0F || (m_WWW->IsDone() && m_WWW->GetError() == nullptr);
}

// Builds one new sound from whichever source the clip has, or returns null. Download and movie
// sounds are only returned, and the caller must store them; script clips and stored data also set
// m_Sound. It does not release the previous m_Sound, so callers do that first or keep the old one
// in the cache list.
audiokit::Sound AudioClip::CreateSound()
{
    if (m_ExternalStream && m_WWW != nullptr)
    {
        // Without streaming during the download, no sound is made until all the data is there;
        // ReadyToPlay tries again later.
        if (!m_StreamWhileDownloading && !DownloadFinished())
            return {};
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return {};
        return manager->CreateKitSoundFromWWW(
            m_WWW, m_3D, m_Type, m_Format, static_cast<unsigned int>(m_Frequency),
            static_cast<unsigned int>(m_Channels), m_StreamWhileDownloading);
    }
    if (m_ExternalStream && m_MoviePlayback != nullptr)
    {
        // Set before the call because the manager receives the clip itself rather than a separate
        // format record.
        m_Frequency = 22050;
        m_Channels = 1;
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->CreateKitSoundFromMovie(this, m_3D)
                                  : audiokit::Sound();
    }
    if (m_ExternalStream)
        return m_Sound;
    const unsigned int mode = GetMode();
    if (m_UserGenerated)
    {
        m_Sound = CreateKitSound(GetName(), GetExInfo(), mode, m_UseHardware);
        return m_Sound;
    }
    if (m_StreamingInfo.path.empty() && m_AudioData.empty())
        return {};
    if (!m_StreamingInfo.path.empty() && !StreamingSliceLiesInFile())
        return {};
    m_Sound = CreateKitSound(SoundSourceName(), GetExInfo(), mode, m_UseHardware);
    // A sample or compressed sample is the kit's own copy; a stream from memory reads these bytes.
    if (!m_Sound.isNull() && m_StreamingInfo.path.empty() && (mode & audiokit::kModeStream) == 0)
        FreeAudioData();
    return m_Sound;
}

bool AudioClip::LoadSound()
{
    // Runs before any check, so a failed load leaves the clip silent instead of playing its old
    // sound.
    Cleanup();
    if (m_Stream < kDecompressOnLoad || m_Stream > kStreamFromDisc)
    {
        ErrorStringObjectID(
            Format("The audio clip '%s' has an unknown stream mode (%d)", GetName(), m_Stream),
            GetInstanceID());
        return false;
    }
    m_Sound = CreateSound();
    if (m_Sound.isNull())
        return false;
    m_LoadState = kLoaded;
    const bool streamed = IsStreamed();
    // The first stream instance enters the list with a null channel, which marks it free, so the
    // first playback uses it instead of opening a second stream. Hardware streams and streams over
    // a running download are left out because CreateChannel makes those afresh for each playback.
    if (streamed && !m_UseHardware && !m_StreamWhileDownloading)
        m_CachedSounds.push_back(CachedSound(m_Sound, audiokit::Channel()));
    // Must come before the release below: the properties can only be read while the sound exists.
    GetSoundProps();
    // Hardware streams are made for every playback.
    if (m_UseHardware && streamed)
    {
        m_Sound.release();
        m_Sound = {};
    }
    return true;
}

bool AudioClip::Reload()
{
    // A sample handed its bytes to the closed kit: they are read again from the asset file, whose
    // load makes the sound.
    const bool bytesGone = !m_UserGenerated && !m_ExternalStream && m_AudioData.empty() &&
                           m_StreamingInfo.path.empty();
    if (bytesGone && IsPersistent() && GetPersistentManager() != nullptr &&
        GetPersistentManager()->ReloadFromDisk(this))
        return !m_Sound.isNull() || !m_CachedSounds.empty();
    return LoadSound();
}

// When the list has entries, m_Sound is a copy of one of their handles, so releasing it as well
// would free the same sound twice. Channels are stopped before the sound they play is released.
void AudioClip::Cleanup()
{
    if (m_CachedSounds.empty())
    {
        if (!m_Sound.isNull())
            m_Sound.release();
    }
    else
    {
        for (CachedSound& cached : m_CachedSounds)
        {
            if (!cached.second.isNull())
                cached.second.stop();
            cached.first.release();
        }
        m_CachedSounds.clear();
    }
    m_Sound = {};
}

void AudioClip::GetSoundProps()
{
    if (m_Sound.isNull())
        return;
    int type = 0;
    int format = 0;
    int channels = 0;
    int bits = 0;
    m_Sound.getFormat(&type, &format, &channels, &bits);
    // Type and format are filled in only when still 0, so a stored or requested type survives.
    // Channels, bits, frequency and the 3D flag are always overwritten with what the kit reports.
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0F;
    m_Sound.getDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = static_cast<int>(frequency);
    unsigned int mode = 0;
    m_Sound.getMode(&mode);
    m_3D = (mode & audiokit::kMode3D) != 0;
}

audiokit::Channel AudioClip::CreateChannel(AudioSource*)
{
    audiokit::Channel channel;
    if (IsStreamed() && m_StreamWhileDownloading)
    {
        // A stream over a running download has a single instance, so a new playback replaces the
        // previous one.
        if (!m_Sound.isNull())
            m_Sound.release();
        m_Sound = CreateSound();
        channel = FreeChannel(m_Sound);
    }
    else if (IsStreamed())
        channel = CreateIOSStreamChannel();
    else
        channel = FreeChannel(m_Sound);
    // Applied to the channel as well, so a Set3D call made after the sound was created still
    // affects the next playback.
    if (!channel.isNull())
        channel.setMode(m_3D ? audiokit::kMode3D : audiokit::kMode2D);
    return channel;
}

audiokit::Channel AudioClip::CreateIOSStreamChannel()
{
    if (!m_UseHardware)
        return GetCachedChannel();
    if (!m_Sound.isNull())
        m_Sound.release();
    m_Sound = CreateSound();
    return FreeChannel(m_Sound);
}

// Looks for an idle stream instance and makes a new one only when it finds none. With two
// instances both playing, a third request passes over both, creates a third and adds it to the
// list, where later playbacks can reuse it. m_Sound follows the instance being tried.
audiokit::Channel AudioClip::GetCachedChannel()
{
    const audiokit::System system = KitSystem();
    for (CachedSound& cached : m_CachedSounds)
    {
        m_Sound = cached.first;
        if (!cached.second.isNull())
        {
            if (IsBusy(cached.second))
                continue;
            // An idle channel can still be tied to the source that used it last; that source is
            // stopped before the instance goes to another playback.
            if (AudioSource* owner = AudioSource::GetAudioSourceFromChannel(cached.second))
                owner->Stop(true);
        }
        cached.second = {};
        system.playSound(-1, cached.first, true, &cached.second);
        if (!cached.second.isNull())
            return cached.second;
    }
    const audiokit::Sound sound = CreateSound();
    if (sound.isNull())
        return {};
    const audiokit::Channel channel = FreeChannel(sound);
    if (channel.isNull())
    {
        // Kept nowhere else, the instance would outlive the clip.
        sound.release();
        // CreateSound may have left m_Sound on the instance just released, so it is pointed back
        // at a live one from the list, or at null.
        m_Sound = m_CachedSounds.empty() ? audiokit::Sound() : m_CachedSounds.back().first;
        return {};
    }
    m_CachedSounds.push_back(CachedSound(sound, channel));
    return channel;
}

bool AudioClip::ReadyToPlay()
{
    // Only downloads and movies can gain data later, so only they are retried, and only until a
    // load succeeds.
    if ((m_WWW == nullptr && m_MoviePlayback == nullptr) || m_LoadState == kLoaded)
        return true;
    LoadSound();
    if (m_Sound.isNull() && m_CachedSounds.empty())
    {
        m_LoadState = kNotLoaded;
        return false;
    }
    m_LoadState = kLoaded;
    return true;
}

bool AudioClip::SetAudioData(const unsigned char* data, unsigned int size, bool threeD,
                             bool useHardware, int stream, bool externalStream, int type,
                             int format)
{
    m_AudioData.assign(data, data + size);
    m_3D = threeD;
    m_UseHardware = useHardware;
    m_Stream = stream;
    m_ExternalStream = externalStream;
    m_Type = type;
    m_Format = format;
    // Clearing the slice matters because GetMode, GetExInfo and SoundSourceName all prefer a
    // resource path to the inline bytes.
    m_StreamingInfo = StreamingInfo();
    return LoadSound();
}

bool AudioClip::InitWSound(audiokit::Sound sound)
{
    // Has to precede the assignment below, or it would release the sound being taken over.
    Cleanup();
    CreateScriptCallback();
    m_LoadState = kLoaded;
    m_Sound = sound;
    GetSoundProps();
    // This sound was not built from GetExInfo, so the link back to the clip is set by hand.
    m_Sound.setUserData(this);
    return true;
}

float AudioClip::GetLengthSec() const
{
    if (m_MoviePlayback != nullptr || m_Sound.isNull())
        return 0.0F;
    unsigned int milliseconds = 0;
    m_Sound.getLength(&milliseconds, audiokit::kTimeUnitMilliseconds);
    // The kit reports whole milliseconds, so 1500 becomes 1.5 and anything finer is lost.
    return static_cast<float>(milliseconds) / 1000.0F;
}

unsigned int AudioClip::GetSampleCount() const
{
    if (m_MoviePlayback != nullptr || m_Sound.isNull())
        return 0;
    unsigned int frames = 0;
    m_Sound.getLength(&frames, audiokit::kTimeUnitPCMFrames);
    return frames;
}

// Counts the memory according to how the bytes are kept. Ogg Vorbis compressed in memory plays as
// a stream over m_AudioData, so both the stored bytes and the kit's share count. A clip streamed
// from disc reports the system's stream buffer size, whatever the clip's length.
unsigned int AudioClip::GetSize() const
{
    unsigned int kitBytes = 0;
    if (!m_Sound.isNull())
        m_Sound.getMemoryUsed(&kitBytes);
    const unsigned int dataBytes = static_cast<unsigned int>(m_AudioData.capacity());
    switch (m_Stream)
    {
    case kDecompressOnLoad:
        return kitBytes;
    case kCompressedInMemory:
        if (m_Type == audiokit::kSoundTypeOggVorbis)
            return dataBytes + kitBytes;
        if (m_Type == audiokit::kSoundTypeDeviceCodec || m_Type == audiokit::kSoundTypeDeviceADPCM)
            return dataBytes;
        return kitBytes;
    case kStreamFromDisc:
    {
        unsigned int bufferBytes = 0;
        KitSystem().getStreamBufferSize(&bufferBytes, nullptr);
        return bufferBytes;
    }
    default:
        return 0;
    }
}

int AudioClip::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize() + static_cast<int>(GetSize());
}

// Expects the extension without its dot, so "MP3" matches but ".mp3" gives 0. That 0 is also the
// unset value of m_Type, which GetSoundProps replaces with the type the kit detects.
int AudioClip::GetFormatFromExtension(const std::string& extension)
{
    const std::string lower = ToLower(extension);
    if (lower == "mp2" || lower == "mp3")
        return audiokit::kSoundTypeMPEG;
    if (lower == "wav")
        return audiokit::kSoundTypeWAV;
    if (lower == "it")
        return audiokit::kSoundTypeTrackerModuleIT;
    if (lower == "xm")
        return audiokit::kSoundTypeTrackerModuleXM;
    if (lower == "s3m")
        return audiokit::kSoundTypeTrackerModuleS3M;
    if (lower == "mod")
        return audiokit::kSoundTypeTrackerModule;
    // The kit decodes Ogg Vorbis, so its downloads need no explicit type.
    if (lower == "ogg")
        return audiokit::kSoundTypeOggVorbis;
    return 0;
}

std::vector<AudioClip*> FindLoadedAudioClips()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID(AudioClip), &objects, false);
    std::vector<AudioClip*> clips;
    clips.reserve(objects.size());
    for (Object* object : objects)
        clips.push_back(static_cast<AudioClip*>(object));
    return clips;
}
