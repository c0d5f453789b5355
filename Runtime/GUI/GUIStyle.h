#pragma once

#include "Runtime/Math/Rectf.h"

// The native style record of the GUI's controls.
class GUIStyle
{
public:
    // The texture-clip rectangle, in the coordinates GUI geometry is emitted in: the clip matrix
    // maps its corners to 1/16 and 15/16 of the clip texture. An empty rectangle (no positive
    // width or height) maps everything onto the transparent border, so nothing shows.
    static void SetGUIClipRect(const Rectf& rect);
    static const Rectf& GetGUIClipRect();
};
