#pragma once

namespace social
{
// The push service the application registers with; the records of received push notifications
// reach the engine through the app shell's notification entry points, not through this.
class PushService
{
public:
    virtual ~PushService() = default;
    // Starts a registration for the type mask; the answer (a token or an error) comes later.
    virtual void Register(int typeMask) = 0;
    virtual void Unregister() = 0;
    virtual int GetEnabledTypes() const = 0;
};

// The application's push service, or null before the app shell installs one (nothing is then
// registered and no types are enabled).
PushService* GetPushService();
void SetPushService(PushService* service);
} // namespace social
