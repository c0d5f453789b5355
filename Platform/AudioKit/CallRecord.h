#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <string>

namespace audiokit
{
namespace detail
{
// The test hooks' record of kit calls and their injected faults. Every public call enters here
// first: while neither recording nor a fault is set this costs one atomic load.
extern std::atomic<bool> gCallHooksActive;

// Records the call when recording and answers the fault injected for its name (kResultOK when
// none).
Result RecordCall(const char* name, const std::string& arguments);

// Arguments as the record shows them.
struct Hex
{
    unsigned int value;
};
struct PointerValue
{
    const void* value;
};
// The phone's eight-byte driver record, shown byte by byte.
struct DriverData
{
    const void* value;
};
// A sound's name (a file's), or only whether memory was given.
struct NameOrData
{
    const void* value;
    unsigned int mode;
};

void AppendArgument(std::string& text, int value);
void AppendArgument(std::string& text, unsigned int value);
void AppendArgument(std::string& text, float value);
void AppendArgument(std::string& text, bool value);
void AppendArgument(std::string& text, const char* value);
void AppendArgument(std::string& text, Hex value);
void AppendArgument(std::string& text, PointerValue value);
void AppendArgument(std::string& text, DriverData value);
void AppendArgument(std::string& text, NameOrData value);
void AppendArgument(std::string& text, const Vector3* value);
void AppendArgument(std::string& text, const CreateSoundInfo* value);
void AppendArgument(std::string& text, const DSPDescription* value);
void AppendArgument(std::string& text, const void* value);
void AppendGeneration(std::string& text, uint32_t generation);

template <class T>
void AppendArgument(std::string& text, T* value)
{
    text += value != nullptr ? "out" : "null";
}
inline void AppendArgument(std::string& text, System value)
{
    AppendGeneration(text, value.generation);
}
inline void AppendArgument(std::string& text, Sound value)
{
    AppendGeneration(text, value.generation);
}
inline void AppendArgument(std::string& text, Channel value)
{
    AppendGeneration(text, value.generation);
}
inline void AppendArgument(std::string& text, ChannelGroup value)
{
    AppendGeneration(text, value.generation);
}
inline void AppendArgument(std::string& text, DSP value)
{
    AppendGeneration(text, value.generation);
}
inline void AppendArgument(std::string& text, Reverb value)
{
    AppendGeneration(text, value.generation);
}

// Entered by every public call with its name, the object it is called on (when any) and its
// arguments; a non-zero answer is the fault to return at once.
template <class... Arguments>
Result EnterCall(const char* name, const Arguments&... arguments)
{
    if (!gCallHooksActive.load(std::memory_order_relaxed))
        return kResultOK;
    std::string text;
    ((text.empty() ? void() : void(text += ", "), AppendArgument(text, arguments)), ...);
    return RecordCall(name, text);
}
} // namespace detail
} // namespace audiokit
