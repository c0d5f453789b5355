#pragma once

#include "Platform/Social/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One received push notification, built from its payload, with the registration's token and
// error kept class-wide for the scripts that poll them.
class iPhoneRemoteNotification
{
public:
    explicit iPhoneRemoteNotification(const social::PropertyList& payload);

    const std::string& GetAlertBody() const { return m_AlertBody; }
    const std::string& GetSoundName() const { return m_SoundName; }
    int GetApplicationIconBadgeNumber() const { return m_ApplicationIconBadgeNumber; }
    bool HasAction() const { return m_HasAction; }
    // Every top-level key but "aps"; none when the payload had no other keys.
    const std::optional<social::PropertyList>& GetUserInfo() const { return m_UserInfo; }

    static void Register(int typeMask);
    static void Unregister();
    static int GetEnabledTypes();
    static void SetDeviceToken(const std::vector<uint8_t>* token);
    // An empty description stands for an error that has none.
    static void SetError(const std::string& localizedDescription);
    // Null when there is no error.
    static const char* GetError();
    // Null and 0 without a token.
    static const uint8_t* GetDeviceToken();
    static size_t GetDeviceTokenLength();

private:
    void ReadAps(const social::PropertyList& aps);

    std::string m_AlertBody;
    bool m_HasAction = true;
    int m_ApplicationIconBadgeNumber = 0;
    std::string m_SoundName;
    std::optional<social::PropertyList> m_UserInfo;
};
