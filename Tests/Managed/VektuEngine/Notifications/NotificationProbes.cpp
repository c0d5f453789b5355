// Native sides of VektuTests.Notifications.NotificationProbe: notifications delivered through the
// app shell's entry points, a push service and a scheduler that record what scripts ask of them.
#include "Platform/Social/LocalNotification.h"
#include "Platform/Social/PushPayload.h"
#include "Platform/Social/PushService.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/PropertyListConversion.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
// The script classes are found through the engine's script manager.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// Keeps the latest mask and does not combine masks: Register(1) followed by Register(4) leaves 4,
// not 5. Unregistering goes back to 0.
class RecordingPushService : public social::PushService
{
public:
    void Register(int typeMask) override { m_Enabled = typeMask; }
    void Unregister() override { m_Enabled = 0; }
    int GetEnabledTypes() const override { return m_Enabled; }

private:
    int m_Enabled = 0;
};

// Has no clock: a scheduled notification stays in its list until it is cancelled and does not move
// to the presented ones by itself.
class RecordingScheduler : public social::LocalNotificationScheduler
{
public:
    void Schedule(const social::LocalNotification& notification) override
    {
        m_Scheduled.push_back(notification);
    }
    void PresentNow(const social::LocalNotification& notification) override
    {
        m_Presented.push_back(notification);
    }
    void Cancel(const social::LocalNotification& notification) override
    {
        // Matches by value, not identity, and removes every equal entry: if the same notification
        // was scheduled twice, one cancel takes both away.
        std::erase(m_Scheduled, notification);
    }
    // Presented notifications are not touched, as they are past cancelling.
    void CancelAll() override { m_Scheduled.clear(); }
    // Returns a copy, so a caller can cancel entries while walking through the result.
    std::vector<social::LocalNotification> GetScheduled() const override { return m_Scheduled; }
    int GetPresentedCount() const { return static_cast<int>(m_Presented.size()); }

private:
    std::vector<social::LocalNotification> m_Scheduled;
    std::vector<social::LocalNotification> m_Presented;
};

// The social layer is handed the addresses of these two, so they have to outlive every test that
// uses it.
RecordingPushService gPushService;
RecordingScheduler gScheduler;

void InstallServices()
{
    social::SetPushService(&gPushService);
    social::SetLocalNotificationScheduler(&gScheduler);
    // Clears only what is scheduled. The presented count and the enabled push types carry over
    // from earlier tests, so a test should compare GetPresentedCount before and after its own
    // step.
    gScheduler.CancelAll();
}

int GetPresentedCount()
{
    return gScheduler.GetPresentedCount();
}

// JSON that cannot be read gives false and nothing is delivered; the error text stays here and
// does not reach the script.
MonoBoolean DeliverPayload(MonoString* json)
{
    social::PropertyList payload;
    std::string error;
    const bool read = social::ReadPushPayload(MonoStringToCpp(json), &payload, &error);
    if (read)
        VektuSendRemoteNotification(payload);
    return read;
}

// Only the body and the badge are set; the other fields keep the defaults of a new notification.
void DeliverLocal(MonoString* alertBody, int badge)
{
    social::LocalNotification notification;
    notification.alertBody = MonoStringToCpp(alertBody);
    notification.applicationIconBadgeNumber = badge;
    VektuSendLocalNotification(notification);
}

// The bytes follow a pattern that a test can recompute: byte i is i * 7 modulo 256, so byte 2 is
// 14 and byte 37 is 259 - 256 = 3. The length must not be negative, as the cast to size_t would
// make it enormous.
void DeliverToken(int length)
{
    std::vector<uint8_t> token(static_cast<size_t>(length));
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(i * 7);
    VektuSendDeviceToken(&token);
}

void DeliverError(MonoString* description)
{
    VektuSendRemoteNotificationError(MonoStringToCpp(description));
}

// A script value there and back through property lists, as user info crosses.
MonoObject* RoundTrip(MonoObject* value)
{
    // The outcome is carried out of the inner block in plain variables. Raising a Mono exception
    // leaves the function without running C++ destructors, so the property list has to be
    // destroyed by the end of that block, before the raise.
    bool ok;
    MonoObject* result = nullptr;
    {
        social::PropertyList converted;
        bool hasValue;
        ok = MonoToId(value, &converted, &hasValue);
        // hasValue is read only after a successful conversion. A conversion that succeeds without
        // a value returns null and raises nothing.
        if (ok && hasValue)
            result = IdToMono(converted);
    }
    if (!ok)
        RaiseMonoException("%s", kInvalidKeyValueTypeMessage);
    return result;
}

// A number of a kind the table lacks, inside a dictionary.
MonoObject* DictionaryWithUnknownNumberKind()
{
    // Two entries are made with an explicit kind and one through MakeFloat, so a test can see how
    // each fares in the same conversion. 0.5 is exact in binary and can be compared without a
    // tolerance.
    social::PropertyList dictionary;
    dictionary.Set("odd", social::PropertyList::MakeNumber("s", 1, 1.0));
    dictionary.Set("long", social::PropertyList::MakeNumber("qq", 1, 1.0));
    dictionary.Set("kept", social::PropertyList::MakeFloat(0.5f));
    return NSDictionaryToMono(dictionary);
}

// Pastes one name into both the managed and the native side, so the functions above must be called
// exactly what the script class calls them.
#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Notifications, NotificationProbe, member, member)

VEKTU_PROBE_REGISTRAR(InstallServices)
VEKTU_PROBE_REGISTRAR(GetPresentedCount)
VEKTU_PROBE_REGISTRAR(DeliverPayload)
VEKTU_PROBE_REGISTRAR(DeliverLocal)
VEKTU_PROBE_REGISTRAR(DeliverToken)
VEKTU_PROBE_REGISTRAR(DeliverError)
VEKTU_PROBE_REGISTRAR(RoundTrip)
VEKTU_PROBE_REGISTRAR(DictionaryWithUnknownNumberKind)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Notifications_NotificationProbe_InstallServices,
    Register_VektuTests_Notifications_NotificationProbe_GetPresentedCount,
    Register_VektuTests_Notifications_NotificationProbe_DeliverPayload,
    Register_VektuTests_Notifications_NotificationProbe_DeliverLocal,
    Register_VektuTests_Notifications_NotificationProbe_DeliverToken,
    Register_VektuTests_Notifications_NotificationProbe_DeliverError,
    Register_VektuTests_Notifications_NotificationProbe_RoundTrip,
    Register_VektuTests_Notifications_NotificationProbe_DictionaryWithUnknownNumberKind,
};
const BindingUnit kNotificationProbeUnit = {"NotificationProbes", kRegistrars,
                                            std::size(kRegistrars)};
// Static construction hands the unit over before main runs, so no test has to register these
// probes itself.
const ManagedTestBindingUnit gNotificationProbes(kNotificationProbeUnit);
} // namespace
