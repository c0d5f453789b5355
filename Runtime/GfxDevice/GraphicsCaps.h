#pragma once

// The capability record of the graphics device. It lands with the graphics device, whose start-up
// fills it from the driver; until then only the fields that other parts read exist, with their
// construction defaults.
struct GraphicsCaps
{
    // Whether the device reads and writes sRGB, which lets the player choose its colour space.
    bool hasSRGBReadWrite = false;
};

extern GraphicsCaps gGraphicsCaps;
