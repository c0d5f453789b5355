// Native side of VektuEngine.Screen over the screen manager; a host without a screen reports a
// 0 by 0 screen and takes no requests.
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <type_traits>

namespace VEKTU_BINDING_UNIT_LOCAL
{
using Resolution = ScreenManager::Resolution;
// Script code and this unit share the memory of this record, both through the pointer of the
// current resolution and in the array of modes. A field added or widened on the native side alone
// fails the build here instead of shifting the elements of that array.
static_assert(sizeof(Resolution) == 16 && std::is_standard_layout_v<Resolution>,
              "the script Resolution copies the native record field by field");

int Screen_Get_Custom_PropWidth()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // The manager is fetched and tested in each accessor, since a host without a screen has none.
    return screen != nullptr ? screen->GetWidth() : 0;
}

int Screen_Get_Custom_PropHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_Get_Custom_PropDpi()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Scripts often divide by this value, so they need to allow for the 0 of a host without a
    // screen.
    return screen != nullptr ? screen->GetDPI() : 0.0F;
}

void Screen_CUSTOM_INTERNAL_get_currentResolution(Resolution* value)
{
    // The struct is returned through a pointer into the script's memory. It is written on both
    // paths, so the script does not see what was there before.
    const ScreenManager* screen = GetScreenManagerPtr();
    *value = screen != nullptr ? screen->GetCurrentResolution() : Resolution();
}

MonoArray* Screen_Get_Custom_PropResolutions()
{
    ScreenManager* screen = GetScreenManagerPtr();
    // A local vector that owns the modes, so the pointer passed on below stays valid while the
    // script array is being filled.
    const std::vector<Resolution> modes =
        screen != nullptr ? screen->GetResolutions(0, false) : std::vector<Resolution>();
    // An empty vector may return whatever pointer it likes from data(), so null is passed
    // explicitly with a length of 0. The element class must be the script Resolution, whose layout
    // is the 16 byte record asserted above.
    return CreateScriptingArray(modes.empty() ? nullptr : modes.data(), modes.size(),
                                GetMonoManager().GetCommonClasses().resolution);
}

// A size that is not positive would reach the layout's screen limit and the clip stack's
// scale division; it is refused and the current size kept.
void Screen_CUSTOM_SetResolution(int width, int height, MonoBoolean fullscreen,
                                 int preferredRefreshRate)
{
    // Tested before the manager is fetched, so a bad size is reported even on a host without a
    // screen. One bad side is enough: 1280 x 0 is refused.
    if (width <= 0 || height <= 0)
    {
        ErrorString(
            Format("Screen.SetResolution: %d x %d is not a screen size; the size stays as it is.",
                   width, height));
        // The whole call is dropped, so the full screen flag and the refresh rate passed along
        // with a bad size have no effect either.
        return;
    }
    // Passed on as a request, so callers should not count on the width and height having changed
    // by the time this returns.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, fullscreen != 0, preferredRefreshRate);
}

MonoBoolean Screen_Get_Custom_PropFullScreen()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsFullScreen();
}

void Screen_Set_Custom_PropFullScreen(MonoBoolean fullscreen)
{
    ScreenManager* screen = GetScreenManagerPtr();
    // Asks for a change only when the state differs, so a script that assigns the same value each
    // frame makes no repeated requests. Both sides are compared as bools, so a script value of 2
    // matches a full screen that is already on.
    if (screen != nullptr && screen->IsFullScreen() != (fullscreen != 0))
        screen->RequestSetFullscreen(fullscreen != 0);
}

MonoBoolean Screen_Get_Custom_PropShowCursor()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // The one flag here that reads true without a screen: the test is turned round, so a missing
    // manager means that the cursor counts as shown.
    return screen == nullptr || screen->GetShowCursor();
}

void Screen_Set_Custom_PropShowCursor(MonoBoolean show)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetShowCursor(show != 0);
}

MonoBoolean Screen_Get_Custom_PropLockCursor()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen the cursor counts as not locked, and the null test keeps the manager from
    // being read.
    return screen != nullptr && screen->GetLockCursor();
}

void Screen_Set_Custom_PropLockCursor(MonoBoolean locked)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetLockCursor(locked != 0);
}

// Tests one orientation in the manager's set of enabled ones. The callers below each pass a single
// bit; a mask with several bits would give true as soon as one of them was set.
bool IsEnabled(int mask)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && (screen->GetEnabledOrientations() & mask) != 0;
}

// Changes the orientation named by the mask and leaves the bookkeeping of the others to the
// manager. The conversion to bool is done here once for the four setters that call it.
void SetEnabled(int mask, MonoBoolean enabled)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetIsOrientationEnabled(mask, enabled != 0);
}

MonoBoolean Screen_Get_Custom_PropAutorotateToPortrait()
{
    // The eight autorotation accessors from here on differ in their mask alone, and the getter and
    // setter of a pair must use the same one, or a script would not read back what it set.
    return IsEnabled(kPortraitMask);
}

void Screen_Set_Custom_PropAutorotateToPortrait(MonoBoolean enabled)
{
    SetEnabled(kPortraitMask, enabled);
}

MonoBoolean Screen_Get_Custom_PropAutorotateToPortraitUpsideDown()
{
    return IsEnabled(kPortraitUpsideDownMask);
}

void Screen_Set_Custom_PropAutorotateToPortraitUpsideDown(MonoBoolean enabled)
{
    SetEnabled(kPortraitUpsideDownMask, enabled);
}

MonoBoolean Screen_Get_Custom_PropAutorotateToLandscapeLeft()
{
    return IsEnabled(kLandscapeLeftMask);
}

void Screen_Set_Custom_PropAutorotateToLandscapeLeft(MonoBoolean enabled)
{
    SetEnabled(kLandscapeLeftMask, enabled);
}

MonoBoolean Screen_Get_Custom_PropAutorotateToLandscapeRight()
{
    return IsEnabled(kLandscapeRightMask);
}

void Screen_Set_Custom_PropAutorotateToLandscapeRight(MonoBoolean enabled)
{
    SetEnabled(kLandscapeRightMask, enabled);
}

int Screen_Get_Custom_PropOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Reads unknown without a screen, the same code that the setter below uses for an orientation
    // it does not recognise.
    return screen != nullptr ? screen->GetScreenOrientation() : kScreenOrientationUnknown;
}

// Codes outside the orientations ask for none.
void Screen_Set_Custom_PropOrientation(int orientation)
{
    // Tested as an int before the cast. The range works because the orientation codes lie between
    // unknown and auto rotation, so an orientation added after auto rotation would be taken for
    // unknown until this bound is moved.
    const bool known = orientation >= kScreenOrientationUnknown && orientation <= kAutoRotation;
    // A code out of range is not dropped, as SetResolution does with a bad size: it is still sent
    // to the manager, as a request for the unknown orientation.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedOrientation(known ? static_cast<ScreenOrientation>(orientation)
                                              : kScreenOrientationUnknown);
}

int Screen_Get_Custom_PropSleepTimeout()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // The fallback is -1 here and not the 0 of the other numeric getters.
    return screen != nullptr ? screen->GetScreenTimeout() : -1;
}

void Screen_Set_Custom_PropSleepTimeout(int timeout)
{
    // The timeout goes to the manager as given, negative values included; nothing is clamped on
    // this side.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenTimeout(timeout);
}

// The second argument is the name the script side binds to. The current resolution carries the
// INTERNAL_ prefix because its getter fills a struct through a pointer instead of returning a
// value.
VEKTU_ENGINE_REGISTRAR(Screen, get_width, Screen_Get_Custom_PropWidth)
VEKTU_ENGINE_REGISTRAR(Screen, get_height, Screen_Get_Custom_PropHeight)
VEKTU_ENGINE_REGISTRAR(Screen, get_dpi, Screen_Get_Custom_PropDpi)
VEKTU_ENGINE_REGISTRAR(Screen, INTERNAL_get_currentResolution,
                       Screen_CUSTOM_INTERNAL_get_currentResolution)
VEKTU_ENGINE_REGISTRAR(Screen, get_resolutions, Screen_Get_Custom_PropResolutions)
VEKTU_ENGINE_REGISTRAR(Screen, SetResolution, Screen_CUSTOM_SetResolution)
VEKTU_ENGINE_REGISTRAR(Screen, get_fullScreen, Screen_Get_Custom_PropFullScreen)
VEKTU_ENGINE_REGISTRAR(Screen, set_fullScreen, Screen_Set_Custom_PropFullScreen)
VEKTU_ENGINE_REGISTRAR(Screen, get_showCursor, Screen_Get_Custom_PropShowCursor)
VEKTU_ENGINE_REGISTRAR(Screen, set_showCursor, Screen_Set_Custom_PropShowCursor)
VEKTU_ENGINE_REGISTRAR(Screen, get_lockCursor, Screen_Get_Custom_PropLockCursor)
VEKTU_ENGINE_REGISTRAR(Screen, set_lockCursor, Screen_Set_Custom_PropLockCursor)
VEKTU_ENGINE_REGISTRAR(Screen, get_autorotateToPortrait, Screen_Get_Custom_PropAutorotateToPortrait)
VEKTU_ENGINE_REGISTRAR(Screen, set_autorotateToPortrait, Screen_Set_Custom_PropAutorotateToPortrait)
VEKTU_ENGINE_REGISTRAR(Screen, get_autorotateToPortraitUpsideDown,
                       Screen_Get_Custom_PropAutorotateToPortraitUpsideDown)
VEKTU_ENGINE_REGISTRAR(Screen, set_autorotateToPortraitUpsideDown,
                       Screen_Set_Custom_PropAutorotateToPortraitUpsideDown)
VEKTU_ENGINE_REGISTRAR(Screen, get_autorotateToLandscapeLeft,
                       Screen_Get_Custom_PropAutorotateToLandscapeLeft)
VEKTU_ENGINE_REGISTRAR(Screen, set_autorotateToLandscapeLeft,
                       Screen_Set_Custom_PropAutorotateToLandscapeLeft)
VEKTU_ENGINE_REGISTRAR(Screen, get_autorotateToLandscapeRight,
                       Screen_Get_Custom_PropAutorotateToLandscapeRight)
VEKTU_ENGINE_REGISTRAR(Screen, set_autorotateToLandscapeRight,
                       Screen_Set_Custom_PropAutorotateToLandscapeRight)
VEKTU_ENGINE_REGISTRAR(Screen, get_orientation, Screen_Get_Custom_PropOrientation)
VEKTU_ENGINE_REGISTRAR(Screen, set_orientation, Screen_Set_Custom_PropOrientation)
VEKTU_ENGINE_REGISTRAR(Screen, get_sleepTimeout, Screen_Get_Custom_PropSleepTimeout)
VEKTU_ENGINE_REGISTRAR(Screen, set_sleepTimeout, Screen_Set_Custom_PropSleepTimeout)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Screen_get_width,
    Register_VektuEngine_Screen_get_height,
    Register_VektuEngine_Screen_get_dpi,
    Register_VektuEngine_Screen_INTERNAL_get_currentResolution,
    Register_VektuEngine_Screen_get_resolutions,
    Register_VektuEngine_Screen_SetResolution,
    Register_VektuEngine_Screen_get_fullScreen,
    Register_VektuEngine_Screen_set_fullScreen,
    Register_VektuEngine_Screen_get_showCursor,
    Register_VektuEngine_Screen_set_showCursor,
    Register_VektuEngine_Screen_get_lockCursor,
    Register_VektuEngine_Screen_set_lockCursor,
    Register_VektuEngine_Screen_get_autorotateToPortrait,
    Register_VektuEngine_Screen_set_autorotateToPortrait,
    Register_VektuEngine_Screen_get_autorotateToPortraitUpsideDown,
    Register_VektuEngine_Screen_set_autorotateToPortraitUpsideDown,
    Register_VektuEngine_Screen_get_autorotateToLandscapeLeft,
    Register_VektuEngine_Screen_set_autorotateToLandscapeLeft,
    Register_VektuEngine_Screen_get_autorotateToLandscapeRight,
    Register_VektuEngine_Screen_set_autorotateToLandscapeRight,
    Register_VektuEngine_Screen_get_orientation,
    Register_VektuEngine_Screen_set_orientation,
    Register_VektuEngine_Screen_get_sleepTimeout,
    Register_VektuEngine_Screen_set_sleepTimeout,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the 24 entries above. This table has no assertion on its count, so whoever adds a
// binding has to remember its entry as well as its registrar line.
VEKTU_BINDING_UNIT(kRegistrars);
