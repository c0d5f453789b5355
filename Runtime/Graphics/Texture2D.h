#pragma once

// Seam of the 2D texture asset (class 28), whose code lands with the graphics device. Until then
// no texture is loaded, so the loading thread never leaves an upload behind for the main thread.
class Texture2D
{
public:
    // Uploads the textures the loading thread has finished reading.
    static void IntegrateLoadedImmediately();
};
