/*
 * Unpacks a push payload into plain fields and passes registration calls on to the platform's push
 * service. The constructor splits the payload: the "aps" dictionary goes through ReadAps, the
 * other keys become user info. Token and error are shared by the whole class; Register and
 * Unregister clear them, and SetDeviceToken and SetError fill them for scripts to poll.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneRemoteNotification.h"

#include "Platform/Social/PushService.h"

namespace
{
std::optional<std::vector<uint8_t>> gDeviceToken;
// Empty means no error, which is why SetError never stores an empty text.
std::string gError;

// Runs before the service is asked, so that an earlier registration's result is not polled as the
// new one, and an answer given during the call is not wiped.
void ClearRegistrationState()
{
    gDeviceToken.reset();
    gError.clear();
}

// Null for a missing key and for a value of another kind alike; otherwise a pointer into the
// dictionary, not a copy.
const std::string* FindString(const social::PropertyList& dictionary, const char* key)
{
    const social::PropertyList* value = dictionary.Find(key);
    return value != nullptr && value->IsString() ? &value->GetString() : nullptr;
}

const social::PropertyList* FindNumber(const social::PropertyList& dictionary, const char* key)
{
    const social::PropertyList* value = dictionary.Find(key);
    return value != nullptr && value->IsNumber() ? value : nullptr;
}
} // namespace

// One pass over the top-level keys. An "aps" that is not a dictionary is dropped and does not turn
// up in the user info either.
iPhoneRemoteNotification::iPhoneRemoteNotification(const social::PropertyList& payload)
{
    for (const social::PropertyList::Entry& entry : payload.GetEntries())
    {
        if (entry.first != "aps")
        {
            // Made on the first foreign key, so a payload holding only "aps" leaves the user info
            // unset instead of empty.
            if (!m_UserInfo)
                m_UserInfo.emplace();
            m_UserInfo->Set(entry.first, entry.second);
        }
        else if (entry.second.IsDictionary())
            ReadAps(entry.second);
    }
}

// Values of the wrong kind are passed over: a payload may come from any sender.
void iPhoneRemoteNotification::ReadAps(const social::PropertyList& aps)
{
    if (const social::PropertyList* alert = aps.Find("alert"))
    {
        // A plain string is the body and leaves the action at its default of true. In a dictionary
        // only a numeric "show-view" of 0 turns the action off.
        if (alert->IsString())
            m_AlertBody = alert->GetString();
        else if (alert->IsDictionary())
        {
            if (const std::string* body = FindString(*alert, "body"))
                m_AlertBody = *body;
            if (const social::PropertyList* showView = FindNumber(*alert, "show-view"))
                m_HasAction = showView->GetInteger() != 0;
        }
    }
    // A badge that is missing, or is not an integer, leaves the number at 0.
    if (const social::PropertyList* badge = aps.Find("badge"); badge && badge->IsIntegerNumber())
        m_ApplicationIconBadgeNumber = static_cast<int>(badge->GetInteger());
    if (const std::string* sound = FindString(aps, "sound"))
        m_SoundName = *sound;
}

void iPhoneRemoteNotification::Register(int typeMask)
{
    ClearRegistrationState();
    if (social::PushService* service = social::GetPushService())
        service->Register(typeMask);
}

void iPhoneRemoteNotification::Unregister()
{
    ClearRegistrationState();
    if (social::PushService* service = social::GetPushService())
        service->Unregister();
}

int iPhoneRemoteNotification::GetEnabledTypes()
{
    const social::PushService* service = social::GetPushService();
    return service != nullptr ? service->GetEnabledTypes() : 0;
}

// Null forgets the token. The error is left alone, as each has its own setter.
void iPhoneRemoteNotification::SetDeviceToken(const std::vector<uint8_t>* token)
{
    if (token != nullptr)
        gDeviceToken = *token;
    else
        gDeviceToken.reset();
}

void iPhoneRemoteNotification::SetError(const std::string& localizedDescription)
{
    gError = localizedDescription.empty() ? "unknown error" : localizedDescription;
}

const char* iPhoneRemoteNotification::GetError()
{
    return gError.empty() ? nullptr : gError.c_str();
}

// Use it with GetDeviceTokenLength. The bytes belong to the stored token, so the next
// SetDeviceToken, Register or Unregister ends the pointer's use.
const uint8_t* iPhoneRemoteNotification::GetDeviceToken()
{
    return gDeviceToken && !gDeviceToken->empty() ? gDeviceToken->data() : nullptr;
}

size_t iPhoneRemoteNotification::GetDeviceTokenLength()
{
    return gDeviceToken ? gDeviceToken->size() : 0;
}
