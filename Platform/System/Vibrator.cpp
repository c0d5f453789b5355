/*
 * Scans /dev/input once for an event device that reports rumble support and accepts an uploaded
 * effect, then plays that effect on each request. The open descriptor and the effect id live in a
 * static for the rest of the process, since the kernel ties the effect to the descriptor.
 */
#include "Platform/System/Vibrator.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform
{
namespace
{
// About the length of the phone's vibration sound.
const int kBuzzMilliseconds = 400;
const size_t kLongBits = 8 * sizeof(unsigned long);

struct Motor
{
    int device = -1;
    int effect = -1;
};

bool CanRumble(int device)
{
    // One bit per effect code, rounded up to whole longs: FF_MAX is 127, so 64-bit longs need (127
    // + 64) / 64 = 2.
    unsigned long features[(FF_MAX + kLongBits) / kLongBits] = {};
    if (ioctl(device, EVIOCGBIT(EV_FF, sizeof(features)), features) < 0)
        return false;
    return (features[FF_RUMBLE / kLongBits] >> (FF_RUMBLE % kLongBits)) & 1;
}

// Uploads the buzz; its id is kept while the device stays open.
int UploadBuzz(int device)
{
    ff_effect effect;
    std::memset(&effect, 0, sizeof(effect));
    effect.type = FF_RUMBLE;
    // An id of -1 asks the kernel for a new slot; the ioctl writes the slot's number back into
    // effect.id.
    effect.id = -1;
    effect.replay.length = kBuzzMilliseconds;
    effect.u.rumble.strong_magnitude = 0xFFFF;
    effect.u.rumble.weak_magnitude = 0xFFFF;
    return ioctl(device, EVIOCSFF, &effect) < 0 ? -1 : effect.id;
}

Motor FindMotor()
{
    Motor motor;
    DIR* folder = opendir("/dev/input");
    if (folder == nullptr)
        return motor;
    while (dirent* entry = readdir(folder))
    {
        if (std::strncmp(entry->d_name, "event", 5) != 0)
            continue;
        const std::string path = std::string("/dev/input/") + entry->d_name;
        // Write access is needed both to upload the effect and to play it.
        const int device = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (device < 0)
            continue;
        const int effect = CanRumble(device) ? UploadBuzz(device) : -1;
        if (effect >= 0)
        {
            motor.device = device;
            motor.effect = effect;
            break;
        }
        close(device);
    }
    closedir(folder);
    return motor;
}
} // namespace

bool Vibrate()
{
    static Motor motor;
    static std::once_flag found;
    std::call_once(found, [] { motor = FindMotor(); });
    // A failed search is kept too, so a pad plugged in later is not found.
    if (motor.device < 0)
        return false;
    input_event play;
    std::memset(&play, 0, sizeof(play));
    play.type = EV_FF;
    play.code = static_cast<unsigned short>(motor.effect);
    play.value = 1;
    return write(motor.device, &play, sizeof(play)) == static_cast<ssize_t>(sizeof(play));
}
} // namespace platform
