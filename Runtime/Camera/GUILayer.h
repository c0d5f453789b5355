#pragma once

#include "Runtime/GameCode/Behaviour.h"

// Seam of the GUI layer (class 92), which lands with the GUI: the behaviour on a camera that
// draws the screen-space GUI texts and textures after the camera's scene. Until the GUI lands no
// GUI layer can be made (its class row is pending), so nothing reaches it.
class GUILayer : public Behaviour
{
public:
    // Draws the GUI elements the layer's camera sees.
    void RenderGUILayer();
};
