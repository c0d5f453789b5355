/*
 * Records resolution and full-screen requests when they are made and hands them to the virtual
 * SetResolutionImmediate once SetRequestedResolution runs, so the real change is left to a derived
 * class. The free functions at the end create, swap, delete and give out the one global manager.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "PlatformDependent/zIzedoRadiru/ScreenManagerIPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
const int kNoRequest = -1;

ScreenManager* gScreenManager = nullptr;
} // namespace

void ScreenManager::SetRequestedResolution()
{
    if (m_RequestedWidth != kNoRequest && m_RequestedHeight != kNoRequest)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen,
                               m_RequestedRefreshRate);
        // Cleared whatever SetResolutionImmediate answered, so a refused request is dropped
        // instead of being tried again on the next call.
        m_RequestedWidth = kNoRequest;
        m_RequestedHeight = kNoRequest;
    }
    // Comes second so that the switch is compared with the state and size the resolution request
    // left behind.
    if (m_RequestedFullscreenSwitch != kNoRequest)
    {
        const bool fullscreen = m_RequestedFullscreenSwitch != 0;
        m_RequestedFullscreenSwitch = kNoRequest;
        SetIsFullScreenImmediate(fullscreen);
    }
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

std::vector<ScreenManager::Resolution> ScreenManager::GetResolutions(int, bool)
{
    return std::vector<Resolution>();
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    return resolution;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetScreenOrientation(ScreenOrientation orientation)
{
    m_ScreenOrientation = orientation;
}

void ScreenManager::SetupScreenManagerEditor(int width, int height)
{
    SetSize(width, height);
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestSetFullscreen(bool fullscreen)
{
    m_RequestedFullscreenSwitch = fullscreen ? 1 : 0;
}

void ScreenManager::SetIsFullScreenImmediate(bool fullscreen)
{
    // Comes before the comparison, so a full-screen request on such a device ends below when the
    // screen is already windowed.
    if (gGraphicsCaps.noFullScreenSwitch)
        fullscreen = false;
    if (IsFullScreen() == fullscreen)
        return;
    SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::SetIsOrientationEnabled(int orientationMask, bool enabled)
{
    // Other bits keep their value: with 5 stored, disabling 4 leaves 1, and disabling it again
    // changes nothing.
    if (enabled)
        m_EnabledOrientations |= orientationMask;
    else
        m_EnabledOrientations &= ~orientationMask;
}

void InitScreenManager()
{
    // A repeated call deletes the earlier manager, so pointers and references taken from the
    // getters before it are no longer valid.
    ReleaseScreenManager();
    gScreenManager = VEKTU_NEW(ScreenManagerIPhone, kMemDefault)();
}

ScreenManager* ExchangeScreenManager(ScreenManager* screen)
{
    ScreenManager* previous = gScreenManager;
    gScreenManager = screen;
    return previous;
}

void ReleaseScreenManager()
{
    VEKTU_DELETE(gScreenManager, kMemDefault);
    gScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    // Needs a manager in the slot; code that may run without one should test GetScreenManagerPtr
    // instead.
    return *gScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}
