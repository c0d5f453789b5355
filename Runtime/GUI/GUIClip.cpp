#include "Runtime/GUI/GUIClip.h"

// No clipping state exists before the GUI lands.

void InitGUIClipGlobals() {}

void ReleaseGUIClipGlobals() {}
