// Native side of VektuEngine.Application: quitting, level loading, the player's state, paths,
// platform and version, screenshots, running in the background, the device's language and
// reachability, user authorization, the log callback and the hosting page calls.
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/File/ApplicationFolders.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/UserAuthorizationManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TargetFrameRate.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/SerializedFileHeader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/NumericVersion.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// RuntimePlatform.PhonePlayer.
const int kPlatformPhonePlayer = 8;

// Shared by Quit and CancelQuit. Without an input manager there is nowhere to keep the request,
// and the call does nothing.
void SetShouldQuit(bool quit)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(quit);
}

// Sets a flag and returns; the script code after the call still runs.
void Application_CUSTOM_Quit()
{
    SetShouldQuit(true);
}

// Clears the same flag that Quit sets, so the later of the two calls wins as long as the flag has
// not been acted on.
void Application_CUSTOM_CancelQuit()
{
    SetShouldQuit(false);
}

// Starts a level load and returns the script object for the running operation, or null when the
// name and index do not lead to a level. The caller has to test for null before waiting on the
// result.
MonoObject* Application_CUSTOM_LoadLevelAsync(MonoString* monoLevelName, int index,
                                              MonoBoolean additive,
                                              MonoBoolean mustCompleteNextFrame)
{
    // These three are filled in by GetLevelAndAssetPath from the name and the index. They hold
    // usable values only after it has returned true, which is why a failure leaves at once.
    std::string levelPath;
    std::string assetPath;
    int levelIndex = -1;
    if (!GetLevelAndAssetPath(ScriptingStringToCpp(monoLevelName), index, levelPath, assetPath,
                              levelIndex))
        return nullptr;
    // additive picks between two loading modes of one operation; paths and index are the same for
    // both.
    const PreloadLevelOperation::LoadingMode mode =
        additive ? PreloadLevelOperation::kLoadAdditiveLevel : PreloadLevelOperation::kLoadLevel;
    // The native operation is wrapped for the script as soon as it is created. The flag is
    // compared with 0 because MonoBoolean is Mono's own type and not a C++ bool.
    return CreateScriptingAsyncOperation(PreloadLevelOperation::LoadLevel(
        levelPath, assetPath, levelIndex, mode, mustCompleteNextFrame != 0));
}

int Application_Get_Custom_PropLoadedLevel()
{
    return PlayerGetLoadedLevel();
}

// The native name is converted to a script string on each read, so a script that needs it often
// does better to keep the result.
MonoString* Application_Get_Custom_PropLoadedLevelName()
{
    return CreateScriptingString(PlayerGetLoadedLevelName());
}

MonoBoolean Application_Get_Custom_PropIsLoadingLevel()
{
    return IsLoadingLevel();
}

void Application_CUSTOM_DontDestroyOnLoad(MonoObject* mono)
{
    // GetPtr allows for a reference with no native object behind it. Such a reference is skipped
    // without an error.
    if (Object* object = Reference<Object>(mono).GetPtr())
        DontDestroyOnLoad(*object);
}

int Application_Get_Custom_PropBackgroundLoadingPriority()
{
    return GetPreloadManager().GetThreadPriority();
}

// The int is cast to ThreadPriority without a range check, so the script enumeration has to use
// the same numbers as the native one.
void Application_Set_Custom_PropBackgroundLoadingPriority(int value)
{
    GetPreloadManager().SetThreadPriority(static_cast<ThreadPriority>(value));
}

// Reads the rate through the accessor meant for scripting, so the script sees that value and not a
// measured frame rate.
int Application_Get_Custom_PropTargetFrameRate()
{
    return GetTargetFrameRateFromScripting();
}

void Application_Set_Custom_PropTargetFrameRate(int value)
{
    // Passed on unchanged, including zero and negative values; their meaning is decided by
    // SetTargetFrameRate.
    SetTargetFrameRate(value);
}

MonoBoolean Application_Get_Custom_PropIsPlaying()
{
    return IsWorldPlaying();
}

// A constant: this code answers for a player, not for the editor.
MonoBoolean Application_Get_Custom_PropIsEditor()
{
    return false;
}

MonoBoolean Application_Get_Custom_PropIsWebPlayer()
{
    return false;
}

// Fixed for this build. The number has to stay equal to the script enumerator named at the
// constant, as scripts compare against it.
int Application_Get_Custom_PropPlatform()
{
    return kPlatformPhonePlayer;
}

// The parameter has no name because it is not looked at: any level name reports complete, even one
// that does not exist. The version that takes an index does check it.
float Application_CUSTOM_GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0F;
}

// The one range test for level indices, shared by GetStreamProgressForLevel and
// CanStreamedLevelBeLoaded so that the two agree. With three levels, 0, 1 and 2 pass while -1 and
// 3 fail.
bool IsLevelOfTheBuild(int levelIndex)
{
    return levelIndex >= 0 && levelIndex < PlayerGetLevelCount();
}

// Before the main data file's settings are loaded there are no page values.
MonoString* PlayerSettingsString(const std::string& (PlayerSettings::*get)() const)
{
    // The getter comes in as a pointer to member, so the null test is written once for both
    // properties that use it. With no settings the script receives an empty string and not null.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return CreateScriptingString(settings != nullptr ? (settings->*get)() : std::string());
}

// Nothing is streamed in here, so there is no value in between: a level of the build is complete
// and any other index has no progress.
float Application_CUSTOM_GetStreamProgressForLevel(int levelIndex)
{
    return IsLevelOfTheBuild(levelIndex) ? 1.0F : 0.0F;
}

// Constant, in line with the progress functions: no download is counted.
int Application_Get_Custom_PropStreamedBytes()
{
    return 0;
}

int Application_Get_Custom_PropLevelCount()
{
    return PlayerGetLevelCount();
}

// True for the same indices for which GetStreamProgressForLevel returns 1. Levels that come from
// asset bundles are covered by the name version alone.
MonoBoolean Application_CUSTOM_CanStreamedLevelBeLoaded(int levelIndex)
{
    return IsLevelOfTheBuild(levelIndex);
}

// A name can be found in two places, the level list of the build and the loaded asset bundles. The
// bundles are asked when the build does not know the name, and also when there are no build
// settings yet.
MonoBoolean Application_CUSTOM_CanStreamedLevelBeLoadedByName(MonoString* levelName)
{
    const std::string name = ScriptingStringToCpp(levelName);
    const BuildSettings* settings = GetBuildSettingsPtr();
    // -1 is the answer of GetLevelIndex for an unknown name; 0 is a valid level, so the result
    // must not be tested as a boolean.
    return (settings != nullptr && settings->GetLevelIndex(name) != -1) ||
           GetHasLateBoundLevelFromAssetBundle(name);
}

// Hands the request to the screenshot queue and returns nothing, so the script cannot learn from
// this call whether or when the file was written. superSize is passed on unchecked.
void Application_CUSTOM_CaptureScreenshot(MonoString* filename, int superSize)
{
    QueueScreenshot(ScriptingStringToCpp(filename), superSize);
}

MonoBoolean Application_Get_Custom_PropRunInBackground()
{
    return GetPlayerRunInBackground();
}

// The counterpart of the getter above: both go through the player's setting, and no copy is kept
// here.
void Application_Set_Custom_PropRunInBackground(MonoBoolean value)
{
    SetPlayerRunInBackground(value != 0);
}

// The four path properties work alike: the native side is asked on each read, and nothing is
// cached in this unit.
MonoString* Application_Get_Custom_PropDataPath()
{
    return CreateScriptingString(GetAppDataPath());
}

MonoString* Application_Get_Custom_PropStreamingAssetsPath()
{
    return CreateScriptingString(GetStreamingAssetsPath());
}

// This and the cache path use the application-specific variants, so the script receives a folder
// meant for this application.
MonoString* Application_Get_Custom_PropPersistentDataPath()
{
    return CreateScriptingString(GetPersistentDataPathApplicationSpecific());
}

MonoString* Application_Get_Custom_PropTemporaryCachePath()
{
    return CreateScriptingString(GetTemporaryCachePathApplicationSpecific());
}

// The address of the member function selects the setting; PlayerSettingsString does the null test
// and the conversion.
MonoString* Application_Get_Custom_PropSrcValue()
{
    return PlayerSettingsString(&PlayerSettings::GetSrcValue);
}

MonoString* Application_Get_Custom_PropAbsoluteURL()
{
    return PlayerSettingsString(&PlayerSettings::GetAbsoluteURL);
}

// The text is the same constant that the serialized file code uses, so the version scripts see
// cannot drift from it.
MonoString* Application_Get_Custom_PropVektuVersion()
{
    return CreateScriptingString(kSerializedFileEngineVersion);
}

// The version recorded in the build's settings, as a number, as opposed to the engine version text
// above. 0 means that the settings are not loaded.
int Application_CUSTOM_GetBuildVektuVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? static_cast<int>(settings->GetNumericVersion()) : 0;
}

// Turns a version text into a number with the shared parser, for scripts that want to compare
// versions by value and not as text.
int Application_CUSTOM_GetNumericVektuVersion(MonoString* version)
{
    return static_cast<int>(GetNumericVersion(ScriptingStringToCpp(version)));
}

// A constant: the web restrictions are reported as off, which fits get_isWebPlayer being false.
MonoBoolean Application_Get_Custom_PropWebSecurityEnabled()
{
    return false;
}

MonoString* Application_Get_Custom_PropWebSecurityHostUrl()
{
    return CreateScriptingString("");
}

void Application_CUSTOM_OpenURL(MonoString* url)
{
    OpenURL(ScriptingStringToCpp(url));
}

// The native language number is returned without any mapping, so it must already be the number
// that the script enumeration uses.
int Application_Get_Custom_PropSystemLanguage()
{
    return systeminfo::GetSystemLanguage();
}

// Returned as a plain number as well; the script enumeration has to agree with the native values.
int Application_Get_Custom_PropInternetReachability()
{
    return GetInternetReachability();
}

// Asking is asynchronous: the script gets an operation to wait on, and the answer itself is read
// with HasUserAuthorization. mode is passed on as a raw int.
MonoObject* Application_CUSTOM_RequestUserAuthorization(int mode)
{
    return CreateScriptingAsyncOperation(
        GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

MonoBoolean Application_CUSTOM_HasUserAuthorization(int mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(mode);
}

// Delivers the answer to a request. Both flags become real C++ bools here, so any non-zero value
// counts as true.
void Application_CUSTOM_ReplyToUserAuthorizationRequest(MonoBoolean reply, MonoBoolean remember)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
}

// Lets the script side find out which mode is being asked for before it replies.
int Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetAuthorizationRequestMode();
}

// Carries just two flags. The script delegate does not pass through here; the native log is told
// whether one exists and whether it may be called in threaded fashion.
void Application_CUSTOM_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    SetLogCallbackDefined(defined != 0, threaded != 0);
}

// There is no hosting page to send the call to.
void Application_CUSTOM_Internal_ExternalCall(MonoString* script)
{
    // The script text is logged and not run: a call of "foo()" appears as "External Call: foo()".
    LogString("External Call: " + ScriptingStringToCpp(script));
}

// Does nothing and ignores its argument. The entry is still registered, so the script method has a
// native function to bind to.
void Application_CUSTOM_CommitSuicide(int) {}

// A new entry needs three things: the function above, a line here and its Register_ name in
// kRegistrars. The class and method names must match the script declaration exactly.
VEKTU_ENGINE_REGISTRAR(Application, Quit, Application_CUSTOM_Quit)
VEKTU_ENGINE_REGISTRAR(Application, CancelQuit, Application_CUSTOM_CancelQuit)
VEKTU_ENGINE_REGISTRAR(Application, LoadLevelAsync, Application_CUSTOM_LoadLevelAsync)
VEKTU_ENGINE_REGISTRAR(Application, get_loadedLevel, Application_Get_Custom_PropLoadedLevel)
VEKTU_ENGINE_REGISTRAR(Application, get_loadedLevelName, Application_Get_Custom_PropLoadedLevelName)
VEKTU_ENGINE_REGISTRAR(Application, get_isLoadingLevel, Application_Get_Custom_PropIsLoadingLevel)
VEKTU_ENGINE_REGISTRAR(Application, DontDestroyOnLoad, Application_CUSTOM_DontDestroyOnLoad)
VEKTU_ENGINE_REGISTRAR(Application, get_backgroundLoadingPriority,
                       Application_Get_Custom_PropBackgroundLoadingPriority)
VEKTU_ENGINE_REGISTRAR(Application, set_backgroundLoadingPriority,
                       Application_Set_Custom_PropBackgroundLoadingPriority)
VEKTU_ENGINE_REGISTRAR(Application, get_targetFrameRate, Application_Get_Custom_PropTargetFrameRate)
VEKTU_ENGINE_REGISTRAR(Application, set_targetFrameRate, Application_Set_Custom_PropTargetFrameRate)
VEKTU_ENGINE_REGISTRAR(Application, get_isPlaying, Application_Get_Custom_PropIsPlaying)
VEKTU_ENGINE_REGISTRAR(Application, get_isEditor, Application_Get_Custom_PropIsEditor)
VEKTU_ENGINE_REGISTRAR(Application, get_isWebPlayer, Application_Get_Custom_PropIsWebPlayer)
VEKTU_ENGINE_REGISTRAR(Application, get_platform, Application_Get_Custom_PropPlatform)
VEKTU_ENGINE_REGISTRAR(Application, GetStreamProgressForLevelByName,
                       Application_CUSTOM_GetStreamProgressForLevelByName)
VEKTU_ENGINE_REGISTRAR(Application, GetStreamProgressForLevel,
                       Application_CUSTOM_GetStreamProgressForLevel)
VEKTU_ENGINE_REGISTRAR(Application, get_streamedBytes, Application_Get_Custom_PropStreamedBytes)
VEKTU_ENGINE_REGISTRAR(Application, get_levelCount, Application_Get_Custom_PropLevelCount)
VEKTU_ENGINE_REGISTRAR(Application, CanStreamedLevelBeLoaded,
                       Application_CUSTOM_CanStreamedLevelBeLoaded)
VEKTU_ENGINE_REGISTRAR(Application, CanStreamedLevelBeLoadedByName,
                       Application_CUSTOM_CanStreamedLevelBeLoadedByName)
VEKTU_ENGINE_REGISTRAR(Application, CaptureScreenshot, Application_CUSTOM_CaptureScreenshot)
VEKTU_ENGINE_REGISTRAR(Application, get_runInBackground, Application_Get_Custom_PropRunInBackground)
VEKTU_ENGINE_REGISTRAR(Application, set_runInBackground, Application_Set_Custom_PropRunInBackground)
VEKTU_ENGINE_REGISTRAR(Application, get_dataPath, Application_Get_Custom_PropDataPath)
VEKTU_ENGINE_REGISTRAR(Application, get_streamingAssetsPath,
                       Application_Get_Custom_PropStreamingAssetsPath)
VEKTU_ENGINE_REGISTRAR(Application, get_persistentDataPath,
                       Application_Get_Custom_PropPersistentDataPath)
VEKTU_ENGINE_REGISTRAR(Application, get_temporaryCachePath,
                       Application_Get_Custom_PropTemporaryCachePath)
VEKTU_ENGINE_REGISTRAR(Application, get_srcValue, Application_Get_Custom_PropSrcValue)
VEKTU_ENGINE_REGISTRAR(Application, get_absoluteURL, Application_Get_Custom_PropAbsoluteURL)
VEKTU_ENGINE_REGISTRAR(Application, get_vektuVersion, Application_Get_Custom_PropVektuVersion)
VEKTU_ENGINE_REGISTRAR(Application, GetBuildVektuVersion, Application_CUSTOM_GetBuildVektuVersion)
VEKTU_ENGINE_REGISTRAR(Application, GetNumericVektuVersion,
                       Application_CUSTOM_GetNumericVektuVersion)
VEKTU_ENGINE_REGISTRAR(Application, get_webSecurityEnabled,
                       Application_Get_Custom_PropWebSecurityEnabled)
VEKTU_ENGINE_REGISTRAR(Application, get_webSecurityHostUrl,
                       Application_Get_Custom_PropWebSecurityHostUrl)
VEKTU_ENGINE_REGISTRAR(Application, OpenURL, Application_CUSTOM_OpenURL)
VEKTU_ENGINE_REGISTRAR(Application, get_systemLanguage, Application_Get_Custom_PropSystemLanguage)
VEKTU_ENGINE_REGISTRAR(Application, get_internetReachability,
                       Application_Get_Custom_PropInternetReachability)
VEKTU_ENGINE_REGISTRAR(Application, RequestUserAuthorization,
                       Application_CUSTOM_RequestUserAuthorization)
VEKTU_ENGINE_REGISTRAR(Application, HasUserAuthorization, Application_CUSTOM_HasUserAuthorization)
VEKTU_ENGINE_REGISTRAR(Application, ReplyToUserAuthorizationRequest,
                       Application_CUSTOM_ReplyToUserAuthorizationRequest)
VEKTU_ENGINE_REGISTRAR(Application, GetUserAuthorizationRequestMode_Internal,
                       Application_CUSTOM_GetUserAuthorizationRequestMode_Internal)
VEKTU_ENGINE_REGISTRAR(Application, SetLogCallbackDefined, Application_CUSTOM_SetLogCallbackDefined)
VEKTU_ENGINE_REGISTRAR(Application, Internal_ExternalCall, Application_CUSTOM_Internal_ExternalCall)
VEKTU_ENGINE_REGISTRAR(Application, CommitSuicide, Application_CUSTOM_CommitSuicide)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Application_Quit,
    Register_VektuEngine_Application_CancelQuit,
    Register_VektuEngine_Application_LoadLevelAsync,
    Register_VektuEngine_Application_get_loadedLevel,
    Register_VektuEngine_Application_get_loadedLevelName,
    Register_VektuEngine_Application_get_isLoadingLevel,
    Register_VektuEngine_Application_DontDestroyOnLoad,
    Register_VektuEngine_Application_get_backgroundLoadingPriority,
    Register_VektuEngine_Application_set_backgroundLoadingPriority,
    Register_VektuEngine_Application_get_targetFrameRate,
    Register_VektuEngine_Application_set_targetFrameRate,
    Register_VektuEngine_Application_get_isPlaying,
    Register_VektuEngine_Application_get_isEditor,
    Register_VektuEngine_Application_get_isWebPlayer,
    Register_VektuEngine_Application_get_platform,
    Register_VektuEngine_Application_GetStreamProgressForLevelByName,
    Register_VektuEngine_Application_GetStreamProgressForLevel,
    Register_VektuEngine_Application_get_streamedBytes,
    Register_VektuEngine_Application_get_levelCount,
    Register_VektuEngine_Application_CanStreamedLevelBeLoaded,
    Register_VektuEngine_Application_CanStreamedLevelBeLoadedByName,
    Register_VektuEngine_Application_CaptureScreenshot,
    Register_VektuEngine_Application_get_runInBackground,
    Register_VektuEngine_Application_set_runInBackground,
    Register_VektuEngine_Application_get_dataPath,
    Register_VektuEngine_Application_get_streamingAssetsPath,
    Register_VektuEngine_Application_get_persistentDataPath,
    Register_VektuEngine_Application_get_temporaryCachePath,
    Register_VektuEngine_Application_get_srcValue,
    Register_VektuEngine_Application_get_absoluteURL,
    Register_VektuEngine_Application_get_vektuVersion,
    Register_VektuEngine_Application_GetBuildVektuVersion,
    Register_VektuEngine_Application_GetNumericVektuVersion,
    Register_VektuEngine_Application_get_webSecurityEnabled,
    Register_VektuEngine_Application_get_webSecurityHostUrl,
    Register_VektuEngine_Application_OpenURL,
    Register_VektuEngine_Application_get_systemLanguage,
    Register_VektuEngine_Application_get_internetReachability,
    Register_VektuEngine_Application_RequestUserAuthorization,
    Register_VektuEngine_Application_HasUserAuthorization,
    Register_VektuEngine_Application_ReplyToUserAuthorizationRequest,
    Register_VektuEngine_Application_GetUserAuthorizationRequestMode_Internal,
    Register_VektuEngine_Application_SetLogCallbackDefined,
    Register_VektuEngine_Application_Internal_ExternalCall,
    Register_VektuEngine_Application_CommitSuicide,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the whole table. An entry with a line above but absent from kRegistrars would not be
// included.
VEKTU_BINDING_UNIT(kRegistrars);
