#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>

class WWW;

// Seam of the audio clip asset (class 83) for downloads: the clip that streams from a download,
// the decoded clip of an Ogg Vorbis download and the audio kit's sound type of a file extension.
// It lands with the audio; until then there is no clip and no extension has a sound type.
class AudioClip
{
public:
    // The audio kit's sound type for the lower-case extension; 0 when it has none.
    static int GetFormatFromExtension(const std::string& extension);
};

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
