/*
 * Carries out the calls on a playing channel, which read or change the ChannelImpl behind the
 * handle. Each public method hands its name to EnterCall or GetOfObject, so that tests can record
 * it or make it fail, and does its work in a lambda given the SystemImpl and ChannelImpl. Setters
 * check their arguments before storing, so a refused call leaves the channel as it was. When the
 * channel plays a stream, changes of loop and position also reach the StreamBuffer under
 * streamMutex. Wave data and spectrum read one tap per channel, made on demand.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/KitArguments.h"
#include "Platform/AudioKit/SignalTap.h"
#include "Platform/AudioKit/Spectrum.h"
#include "Platform/AudioKit/StreamBuffer.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>

namespace audiokit
{
using namespace detail;

namespace
{
// The rate positions are counted at. For a sound it is the sound's own frequency, not the
// channel's, so setFrequency does not change how milliseconds map to frames. A channel without a
// sound falls back to its own frequency.
float FrequencyOf(const ChannelImpl& channel)
{
    return channel.sound != nullptr ? channel.sound->frequency : channel.frequency;
}

// 0 stands for a channel without a sound; setPosition and getPosition refuse the byte unit on it.
int FrameBytesOf(const ChannelImpl& channel)
{
    return channel.sound != nullptr ? channel.sound->FrameBytes() : 0;
}

// A position in a unit as frames; false for a unit the channel cannot count in.
bool FramesOf(const ChannelImpl& channel, unsigned int position, unsigned int timeUnit,
              uint64_t* frames)
{
    switch (timeUnit)
    {
    // Worked in double because the product soon outgrows 32 bits: 1,500 ms at 44,100 Hz is frame
    // 66,150, but 100,000 ms already means 4,410,000,000 before the division. A part of a frame is
    // dropped.
    case kTimeUnitMilliseconds:
        *frames =
            static_cast<uint64_t>(static_cast<double>(position) * FrequencyOf(channel) / 1000.0);
        return true;
    case kTimeUnitPCMFrames:
        *frames = position;
        return true;
    case kTimeUnitPCMBytes:
        // Keeps the division below from dividing by zero. A byte inside a frame rounds down to the
        // frame's start: byte 10 of 4-byte frames is frame 2.
        if (FrameBytesOf(channel) == 0)
            return false;
        *frames = position / static_cast<unsigned int>(FrameBytesOf(channel));
        return true;
    default:
        return false;
    }
}

// Converting a double beyond the target's range is undefined in C++, so larger values stop at
// 4,294,967,295. The value must not be negative; getPosition sees to that by clamping the frame
// first.
unsigned int Saturated(double value)
{
    return value >= 4294967295.0 ? 0xffffffffu : static_cast<unsigned int>(value);
}

// The channel's own tap, made at the first request: the channel count of what it plays.
SignalTap* TapOf(SystemImpl& system, ChannelImpl& channel)
{
    // A failed Create leaves the pointer null, so the next request tries again. Once made, the tap
    // keeps the channel count it was created with.
    if (channel.tap == nullptr)
    {
        // A channel without a sound must have a DSP unit here. The unit is asked for its output
        // count from its own channel count, or from the system's when its own is 0: in a system of
        // 6 output channels such a unit is asked with 6.
        const int channels =
            channel.sound != nullptr
                ? channel.sound->channels
                : channel.dsp->OutputChannels(channel.dsp->channels != 0 ? channel.dsp->channels
                                                                         : system.outputChannels);
        channel.tap = SignalTap::Create(channels);
    }
    return channel.tap;
}

// Throws away what the stream has buffered and asks for reading to go on at the frame. It all
// happens under streamMutex, so a thread holding that mutex sees either none or the whole of the
// seek. A new epoch tells data read before the seek from data read after it. sourceEnded is
// cleared because a stream that had run out has frames again once it goes back, and the
// notification wakes the threads waiting on streamChanged.
void SeekStream(SystemImpl& system, StreamBuffer& stream, uint64_t frame)
{
    std::lock_guard<std::mutex> guard(system.streamMutex);
    ++stream.epoch;
    stream.first = 0;
    stream.count = 0;
    stream.seekPending = true;
    stream.seekFrame = frame;
    stream.sourceEnded = false;
    system.streamChanged.notify_all();
}
} // namespace

Result Channel::stop() const
{
    // The fault test comes before anything else, so an injected fault leaves the channel
    // untouched. It relies on kResultOK being zero; the other methods that call EnterCall do the
    // same.
    if (Result fault = EnterCall("Channel::stop", *this))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ChannelImpl& channel)
                      {
                          // Nothing of the channel is used after this call, as it may already be
                          // given up.
                          system.FreeChannel(channel, true);
                          return kResultOK;
                      });
}

Result Channel::setPaused(bool paused) const
{
    if (Result fault = EnterCall("Channel::setPaused", *this, paused))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          channel.paused = paused;
                          return kResultOK;
                      });
}

Result Channel::getPaused(bool* paused) const
{
    return GetOfObject("Channel::getPaused", *this, paused,
                       [&](SystemImpl&, ChannelImpl& channel) { return channel.paused; });
}

Result Channel::isPlaying(bool* playing) const
{
    // Any channel the lambda is run for counts as playing, a paused, muted or delayed one
    // included. Its state is not looked at.
    return GetOfObject("Channel::isPlaying", *this, playing,
                       [&](SystemImpl&, ChannelImpl&) { return true; });
}

Result Channel::setVolume(float volume) const
{
    if (Result fault = EnterCall("Channel::setVolume", *this, volume))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Needed before the std::max below: a NaN compares false with 0 and
                          // would come through as the volume.
                          if (!IsFinite(volume))
                              return kResultInvalidParameter;
                          // Only the lower end is limited: -0.5 becomes 0, while 1.5 is kept and
                          // amplifies.
                          channel.volume = std::max(volume, 0.0F);
                          return kResultOK;
                      });
}

Result Channel::getVolume(float* volume) const
{
    return GetOfObject("Channel::getVolume", *this, volume,
                       [&](SystemImpl&, ChannelImpl& channel) { return channel.volume; });
}

Result Channel::setFrequency(float frequency) const
{
    if (Result fault = EnterCall("Channel::setFrequency", *this, frequency))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (!IsFinite(frequency))
                              return kResultInvalidParameter;
                          // Any finite value is stored as given, zero and negative ones included,
                          // so code that divides by it has to check, as getPosition does.
                          channel.frequency = frequency;
                          return kResultOK;
                      });
}

Result Channel::getFrequency(float* frequency) const
{
    return GetOfObject("Channel::getFrequency", *this, frequency,
                       [&](SystemImpl&, ChannelImpl& channel) { return channel.frequency; });
}

Result Channel::setPan(float pan) const
{
    if (Result fault = EnterCall("Channel::setPan", *this, pan))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (!IsFinite(pan))
                              return kResultInvalidParameter;
                          // Values out of range are pulled to the nearest end rather than refused:
                          // -3 becomes -1.
                          channel.pan = Clamped(pan, -1.0F, 1.0F);
                          return kResultOK;
                      });
}

Result Channel::setMute(bool mute) const
{
    if (Result fault = EnterCall("Channel::setMute", *this, mute))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          channel.mute = mute;
                          return kResultOK;
                      });
}

Result Channel::getMute(bool* mute) const
{
    return GetOfObject("Channel::getMute", *this, mute,
                       [&](SystemImpl&, ChannelImpl& channel) { return channel.mute; });
}

Result Channel::setPriority(int priority) const
{
    if (Result fault = EnterCall("Channel::setPriority", *this, priority))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Unlike pan or spread, a priority out of range is refused, not clamped;
                          // 0 and 255 themselves are allowed.
                          if (priority < 0 || priority > 255)
                              return kResultInvalidParameter;
                          channel.priority = priority;
                          return kResultOK;
                      });
}

Result Channel::getPriority(int* priority) const
{
    return GetOfObject("Channel::getPriority", *this, priority,
                       [&](SystemImpl&, ChannelImpl& channel) { return channel.priority; });
}

Result Channel::setDelay(int delayType, unsigned int high, unsigned int low) const
{
    if (Result fault = EnterCall("Channel::setDelay", *this, delayType, high, low))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (delayType != kDelayStartAtClock)
                              return kResultInvalidParameter;
                          // Widened before the shift, since shifting a 32-bit value by 32 is
                          // undefined. A high word of 1 and a low word of 5 make clock
                          // 4,294,967,301.
                          channel.startClock = (static_cast<uint64_t>(high) << 32) | low;
                          // Tells a start clock that was set, even one of 0, from none at all.
                          channel.delayed = true;
                          return kResultOK;
                      });
}

Result Channel::getDelay(int delayType, unsigned int* high, unsigned int* low) const
{
    if (Result fault = EnterCall("Channel::getDelay", *this, delayType, high, low))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (delayType != kDelayStartAtClock || high == nullptr || low == nullptr)
                              return kResultInvalidParameter;
                          // Without a delay the answer is 0, whatever startClock holds. Clock
                          // 4,294,967,301 splits back into high 1 and low 5.
                          const uint64_t start = channel.delayed ? channel.startClock : 0;
                          *high = static_cast<unsigned int>(start >> 32);
                          *low = static_cast<unsigned int>(start & 0xffffffff);
                          return kResultOK;
                      });
}

Result Channel::setMode(unsigned int mode) const
{
    // Wrapped in Hex so that the record shows the flags as 0x digits instead of a decimal number.
    if (Result fault = EnterCall("Channel::setMode", *this, Hex{mode}))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ChannelImpl& channel)
                      {
                          // Two independent pairs of flags, loop and 2D/3D. Setting one side
                          // clears the other, and a pair not mentioned keeps its state: kModeLoop
                          // given to a channel in kModeNoLoop and kMode2D leaves kModeLoop and
                          // kMode2D. If both sides are given, kModeLoop and kMode3D win. Other
                          // bits of the argument are ignored.
                          if ((mode & kModeLoop) != 0)
                              channel.mode = (channel.mode & ~kModeNoLoop) | kModeLoop;
                          else if ((mode & kModeNoLoop) != 0)
                              channel.mode = (channel.mode & ~kModeLoop) | kModeNoLoop;
                          if ((mode & kMode3D) != 0)
                              channel.mode = (channel.mode & ~kMode2D) | kMode3D;
                          else if ((mode & kMode2D) != 0)
                              channel.mode = (channel.mode & ~kMode3D) | kMode2D;
                          // The stream keeps a loop setting of its own, which must follow the
                          // channel's. It is taken from channel.mode and not from the argument, so
                          // a call that changes only 2D/3D passes on the loop state as it was.
                          if (StreamBuffer* stream = channel.PlayedStream())
                          {
                              std::lock_guard<std::mutex> guard(system.streamMutex);
                              stream->SetLoop((channel.mode & kModeLoop) != 0);
                          }
                          return kResultOK;
                      });
}

Result Channel::getMode(unsigned int* mode) const
{
    if (Result fault = EnterCall("Channel::getMode", *this, mode))
        return fault;
    // Cleared before the channel is looked up, so a failed lookup leaves 0 rather than an old
    // value. An injected fault returns earlier and leaves it alone.
    if (mode != nullptr)
        *mode = 0;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Tested inside the lambda, so a null pointer is judged only once the
                          // channel has been found.
                          if (mode == nullptr)
                              return kResultInvalidParameter;
                          *mode = channel.mode;
                          return kResultOK;
                      });
}

Result Channel::setPosition(unsigned int position, unsigned int timeUnit) const
{
    if (Result fault = EnterCall("Channel::setPosition", *this, position, timeUnit))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ChannelImpl& channel)
                      {
                          uint64_t frame = 0;
                          // Fails for an unknown unit, and for bytes on a channel without a sound.
                          if (!FramesOf(channel, position, timeUnit, &frame))
                              return kResultInvalidParameter;
                          const SoundImpl* sound = channel.sound;
                          // The last valid position of a sound of 1,000 frames is 999; 1,000 is
                          // refused. A length of 0 sets no limit, and a channel without a sound
                          // has no end to check.
                          if (sound != nullptr && sound->lengthFrames != 0 &&
                              frame >= sound->lengthFrames)
                              return kResultInvalidParameter;
                          // The stream has to move along with the channel: its buffered frames
                          // belong to the old place and would otherwise be played at the new one.
                          if (StreamBuffer* stream = channel.PlayedStream())
                              SeekStream(system, *stream, frame);
                          channel.frame = static_cast<int64_t>(frame);
                          // Drops the part of a frame left from the old place, so playback starts
                          // exactly on the frame asked for.
                          channel.fraction = 0;
                          return kResultOK;
                      });
}

Result Channel::getPosition(unsigned int* position, unsigned int timeUnit) const
{
    if (Result fault = EnterCall("Channel::getPosition", *this, position, timeUnit))
        return fault;
    if (position != nullptr)
        *position = 0;
    return WithObject(
        *this,
        [&](SystemImpl&, ChannelImpl& channel)
        {
            if (position == nullptr)
                return kResultInvalidParameter;
            // A frame below 0 is reported as 0, which also keeps negative values out of Saturated.
            const double frames = static_cast<double>(std::max<int64_t>(channel.frame, 0));
            switch (timeUnit)
            {
            // Frame 66,150 at 44,100 Hz is 1,500 ms. Fractions are dropped both here and in
            // setPosition, so a value can come back one lower: 10 ms at 22,050 Hz is stored as
            // frame 220 and read as 9 ms. A rate of 0 or below answers 0 instead of dividing.
            case kTimeUnitMilliseconds:
                *position = FrequencyOf(channel) > 0.0F
                                ? Saturated(frames * 1000.0 / FrequencyOf(channel))
                                : 0;
                return kResultOK;
            case kTimeUnitPCMFrames:
                *position = Saturated(frames);
                return kResultOK;
            // Saturates for long sounds: 1,073,741,824 frames of 4 bytes are 4,294,967,296 bytes
            // and answer 4,294,967,295. Without a sound the answer is 0 and the call is refused.
            case kTimeUnitPCMBytes:
                *position = Saturated(frames * FrameBytesOf(channel));
                return FrameBytesOf(channel) != 0 ? kResultOK : kResultInvalidParameter;
            default:
                return kResultInvalidParameter;
            }
        });
}

Result Channel::setUserData(void* userData) const
{
    // Wrapped in PointerValue so that the record shows the address. A bare void* would match the
    // template for output pointers and appear as "out".
    if (Result fault = EnterCall("Channel::setUserData", *this, PointerValue{userData}))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Kept as a number and handed back by getUserData; these two methods
                          // never follow the pointer.
                          channel.userData = reinterpret_cast<uintptr_t>(userData);
                          return kResultOK;
                      });
}

Result Channel::getUserData(void** userData) const
{
    if (Result fault = EnterCall("Channel::getUserData", *this, userData))
        return fault;
    // Nulled before the lookup, so a caller whose channel is gone does not read an old pointer.
    if (userData != nullptr)
        *userData = nullptr;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (userData == nullptr)
                              return kResultInvalidParameter;
                          *userData = reinterpret_cast<void*>(channel.userData);
                          return kResultOK;
                      });
}

Result Channel::setChannelGroup(ChannelGroup group) const
{
    if (Result fault = EnterCall("Channel::setChannelGroup", *this, group))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ChannelImpl& channel)
                      {
                          // The group is looked up in the channel's own system. When it is not
                          // found there, the channel stays in the group it has.
                          GroupImpl* target = system.Find(group);
                          if (target == nullptr)
                              return kResultInvalidHandle;
                          system.MoveChannel(channel, *target);
                          return kResultOK;
                      });
}

Result Channel::getChannelGroup(ChannelGroup* group) const
{
    // Dereferences channel.group without a test, so a channel must belong to a group for as long
    // as it can be reached through a handle.
    return GetOfObject("Channel::getChannelGroup", *this, group,
                       [&](SystemImpl& system, ChannelImpl& channel)
                       { return system.HandleOf(*channel.group); });
}

Result Channel::set3DAttributes(const Vector3* position, const Vector3* velocity) const
{
    if (Result fault = EnterCall("Channel::set3DAttributes", *this, position, velocity))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Both vectors are checked before either is stored, so a bad velocity
                          // does not leave a new position behind.
                          if (!IsFinite(position) || !IsFinite(velocity))
                              return kResultInvalidParameter;
                          // A null pointer changes nothing on its side, so position and velocity
                          // can be set separately.
                          if (position != nullptr)
                              channel.position = *position;
                          if (velocity != nullptr)
                              channel.velocity = *velocity;
                          return kResultOK;
                      });
}

Result Channel::get3DAttributes(Vector3* position, Vector3* velocity) const
{
    if (Result fault = EnterCall("Channel::get3DAttributes", *this, position, velocity))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Either pointer may be null when only the other value is wanted. Unlike
                          // getMode, nothing is cleared beforehand, so a failed call leaves the
                          // caller's vectors as they were.
                          if (position != nullptr)
                              *position = channel.position;
                          if (velocity != nullptr)
                              *velocity = channel.velocity;
                          return kResultOK;
                      });
}

Result Channel::set3DMinMaxDistance(float minimum, float maximum) const
{
    if (Result fault = EnterCall("Channel::set3DMinMaxDistance", *this, minimum, maximum))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Zero is allowed for both. The two are not compared with each other
                          // here.
                          if (!IsFinite(minimum) || !IsFinite(maximum) || minimum < 0.0F ||
                              maximum < 0.0F)
                              return kResultInvalidParameter;
                          channel.minDistance = minimum;
                          channel.maxDistance = maximum;
                          return kResultOK;
                      });
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume) const
{
    if (Result fault = EnterCall("Channel::set3DConeSettings", *this, insideAngle, outsideAngle,
                                 outsideVolume))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // The rule kept is 0 <= inside <= outside <= 360 degrees, with a volume
                          // from 0 to 1. Inside 90 and outside 90 pass, while inside 90 and
                          // outside 45 are refused. All three values are judged before the first
                          // is stored, so the cone never mixes old and new settings.
                          if (!IsFinite(insideAngle) || !IsFinite(outsideAngle) ||
                              !IsFinite(outsideVolume) || insideAngle < 0.0F ||
                              outsideAngle < insideAngle || outsideAngle > 360.0F ||
                              outsideVolume < 0.0F || outsideVolume > 1.0F)
                              return kResultInvalidParameter;
                          channel.coneInsideAngle = insideAngle;
                          channel.coneOutsideAngle = outsideAngle;
                          channel.coneOutsideVolume = outsideVolume;
                          return kResultOK;
                      });
}

Result Channel::set3DConeOrientation(const Vector3* orientation) const
{
    if (Result fault = EnterCall("Channel::set3DConeOrientation", *this, orientation))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          // Null is refused here, while set3DAttributes skips it: there is no
                          // second value the call could be meant for. The vector is stored with
                          // the length it has, not normalised.
                          if (orientation == nullptr || !IsFinite(orientation))
                              return kResultInvalidParameter;
                          channel.coneOrientation = *orientation;
                          return kResultOK;
                      });
}

Result Channel::set3DPanLevel(float level) const
{
    if (Result fault = EnterCall("Channel::set3DPanLevel", *this, level))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (!IsFinite(level))
                              return kResultInvalidParameter;
                          // Held between 0 and 1. The finite test before it matters, since
                          // comparisons with a NaN are false and clamping cannot be relied on to
                          // remove one.
                          channel.panLevel = Clamped(level, 0.0F, 1.0F);
                          return kResultOK;
                      });
}

Result Channel::set3DSpread(float degrees) const
{
    if (Result fault = EnterCall("Channel::set3DSpread", *this, degrees))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (!IsFinite(degrees))
                              return kResultInvalidParameter;
                          // Whole-circle limit: 400 becomes 360, it does not wrap round to 40.
                          channel.spread = Clamped(degrees, 0.0F, 360.0F);
                          return kResultOK;
                      });
}

Result Channel::set3DDopplerLevel(float level) const
{
    if (Result fault = EnterCall("Channel::set3DDopplerLevel", *this, level))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ChannelImpl& channel)
                      {
                          if (!IsFinite(level))
                              return kResultInvalidParameter;
                          // Held between 0 and 5, so a level of 8 is stored as 5.
                          channel.dopplerLevel = Clamped(level, 0.0F, 5.0F);
                          return kResultOK;
                      });
}

Result Channel::getWaveData(float* values, int count, int channelOffset) const
{
    if (Result fault = EnterCall("Channel::getWaveData", *this, values, count, channelOffset))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ChannelImpl& channel)
                      {
                          // A request may not ask for more values than a tap can hold. It is
                          // tested before TapOf, so a bad request does not create a tap.
                          if (values == nullptr || count <= 0 || count > SignalTap::kCapacity)
                              return kResultInvalidParameter;
                          // The first request makes the tap, so it cannot hold anything the
                          // channel played earlier. The channel offset is left to Read to judge.
                          SignalTap* tap = TapOf(system, channel);
                          return tap != nullptr ? tap->Read(values, count, channelOffset)
                                                : kResultOutOfMemory;
                      });
}

Result Channel::getSpectrum(float* values, int count, int channelOffset, int window) const
{
    if (Result fault =
            EnterCall("Channel::getSpectrum", *this, values, count, channelOffset, window))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ChannelImpl& channel)
                      {
                          // The count and window are checked together, again before a tap is made
                          // for a request that would be refused.
                          if (values == nullptr || !IsValidSpectrumRequest(count, window))
                              return kResultInvalidParameter;
                          // The same tap that getWaveData uses, so whichever method is called
                          // first creates it for both. A null here means that it could not be
                          // made, which is reported as kResultOutOfMemory.
                          SignalTap* tap = TapOf(system, channel);
                          return tap != nullptr
                                     ? tap->Spectrum(values, count, channelOffset, window)
                                     : kResultOutOfMemory;
                      });
}
} // namespace audiokit
