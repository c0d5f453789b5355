#pragma once

// Seam of the textures fed by video (movies and camera capture). They land with the video
// textures; until then none exists and the calls below have nothing to update or stop.
class BaseVideoTexture
{
public:
    // Clears every video texture's updated-this-frame flag and lets each playing one upload its
    // newest frame.
    static void UpdateVideoTextures();
    static void StopVideoTextures();
    // Pauses every playing video texture (before a level switch).
    static void PauseVideoTextures();
};
