#include "Runtime/Graphics/TextureSettings.h"

void TextureSettings::GetAnisoLimits(int&, int&) {}

void TextureSettings::SetAnisoLimits(int, int) {}
