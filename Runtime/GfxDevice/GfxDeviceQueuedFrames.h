#pragma once

// How many frames the driver may queue ahead of the display, a device-wide value: -1 leaves it
// to the driver. This device paces its frames through the shell's present and only keeps it.
int GetGfxDeviceMaxQueuedFrames();
void SetGfxDeviceMaxQueuedFrames(int frames);
