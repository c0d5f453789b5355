/*
 * Carries out the calls of the System handle: making and releasing a system, choosing its output
 * and driver, its formats and buffer sizes, the 3D settings, and the groups and effects that
 * belong to it. A call first goes through EnterCall, whose fault, if it gives one, is returned
 * before anything is done; then the handle's index and generation are resolved to a SystemImpl.
 * Format, output and buffer settings can change only before init, while groups and playDSP need it
 * done. Calls that stop or move the output look the system up themselves, because they must not
 * wait for it with the mixer lock held.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/FakeDrivers.h"
#include "Platform/AudioKit/KitArguments.h"
#include "Platform/AudioKit/Mixer.h"
#include "Platform/AudioKit/SampleFormat.h"
#include "Platform/AudioKit/SystemState.h"

#include <cstring>

namespace audiokit
{
using namespace detail;

namespace
{
// The most channels that init accepts; the limit itself is allowed.
const int kMaximumChannelCount = 4096;

// Gives a result rather than a bool, so that callers can pass it straight on. The form "if (Result
// state = ...)" used throughout counts on kResultOK being zero.
Result BeforeInit(SystemImpl& system)
{
    return system.initialized ? kResultInitialized : kResultOK;
}

// A setting that holds only before init: unless entering the call faulted (its answer given),
// the setting is applied under the lock while the system has not started.
template <class Apply>
Result SetBeforeInit(Result entered, System handle, Apply&& apply)
{
    // The caller's EnterCall has already run as an argument, so a call is entered even when the
    // system turns out to have started.
    if (entered != kResultOK)
        return entered;
    return WithSystem(handle,
                      [&](SystemImpl& system)
                      {
                          if (Result state = BeforeInit(system))
                              return state;
                          return apply(system);
                      });
}

Result AfterInit(SystemImpl& system)
{
    return system.initialized ? kResultOK : kResultUninitialized;
}

// Moves the running output to the system's driver, without the lock (the output waits out the
// block it is mixing).
void RestartOutput(SystemImpl& system)
{
    // The new driver has to be in system.driver before this is called, since Start takes it from
    // there. Stop comes first, so that the old driver has finished before the output is started on
    // the new one.
    Output& output = system.GetOutput();
    output.Stop();
    output.Start(system, system.MakeOutputFormat(), system.driver);
}
} // namespace

// Cuts a name that is too long and always ends it with a zero: "Speakers" into 5 characters
// becomes "Spea". The text must not be null; a missing or empty target is refused.
bool detail::CopyName(const char* text, char* name, int nameLength)
{
    if (name == nullptr || nameLength <= 0)
        return false;
    std::strncpy(name, text, static_cast<size_t>(nameLength) - 1);
    // strncpy writes no final zero when the text fills the space, so it is set here.
    name[nameLength - 1] = '\0';
    return true;
}

Result CreateSystem(System* system)
{
    if (Result fault = EnterCall("CreateSystem", system))
        return fault;
    // The handle is cleared before anything can fail, so that a failed call leaves no stale handle
    // behind.
    if (system == nullptr)
        return kResultInvalidParameter;
    *system = System();
    SystemImpl* impl = new SystemImpl();
    if (impl == nullptr)
        return kResultOutOfMemory;
    // Registering fills in the slot and generation that the handle is made from, so it has to
    // succeed before the handle is written.
    if (!RegisterSystem(impl, &impl->slot, &impl->generation))
    {
        delete impl;
        return kResultOutOfMemory;
    }
    // Counted from 1, so that the first slot, 0, gets index 1 and index 0 stands for no system.
    system->index = static_cast<uint32_t>(impl->slot + 1);
    system->generation = impl->generation;
    return kResultOK;
}

Result System::release() const
{
    if (Result fault = EnterCall("System::release", *this))
        return fault;
    SystemImpl* system = FindSystem(index, generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    // The lock is part of the system, so deleting it here would destroy a lock that this thread
    // still holds. After lockDSP the caller has to call unlockDSP before releasing.
    if (system->lock.HeldByThisThread())
        return kResultMixerHeld;
    // Closed while the handle still resolves, then taken out of the registry, and only then freed,
    // so that the registry is not left with a pointer to freed memory.
    system->Close();
    UnregisterSystem(system->slot);
    delete system;
    return kResultOK;
}

Result System::init(int maxChannels, unsigned int flags, const void* extraDriverData) const
{
    if (Result fault =
            EnterCall("System::init", *this, maxChannels, Hex{flags}, DriverData{extraDriverData}))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Both ends count: 1 and 4,096 channels are accepted, 0 and 4,097 are
                          // not.
                          if (maxChannels < 1 || maxChannels > kMaximumChannelCount)
                              return kResultInvalidParameter;
                          return system.Init(maxChannels);
                      });
}

// Closes the system but leaves it registered, so the handle stays good and the object stays
// allocated until release.
Result System::close() const
{
    if (Result fault = EnterCall("System::close", *this))
        return fault;
    SystemImpl* system = FindSystem(index, generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    // Refused before anything is touched, so the system goes on running as it was.
    if (system->lock.HeldByThisThread())
        return kResultMixerHeld;
    system->Close();
    return kResultOK;
}

Result System::update() const
{
    if (Result fault = EnterCall("System::update", *this))
        return fault;
    // Copied under the lock and called after it, so that a setCallback from another thread cannot
    // change the pointer between the test and the call.
    SystemCallback callback = nullptr;
    const Result result = WithSystem(*this,
                                     [&](SystemImpl& system)
                                     {
                                         const int count = system.DriverCount();
                                         const uint32_t version = FakeDriverListVersion();
                                         // The version is compared as well, because one driver can
                                         // take another's place and leave the count the same.
                                         if (count != system.knownDriverCount ||
                                             version != system.knownDriverListVersion)
                                             callback = system.systemCallback;
                                         // Remembered even when no callback is set: a change is
                                         // told once at most, and one that came before setCallback
                                         // is not told later.
                                         system.knownDriverCount = count;
                                         system.knownDriverListVersion = version;
                                         return kResultOK;
                                     });
    // Without the lock: the callback may move the output to another driver.
    if (result == kResultOK && callback != nullptr)
        callback(*this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    return result;
}

Result System::setOutput(int output) const
{
    return SetBeforeInit(EnterCall("System::setOutput", *this, output), *this,
                         [&](SystemImpl& system)
                         {
                             // Relies on the output constants running without gaps from
                             // kOutputAutodetect to kOutputManual.
                             if (output < kOutputAutodetect || output > kOutputManual)
                                 return kResultInvalidParameter;
                             system.outputType = output;
                             // An output made for the former type must not be used for the new
                             // one. Clearing the pointer keeps the deleted object from being
                             // reached or deleted again; deleting null does nothing when none was
                             // made yet.
                             delete system.output;
                             system.output = nullptr;
                             return kResultOK;
                         });
}

Result System::getOutput(int* output) const
{
    // Answers with the type of the output object itself, not with the outputType setting that
    // setOutput stored.
    return GetOfSystem("System::getOutput", *this, output,
                       [&](SystemImpl& system) { return system.GetOutput().Type(); });
}

Result System::getNumDrivers(int* count) const
{
    return GetOfSystem("System::getNumDrivers", *this, count,
                       [&](SystemImpl& system) { return system.DriverCount(); });
}

Result System::getDriverInfo(int id, char* name, int nameLength) const
{
    if (Result fault = EnterCall("System::getDriverInfo", *this, id, name, nameLength))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          DriverDescription driver;
                          // An unknown id and a missing or empty name buffer give the same result,
                          // so a caller cannot tell them apart by it.
                          if (!system.Driver(id, &driver))
                              return kResultInvalidParameter;
                          return CopyName(driver.name, name, nameLength) ? kResultOK
                                                                         : kResultInvalidParameter;
                      });
}

Result System::getDriver(int* id) const
{
    return GetOfSystem("System::getDriver", *this, id,
                       [&](SystemImpl& system) { return system.driver; });
}

// Before init the driver is only stored, for the output to use later. On a running system the
// output is stopped and started again, even when the id is the one already in use.
Result System::setDriver(int id) const
{
    if (Result fault = EnterCall("System::setDriver", *this, id))
        return fault;
    SystemImpl* system = FindSystem(index, generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    bool running = false;
    {
        // The guard's scope ends before the restart below: the output waits out the block it is
        // mixing, and that block may need this lock.
        MixerLockGuard guard(system->lock);
        if (id < 0 || id >= system->DriverCount())
            return kResultInvalidParameter;
        running = system->initialized;
        // The guard itself counts as one hold, so a depth of 2 or more means that the caller held
        // the lock already, as after lockDSP. It would still be held during the restart. The test
        // comes before the driver is stored, so a refused call changes nothing.
        if (running && system->lock.DepthOnThisThread() > 1)
            return kResultMixerHeld;
        system->driver = id;
    }
    if (running)
        RestartOutput(*system);
    return kResultOK;
}

Result System::getDriverCaps(int id, unsigned int* caps, int* outputRate, int* speakerMode) const
{
    if (Result fault = EnterCall("System::getDriverCaps", *this, id, caps, outputRate, speakerMode))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          DriverDescription driver;
                          if (!system.Driver(id, &driver))
                              return kResultInvalidParameter;
                          // The same formats are reported for each driver; only the rate and
                          // speaker mode come from its description. A null pointer skips that
                          // value.
                          if (caps != nullptr)
                              *caps = kCapsPCM8 | kCapsPCM16 | kCapsPCM32 | kCapsPCMFloat;
                          if (outputRate != nullptr)
                              *outputRate = driver.outputRate;
                          if (speakerMode != nullptr)
                              *speakerMode = driver.speakerMode;
                          return kResultOK;
                      });
}

Result System::setSpeakerMode(int mode) const
{
    return SetBeforeInit(EnterCall("System::setSpeakerMode", *this, mode), *this,
                         [&](SystemImpl& system)
                         {
                             // Relies on the speaker modes being numbered in one run between these
                             // two.
                             if (mode < kSpeakerModeSoftwareFormat ||
                                 mode > kSpeakerModeMatrixStereo)
                                 return kResultInvalidParameter;
                             system.speakerMode = mode;
                             return kResultOK;
                         });
}

Result System::setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels,
                                 int resampleMethod) const
{
    return SetBeforeInit(EnterCall("System::setSoftwareFormat", *this, rate, format, outputChannels,
                                   maxInputChannels, resampleMethod),
                         *this,
                         [&](SystemImpl& system)
                         {
                             // Everything is tested before the first value is stored, so a refused
                             // call leaves the former format whole. A format without a sample size
                             // is refused here, and 0 output channels is accepted: it means as
                             // many as the speaker mode has.
                             if (rate < 8000 || rate > 192000 || BytesPerSample(format) == 0 ||
                                 outputChannels < 0 || outputChannels > kMaximumChannels ||
                                 maxInputChannels < 1 || maxInputChannels > kMaximumChannels ||
                                 resampleMethod != kResampleLinear)
                                 return kResultInvalidParameter;
                             system.rate = rate;
                             system.format = format;
                             system.outputChannelsSetting = outputChannels;
                             system.maxInputChannels = maxInputChannels;
                             system.resampleMethod = resampleMethod;
                             return kResultOK;
                         });
}

Result System::setDSPBufferSize(unsigned int length, int count) const
{
    return SetBeforeInit(EnterCall("System::setDSPBufferSize", *this, length, count), *this,
                         [&](SystemImpl& system)
                         {
                             // The length is in frames: 1,024 of them at 48,000 Hz last about 21.3
                             // ms, and 4 such blocks about 85 ms. Lengths between the limits need
                             // not be powers of two.
                             if (length < 64 || length > 8192 || count < 2 || count > 16)
                                 return kResultInvalidParameter;
                             system.blockLength = length;
                             system.blockCount = count;
                             return kResultOK;
                         });
}

Result System::setStreamBufferSize(unsigned int size, unsigned int timeUnit) const
{
    return SetBeforeInit(EnterCall("System::setStreamBufferSize", *this, size, timeUnit), *this,
                         [&](SystemImpl& system)
                         {
                             const bool knownUnit = timeUnit == kTimeUnitMilliseconds ||
                                                    timeUnit == kTimeUnitPCMFrames ||
                                                    timeUnit == kTimeUnitPCMBytes ||
                                                    timeUnit == kTimeUnitRawBytes;
                             if (size == 0 || !knownUnit)
                                 return kResultInvalidParameter;
                             // Stored as given, without conversion, so the size means something
                             // only together with its unit and getStreamBufferSize returns the
                             // same pair.
                             system.streamBufferSize = size;
                             system.streamBufferUnit = timeUnit;
                             return kResultOK;
                         });
}

Result System::getSpeakerMode(int* mode) const
{
    return GetOfSystem("System::getSpeakerMode", *this, mode,
                       [&](SystemImpl& system) { return system.speakerMode; });
}

// Each pointer may be null on its own, and that value is then left out. The call works before init
// as well as after it.
Result System::getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels,
                                 int* resampleMethod, int* bits) const
{
    if (Result fault = EnterCall("System::getSoftwareFormat", *this, rate, format, outputChannels,
                                 maxInputChannels, resampleMethod, bits))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          if (rate != nullptr)
                              *rate = system.rate;
                          if (format != nullptr)
                              *format = system.format;
                          // After init this is the count in use. Before it, a count given to
                          // setSoftwareFormat comes first, and with 0 there the speaker mode
                          // decides.
                          if (outputChannels != nullptr)
                              *outputChannels = system.initialized ? system.outputChannels
                                                : system.outputChannelsSetting != 0
                                                    ? system.outputChannelsSetting
                                                    : system.ChannelCountOfSpeakerMode();
                          if (maxInputChannels != nullptr)
                              *maxInputChannels = system.maxInputChannels;
                          if (resampleMethod != nullptr)
                              *resampleMethod = system.resampleMethod;
                          // Derived from the format, so the two cannot disagree: 2 bytes a sample
                          // give 16 bits.
                          if (bits != nullptr)
                              *bits = BytesPerSample(system.format) * 8;
                          return kResultOK;
                      });
}

Result System::getDSPBufferSize(unsigned int* length, int* count) const
{
    if (Result fault = EnterCall("System::getDSPBufferSize", *this, length, count))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Either pointer may be null, to ask for one value alone.
                          if (length != nullptr)
                              *length = system.blockLength;
                          if (count != nullptr)
                              *count = system.blockCount;
                          return kResultOK;
                      });
}

Result System::getStreamBufferSize(unsigned int* size, unsigned int* timeUnit) const
{
    if (Result fault = EnterCall("System::getStreamBufferSize", *this, size, timeUnit))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // A caller that leaves out the unit has to know it already, since the
                          // size may be in milliseconds, frames or bytes.
                          if (size != nullptr)
                              *size = system.streamBufferSize;
                          if (timeUnit != nullptr)
                              *timeUnit = system.streamBufferUnit;
                          return kResultOK;
                      });
}

// Stores the function that update() calls when the driver list changes; null turns those calls
// off. It replaces the former callback, so there is one for each system.
Result System::setCallback(SystemCallback callback) const
{
    if (Result fault = EnterCall("System::setCallback", *this,
                                 PointerValue{reinterpret_cast<const void*>(callback)}))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          system.systemCallback = callback;
                          return kResultOK;
                      });
}

// ComputeChannelMix uses the callback only for 3D channels whose mode has kModeEngineRolloff; the
// others keep the default roll-off, as all do once it is null. It runs while the mix is computed,
// so it should return quickly.
Result System::set3DRolloffCallback(RolloffCallback callback) const
{
    if (Result fault = EnterCall("System::set3DRolloffCallback", *this,
                                 PointerValue{reinterpret_cast<const void*>(callback)}))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          system.rolloffCallback = callback;
                          return kResultOK;
                      });
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) const
{
    if (Result fault =
            EnterCall("System::set3DSettings", *this, dopplerScale, distanceFactor, rolloffScale))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Zero is good for two of the three: a doppler scale of 0 turns doppler
                          // off, and a roll-off scale of 0 takes away the default roll-off's
                          // fading. The distance factor must be above 0, because it multiplies the
                          // speed of sound that doppler divides by: a factor of 100 makes 340 into
                          // 34,000 units a second.
                          if (!IsFinite(dopplerScale) || !IsFinite(distanceFactor) ||
                              !IsFinite(rolloffScale) || dopplerScale < 0.0F ||
                              !(distanceFactor > 0.0F) || rolloffScale < 0.0F)
                              return kResultInvalidParameter;
                          system.dopplerScale = dopplerScale;
                          system.distanceFactor = distanceFactor;
                          system.rolloffScale = rolloffScale;
                          return kResultOK;
                      });
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const
{
    if (Result fault =
            EnterCall("System::get3DSettings", *this, dopplerScale, distanceFactor, rolloffScale))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Null pointers are passed over, so a caller can ask for a single
                          // setting.
                          if (dopplerScale != nullptr)
                              *dopplerScale = system.dopplerScale;
                          if (distanceFactor != nullptr)
                              *distanceFactor = system.distanceFactor;
                          if (rolloffScale != nullptr)
                              *rolloffScale = system.rolloffScale;
                          return kResultOK;
                      });
}

Result System::set3DListenerAttributes(int listener, const Vector3* position,
                                       const Vector3* velocity, const Vector3* forward,
                                       const Vector3* up) const
{
    if (Result fault = EnterCall("System::set3DListenerAttributes", *this, listener, position,
                                 velocity, forward, up))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // There is one listener, number 0. All vectors are tested before the
                          // first is stored, so one bad value leaves the listener wholly as it
                          // was.
                          if (listener != 0 || !IsFinite(position) || !IsFinite(velocity) ||
                              !IsFinite(forward) || !IsFinite(up))
                              return kResultInvalidParameter;
                          if (position != nullptr)
                              system.listener.position = *position;
                          if (velocity != nullptr)
                              system.listener.velocity = *velocity;
                          // Forward and up are stored at whatever length they come.
                          // ComputeChannelMix normalizes them for each mix and falls back to the z
                          // and y axes when they have no length.
                          if (forward != nullptr)
                              system.listener.forward = *forward;
                          if (up != nullptr)
                              system.listener.up = *up;
                          return kResultOK;
                      });
}

Result System::get3DListenerAttributes(int listener, Vector3* position, Vector3* velocity,
                                       Vector3* forward, Vector3* up) const
{
    if (Result fault = EnterCall("System::get3DListenerAttributes", *this, listener, position,
                                 velocity, forward, up))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // The same single listener as in set3DListenerAttributes; another number
                          // is an error and writes nothing.
                          if (listener != 0)
                              return kResultInvalidParameter;
                          // The vectors come back as they were stored, not normalized.
                          if (position != nullptr)
                              *position = system.listener.position;
                          if (velocity != nullptr)
                              *velocity = system.listener.velocity;
                          if (forward != nullptr)
                              *forward = system.listener.forward;
                          if (up != nullptr)
                              *up = system.listener.up;
                          return kResultOK;
                      });
}

Result System::getMasterChannelGroup(ChannelGroup* group) const
{
    if (Result fault = EnterCall("System::getMasterChannelGroup", *this, group))
        return fault;
    // Cleared before the system is looked up, so that a bad handle or a system before init leaves
    // an empty group and not an old one.
    if (group != nullptr)
        *group = ChannelGroup();
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Tested before master is dereferenced below.
                          if (Result state = AfterInit(system))
                              return state;
                          if (group == nullptr)
                              return kResultInvalidParameter;
                          *group = system.HandleOf(*system.master);
                          return kResultOK;
                      });
}

Result System::createChannelGroup(const char* name, ChannelGroup* group) const
{
    if (Result fault = EnterCall("System::createChannelGroup", *this, name, group))
        return fault;
    // From here on, a failure leaves the caller with an empty handle.
    if (group != nullptr)
        *group = ChannelGroup();
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          if (Result state = AfterInit(system))
                              return state;
                          if (group == nullptr)
                              return kResultInvalidParameter;
                          GroupImpl* made = new GroupImpl();
                          // Both failures share one way out: deleting null does nothing, and a
                          // group that found no place in the table is freed. Add also fills in the
                          // slot and generation from which HandleOf makes the handle.
                          if (made == nullptr ||
                              !system.groups.Add(made, &made->slot, &made->generation))
                          {
                              delete made;
                              return kResultOutOfMemory;
                          }
                          // CopyName needs a text, so a null name becomes an empty one. A name
                          // longer than the group's array is cut, not refused.
                          CopyName(name != nullptr ? name : "", made->name, sizeof(made->name));
                          // A new group starts among the roots.
                          system.roots.push_back(made);
                          *group = system.HandleOf(*made);
                          return kResultOK;
                      });
}

// Plays an effect by itself on a channel, as a source of sound with no Sound behind it. The
// caller's channel pointer may be null when no handle is wanted.
Result System::playDSP(int channelIndex, DSP dsp, bool paused, Channel* channel) const
{
    if (Result fault = EnterCall("System::playDSP", *this, channelIndex, dsp, paused, channel))
        return fault;
    if (channel != nullptr)
        *channel = Channel();
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          if (Result state = AfterInit(system))
                              return state;
                          DSPUnit* effect = system.Find(dsp);
                          if (effect == nullptr)
                              return kResultInvalidHandle;
                          // The effect is freed from its former place before it gets a new one, so
                          // that it does not run in two. This comes before a channel is taken, so
                          // the effect stays detached if none can be had.
                          system.DetachEffect(*effect);
                          ChannelImpl* taken = nullptr;
                          // 128 is also the priority a sound starts with, so an effect competes
                          // for channels on equal terms.
                          if (Result result = system.TakeChannel(channelIndex, 128, &taken))
                              return result;
                          taken->dsp = effect;
                          // Set under the same lock that covers taking the channel, so that no
                          // block of a channel meant to start paused is mixed first.
                          taken->paused = paused;
                          // 2D keeps the channel out of roll-off, cone and doppler;
                          // ComputeChannelMix applies only its volume and pan.
                          taken->mode = kMode2D;
                          // The channel runs at the system's own rate, as the effect has no
                          // recorded frequency to play at.
                          taken->frequency = static_cast<float>(system.rate);
                          // The link goes both ways, and both ends have to be changed together:
                          // the channel finds its effect and the effect its channel.
                          effect->channel = taken;
                          if (channel != nullptr)
                              *channel = system.HandleOf(*taken);
                          return kResultOK;
                      });
}

Result System::getDSPClock(unsigned int* high, unsigned int* low) const
{
    if (Result fault = EnterCall("System::getDSPClock", *this, high, low))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Both halves are required, as one alone does not give the time. They
                          // are read under one hold of the lock, so they belong to the same
                          // moment: a clock of 4,294,967,301 comes out as high 1 and low 5.
                          if (high == nullptr || low == nullptr)
                              return kResultInvalidParameter;
                          *high = static_cast<unsigned int>(system.clock >> 32);
                          *low = static_cast<unsigned int>(system.clock & 0xffffffff);
                          return kResultOK;
                      });
}

// Takes the lock directly and not through WithSystem, because it has to stay held after the call
// returns. While it is, release and close answer kResultMixerHeld on this thread, and so does
// setDriver on a running system. Each successful call needs its own unlockDSP from the same
// thread.
Result System::lockDSP() const
{
    if (Result fault = EnterCall("System::lockDSP", *this))
        return fault;
    SystemImpl* system = FindSystem(index, generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    system->lock.Lock();
    return kResultOK;
}

Result System::unlockDSP() const
{
    if (Result fault = EnterCall("System::unlockDSP", *this))
        return fault;
    SystemImpl* system = FindSystem(index, generation);
    if (system == nullptr)
        return kResultInvalidHandle;
    // A thread that does not hold the lock gets an error, so one thread cannot undo another's
    // lockDSP and a surplus unlock does no harm.
    if (!system->lock.HeldByThisThread())
        return kResultInvalidParameter;
    system->lock.Unlock();
    return kResultOK;
}
} // namespace audiokit
