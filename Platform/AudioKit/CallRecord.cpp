/*
 * Keeps the test hooks' log of calls and the faults to inject, and turns arguments into the text
 * the log shows. EnterCall builds that text with the AppendArgument overloads and passes it to
 * RecordCall, but only while gCallHooksActive is set. The log, the recording flag and the faults
 * are shared under gRecordMutex, and each function that changes the flag or the faults calls
 * UpdateActive before letting the mutex go.
 */
#include "Platform/AudioKit/CallRecord.h"

#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace audiokit
{
namespace detail
{
std::atomic<bool> gCallHooksActive{false};

namespace
{
std::mutex gRecordMutex;
bool gRecording = false;
std::vector<testhooks::RecordedCall> gCalls;
std::map<std::string, Result> gFaults;

// The caller holds gRecordMutex, so the flag matches the state it is worked out from. A waiting
// fault alone keeps it set, so faults work without recording.
void UpdateActive()
{
    gCallHooksActive.store(gRecording || !gFaults.empty());
}

void AppendFormatted(std::string& text, const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    text += buffer;
}
} // namespace

Result RecordCall(const char* name, const std::string& arguments)
{
    std::lock_guard<std::mutex> guard(gRecordMutex);
    // Logged before the fault is looked up, so a call made to fail still appears in the record.
    if (gRecording)
        gCalls.push_back(testhooks::RecordedCall{name, arguments});
    std::map<std::string, Result>::iterator fault = gFaults.find(name);
    if (fault == gFaults.end())
        return kResultOK;
    const Result result = fault->second;
    // A fault serves one call. When it was the last and nothing is recording, UpdateActive lets
    // calls skip the hooks again.
    gFaults.erase(fault);
    UpdateActive();
    return result;
}

void AppendArgument(std::string& text, int value)
{
    text += std::to_string(value);
}

void AppendArgument(std::string& text, unsigned int value)
{
    text += std::to_string(value);
}

void AppendArgument(std::string& text, float value)
{
    // Six significant digits: 0.1F shows as 0.1, and 1234567 as 1.23457e+06.
    AppendFormatted(text, "%g", value);
}

void AppendArgument(std::string& text, bool value)
{
    text += value ? "true" : "false";
}

void AppendArgument(std::string& text, const char* value)
{
    if (value == nullptr)
    {
        text += "null";
        return;
    }
    text += '"';
    text += value;
    text += '"';
}

void AppendArgument(std::string& text, Hex value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%x", value.value);
    text += buffer;
}

void AppendArgument(std::string& text, PointerValue value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%p", value.value);
    // What %p prints for null differs between C libraries, so null is spelled out.
    text += value.value != nullptr ? buffer : "null";
}

void AppendArgument(std::string& text, DriverData value)
{
    if (value.value == nullptr)
    {
        text += "null";
        return;
    }
    // Eight bytes are read without a length to check, so the pointer must reach at least that
    // many.
    const unsigned char* bytes = static_cast<const unsigned char*>(value.value);
    text += '[';
    for (int i = 0; i < 8; ++i)
    {
        // Exactly a space, two hex digits and the terminator.
        char buffer[4];
        std::snprintf(buffer, sizeof(buffer), i == 0 ? "%02x" : " %02x", bytes[i]);
        text += buffer;
    }
    text += ']';
}

void AppendArgument(std::string& text, NameOrData value)
{
    // With either flag the pointer leads to data that need not end in a zero byte, so it is not
    // read as text.
    if (value.value == nullptr || (value.mode & (kModeMemory | kModeUserData)) != 0)
        text += value.value != nullptr ? "memory" : "null";
    else
        AppendArgument(text, static_cast<const char*>(value.value));
}

void AppendArgument(std::string& text, const Vector3* value)
{
    if (value == nullptr)
    {
        text += "null";
        return;
    }
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "(%g, %g, %g)", value->x, value->y, value->z);
    text += buffer;
}

void AppendArgument(std::string& text, const CreateSoundInfo* value)
{
    if (value == nullptr)
    {
        text += "null";
        return;
    }
    char buffer[256];
    // Callbacks and user data show only that they are set, as their addresses can differ between
    // runs. Text longer than the buffer is cut.
    std::snprintf(buffer, sizeof(buffer),
                  "{length %u, offset %u, channels %d, frequency %d, format %d, decode buffer %u, "
                  "type %d, policy %d%s%s%s}",
                  value->length, value->fileOffset, value->channels, value->defaultFrequency,
                  value->format, value->decodeBufferSize, value->suggestedSoundType,
                  value->audioQueuePolicy, value->pcmReadCallback != nullptr ? ", read" : "",
                  value->fileOpen != nullptr ? ", files" : "",
                  value->userData != nullptr ? ", user data" : "");
    text += buffer;
}

void AppendArgument(std::string& text, const DSPDescription* value)
{
    if (value == nullptr)
    {
        text += "null";
        return;
    }
    char buffer[96];
    // The precision stops the read after 31 characters, even if no terminator came before.
    std::snprintf(buffer, sizeof(buffer), "{\"%.31s\", channels %d}", value->name, value->channels);
    text += buffer;
}

void AppendArgument(std::string& text, const void* value)
{
    text += value != nullptr ? "data" : "null";
}

void AppendGeneration(std::string& text, uint32_t generation)
{
    text += '#';
    text += std::to_string(generation);
}
} // namespace detail

namespace testhooks
{
void StartCallRecord()
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    // Only the log starts afresh; faults already injected stay in place.
    detail::gCalls.clear();
    detail::gRecording = true;
    detail::UpdateActive();
}

void StopCallRecord()
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    // What was logged stays readable until the next StartCallRecord.
    detail::gRecording = false;
    detail::UpdateActive();
}

std::vector<RecordedCall> GetRecordedCalls()
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    // A copy made under the lock, so calls recorded later do not change what the test holds.
    return detail::gCalls;
}

void InjectFault(const char* callName, Result result)
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    // One fault is kept for each name: injecting again before it is used replaces the result.
    detail::gFaults[callName] = result;
    detail::UpdateActive();
}

void ClearFaults()
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    detail::gFaults.clear();
    detail::UpdateActive();
}
} // namespace testhooks
} // namespace audiokit
