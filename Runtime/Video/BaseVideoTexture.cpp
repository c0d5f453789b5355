#include "Runtime/Video/BaseVideoTexture.h"

// No video texture exists before they land.

void BaseVideoTexture::UpdateVideoTextures() {}

void BaseVideoTexture::StopVideoTextures() {}

void BaseVideoTexture::PauseVideoTextures() {}
