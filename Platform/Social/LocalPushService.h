#pragma once

#include "Platform/Social/PropertyList.h"
#include "Platform/Social/PushService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace social
{
// Where the local push service's answers go: the app shell, which hands them to the engine.
class PushReceiver
{
public:
    virtual ~PushReceiver() = default;
    virtual void DidRegister(const std::vector<uint8_t>& deviceToken) = 0;
    virtual void DidFailToRegister(const std::string& localizedDescription) = 0;
    virtual void DidReceivePayload(const PropertyList& payload) = 0;
};

constexpr size_t kPushTokenLength = 32;
constexpr double kPushFolderPollInterval = 0.5;
constexpr const char* kPushUnavailableMessage = "push notifications are not available here";

// A push service of our own, fed from a folder: every payload file dropped into
// "<data>/Social/Push" is delivered and deleted; a file that is not a payload is dropped with a
// warning naming it. The device token is made once and kept in "<data>/Social/push-token".
// Registration answers at the next Poll; with VEKTU_PUSH=fail it answers kPushUnavailableMessage.
// Main thread only.
class LocalPushService : public PushService
{
public:
    // The folder holding "push-token" and "Push/".
    explicit LocalPushService(std::string socialFolder);

    void Register(int typeMask) override;
    void Unregister() override;
    int GetEnabledTypes() const override { return m_EnabledTypes; }

    // Answers a pending registration, and every kPushFolderPollInterval seconds of `now`
    // delivers the folder's payloads in file name order.
    void Poll(double now, PushReceiver& receiver);
    // The payloads already in the folder at start, delivered and deleted (the launch payloads).
    std::vector<PropertyList> TakeLaunchPayloads();

    std::string GetPushFolder() const { return m_SocialFolder + "/Push"; }

private:
    bool LoadOrMakeToken(std::vector<uint8_t>* token);
    std::vector<PropertyList> TakePayloads();

    std::string m_SocialFolder;
    int m_EnabledTypes = 0;
    int m_PendingTypes = 0;
    bool m_RegistrationPending = false;
    double m_NextPoll = 0.0;
};

// "<XDG_DATA_HOME>/vektu/Social".
std::string GetSocialDataFolder();
} // namespace social
