/*
 * Implements the recording calls of System: listing the input drivers and starting, stopping and
 * querying a recording into a sound. Calls go through EnterCall and WithSystem, or through
 * GetOfSystem when they return a single value, and do their work in a lambda that receives the
 * system's state. Drivers are looked up by id through FindRecordDriver, while running recordings
 * are kept in the system and found by the same id, so one driver id stands for one recording at a
 * time.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/RecordDrivers.h"
#include "Platform/AudioKit/Recording.h"
#include "Platform/AudioKit/SystemState.h"

#include <cstdio>

namespace audiokit
{
using namespace detail;

Result System::getRecordNumDrivers(int* count) const
{
    // The count comes from the driver list alone, so the system's state is not used.
    return GetOfSystem("System::getRecordNumDrivers", *this, count,
                       [](SystemImpl&) { return RecordDriverCount(); });
}

Result System::getRecordDriverInfo(int id, char* name, int nameLength) const
{
    if (Result fault = EnterCall("System::getRecordDriverInfo", *this, id, name, nameLength))
        return fault;
    // Emptied before anything else can fail, so that a later error, such as an unknown id, leaves
    // the caller a valid empty string and not stale bytes.
    if (name != nullptr && nameLength > 0)
        name[0] = '\0';
    return WithSystem(*this,
                      [&](SystemImpl&)
                      {
                          RecordDriver driver;
                          if (name == nullptr || nameLength <= 0 || !FindRecordDriver(id, &driver))
                              return kResultInvalidParameter;
                          // Cuts a name that does not fit and still terminates it; with a length
                          // of 8, seven characters are kept.
                          std::snprintf(name, static_cast<size_t>(nameLength), "%s", driver.name);
                          return kResultOK;
                      });
}

Result System::getRecordDriverCaps(int id, unsigned int* caps, int* minFrequency,
                                   int* maxFrequency) const
{
    if (Result fault =
            EnterCall("System::getRecordDriverCaps", *this, id, caps, minFrequency, maxFrequency))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl&)
                      {
                          RecordDriver driver;
                          if (!FindRecordDriver(id, &driver))
                              return kResultInvalidParameter;
                          // A caller may pass null for values it does not want. The id is checked
                          // before these writes, so a failed lookup leaves all three untouched.
                          if (caps != nullptr)
                              *caps = driver.caps;
                          if (minFrequency != nullptr)
                              *minFrequency = driver.minFrequency;
                          if (maxFrequency != nullptr)
                              *maxFrequency = driver.maxFrequency;
                          return kResultOK;
                      });
}

Result System::recordStart(int id, Sound sound, bool loop) const
{
    if (Result fault = EnterCall("System::recordStart", *this, id, sound, loop))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Checked before the id and the sound, so an uninitialized system gives
                          // the same answer whatever else was passed.
                          if (!system.initialized)
                              return kResultUninitialized;
                          RecordDriver driver;
                          if (!FindRecordDriver(id, &driver))
                              return kResultInvalidParameter;
                          SoundImpl* target = system.Find(sound);
                          if (target == nullptr)
                              return kResultInvalidHandle;
                          // The recording needs a target with its own sample data and a length
                          // above zero; streams and sounds that hold encoded data are refused.
                          if (target->data == nullptr || target->stream != nullptr ||
                              target->encoded != nullptr || target->lengthFrames == 0)
                              return kResultWrongMode;
                          // The old recording on this driver ends before the new one starts. This
                          // comes after the checks above, so a call with a bad id or sound leaves
                          // it running; if the start itself fails, it stays stopped.
                          if (Recording* running = system.FindRecording(id))
                              system.StopRecording(running);
                          Recording* recording = nullptr;
                          if (Result started =
                                  Recording::Start(id, driver, *target, loop, &recording))
                              return started;
                          // Only a recording that has really started joins the list, so the
                          // failure path above has nothing to remove.
                          system.recordings.push_back(recording);
                          return kResultOK;
                      });
}

Result System::recordStop(int id) const
{
    if (Result fault = EnterCall("System::recordStop", *this, id))
        return fault;
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Stopping a driver that is not recording, or an id that does not exist,
                          // counts as success, so callers need not ask first.
                          if (Recording* recording = system.FindRecording(id))
                              system.StopRecording(recording);
                          return kResultOK;
                      });
}

Result System::isRecording(int id, bool* recording) const
{
    return GetOfSystem("System::isRecording", *this, recording,
                       [&](SystemImpl& system)
                       {
                           const Recording* found = system.FindRecording(id);
                           // A recording can still be listed after it has stopped being active, so
                           // being found is not enough.
                           return found != nullptr && found->Active();
                       });
}

Result System::getRecordPosition(int id, unsigned int* position) const
{
    return GetOfSystem("System::getRecordPosition", *this, position,
                       [&](SystemImpl& system)
                       {
                           const Recording* found = system.FindRecording(id);
                           // Without a recording the position is 0, the same as at the start of
                           // one; isRecording tells the two apart.
                           return found != nullptr ? found->Position() : 0u;
                       });
}
} // namespace audiokit
