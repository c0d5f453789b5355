#pragma once

// Seam of the font asset. It lands with the fonts and text; until then only the font cache's
// frame counter exists, which the player loop counts up once per frame.
class Font
{
public:
    static int s_FrameCount;
};
