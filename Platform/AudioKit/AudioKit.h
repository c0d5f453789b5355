#pragma once

// The audio kit: the one header through which the engine reaches sound. A software mixer with
// channels, channel groups, effect units, a 64-bit mixing clock, 3D positioning and read
// callbacks, heard through SDL2 audio, a real-time output that drops what it mixes, or a manual
// output that a test advances. The kit stands on the standard library, SDL2, libsndfile,
// vorbisfile and libmpg123 alone.
//
// Every kit object is a handle (an index and a generation): a default handle is null, and a
// handle whose object was released, stopped, ended or stolen, or whose system was closed, is
// stale; a call through either answers kResultInvalidHandle and changes nothing. Every call
// checks its arguments where they enter: a NaN or infinite value answers
// kResultInvalidParameter and never reaches the mix. On failure, values a getter would write are
// zeroed. Calls may come from any thread; the mixer runs on a thread of its own (on the test's
// thread for the manual output) and calls the engine's roll-off and effect callbacks there with
// the mixer held, so kit calls inside them, and under lockDSP, work. Release, stop and close
// return only once a callback that reads what they end has returned.
#include <cstddef>
#include <cstdint>

namespace audiokit
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class Reverb;

enum Result : int
{
    kResultOK = 0,
    kResultCannotSeek = 20,
    kResultEndOfFile = 22,
    kResultFormat = 25,
    kResultInvalidHandle = 36,
    kResultInvalidParameter = 37,
    kResultNotReady = 54,
    // The kit's own.
    kResultNoFreeChannel = 100,
    kResultOutOfMemory = 101,
    kResultInitialized = 102,
    kResultUninitialized = 103,
    kResultWrongMode = 104,
    kResultMixerHeld = 105,
    kResultInUse = 106,
    kResultFileNotFound = 107,
};

// The one-line text of a result, ending in a full stop and a blank. The name is parenthesised so
// that the engine's logging macro of the same name leaves it alone.
const char*(ErrorString)(Result result);

// Mode bits of sounds and channels.
enum Mode : unsigned int
{
    kModeNoLoop = 0x1,
    kModeLoop = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftwareMix = 0x40,
    kModeStream = 0x80,
    kModeSample = 0x100,
    kModeCompressedSample = 0x200,
    kModeUserData = 0x400,
    kModeMemory = 0x800,
    kModeRawPCM = 0x1000,
    kModeExactMpegLength = 0x8000,
    kModeIgnoreTags = 0x2000000,
    kModeEngineRolloff = 0x4000000,
};

// Units of positions and lengths (bits, one at a time).
enum TimeUnit : unsigned int
{
    kTimeUnitMilliseconds = 1,
    kTimeUnitPCMFrames = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8,
};

enum SampleFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};

// Container types. The device codecs, the hardware decoder and the tracker types are known but
// not read (kResultFormat).
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeDeviceADPCM = 9,
    kSoundTypeTrackerModuleIT = 10,
    kSoundTypeTrackerModule = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRawPCM = 16,
    kSoundTypeTrackerModuleS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeTrackerModuleXM = 21,
    kSoundTypeDeviceCodec = 22,
    kSoundTypeHardwareDecoder = 24,
};

// Speaker modes and the channel count each is mixed for. 0 takes the software format's output
// channel count (two unless it names one); matrix stereo is mixed as stereo.
enum SpeakerMode : int
{
    kSpeakerModeSoftwareFormat = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrixStereo = 7,
};

// Where the mix goes. Autodetect takes VEKTU_AUDIO_OUTPUT ("sdl", "null" or "nosound"), else the
// null output under VEKTU_HEADLESS=1, else SDL2 audio. The no-sound and null outputs mix in real
// time on a thread of the kit and drop the result; the null output offers one stereo driver, the
// no-sound output its one pseudo-driver. The manual output mixes only when a test asks
// (AudioKitTestHooks.h) and keeps what it mixed.
enum OutputType : int
{
    kOutputAutodetect = 0,
    kOutputSDL = 1,
    kOutputNoSound = 2,
    kOutputNull = 3,
    kOutputManual = 4,
};

// Capability bits of a driver: the sample formats it takes.
enum DriverCaps : unsigned int
{
    kCapsPCM8 = 0x8,
    kCapsPCM16 = 0x10,
    kCapsPCM24 = 0x20,
    kCapsPCM32 = 0x40,
    kCapsPCMFloat = 0x80,
};

// The kit's own effects (System::createDSPByType) and their parameter indices.
enum DSPType : int
{
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeRoomReverb = 17,
};

// Low- and high-pass: two-pole filters.
enum FilterParameter : int
{
    kFilterCutoff = 0,    // Hz, 10 to 22,000 (at most just below half the output rate)
    kFilterResonance = 1, // 1 to 10: the filter's Q over that of a flat (Butterworth) one
};

enum EchoParameter : int
{
    kEchoDelay = 0, // ms, 10 to 5,000
    // Gain of each repeat over the one before, the first over the input.
    kEchoDecayRatio = 1,
    kEchoMaxChannels = 2, // 0 to 16, kept only
    kEchoDryMix = 3,
    kEchoWetMix = 4,
};

enum DistortionParameter : int
{
    kDistortionLevel = 0,
};

enum ChorusParameter : int
{
    kChorusDryMix = 0,
    kChorusWetMix1 = 1,
    kChorusWetMix2 = 2,
    kChorusWetMix3 = 3,
    kChorusDelay = 4, // ms, 0.1 to 100
    kChorusRate = 5,  // Hz, 0 to 20
    kChorusDepth = 6,
    kChorusFeedback = 7,
};

// Levels in millibels (hundredths of a decibel), times in seconds.
enum RoomReverbParameter : int
{
    kReverbDryLevel = 0,         // -10,000 to 0
    kReverbRoom = 1,             // -10,000 to 0
    kReverbRoomHF = 2,           // -10,000 to 0
    kReverbDecayTime = 3,        // 0.1 to 20
    kReverbDecayHFRatio = 4,     // 0.1 to 2
    kReverbReflectionsLevel = 5, // -10,000 to 1,000
    kReverbReflectionsDelay = 6, // 0 to 0.3
    kReverbLevel = 7,            // -10,000 to 2,000
    kReverbDelay = 8,            // 0 to 0.1
    kReverbDiffusion = 9,        // percent
    kReverbDensity = 10,         // percent
    kReverbHFReference = 11,     // Hz, 20 to 20,000
    kReverbRoomLF = 12,          // -10,000 to 0
    kReverbLFReference = 13,     // Hz, 20 to 1,000
};

enum ResampleMethod : int
{
    kResampleLinear = 1,
};

enum DelayType : int
{
    // The channel starts when the mixing clock reaches the 64-bit value given.
    kDelayStartAtClock = 1,
};

enum SpectrumWindow : int
{
    kWindowRectangular = 0,
    kWindowTriangle = 1,
    kWindowHamming = 2,
    kWindowHanning = 3,
    kWindowBlackman = 4,
    kWindowBlackmanHarris = 5,
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};

struct Vector3
{
    float x;
    float y;
    float z;
};

// Where the kit's memory comes from: every object, sample and buffer of the kit. Null answers
// mean memory is exhausted and fail the call that asked (kResultOutOfMemory). Called from every
// thread that uses the kit; the callbacks outlive every block they hand out.
class MemoryCallbacks
{
public:
    virtual ~MemoryCallbacks() = default;
    virtual void* Allocate(size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

// Installs the callbacks (null: the system heap). Refused with kResultInUse while any block of the
// kit is alive, so that every block goes back to where it came from.
Result SetMemoryCallbacks(MemoryCallbacks* callbacks);

// Callbacks of the engine. Read callbacks of user sounds run while a sample is created (on the
// creating thread) and on the kit's stream thread for streams; a read never asks for more than
// 4,096 samples (every channel's counted). Answering kResultNotReady from a stream's read leaves
// the stream silent and still playing until a later read gives data.
typedef Result (*SoundReadCallback)(Sound sound, void* data, unsigned int length);
typedef Result (*SoundSetPositionCallback)(Sound sound, int subsound, unsigned int position,
                                           unsigned int timeUnit);
// The engine's file system for sounds read through callbacks (the "name" and the user data are
// passed through as given).
typedef Result (*FileOpenCallback)(const char* name, int unicode, unsigned int* fileSize,
                                   void** handle, void** userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned int size,
                                   unsigned int* bytesRead, void* userData);
typedef Result (*FileSeekCallback)(void* handle, unsigned int position, void* userData);
// The attenuation of a channel whose sound has kModeEngineRolloff, at a distance from the
// listener: once per mixed block for each such 3D channel, on the mixer's thread.
typedef float (*RolloffCallback)(Channel channel, float distance);
// Events of the system, delivered by System::update on the thread that calls it.
typedef Result (*SystemCallback)(System system, int type, void* data1, void* data2);

// How a sound is made: size must be sizeof(CreateSoundInfo); fields a creation does not use stay
// zero.
struct CreateSoundInfo
{
    uint32_t size;
    // Bytes of sound data: the raw PCM given, or a user sound's length (0: an endless stream).
    uint32_t length;
    uint32_t fileOffset;
    int channels;
    int defaultFrequency;
    int format;
    // Sample frames per stream read; 0 takes the kit's.
    uint32_t decodeBufferSize;
    SoundReadCallback pcmReadCallback;
    SoundSetPositionCallback pcmSetPositionCallback;
    // Becomes the sound's user data before the first read.
    void* userData;
    int suggestedSoundType;
    FileOpenCallback fileOpen;
    FileCloseCallback fileClose;
    FileReadCallback fileRead;
    FileSeekCallback fileSeek;
    int audioQueuePolicy;
};

struct DSPState;

// Processes one block: length frames of inChannels interleaved floats in, outChannels out. The
// output block holds the input (or silence when the counts differ) until the callback writes it.
typedef Result (*DSPReadCallback)(DSPState* state, float* inBuffer, float* outBuffer,
                                  unsigned int length, int inChannels, int outChannels);

struct DSPParameterDescription
{
    float minimum;
    float maximum;
    float defaultValue;
    const char* name;
};

// A custom effect. channels 0 follows the input; parameters are kept by the kit within their
// ranges and read back with DSP::getParameter.
struct DSPDescription
{
    char name[32];
    int channels;
    DSPReadCallback read;
    int parameterCount;
    const DSPParameterDescription* parameters;
    void* userData;
};

// A 3D reverb's character: 80 bytes, levels in millibels, times in seconds. The kit's reverb reads
// room, room HF, room LF, decay time, decay HF ratio, reflections, reflections delay, reverb,
// reverb delay, HF and LF reference, diffusion and density; the other fields are kept only.
struct ReverbProperties
{
    int instance;
    int environment;
    float environmentDiffusion;
    int room;
    int roomHF;
    int roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    float modulationTime;
    float modulationDepth;
    float hfReference;
    float lfReference;
    float diffusion;
    float density;
    unsigned int flags;
};
static_assert(sizeof(ReverbProperties) == 80, "the reverb record is 80 bytes");

// Makes a system, not yet started (System::init starts it).
Result CreateSystem(System* system);

class System
{
public:
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }

    // Closes and frees the system; the handle goes stale.
    Result release() const;
    // Starts the mixer and the output. The flags and the driver data are not looked at.
    Result init(int maxChannels, unsigned int flags, const void* extraDriverData) const;
    // Stops the output, frees every sound, channel, group and effect (their handles go stale);
    // the settings stay for the next init. Closing a closed system does nothing.
    Result close() const;
    // Delivers events to the system callback (kSystemCallbackDeviceListChanged when the driver
    // list changed since the last update).
    Result update() const;

    Result setOutput(int output) const;
    Result getOutput(int* output) const;
    Result getNumDrivers(int* count) const;
    Result getDriverInfo(int id, char* name, int nameLength) const;
    Result getDriver(int* id) const;
    // Before init, the driver init opens; after, the output moves to it.
    Result setDriver(int id) const;
    Result getDriverCaps(int id, unsigned int* caps, int* outputRate, int* speakerMode) const;

    // These four before init only (else kResultInitialized).
    Result setSpeakerMode(int mode) const;
    Result setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels,
                             int resampleMethod) const;
    Result setDSPBufferSize(unsigned int length, int count) const;
    Result setStreamBufferSize(unsigned int size, unsigned int timeUnit) const;
    Result getSpeakerMode(int* mode) const;
    Result getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels,
                             int* resampleMethod, int* bits) const;
    Result getDSPBufferSize(unsigned int* length, int* count) const;
    Result getStreamBufferSize(unsigned int* size, unsigned int* timeUnit) const;

    Result setCallback(SystemCallback callback) const;
    Result set3DRolloffCallback(RolloffCallback callback) const;
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) const;
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const;
    Result set3DListenerAttributes(int listener, const Vector3* position, const Vector3* velocity,
                                   const Vector3* forward, const Vector3* up) const;
    Result get3DListenerAttributes(int listener, Vector3* position, Vector3* velocity,
                                   Vector3* forward, Vector3* up) const;

    Result getMasterChannelGroup(ChannelGroup* group) const;
    // A group that mixes into the output beside the master group until a group adds it.
    Result createChannelGroup(const char* name, ChannelGroup* group) const;
    Result createSound(const void* nameOrData, unsigned int mode, const CreateSoundInfo* info,
                       Sound* sound) const;
    Result createDSP(const DSPDescription* description, DSP* dsp) const;
    // One of the kit's own effects (DSPType), its parameters at their defaults; an unknown type
    // answers kResultInvalidParameter.
    Result createDSPByType(int type, DSP* dsp) const;
    // A 3D reverb, active, at the origin with no extent, with a generic room's properties. Every
    // 3D channel feeds the one reverb on the output at the listener's weight among the active
    // reverbs (1 within a reverb's minimum distance, 0 beyond its maximum, linear between), and
    // the strongest's properties shape it.
    Result createReverb(Reverb* reverb) const;
    // channelIndex -1 takes a free channel, stealing the least important when none is free (the
    // largest priority value, the oldest first) if the new one is at least as important.
    Result playSound(int channelIndex, Sound sound, bool paused, Channel* channel) const;
    Result playDSP(int channelIndex, DSP dsp, bool paused, Channel* channel) const;

    // Recording drivers: SDL2's capture devices. Names to 255 bytes; caps are DriverCaps bits,
    // with the frequencies a driver records at.
    Result getRecordNumDrivers(int* count) const;
    Result getRecordDriverInfo(int id, char* name, int nameLength) const;
    Result getRecordDriverCaps(int id, unsigned int* caps, int* minFrequency,
                               int* maxFrequency) const;
    // Records the driver into a user sample, mono, resampled to the sound's frequency and written
    // in its format from its start; at its end it goes on from the start when looping, else
    // stops. A driver records into one sound at a time: starting again restarts it.
    Result recordStart(int id, Sound sound, bool loop) const;
    Result recordStop(int id) const;
    Result isRecording(int id, bool* recording) const;
    // The frame the recording writes next.
    Result getRecordPosition(int id, unsigned int* position) const;

    // The count of output frames mixed since init.
    Result getDSPClock(unsigned int* high, unsigned int* low) const;
    // Holds the mixer until unlockDSP (recursively, on the calling thread).
    Result lockDSP() const;
    Result unlockDSP() const;
};

class Sound
{
public:
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }

    // Stops every channel that plays the sound, waits out a read in progress and frees it.
    Result release() const;
    Result setMode(unsigned int mode) const;
    Result getMode(unsigned int* mode) const;
    Result getLength(unsigned int* length, unsigned int timeUnit) const;
    Result getFormat(int* type, int* format, int* channels, int* bits) const;
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority) const;
    // A sample's bytes from offset: a second part from the start when the region wraps past the
    // end (the length capped to the sound's). Streams cannot be locked (kResultWrongMode).
    Result lock(unsigned int offset, unsigned int length, void** part1, void** part2,
                unsigned int* length1, unsigned int* length2) const;
    Result unlock(void* part1, void* part2, unsigned int length1, unsigned int length2) const;
    Result setUserData(void* userData) const;
    Result getUserData(void** userData) const;
    // Bytes the kit holds for the sound: a sample's frames, a compressed sample's encoded bytes,
    // a stream's read-ahead frames and the encoded bytes it keeps.
    Result getMemoryUsed(unsigned int* bytes) const;
};

class Channel
{
public:
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }

    Result stop() const;
    Result setPaused(bool paused) const;
    Result getPaused(bool* paused) const;
    // True until the channel ends or stops (a paused channel is playing).
    Result isPlaying(bool* playing) const;
    Result setVolume(float volume) const;
    Result getVolume(float* volume) const;
    // Negative plays backwards (samples only).
    Result setFrequency(float frequency) const;
    Result getFrequency(float* frequency) const;
    Result setPan(float pan) const;
    Result setMute(bool mute) const;
    Result getMute(bool* mute) const;
    Result setPriority(int priority) const;
    Result getPriority(int* priority) const;
    Result setDelay(int delayType, unsigned int high, unsigned int low) const;
    Result getDelay(int delayType, unsigned int* high, unsigned int* low) const;
    // Looping (kModeLoop, kModeNoLoop) and 2D or 3D.
    Result setMode(unsigned int mode) const;
    Result getMode(unsigned int* mode) const;
    // Positions are as played.
    Result setPosition(unsigned int position, unsigned int timeUnit) const;
    Result getPosition(unsigned int* position, unsigned int timeUnit) const;
    Result setUserData(void* userData) const;
    Result getUserData(void** userData) const;
    Result setChannelGroup(ChannelGroup group) const;
    Result getChannelGroup(ChannelGroup* group) const;
    Result set3DAttributes(const Vector3* position, const Vector3* velocity) const;
    Result get3DAttributes(Vector3* position, Vector3* velocity) const;
    Result set3DMinMaxDistance(float minimum, float maximum) const;
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) const;
    Result set3DConeOrientation(const Vector3* orientation) const;
    // How much of the pan is 3D (1) rather than the 2D pan (0).
    Result set3DPanLevel(float level) const;
    // Degrees, 0 to 360: a pan p becomes p * cos(spread / 2).
    Result set3DSpread(float degrees) const;
    Result set3DDopplerLevel(float level) const;
    // The channel's recent signal before panning (one of its sound's channels), from the first
    // tap request on; until then it reads silence. Counts up to 16,384.
    Result getWaveData(float* values, int count, int channelOffset) const;
    // Magnitudes of count bands from 0 Hz to half the output rate; count a power of two from 64
    // to 8,192.
    Result getSpectrum(float* values, int count, int channelOffset, int window) const;
};

class ChannelGroup
{
public:
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }

    // Moves the group's channels and groups to the master group and frees it; the master group
    // itself is not freed (the call does nothing).
    Result release() const;
    Result setVolume(float volume) const;
    Result getVolume(float* volume) const;
    Result addGroup(ChannelGroup group) const;
    Result getParentGroup(ChannelGroup* group) const;
    // Appends the effect at the end of the group's chain (call order is processing order),
    // taking it out of wherever it was.
    Result addDSP(DSP dsp) const;
    Result getName(char* name, int nameLength) const;
    Result getNumChannels(int* count) const;
    // The group's output (after its effects and volume), from the first tap request on; the
    // master group's always. Counts as for Channel.
    Result getWaveData(float* values, int count, int channelOffset) const;
    Result getSpectrum(float* values, int count, int channelOffset, int window) const;
};

class DSP
{
public:
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }

    // Takes the effect out of wherever it is (stopping a channel that plays it) and frees it.
    Result release() const;
    // Takes the effect out of a group's chain, or stops the channel that plays it.
    Result remove() const;
    Result setBypass(bool bypass) const;
    Result getBypass(bool* bypass) const;
    Result setParameter(int index, float value) const;
    Result getParameter(int index, float* value, char* valueText, int valueTextLength) const;
    Result getNumParameters(int* count) const;
    Result setUserData(void* userData) const;
    Result getUserData(void** userData) const;
};

class Reverb
{
public:
    uint32_t index = 0;
    uint32_t generation = 0;

    bool isNull() const { return generation == 0; }

    Result release() const;
    Result setActive(bool active) const;
    Result getActive(bool* active) const;
    // Distances of at least 0, the maximum at least the minimum.
    Result set3DAttributes(const Vector3* position, float minDistance, float maxDistance) const;
    Result get3DAttributes(Vector3* position, float* minDistance, float* maxDistance) const;
    // Values out of the reverb's ranges are held within them.
    Result setProperties(const ReverbProperties* properties) const;
    Result getProperties(ReverbProperties* properties) const;
};

// The state an effect's read callback gets: its own unit and the description's user data.
struct DSPState
{
    DSP instance;
    void* pluginData;
};

inline bool operator==(const System& a, const System& b)
{
    return a.index == b.index && a.generation == b.generation;
}
inline bool operator==(const Sound& a, const Sound& b)
{
    return a.index == b.index && a.generation == b.generation;
}
inline bool operator==(const Channel& a, const Channel& b)
{
    return a.index == b.index && a.generation == b.generation;
}
inline bool operator==(const ChannelGroup& a, const ChannelGroup& b)
{
    return a.index == b.index && a.generation == b.generation;
}
inline bool operator==(const DSP& a, const DSP& b)
{
    return a.index == b.index && a.generation == b.generation;
}
inline bool operator==(const Reverb& a, const Reverb& b)
{
    return a.index == b.index && a.generation == b.generation;
}
} // namespace audiokit
