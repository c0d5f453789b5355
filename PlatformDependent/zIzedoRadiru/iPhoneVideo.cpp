#include "PlatformDependent/zIzedoRadiru/iPhoneVideo.h"

// Until the movie player lands no movie is played.
bool PlayFullScreenMovie(const std::string&, const ColorRGBA32&, unsigned long, unsigned long)
{
    return true;
}
