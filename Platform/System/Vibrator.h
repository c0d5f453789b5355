#pragma once

namespace platform
{
// The device's vibration motor: the first input device that can rumble (a phone's motor, a game
// pad), found on first use. Vibrate starts one short buzz and returns at once; false when the
// machine has no such device or it refused. Thread-safe.
bool Vibrate();
} // namespace platform
