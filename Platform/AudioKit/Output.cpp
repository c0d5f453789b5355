/*
 * Decides where the mix goes and makes the matching output object. DefaultOutputType turns
 * autodetection into a concrete type, taking the atomic test default first and the environment
 * second; CreateOutput then maps a type to its class.
 */
#include "Platform/AudioKit/Output.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"
#include "Platform/AudioKit/ManualOutput.h"
#include "Platform/AudioKit/PacedOutput.h"
#include "Platform/AudioKit/SDLOutput.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
std::atomic<int> gDefaultOutput{kOutputAutodetect};

int OutputOfEnvironment()
{
    const char* named = std::getenv("VEKTU_AUDIO_OUTPUT");
    if (named != nullptr && std::strcmp(named, "sdl") == 0)
        return kOutputSDL;
    if (named != nullptr && std::strcmp(named, "null") == 0)
        return kOutputNull;
    if (named != nullptr && std::strcmp(named, "nosound") == 0)
        return kOutputNoSound;
    // Reached only when no known output was named, so an explicit "sdl" wins over headless mode,
    // and an unknown name is ignored.
    const char* headless = std::getenv("VEKTU_HEADLESS");
    if (headless != nullptr && std::strcmp(headless, "1") == 0)
        return kOutputNull;
    return kOutputSDL;
}
} // namespace

int DefaultOutputType()
{
    const int chosen = gDefaultOutput.load();
    return chosen != kOutputAutodetect ? chosen : OutputOfEnvironment();
}

Output* CreateOutput(int type)
{
    switch (type)
    {
    // Both silent types share one class, which keeps the type to report the right driver.
    case kOutputNoSound:
    case kOutputNull:
        return new PacedOutput(type);
    case kOutputManual:
        return new ManualOutput();
    default:
        return new SDLOutput();
    }
}
} // namespace detail

void testhooks::SetDefaultOutput(int output)
{
    detail::gDefaultOutput.store(output);
}
} // namespace audiokit
