/*
 * Logs an error with the font's instance ID instead of setting up glyph rendering.
 */
#include "Runtime/Filters/Misc/DynamicFontNull.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Utilities/LogAssert.h"

void DynamicFontNull::SetupDynamicFont(Font& font)
{
    ErrorStringObjectID("Dynamic Font Rendering is not supported on this platform!",
                        font.GetInstanceID());
}
