/*
 * Answers how many recording drivers there are and describes one by index. While the test hooks
 * have set a list, answers come from that list alone, otherwise from SDL2's capture devices. One
 * mutex guards the flag and the list together and is released before SDL is asked. SDL's audio is
 * up only for the length of each query, so an index can go stale between counting and finding.
 */
#include "Platform/AudioKit/RecordDrivers.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestHooks.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace audiokit
{
namespace detail
{
namespace
{
std::mutex gRecordMutex;
bool gFakeActive = false;
std::vector<testhooks::FakeRecordDriver> gFakeDrivers;

// SDL2 converts whatever the device gives to what is asked.
const unsigned int kCaptureCaps = kCapsPCM16 | kCapsPCMFloat;
const int kCaptureMinFrequency = 8000;
const int kCaptureMaxFrequency = 48000;

// SDL2's audio, started for one look at its capture devices.
class SDLAudioLook
{
public:
    // SDL counts its subsystem starts, so a look taken while a recording runs only raises and
    // lowers that count.
    SDLAudioLook()
        : m_Started(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
    }
    ~SDLAudioLook()
    {
        // A failed start added nothing to SDL's count, so quitting then would take away another
        // user's.
        if (m_Started)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Started() const { return m_Started; }

private:
    bool m_Started;
};
} // namespace

int RecordDriverCount()
{
    {
        std::lock_guard<std::mutex> guard(gRecordMutex);
        // The flag decides, not the list's size: an empty list set by a test means no drivers at
        // all.
        if (gFakeActive)
            return static_cast<int>(gFakeDrivers.size());
    }
    const SDLAudioLook look;
    // SDL returns -1 when it cannot tell the number of devices; that counts as none.
    return look.Started() ? std::max(SDL_GetNumAudioDevices(1), 0) : 0;
}

// The result is zeroed first, so a refused index leaves an empty description. For an SDL2 device
// sineFrequency stays 0, which is how Recording::Start knows to open one.
bool FindRecordDriver(int id, RecordDriver* driver)
{
    *driver = RecordDriver{};
    {
        std::lock_guard<std::mutex> guard(gRecordMutex);
        if (gFakeActive)
        {
            if (id < 0 || id >= static_cast<int>(gFakeDrivers.size()))
                return false;
            const testhooks::FakeRecordDriver& fake = gFakeDrivers[static_cast<size_t>(id)];
            std::snprintf(driver->name, sizeof(driver->name), "%s", fake.name.c_str());
            driver->caps = fake.caps;
            driver->minFrequency = fake.minFrequency;
            driver->maxFrequency = fake.maxFrequency;
            driver->sineFrequency = fake.sineFrequency;
            driver->amplitude = fake.amplitude;
            return true;
        }
    }
    const SDLAudioLook look;
    if (!look.Started() || id < 0 || id >= SDL_GetNumAudioDevices(1))
        return false;
    // The name belongs to SDL, so it is copied while the look still holds the subsystem; snprintf
    // cuts it to fit and terminates it.
    const char* name = SDL_GetAudioDeviceName(id, 1);
    std::snprintf(driver->name, sizeof(driver->name), "%s", name != nullptr ? name : "");
    driver->caps = kCaptureCaps;
    driver->minFrequency = kCaptureMinFrequency;
    driver->maxFrequency = kCaptureMaxFrequency;
    return true;
}
} // namespace detail

void testhooks::SetFakeRecordDrivers(const std::vector<FakeRecordDriver>& drivers)
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    detail::gFakeActive = true;
    detail::gFakeDrivers = drivers;
}

void testhooks::ClearFakeRecordDrivers()
{
    std::lock_guard<std::mutex> guard(detail::gRecordMutex);
    detail::gFakeActive = false;
    detail::gFakeDrivers.clear();
}
} // namespace audiokit
