// Native sides of VektuEngine.NotificationServices, LocalNotification and RemoteNotification. Each
// script notification owns its record; received and scheduled ones are handed out as copies.
#include "PlatformDependent/zIzedoRadiru/PropertyListConversion.h"
#include "PlatformDependent/zIzedoRadiru/ReceivedNotifications.h"
#include "Runtime/ExportGenerated/Notifications/ScriptOwnedRecord.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets script code read, change, schedule and cancel notifications by passing each internal call
// to a native record or to a static service function. Local and Remote fetch the record kept in
// the script object; when it is missing, getters return a default and setters do nothing. Records
// that come from the native side enter script through WrapRecord, and the script object then owns
// them until Destroy frees them. The registrars and the table at the end tie each native function
// to its script member name, so a new binding needs an entry in both.
iPhoneLocalNotification* Local(MonoObject* self)
{
    return GetRecord<iPhoneLocalNotification>(self);
}

// The record type is not checked at run time: GetRecord reinterprets the first field as whatever
// type is asked for. Only objects of the script class RemoteNotification may be passed here, just
// as Local needs a LocalNotification.
iPhoneRemoteNotification* Remote(MonoObject* self)
{
    return GetRecord<iPhoneRemoteNotification>(self);
}

// Takes ownership of the record whatever the outcome: it ends up either in the new script object
// or deleted. Callers must not use or delete the pointer afterwards. The class name has to match
// the Record type, because later calls pick the record type by script class alone.
template <typename Record>
MonoObject* WrapRecord(const char* className, Record* record)
{
    MonoClass* klass = GetMonoManager().GetBuiltinMonoClass(className, false);
    if (klass == nullptr)
    {
        // No script object will exist to run Destroy, so the record has to be freed here or it
        // would leak.
        delete record;
        return nullptr;
    }
    // mono_object_new allocates zeroed memory and runs no constructor. The record field is
    // therefore still null, and the assignment below overwrites nothing that would need freeing.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    RecordField<Record>(object) = record;
    return object;
}

// Keeps a missing text apart from an empty one: a null pointer becomes a null script string, while
// "" still goes through CreateScriptingString.
MonoString* TextOrNull(const char* text)
{
    return text != nullptr ? CreateScriptingString(text) : nullptr;
}

// The native text of a script string; holds null for a null string.
class NativeText
{
public:
    // The null flag is worked out first because the text's initialiser reads it, so
    // MonoStringToCpp is not called for a null string.
    explicit NativeText(MonoString* string)
        : m_IsNull(string == nullptr)
        , m_Text(m_IsNull ? "" : MonoStringToCpp(string))
    {
    }
    // The pointer refers to this object's own buffer, so it may be used only while the NativeText
    // is alive.
    const char* Get() const { return m_IsNull ? nullptr : m_Text.c_str(); }

private:
    // Must stay declared before m_Text: members are initialised in declaration order, whatever the
    // order in the constructor's list, and m_Text depends on this flag.
    bool m_IsNull;
    std::string m_Text;
};

// Valid indices run from 0 to count - 1. With a count of 3, index 2 passes while 3 and -1 raise;
// with a count of 0 every index raises.
void CheckIndex(int index, unsigned count)
{
    // The sign is tested before the cast, so the unsigned comparison only sees values that the
    // cast leaves unchanged.
    if (index < 0 || static_cast<unsigned>(index) >= count)
        RaiseMonoException("Index out of bounds.");
}

// --- NotificationServices ------------------------------------------------------------------------
int NotificationServices_Get_Custom_PropLocalNotificationCount()
{
    return static_cast<int>(GetLocalNotificationCount());
}

MonoObject* NotificationServices_CUSTOM_GetLocalNotification(int index)
{
    // Has to come before the copy: a bad index raises here, before any record has been allocated
    // that would then have no owner.
    CheckIndex(index, GetLocalNotificationCount());
    // The new script object owns this copy, so destroying it frees the copy and not the entry in
    // the received list.
    return WrapRecord("LocalNotification", CopyLocalNotification(static_cast<unsigned>(index)));
}

int NotificationServices_Get_Custom_PropRemoteNotificationCount()
{
    return static_cast<int>(GetRemoteNotificationCount());
}

MonoObject* NotificationServices_CUSTOM_GetRemoteNotification(int index)
{
    // The bound is the remote count; the two kinds are counted and indexed separately.
    CheckIndex(index, GetRemoteNotificationCount());
    // RemoteNotification registers no InitWrapper, unlike LocalNotification, so among these
    // bindings WrapRecord is what gives such an object its record.
    return WrapRecord("RemoteNotification", CopyRemoteNotification(static_cast<unsigned>(index)));
}

void NotificationServices_CUSTOM_ClearLocalNotifications()
{
    ClearLocalNotifications();
}

void NotificationServices_CUSTOM_ClearRemoteNotifications()
{
    ClearRemoteNotifications();
}

// Builds a new array with new wrapper objects on each call. With nothing scheduled the result is
// an array of length zero, while null means that the script class was not found.
MonoArray* NotificationServices_Get_Custom_PropScheduledLocalNotifications()
{
    // The vector holds plain pointers and frees nothing itself. This function has to pass on or
    // delete every record it lists.
    const std::vector<iPhoneLocalNotification*> records = iPhoneLocalNotification::GetScheduled();
    // Looked up here because the array needs its element class, and before any wrapping so that a
    // failure can be handled for all records at once.
    MonoClass* klass = GetMonoManager().GetBuiltinMonoClass("LocalNotification", false);
    if (klass == nullptr)
    {
        // No wrapper has taken any record yet, so all of them are freed before giving up.
        for (iPhoneLocalNotification* record : records)
            delete record;
        return nullptr;
    }
    MonoArray* array = mono_array_new(mono_domain_get(), klass, records.size());
    // Each record passes to its own wrapper at the same position, so the array keeps the order of
    // GetScheduled. The elements are object references, which Mono requires to be stored with
    // mono_array_setref so that the garbage collector is told of the write.
    for (size_t i = 0; i < records.size(); ++i)
        mono_array_setref(array, i, WrapRecord("LocalNotification", records[i]));
    return array;
}

// A null notification, or one already destroyed, is passed over.
void NotificationServices_CUSTOM_ScheduleLocalNotification(MonoObject* notification)
{
    // Scheduling leaves ownership alone: the script object still holds its record afterwards and
    // still has to be destroyed.
    if (const iPhoneLocalNotification* record = Local(notification))
        record->Schedule();
}

void NotificationServices_CUSTOM_PresentLocalNotificationNow(MonoObject* notification)
{
    // Follows the same rule as scheduling: with no record there is nothing to present, and the
    // call returns without raising.
    if (const iPhoneLocalNotification* record = Local(notification))
        record->PresentNow();
}

void NotificationServices_CUSTOM_CancelLocalNotification(MonoObject* notification)
{
    // The record itself says what to cancel, so a notification whose record was destroyed can no
    // longer be cancelled through its script object.
    if (const iPhoneLocalNotification* record = Local(notification))
        record->Cancel();
}

void NotificationServices_CUSTOM_CancelAllLocalNotifications()
{
    iPhoneLocalNotification::CancelAll();
}

void NotificationServices_CUSTOM_RegisterForRemoteNotificationTypes(int typeMask)
{
    // The mask is handed on as given; no bits are checked or removed here.
    iPhoneRemoteNotification::Register(typeMask);
}

void NotificationServices_CUSTOM_UnregisterForRemoteNotifications()
{
    iPhoneRemoteNotification::Unregister();
}

int NotificationServices_Get_Custom_PropEnabledRemoteNotificationTypes()
{
    return iPhoneRemoteNotification::GetEnabledTypes();
}

MonoArray* NotificationServices_Get_Custom_PropDeviceToken()
{
    // A null token is the sign that there is none, and script then gets a null array rather than
    // an empty one. The length is asked for only once a token is known to exist.
    const uint8_t* token = iPhoneRemoteNotification::GetDeviceToken();
    if (token == nullptr)
        return nullptr;
    // The byte class makes the result a byte array in script, with one element for each byte of
    // the token.
    return CreateScriptingArray(token, iPhoneRemoteNotification::GetDeviceTokenLength(),
                                mono_get_byte_class());
}

MonoString* NotificationServices_Get_Custom_PropRegistrationError()
{
    // A null error text reaches script as null, so script can tell it from an error whose text is
    // empty.
    return TextOrNull(iPhoneRemoteNotification::GetError());
}

// --- LocalNotification ---------------------------------------------------------------------------

double LocalNotification_CUSTOM_GetFireDate(MonoObject* self)
{
    const iPhoneLocalNotification* record = Local(self);
    // The 0.0 for a missing record looks the same to script as a stored date of 0.0.
    return record != nullptr ? record->GetFireDate() : 0.0;
}

void LocalNotification_CUSTOM_SetFireDate(MonoObject* self, double seconds)
{
    if (iPhoneLocalNotification* record = Local(self))
        record->SetFireDate(seconds);
}

// The text properties: a getter and a setter over one pair of record members.
template <const char* (iPhoneLocalNotification::*Getter)() const>
MonoString* GetLocalText(MonoObject* self)
{
    // Null comes back in two cases, a missing record and a text that is itself null, and script
    // cannot tell them apart. The getter is a template argument, so each property gets its own
    // plain function that can be registered like the handwritten ones.
    const iPhoneLocalNotification* record = Local(self);
    return record != nullptr ? TextOrNull((record->*Getter)()) : nullptr;
}

// The counterpart of GetLocalText. A null script string reaches the setter as a null pointer, not
// as empty text.
template <void (iPhoneLocalNotification::*Setter)(const char*)>
void SetLocalText(MonoObject* self, MonoString* value)
{
    // The temporary NativeText lives until the end of the full statement, so its pointer is valid
    // throughout the setter call and no longer.
    if (iPhoneLocalNotification* record = Local(self))
        (record->*Setter)(NativeText(value).Get());
}

int LocalNotification_Get_Custom_PropRepeatInterval(MonoObject* self)
{
    const iPhoneLocalNotification* record = Local(self);
    // Zero is the fallback for a missing record; the cast only fits the native value to the int
    // that script expects.
    return record != nullptr ? static_cast<int>(record->GetRepeatInterval()) : 0;
}

void LocalNotification_Set_Custom_PropRepeatInterval(MonoObject* self, int unit)
{
    // The cast does not check the range: with a 32-bit unsigned, -1 reaches the record as
    // 4294967295.
    if (iPhoneLocalNotification* record = Local(self))
        record->SetRepeatInterval(static_cast<unsigned>(unit));
}

int LocalNotification_Get_Custom_PropRepeatCalendar(MonoObject* self)
{
    const iPhoneLocalNotification* record = Local(self);
    // As with the interval, 0 stands in when the record is gone.
    return record != nullptr ? record->GetRepeatCalendar() : 0;
}

void LocalNotification_Set_Custom_PropRepeatCalendar(MonoObject* self, int code)
{
    // The code is passed on without any check of its value.
    if (iPhoneLocalNotification* record = Local(self))
        record->SetRepeatCalendar(code);
}

MonoBoolean LocalNotification_Get_Custom_PropHasAction(MonoObject* self)
{
    const iPhoneLocalNotification* record = Local(self);
    // The null test comes first and short-circuits, so a missing record reads as false and is not
    // dereferenced.
    return record != nullptr && record->HasAction();
}

void LocalNotification_Set_Custom_PropHasAction(MonoObject* self, MonoBoolean hasAction)
{
    // HasAction is overloaded: without an argument it reads, with one it sets. Comparing with 0
    // turns any non-zero script boolean into true.
    if (iPhoneLocalNotification* record = Local(self))
        record->HasAction(hasAction != 0);
}

int LocalNotification_Get_Custom_PropApplicationIconBadgeNumber(MonoObject* self)
{
    const iPhoneLocalNotification* record = Local(self);
    return record != nullptr ? record->GetApplicationIconBadgeNumber() : 0;
}

void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(MonoObject* self, int number)
{
    // The number goes to the record unchecked, negative values included.
    if (iPhoneLocalNotification* record = Local(self))
        record->SetApplicationIconBadgeNumber(number);
}

// Takes no script object because the name belongs to no single notification, so it can be read
// without any record existing.
MonoString* LocalNotification_Get_Custom_PropDefaultSoundName()
{
    return TextOrNull(iPhoneLocalNotification::GetDefaultSoundName());
}

// Separates two kinds of nothing: a missing record gives null, while a live record without user
// info gives whatever an empty property list converts to.
MonoObject* LocalNotification_Get_Custom_PropUserInfo(MonoObject* self)
{
    const iPhoneLocalNotification* record = Local(self);
    if (record == nullptr)
        return nullptr;
    const social::PropertyList* userInfo = record->GetUserInfo();
    // The two arms of the conditional have different value categories, so the result is a
    // temporary list, copied from the record's when there is one. It lives until the conversion
    // returns.
    return NSDictionaryToMono(userInfo != nullptr ? *userInfo : social::PropertyList());
}

// Null clears the user info. The converted dictionary is gone before an exception is raised,
// which leaves this frame without running destructors.
void LocalNotification_Set_Custom_PropUserInfo(MonoObject* self, MonoObject* dictionary)
{
    iPhoneLocalNotification* record = Local(self);
    if (record == nullptr)
        return;
    // Starts as true so that the null path, which converts nothing, does not raise below.
    bool converted = true;
    if (dictionary == nullptr)
        record->SetUserInfo(social::PropertyList());
    else
    {
        social::PropertyList userInfo;
        // The record is changed only after a successful conversion, so a dictionary that cannot be
        // converted leaves the previous user info in place.
        converted = MonoToNSDictionary(dictionary, &userInfo);
        if (converted)
            record->SetUserInfo(std::move(userInfo));
    }
    // The message goes through "%s" so that a percent sign in it could not be read as a format
    // directive.
    if (!converted)
        RaiseMonoException("%s", kInvalidKeyValueTypeMessage);
}

// --- RemoteNotification --------------------------------------------------------------------------
MonoString* RemoteNotification_Get_Custom_PropAlertBody(MonoObject* self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    // A missing record gives null, as with the local texts. Remote texts have getters only, so
    // script cannot change a received notification through these bindings.
    return record != nullptr ? CreateScriptingString(record->GetAlertBody()) : nullptr;
}

MonoString* RemoteNotification_Get_Custom_PropSoundName(MonoObject* self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    return record != nullptr ? CreateScriptingString(record->GetSoundName()) : nullptr;
}

MonoBoolean RemoteNotification_Get_Custom_PropHasAction(MonoObject* self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    // A missing record reads as having no action.
    return record != nullptr && record->HasAction();
}

int RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber(MonoObject* self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    return record != nullptr ? record->GetApplicationIconBadgeNumber() : 0;
}

MonoObject* RemoteNotification_Get_Custom_PropUserInfo(MonoObject* self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    if (record == nullptr)
        return nullptr;
    // Here absence is an empty optional, where the local record uses a null pointer; script sees
    // the same result in both cases.
    const std::optional<social::PropertyList>& userInfo = record->GetUserInfo();
    return NSDictionaryToMono(userInfo ? *userInfo : social::PropertyList());
}

// The first argument is the script member's name, the second the function that serves it. Each use
// supplies the Register_VektuEngine_NotificationServices_ function for that member, which the
// table below lists by name.
#define SERVICES(member, function) VEKTU_ENGINE_REGISTRAR(NotificationServices, member, function)
// A get_ prefix marks a property, since C# compiles a property's accessors to get_ and set_
// methods. The service properties are all read-only.
SERVICES(get_localNotificationCount, NotificationServices_Get_Custom_PropLocalNotificationCount)
SERVICES(GetLocalNotification, NotificationServices_CUSTOM_GetLocalNotification)
SERVICES(get_remoteNotificationCount, NotificationServices_Get_Custom_PropRemoteNotificationCount)
SERVICES(GetRemoteNotification, NotificationServices_CUSTOM_GetRemoteNotification)
SERVICES(ClearLocalNotifications, NotificationServices_CUSTOM_ClearLocalNotifications)
SERVICES(ClearRemoteNotifications, NotificationServices_CUSTOM_ClearRemoteNotifications)
SERVICES(get_scheduledLocalNotifications,
         NotificationServices_Get_Custom_PropScheduledLocalNotifications)
SERVICES(ScheduleLocalNotification, NotificationServices_CUSTOM_ScheduleLocalNotification)
SERVICES(PresentLocalNotificationNow, NotificationServices_CUSTOM_PresentLocalNotificationNow)
SERVICES(CancelLocalNotification, NotificationServices_CUSTOM_CancelLocalNotification)
SERVICES(CancelAllLocalNotifications, NotificationServices_CUSTOM_CancelAllLocalNotifications)
SERVICES(RegisterForRemoteNotificationTypes,
         NotificationServices_CUSTOM_RegisterForRemoteNotificationTypes)
SERVICES(UnregisterForRemoteNotifications,
         NotificationServices_CUSTOM_UnregisterForRemoteNotifications)
SERVICES(get_enabledRemoteNotificationTypes,
         NotificationServices_Get_Custom_PropEnabledRemoteNotificationTypes)
SERVICES(get_deviceToken, NotificationServices_Get_Custom_PropDeviceToken)
SERVICES(get_registrationError, NotificationServices_Get_Custom_PropRegistrationError)

#define LOCAL(member, function) VEKTU_ENGINE_REGISTRAR(LocalNotification, member, function)
LOCAL(InitWrapper, InitRecord<iPhoneLocalNotification>)
LOCAL(Destroy, DestroyRecord<iPhoneLocalNotification>)
LOCAL(GetFireDate, LocalNotification_CUSTOM_GetFireDate)
LOCAL(SetFireDate, LocalNotification_CUSTOM_SetFireDate)
LOCAL(get_timeZone, GetLocalText<&iPhoneLocalNotification::GetTimeZone>)
LOCAL(set_timeZone, SetLocalText<&iPhoneLocalNotification::SetTimeZone>)
LOCAL(get_repeatInterval, LocalNotification_Get_Custom_PropRepeatInterval)
LOCAL(set_repeatInterval, LocalNotification_Set_Custom_PropRepeatInterval)
LOCAL(get_repeatCalendar, LocalNotification_Get_Custom_PropRepeatCalendar)
LOCAL(set_repeatCalendar, LocalNotification_Set_Custom_PropRepeatCalendar)
LOCAL(get_alertBody, GetLocalText<&iPhoneLocalNotification::GetAlertBody>)
LOCAL(set_alertBody, SetLocalText<&iPhoneLocalNotification::SetAlertBody>)
LOCAL(get_alertAction, GetLocalText<&iPhoneLocalNotification::GetAlertAction>)
LOCAL(set_alertAction, SetLocalText<&iPhoneLocalNotification::SetAlertAction>)
LOCAL(get_alertLaunchImage, GetLocalText<&iPhoneLocalNotification::GetAlertLaunchImage>)
LOCAL(set_alertLaunchImage, SetLocalText<&iPhoneLocalNotification::SetAlertLaunchImage>)
LOCAL(get_soundName, GetLocalText<&iPhoneLocalNotification::GetSoundName>)
LOCAL(set_soundName, SetLocalText<&iPhoneLocalNotification::SetSoundName>)
LOCAL(get_hasAction, LocalNotification_Get_Custom_PropHasAction)
LOCAL(set_hasAction, LocalNotification_Set_Custom_PropHasAction)
LOCAL(get_applicationIconBadgeNumber, LocalNotification_Get_Custom_PropApplicationIconBadgeNumber)
LOCAL(set_applicationIconBadgeNumber, LocalNotification_Set_Custom_PropApplicationIconBadgeNumber)
LOCAL(get_defaultSoundName, LocalNotification_Get_Custom_PropDefaultSoundName)
LOCAL(get_userInfo, LocalNotification_Get_Custom_PropUserInfo)
LOCAL(set_userInfo, LocalNotification_Set_Custom_PropUserInfo)

#define REMOTE(member, function) VEKTU_ENGINE_REGISTRAR(RemoteNotification, member, function)
REMOTE(Destroy, DestroyRecord<iPhoneRemoteNotification>)
REMOTE(get_alertBody, RemoteNotification_Get_Custom_PropAlertBody)
REMOTE(get_soundName, RemoteNotification_Get_Custom_PropSoundName)
REMOTE(get_hasAction, RemoteNotification_Get_Custom_PropHasAction)
REMOTE(get_applicationIconBadgeNumber, RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber)
REMOTE(get_userInfo, RemoteNotification_Get_Custom_PropUserInfo)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NotificationServices_get_localNotificationCount,
    Register_VektuEngine_NotificationServices_GetLocalNotification,
    Register_VektuEngine_NotificationServices_get_remoteNotificationCount,
    Register_VektuEngine_NotificationServices_GetRemoteNotification,
    Register_VektuEngine_NotificationServices_ClearLocalNotifications,
    Register_VektuEngine_NotificationServices_ClearRemoteNotifications,
    Register_VektuEngine_NotificationServices_get_scheduledLocalNotifications,
    Register_VektuEngine_NotificationServices_ScheduleLocalNotification,
    Register_VektuEngine_NotificationServices_PresentLocalNotificationNow,
    Register_VektuEngine_NotificationServices_CancelLocalNotification,
    Register_VektuEngine_NotificationServices_CancelAllLocalNotifications,
    Register_VektuEngine_NotificationServices_RegisterForRemoteNotificationTypes,
    Register_VektuEngine_NotificationServices_UnregisterForRemoteNotifications,
    Register_VektuEngine_NotificationServices_get_enabledRemoteNotificationTypes,
    Register_VektuEngine_NotificationServices_get_deviceToken,
    Register_VektuEngine_NotificationServices_get_registrationError,
    Register_VektuEngine_LocalNotification_InitWrapper,
    Register_VektuEngine_LocalNotification_Destroy,
    Register_VektuEngine_LocalNotification_GetFireDate,
    Register_VektuEngine_LocalNotification_SetFireDate,
    Register_VektuEngine_LocalNotification_get_timeZone,
    Register_VektuEngine_LocalNotification_set_timeZone,
    Register_VektuEngine_LocalNotification_get_repeatInterval,
    Register_VektuEngine_LocalNotification_set_repeatInterval,
    Register_VektuEngine_LocalNotification_get_repeatCalendar,
    Register_VektuEngine_LocalNotification_set_repeatCalendar,
    Register_VektuEngine_LocalNotification_get_alertBody,
    Register_VektuEngine_LocalNotification_set_alertBody,
    Register_VektuEngine_LocalNotification_get_alertAction,
    Register_VektuEngine_LocalNotification_set_alertAction,
    Register_VektuEngine_LocalNotification_get_alertLaunchImage,
    Register_VektuEngine_LocalNotification_set_alertLaunchImage,
    Register_VektuEngine_LocalNotification_get_soundName,
    Register_VektuEngine_LocalNotification_set_soundName,
    Register_VektuEngine_LocalNotification_get_hasAction,
    Register_VektuEngine_LocalNotification_set_hasAction,
    Register_VektuEngine_LocalNotification_get_applicationIconBadgeNumber,
    Register_VektuEngine_LocalNotification_set_applicationIconBadgeNumber,
    Register_VektuEngine_LocalNotification_get_defaultSoundName,
    Register_VektuEngine_LocalNotification_get_userInfo,
    Register_VektuEngine_LocalNotification_set_userInfo,
    Register_VektuEngine_RemoteNotification_Destroy,
    Register_VektuEngine_RemoteNotification_get_alertBody,
    Register_VektuEngine_RemoteNotification_get_soundName,
    Register_VektuEngine_RemoteNotification_get_hasAction,
    Register_VektuEngine_RemoteNotification_get_applicationIconBadgeNumber,
    Register_VektuEngine_RemoteNotification_get_userInfo,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the whole table. A registrar defined above but left out of the table is not reached
// from here, and its script member would stay unbound.
VEKTU_BINDING_UNIT(kRegistrars);
