#pragma once

// Seam of the GUI's clipping state. It lands with the immediate-mode GUI; until then there is no
// state to create or free.
void InitGUIClipGlobals();
void ReleaseGUIClipGlobals();
