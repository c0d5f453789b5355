// Native sides of VektuEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard.
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// A managed leaderboard handle's first field: its native loader, null when none.
iphone::GcLeaderboard*& LoaderField(MonoObject* self)
{
    // The field starts right after the Mono object header; on a 64-bit build the header is two
    // pointers, so that is byte 16. Returning a reference lets NewLoader and Dispose replace the
    // pointer inside the managed object. The managed class must keep this pointer as its first
    // field, and self must not be null, as there is no test for it.
    return *reinterpret_cast<iphone::GcLeaderboard**>(reinterpret_cast<char*>(self) +
                                                      sizeof(MonoObject));
}

// A null array gives no IDs; null entries were refused by the managed side already.
std::vector<std::string> StringsFromArray(MonoArray* array)
{
    // Stays empty for a null array, so callers need no null test of their own and cannot tell a
    // null array from an empty one.
    std::vector<std::string> strings;
    if (array == nullptr)
        return strings;
    uintptr_t length = mono_array_length(array);
    // Reserving the full length up front avoids reallocation while the strings are added.
    strings.reserve(length);
    // Order and duplicates are kept: each array entry gives one string at the same position.
    for (uintptr_t i = 0; i < length; ++i)
        strings.push_back(ScriptingStringToCpp(mono_array_get(array, MonoString*, i)));
    return strings;
}

// The user calls below all go through this one shared instance, so what Authenticate changes there
// is what the later queries read.
iphone::GcLocalUser& LocalUser()
{
    return iphone::GcLocalUser::GetInstance();
}

void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    // Returns nothing to script; the outcome has to be read separately, for instance through
    // Internal_Authenticated.
    LocalUser().Authenticate();
}

MonoBoolean GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return LocalUser().GetAuthenticated();
}

MonoString* GameCenterPlatform_CUSTOM_Internal_UserName()
{
    return CreateScriptingString(LocalUser().GetUserName());
}

MonoString* GameCenterPlatform_CUSTOM_Internal_UserID()
{
    return CreateScriptingString(LocalUser().GetUserID());
}

MonoBoolean GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return LocalUser().GetIsUnderage();
}

MonoObject* GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    // The image is already a managed object, so it is passed on without conversion.
    return LocalUser().GetUserImage();
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    LocalUser().LoadFriends();
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(MonoArray* userIDs)
{
    // A null array arrives as an empty list of IDs, and the call is still made.
    LocalUser().LoadUsers(StringsFromArray(userIDs));
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    iphone::GcAchievementDescription::LoadAchievementDescriptions();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    // Like the other load calls here, it returns no data to its caller.
    iphone::GcAchievement::LoadAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(MonoString* id, double progress)
{
    // Progress is passed on as given, with no clamping or range check here.
    iphone::GcAchievement::ReportProgress(ScriptingStringToCpp(id), progress);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, MonoString* category)
{
    // The score stays 64 bits wide all the way, matching a C# long, so large values are not cut
    // off.
    iphone::GcScore::ReportScore(score, ScriptingStringToCpp(category));
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(MonoString* category)
{
    // A static call that uses no leaderboard handle, unlike GcLeaderboard's own
    // Internal_LoadScores, which creates a loader for each load.
    iphone::GcScore::LoadScores(ScriptingStringToCpp(category));
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    iphone::GcAchievementDescription::ShowAchievementsUI();
}

void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    // Static as well, so the leaderboard view can be shown without any handle or loader.
    iphone::GcLeaderboard::ShowLeaderboardUI();
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    iphone::GcAchievement::ResetAllAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(MonoBoolean value)
{
    iphone::GcAchievement::ShowDefaultAchievementBanner(value != 0);
}

// A handle that loads again frees its previous loader first.
iphone::GcLeaderboard& NewLoader(MonoObject* self)
{
    // Bound by reference so that the assignment below updates the managed object's field and not a
    // local copy.
    iphone::GcLeaderboard*& loader = LoaderField(self);
    delete loader;
    loader = new iphone::GcLeaderboard();
    // The field keeps ownership. The reference holds only until the next load on the same handle,
    // or Dispose, deletes the loader.
    return *loader;
}

void GcLeaderboard_CUSTOM_Internal_LoadScores(MonoObject* self, MonoString* category, int from,
                                              int count, int userScope, int timeScope)
{
    // Any earlier load on this handle is dropped at this point, because its loader is deleted
    // before the new one is set up.
    iphone::GcLeaderboard& loader = NewLoader(self);
    loader.Create();
    // The managed object is registered before the load starts, so the loader already knows its
    // handle when LoadScores runs.
    loader.RegisterManagedSelf(self);
    loader.LoadScores(ScriptingStringToCpp(category), from, count, userScope, timeScope);
}

void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category,
                                                       int timeScope, MonoArray* userIDs)
{
    iphone::GcLeaderboard& loader = NewLoader(self);
    // The user IDs go in at creation rather than with the load, which is the main difference from
    // the ranged variant. A null array creates the loader with an empty list.
    loader.Create(StringsFromArray(userIDs));
    loader.RegisterManagedSelf(self);
    // The fixed values take the places of from, count and userScope in the ranged call: start at
    // 1, ask for 10, scope 0. Only the category and time scope come from script.
    loader.LoadScores(ScriptingStringToCpp(category), 1, 10, 0, timeScope);
}

MonoBoolean GcLeaderboard_CUSTOM_Loading(MonoObject* self)
{
    iphone::GcLeaderboard* loader = LoaderField(self);
    // A handle that has not loaded yet, or was disposed of, reports false instead of dereferencing
    // null.
    return loader != nullptr && loader->Loading();
}

void GcLeaderboard_CUSTOM_Dispose(MonoObject* self)
{
    iphone::GcLeaderboard*& loader = LoaderField(self);
    delete loader;
    // Clearing the field makes a second Dispose harmless, since deleting null does nothing, and
    // lets the same handle load again through NewLoader.
    loader = nullptr;
}

// Builds one registrar function per script member. For GcLeaderboard and Loading it defines
// Register_GcLeaderboard_Loading, which registers the name
// "VektuEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", joined from adjacent string
// literals.
#define VEKTU_GAME_CENTER_REGISTRAR(className, member, function)                                   \
    void Register_##className##_##member()                                                         \
    {                                                                                              \
        RegisterInternalCall("VektuEngine.SocialPlatforms.GameCenter." #className "::" #member,    \
                             function);                                                            \
    }

// The member argument becomes part of the registered name, so it has to match the managed method
// exactly, the Internal_ prefix included. A misspelt one still compiles if the table repeats it,
// but binds the wrong name.
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_Authenticate,
                            GameCenterPlatform_CUSTOM_Internal_Authenticate)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_Authenticated,
                            GameCenterPlatform_CUSTOM_Internal_Authenticated)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_UserName,
                            GameCenterPlatform_CUSTOM_Internal_UserName)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_UserID,
                            GameCenterPlatform_CUSTOM_Internal_UserID)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_Underage,
                            GameCenterPlatform_CUSTOM_Internal_Underage)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_UserImage,
                            GameCenterPlatform_CUSTOM_Internal_UserImage)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_LoadFriends,
                            GameCenterPlatform_CUSTOM_Internal_LoadFriends)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_LoadUsers,
                            GameCenterPlatform_CUSTOM_Internal_LoadUsers)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_LoadAchievementDescriptions,
                            GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_LoadAchievements,
                            GameCenterPlatform_CUSTOM_Internal_LoadAchievements)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_ReportProgress,
                            GameCenterPlatform_CUSTOM_Internal_ReportProgress)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_ReportScore,
                            GameCenterPlatform_CUSTOM_Internal_ReportScore)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_LoadScores,
                            GameCenterPlatform_CUSTOM_Internal_LoadScores)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_ShowAchievementsUI,
                            GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_ShowLeaderboardUI,
                            GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_ResetAllAchievements,
                            GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements)
VEKTU_GAME_CENTER_REGISTRAR(GameCenterPlatform, Internal_ShowDefaultAchievementBanner,
                            GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner)
VEKTU_GAME_CENTER_REGISTRAR(GcLeaderboard, Internal_LoadScores,
                            GcLeaderboard_CUSTOM_Internal_LoadScores)
VEKTU_GAME_CENTER_REGISTRAR(GcLeaderboard, Internal_LoadScoresWithUsers,
                            GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers)
VEKTU_GAME_CENTER_REGISTRAR(GcLeaderboard, Loading, GcLeaderboard_CUSTOM_Loading)
VEKTU_GAME_CENTER_REGISTRAR(GcLeaderboard, Dispose, GcLeaderboard_CUSTOM_Dispose)

const InternalCallRegistrar kRegistrars[] = {
    Register_GameCenterPlatform_Internal_Authenticate,
    Register_GameCenterPlatform_Internal_Authenticated,
    Register_GameCenterPlatform_Internal_UserName,
    Register_GameCenterPlatform_Internal_UserID,
    Register_GameCenterPlatform_Internal_Underage,
    Register_GameCenterPlatform_Internal_UserImage,
    Register_GameCenterPlatform_Internal_LoadFriends,
    Register_GameCenterPlatform_Internal_LoadUsers,
    Register_GameCenterPlatform_Internal_LoadAchievementDescriptions,
    Register_GameCenterPlatform_Internal_LoadAchievements,
    Register_GameCenterPlatform_Internal_ReportProgress,
    Register_GameCenterPlatform_Internal_ReportScore,
    Register_GameCenterPlatform_Internal_LoadScores,
    Register_GameCenterPlatform_Internal_ShowAchievementsUI,
    Register_GameCenterPlatform_Internal_ShowLeaderboardUI,
    Register_GameCenterPlatform_Internal_ResetAllAchievements,
    Register_GameCenterPlatform_Internal_ShowDefaultAchievementBanner,
    Register_GcLeaderboard_Internal_LoadScores,
    Register_GcLeaderboard_Internal_LoadScoresWithUsers,
    Register_GcLeaderboard_Loading,
    Register_GcLeaderboard_Dispose,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only registrars listed in the table are handed over, so each use of the macro above needs its
// matching entry there.
VEKTU_BINDING_UNIT(kRegistrars);
