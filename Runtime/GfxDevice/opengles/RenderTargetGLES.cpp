#include "Runtime/GfxDevice/opengles/RenderTargetGLES.h"

bool IsActiveRenderTargetWithColorGLES()
{
    return true;
}
