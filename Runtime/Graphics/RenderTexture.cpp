#include "Runtime/Graphics/RenderTexture.h"

bool RenderTexture::IsEnabled()
{
    return false;
}

void RenderTexture::ReleaseAll() {}

void RenderTexture::GrabPixels(int, int, int, int) {}

void RenderTexture::SetGlobalProperty(ShadeForm::FastPropertyName) {}

void RenderTexture::CorrectVerticalTexelSize(bool) {}
