#include "Runtime/Filters/Misc/Font.h"

int Font::s_FrameCount = 0;
