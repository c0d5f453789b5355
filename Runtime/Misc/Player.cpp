/*
 * Starts the player in three calls that must run in order: PlayerInitEngineNoGraphics,
 * PlayerInitEngineGraphics, PlayerLoadFirstLevel. The first makes the data folder current and
 * creates the persistent manager, and the later relative file names depend on both. PlayerCleanup
 * shuts down, but first asks the scripts through NotifyPlayerQuit; a refusal leaves everything
 * loaded and restores the pause state.
 */
#include "Runtime/Misc/Player.h"

#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <cstdio>
#include <cstdlib>

const char kMainData[] = "mainData";
const char kSharedAssets0[] = "sharedassets0.assets";
const char kBuiltinResourcesFile[] = "Data/vektu default resources";

namespace
{
const float kLevelLoadingSleep = 0.02F;

void NetworkManagersQuit()
{
    for (int slot : {ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface})
        if (Object* manager = GetGameManagerIfExists(slot))
            static_cast<GameManager*>(manager)->NetworkOnApplicationQuit();
}

void ReleaseCursor()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    screen->SetShowCursor(true);
    screen->SetCursorInsideWindow(false);
    screen->SetLockCursor(false);
    screen->SetAllowCursorLock(false);
}
} // namespace

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked by full path, because the data folder becomes the current directory only further
    // down; after that the bare name kMainData is enough.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainData)))
    {
        printf_console("No mainData file was found, quitting player!\n");
        return false;
    }
    // The pointer is not kept: the code below and PlayerCleanup, which deletes the object, reach
    // it through GetPersistentManager.
    new PathNamePersistentManager(0, 2);
    File::SetCurrentDirectory(dataFolder);
    GetPersistentManager()->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                                         AppendPathName(applicationFolder, kBuiltinResourcesFile));
    InitializeEngineNoGraphics();
    const std::string error = PlayerLoadSettingsAndInput(kMainData);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics(true);
    // A relative name, so PlayerInitEngineNoGraphics must have set the current directory.
    const std::string error = PlayerLoadGlobalManagers(kMainData);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    Renderer::InitStaticObjects();
    return true;
}

void PlayerLoadFirstLevel()
{
    gLoadLevel.ResetLoadLevel(0);
    // No instance IDs are given, so slots still without a manager get defaults, which the main
    // data's level managers then replace.
    LoadManagers(std::vector<int>());
    AsyncOperation* operation = PreloadLevelOperation::LoadLevel(
        kMainData, kSharedAssets0, 0, PreloadLevelOperation::kLoadMainData, true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    if (operation != nullptr)
        operation->Release();
    // Reset only after the wait, or the loading time would count as game time.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

bool PlayerCleanup(bool cleanupEverything, bool forceQuit)
{
    // A cancelled quit gives the player back the pause state it had, not "running".
    const PlayerPause pauseBeforeQuit = GetPlayerPause();
    SetPlayerPauseState(kPlayerPausedBySystem);
    if (!NotifyPlayerQuit(forceQuit))
    {
        SetPlayerPauseState(pauseBeforeQuit);
        return false;
    }
    // From here on the quit can no longer be cancelled.
    ReleasePreloadManager();
    ReleaseCachingManager();
    PlayerPrefs::Sync();
    if (cleanupEverything)
    {
        CleanupEngine();
        CleanupMono();
    }
    InputShutdown();
    delete GetPersistentManager();
    return true;
}

bool NotifyPlayerQuit(bool forceQuit)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    // Scripts cancel by clearing this flag while they handle the message, so it must be set before
    // sending; without an input manager nothing can cancel.
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->SetShouldQuit(true);
    SendMessageToEveryone(kPlayerQuit, MessageData());
    // Returning before the stops below leaves video, networking, cursor and loading as they were
    // for a player that runs on.
    if (!forceQuit && input != nullptr && !input->ShouldQuit())
        return false;
    BaseVideoTexture::StopVideoTextures();
    NetworkManagersQuit();
    ReleaseCursor();
    StopPreloadManager();
    return true;
}

void LevelLoadingLoop()
{
    Thread::Sleep(kLevelLoadingSleep);
}

void ExitPlayerProcess(int status)
{
    // std::exit runs exit handlers and static destructors but does not unwind the stack; flushing
    // first gets the output out even if one of them hangs.
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}
