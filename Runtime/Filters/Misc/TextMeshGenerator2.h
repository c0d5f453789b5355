#pragma once

// Seam of the cache of laid-out texts. It lands with the fonts and text; until then nothing is
// cached, so there is nothing to collect or flush.
class TextMeshGenerator2
{
public:
    // Deletes every cached layout not used for 6 or more rendered frames.
    static void GarbageCollect();
    // Drops every cached layout.
    static void Flush();
};
