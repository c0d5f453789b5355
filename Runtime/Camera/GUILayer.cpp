#include "Runtime/Camera/GUILayer.h"

// Left empty until the GUI lands.
void GUILayer::RenderGUILayer() {}
