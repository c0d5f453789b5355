/*
 * Picks up push payloads as files from a folder and passes them, with the outcome of registration,
 * to a receiver. Register only notes the request; the next Poll answers it before it looks at the
 * folder. The folder is searched at most once per interval, and a file is deleted after reading
 * whether or not its payload was good. The device token is random bytes kept in the social folder
 * and used again in later runs.
 */
#include "Platform/Social/LocalPushService.h"

#include "Platform/Social/PushPayload.h"
#include "Platform/System/AtomicFile.h"
#include "Platform/System/Folders.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/random.h>
#include <sys/stat.h>

namespace social
{
namespace
{
bool PushIsDisabled()
{
    const char* mode = std::getenv("VEKTU_PUSH");
    return mode != nullptr && std::strcmp(mode, "fail") == 0;
}

// Regular files of the folder, by name; temporary files of atomic writes ("*.tmp") are left
// alone until they are renamed.
std::vector<std::string> ListPayloadFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        struct stat status;
        const bool temporary = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
        // The leading-dot test also skips the folder's own "." and ".." entries.
        if (name.empty() || name[0] == '.' || temporary ||
            stat((folder + "/" + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        names.push_back(name);
    }
    closedir(directory);
    // readdir promises no order; sorting makes delivery follow the names, compared as text, so
    // "10" comes before "9".
    std::sort(names.begin(), names.end());
    return names;
}

// Reads at most one byte past the limit, so that a huge file is refused without loading it.
bool ReadBounded(const std::string& path, std::string* bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes->resize(kMaxPushPayloadBytes + 1);
    file.read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    bytes->resize(static_cast<size_t>(file.gcount()));
    // A file shorter than the buffer sets the end and fail bits, which is normal here; only a real
    // read error sets bad.
    return !file.bad();
}
} // namespace

std::string GetSocialDataFolder()
{
    return platform::GetUserDataFolder() + "/Social";
}

LocalPushService::LocalPushService(std::string socialFolder)
    : m_SocialFolder(std::move(socialFolder))
{
}

void LocalPushService::Register(int typeMask)
{
    // A second call before the next Poll replaces the types, and one answer covers both.
    m_RegistrationPending = true;
    m_PendingTypes = typeMask;
}

void LocalPushService::Unregister()
{
    // A request still waiting is withdrawn, and the receiver hears nothing of it.
    m_RegistrationPending = false;
    m_EnabledTypes = 0;
}

void LocalPushService::Poll(double now, PushReceiver& receiver)
{
    if (m_RegistrationPending)
    {
        // Cleared before the callbacks, so a receiver that registers again from within one is
        // answered at the next Poll.
        m_RegistrationPending = false;
        std::vector<uint8_t> token;
        if (PushIsDisabled())
            receiver.DidFailToRegister(kPushUnavailableMessage);
        else if (!LoadOrMakeToken(&token))
            receiver.DidFailToRegister("the device token could not be stored");
        else
        {
            m_EnabledTypes = m_PendingTypes;
            receiver.DidRegister(token);
        }
    }
    // Only the folder search is held back by the interval, not the registration above.
    if (now < m_NextPoll)
        return;
    m_NextPoll = now + kPushFolderPollInterval;
    for (const PropertyList& payload : TakePayloads())
        receiver.DidReceivePayload(payload);
}

// Leaves the poll timer alone, so the first Poll may search again at once.
std::vector<PropertyList> LocalPushService::TakeLaunchPayloads()
{
    return TakePayloads();
}

std::vector<PropertyList> LocalPushService::TakePayloads()
{
    std::vector<PropertyList> payloads;
    const std::string folder = GetPushFolder();
    for (const std::string& name : ListPayloadFiles(folder))
    {
        const std::string path = folder + "/" + name;
        std::string bytes;
        PropertyList payload;
        std::string error;
        if (!ReadBounded(path, &bytes))
            error = "it cannot be read";
        else if (ReadPushPayload(bytes, &payload, &error))
            payloads.push_back(std::move(payload));
        if (!error.empty())
            WarningString("Notifications: dropped the push payload \"" + path + "\": " + error);
        // Refused files go too, or they would be read and warned about at each search.
        DeleteFileOrDirectory(path);
    }
    return payloads;
}

bool LocalPushService::LoadOrMakeToken(std::vector<uint8_t>* token)
{
    const std::string path = m_SocialFolder + "/push-token";
    std::string stored;
    // A token of another length is not used.
    if (ReadStringFromFile(&stored, path) && stored.size() == kPushTokenLength)
    {
        token->assign(stored.begin(), stored.end());
        return true;
    }
    // On a first run there is no file, so no warning.
    if (IsFileCreated(path))
        WarningString("Notifications: the stored device token is damaged; a new one is made");
    token->resize(kPushTokenLength);
    if (getrandom(token->data(), token->size(), 0) != static_cast<ssize_t>(token->size()))
        return false;
    // A token that cannot be stored counts as a failure, since the next run would make a different
    // one.
    return platform::WriteFileAtomically(path, std::string(token->begin(), token->end()));
}
} // namespace social
