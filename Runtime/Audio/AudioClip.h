#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <string>
#include <vector>

class WWW;

// Seam of the audio clip asset (class 83) for downloads: the clip that streams from a download,
// the decoded clip of an Ogg Vorbis download and the audio kit's sound type of a file extension.
// It lands with the audio; until then there is no clip and no extension has a sound type.
class AudioClip
{
public:
    // The audio kit's sound type for the lower-case extension; 0 when it has none.
    static int GetFormatFromExtension(const std::string& extension);

    // Releases the clip's sounds on the closing kit.
    void Cleanup();
    // Makes the clip's sound again on the restarted kit.
    void Reload();
    // The clip takes the sound (a recording's).
    void InitWSound(audiokit::Sound sound);

    // The kit's file callbacks over a download, and the read callback of movie audio; until the
    // clips land they answer kResultNotReady.
    static audiokit::Result WWWOpen(const char* name, int unicode, unsigned int* fileSize,
                                    void** handle, void** userData);
    static audiokit::Result WWWClose(void* handle, void* userData);
    static audiokit::Result WWWRead(void* handle, void* buffer, unsigned int size,
                                    unsigned int* bytesRead, void* userData);
    static audiokit::Result WWWSeek(void* handle, unsigned int position, void* userData);
    static audiokit::Result pcmread(audiokit::Sound sound, void* data, unsigned int length);

    // The channel count and frequency of the clip's movie audio.
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }

private:
    int m_Channels = 1;
    int m_Frequency = 22050;
};

// Every loaded clip, in the object model's order.
std::vector<AudioClip*> FindLoadedAudioClips();

// The twin of a new clip (3D flag, streamed or not, the kit's sound type, 0 to detect it) that
// reads from the download while it arrives; without read access the clip is not readable. Null
// when the clip cannot be set up.
MonoObject* CreateAudioClipFromDownload(WWW& download, bool threeD, bool stream, int audioType,
                                        bool readAllowed);

// The twin of a new clip named after the download's file, kept through level loads, holding the
// sound decoded from the bytes (the kit's sound type, 16-bit samples). Null when they do not
// decode.
MonoObject* CreateAudioClipFromData(const std::string& name, const unsigned char* data, int size,
                                    int soundType);
