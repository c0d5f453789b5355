#pragma once

// Seam of the audio manager (class 11, slot 3): the audio kit's per-frame and per-fixed-step
// work and the pause of every playing source. It lands with the audio; until then there is none,
// GetAudioManagerPtr answers null and the members below are never reached.
class AudioManager
{
public:
    void FixedUpdate();
    void Update();
    // True pauses every playing source and one-shot, remembering them; false resumes those.
    void SetPause(bool pause);
};

// Null while no audio manager exists.
AudioManager* GetAudioManagerPtr();
