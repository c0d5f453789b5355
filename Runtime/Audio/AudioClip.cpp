#include "Runtime/Audio/AudioClip.h"

int AudioClip::GetFormatFromExtension(const std::string&)
{
    return 0;
}

MonoObject* CreateAudioClipFromDownload(WWW&, bool, bool, int, bool)
{
    return nullptr;
}

MonoObject* CreateAudioClipFromData(const std::string&, const unsigned char*, int, int)
{
    return nullptr;
}
