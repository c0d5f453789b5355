#pragma once

#include <string>

// The number of render texture format codes.
const int kRTFormatCount = 11;

// The capability record of the graphics device. It lands with the graphics device, whose start-up
// fills it from the driver; until then only the fields that other parts read exist, with their
// construction defaults.
struct GraphicsCaps
{
    GraphicsCaps();

    // The driver's renderer, vendor and version texts and the device's IDs, as the device
    // information of the script API reports them.
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    int vendorID = 0;
    int rendererID = 0;
    // The shader model the device offers.
    int shaderCaps = 5;
    float videoMemoryMB = 16.0F;
    // How many colour buffers one render target can have.
    int maxMRTs = 1;
    bool hasGPUProgram = false;
    bool hasShadows = false;
    // Indexed by render texture format code.
    bool supportsRenderTextureFormat[kRTFormatCount];
    // Whether the device reads and writes sRGB, which lets the player choose its colour space.
    bool hasSRGBReadWrite = false;
    // The device cannot switch to full screen: the screen manager takes every full-screen request
    // as windowed.
    bool noFullScreenSwitch = false;
};

extern GraphicsCaps gGraphicsCaps;
