#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <vector>

class Texture2D;

// The GUI's built-in look: the 26 "GameSkin/..." textures of the built-in resource table, drawn
// here as bordered panels whose greys tell the states apart (hover lighter, active darker, on
// lighter still, focused text fields with a bright edge), and the stored fields of the skin's
// twenty styles that use them: nine-slice borders matching the images, padding and margins
// fitting the 16-pixel built-in font, text colours readable on their backgrounds and the skin's
// font, the built-in "Arial.ttf"; the authorization dialog's backgrounds and icon are drawn the
// same way. The fields are set by their stored names, as a description sets
// a script's fields, so the skin goes through its script's own transfer.
class DefaultSkin
{
public:
    static bool IsTexture(const char* resourceName);
    // Draws the skin texture of the built-in table's name into the texture (ARGB32, no mips,
    // clamped); false for a name that is not one of the skin's textures.
    static bool DrawTexture(const char* resourceName, Texture2D& texture);
    // The skin's stored fields, references naming built-in resources.
    static std::vector<FieldAssignment> Fields();
    // The built-in resource names of the skin and its script, as the resource table lists them.
    static const char kSkinResource[];
    static const char kScriptResource[];
};
