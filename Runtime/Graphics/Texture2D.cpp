#include "Runtime/Graphics/Texture2D.h"

// Left empty until the graphics device lands.
void Texture2D::IntegrateLoadedImmediately() {}
