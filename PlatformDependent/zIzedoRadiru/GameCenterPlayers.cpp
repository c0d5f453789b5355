// The local player and the loads of friends and other players.
#include "PlatformDependent/zIzedoRadiru/GameCenter.h"

#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace iphone
{
// Null until the first GetInstance, and again after ResetForTests.
GcLocalUser* GcLocalUser::s_Instance = nullptr;

namespace
{
// Decides two things: whether photos of loaded players are requested, and whether signing in loads
// the local player's photo.
const char kPhotoVersion[] = "5.0";

// One load of players: each load counts its own photos, failed ones too, so two loads at once
// neither end each other early nor wait for ever on a photo that failed.
struct PlayerLoad
{
    bool friends = false;
    // Fixed before the first photo is requested, because each completion compares its number with
    // it.
    size_t count = 0;
    std::atomic<size_t> photos{0};
};

// Ends a load of players, with or without results. It goes by way of the main thread because it is
// also called from service completions.
void TriggerPlayersCallback(bool friends)
{
    if (friends)
        TriggerCallbackOnMainThread("TriggerFriendsCallbackWrapper", 1);
    else
        TriggerCallbackOnMainThread("TriggerUsersCallbackWrapper");
}

// Sends one player under its index. When photos will follow, the image stays null until
// RequestPhoto delivers it; otherwise the placeholder goes out with the record, as nothing would
// fill it in later. It creates managed objects, so ProcessUsers calls it attached to the runtime.
void SetPlayerRecord(const social::PlayerRecord& player, bool friends, int index, bool withPhotos)
{
    GcUserProfileRecord record{};
    record.userName = CreateScriptingString(player.alias);
    record.userID = CreateScriptingString(player.playerID);
    record.isFriend = player.isFriend ? 1 : 0;
    record.image = withPhotos ? nullptr : CreateEmptyPlayerImage();
    TriggerCallback(friends ? "SetFriends" : "SetUser", &record, index, true);
}

// Requests one photo. The error is handed to CreateUserImage together with the image, so a failed
// photo still takes the same path and is still counted.
void RequestPhoto(const std::shared_ptr<PlayerLoad>& load, const std::string& playerID, int index)
{
    social::GetSocialService()->LoadPhoto(
        playerID,
        [load, index](const social::ServiceImage* image, const social::ServiceError& error)
        {
            RunAttachedToRuntime(
                [&]
                {
                    MonoObject* texture = CreateUserImage(image, error);
                    TriggerCallback(load->friends ? "SetFriendImage" : "SetUserImage", texture,
                                    index, false);
                });
            // Counted after the image is set, so by the time the final callback is sent every
            // image of this load has been passed on. Of two players, the first completion gets 1
            // and does nothing more; the second gets 2 and ends the load.
            if (++load->photos == load->count)
                TriggerPlayersCallback(load->friends);
        });
}

// Announces the number of players, then sends each record followed by its photo request. The load
// is shared with the photo completions, which may outlive this call.
void ProcessUsers(const std::vector<social::PlayerRecord>& players, bool friends)
{
    auto load = std::make_shared<PlayerLoad>();
    load->friends = friends;
    load->count = players.size();
    const bool withPhotos = VerifyOSVersion(kPhotoVersion);
    TriggerCallback(friends ? "ClearFriends" : "ClearUsers", static_cast<int>(players.size()));
    for (size_t i = 0; i < players.size(); ++i)
    {
        RunAttachedToRuntime(
            [&] { SetPlayerRecord(players[i], friends, static_cast<int>(i), withPhotos); });
        if (withPhotos)
            RequestPhoto(load, players[i].playerID, static_cast<int>(i));
    }
    // In both cases no photo was requested, so no completion will reach the count and the final
    // callback has to come from here.
    if (players.empty() || !withPhotos)
        TriggerPlayersCallback(friends);
}

// Turns player IDs into player records. A null list means that fetching the IDs brought nothing;
// the load then ends at once instead of leaving the script waiting. It uses the service without a
// null check, so callers test for support first.
void LoadPlayers(const std::vector<std::string>* playerIDs, bool friends)
{
    if (playerIDs == nullptr)
    {
        TriggerPlayersCallback(friends);
        return;
    }
    social::GetSocialService()->LoadPlayers(
        *playerIDs,
        [friends](const std::vector<social::PlayerRecord>* players,
                  const social::ServiceError& error)
        {
            if (players == nullptr || error.Failed())
            {
                printf_console("Error while loading user list\n");
                TriggerPlayersCallback(friends);
                return;
            }
            ProcessUsers(*players, friends);
        });
}
} // namespace

// The object starts out unsupported; GetInstance runs the real check right after construction.
GcLocalUser::GcLocalUser()
    : m_Supported(false)
    , m_ImageHandle(0)
{
    if (s_MonoDomain == nullptr)
        s_MonoDomain = mono_domain_get();
}

// Creation is not guarded by a lock, so the first call has to be over before a second thread asks
// for the instance.
GcLocalUser& GcLocalUser::GetInstance()
{
    if (s_Instance == nullptr)
    {
        s_Instance = new GcLocalUser();
        s_Instance->SetGameCenterSupported();
    }
    return *s_Instance;
}

void GcLocalUser::ResetForTests()
{
    // Frees the collector handle of the cached image, which deleting the object alone is not
    // relied on to do.
    if (s_Instance != nullptr)
        s_Instance->SetCachedImage(nullptr);
    delete s_Instance;
    s_Instance = nullptr;
}

void GcLocalUser::SetGameCenterSupported()
{
    social::SocialService* service = social::GetSocialService();
    // The null test comes first because the later tests need a service. The other methods take
    // m_Supported as proof that there is one and call it without testing again.
    m_Supported = service != nullptr && service->IsAvailable() && VerifyOSVersion("4.1");
    if (!m_Supported)
        printf_console("Warning, GameCenter is not supported on this device\n");
}

// Swaps the cached image. The handle keeps the managed image from being collected while native
// code alone refers to it; the 0 makes it a normal, unpinned handle. The old handle is freed
// first, and passing null just empties the cache. The mutex is needed because service completions
// and GetUserImage both get here.
void GcLocalUser::SetCachedImage(MonoObject* image)
{
    std::lock_guard<std::mutex> lock(m_ImageMutex);
    if (m_ImageHandle != 0)
        mono_gchandle_free(m_ImageHandle);
    m_ImageHandle = image != nullptr ? mono_gchandle_new(image, 0) : 0;
}

// Answers at once if sign-in is unsupported or already done. Otherwise it signs in, caches an
// image for the player and only then reports success, so that a script asking for the image in its
// callback finds it. The completions capture this, so the instance must outlive the sign-in.
void GcLocalUser::Authenticate()
{
    if (!m_Supported)
    {
        TriggerCallback("AuthenticateCallbackWrapper", 0);
        return;
    }
    social::SocialService* service = social::GetSocialService();
    if (service->IsAuthenticated())
    {
        TriggerCallback("AuthenticateCallbackWrapper", 1);
        return;
    }
    service->Authenticate(
        [this, service](const social::ServiceError& error)
        {
            // A missing error is not enough: the service must also say that the player is signed
            // in.
            if (error.Failed() || !service->IsAuthenticated())
            {
                printf_console("Failed to authenticate local user %s\n", error.description.c_str());
                TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 0);
                return;
            }
            if (!VerifyOSVersion(kPhotoVersion))
            {
                printf_console("User authenticated\n");
                RunAttachedToRuntime([this] { SetCachedImage(CreateEmptyPlayerImage()); });
                TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 1);
                return;
            }
            printf_console("User authenticated (>iOS5)\n");
            service->LoadPhoto(
                service->GetLocalPlayerID(),
                [this](const social::ServiceImage* image, const social::ServiceError& photoError)
                {
                    RunAttachedToRuntime([&]
                                         { SetCachedImage(CreateUserImage(image, photoError)); });
                    // Success depends on the sign-in alone. If the photo failed, whatever
                    // CreateUserImage makes of the error is cached and the answer is still 1.
                    TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 1);
                });
        });
}

// Support is tested first, which keeps the call from going through a null service; the getters
// below rely on the same order.
bool GcLocalUser::GetAuthenticated()
{
    return m_Supported && social::GetSocialService()->IsAuthenticated();
}

bool GcLocalUser::GetIsUnderage()
{
    return m_Supported && social::GetSocialService()->IsUnderage();
}

std::string GcLocalUser::GetUserName()
{
    return m_Supported ? social::GetSocialService()->GetLocalAlias() : std::string();
}

std::string GcLocalUser::GetUserID()
{
    return m_Supported ? social::GetSocialService()->GetLocalPlayerID() : std::string();
}

// Returns the cached image to a signed-in player. If there is none, or nobody is signed in, a
// placeholder is made, cached and returned.
MonoObject* GcLocalUser::GetUserImage()
{
    MonoObject* cached = nullptr;
    {
        // The handle is looked up under the lock so that SetCachedImage can't free it between the
        // test and the lookup. The lock ends with this block because SetCachedImage below takes
        // the same mutex.
        std::lock_guard<std::mutex> lock(m_ImageMutex);
        cached = m_ImageHandle != 0 ? mono_gchandle_get_target(m_ImageHandle) : nullptr;
    }
    if (GetAuthenticated() && cached != nullptr)
        return cached;
    MonoObject* image = CreateEmptyPlayerImage();
    SetCachedImage(image);
    return image;
}

// Works in two steps: the service gives the friends' IDs, then LoadPlayers fetches their records.
// The error of the first step is not looked at, since LoadPlayers goes by whether the list is
// null.
void GcLocalUser::LoadFriends()
{
    if (!GetAuthenticated())
    {
        printf_console("Must authenticate first\n");
        TriggerCallback("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    social::GetSocialService()->LoadFriendIDs(
        [](const std::vector<std::string>* ids, const social::ServiceError&)
        { LoadPlayers(ids, true); });
}

void GcLocalUser::LoadUsers(const std::vector<std::string>& playerIDs)
{
    // LoadPlayers needs a service, so without support the load ends here with the users callback.
    if (!m_Supported)
    {
        TriggerPlayersCallback(false);
        return;
    }
    LoadPlayers(&playerIDs, false);
}
} // namespace iphone
