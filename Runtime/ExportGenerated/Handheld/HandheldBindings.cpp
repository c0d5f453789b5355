// Native sides of VektuEngine.Handheld and VektuEngine.iPhoneUtils: vibration, full-screen movies
// and the depth of the display buffer.
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneVideo.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The modes are the script enumerations' numbers.
bool PlayMovieForScripts(MonoString* path, const ColorRGBAf* color, int controlMode,
                         int scalingMode)
{
    // The script's floating-point colour is converted to 32-bit RGBA for the player, and the path
    // becomes a C++ string. The modes are cast without a range check, so a negative number would
    // turn into a very large unsigned one.
    return PlayFullScreenMovie(ScriptingStringToCpp(path), ColorRGBA32(*color),
                               static_cast<unsigned long>(controlMode),
                               static_cast<unsigned long>(scalingMode));
}

void Handheld_CUSTOM_Vibrate()
{
    // Calls the same native function as the iPhoneUtils version below.
    Vibrate();
}

MonoBoolean Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie(MonoString* path,
                                                              const ColorRGBAf* color,
                                                              int controlMode, int scalingMode)
{
    // Passes the player's result back to the script, which the iPhoneUtils calls do not.
    return PlayMovieForScripts(path, color, controlMode, scalingMode);
}

// Read when the display surface is made, at start-up.
MonoBoolean Handheld_Get_Custom_PropUse32BitDisplayBuffer()
{
    // The settings come as a pointer and may be absent; the property then reads as false.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetUse32BitDisplayBuffer();
}

void Handheld_Set_Custom_PropUse32BitDisplayBuffer(MonoBoolean use)
{
    // Without player settings the new value is dropped silently, matching the getter, which reads
    // false in that case.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->SetUse32BitDisplayBuffer(use != 0);
}

void iPhoneUtils_CUSTOM_Vibrate()
{
    // Kept as its own function so that each script class registers a binding under its own name.
    Vibrate();
}

void iPhoneUtils_CUSTOM_INTERNAL_CALL_PlayMovie(MonoString* path, const ColorRGBAf* color,
                                                int controlMode, int scalingMode)
{
    // The script member returns nothing, so the result that tells whether the movie played is
    // dropped here.
    PlayMovieForScripts(path, color, controlMode, scalingMode);
}

// The movie player takes a text with "://" as a URL.
void iPhoneUtils_CUSTOM_INTERNAL_CALL_PlayMovieURL(MonoString* url, const ColorRGBAf* color,
                                                   int controlMode, int scalingMode)
{
    // The text is not checked for being a URL; it takes the same path as PlayMovie, and the player
    // tells the two apart.
    PlayMovieForScripts(url, color, controlMode, scalingMode);
}

// The class name is part of the generated registrar name, so Vibrate can be registered for both
// Handheld and iPhoneUtils without a clash.
VEKTU_ENGINE_REGISTRAR(Handheld, Vibrate, Handheld_CUSTOM_Vibrate)
VEKTU_ENGINE_REGISTRAR(Handheld, INTERNAL_CALL_PlayFullScreenMovie,
                       Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie)
VEKTU_ENGINE_REGISTRAR(Handheld, get_use32BitDisplayBuffer,
                       Handheld_Get_Custom_PropUse32BitDisplayBuffer)
VEKTU_ENGINE_REGISTRAR(Handheld, set_use32BitDisplayBuffer,
                       Handheld_Set_Custom_PropUse32BitDisplayBuffer)
VEKTU_ENGINE_REGISTRAR(iPhoneUtils, Vibrate, iPhoneUtils_CUSTOM_Vibrate)
VEKTU_ENGINE_REGISTRAR(iPhoneUtils, INTERNAL_CALL_PlayMovie,
                       iPhoneUtils_CUSTOM_INTERNAL_CALL_PlayMovie)
VEKTU_ENGINE_REGISTRAR(iPhoneUtils, INTERNAL_CALL_PlayMovieURL,
                       iPhoneUtils_CUSTOM_INTERNAL_CALL_PlayMovieURL)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Handheld_Vibrate,
    Register_VektuEngine_Handheld_INTERNAL_CALL_PlayFullScreenMovie,
    Register_VektuEngine_Handheld_get_use32BitDisplayBuffer,
    Register_VektuEngine_Handheld_set_use32BitDisplayBuffer,
    Register_VektuEngine_iPhoneUtils_Vibrate,
    Register_VektuEngine_iPhoneUtils_INTERNAL_CALL_PlayMovie,
    Register_VektuEngine_iPhoneUtils_INTERNAL_CALL_PlayMovieURL,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// One table covers both script classes, so a binding added for either must be listed in
// kRegistrars to be handed over.
VEKTU_BINDING_UNIT(kRegistrars);
