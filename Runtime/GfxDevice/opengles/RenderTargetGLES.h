#pragma once

// The render target the device draws into now. Render surfaces land with render textures; until
// then the screen is always the target, and it has a colour buffer.

// False while the active colour surface is a depth-only one.
bool IsActiveRenderTargetWithColorGLES();
