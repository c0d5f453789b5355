#pragma once

// Whether the forward render loop is drawing render objects: the device skips texture stages it
// applied last while it is. A process-wide flag; main thread only.
void StartRenderLoop();
void EndRenderLoop();
bool IsInsideRenderLoop();
